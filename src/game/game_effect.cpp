// The effect table: 300 short-lived records (breaks, beams, explosions, score pop-ups, flying
// balls and coins) added by the game logic, aged once a frame and drawn over the board. A full
// table drops new effects; the game goes on the same.
#include <algorithm>
#include <cstring>

#include "core/globals.h"
#include "game/game.h"
#include "render/graphics.h"
#include "util/util.h"

namespace {

// The last age read before a record of the type is cleared: it is drawn that many times + 1.
int LastAge(int type) {
    switch (type) {
        case CGame::EFFECT_TOUCH:
        case CGame::EFFECT_ROW_BEAM:
        case CGame::EFFECT_COLUMN_BEAM:
        case CGame::EFFECT_DEFLECTOR:
            return 5;
        case CGame::EFFECT_BREAK:
            return 6;
        case CGame::EFFECT_BOMB:
            return 7;
        case CGame::EFFECT_FLYING_BALL:
        case CGame::EFFECT_EXTRA_BALL:
            return 19;
        case CGame::EFFECT_TRAP:
            return 3;
        default:
            return 0;  // an unknown type lives one frame
    }
}

}  // namespace

void CGame::ClearEffects() {
    memset(effects, 0, sizeof effects);
    effectsUsed = 0;
    effectFree = 0;
}

void CGame::PlaceEffect(int type, float x, float y, int p1, int p2, int p3, float vx, float vy) {
    // The first free record in table order; none lies below effectFree.
    int i = effectFree;
    while (effects[i].type != EFFECT_NONE) ++i;
    Effect& e = effects[i];
    e = Effect{type, 0, x, y, p1, p2, p3, vx, vy};
    ++effectsUsed;
    effectFree = i + 1;
}

void CGame::ProcessEffect() {
    for (int i = 0; i < EFFECT_MAX; ++i) {
        Effect& e = effects[i];
        if (e.type == EFFECT_NONE) continue;
        bool done = false;
        switch (e.type) {
            case EFFECT_COIN:  // a coin jumps up and falls to the launch line
                e.x += e.vx / 2;
                e.y += static_cast<float>(e.p3);
                e.p3 += 2;
                done = e.y >= BoardGeometry::LAUNCH_Y;
                break;
            case EFFECT_SCORE: {  // a score stays 20 frames, rises 20 pixels, goes
                const int t = e.p3;
                if (t >= 40) {
                    done = true;
                    break;
                }
                if (t >= 20) e.y -= 1;
                e.p3 = t + 1;
                break;
            }
            default: {
                if (e.type == EFFECT_FLYING_BALL) e.x += e.vx, e.y += e.vy;
                const int age = e.age++;
                done = age >= LastAge(e.type);
                break;
            }
        }
        if (done) {
            e = Effect{};
            --effectsUsed;
            if (i < effectFree) effectFree = i;
        }
    }
}

void CGame::DrawEffect() {
    Graphics* g = g_Grp;
    if (!g || !g_Util) return;
    for (const Effect& e : effects) {
        const int age = e.age;
        switch (e.type) {
            case EFFECT_ROW_BEAM:
                g->SpriteBlt(SHEET_EFFECT, 23 + age, e.x, e.y - 12, 0);
                break;
            case EFFECT_COLUMN_BEAM:
                g->SpriteBlt(SHEET_EFFECT, 28 + age, e.x - 7, e.y - 20, 0);
                break;
            case EFFECT_BREAK:  // a square's break in its colour; triangles vanish
                if (e.p2 == KIND_SQUARE) {
                    const int* rgb = colorTable[std::clamp(e.p1, 0, 11)];
                    g->SpriteBlt(SHEET_EFFECT, 17 + age, e.x, e.y, rgb[0], rgb[1], rgb[2]);
                }
                break;
            case EFFECT_BOMB:
                g->SpriteBlt(SHEET_EFFECT, 10 + age, e.x, e.y, 0);
                break;
            case EFFECT_FLYING_BALL:  // an extra ball on its way to the launcher
                g->SpriteBlt(SHEET_IMAGE, 15, e.x, e.y, 0);
                break;
            case EFFECT_COIN:  // a coin turning as it jumps
                g->SpriteBlt(SHEET_UI2, g_Util->GetDelay(4, 3, false), e.x, e.y, 0);
                break;
            case EFFECT_TRAP:
                if (age > 0) g->SpriteBlt(SHEET_EFFECT, age - 1, e.x, e.y, 0);
                break;
            case EFFECT_EXTRA_BALL: {  // the extra-ball item swells and fades
                const float scale = 1.0f + 0.05f * static_cast<float>(age);
                g->SpriteBlt3(SHEET_IMAGE, 5, e.x, e.y, scale, scale, std::max(0, 255 - 10 * age),
                              0, 0, 0);
                break;
            }
            case EFFECT_DEFLECTOR:
                g->SpriteBlt(SHEET_EFFECT, age / 2 + 34, e.x + 1, e.y - 1, 0);
                break;
            case EFFECT_SCORE:
                g->DrawImageNumber(15, e.p2, static_cast<int>(e.x + 28), static_cast<int>(e.y + 28),
                                   1, std::min(10 * e.p3, 255));
                break;
            default:
                break;
        }
    }
}
