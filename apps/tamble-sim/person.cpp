/*
 * Picks a shot the way a person would, from the board alone and without running the game.
 * ChooseShot goes through the aim range, has ReadGuide trace and value the path at each angle,
 * distorts that value at random and keeps the best angle. It then adds a release error and turns
 * the angle into a point. The random numbers come from the generator that the constructor seeds,
 * so the order and number of draws are part of what makes a run repeatable.
 */
#include "person.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinAngle = 8.0;  // degrees above the horizontal, either side
constexpr double kMaxAngle = 172.0;
constexpr double kAimRadius = 400.0;
constexpr double kTraceStep = 4.0;
constexpr double kGuideReach = 1100.0;  // the guide's dots and a little beyond, in pixels
constexpr double kRadius = 12.0;        // a ball's
constexpr double kWallLeft = BoardGeometry::LEFT;
constexpr double kWallRight = BoardGeometry::WALL_RIGHT;
constexpr double kCeiling = BoardGeometry::TOP;

// Filled by position in the field order of PersonProfile. Most fields are doubles, so reordering
// the struct without this table would swap meanings and still compile.
const PersonProfile kProfiles[] = {
    {"casual", 2.5, 0.35, 2.0, 3.0, 1.0, 0, 150},
    {"good", 1.0, 0.15, 1.0, 5.0, 2.0, 2, 120},
};

bool IsBlock(int kind) {
    return kind >= CGame::KIND_SQUARE && kind <= CGame::KIND_TRIANGLE_TR;
}

// A block lower on the board is nearer to ending the game.
double RowWeight(int row) {
    // Grows with the square of the row: row 4 counts 2.0 and row 8 counts 5.0.
    return 1.0 + row * row / 16.0;
}

// Row 0 does not stop the path, nor does a block whose hidden value is not zero.
bool Solid(const CGame::Cell& cell, int row) {
    return row > 0 && IsBlock(cell.kind) && cell.hidden == 0;
}

// Whether a ball centred at (x, y) touches the cell's square.
bool Touches(double x, double y, int row, int col) {
    const double left = CGame::LEFT + CGame::CELL * col, top = CGame::TOP + CGame::CELL * row;
    // Clamping the centre to the square gives the nearest point of it. If that is 3 across and 4
    // down, the distance is 5, less than 12, so they touch; at exactly 12 they do not. Triangles
    // are treated as full squares.
    const double nx = std::clamp(x, left, left + CGame::CELL);
    const double ny = std::clamp(y, top, top + CGame::CELL);
    return (x - nx) * (x - nx) + (y - ny) * (y - ny) < kRadius * kRadius;
}

}  // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed.
const PersonProfile* FindPersonProfile(const std::string& name) {
    for (const PersonProfile& p : kProfiles)
        if (name == p.name) return &p;
    return nullptr;
}

Person::Person(const PersonProfile& profile, unsigned seed) : profile_(profile), rng_(seed) {}

double Person::ReadGuide(const CGame& game, double degrees) const {
    const double a = degrees * kPi / 180.0;
    // Screen y grows downwards, so a positive angle needs a negative dy.
    double dx = std::cos(a) * kTraceStep, dy = -std::sin(a) * kTraceStep;
    double x = game.launchX, y = game.launchY;
    double value = 0;
    double weight = 1.0;
    int bounces = 0;
    bool hit = false;
    int lastItem = -1;
    for (double travelled = 0; travelled < kGuideReach; travelled += kTraceStep) {
        x += dx, y += dy;
        // Mirrors the point at the wall: 3 pixels beyond it become 3 pixels inside, and the
        // direction turns round.
        if (x < kWallLeft) x = 2 * kWallLeft - x, dx = -dx;
        if (x > kWallRight) x = 2 * kWallRight - x, dx = -dx;
        if (y < kCeiling) y = 2 * kCeiling - y, dy = -dy;
        if (y > game.launchY) return bounces ? value : value - 1.0;  // no block: a volley wasted
        const int row = static_cast<int>((y - CGame::TOP) / CGame::CELL);
        const int col = static_cast<int>((x - CGame::LEFT) / CGame::CELL);
        // The ball is wider than its centre point, so the neighbouring cells are tested too. The
        // hit flag ends the outer loop, because break leaves only the inner one.
        for (int r = std::max(1, row - 1); r <= std::min(CGame::ROWS - 1, row + 1) && !hit; ++r)
            for (int c = std::max(0, col - 1); c <= std::min(CGame::COLS - 1, col + 1); ++c) {
                if (!Solid(game.board[r][c], r) || !Touches(x, y, r, c)) continue;
                value += RowWeight(r) * weight;
                // With 0 bounces read the first block ends the path. With 2 the third block does,
                // and the blocks count 1, 0.5 and 0.25: row 8 and then row 4 add 5.0 and 1.0.
                if (++bounces > profile_.bouncesRead) return value;
                // The bounce off the face the ball came through, as a player foresees it.
                const double left = CGame::LEFT + CGame::CELL * c,
                             top = CGame::TOP + CGame::CELL * r;
                // The position one step back shows which face was crossed. Beside the square turns
                // dx, above or below it turns dy. At a corner, or if that point was already
                // inside, both turn. The ball restarts from that point so that it does not begin
                // its new path inside the block.
                const double px = x - dx, py = y - dy;
                const bool side = px < left || px > left + CGame::CELL;
                const bool flat = py < top || py > top + CGame::CELL;
                if (side || !flat) dx = -dx;
                if (flat || !side) dy = -dy;
                x = px, y = py;
                weight *= 0.5;
                hit = true;
                break;
            }
        if (hit) {
            hit = false;
            continue;
        }
        if (row < 1 || row >= CGame::ROWS || col < 0 || col >= CGame::COLS) continue;
        const CGame::Cell& cell = game.board[row][col];
        const int id = CGame::CellId(row, col);
        // Steps are short, so one item is crossed several times; lastItem makes it count once for
        // that crossing. Items count in full even after a bounce, unlike blocks.
        if (cell.kind < CGame::KIND_EXTRA_BALL || cell.used || id == lastItem) continue;
        lastItem = id;
        switch (cell.kind) {
            case CGame::KIND_EXTRA_BALL:
                value += profile_.extraBallValue;
                break;
            case CGame::KIND_COLUMN_LASER:
            case CGame::KIND_ROW_LASER:
            case CGame::KIND_CROSS_LASER:
            case CGame::KIND_BOMB:
                value += profile_.itemValue;
                break;
            case CGame::KIND_TRAP:
                value -= profile_.itemValue;
                break;
            default:
                break;
        }
    }
    return value;
}

void Person::ChooseShot(const CGame& game, int* x, int* y) {
    std::normal_distribution<double> judgement(0.0, profile_.judgement);
    double best = -1e9, bestAngle = 90.0;
    for (double d = kMinAngle; d <= kMaxAngle; d += profile_.scanStep) {
        const double read = ReadGuide(game, d);
        // The factor is positive, so a reading keeps its sign. A draw of 0.35 multiplies by about
        // 1.42, which turns a reading of 2.0 into 2.84 and can lift it above a better aim.
        const double v = read * std::exp(judgement(rng_));
        // On equal values the earlier, smaller angle stays, which is the one further to the right.
        if (v > best) best = v, bestAngle = d;
    }
    std::normal_distribution<double> aim(0.0, profile_.aimErrorDegrees);
    // The release error comes after the choice, so the shot can miss the target that was picked;
    // the clamp keeps it between 8 and 172 degrees.
    const double degrees = std::clamp(bestAngle + aim(rng_), kMinAngle, kMaxAngle);
    // The angle becomes a point 400 pixels from the launch point: 90 degrees gives launchX and
    // launchY - 400. The point is then held within x 0 to 639 and y 144 or more.
    const double a = degrees * kPi / 180.0;
    *x = static_cast<int>(std::lround(game.launchX + std::cos(a) * kAimRadius));
    *y = static_cast<int>(std::lround(game.launchY - std::sin(a) * kAimRadius));
    *x = std::min(std::max(*x, 0), 639);
    *y = std::max(*y, 144);
}
