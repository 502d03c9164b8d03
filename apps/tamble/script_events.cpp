/*
 * Turns one parsed script event into the call that live input would make. Touches and the wheel go
 * through the shared dispatchers, background and foreground go to the app delegate, and menu,
 * cloud and dialog events go to the host screen. The caller decides when an event is due; here its
 * frame number is only logged. The app is dereferenced on entry whatever the event, so it must
 * exist before the first delivery.
 */
#include "script_events.h"

#include "backends/host/desktop_host.h"
#include "bridge/native_callbacks.h"
#include "platform/director.h"
#include "platform/log.h"
#include "shell/main_frame.h"

namespace {

// The host's own controls, as the player would use them in the window.
void DeliverHostEvent(const ScriptEvent& event) {
    pf::HostScreen& screen = pf::DesktopHostScreen();
    bool done = false;
    const char* what = "";
    switch (event.kind) {
        case ScriptEvent::kHostMenu:
            done = screen.toggleMenu();
            what = "host menu";
            break;
        case ScriptEvent::kCloudUpload:
            done = screen.chooseMenu(pf::HostScreen::MenuItem::kUpload);
            what = "host cloud-upload";
            break;
        case ScriptEvent::kCloudLoad:
            done = screen.chooseMenu(pf::HostScreen::MenuItem::kLoad);
            what = "host cloud-load";
            break;
        // Only kDialog gets here, as the caller passes four host kinds and the other three have
        // cases above.
        default:
            done = screen.answerDialog(event.answer);
            what = event.answer ? "dialog yes" : "dialog no";
            break;
    }
    // A refused action leaves just this log line, so the script carries on with its next event.
    if (!done) pf::Log("script frame %d: %s: nothing to act on", event.frame, what);
}

}  // namespace

void DeliverScriptEvent(const ScriptEvent& event, AppContext& context) {
    AppDelegate& app = *context.app;
    switch (event.kind) {
        case ScriptEvent::kDown:
        case ScriptEvent::kMove:
        case ScriptEvent::kUp: {
            const pf::Touch touch{event.id, MainFrame::ToEngine(event.x, event.y)};
            const auto phase = event.kind == ScriptEvent::kDown ? pf::Director::TouchPhase::kBegan
                               : event.kind == ScriptEvent::kMove
                                   ? pf::Director::TouchPhase::kMoved
                                   : pf::Director::TouchPhase::kEnded;
            // Each script touch goes out as a list of one, so two fingers on the same frame make
            // two dispatches, told apart by id.
            DispatchTouches(context, phase, {touch});
            break;
        }
        case ScriptEvent::kWheel:
            DispatchMouseWheel(context, event.steps);
            break;
        case ScriptEvent::kBack:
            // An open host menu uses up the back key, and the game's own handler is not called.
            if (pf::DesktopHostScreen().menuOpen()) {
                pf::DesktopHostScreen().toggleMenu();
            } else {
                Native_BackKey();
            }
            break;
        case ScriptEvent::kBackground:
            app.applicationDidEnterBackground();
            break;
        case ScriptEvent::kForeground:
            app.applicationWillEnterForeground();
            break;
        case ScriptEvent::kHostMenu:
        case ScriptEvent::kCloudUpload:
        case ScriptEvent::kCloudLoad:
        case ScriptEvent::kDialog:
            DeliverHostEvent(event);
            break;
    }
}
