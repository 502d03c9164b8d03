// Aiming and firing: the dotted guide, the volley's launch, one motion sub-step of the balls,
// the launcher's slide to the first landing point, the recall and the speed button.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/game.h"
#include "game/replay.h"
#include "util/util.h"

namespace {

constexpr float kWallLeft = BoardGeometry::LEFT;  // ball-centre limits
constexpr float kWallRight = BoardGeometry::WALL_RIGHT;
constexpr float kCeiling = BoardGeometry::TOP;
constexpr float kFloor = BoardGeometry::LAUNCH_Y;
constexpr float kNodeStep = 24.0f;
constexpr int kLaunchGap = 24;  // sub-steps between two balls leaving
constexpr float kRollStep = 2.0f;
constexpr float kLauncherStep = 15.0f;

// The step towards (ex, ey) whose larger component is `size`. Not normalised: shallow aims
// move faster than steep ones. An aim at the launcher itself goes straight up.
void AimStep(float ex, float ey, float size, float* sx, float* sy) {
    if (ex == 0.0f && ey == 0.0f) ey = -1.0f;
    if (std::fabs(ey) > std::fabs(ex)) {
        *sx = ex / ey * -size;
        *sy = -size;
    } else {
        *sx = ex < 0.0f ? -size : size;
        *sy = ey / ex * *sx;
    }
}

// Moves x one roll step towards target; true once it is there (or was).
bool RollTowards(float* x, float target, float step) {
    if (*x < target) {
        *x += step;
        if (*x < target) return false;
    } else if (*x > target) {
        *x -= step;
        if (*x > target) return false;
    }
    *x = target;
    return true;
}

float ClampX(float x) {
    return std::min(std::max(x, kWallLeft), kWallRight);
}

}  // namespace

int CGame::MakeNode(int x, int y) {
    nodeCount = 0;
    const float lx = launchX;
    const float ly = launchY;
    const float f0 = static_cast<float>(static_cast<int>(ly - 33.0f));

    // The aim must lie above the line from (wall, f0) to the launcher. A launcher standing at
    // the wall it aims at leaves no line: the aim then stays 33 pixels up.
    const float w = lx > static_cast<float>(x) ? kWallLeft : kWallRight;
    const float f = lx == w ? f0 : f0 + (static_cast<float>(x) - w) * ((ly - f0) / (lx - w));
    if (static_cast<float>(y) > f) y = static_cast<int>(f);

    AimStep(static_cast<float>(x) - lx, static_cast<float>(y) - ly, kNodeStep, &nodeStepX,
            &nodeStepY);
    float px = lx;
    float py = ly;
    do {
        px += nodeStepX;
        if (px < kWallLeft) nodeStepX = -nodeStepX, px = kWallLeft;
        if (px > kWallRight) nodeStepX = -nodeStepX, px = kWallRight;
        py += nodeStepY;
        if (py < kCeiling) nodeStepY = -nodeStepY, py = kCeiling;
        nodes[nodeCount][0] = px;
        nodes[nodeCount][1] = py;
        ++nodeCount;
    } while (!(py > ly) && nodeCount < NODE_MAX);
    return y;
}

void CGame::SetFire(int x, int y) {
    TakeUndo();
    ++volleysFired;
    combo = 1;
    EnterVolley();
    aimTargetX = static_cast<float>(x);
    aimTargetY = static_cast<float>(y);

    // The ball table bounds a volley; inAir never counts more balls than can come back.
    volleyCount = std::min(ballCount + extraBalls, BALL_MAX);
    inAir = std::min(ballCount, BALL_MAX);
    launchDelay = 0;
    launched = 0;
    returned = 0;

    float dx, dy;
    AimStep(static_cast<float>(x) - launchX, static_cast<float>(y) - launchY, ballSpeed, &dx, &dy);
    for (int i = 0; i < volleyCount; ++i) {
        Ball& b = balls[i];
        b.state = BALL_WAITING;
        b.drawCount = 0;
        b.x = launchX;
        b.y = launchY;
        b.dx = dx;
        b.dy = dy;
        b.lastPass = -2;
        b.hitFlag = 0;
        b.side = -1;
        b.sideBits = 0;
        b.floorBounce = 0;
        b.randomized = 0;
        b.bounced = 0;
        b.lastCell = -2;
    }
    memset(quietPasses, 0, sizeof quietPasses);
    struckCount = 0;
    fireOriginX = collectX = launchX;
    fireOriginY = collectY = launchY;
    launcherState = 0;
    speedStep = 1;
    SetGameButton(false);
}

void CGame::MoveBall(Ball& b) {
    b.prevX = b.x;
    b.prevY = b.y;
    b.x += b.dx;
    b.y += b.dy;
}

bool CGame::LandOnLaunchLine(Ball& b) const {
    Point2D p;
    if (!CUtil::GetCrossPoint({b.x, b.y}, {b.x - 2 * b.dx, b.y - 2 * b.dy}, {-640.0f, launchY},
                              {1280.0f, launchY}, &p))
        return false;
    b.x = ClampX(p.x);
    b.y = p.y;
    return true;
}

void CGame::MarkGathering(const Ball& b) {
    if (launcherState != 0) return;
    launcherState = 1;
    collectX = b.x;
    collectY = b.y;
}

inline void CGame::FlyBall(Ball& b, int i) {
#if defined(__SSE2__)
    // The step as one sum of (x, y) and one store of the new position with the last one, and
    // one test for every wall and the floor, which rule out nearly every step: the sums are
    // those of MoveBall, and the tests below take over when any may hold.
    static_assert(offsetof(Ball, y) == offsetof(Ball, x) + 4 &&
                      offsetof(Ball, prevX) == offsetof(Ball, x) + 8 &&
                      offsetof(Ball, prevY) == offsetof(Ball, x) + 12 &&
                      offsetof(Ball, dy) == offsetof(Ball, dx) + 4,
                  "a ball's position, last position and step lie side by side");
    // Loads through the vector type, which may alias the floats stored before them.
    auto pair = [](const float* v) {
        return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)));
    };
    const __m128 at = pair(&b.x);
    const __m128 to = _mm_add_ps(at, pair(&b.dx));
    _mm_storeu_ps(&b.x, _mm_movelh_ps(to, at));
    // The upper lanes are 0 and hold neither test.
    const __m128 maybe = _mm_or_ps(_mm_cmplt_ps(to, _mm_setr_ps(kWallLeft, kCeiling, 0, 0)),
                                   _mm_cmpge_ps(to, _mm_setr_ps(kWallRight, kFloor, 1, 1)));
    if (_mm_movemask_ps(maybe) == 0) return;
#else
    MoveBall(b);
#endif
    auto bounced = [&] { b.lastPass = -2, b.lastCell = -2, BallMoved(i); };
    if (b.x < kWallLeft) b.x = kWallLeft, b.dx = -b.dx, bounced();
    if (b.x > kWallRight) b.x = kWallRight, b.dx = -b.dx, bounced();
    if (b.y < kCeiling) b.y = kCeiling, b.dy = -b.dy, bounced();
    if (b.y >= kFloor && b.dy > 0) {
        if (b.floorBounce == 1) {
            b.y = launchY, b.dy = -b.dy, bounced();
            b.floorBounce = 2;
        } else if (LandOnLaunchLine(b)) {
            b.state = BALL_ROLLING;
            MarkGathering(b);
        }
    }
}

bool CGame::ProcessFire() {
    if (volleyCount < 1) {
        --launchDelay;
        return true;
    }

    int backCount = 0;
    bool onlyRollingHome = true;
    for (int i = 0; i < volleyCount; ++i) {
        Ball& b = balls[i];
        b.bounced = 0;
        // Nearly every ball of a volley is in flight: its step comes first, not through the
        // switch's jump.
        if (__builtin_expect(b.state == BALL_FLYING, 1)) {
            FlyBall(b, i);
            onlyRollingHome = false;
            continue;
        }
        switch (b.state) {
            case BALL_WAITING:
                if (launchDelay == 0) {
                    b.state = BALL_FLYING;
                    launched = std::min(launched + 1, volleyCount);
                    launchDelay = kLaunchGap;
                }
                break;
            case BALL_ROLLING:
                if (RollTowards(&b.x, collectX, kRollStep)) {
                    b.state = BALL_BACK;
                    --inAir;
                    ++returned;
                }
                break;
            case BALL_BACK:
                // Every ball back without one landing (all trapped): gather at the start.
                if (++backCount == volleyCount && launcherState == 0) {
                    launcherState = 1;
                    collectX = fireOriginX;
                    collectY = fireOriginY;
                }
                break;
            case BALL_RECALLED:
                MoveBall(b);
                if (b.y + 24.0f >= launchY && b.dy > 0 && LandOnLaunchLine(b)) {
                    --inAir;
                    ++returned;
                    MarkGathering(b);
                    b.state = BALL_ROLLING_HOME;
                }
                break;
            case BALL_ROLLING_HOME:
                RollTowards(&b.x, collectX, kRollStep);
                break;
            default:
                break;
        }
        if (b.state != BALL_ROLLING_HOME) onlyRollingHome = false;
    }
    --launchDelay;

    if (!onlyRollingHome) return false;
    for (int i = 0; i < volleyCount; ++i) {
        if (balls[i].x != collectX) return false;
    }
    return true;
}

bool CGame::ProcessShip() {
    if (launcherState == 1) {
        if (RollTowards(&launchX, collectX, kLauncherStep)) launcherState = 2;
        return false;
    }
    // inAir counts ballCount balls only: extra balls still out are dropped.
    return launcherState == 2 && inAir < 1;
}

void CGame::MakeGetBall() {
    ReplayPress(ReplayEvent::RECALL);
    for (int i = 0; i < volleyCount; ++i) {
        Ball& b = balls[i];
        b.state = BALL_RECALLED;
        const float m = std::max(std::fabs(collectY - b.y), std::fabs(collectX - b.x)) / 6.0f;
        if (m == 0.0f) {
            b.state = BALL_ROLLING_HOME;
            continue;
        }
        b.dx = (collectX - b.x) / m;
        b.dy = (collectY - b.y) / m;
        if (b.dx == 0.0f || b.dy == 0.0f) b.state = BALL_ROLLING_HOME;
    }
}

void CGame::SpeedUp() {
    ReplayPress(ReplayEvent::SPEED);
    speedStep = speedStep >= 2 ? 4 : 2;
    fastCount = 0;
}
