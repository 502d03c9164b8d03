/*
 * Keeps a tree of reference-counted nodes and draws it depth first. Each visit multiplies the
 * parent's transform by the node's own and passes the result to draw and to the children. Changes
 * to the child list or z order only clear a flag, and sorting waits for the next visit.
 */
#include "platform/node.h"

#include <algorithm>
#include <cmath>

namespace pf {

Node* Node::create() {
    auto* node = new Node();
    node->autorelease();
    return node;
}

Node::~Node() {
    removeAllChildren();
}

// Adding a node to its current parent does nothing, not even updating z or tag. A tag of -1 leaves
// the child's own tag.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child->parent_ == this) return;
    if (child->parent_) child->removeFromParent();
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    if (tag != -1) child->tag_ = tag;
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    childrenSorted_ = false;
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    // Cleared before release, which may destroy the child.
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren() {
    std::vector<Node*> children;
    // The list is emptied first, so code run by a child's release does not alter the vector being
    // walked.
    children.swap(children_);
    for (Node* child : children) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setZOrder(int z) {
    zOrder_ = z;
    if (parent_) parent_->childrenSorted_ = false;
}

// std::sort is not stable, so arrival_ settles equal z values.
void Node::sortChildren() {
    if (childrenSorted_) return;
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

Affine Node::nodeToParentTransform() const {
    // Scale about the anchor, rotate clockwise about it, then move the anchor to the position.
    const float radians = -rotation_ * 3.14159265358979f / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

void Node::visit() {
    visit(Affine{});
}

void Node::visit(const Affine& parentTransform) {
    if (!visible_) return;
    const Affine world = parentTransform * nodeToParentTransform();
    sortChildren();
    size_t i = 0;
    // Sorting put negative z first, so this stops at the first child that belongs above the node,
    // and the second loop carries on from there.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(world);
    draw(world);
    for (; i < children_.size(); ++i) children_[i]->visit(world);
}

void Node::draw(const Affine&) {}

}  // namespace pf
