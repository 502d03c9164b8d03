/*
 * Keeps the frame and design sizes and the running scene, draws that scene once for each drawScene
 * call and passes input to its layers. Drawing and convertToGL both take their scale from
 * visibleSize(), so touch points and drawn points agree. The director holds one reference to the
 * running scene, while the device is only borrowed.
 */
#include "platform/director.h"

#include "platform/ref.h"

namespace pf {

Size VisibleSizeFor(Size frame, Size design) {
    if (frame.width <= 0 || frame.height <= 0) return design;
    // Width in points when the design height fills the frame. For a 640 x 1138 design, a 1920 x
    // 1080 frame gives about 2023, so the result is 2023 x 1138; a 1080 x 2340 frame gives about
    // 525, so the width stays 640 and the height becomes about 1387.
    const float fullHeightWidth = design.height * frame.width / frame.height;
    if (fullHeightWidth - design.width >= 2.0f) return {fullHeightWidth, design.height};
    return {design.width, design.width * frame.height / frame.width};
}

Director& Director::get() {
    static Director director;
    return director;
}

void Director::setFrameSize(int width, int height) {
    frameSize_ = {static_cast<float>(width), static_cast<float>(height)};
}

void Director::setDesignResolution(float width, float height, ResolutionPolicy) {
    designSize_ = {width, height};
}

Size Director::visibleSize() const {
    return VisibleSizeFor(frameSize_, designSize_);
}

void Director::runWithScene(Scene* scene) {
    // Retained before the old one is released, so running the same scene again cannot destroy it
    // in between.
    if (scene) scene->retain();
    SafeRelease(scene_);
    scene_ = scene;
}

void Director::drawScene() {
    if (device_) {
        const Size visible = visibleSize();
        device_->beginFrame(static_cast<int>(frameSize_.width), static_cast<int>(frameSize_.height),
                            visible.width, visible.height);
        device_->clear({0, 0, 0, 1});
        if (scene_) scene_->visit();
        device_->endFrame();
    }
    // Reached without a device too, so headless frames are counted and the pool still drains.
    ++totalFrames_;
    AutoreleasePool::get().drain();
}

Vec2 Director::convertToGL(float pixelX, float pixelY) const {
    const Size visible = visibleSize();
    if (frameSize_.width <= 0 || frameSize_.height <= 0) return {pixelX, pixelY};
    // The y axis flips: pixel row 0 becomes the visible height and the bottom edge becomes 0.
    return {pixelX * visible.width / frameSize_.width,
            (frameSize_.height - pixelY) * visible.height / frameSize_.height};
}

void Director::dispatchMouseWheel(int steps) {
    if (!scene_ || steps == 0) return;
    Scene* scene = scene_;
    // onMouseWheel may replace the running scene, so this reference keeps it alive until the loop
    // ends.
    scene->retain();
    const std::vector<Node*> children = scene->children();
    for (Node* child : children) {
        auto* layer = dynamic_cast<Layer*>(child);
        if (layer && layer->isTouchEnabled()) layer->onMouseWheel(steps);
    }
    scene->release();
}

void Director::dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches) {
    if (!scene_ || touches.empty()) return;
    // A handler may switch scenes; keep this one alive while walking it.
    Scene* scene = scene_;
    scene->retain();
    const std::vector<Node*> children = scene->children();
    for (Node* child : children) {
        auto* layer = dynamic_cast<Layer*>(child);
        if (!layer || !layer->isTouchEnabled()) continue;
        switch (phase) {
            case TouchPhase::kBegan:
                layer->onTouchesBegan(touches);
                break;
            case TouchPhase::kMoved:
                layer->onTouchesMoved(touches);
                break;
            case TouchPhase::kEnded:
                layer->onTouchesEnded(touches);
                break;
            case TouchPhase::kCancelled:
                layer->onTouchesCancelled(touches);
                break;
        }
    }
    scene->release();
}

void Director::reset() {
    SafeRelease(scene_);
    AutoreleasePool::get().drain();
    frameSize_ = {640, 1138};
    designSize_ = {640, 1138};
    displayStats_ = true;
    animationInterval_ = 1.0 / 60.0;
    totalFrames_ = 0;
    ending_ = false;
}

}  // namespace pf
