// The scene-graph node: placement, colour and children. Positions and sizes are engine points
// (origin bottom-left, y up); rotation is in degrees, clockwise on screen.
#pragma once

#include <vector>

#include "platform/ref.h"
#include "platform/types.h"

namespace pf {

class Node : public Ref {
public:
    static Node* create();  // autoreleased
    ~Node() override;

    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    // (0, 0) bottom-left, (1, 1) top-right of the content.
    void setAnchorPoint(float x, float y) { anchor_ = {x, y}; }
    Vec2 anchorPoint() const { return anchor_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Size contentSize() const { return contentSize_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t opacity() const { return opacity_; }
    void setColor(Color3B color) { color_ = color; }
    Color3B color() const { return color_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    // Children are retained; negative z draws below the parent, equal z in insertion order.
    void addChild(Node* child, int zOrder = 0, int tag = -1);
    void removeChild(Node* child);
    void removeAllChildren();
    void removeFromParent();
    Node* childByTag(int tag) const;
    const std::vector<Node*>& children() const { return children_; }
    Node* parent() const { return parent_; }
    int zOrder() const { return zOrder_; }
    void setZOrder(int z);

    // Transform from this node's content space to its parent's space.
    Affine nodeToParentTransform() const;
    // Renders this node and its children at once.
    void visit();
    void visit(const Affine& parentTransform);

protected:
    Node() = default;
    // Renders this node alone with `transform` from content space to engine space.
    virtual void draw(const Affine& transform);

private:
    void sortChildren();

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = -1;
    int zOrder_ = 0;
    unsigned arrival_ = 0;  // keeps insertion order among equal z
    unsigned nextArrival_ = 0;
    bool childrenSorted_ = true;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
};

}  // namespace pf
