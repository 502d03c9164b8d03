// An off-screen picture of width x height points (1 point = 1 pixel): what is drawn between
// begin and end lands in it instead of the screen, with coordinates 0..width, 0..height from
// its bottom-left corner.
#pragma once

#include <string>

#include "platform/ref.h"
#include "platform/render_device.h"
#include "platform/sprite.h"

namespace pf {

class RenderTarget : public Ref {
public:
    // Autoreleased; nullptr without a device or with a size below 1.
    static RenderTarget* create(int width, int height);
    ~RenderTarget() override;

    // Clears the picture to `clear` (straight alpha) and sends draws to it until end().
    // Targets do not nest: a second begin before end is refused with a log line.
    void begin(Color4F clear = {0, 0, 0, 0});
    void end();
    bool isActive() const { return active_; }

    // A sprite showing the picture, anchor (0.5, 0.5). It shares the device texture, which lives
    // as long as this target does.
    Sprite* sprite() const { return sprite_; }
    // Writes the picture as a straight-alpha PNG; false when the device has no pixels to give
    // or the file cannot be written.
    bool saveToPng(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    TargetId id() const { return id_; }

private:
    RenderTarget() = default;
    TargetId id_ = 0;
    int width_ = 0, height_ = 0;
    bool active_ = false;
    Sprite* sprite_ = nullptr;
};

}  // namespace pf
