/*
 * Fills a game in place with one fixed, crowded turn: turn state first, then a checkerboard of
 * blocks and items, then a flying ball in each slot. The balls are placed by the same parity test
 * that lays out the board, so the two must change together. Seeding rand() first makes repeated
 * calls draw the same balls.
 */
#include "worst_case.h"

#include <cstdlib>

#include "core/globals.h"
#include "game/game.h"

namespace {

constexpr int kFilledRows = kWorstCaseRows;
// The cells between the blocks: lasers, shields, deflectors, bombs, coins and inert items.
constexpr int kItems[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15};

}  // namespace

void BuildWorstCase(CGame& g) {
    srand(1);
    g.ClearEffects();
    g.turnState = CGame::TURN_VOLLEY;
    g.speedStep = 4;
    g.moveMode = 1;
    g.ballCount = CGame::BALL_MAX;
    g.volleyCount = CGame::BALL_MAX;
    g.inAir = CGame::BALL_MAX;
    g.launched = CGame::BALL_MAX;
    g.launchDelay = -1;
    g.launcherState = 0;
    g.collectX = g.fireOriginX = 320;
    g.collectY = g.fireOriginY = 910;
    g.combo = 1;
    g.SetGameButton(false);
    int items = 0;
    for (int r = 1; r <= kFilledRows; ++r) {
        for (int c = 0; c < CGame::COLS; ++c) {
            CGame::Cell& cell = g.board[r][c];
            cell = CGame::Cell{};
            cell.row = static_cast<int16_t>(r);
            cell.col = static_cast<int16_t>(c);
            cell.x = CGame::LEFT + CGame::CELL * c;
            cell.y = CGame::TOP + CGame::CELL * r;
            // Even sums take a block, odd ones an item. Row 1, column 1 gets kind 1 + 4 % 5 = 5;
            // row 1, column 0 gets the first item, 7.
            if ((r + c) % 2 == 0) {
                cell.kind = static_cast<int16_t>(1 + (r * 3 + c) % 5);
                cell.hp = 1000000;  // nothing breaks: the board stays full
            } else {
                cell.kind = static_cast<int16_t>(kItems[items++ % 11]);
            }
        }
    }
    g_TotalInvader = 1 << 30;
    g_CurInvader = 0;

    // Balls in the item cells, each heading its own way at the ball speed.
    for (int i = 0; i < CGame::BALL_MAX; ++i) {
        int r, c;
        // Draws again until the sum is odd, so no ball starts in a block's cell; balls may share a
        // cell.
        do {
            r = 1 + rand() % kFilledRows;
            c = rand() % CGame::COLS;
        } while ((r + c) % 2 == 0);
        CGame::Ball& b = g.balls[i];
        b = CGame::Ball{};
        b.state = CGame::BALL_FLYING;
        b.x = static_cast<float>(CGame::LEFT + CGame::CELL * c + 18 + rand() % 20);
        b.y = static_cast<float>(CGame::TOP + CGame::CELL * r + 18 + rand() % 20);
        // t lies between -1 and 1: one axis moves at the full 2, the other at 2t, so a draw of
        // 1500 gives 1.
        const float t = static_cast<float>(rand() % 2001) / 1000.0f - 1.0f;
        if (rand() % 2) {
            b.dx = rand() % 2 ? 2.0f : -2.0f, b.dy = 2.0f * t;
        } else {
            b.dy = rand() % 2 ? 2.0f : -2.0f, b.dx = 2.0f * t;
        }
        b.prevX = b.x - b.dx;
        b.prevY = b.y - b.dy;
        b.lastPass = -2;
        b.lastCell = -2;
        b.side = -1;
    }
}
