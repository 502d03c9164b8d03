/*
 * Plays the game off screen for a bounded number of frames and turns what went wrong into an exit
 * code. The GL context, the touch script, the replay and the launch are settled before the frame
 * loop, and a fault there ends the run at once. Each pass of the loop delivers input, runs
 * callbacks, draws, takes shots, lets the watchers look and moves the virtual clock on. Faults
 * from the loop onwards are counted, so one run can report several.
 */
#include "headless.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app_setup.h"
#include "backends/audio/silent_audio.h"
#include "backends/egl/egl_context.h"
#include "backends/host/desktop_host.h"
#include "backends/host/desktop_match.h"
#include "bridge/native_callbacks.h"
#include "platform/clock.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/image.h"
#include "platform/log.h"
#include "replay_run.h"
#include "run_clock.h"
#include "script_events.h"
#include "shell/main_frame.h"
#include "state_dump.h"
#include "touch_script.h"

namespace {

// A replay without --frames runs until it has played out, within this many frames.
constexpr int kReplayFrameLimit = 3000000;

// A failed read-back returns before SavePng, so no file is written for it.
bool SaveShot(pf::RenderDevice& device, const std::string& path) {
    pf::Image image;
    if (!device.readPixels(0, &image.rgba, &image.width, &image.height)) return false;
    return pf::SavePng(path, image);
}

}  // namespace

int RunHeadless(const AppOptions& options, const std::function<int()>& resourceCheck) {
    std::string error;
    auto context = pf::EglContext::Create(options.screenWidth, options.screenHeight, &error);
    // Create has already run, but its failure waits in `context` and `error` until the check has
    // answered.
    if (const int code = resourceCheck()) return code;
    if (!context) {
        fprintf(stderr, "tamble: no headless GL context: %s\n", error.c_str());
        return 1;
    }
    std::vector<ScriptEvent> events;
    if (!options.inputPath.empty()) {
        const std::string text = pf::FileUtils::get().readText(options.inputPath);
        // Empty text can mean an empty script or a failed read; a file that exists but gives no
        // text goes on to the parser.
        if (text.empty() && !pf::FileUtils::get().isFileExist(options.inputPath)) {
            fprintf(stderr, "tamble: cannot read the touch script %s\n", options.inputPath.c_str());
            return 1;
        }
        if (!ParseTouchScript(text, &events, &error)) {
            fprintf(stderr, "tamble: %s: %s\n", options.inputPath.c_str(), error.c_str());
            return 1;
        }
    }
    // Device and audio go in before PrepareApp, which requires both.
    pf::Director& director = pf::Director::get();
    director.setDevice(&context->device());
    director.setFrameSize(options.screenWidth, options.screenHeight);
    pf::SilentAudio audio;
    pf::AudioEngine::install(&audio);
    pf::UseVirtualClock(kVirtualStartMs);

    ReplayRun replay;
    if (!replay.Load(options, &error)) {
        fprintf(stderr, "tamble: %s\n", error.c_str());
        return 1;
    }
    AppContext app;
    if (!PrepareApp(options, true, &app, &error) || !LaunchApp(&app, &error)) {
        fprintf(stderr, "tamble: %s\n", error.c_str());
        return 1;
    }
    // A replay without --frames runs to its end, within a bound no stage comes near.
    const int frames = options.frames > 0 ? options.frames : kReplayFrameLimit;

    size_t next = 0;
    int failures = 0;
    GameScreenWatch watch;
    // An opponent plays in real time: with a match relay the frames keep to the wall clock.
    const bool paced = pf::DesktopMatch::get().enabled();
    const auto start = std::chrono::steady_clock::now();
    int frame = 0;
    for (; frame < frames && !director.isEnding() && !(options.frames == 0 && replay.Finished());
         ++frame) {
        // Each deadline counts from the loop's start, not from the last frame, so a late frame is
        // caught up and the rounding to whole milliseconds does not add up.
        if (paced)
            std::this_thread::sleep_until(
                start + std::chrono::milliseconds(frame * 1000 / kFramesPerSecond));
        // Events due by this frame go in before it is drawn, so shot N is taken after input N. An
        // event listed behind one with a later frame waits for that one.
        for (; next < events.size() && events[next].frame <= frame; ++next)
            DeliverScriptEvent(events[next], app);
        RunPendingCallbacks();
        director.drawScene();
        for (const Shot& shot : options.shots) {
            if (shot.frame != frame) continue;
            if (SaveShot(context->device(), shot.path)) {
                pf::Log("shot %d: %s", frame, shot.path.c_str());
            } else {
                fprintf(stderr, "tamble: cannot write %s\n", shot.path.c_str());
                ++failures;
            }
        }
        context->present();
        watch.AfterFrame();
        replay.AfterFrame();
        pf::AdvanceVirtualFrame(kFramesPerSecond);
    }
    // The loop leaves `frame` at the number of frames drawn: after a full --frames 90 it is 90, so
    // a shot at 89 was reached and one at 90 is a failure.
    for (const Shot& shot : options.shots) {
        if (shot.frame >= frame) {
            fprintf(stderr, "tamble: shot at frame %d is past the last frame %d\n", shot.frame,
                    frame - 1);
            ++failures;
        }
    }
    // Check and the state dump look at the running game, so both come before ShutdownApp.
    if (!replay.Check(&error)) {
        fprintf(stderr, "tamble: %s: %s\n", options.replayPath.c_str(), error.c_str());
        ++failures;
    }
    if (!options.dumpStatePath.empty() && !WriteStateDump(options.dumpStatePath, watch, &error)) {
        fprintf(stderr, "tamble: %s\n", error.c_str());
        ++failures;
    }
    ShutdownApp(&app);
    pf::AudioEngine::install(nullptr);
    return failures ? 1 : 0;
}
