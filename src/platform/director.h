// The director: design resolution, the frame (physical) size, the render device and the running
// scene. The loop itself belongs to the app, which calls drawScene once a frame.
#pragma once

#include <vector>

#include "platform/render_device.h"
#include "platform/scene.h"
#include "platform/types.h"

namespace pf {

enum class ResolutionPolicy { kFixedWidth };

// The engine points a frame of `frame` pixels shows of a design of `design` points. The design
// width fills the frame and the height follows the frame's shape (bars above and below on a
// taller frame); a frame wider than the design by a point a side or more would cut the design's
// top and bottom off, so there the design height fills it and the width follows (bars at the
// sides). Frames within a point of the design's shape keep the fixed width.
Size VisibleSizeFor(Size frame, Size design);

class Director {
public:
    static Director& get();

    void setDevice(RenderDevice* device) { device_ = device; }
    RenderDevice* device() const { return device_; }

    // Physical pixels of the framebuffer that the frame is drawn into.
    void setFrameSize(int width, int height);
    Size frameSize() const { return frameSize_; }
    // The design always shows whole: see VisibleSizeFor.
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    Size designSize() const { return designSize_; }
    Size visibleSize() const;
    float contentScaleFactor() const { return 1.0f; }

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }

    // Retains the scene; it replaces any running one.
    void runWithScene(Scene* scene);
    Scene* runningScene() const { return scene_; }
    // Draws one frame of the running scene and drains the autorelease pool.
    void drawScene();
    unsigned long totalFrames() const { return totalFrames_; }

    // Asks the app to end after the current frame.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    // Framebuffer pixels (origin top-left, y down) to engine points (origin bottom-left, y up).
    Vec2 convertToGL(float pixelX, float pixelY) const;
    enum class TouchPhase { kBegan, kMoved, kEnded, kCancelled };
    // Hands touches (in engine points) to every touch-enabled layer of the running scene.
    void dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches);
    // Hands wheel notches (Layer::onMouseWheel) to every touch-enabled layer; 0 is dropped.
    void dispatchMouseWheel(int steps);

    // Back to the state of a fresh process (tests).
    void reset();

private:
    Director() = default;
    RenderDevice* device_ = nullptr;
    Size frameSize_{640, 1138};
    Size designSize_{640, 1138};
    bool displayStats_ = true;
    double animationInterval_ = 1.0 / 60.0;
    Scene* scene_ = nullptr;
    unsigned long totalFrames_ = 0;
    bool ending_ = false;
};

}  // namespace pf
