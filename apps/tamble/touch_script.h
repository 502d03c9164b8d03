// The headless runner's input: one event per line, "FRAME down|move|up X Y [ID]" with X, Y in
// logical coordinates (640 x 1138, origin top-left), "FRAME wheel STEPS" (mouse-wheel notches,
// positive turned away from the player), "FRAME back|background|foreground", the host's own
// controls "FRAME host menu|cloud-upload|cloud-load", or "FRAME dialog yes|no", which answers
// the open host dialog.
// Blank lines and lines starting with '#' are ignored.
#pragma once

#include <string>
#include <vector>

struct ScriptEvent {
    enum Kind {
        kDown,
        kMove,
        kUp,
        kWheel,
        kBack,
        kBackground,
        kForeground,
        kHostMenu,
        kCloudUpload,
        kCloudLoad,
        kDialog,
    } kind = kDown;
    int frame = 0;
    int x = 0, y = 0;
    int steps = 0;  // kWheel
    int id = 0;
    int answer = 0;  // kDialog: 1 yes, 0 no
};

// Events sorted by frame (stable, so same-frame events keep their order). On a malformed line
// returns false with the line number and reason in `error`.
bool ParseTouchScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error);
