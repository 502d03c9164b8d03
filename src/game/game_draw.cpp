// A plain picture of the play in filled rectangles, enough to follow a stage on screen until
// the game screen's artwork is drawn: blocks in their colours, items grey, balls and launcher
// white.
#include "game/game.h"
#include "render/graphics.h"
#include "shell/globals.h"

void CGame::Draw() {
    Graphics* g = g_Grp;
    if (!g) return;
    g->FillRect(LEFT, TOP, COLS * CELL, ROWS * CELL, 20, 22, 34, 255);
    if (turnState == TURN_INTRO) return;
    for (int r = 1; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            const Cell& cell = board[r][c];
            if (cell.kind <= 0) continue;
            if (cell.kind <= KIND_TRIANGLE_TR) {
                const int* rgb = colorTable[cell.colour >= 0 && cell.colour < 12 ? cell.colour : 0];
                const int alpha = cell.hidden ? 60 : 255;
                g->FillRect(cell.x + 2, cell.y + 2, CELL - 4, CELL - 4, rgb[0], rgb[1], rgb[2],
                            alpha);
            } else {
                g->FillRect(cell.x + 18, cell.y + 18, CELL - 36, CELL - 36, 150, 150, 150, 255);
            }
        }
    }
    if (turnState == TURN_VOLLEY) {
        for (int i = 0; i < volleyCount; ++i) {
            const Ball& b = balls[i];
            if (b.state == BALL_BACK && b.x < 0) continue;  // trapped
            g->FillRect(static_cast<int>(b.x) - 6, static_cast<int>(b.y) - 6, 12, 12, 255, 255, 255,
                        255);
        }
    }
    if (turnState == TURN_AIM) {
        for (int i = 0; i < nodeCount; ++i)
            g->FillRect(static_cast<int>(nodes[i][0]) - 2, static_cast<int>(nodes[i][1]) - 2, 4, 4,
                        255, 255, 255, 255);
    }
    g->FillRect(static_cast<int>(launchX) - 14, static_cast<int>(launchY) - 6, 28, 12, 255, 255,
                255, 255);
}
