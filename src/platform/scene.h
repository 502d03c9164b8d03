// Scene and layer: the root of what the director draws, and the node that receives touches.
#pragma once

#include <vector>

#include "platform/node.h"

namespace pf {

struct Touch {
    int id = 0;
    Vec2 location;  // engine points
};

class Scene : public Node {
public:
    static Scene* create();  // autoreleased; content size = the visible size

protected:
    Scene() = default;
};

class Layer : public Node {
public:
    static Layer* create();  // autoreleased
    // Runs the layer's own initialisation; false when it fails.
    virtual bool init();
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    virtual void onTouchesBegan(const std::vector<Touch>& touches) { (void)touches; }
    virtual void onTouchesMoved(const std::vector<Touch>& touches) { (void)touches; }
    virtual void onTouchesEnded(const std::vector<Touch>& touches) { (void)touches; }
    virtual void onTouchesCancelled(const std::vector<Touch>& touches) { onTouchesEnded(touches); }
    // Notches of a mouse wheel, positive turned away from the player (scrolling up). A wheel
    // has no place on the screen: it goes to whatever scrolls.
    virtual void onMouseWheel(int steps) { (void)steps; }

protected:
    Layer() = default;

private:
    bool touchEnabled_ = false;
};

}  // namespace pf
