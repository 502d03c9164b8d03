// The board's geometry in logical pixels (origin top-left, y down): the one place these numbers
// are written. The game, its drawing and the asset tools that paint the board all read them here.
#pragma once

struct BoardGeometry {
    static constexpr int ROWS = 14;
    static constexpr int COLS = 11;
    static constexpr int CELL = 56;
    static constexpr int LEFT = 14;                   // x of column 0, and the balls' left wall
    static constexpr int TOP = 143;                   // y of row 0, and the balls' ceiling
    static constexpr int RIGHT = LEFT + COLS * CELL;  // 630
    static constexpr int BOTTOM = TOP + ROWS * CELL;  // 927
    static constexpr int WALL_RIGHT = RIGHT - 4;      // a ball centre's right limit, 626
    static constexpr int LAUNCH_Y = 910;              // the launch line balls land on
    static constexpr int LOST_ROW = 12;               // a block in this row or below ends the game
    static constexpr int DANGER_Y = TOP + CELL * LOST_ROW;
};
