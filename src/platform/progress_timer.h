// A radial sweep of a sprite, as cooldown and countdown rings show: the part of the sprite
// swept from 12 o'clock about the midpoint by percentage / 100 of a full turn.
#pragma once

#include "platform/node.h"
#include "platform/sprite.h"

namespace pf {

class ProgressTimer : public Node {
public:
    // Retains the sprite, whose texture rectangle, flips, program, blend function and colour
    // are drawn; its own placement is ignored. Autoreleased; nullptr without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    Sprite* sprite() const { return sprite_; }
    void setSprite(Sprite* sprite);
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }
    // Counter-clockwise when true.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // Centre of the sweep as a fraction of the content, (0.5, 0.5) by default; clamped to 0..1.
    void setMidpoint(Vec2 midpoint);
    Vec2 midpoint() const { return midpoint_; }

protected:
    ProgressTimer() = default;
    void draw(const Affine& transform) override;

private:
    Sprite* sprite_ = nullptr;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
};

}  // namespace pf
