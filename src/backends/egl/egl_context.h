// A headless OpenGL ES 2.0 context on Mesa, for the headless runner and the GL tests.
//
// It prefers the surfaceless platform (no display server, no GPU needed: llvmpipe will do) and
// falls back to a pbuffer on the default display. Either way there is no default framebuffer to
// show, so a framebuffer object of the requested size stands for the screen: the device draws
// target 0 into it and GlDevice::readPixels(0, ...) reads it back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backends/gl/gl_device.h"

namespace pf {

class EglContext {
public:
    // A current context with a screen of width x height pixels; nullptr and a one-line reason in
    // `error` when there is none to be had.
    static std::unique_ptr<EglContext> Create(int width, int height, std::string* error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    GlDevice& device() { return *device_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Which platform and renderer were found, e.g. "surfaceless, llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& description() const { return description_; }

    // The framebuffer object that stands for the screen, and the texture behind it.
    uint32_t framebuffer() const { return framebuffer_; }
    uint32_t colorTexture() const { return colorTexture_; }

    // Makes this context current on the calling thread again (after another was used).
    bool makeCurrent();

    // Ends a frame as a window's swap would: waits until the driver has drawn the frame before
    // this one. Without it nothing holds the loop back, and a software driver queues every frame
    // it has not drawn yet, each with the state of all its draws (hundreds of MB on a screen of
    // many small draws).
    void present();

private:
    EglContext() = default;
    bool init(int width, int height, std::string* error);

    // EGL handles, kept opaque so that users do not pull in EGL headers.
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;    // a 1 x 1 pbuffer when surfaceless contexts are not offered
    void* lastFrame_ = nullptr;  // the fence after the last presented frame
    bool fences_ = false;        // EGL_KHR_fence_sync; otherwise present() waits for all
    uint32_t framebuffer_ = 0;
    uint32_t colorTexture_ = 0;
    int width_ = 0, height_ = 0;
    std::string description_;
    std::unique_ptr<GlDevice> device_;
};

}  // namespace pf
