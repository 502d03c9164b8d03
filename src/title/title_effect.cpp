// The decorative blocks of the lobby: squares, triangles and balls on a 57-pixel grid, each
// turning by 30 degrees once every period * 10 + 1 frames.
#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "core/random.h"
#include "render/graphics.h"
#include "title/title.h"

namespace {

constexpr int kGrid = 57;

struct BlockPlace {
    int frame, gridX, gridY;
};
constexpr BlockPlace kLayout[] = {
    {2, 9, 0},  {2, 1, 1},  {1, 8, 1},  {1, 7, 3},  {1, 10, 3},  {1, 1, 5},
    {2, 2, 8},  {1, 7, 8},  {3, 1, 9},  {2, 0, 11}, {1, 10, 11}, {1, 2, 12},
    {1, 2, 13}, {2, 9, 13}, {1, 0, 15}, {2, 2, 15}, {3, 7, 15},
};

}  // namespace

void CTitle::ClearEffects() {
    memset(blocks, 0, sizeof blocks);
}

void CTitle::LayOutEffects() {
    int n = 0;
    for (const BlockPlace& b : kLayout) {
        // One draw per block, in layout order: periods 2, 3 or 4.
        blocks[n++] = {b.frame, b.gridX, b.gridY, 0, Random() % 3 + 2, 0};
    }
}

void CTitle::CreateEffect(int frame, int gridX, int gridY, int angle, int period) {
    for (TitleBlock& b : blocks) {
        if (b.frame != 0) continue;
        b = {frame, gridX, gridY, 0, period, angle};
        return;
    }
}

void CTitle::ProcessEffect() {
    for (TitleBlock& b : blocks) {
        if (b.frame < 1) continue;
        const int old = b.counter++;
        if (old < b.period * 10) continue;
        b.angle = b.angle + 30 > 359 ? b.angle - 330 : b.angle + 30;
        b.counter = 0;
    }
}

void CTitle::DrawEffect() {
    Graphics* g = g_Grp;
    for (const TitleBlock& b : blocks) {
        if (b.frame < 1) continue;
        g->rotate = b.angle;
        g->SpriteBlt(SHEET_LOBBY, b.frame, kGrid * b.gridX + 36, kGrid * b.gridY + 150, 0);
        g->rotate = 0;
    }
}
