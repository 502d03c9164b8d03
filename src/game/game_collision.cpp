// The collision pass after every motion sub-step: which block side or slope each flying ball
// strikes, block damage and destruction, the items, and the velocity turns.
//
// Every crossing test uses the segment from the ball's centre to the point three steps back.
// Each side of a block has an outer edge (the ball's radius, 12 pixels, out) and an inner edge
// (the side itself); a side is tried only when no flat neighbour covers it, the ball moves
// towards it and came from outside it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/game.h"
#include "shell/globals.h"
#include "util/util.h"

namespace {

constexpr float kRadius = 12.0f;
constexpr float kReach = 24.0f;  // slopes and the edge columns' flat sides reach this far out

enum Side { SIDE_TOP = 0, SIDE_RIGHT = 1, SIDE_BOTTOM = 2, SIDE_LEFT = 3 };
constexpr int kBitTop = 0x0001, kBitRight = 0x0010, kBitBottom = 0x0100, kBitLeft = 0x1000;
constexpr int kSlopeCode = 100;  // slope of kind k is side 100 + k

// Kinds with a flat side of each direction (bit k set for kind k): a neighbour whose facing
// side is flat covers the block's side.
constexpr int kFlatBottom = 1 << 1 | 1 << 2 | 1 << 3;
constexpr int kFlatLeft = 1 << 1 | 1 << 2 | 1 << 4;
constexpr int kFlatTop = 1 << 1 | 1 << 4 | 1 << 5;
constexpr int kFlatRight = 1 << 1 | 1 << 3 | 1 << 5;

// The shape of each triangle kind (2 to 5), from the block's top-left corner (x1, y1).
struct Triangle {
    bool bottomFlat;           // the flat side across the slope: bottom, else top
    bool leftFlat;             // the flat side beside it: left, else right
    bool leftNeedsRightward;   // that left side also wants dx >= 0
    bool awayRight, awayDown;  // the diagonal that faces away from the slope
    float s0x, s0y, s1x, s1y;  // the slope segment, reaching 24 pixels past the block
    float rise;                // dy/dx of the slope
    float insideX1, insideX2;  // the centre's x range of the inside test (open)
};
constexpr float kAnyX = 1e9f;
constexpr Triangle kTriangles[4] = {
    {true, true, false, true, false, 0, -24, 80, 56, 1, -kAnyX, kAnyX},
    {true, false, false, false, false, -24, 56, 56, -24, -1, -24, 56},
    {false, true, true, true, true, 0, 80, 80, 0, -1, 0, 80},
    {false, false, false, false, true, -24, 0, 56, 80, 1, -24, 56},
};

bool Covers(const CGame::Cell& n, int kinds) {
    return n.hidden == 0 && n.kind >= CGame::KIND_SQUARE && n.kind <= CGame::KIND_TRIANGLE_TR &&
           (kinds >> n.kind & 1) != 0;
}

bool IsBlock(int kind) {
    return kind >= CGame::KIND_SQUARE && kind <= CGame::KIND_TRIANGLE_TR;
}

// Items 6 to 13 and 16 are touched in a box 10 pixels inside their cell.
constexpr float kBoxInset[CGame::KIND_TRAP + 1] = {0,  0,  0,  0,  0,  0, 10, 10, 10,
                                                   10, 10, 10, 10, 10, 0, 0,  10};

}  // namespace

void CGame::CollisionCheck() {
    passCounter = passCounter > 65534 ? 0 : passCounter + 1;
    // The turns come after every ball's pass; only balls that struck a block can have one.
    int struck[BALL_MAX];
    int count = 0;
    // Each cell's box is made once a pass, when a ball first needs it. Cells stay put through
    // a pass and a kind only ever turns to 0 (skipped before its box is looked at), so a box
    // holds for the rest of the pass.
    if (++boxEpoch == 0) {
        memset(passBoxes, 0, sizeof passBoxes);
        boxEpoch = 1;
    }
    for (int i = 0; i < volleyCount; ++i) {
        Ball& b = balls[i];
        b.sideBits = 0;
        b.side = -1;
        if (b.state == BALL_FLYING) CollideBall(b);
        struck[count] = i;
        count += b.hitFlag == 1;
    }
    for (int k = 0; k < count; ++k) TurnBall(balls[struck[k]]);
}

// Inlined into the pass: it runs for every flying ball 10 to 40 times a frame.
inline __attribute__((always_inline)) void CGame::CollideBall(Ball& b) {
    const int c0 = static_cast<int>((b.x - LEFT) / CELL);
    const int r0 = static_cast<int>((b.y - TOP) / CELL);
    // The candidate cells, cut down to those whose box at rest, grown by the radius, can hold
    // the centre: the ball's own cell and a neighbour when the centre is within the radius of
    // it (with a little slack for rounding). Cells rest during a volley and every box test
    // below still decides, so no cell that can be struck is left out and the order stays.
    constexpr float kNear = kRadius + 0.01f;
    const float offX = b.x - static_cast<float>(LEFT + CELL * c0);
    const float offY = b.y - static_cast<float>(TOP + CELL * r0);
    // (This lies within c0 - 2 .. c0 + 1, the widest range a pass looks at, and spans one or
    // two columns and one or two rows.)
    const int colLo = c0 - static_cast<int>(offX <= kNear);
    const int colHi = c0 + static_cast<int>(offX >= CELL - kNear);
    const int rowLo = r0 - static_cast<int>(offY <= kNear);
    const int rowHi = r0 + static_cast<int>(offY >= CELL - kNear);
    const int colFrom = colLo < 0 ? 0 : colLo;
    const int colTo = colHi > COLS - 1 ? COLS - 1 : colHi;
    const int rowFrom = rowLo < 0 ? 0 : rowLo;
    const int rowTo = rowHi > ROWS - 1 ? ROWS - 1 : rowHi;
    if (colFrom > colTo || rowFrom > rowTo) return;

    // Nearest cells ahead of the ball first, rows the outer order. One loop over the (at most
    // four) cells, and arithmetic rather than branches: directions and cells are as random as
    // the balls, and a mispredicted branch costs more than the test.
    const int down = static_cast<int>(b.dy > 0);
    const int rightward = static_cast<int>(b.dx > 0);
    const int rowStep = 2 * down - 1;
    const int colStep = 2 * rightward - 1;
    const int firstRow = down * rowFrom + (1 - down) * rowTo;
    const int firstCol = rightward * colFrom + (1 - rightward) * colTo;
    const int colShift = colTo - colFrom;  // 0 or 1
    const int cells = (rowTo - rowFrom + 1) << colShift;
    const float fx = b.x - b.prevX;
    const float fy = b.y - b.prevY;

    for (int k = 0; k < cells; ++k) {
        const int r = firstRow + (k >> colShift) * rowStep;
        const int c = firstCol + (k & colShift) * colStep;
        Cell& cell = board[r][c];
        const int kind = cell.kind;
        if (kind <= 0) continue;
        CellBox& box = passBoxes[r][c];
        if (box.epoch != boxEpoch) MakeBox(r, c);
        if (!box.takesPart) continue;
        if (b.lastPass == passCounter) return;  // every later cell of the pass is skipped
        if (b.lastCell == box.id) continue;
        if (b.x < box.x1 || b.x > box.x2 || b.y < box.y1 || b.y > box.y2) continue;

        if (kind == KIND_SQUARE) {
            CollideSquare(b, cell, r, c, fx, fy);
        } else if (IsBlock(kind)) {
            CollideTriangle(b, cell, r, c, fx, fy);
        } else if (kind != KIND_INERT_A && kind != KIND_INERT_B) {
            TouchItem(b, cell, r, c);
        }
    }
}

void CGame::MakeBox(int r, int c) {
    const Cell& cell = board[r][c];
    const int kind = cell.kind;
    const float inset = kind >= 0 && kind <= KIND_TRAP ? kBoxInset[kind] : 0.0f;
    CellBox& box = passBoxes[r][c];
    box.x1 = static_cast<float>(cell.x) + inset - kRadius;
    box.y1 = static_cast<float>(cell.y) + inset - kRadius;
    box.x2 = static_cast<float>(cell.x + CELL) - inset + kRadius;
    box.y2 = static_cast<float>(cell.y + CELL) - inset + kRadius;
    box.id = c + 1 + 9 * r;
    // Passable blinking blocks and cells of row 0 take no part in the pass.
    box.takesPart = cell.row > 0 && !(cell.hidden == 1 && IsBlock(kind));
    box.epoch = boxEpoch;
}

// Which neighbour covers a side: a visible block whose facing side is flat.
bool CGame::TopCovered(int r, int c) const {
    return r >= 2 && Covers(board[r - 1][c], kFlatBottom);
}
bool CGame::RightCovered(int r, int c) const {
    return c <= 7 && Covers(board[r][c + 1], kFlatLeft);
}
bool CGame::BottomCovered(int r, int c) const {
    return r <= 11 && Covers(board[r + 1][c], kFlatTop);
}
bool CGame::LeftCovered(int r, int c) const {
    return c >= 1 && Covers(board[r][c - 1], kFlatRight);
}

namespace {

// The motion segment of a ball: its centre and the point three steps back.
struct Motion {
    Point2D a, back;
    explicit Motion(const CGame::Ball& b) : a{b.x, b.y}, back{b.x - 3 * b.dx, b.y - 3 * b.dy} {}
    bool Crosses(float x1, float y1, float x2, float y2, Point2D* at) const {
        return CUtil::GetCrossPoint(a, back, {x1, y1}, {x2, y2}, at) != 0;
    }
};

// The edges of a block's sides, made when tested. Top and bottom edges of the edge columns
// reach further out.
struct Edges {
    float x1, y1, x2, y2;
    int c;
    Edges(const CGame::Cell& cell, int column)
        : x1(static_cast<float>(cell.x)),
          y1(static_cast<float>(cell.y)),
          x2(x1 + CGame::CELL),
          y2(y1 + CGame::CELL),
          c(column) {}
    float OuterX1() const { return c == 0 ? x1 - kReach : x1 - kRadius; }
    float OuterX2() const { return c == 8 ? x2 + kReach : x2 + kRadius; }
    float InnerX1() const { return c == 0 ? x1 - kReach : x1; }
    float InnerX2() const { return c == 8 ? x2 + kReach : x2; }
    bool Top(const Motion& m, bool inner, Point2D* at) const {
        return inner ? m.Crosses(InnerX1(), y1, InnerX2(), y1, at)
                     : m.Crosses(OuterX1(), y1 - kRadius, OuterX2(), y1 - kRadius, at);
    }
    bool Right(const Motion& m, bool inner, Point2D* at) const {
        return inner ? m.Crosses(x2, y1, x2, y2, at)
                     : m.Crosses(x2 + kRadius, y1 - kRadius, x2 + kRadius, y2 + kRadius, at);
    }
    bool Bottom(const Motion& m, bool inner, Point2D* at) const {
        return inner ? m.Crosses(InnerX1(), y2, InnerX2(), y2, at)
                     : m.Crosses(OuterX1(), y2 + kRadius, OuterX2(), y2 + kRadius, at);
    }
    bool Left(const Motion& m, bool inner, Point2D* at) const {
        return inner ? m.Crosses(x1, y1, x1, y2, at)
                     : m.Crosses(x1 - kRadius, y1 - kRadius, x1 - kRadius, y2 + kRadius, at);
    }
};

}  // namespace

void CGame::CollideSquare(Ball& b, Cell& cell, int r, int c, float fx, float fy) {
    // Motion flags of the last step; no motion on an axis sets both of its flags. A side is
    // tried when the ball moves towards it and came from outside it.
    const Edges e(cell, c);
    const Motion m(b);
    Point2D p;
    if (fy >= 0 && b.prevY <= e.y1 && !TopCovered(r, c) &&
        (e.Top(m, false, &p) || e.Top(m, true, &p)))
        return HitBlock(b, cell, p.x, p.y, SIDE_TOP, kBitTop);
    if (fx <= 0 && b.prevX >= e.x2 && !RightCovered(r, c) &&
        (e.Right(m, false, &p) || e.Right(m, true, &p)))
        return HitBlock(b, cell, p.x, p.y, SIDE_RIGHT, kBitRight);
    if (fy <= 0 && b.prevY >= e.y2 && !BottomCovered(r, c) &&
        (e.Bottom(m, false, &p) || e.Bottom(m, true, &p)))
        return HitBlock(b, cell, p.x, p.y, SIDE_BOTTOM, kBitBottom);
    if (fx >= 0 && b.prevX <= e.x1 && !LeftCovered(r, c) &&
        (e.Left(m, false, &p) || e.Left(m, true, &p)))
        return HitBlock(b, cell, p.x, p.y, SIDE_LEFT, kBitLeft);
}

void CGame::CollideTriangle(Ball& b, Cell& cell, int r, int c, float fx, float fy) {
    // The flat side across the slope, the flat side beside it (outer edges only), then the
    // slope; the flat sides need motion towards them.
    const int kind = cell.kind;
    const Triangle& t = kTriangles[kind - KIND_TRIANGLE_BL];
    const Edges e(cell, c);
    const Motion m(b);
    Point2D p;
    // The motion tests are combined without branches; only their outcome branches.
    const bool tryBottom = t.bottomFlat & (fy < 0) & (b.prevY >= e.y2);
    const bool tryTop = !t.bottomFlat & (fy > 0) & (b.prevY <= e.y1);
    if (tryBottom && !BottomCovered(r, c) && e.Bottom(m, false, &p))
        return HitBlock(b, cell, p.x, p.y, SIDE_BOTTOM, kBitBottom);
    if (tryTop && !TopCovered(r, c) && e.Top(m, false, &p))
        return HitBlock(b, cell, p.x, p.y, SIDE_TOP, kBitTop);
    const bool tryLeft =
        t.leftFlat & (fx > 0) & (!t.leftNeedsRightward | (b.dx >= 0)) & (b.prevX <= e.x1);
    const bool tryRight = !t.leftFlat & (fx < 0) & (b.prevX >= e.x2);
    if (tryLeft && !LeftCovered(r, c) && e.Left(m, false, &p))
        return HitBlock(b, cell, p.x, p.y, SIDE_LEFT, kBitLeft);
    if (tryRight && !RightCovered(r, c) && e.Right(m, false, &p))
        return HitBlock(b, cell, p.x, p.y, SIDE_RIGHT, kBitRight);
    // Moving away from the slope's face, only a flat side could have been struck.
    const bool awayX = (t.awayRight & (fx >= 0)) | (!t.awayRight & (fx <= 0));
    const bool awayY = (t.awayDown & (fy >= 0)) | (!t.awayDown & (fy <= 0));
    if (awayX & awayY) return;

    const float s0x = e.x1 + t.s0x, s0y = e.y1 + t.s0y;
    const int slope = kSlopeCode + kind;
    if (m.Crosses(s0x, s0y, e.x1 + t.s1x, e.y1 + t.s1y, &p))
        return HitBlock(b, cell, p.x, p.y, slope, 0);

    // Already on the block's side of the slope line: struck where the line is above or below.
    // Every slope rises or falls one pixel a pixel.
    const float lineY = s0y + t.rise * (b.x - s0x);
    const bool inRange = (e.x1 + t.insideX1 < b.x) & (b.x < e.x1 + t.insideX2);
    const bool below = (b.y < e.y2) & (lineY < b.y);
    const bool above = (b.y > e.y1) & (lineY > b.y);
    const bool inside = inRange & ((t.bottomFlat & below) | (!t.bottomFlat & above));
    if (inside) HitBlock(b, cell, b.x, lineY, slope, 0);
}

void CGame::HitBlock(Ball& b, Cell& cell, float hx, float hy, int side, int bit) {
    AddEffect(1, static_cast<float>(cell.x), static_cast<float>(cell.y));
    b.hitFlag = 1;
    b.x = hx;
    b.y = hy;
    b.side = side;
    b.sideBits |= bit;
    cell.hp -= powerBall ? 2 : 1;
    cell.flash = 1;
    if (cell.hp < 1) {
        DestroyBlock(cell, b.dx, b.dy);
    } else {
        b.lastPass = passCounter;
    }
    PlaySound(3);
}

void CGame::ScoreBlock(const Cell& cell) {
    ++g_CurInvader;
    const int points = combo * 10;
    score += points;
    AddEffect(14, static_cast<float>(cell.x), static_cast<float>(cell.y), 0, points);
    ++combo;
}

void CGame::DestroyBlock(Cell& cell, float vx, float vy) {
    ScoreBlock(cell);
    AddEffect(4, static_cast<float>(cell.x), static_cast<float>(cell.y), cell.colour, cell.kind,
              cell.colour, vx, vy);
    PlaySound(13);
    cell.kind = KIND_EMPTY;
}

void CGame::DamageByItem(Cell& cell, const Ball& b) {
    if (!IsBlock(cell.kind)) return;
    AddEffect(1, static_cast<float>(cell.x), static_cast<float>(cell.y));
    cell.hp -= 1;
    cell.flash = 1;
    if (cell.hp < 1) DestroyBlock(cell, b.dx, b.dy);
}

void CGame::TouchItem(Ball& b, Cell& cell, int r, int c) {
    const float x = static_cast<float>(cell.x);
    const float y = static_cast<float>(cell.y);
    // Lasers, deflectors and bombs keep the ball from setting them off again at once.
    auto triggered = [&] {
        b.lastPass = passCounter;
        b.lastCell = c + 1 + 9 * r;
        cell.used = 1;
    };
    auto column = [&] {
        for (int rr = 1; rr < ROWS; ++rr) DamageByItem(board[rr][c], b);
    };
    auto row = [&] {
        for (int cc = 0; cc < COLS; ++cc) DamageByItem(board[r][cc], b);
    };

    switch (cell.kind) {
        case KIND_EXTRA_BALL:
            AddEffect(1, x, y);
            ++ballCount;
            AddEffect(12, x, y, 0, 200);
            cell.kind = KIND_EMPTY;
            PlaySound(9);
            break;
        case KIND_COLUMN_LASER:
            AddEffect(1, x, y);
            AddEffect(3, x + 34, 544);
            PlaySound(14);
            column();
            triggered();
            break;
        case KIND_ROW_LASER:
            AddEffect(1, x, y);
            AddEffect(2, 319, y + 40);
            PlaySound(14);
            row();
            triggered();
            break;
        case KIND_CROSS_LASER:
            AddEffect(1, x, y);
            AddEffect(3, x + 34, 544);
            AddEffect(2, 319, y + 40);
            PlaySound(14);
            column();
            row();
            triggered();
            break;
        case KIND_SHIELD:
            if (b.floorBounce != 0) break;
            AddEffect(1, x, y);
            b.floorBounce = 1;
            b.lastPass = passCounter;
            cell.used = 1;
            break;
        case KIND_DEFLECTOR: {
            AddEffect(1, x, y);
            AddEffect(13, x, y);
            const int turn = rand() % 24;
            float dx = static_cast<float>(turn - 12) / 24.0f * ballSpeed;
            if (turn < 12) dx *= 10.0f;
            b.dx = dx;
            b.dy = -ballSpeed;
            b.randomized = 1;
            triggered();
            break;
        }
        case KIND_BOMB:
            AddEffect(1, x, y);
            AddEffect(6, x, y);
            PlaySound(4);
            for (int rr = std::max(1, r - 1); rr <= std::min(ROWS - 1, r + 1); ++rr) {
                for (int cc = std::max(0, c - 1); cc <= std::min(COLS - 1, c + 1); ++cc)
                    DamageByItem(board[rr][cc], b);
            }
            triggered();
            break;
        case KIND_COIN:
            AddEffect(1, x, y);
            AddEffect(10, x, y, 0, 100, -30);
            cell.kind = KIND_EMPTY;
            PlaySound(9);
            b.lastPass = passCounter;
            break;
        case KIND_TRAP:
            AddEffect(1, x, y);
            AddEffect(11, x, y);
            b.x = -1000.0f;
            b.y = -1000.0f;
            b.state = BALL_BACK;
            --inAir;
            ++returned;
            PlaySound(12);
            b.lastPass = passCounter;
            cell.used = 1;
            break;
        default:  // 14, 15 and unknown kinds: passed through
            break;
    }
}

void CGame::TurnBall(Ball& b) {
    const float ax = std::fabs(b.dx);
    const float ay = std::fabs(b.dy);
    bool turned = true;
    switch (b.side) {
        case SIDE_TOP:
            b.dy = -ay;
            break;
        case SIDE_RIGHT:
            b.dx = ax;
            break;
        case SIDE_BOTTOM:
            b.dy = ay;
            break;
        case SIDE_LEFT:
            b.dx = -ax;
            break;
        // A slope swaps the speed components between the axes.
        case kSlopeCode + KIND_TRIANGLE_BL:
            b.dx = ay, b.dy = -ax;
            break;
        case kSlopeCode + KIND_TRIANGLE_BR:
            b.dx = -ay, b.dy = -ax;
            break;
        case kSlopeCode + KIND_TRIANGLE_TL:
            b.dx = ay, b.dy = ax;
            break;
        case kSlopeCode + KIND_TRIANGLE_TR:
            b.dx = -ay, b.dy = ax;
            break;
        default:
            turned = false;
            break;
    }
    if (turned) b.lastCell = -1;
    // Two blocks struck at once, one on a side and one on a top, turn both components.
    if (b.sideBits & kBitLeft) b.dx = -std::fabs(b.dx);
    if (b.sideBits & kBitRight) b.dx = std::fabs(b.dx);
    if (b.sideBits & kBitTop) b.dy = -std::fabs(b.dy);
    if (b.sideBits & kBitBottom) b.dy = std::fabs(b.dy);
    b.hitFlag = 0;
    b.bounced = 1;
}
