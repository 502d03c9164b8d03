/*
 * Picks a shot by playing candidate angles on a scratch copy of the game and keeping the one that
 * scores best. Begin resets the search, Search steps through the coarse and then the fine angles,
 * and for each one Consider has Probe play and score it. The progress lives in members, so a
 * search can be spread over many calls or run in one go by ChooseShot. Without a Begin first,
 * Search reports that it is done at once.
 */
#include "game/game_bot.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "game/game.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinAngle = 7.0;  // degrees above the horizontal, either side
constexpr double kMaxAngle = 173.0;
constexpr double kCoarseStep = 4.0;
constexpr double kFineStep = 1.0;
constexpr double kAimRadius = 400.0;
constexpr int kProbeBalls = 12;    // the first balls of the volley, which decide most of it
constexpr int kProbeSteps = 3000;  // sub-steps a probe ball may fly
constexpr int kLaunchGap = 24;
constexpr double kDestroyBonus = 4.0;
constexpr double kExtraBallValue = 12.0;

bool IsBlock(int kind) {
    return kind >= CGame::KIND_SQUARE && kind <= CGame::KIND_TRIANGLE_TR;
}

// Blocks lower on the board are nearer to ending the game.
double RowWeight(int row) {
    // Row 4 weighs 2, row 12 weighs 10.
    return 1.0 + row * row / 16.0;
}

}  // namespace

Bot::Bot() : probe_(std::make_unique<CGame>()) {}
// Defined here because the header only declares CGame, and unique_ptr needs the full type to
// delete it.
Bot::~Bot() = default;

double Bot::Probe(const CGame& game, double degrees, int* x, int* y) {
    // Angles run anticlockwise from the right, with 90 straight up. The point handed back is the
    // clamped one that SetFire gets, so a real shot at it repeats the probe's aim.
    const double a = degrees * kPi / 180.0;
    *x = static_cast<int>(std::lround(game.launchX + std::cos(a) * kAimRadius));
    *y = static_cast<int>(std::lround(game.launchY - std::sin(a) * kAimRadius));
    *x = std::min(std::max(*x, 0), 639);
    *y = std::max(*y, 144);

    // The probe plays on a copy; the shared counters it moves are put back.
    CGame& p = *probe_;
    p = game;
    p.quiet = true;
    const int destroyed = g_CurInvader;
    const int probes = std::min(kProbeBalls, std::max(1, game.ballCount));
    // Any rise above this count during the probe is extra balls collected, which the score reads
    // below.
    p.ballCount = probes;
    p.extraBalls = 0;
    p.SetFire(*x, p.MakeNode(*x, *y));
    const int steps = kProbeSteps + kLaunchGap * probes;
    for (int i = 0; i < steps && p.turnState == CGame::TURN_VOLLEY; ++i) {
        p.VolleySubStep();
        // CollisionCheck then leaves out MakeBoxes. The first sub-step still runs with the flag
        // copied from the game.
        p.boardUntouched = true;  // nothing but the probe's sub-steps plays on the copy
        bool flying = false;
        for (int k = 0; k < probes && !flying; ++k) {
            const int state = p.balls[k].state;
            flying = state == CGame::BALL_WAITING || state == CGame::BALL_FLYING;
        }
        if (!flying) break;
    }
    // ScoreBlock counts destroyed blocks in this global, which the copy does not cover.
    g_CurInvader = destroyed;

    double value = (p.ballCount - probes) * kExtraBallValue;
    for (int r = 1; r < CGame::ROWS; ++r) {
        for (int c = 0; c < CGame::COLS; ++c) {
            const CGame::Cell& before = game.board[r][c];
            if (!IsBlock(before.kind)) continue;
            const CGame::Cell& after = p.board[r][c];
            const bool gone = !IsBlock(after.kind);
            const int left = gone ? 0 : std::max(after.hp, 0);
            // A block with 3 hit points destroyed in row 4 adds (3 + 4) * 2 = 14.
            value += (before.hp - left + (gone ? kDestroyBonus : 0.0)) * RowWeight(r);
        }
    }
    return value;
}

void Bot::ChooseShot(const CGame& game, int* x, int* y) {
    Begin(game);
    while (!Search(game, PROBES_MAX)) {
    }
    *x = x_;
    *y = y_;
}

void Bot::Begin(const CGame& game) {
    phase_ = COARSE;
    next_ = kMinAngle;
    best_ = -1.0;
    bestAngle_ = 90.0;
    x_ = static_cast<int>(game.launchX);
    y_ = 144;
}

void Bot::Consider(const CGame& game, double degrees) {
    int px = 0, py = 0;
    const double v = Probe(game, degrees, &px, &py);
    // On a tie the angle tried first stays.
    if (v > best_) best_ = v, bestAngle_ = degrees, x_ = px, y_ = py;
}

bool Bot::Search(const CGame& game, int probes) {
    while (phase_ != DONE && probes > 0) {
        if (phase_ == COARSE) {
            // Runs 7, 11 and so on to 171, which is 42 probes; with six fine ones that makes
            // PROBES_MAX.
            if (next_ <= kMaxAngle) {
                Consider(game, next_);
                next_ += kCoarseStep;
                --probes;
                continue;
            }
            phase_ = FINE;
            centre_ = bestAngle_;
            next_ = centre_ - kCoarseStep + kFineStep;
        }
        if (!(next_ < centre_ + kCoarseStep)) {
            phase_ = DONE;
            break;
        }
        const double d = next_;
        next_ += kFineStep;
        // The centre was already probed in the coarse fan. Angles skipped here use up no probe.
        if (d != centre_ && d >= kMinAngle && d <= kMaxAngle) {
            Consider(game, d);
            --probes;
        }
    }
    // The last fine angle may be the one that ends the search.
    if (phase_ == FINE && !(next_ < centre_ + kCoarseStep)) phase_ = DONE;
    return phase_ == DONE;
}
