// The browser page's canvas: a WebGL 1 context (GLES2) with its render device, sized to fill
// the page's height at the game's aspect (letterboxed like the window, in device pixels so it
// is sharp on high-density screens), and the page's input turned into touches.
//
// Input positions are canvas pixels (origin top-left, y down), the form that
// Director::convertToGL takes. The mouse's left button is touch 0, fingers are touches 1 and up.
// Escape, Backspace and the browser's back navigation are the back key; a hidden tab is the
// background.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/gl/gl_device.h"
#include "platform/types.h"

namespace pf {

class WebCanvas {
public:
    using Touches = std::vector<std::pair<int, Vec2>>;  // touch id, canvas pixel
    // What the page reports, between frames; every method defaults to ignoring it.
    class Handler {
    public:
        using Touches = WebCanvas::Touches;
        virtual ~Handler() = default;
        virtual void touchesBegan(const Touches& touches) { (void)touches; }
        virtual void touchesMoved(const Touches& touches) { (void)touches; }
        virtual void touchesEnded(const Touches& touches) { (void)touches; }
        // Wheel notches, positive turned away from the player.
        virtual void mouseWheel(int steps) { (void)steps; }
        virtual void keyBack() {}
        // Touches held are ended first.
        virtual void enteredBackground() {}
        virtual void enteredForeground() {}
    };
    struct PixelSize {
        int width = 0, height = 0;
    };

    // The context on the page's element `selector` ("#canvas"), sized for aspectW:aspectH;
    // `keepPicture` keeps each frame's picture after it is shown, for screenshots of a frozen
    // frame. nullptr with a reason when the browser gives no WebGL.
    static std::unique_ptr<WebCanvas> Create(const std::string& selector, int aspectW, int aspectH,
                                             bool keepPicture, std::string* error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    GlDevice& device() { return *device_; }
    // Pixels of the drawing buffer.
    PixelSize drawableSize() const { return drawable_; }
    // Input goes to `handler` from now on (nullptr: dropped). Not owned.
    void setHandler(Handler* handler) { handler_ = handler; }
    // The back key, as the browser's back navigation reports it.
    void pressBack() {
        if (handler_) handler_->keyBack();
    }
    // Fits the canvas to the page again when the page's size changed since the last call.
    void refit();

private:
    WebCanvas() = default;
    void fit();
    Vec2 toPixels(double cssX, double cssY) const;
    void emit(void (Handler::*phase)(const Touches&), int id, Vec2 pixel);
    void endAllTouches();
    // The html5 callbacks, as static members to reach the fields above.
    struct Events;
    friend struct Events;

    std::string selector_;
    int aspectW_ = 9, aspectH_ = 16;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<GlDevice> device_;
    PixelSize drawable_;
    double cssW_ = 0, cssH_ = 0;
    bool resized_ = false;
    bool hidden_ = false;
    Handler* handler_ = nullptr;

    static constexpr int kMaxFingers = 10;
    struct Finger {
        long browserId = 0;
        bool down = false;
        Vec2 last;
    };
    Finger fingers_[kMaxFingers];
    bool mouseDown_ = false;
    Vec2 mouseLast_;
    Touches scratch_;
};

}  // namespace pf
