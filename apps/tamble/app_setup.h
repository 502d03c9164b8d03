// What both runners do before the first frame: folders, host, audio, HTTP, the random seed and
// the application's launch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "platform/director.h"
#include "shell/app_delegate.h"

namespace pf {
class HostOverlay;
class MatchOverlay;
}  // namespace pf

struct AppContext {
    std::unique_ptr<AppDelegate> app;
    std::string dataDir;
    // What the host shows over the game (advertisements, toasts, dialogs); made at launch.
    pf::HostOverlay* overlay = nullptr;
    // The match room's waiting card and find button, when a match relay is set.
    pf::MatchOverlay* matchOverlay = nullptr;
    // The window's clipboard, for shared texts; empty headless.
    std::function<void(const std::string&)> setClipboard;
};

// --res, else TAMBLE_RES, else beside the program or where it is installed.
std::string ResourceFolder(const AppOptions& options);
// Points the file helper at the assets and the writable folder, installs the desktop host and
// the HTTP transport, seeds rand(). The render device and audio must be installed already.
// False with a reason when something the game needs is missing.
bool PrepareApp(const AppOptions& options, bool headless, AppContext* context, std::string* error);
// Runs the application's launch callback; false when it fails.
bool LaunchApp(AppContext* context, std::string* error);
// Ends what the launch made, before the backends go.
void ShutdownApp(AppContext* context);
// One frame's work outside the scene: host callbacks and HTTP completions.
void RunPendingCallbacks();
// Touches in engine points: the host's overlay first, the game's layer for the rest.
void DispatchTouches(AppContext& context, pf::Director::TouchPhase phase,
                     const std::vector<pf::Touch>& touches);
// Wheel notches (positive away from the player) to the game's layer, unless the host's
// overlay is showing something that takes all input.
void DispatchMouseWheel(AppContext& context, int steps);
