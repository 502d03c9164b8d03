/*
 * Opens an OpenGL ES 2 window through SDL and turns SDL's events into Handler callbacks.
 * FitToDesktop may run first to choose a size; it leaves the video subsystem held, and Create
 * drops that hold once it has taken its own. SDL counts these holds, so the window's destructor
 * gives back the one Create took, also when Create gives up on a half-built window. After that,
 * pollEvents passes each event to handle(), which keeps track of the pressed button and fingers
 * and reports them through emit(). Positions are scaled with the sizes that refreshSize() last
 * read, so it has to run again whenever the window changes size.
 */
#include "backends/sdl/sdl_window.h"

#include <SDL.h>

#include "platform/log.h"

namespace pf {

namespace {

// FitToDesktop's hold on the video subsystem, handed to the window that follows. Letting go in
// between would close the display connection, and when it is the server's only client an X
// server that resets on its last close (Xvfb's default) is mid-reset when the window connects
// again: SDL then finds no X11 and the window fails to open ("no display", exit 3).
bool fitHoldsVideo = false;

// Does nothing when there is no hold, as when Create runs without FitToDesktop before it. Clearing
// the flag keeps a second call from giving back a count that belongs to a window.
void ReleaseFitHold() {
    if (!fitHoldsVideo) return;
    fitHoldsVideo = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

// Each resource is stored in the window as soon as it exists, so on a later failure the destructor
// undoes just the steps that succeeded.
std::unique_ptr<SdlWindow> SdlWindow::Create(const std::string& title, int width, int height,
                                             std::string* error) {
    // The caller may pass no error string. The returned nullptr converts to an empty unique_ptr,
    // which lets each failure be a single return statement.
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (width <= 0 || height <= 0) {
        return fail("window of " + std::to_string(width) + " x " + std::to_string(height));
    }
    // With no display server to talk to, say so before SDL probes (and prints) its way there.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset. Naming a driver in SDL_VIDEODRIVER skips this check, so a
    // driver that needs no display can still be asked for.
    if (!(asked && *asked) && !(x11 && *x11) && !(wayland && *wayland)) {
        return fail("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    // Touches come as finger events; mouse events synthesised from them would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction: without this a click could arrive twice, as touch 0 and as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL can minimise a fullscreen window that loses focus, and handle() treats minimising as
    // going to the background, which ends held touches.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // GLES through EGL and libGLESv2, the library the device is linked with, rather than a
    // desktop GL driver's ES profile.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReleaseFitHold();
        return fail(std::string("no display: SDL video: ") + SDL_GetError());
    }
    // The window's own hold keeps the connection open from here on.
    ReleaseFitHold();
    // make_unique cannot reach the private constructor, hence the plain new. The object must not
    // exist before SDL_InitSubSystem has succeeded, because its destructor quits the subsystem
    // unconditionally.
    std::unique_ptr<SdlWindow> window(new SdlWindow());  // quits the subsystem if we give up
    // Without a display SDL may settle for a driver that shows nothing; only take it when asked.
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL_GetHint also looks at the environment variable, so a driver chosen either way counts as
    // asked for.
    asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // The hint may be a comma-separated list, so the driver's name is searched for inside it:
    // "x11,offscreen" allows offscreen.
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strstr(asked, driver))) {
        return fail(std::string("no display: SDL found only its ") + driver +
                    " video driver (set SDL_VIDEODRIVER=" + driver + " to use it anyway)");
    }

    // These attributes have to be set before SDL_CreateWindow, since the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No alpha channel: a compositor would otherwise show the desktop through blended pixels.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Width and height are window units. With high DPI allowed the drawable may have more pixels
    // than that, which is why refreshSize() reads both sizes.
    window->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) return fail(std::string("no window: ") + SDL_GetError());
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        return fail(std::string("no OpenGL ES 2 context: ") + SDL_GetError());
    }
    // The swap interval set below belongs to the current context, so this has to come first. A
    // refused interval is only logged and does not fail the window.
    if (SDL_GL_MakeCurrent(window->window_, window->context_) != 0) {
        return fail(std::string("OpenGL ES context not current: ") + SDL_GetError());
    }
    // The app paces frames itself.
    window->setVsync(false);
    window->device_ = std::make_unique<GlDevice>();
    // Needs device_ to exist already, since it passes the drawable size on to it.
    window->refreshSize();
    return window;
}

// On false, *width and *height are left as they were.
bool SdlWindow::FitToDesktop(int aspectW, int aspectH, int* width, int* height) {
    if (aspectW <= 0 || aspectH <= 0 || !width || !height) return false;
    // Repeated calls share one hold, so a single ReleaseFitHold() balances them all.
    if (!fitHoldsVideo) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        fitHoldsVideo = true;
    }
    SDL_Rect usable;
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    if (!known) return false;
    // Multiplying before dividing keeps the ratio in whole numbers. A usable area of 1920 x 1040
    // at 16:9 gives h = 936 and w = 1664, which fits. At 21:9 the width comes to 2184, so it is
    // cut to 1920 and the height becomes 822.
    int h = usable.h * 9 / 10;
    int w = h * aspectW / aspectH;
    if (w > usable.w) {
        w = usable.w;
        h = w * aspectH / aspectW;
    }
    // An extreme aspect can round a side down to zero: 1:2000 at a height of 936 gives a width of
    // 0.
    if (w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

// The order matters: the device goes while its context is current, so GL calls made during its
// teardown reach that context, then the context, the window and last the subsystem. The null
// checks cover a window that Create abandoned early.
SdlWindow::~SdlWindow() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        device_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::setVsync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
    Log("sdl: swap interval %d refused: %s", on ? 1 : 0, SDL_GetError());
    return false;
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

// Reads both sizes together, because windowToPixels() divides one by the other and a stale one
// would shift every mouse position.
void SdlWindow::refreshSize() {
    SDL_GetWindowSize(window_, &windowSize_.width, &windowSize_.height);
    SDL_GL_GetDrawableSize(window_, &drawable_.width, &drawable_.height);
    device_->setScreenFramebuffer(0, drawable_.width, drawable_.height);
}

// With a window of 800 x 600 and a drawable of 1600 x 1200, the point (100, 50) becomes (200,
// 100). A window side of zero gives scale 1 instead of a division by zero.
Vec2 SdlWindow::windowToPixels(int x, int y) const {
    // Mouse positions are window units; high-DPI drawables have more pixels than that.
    const float sx = windowSize_.width > 0 ? static_cast<float>(drawable_.width) /
                                                 static_cast<float>(windowSize_.width)
                                           : 1.0f;
    const float sy = windowSize_.height > 0 ? static_cast<float>(drawable_.height) /
                                                  static_cast<float>(windowSize_.height)
                                            : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// Reports one touch per callback. The handler gets a reference to event_, which the next emit()
// overwrites, so it must copy what it wants to keep.
void SdlWindow::emit(void (Handler::*phase)(const Touches&), Handler& handler, int id, Vec2 pixel) {
    event_.clear();
    event_.emplace_back(id, pixel);
    (handler.*phase)(event_);
}

void SdlWindow::pollEvents(Handler& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, handler);
}

// Several SDL events can announce the same change, such as minimised and hidden; the flag makes
// the handler hear of it once.
void SdlWindow::goBackground(Handler& handler) {
    if (background_) return;
    background_ = true;
    // Nothing stays pressed while the game is away.
    if (mouseDown_) {
        // Cleared before the callback. The button-up that comes later then finds no press and does
        // not end the touch a second time.
        mouseDown_ = false;
        emit(&Handler::touchesEnded, handler, 0, mouseLast_);
    }
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!fingers_[i].down) continue;
        // With the slot free, later motion or lifting of this finger matches nothing and is
        // dropped until it is put down anew.
        fingers_[i].down = false;
        emit(&Handler::touchesEnded, handler, i + 1, fingers_[i].last);
    }
    handler.enteredBackground();
}

// Touches ended on the way out are not resumed; a new press is needed to begin them again.
void SdlWindow::goForeground(Handler& handler) {
    if (!background_) return;
    background_ = false;
    handler.enteredForeground();
}

void SdlWindow::handle(const SDL_Event& event, Handler& handler) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            handler.quit();
            break;

        case SDL_APP_WILLENTERBACKGROUND:
            goBackground(handler);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            goForeground(handler);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    goBackground(handler);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    goForeground(handler);
                    break;
                // SDL sends this for size changes made by the program as well as by the user.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    refreshSize();
                    break;
                default:
                    break;
            }
            break;

        case SDL_KEYDOWN: {
            // A key held down acts once, not at the keyboard's repeat rate.
            if (event.key.repeat) break;
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
                handler.keyBack();
            } else if (key == SDLK_F10 || key == SDLK_MENU || key == SDLK_APPLICATION) {
                handler.keyHostMenu();
            }
            break;
        }

        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL made from touches are also dropped here, beside the hint set
            // in Create, since the finger events already report them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            mouseDown_ = true;
            mouseLast_ = windowToPixels(event.button.x, event.button.y);
            emit(&Handler::touchesBegan, handler, 0, mouseLast_);
            break;
        case SDL_MOUSEMOTION:
            // Motion without a held button is mere hovering and has no touch to move.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseLast_ = windowToPixels(event.motion.x, event.motion.y);
            emit(&Handler::touchesMoved, handler, 0, mouseLast_);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a recorded press is ignored, for instance after goBackground() has
            // already ended the touch.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_) {
                break;
            }
            mouseDown_ = false;
            emit(&Handler::touchesEnded, handler, 0,
                 windowToPixels(event.button.x, event.button.y));
            break;

        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL reports a flipped direction under natural scrolling; negating undoes it, so a
            // flipped y of -1 becomes 1 step. Purely sideways scrolling gives 0 and is not
            // reported.
            const int steps =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (steps != 0) handler.mouseWheel(steps);
            break;
        }

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 across the window.
            const Vec2 pixel{event.tfinger.x * static_cast<float>(drawable_.width),
                             event.tfinger.y * static_cast<float>(drawable_.height)};
            // SDL's finger ids can be any 64-bit number, so each finger that is down holds a slot,
            // and its touch id is the slot plus one.
            int slot = -1;
            for (int i = 0; i < kMaxFingers; ++i) {
                if (fingers_[i].down && fingers_[i].sdlId == event.tfinger.fingerId) slot = i;
            }
            if (event.type == SDL_FINGERDOWN) {
                if (slot >= 0) break;  // already down
                // Takes the lowest free slot. With slots 0 and 1 in use, lifting the first finger
                // frees slot 0, and the next finger down becomes touch 1 again.
                for (int i = 0; i < kMaxFingers && slot < 0; ++i) {
                    if (!fingers_[i].down) slot = i;
                }
                // An ignored finger gets no slot, so its later motion and lifting are ignored as
                // well.
                if (slot < 0) {
                    Log("sdl: more than %d fingers down; this one is ignored", kMaxFingers);
                    break;
                }
                fingers_[slot] = {event.tfinger.fingerId, true, pixel};
                emit(&Handler::touchesBegan, handler, slot + 1, pixel);
            } else if (slot >= 0) {
                fingers_[slot].last = pixel;
                if (event.type == SDL_FINGERMOTION) {
                    emit(&Handler::touchesMoved, handler, slot + 1, pixel);
                } else {
                    fingers_[slot].down = false;
                    emit(&Handler::touchesEnded, handler, slot + 1, pixel);
                }
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace pf
