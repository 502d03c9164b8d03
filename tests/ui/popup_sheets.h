// Small sprite sheets with the frames the popups draw, for tests.
#pragma once

#include <string>
#include <vector>

#include "ui/ui_env.h"

namespace testenv {

// Sheets with the popup's frames: slot 9 frame 152 the 480 x 200 board, 153 the one button
// (120 x 60, 40 pixels below the centre), 172 and 173 the yes and no of a popup that asks, side
// by side at the same height; slot 1 frames 218 and 219 likewise, where an older layout drew
// them.
inline void WritePopupSheets(const std::string& folder) {
    std::vector<testenv::SheetFrame> board(174, {0, 0, 8, 8, 4, 4});
    board[152] = {0, 0, 480, 200, 240, 100};
    board[153] = {0, 0, 120, 60, 60, -40};
    board[172] = {0, 0, 120, 60, 130, -40};
    board[173] = {0, 0, 120, 60, -10, -40};
    testenv::WriteSheet(folder, "popup", board, 512, 256, {250, 240, 220, 255});
    std::vector<testenv::SheetFrame> buttons(220, {0, 0, 8, 8, 4, 4});
    buttons[218] = {0, 0, 120, 60, 130, -40};
    buttons[219] = {0, 0, 120, 60, -10, -40};
    testenv::WriteSheet(folder, "buttons", buttons, 128, 64);
}

}  // namespace testenv
