// Where the title tests its touches, and where the stage grid puts the cards those touches
// choose, in logical pixels (origin top-left, y down). The asset generator draws the help
// pictures' marks and the grid's cards on these very numbers, and the layout tests check them,
// so a picture cannot drift from the zone that reads it.
#pragma once

struct TitleZones {
    // --- Help pages: the close mark and the page dots drawn on every picture ---
    static constexpr int HELP_PAGES = 4;
    // Bounds included.
    static constexpr int HELP_CLOSE_LEFT = 532, HELP_CLOSE_RIGHT = 580;
    static constexpr int HELP_CLOSE_TOP = 42, HELP_CLOSE_BOTTOM = 91;
    // Dot k covers HELP_DOT_LEFT[k] to HELP_DOT_LEFT[k] + HELP_DOT_WIDTH, bounds included.
    static constexpr int HELP_DOT_TOP = 908, HELP_DOT_BOTTOM = 993;
    static constexpr int HELP_DOT_LEFT[HELP_PAGES] = {271, 297, 323, 349};
    static constexpr int HELP_DOT_WIDTH = 18;
    // The arrows either side of the dots turn the page back and on, as a swipe does; a touch
    // is theirs from HELP_*_LEFT to HELP_*_LEFT + HELP_ARROW_WIDTH, bounds included.
    static constexpr int HELP_ARROW_TOP = 908, HELP_ARROW_BOTTOM = 993;
    static constexpr int HELP_ARROW_WIDTH = 48;
    static constexpr int HELP_PREV_LEFT = 212, HELP_NEXT_LEFT = 380;
    static constexpr int HELP_ID_Y = 989;  // the game-service id, centred at x 320

    // --- Stage grid: stage i in column i % 5, row i / 5, scrolled by p (0 at the top) ---
    static constexpr int GRID_COLUMNS = 5;
    // The sling's touch rectangle, also the clip of the grid.
    static constexpr int GRID_X = 8, GRID_Y = 132, GRID_W = 624, GRID_H = 908;
    static constexpr int CELL_PITCH_X = 121, CELL_PITCH_Y = 151;
    // A tap chooses the cell when strictly inside: left < x < left + CELL_TOUCH_W, and so in y.
    static constexpr int CELL_TOUCH_W = 118, CELL_TOUCH_H = 144;
    static constexpr int CellTouchLeft(int c) { return CELL_PITCH_X * c + 22; }
    static constexpr int CellTouchTop(int r, int p) { return p + 143 + CELL_PITCH_Y * r; }
    // The cell's pictures are drawn at this point (their hot spots place them).
    static constexpr int CellDrawX(int c) { return 320 + CELL_PITCH_X * c; }
    static constexpr int CellDrawY(int r, int p) { return p + 569 + CELL_PITCH_Y * r; }
    // The stage number, centred; the current stage's sits lower, on its bigger card.
    static constexpr int NumberX(int c) { return 78 + CELL_PITCH_X * c; }
    static constexpr int NumberY(int r, int p, bool current) {
        return p + (current ? 223 : 201) + CELL_PITCH_Y * r;
    }
};
