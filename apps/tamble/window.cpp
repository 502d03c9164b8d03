/*
 * Runs the game in a desktop window: it sets up display, sound, clock and replay, launches the
 * app, then loops until the player quits, the director ends or the frame limit is reached.
 * InputBridge carries input from the window's event poll to the scene, and its quit flag is one of
 * the loop's stop signals. The director has its device and frame size before the app is launched,
 * and the app shuts down while the audio engine is still installed. The result is kNoDisplay
 * without a window, 1 when start-up or a screenshot fails, otherwise 0.
 */
#include "window.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app_setup.h"
#include "backends/audio/sdl_mixer_audio.h"
#include "backends/audio/silent_audio.h"
#include "backends/host/desktop_host.h"
#include "backends/sdl/sdl_window.h"
#include "bridge/native_callbacks.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/director.h"
#include "platform/image.h"
#include "platform/log.h"
#include "replay_run.h"

namespace {

// SDL input to the engine: pixels to engine points, then to the scene's layers.
class InputBridge : public pf::SdlWindow::Handler {
public:
    // Dereferences the app at once, so the bridge can be built only after the app exists;
    // RunWindow makes it once LaunchApp has succeeded.
    explicit InputBridge(AppContext& context) : context_(context), app_(*context.app) {}

    void touchesBegan(const Touches& points) override {
        Dispatch(pf::Director::TouchPhase::kBegan, points);
    }
    void touchesMoved(const Touches& points) override {
        Dispatch(pf::Director::TouchPhase::kMoved, points);
    }
    void touchesEnded(const Touches& points) override {
        Dispatch(pf::Director::TouchPhase::kEnded, points);
    }
    void mouseWheel(int steps) override { DispatchMouseWheel(context_, steps); }
    void keyBack() override {
        // The host's menu is the host's own window: the key closes it, as a phone's would.
        pf::HostScreen& host = pf::DesktopHostScreen();
        if (host.menuOpen()) {
            host.toggleMenu();
        } else {
            Native_BackKey();
        }
    }
    void keyHostMenu() override { pf::DesktopHostScreen().toggleMenu(); }
    void enteredBackground() override { app_.applicationDidEnterBackground(); }
    void enteredForeground() override { app_.applicationWillEnterForeground(); }
    // Only raises a flag, which the loop tests before its next pass, so the frame in progress is
    // still drawn and shown.
    void quit() override { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    void Dispatch(pf::Director::TouchPhase phase, const Touches& points) {
        pf::Director& director = pf::Director::get();
        // The list is a member so that its storage is reused between dispatches; clearing drops
        // the points of the previous one.
        touches_.clear();
        for (const auto& [id, pixel] : points)
            touches_.push_back({id, director.convertToGL(pixel.x, pixel.y)});
        DispatchTouches(context_, phase, touches_);
    }

    AppContext& context_;
    AppDelegate& app_;
    std::vector<pf::Touch> touches_;
    bool quit_ = false;
};

}  // namespace

int RunWindow(const AppOptions& options) {
    // Half the configured size is the starting point, 320 x 569 for a 640 x 1138 screen, and
    // FitToDesktop can change it through the pointers.
    int width = options.screenWidth / 2, height = options.screenHeight / 2;
    pf::SdlWindow::FitToDesktop(options.screenWidth, options.screenHeight, &width, &height);
    std::string error;
    auto window = pf::SdlWindow::Create("Vorel Tamble", width, height, &error);
    if (!window) {
        fprintf(stderr,
                "tamble: %s; run headless instead: "
                "tamble --headless --frames 90 --shot 89:shot.png\n",
                error.c_str());
        return kNoDisplay;
    }
    pf::Director& director = pf::Director::get();
    director.setDevice(&window->device());
    director.setFrameSize(window->drawableSize().width, window->drawableSize().height);

    std::unique_ptr<pf::AudioEngine> audio = pf::SdlMixerAudio::Create(&error);
    if (!audio) {
        pf::Log("audio: %s; playing silently", error.c_str());
        audio = std::make_unique<pf::SilentAudio>();
    }
    // The engine is installed as a raw pointer while the local unique_ptr owns it, so each return
    // below first installs nullptr.
    pf::AudioEngine::install(audio.get());
    pf::UseWallClock();

    ReplayRun replay;
    if (!replay.Load(options, &error)) {
        fprintf(stderr, "tamble: %s\n", error.c_str());
        pf::AudioEngine::install(nullptr);
        return 1;
    }
    AppContext app;
    app.setClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    if (!PrepareApp(options, false, &app, &error) || !LaunchApp(&app, &error)) {
        fprintf(stderr, "tamble: %s\n", error.c_str());
        pf::AudioEngine::install(nullptr);
        return 1;
    }

    InputBridge input(app);
    const double interval = director.animationInterval();
    // Seconds per frame times counter ticks per second: 1/30 s on a counter of 3,000,000 a second
    // gives about 100,000 ticks.
    const uint64_t ticksPerFrame =
        static_cast<uint64_t>(interval * static_cast<double>(SDL_GetPerformanceFrequency()));
    uint64_t next = SDL_GetPerformanceCounter();
    int failures = 0;
    for (int frame = 0; !input.quitRequested() && !director.isEnding(); ++frame) {
        // --frames bounds a window run too (smoke tests under a virtual display).
        if (options.frames > 0 && frame >= options.frames) break;
        window->pollEvents(input);
        // Read again after each poll, so that a resize reaches the director before the frame is
        // drawn.
        director.setFrameSize(window->drawableSize().width, window->drawableSize().height);
        RunPendingCallbacks();
        director.drawScene();
        // Pixels are read after drawing and before the swap, since the back buffer need not hold
        // this frame afterwards. A failed shot is counted and the run goes on; the count turns the
        // exit code into 1.
        for (const Shot& shot : options.shots) {
            if (shot.frame != frame) continue;
            pf::Image image;
            if (!window->device().readPixels(0, &image.rgba, &image.width, &image.height) ||
                !pf::SavePng(shot.path, image)) {
                fprintf(stderr, "tamble: cannot write %s\n", shot.path.c_str());
                ++failures;
            }
        }
        window->swap();
        replay.AfterFrame();
        // Fixed 30 frames a second; after a long stall, start counting again from now.
        next += ticksPerFrame;
        const uint64_t now = SDL_GetPerformanceCounter();
        // The counters are unsigned, so the comparison comes before either subtraction. With
        // 50,000 ticks left at 3,000,000 a second the delay is 16 ms, rounded down; the loss does
        // not build up, because the deadline moves by whole frames.
        if (next > now) {
            SDL_Delay(static_cast<uint32_t>((next - now) * 1000 / SDL_GetPerformanceFrequency()));
        } else if (now - next > ticksPerFrame * 5) {
            // A lag of up to five frames is left in place instead, and the next frames run without
            // delay until they catch up.
            next = now;
        }
    }
    ShutdownApp(&app);
    pf::AudioEngine::install(nullptr);
    return failures ? 1 : 0;
}
