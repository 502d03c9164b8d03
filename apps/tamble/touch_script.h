// The headless runner's input: one event per line, "FRAME down|move|up X Y [ID]" with X, Y in
// logical coordinates (640 x 1138, origin top-left), "FRAME wheel STEPS" (mouse-wheel notches,
// positive turned away from the player), or "FRAME back|background|foreground".
// Blank lines and lines starting with '#' are ignored.
#pragma once

#include <string>
#include <vector>

struct ScriptEvent {
    enum Kind { kDown, kMove, kUp, kWheel, kBack, kBackground, kForeground } kind = kDown;
    int frame = 0;
    int x = 0, y = 0;
    int steps = 0;  // kWheel
    int id = 0;
};

// Events sorted by frame (stable, so same-frame events keep their order). On a malformed line
// returns false with the line number and reason in `error`.
bool ParseTouchScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error);
