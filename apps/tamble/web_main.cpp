// tamble in a browser page: the same options as the desktop program, which the page makes from
// its address (?lang=, ?seed=, ?server=, ?script=, ?frames=), and a loop that the browser calls
// once per display refresh.
//
// frames=N makes a replayable run, as headless: the virtual clock, seed 1 unless given, a fresh
// writable folder, the touch script; it draws frames 0 to N as fast as the page allows, then
// stops on frame N and says so in the page title, for screenshots.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app_setup.h"
#include "backends/audio/silent_audio.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_canvas.h"
#include "bridge/native_callbacks.h"
#include "core/globals.h"
#include "core/process.h"
#include "options.h"
#include "platform/clock.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/log.h"
#include "run_clock.h"
#include "script_events.h"
#include "shell/main_frame.h"
#include "shell/resource_check.h"
#include "touch_script.h"

namespace {

// A replayable run draws frames for at most this long in one browser frame, so that the page
// stays responsive while it catches up.
constexpr double kCatchUpMs = 40;

// clang-format off
EM_JS(void, tamble_page_status, (const char* title, const char* note), {
    document.title = UTF8ToString(title);
    var text = UTF8ToString(note);
    var box = document.getElementById("note");
    if (box) {
        box.textContent = text;
        box.style.display = text ? "block" : "none";
    }
});

// When the first frame and the title screen first show, for the page's load figures.
EM_JS(void, tamble_mark_first_frame, (), { Module["firstFrameAt"] = performance.now(); });
EM_JS(void, tamble_mark_title, (), {
    Module["titleShownAt"] = performance.now();
    if (Module["onTitleShown"]) Module["onTitleShown"](Module["titleShownAt"]);
});

// clang-format on

class InputBridge : public pf::WebCanvas::Handler {
public:
    explicit InputBridge(AppContext& context) : context_(context) {}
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
    void keyBack() override { Native_BackKey(); }
    void enteredBackground() override {
        if (context_.app) context_.app->applicationDidEnterBackground();
    }
    void enteredForeground() override {
        if (context_.app) context_.app->applicationWillEnterForeground();
    }

private:
    void Dispatch(pf::Director::TouchPhase phase, const Touches& points) {
        pf::Director& director = pf::Director::get();
        touches_.clear();
        for (const auto& [id, pixel] : points)
            touches_.push_back({id, director.convertToGL(pixel.x, pixel.y)});
        DispatchTouches(context_, phase, touches_);
    }

    AppContext& context_;
    std::vector<pf::Touch> touches_;
};

struct WebRun {
    AppOptions options;
    std::unique_ptr<pf::WebCanvas> canvas;
    std::unique_ptr<pf::AudioEngine> audio;
    AppContext app;
    std::unique_ptr<InputBridge> input;
    std::vector<ScriptEvent> events;
    size_t nextEvent = 0;
    int frame = 0;
    double nextFrameMs = 0;
    bool titleMarked = false;
};

WebRun* g_run = nullptr;

void Stop(const std::string& title, const std::string& note) {
    emscripten_cancel_main_loop();
    tamble_page_status(title.c_str(), note.c_str());
}

void MarkTitle(WebRun& run) {
    if (run.frame == 0) tamble_mark_first_frame();
    if (run.titleMarked || g_ProcState != PROC_TITLE) return;
    run.titleMarked = true;
    tamble_mark_title();
}

// One frame, as the headless runner draws it.
void ReplayFrame(WebRun& run) {
    pf::Director& director = pf::Director::get();
    for (; run.nextEvent < run.events.size() && run.events[run.nextEvent].frame <= run.frame;
         ++run.nextEvent)
        DeliverScriptEvent(run.events[run.nextEvent], run.app);
    RunPendingCallbacks();
    director.drawScene();
    MarkTitle(run);
    pf::AdvanceVirtualFrame(kFramesPerSecond);
    ++run.frame;
}

void Tick() {
    WebRun& run = *g_run;
    pf::Director& director = pf::Director::get();
    if (run.options.headless) {
        const double start = emscripten_get_now();
        while (run.frame < run.options.frames && !director.isEnding() &&
               emscripten_get_now() - start < kCatchUpMs)
            ReplayFrame(run);
        if (run.frame >= run.options.frames || director.isEnding()) {
            const int last = run.frame - 1;
            Stop("Vorel Tamble: frame " + std::to_string(last) + " frozen", "");
            pf::Log("frozen at frame %d", last);
        }
        return;
    }
    const double now = emscripten_get_now();
    const double interval = director.animationInterval() * 1000.0;
    if (now < run.nextFrameMs) return;
    // Fixed 30 frames a second; after a long stall (a hidden tab), count again from now.
    run.nextFrameMs += interval;
    if (now - run.nextFrameMs > interval * 5) run.nextFrameMs = now;
    run.canvas->refit();
    director.setFrameSize(run.canvas->drawableSize().width, run.canvas->drawableSize().height);
    RunPendingCallbacks();
    director.drawScene();
    MarkTitle(run);
    ++run.frame;
    if (director.isEnding()) {
        ShutdownApp(&run.app);
        Stop("Vorel Tamble",
             "The game has ended. Reload the page to play again. / 게임이 끝났습니다. 다시 하려면 "
             "페이지를 새로 고치세요.");
    }
}

int Fail(const std::string& why) {
    fprintf(stderr, "tamble: %s\n", why.c_str());
    tamble_page_status("Vorel Tamble: failed", ("The game cannot start: " + why).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto* run = new WebRun();  // lives as long as the page
    g_run = run;
    std::string error;
    if (!ParseOptions(args, &run->options, &error)) return Fail(error);
    const AppOptions& options = run->options;
    pf::SetLogVerbose(options.verbose);
    if (const std::string fault = FindResourceFault(ResourceFolder(options)); !fault.empty())
        return Fail(fault);
    if (!options.inputPath.empty()) {
        const std::string text = pf::FileUtils::get().readText(options.inputPath);
        if (!ParseTouchScript(text, &run->events, &error)) return Fail("touch script: " + error);
    }

    run->canvas = pf::WebCanvas::Create("#canvas", options.screenWidth, options.screenHeight,
                                        options.headless, &error);
    if (!run->canvas) return Fail(error);
    pf::Director& director = pf::Director::get();
    director.setDevice(&run->canvas->device());
    director.setFrameSize(run->canvas->drawableSize().width, run->canvas->drawableSize().height);
    if (options.headless || !pf::WebAudio::Available())
        run->audio = std::make_unique<pf::SilentAudio>();
    else
        run->audio = std::make_unique<pf::WebAudio>();
    pf::AudioEngine::install(run->audio.get());
    if (options.headless)
        pf::UseVirtualClock(kVirtualStartMs);
    else
        pf::UseWallClock();

    if (!PrepareApp(options, options.headless, &run->app, &error) || !LaunchApp(&run->app, &error))
        return Fail(error);
    // A replayable run takes its input from the script only, as headless runs do.
    if (!options.headless) {
        run->input = std::make_unique<InputBridge>(run->app);
        run->canvas->setHandler(run->input.get());
    }
    run->nextFrameMs = emscripten_get_now();
    tamble_page_status("Vorel Tamble", "");
    // Called by the browser before each repaint; main returns and the page keeps running.
    emscripten_set_main_loop(Tick, 0, 0);
    return 0;
}
