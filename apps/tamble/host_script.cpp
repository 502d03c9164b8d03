/*
 * Turns one script event into a call on the desktop host's screen and logs when that call had no
 * effect, without failing the run.
 */
#include "host_script.h"

#include "backends/host/desktop_host.h"
#include "platform/log.h"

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
        // Any kind not named above is taken as a dialog answer, so a new host event needs its own
        // case.
        default:
            done = screen.answerDialog(event.answer);
            what = event.answer ? "dialog yes" : "dialog no";
            break;
    }
    if (!done) pf::Log("script frame %d: %s: nothing to act on", event.frame, what);
}
