// The effect table: 300 short-lived records (breaks, beams, explosions, score pop-ups, flying
// balls and coins) added by the game logic and aged once a frame. A full table drops new
// effects; the game goes on the same.
#include <cstring>

#include "game/game.h"

namespace {

// The last age read before a record of the type is cleared: it is drawn that many times + 1.
int LastAge(int type) {
    switch (type) {
        case 1:
        case 2:
        case 3:
        case 13:
            return 5;
        case 4:
            return 6;
        case 6:
            return 7;
        case 9:
        case 12:
            return 19;
        case 11:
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

bool CGame::AddEffect(int type, float x, float y, int p1, int p2, int p3, float vx, float vy) {
    if (effectsUsed >= EFFECT_MAX) return false;
    // The first free record in table order; none lies below effectFree.
    int i = effectFree;
    while (effects[i].type != 0) ++i;
    Effect& e = effects[i];
    e = Effect{type, 0, x, y, p1, p2, p3, vx, vy};
    ++effectsUsed;
    effectFree = i + 1;
    return true;
}

void CGame::ProcessEffect() {
    for (int i = 0; i < EFFECT_MAX; ++i) {
        Effect& e = effects[i];
        if (e.type == 0) continue;
        bool done = false;
        switch (e.type) {
            case 10:  // a coin jumps up and falls to the launch line
                e.x += e.vx / 2;
                e.y += static_cast<float>(e.p3);
                e.p3 += 2;
                done = e.y >= 910.0f;
                break;
            case 14: {  // a score stays 20 frames, rises 20 pixels, goes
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
                if (e.type == 9) e.x += e.vx, e.y += e.vy;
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
