// The desktop window: SDL2 with an OpenGL ES 2.0 context, its render device, and input turned
// into touches.
//
// Input positions are drawable pixels (origin top-left, y down), the form that
// Director::convertToGL takes. The left mouse button is touch 0; fingers of a touch screen are
// touches 1 and up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/gl/gl_device.h"
#include "platform/types.h"

struct SDL_Window;
union SDL_Event;

namespace pf {

class SdlWindow {
public:
    using Touches = std::vector<std::pair<int, Vec2>>;  // touch id, drawable pixel

    // What the window reports; every method defaults to ignoring it.
    class Handler {
    public:
        using Touches = SdlWindow::Touches;
        virtual ~Handler() = default;
        virtual void touchesBegan(const Touches& touches) { (void)touches; }
        virtual void touchesMoved(const Touches& touches) { (void)touches; }
        virtual void touchesEnded(const Touches& touches) { (void)touches; }
        // Wheel notches, positive turned away from the player, whatever the system's
        // "natural scrolling" setting.
        virtual void mouseWheel(int steps) { (void)steps; }
        // Escape, Backspace or the AC Back key.
        virtual void keyBack() {}
        // F10 or the Menu key: the host's own menu.
        virtual void keyHostMenu() {}
        // Minimised (or hidden) and restored again; touches held are ended first.
        virtual void enteredBackground() {}
        virtual void enteredForeground() {}
        virtual void quit() {}
    };

    struct PixelSize {
        int width = 0, height = 0;
    };

    // A shown window of width x height window units with a current context and vsync off;
    // nullptr and a one-line reason in `error` when there is no display or no GLES2 context.
    static std::unique_ptr<SdlWindow> Create(const std::string& title, int width, int height,
                                             std::string* error);
    // The largest size of aspect aspectW:aspectH, in window units, that fits about 90% of the
    // usable desktop height (and its width). False when the desktop cannot be asked. Keeps the
    // display connection open for the Create that follows.
    static bool FitToDesktop(int aspectW, int aspectH, int* width, int* height);

    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    GlDevice& device() { return *device_; }
    // Pixels of the default framebuffer: larger than the window size on high-DPI screens.
    PixelSize drawableSize() const { return drawable_; }
    // False when the driver refuses the swap interval.
    bool setVsync(bool on);
    void swap();
    // Hands every pending event to `handler`.
    void pollEvents(Handler& handler);

private:
    SdlWindow() = default;
    void handle(const SDL_Event& event, Handler& handler);
    void refreshSize();
    Vec2 windowToPixels(int x, int y) const;
    void goBackground(Handler& handler);
    void goForeground(Handler& handler);
    void emit(void (Handler::*phase)(const Touches&), Handler& handler, int id, Vec2 pixel);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlDevice> device_;
    PixelSize drawable_;
    PixelSize windowSize_;
    bool mouseDown_ = false;
    Vec2 mouseLast_;  // drawable pixels
    bool background_ = false;

    // Touch ids of the fingers that are down: slot i is touch i + 1.
    static constexpr int kMaxFingers = 10;
    struct Finger {
        int64_t sdlId = 0;
        bool down = false;
        Vec2 last;
    };
    Finger fingers_[kMaxFingers];
    Touches event_;  // reused for every callback
};

}  // namespace pf
