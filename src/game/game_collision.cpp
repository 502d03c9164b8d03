// The collision pass after every motion sub-step: which block side or slope each flying ball
// strikes, block damage and destruction, the items, and the velocity turns.
//
// Every crossing test uses the segment from the ball's centre to the point three steps back.
// Each side of a block has an outer edge (the ball's radius, 12 pixels, out) and an inner edge
// (the side itself); a side is tried only when no flat neighbour covers it, the ball moves
// towards it and came from outside it.
//
// The pass runs up to 40 times a frame over up to 1000 balls, and what a ball meets is as
// random as the balls: it is laid out for few instructions and few branches between a ball's
// centre and its first test (tables of where the arithmetic puts a centre, a cached cell, one
// box per cell made only when the cell changes), with the same float operations in the same
// order wherever a result depends on them.
//
// Most balls strike and touch nothing for many passes in a row: each ball a pass tries that
// strikes no block is told for how many of the next it certainly meets nothing while it flies
// on as it does, and those passes leave it out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/globals.h"
#include "core/random.h"
#include "core/resource_list.h"
#include "game/game.h"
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

// The shape of each triangle kind (2 to 5), from the block's top-left corner (x1, y1). The
// directions are floats for tests without branches: a product by +-1 and its comparison are
// exact.
struct Triangle {
    bool bottomFlat;  // the flat side across the slope: bottom, else top
    bool leftFlat;    // the flat side beside it: left, else right
    // The side across is tried when fy * acrossDir > 0 and prevY * acrossDir <= (y1 +
    // acrossEdge) * acrossDir: moving up from below a flat bottom, or down onto a flat top.
    float acrossDir, acrossEdge;
    // The side beside likewise with x; a left side of kind 4 also only with dx >= 0.
    float besideDir, besideEdge;
    bool leftNeedsRightward;
    float awayX, awayY;        // away from the slope's face: fx * awayX >= 0 and the same in y
    float s0x, s0y, s1x, s1y;  // the slope segment, reaching 24 pixels past the block
    float rise;                // dy/dx of the slope
    float insideX1, insideX2;  // the centre's x range of the inside test (open)
};
constexpr float kAnyX = 1e9f;
constexpr Triangle kTriangles[4] = {
    {true, true, -1, 56, 1, 0, false, 1, -1, 0, -24, 80, 56, 1, -kAnyX, kAnyX},
    {true, false, -1, 56, -1, 56, false, -1, -1, -24, 56, 56, -24, -1, -24, 56},
    {false, true, 1, 0, 1, 0, true, 1, 1, 0, 80, 80, 0, -1, 0, 80},
    {false, false, 1, 0, -1, 56, false, -1, 1, -24, 0, 56, 80, 1, -24, 56},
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

// A neighbour is tried when the centre is within the radius of its edge, with a little slack
// for rounding: cells rest during a volley and every box test still decides, so no cell that
// can be struck is left out.
constexpr float kNear = kRadius + 0.01f;

// The pass's cell of a centre coordinate, `origin` the board's left or top edge.
int CellOf(float v, int origin) {
    return static_cast<int>((v - origin) / CGame::CELL);
}
// Where in its cell k the centre lies, against its near-edge tests.
float OffsetIn(float v, int origin, int k) {
    return v - static_cast<float>(origin + CGame::CELL * k);
}

// For one axis, where CellOf and OffsetIn put each float, found once from those very
// functions (both only ever grow with the coordinate): cell k, -1 .. kCells - 2, holds
// start[k + 1] <= v < start[k + 2]; its near-edge tests hold for v <= nearLow[k + 1] and for
// v >= nearHigh[k + 1]. A centre is then placed by comparisons alone, not by the division and
// conversions every test of the pass would otherwise wait on.
template <int kCells>
struct Axis {
    float start[kCells + 1];
    float nearLow[kCells];
    float nearHigh[kCells];
};

// Floats in order, as integers: negatives below positives, the two zeros together.
int64_t Rank(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits >= 0 ? bits : -static_cast<int64_t>(bits & 0x7fffffff);
}
float Unrank(int64_t rank) {
    const int32_t bits =
        rank >= 0 ? static_cast<int32_t>(rank) : static_cast<int32_t>(-rank) | INT32_MIN;
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// The least float in +-10^6 with `holds`, for a test that holds from some float on.
template <typename Test>
float FirstWhere(Test holds) {
    int64_t lo = Rank(-1e6f), hi = Rank(1e6f);
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (holds(Unrank(mid))) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return Unrank(lo);
}

template <int kCells>
Axis<kCells> MakeAxis(int origin) {
    Axis<kCells> a{};
    for (int i = 0; i <= kCells; ++i) {
        a.start[i] = FirstWhere([&](float v) { return CellOf(v, origin) >= i - 1; });
    }
    for (int i = 0; i < kCells; ++i) {
        const int k = i - 1;
        a.nearLow[i] = Unrank(
            Rank(FirstWhere([&](float v) { return !(OffsetIn(v, origin, k) <= kNear); })) - 1);
        a.nearHigh[i] =
            FirstWhere([&](float v) { return OffsetIn(v, origin, k) >= CGame::CELL - kNear; });
    }
    return a;
}

// Columns -1 .. 11 and rows -1 .. 14: the cells a centre on or next to the board can be in.
const Axis<CGame::COLS + 2> kColumns = MakeAxis<CGame::COLS + 2>(CGame::LEFT);
const Axis<CGame::ROWS + 2> kRows = MakeAxis<CGame::ROWS + 2>(CGame::TOP);

// The cells a ball tries, nearest ahead first and rows the outer order, by where it is in its
// cell and which way it moves: offsets in passBoxes from its own cell.
struct Walk {
    int cells;
    int offset[4];
};
// Index: bit 0 near the left edge, 1 near the right, 2 near the top, 3 near the bottom, 4
// moving right, 5 moving down.
constexpr Walk MakeWalk(int index) {
    const int colLo = -(index & 1), colHi = index >> 1 & 1;
    const int rowLo = -(index >> 2 & 1), rowHi = index >> 3 & 1;
    const bool right = (index >> 4 & 1) != 0, down = (index >> 5 & 1) != 0;
    const int nearCol = right ? colLo : colHi, farCol = right ? colHi : colLo;
    const int nearRow = down ? rowLo : rowHi, farRow = down ? rowHi : rowLo;
    constexpr int kStride = CGame::BOX_STRIDE;
    Walk w{0, {0, 0, 0, 0}};
    w.offset[w.cells++] = nearRow * kStride + nearCol;
    if (farCol != nearCol) w.offset[w.cells++] = nearRow * kStride + farCol;
    if (farRow != nearRow) {
        w.offset[w.cells++] = farRow * kStride + nearCol;
        if (farCol != nearCol) w.offset[w.cells++] = farRow * kStride + farCol;
    }
    return w;
}
struct Walks {
    Walk walk[64];
    constexpr Walks() : walk() {
        for (int i = 0; i < 64; ++i) walk[i] = MakeWalk(i);
    }
};
constexpr Walks kWalks;

constexpr int BoxIndex(int r, int c) {
    return CGame::BOX_STRIDE * (r + 2) + c + 2;
}

// Pixels (times at most sqrt(2) in h below) the centre keeps off a slope line while the slope
// is taken as clear: far above the rounding of the pass's crossing tests, and eight times the
// most that the positions summed up over the quiet passes can stray across the line (48 steps,
// each off by half a unit in the last place below 2048 in x and in y: 0.006 pixels). Every bit
// of it ends some counts a pass before the strike.
constexpr float kSlopeClear = 0.05f;

// What the quiet passes read of a box besides its limits, as the pass computes it to the bit;
// a slope's away tests negated, so that its four motion tests compare the same way (a
// product's sign flips exactly).
void MakeQuietTests(CGame::CellBox& box, const CGame::Cell& cell, int part) {
    const bool shield = part == CGame::PART_ITEM && cell.kind == CGame::KIND_SHIELD;
    box.flags = static_cast<int16_t>(shield ? CGame::BOX_SHIELD : 0);
    for (int i = 0; i < 4; ++i) box.heading[i] = box.flatBound[i] = 0;
    box.slopeX = box.slopeY = box.slopeBound = 0;
    if (part != CGame::PART_TRIANGLE) return;
    const Triangle& t = kTriangles[cell.kind - CGame::KIND_TRIANGLE_BL];
    if (t.leftNeedsRightward) box.flags |= CGame::BOX_RIGHTWARD;
    const float x1 = static_cast<float>(cell.x), y1 = static_cast<float>(cell.y);
    box.heading[0] = t.acrossDir;
    box.heading[1] = t.besideDir;
    box.heading[2] = -t.awayX;
    box.heading[3] = -t.awayY;
    box.flatBound[0] = (y1 + t.acrossEdge) * t.acrossDir;
    box.flatBound[1] = (x1 + t.besideEdge) * t.besideDir;
    // h(P) = sign ((y - s0y) - rise (x - s0x)), positive on the block's side of the slope line
    // y = s0y + rise (x - s0x): below it when the block's bottom is flat. Clear while h <=
    // -kSlopeClear.
    const float sign = t.bottomFlat ? 1.0f : -1.0f;
    const float s0x = x1 + t.s0x, s0y = y1 + t.s0y;
    box.slopeX = -sign * t.rise;
    box.slopeY = sign;
    box.slopeBound = -kSlopeClear - sign * (t.rise * s0x - s0y);
}

}  // namespace

void CGame::CollisionCheck() {
    passCounter = passCounter > 65534 ? 0 : passCounter + 1;
    // Cells stay put through a pass and a kind only ever turns to 0 (the cell then leaves the
    // pass), so the boxes hold for the whole pass.
    if (!boardUntouched) MakeBoxes();
    // Between passes only the balls struck in the last have a side, quiet ones among them.
    for (int k = 0; k < struckCount; ++k) {
        Ball& b = balls[struckBalls[k]];
        b.sideBits = 0;
        b.side = -1;
    }
    int count = 0;
    // Inlined, as the ball's pass is: a call of its own cost the small volleys a tenth. A ball
    // that struck a block turns as soon as its pass is done, for no other ball's pass reads it:
    // a loop of its own over the struck balls after the pass cost the worst-case frame 2 %.
    auto tryBall = [&](int i) __attribute__((always_inline)) {
        Ball& b = balls[i];
        if (b.state == BALL_FLYING) CollideBall(b);
        struckBalls[count] = static_cast<uint16_t>(i);
        const bool struck = b.hitFlag == 1;
        count += struck;
        if (struck) TurnBall(b);
        return struck;
    };
    const bool skip = skipQuiet;
    if (!skip) {
        for (int i = 0; i < volleyCount; ++i) {
            quietPasses[i] = 0;  // a pass that tries every ball leaves no count behind
            tryBall(i);
        }
    } else {
        // A ball's passes ahead are worked out as soon as this pass is done with it: cells only
        // leave the boxes while it lasts, which can only lengthen them.
        auto recount = [&](int i) __attribute__((always_inline)) {
            const bool struck = tryBall(i);
            const Ball& b = balls[i];
            // A struck ball's count stays 0: it goes through the next pass, which counts it.
            // Counted here, after its turn, it would mostly come out 0 anyway, still inside the
            // box of an item it may set off again or of the block it struck.
            if ((b.state == BALL_FLYING) & !struck)
                quietPasses[i] = static_cast<uint8_t>(QuietPasses(b));
        };
#if defined(__SSE2__)
        // Sixteen counts at a time: the quiet balls' are counted down, the rest are tried in
        // ball order, without touching a quiet ball.
        for (int base = 0; base < volleyCount; base += 16) {
            auto* const at = reinterpret_cast<__m128i*>(quietPasses + base);
            const __m128i ahead = _mm_loadu_si128(at);
            unsigned awake = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(ahead, _mm_setzero_si128())));
            _mm_storeu_si128(at, _mm_subs_epu8(ahead, _mm_set1_epi8(1)));
            if (volleyCount - base < 16) awake &= (1u << (volleyCount - base)) - 1;
            for (; awake != 0; awake &= awake - 1) recount(base + __builtin_ctz(awake));
        }
#else
        for (int i = 0; i < volleyCount; ++i) {
            if (quietPasses[i] > 0) {
                --quietPasses[i];
                continue;
            }
            recount(i);
        }
#endif
    }
    struckCount = count;
}

// Inlined into the pass: it runs for every flying ball 10 to 40 times a frame.
inline __attribute__((always_inline)) void CGame::CollideBall(Ball& b) {
    // The ball's cell: that of its last pass while the centre is still in it (nearly every
    // pass), else found anew. Off the board by more than a cell: no cell to try; otherwise the
    // cells tried stay within the border of passBoxes.
    int8_t* const at = ballCells[&b - balls];
    int c0 = at[0];
    int r0 = at[1];
    if (!((kColumns.start[c0 + 1] <= b.x) & (b.x < kColumns.start[c0 + 2]))) {
        c0 = CellOf(b.x, LEFT);
        if (static_cast<unsigned>(c0 + 1) > COLS + 1) return;
        at[0] = static_cast<int8_t>(c0);
    }
    if (!((kRows.start[r0 + 1] <= b.y) & (b.y < kRows.start[r0 + 2]))) {
        r0 = CellOf(b.y, TOP);
        if (static_cast<unsigned>(r0 + 1) > ROWS + 1) return;
        at[1] = static_cast<int8_t>(r0);
    }
    // A ball stopped earlier in the pass (or counted round to it) tries no cell; nor does one
    // with no cell around that takes part.
    const int own = BoxIndex(r0, c0);
    if ((b.lastPass == passCounter) | (passBoxes[own].around == 0)) return;

    // The candidate cells: the ball's own and a neighbour whose edge the centre is near.
    const int edges = static_cast<int>(b.x <= kColumns.nearLow[c0 + 1]) |
                      static_cast<int>(b.x >= kColumns.nearHigh[c0 + 1]) << 1 |
                      static_cast<int>(b.y <= kRows.nearLow[r0 + 1]) << 2 |
                      static_cast<int>(b.y >= kRows.nearHigh[r0 + 1]) << 3;
    const int heading = static_cast<int>(b.dx > 0) | static_cast<int>(b.dy > 0) << 1;
    const Walk& walk = kWalks.walk[edges | heading << 4];
    const float fx = b.x - b.prevX;  // the last step, taken before any strike moves the ball
    const float fy = b.y - b.prevY;
#if defined(__SSE2__)
    __m128 centre = _mm_setr_ps(b.x, b.y, -b.x, -b.y);
#endif
    int k = 0;
    do {
        const CellBox& box = passBoxes[own + walk.offset[k]];
#if defined(__SSE2__)
        const bool inside = _mm_movemask_ps(_mm_cmpnlt_ps(centre, _mm_loadu_ps(box.lim))) == 15;
#else
        const bool inside =
            !(b.x < box.lim[0]) & !(b.y < box.lim[1]) & !(-b.x < box.lim[2]) & !(-b.y < box.lim[3]);
#endif
        // Not a cell that takes part, the item the ball set off last, or a box without the
        // centre: passed by.
        if (!((box.tag != 0) & (box.tag != b.lastCell) & inside)) continue;
        const int r = box.row;
        const int c = box.col;
        Cell& cell = board[r][c];
        if (box.part == PART_TRIANGLE) {
            CollideTriangle(b, cell, r, c, fx, fy);
        } else if (box.part == PART_SQUARE) {
            CollideSquare(b, cell, r, c, fx, fy);
        } else {
            TouchItem(b, cell, r, c);
        }
        if (b.lastPass == passCounter) return;  // every later cell of the pass is skipped
#if defined(__SSE2__)
        // Not stopped: a block broken at once moved the ball to where it struck.
        centre = _mm_setr_ps(b.x, b.y, -b.x, -b.y);
#endif
    } while (++k < walk.cells);
}

#if defined(__SSE2__)
namespace {

constexpr int kQuietMost = 48;         // passes: bounds the rounding of the positions summed up
constexpr float kQuietMargin = 0.05f;  // pixels, far above that rounding
// A speed of at least this changes a coordinate below 2048 at every step, with its sign.
constexpr float kSure = 1e-3f;
// A centre less than this out of its cell is in no box but those of the 3 x 3 around it.
constexpr float kFar = CGame::CELL - kRadius;
constexpr float kEver = 1e9f;

// The 3 x 3 around a cell as offsets in passBoxes, by heading (bit 0 right, bit 1 down): the
// cell, the neighbours ahead, those behind.
struct AroundOrders {
    int order[4][9];
    constexpr AroundOrders() : order() {
        for (int h = 0; h < 4; ++h) {
            const int sx = h & 1 ? 1 : -1, sy = h & 2 ? 1 : -1;
            const int cells[9][2] = {{0, 0},   {0, sx},   {sy, 0},   {sy, sx},  {0, -sx},
                                     {-sy, 0}, {-sy, sx}, {sy, -sx}, {-sy, -sx}};
            for (int k = 0; k < 9; ++k) order[h][k] = cells[k][0] * CGame::BOX_STRIDE + cells[k][1];
        }
    }
};
constexpr AroundOrders kAroundOrders;

}  // namespace

// The ball certainly meets nothing in a pass when every box of the 3 x 3 around its cell is one
// it stays outside, or one that can do nothing to it while it keeps its step. Its positions in
// the passes ahead are sums of that step; a strike or a turn in a pass, a bounce off a wall and
// a box made anew change them, and each clears the count. Coordinates and limits run as (x, y,
// -x, -y), so that "outside" is always a coordinate below a limit: it stays below for (limit -
// margin - p) / v steps from the next on while it moves towards it, else for ever.
int CGame::QuietPasses(const Ball& b) const {
    // Positions are sums of the steps, each rounded; within these bounds (no NaN either) the
    // sums of kQuietMost steps stay within the margin.
    const float x = b.x, y = b.y, dx = b.dx, dy = b.dy;
    if (!(std::fabs(x) < 2000.0f && std::fabs(y) < 2000.0f && std::fabs(dx) < 64.0f &&
          std::fabs(dy) < 64.0f))
        return 0;
    // Truncation of the shifted quotient is its floor wherever the cell may be taken.
    const int c = static_cast<int>((x - LEFT) / CELL + 2.0f) - 2;
    const int r = static_cast<int>((y - TOP) / CELL + 2.0f) - 2;
    if ((c < -1) | (c > COLS) | (r < -1) | (r > ROWS)) return 0;
    const __m128 zero = _mm_setzero_ps();
    const __m128 p = _mm_setr_ps(x, y, -x, -y);
    const __m128 v = _mm_setr_ps(dx, dy, -dx, -dy);
    const __m128 towards = _mm_cmpgt_ps(v, zero);
    const __m128 perStep = _mm_div_ps(_mm_set1_ps(1.0f), v);  // only read where v > 0
    const __m128 ever = _mm_set1_ps(kEver), margin = _mm_set1_ps(kQuietMargin);
    auto staysBelow = [&](__m128 limit) {
        const __m128 steps = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(limit, margin), p), perStep);
        return _mm_and_ps(_mm_cmplt_ps(p, limit),
                          _mm_or_ps(_mm_andnot_ps(towards, ever), _mm_and_ps(towards, steps)));
    };
    auto most = [](__m128 a) {
        a = _mm_max_ps(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_cvtss_f32(_mm_max_ps(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2))));
    };
    auto least = [](__m128 a) {
        a = _mm_min_ps(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_cvtss_f32(_mm_min_ps(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2))));
    };
    const float cx = static_cast<float>(LEFT + CELL * c), cy = static_cast<float>(TOP + CELL * r);
    float steps = std::min(
        static_cast<float>(kQuietMost),
        least(staysBelow(_mm_setr_ps(cx + CELL + kFar, cy + CELL + kFar, kFar - cx, kFar - cy))));
    const __m128 sure = _mm_set1_ps(-kSure);
    // Nearest and ahead first: a ball that is not quiet is mostly found so at once. The column
    // and the row behind the ball's heading only while it is still inside their boxes' reach.
    const CellBox* const own = &passBoxes[BoxIndex(r, c)];
    const bool right = dx > 0.0f, down = dy > 0.0f;
    const int* const order = kAroundOrders.order[right | down << 1];
    const bool columnBehind = right ? x <= cx + kRadius : x >= cx + CELL - kRadius;
    const bool rowBehind = down ? y <= cy + kRadius : y >= cy + CELL - kRadius;
    const int visit = 0x0f | (columnBehind ? 0x090 : 0) | (rowBehind ? 0x060 : 0) |
                      (columnBehind && rowBehind ? 0x100 : 0);
    for (int k = 0; k < 9; ++k) {
        if ((visit >> k & 1) == 0) continue;
        const CellBox& box = own[order[k]];
        if ((box.tag == 0) | (box.tag == b.lastCell) |
            (((box.flags & BOX_SHIELD) != 0) & (b.floorBounce != 0)))
            continue;
        const __m128 lim = _mm_load_ps(box.lim);
        float out = most(staysBelow(lim));  // outside while any limit is
        // The tests below run even when the box lies beyond `steps` anyway: leaving them out
        // took a branch as random as the balls, which cost more than the tests.
        if (box.part == PART_SQUARE) {
            // Each side needs motion towards it and the last step to start outside it; the
            // side's own line is 12 pixels inside the box.
            const __m128 side = _mm_add_ps(lim, _mm_set1_ps(kRadius));
            const __m128 never = _mm_or_ps(
                _mm_cmple_ps(v, sure), _mm_and_ps(_mm_cmpgt_ps(p, side), _mm_cmpge_ps(v, zero)));
            if (_mm_movemask_ps(never) == 15) continue;
        } else if (box.part == PART_TRIANGLE) {
            // A flat side needs motion towards it from outside it (the last step starts
            // where the ball is now); the slope motion towards its face and the centre or
            // the point three steps back near its line, which the centre nears by `rate` a
            // step and the other point trails by three.
            const __m128 heading = _mm_load_ps(box.heading);
            const int moving = _mm_movemask_ps(
                _mm_cmpgt_ps(_mm_mul_ps(_mm_setr_ps(dy, dx, dx, dy), heading), zero));
            const int outside = _mm_movemask_ps(_mm_cmple_ps(
                _mm_mul_ps(_mm_setr_ps(y, x, 0, 0), heading), _mm_load_ps(box.flatBound)));
            const int flat =
                moving & outside & ((box.flags & BOX_RIGHTWARD) != 0 && dx < 0.0f ? 1 : 3);
            if (flat == 0) {
                if ((moving & 12) == 0) continue;  // moving away from the face
                const float along = x * box.slopeX + y * box.slopeY;
                const float rate = dx * box.slopeX + dy * box.slopeY;
                const float clear = box.slopeBound;
                if (rate <= 0.0f) {
                    if (along <= clear && along - 3 * rate <= clear) continue;
                } else if (along <= clear) {
                    out = std::max(out, (clear - along) / rate);
                }
            }
        }
        steps = std::min(steps, out);
        if (steps < 1.0f) return 0;
    }
    return static_cast<int>(steps);
}
#else
// Without the vector unit every flying ball goes through every pass.
int CGame::QuietPasses(const Ball&) const {
    return 0;
}
#endif

void CGame::MakeBoxes() {
    // Between passes a volley moves balls, not cells: one comparison of the whole board, far
    // cheaper than looking at each cell, settles nearly every pass.
    if (!boxLeft && memcmp(board, boxedBoard, sizeof board) == 0) return;
    boxLeft = false;
    bool arrived = false;  // a cell that takes part is new to its box: no ball is quiet any more
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            const Cell& cell = board[r][c];
            CellBox& box = passBoxes[BoxIndex(r, c)];
            // Made again only when what it is made of changed: nearly never during a volley.
            if ((box.stale == 0) & (cell.kind == box.fromKind) & (cell.x == box.fromX) &
                (cell.y == box.fromY) & (cell.row == box.fromRow) & (cell.hidden == box.fromHidden))
                continue;
            const int kind = cell.kind;
            const float inset = kind >= 0 && kind <= KIND_TRAP ? kBoxInset[kind] : 0.0f;
            box.lim[0] = static_cast<float>(cell.x) + inset - kRadius;
            box.lim[1] = static_cast<float>(cell.y) + inset - kRadius;
            box.lim[2] = -(static_cast<float>(cell.x + CELL) - inset + kRadius);
            box.lim[3] = -(static_cast<float>(cell.y + CELL) - inset + kRadius);
            // Passable blinking blocks and cells of row 0 take no part in the pass; the inert
            // items and unknown kinds are passed through.
            int part = PART_NONE;
            if (kind == KIND_SQUARE) {
                part = PART_SQUARE;
            } else if (IsBlock(kind)) {
                part = PART_TRIANGLE;
            } else if (kind > 0 && kind <= KIND_TRAP && kind != KIND_INERT_A &&
                       kind != KIND_INERT_B) {
                part = PART_ITEM;
            }
            if (cell.row <= 0 || (cell.hidden == 1 && IsBlock(kind))) part = PART_NONE;
            box.part = static_cast<int8_t>(part);
            arrived |= part != PART_NONE;
            MakeQuietTests(box, cell, part);
            box.tag = part == PART_NONE ? 0 : CellId(r, c);
            box.row = static_cast<int8_t>(r);
            box.col = static_cast<int8_t>(c);
            box.stale = 0;
            box.fromX = cell.x;
            box.fromY = cell.y;
            box.fromKind = cell.kind;
            box.fromRow = cell.row;
            box.fromHidden = cell.hidden;
        }
    }
    // Every cell a ball can be in, the border's included.
    for (int r = -1; r <= ROWS; ++r) {
        for (int c = -1; c <= COLS; ++c) {
            int16_t around = 0;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc)
                    around |= passBoxes[BoxIndex(r + dr, c + dc)].tag != 0;
            }
            passBoxes[BoxIndex(r, c)].around = around;
        }
    }
    memcpy(boxedBoard, board, sizeof board);
    if (arrived) memset(quietPasses, 0, sizeof quietPasses);
}

void CGame::KeepBoxed(const Cell& cell) {
    // Only fields no box is made of, so that a change of any other still shows.
    Cell& seen = (&boxedBoard[0][0])[&cell - &board[0][0]];
    seen.hp = cell.hp;
    seen.flash = cell.flash;
    seen.used = cell.used;
}

void CGame::LeavePass(const Cell& cell) {
    const auto i = (reinterpret_cast<const char*>(&cell) - reinterpret_cast<const char*>(board)) /
                   static_cast<long>(sizeof(Cell));
    CellBox& box = passBoxes[BoxIndex(static_cast<int>(i / COLS), static_cast<int>(i % COLS))];
    box.tag = 0;
    box.stale = 1;
    boxLeft = true;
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

// Inlined into the pass, where most of its calls end without a strike.
inline __attribute__((always_inline)) void CGame::CollideTriangle(Ball& b, Cell& cell, int r, int c,
                                                                  float fx, float fy) {
    // The flat side across the slope, the flat side beside it (outer edges only), then the
    // slope; the flat sides need motion towards them.
    const int kind = cell.kind;
    const Triangle& t = kTriangles[kind - KIND_TRIANGLE_BL];
    const float x1 = static_cast<float>(cell.x), y1 = static_cast<float>(cell.y);
    // The motion tests are combined without branches; only their outcome branches.
    const bool tryAcross =
        (fy * t.acrossDir > 0) & (b.prevY * t.acrossDir <= (y1 + t.acrossEdge) * t.acrossDir);
    const bool tryBeside = (fx * t.besideDir > 0) & (!t.leftNeedsRightward | (b.dx >= 0)) &
                           (b.prevX * t.besideDir <= (x1 + t.besideEdge) * t.besideDir);
    if ((tryAcross | tryBeside) && TriangleSide(b, cell, r, c, tryAcross, tryBeside)) return;

    // Moving away from the slope's face, only a flat side could have been struck; else the
    // slope itself (GetCrossPoint's arithmetic to the bit) or, already on the block's side of
    // the slope line, where the line is above or below the centre (every slope rises or falls
    // one pixel a pixel). All of it without a branch: near a slope the outcome is as random as
    // the balls, and only one test in twenty strikes.
    const bool towards = !((fx * t.awayX >= 0) & (fy * t.awayY >= 0));
    const float s0x = x1 + t.s0x, s0y = y1 + t.s0y;
    const float ax = b.x, ay = b.y;
    const float rx = (ax - 3 * b.dx) - ax, ry = (ay - 3 * b.dy) - ay;
    const float sx = (x1 + t.s1x) - s0x, sy = (y1 + t.s1y) - s0y;
    const float wx = ax - s0x, wy = ay - s0y;
    const float den = rx * sy - ry * sx;
    const float uNum = rx * wy - ry * wx;
    const float u = uNum / den;  // inf or NaN with den 0, and then not looked at
    const float tNum = wy * sx - wx * sy;
    const float along = tNum / den;
    const bool crosses = (den != 0.0f) & !(u > 1.0f) & !(u < 0.0f) & !(along < 0.0f) &
                         !(along > 1.0f) & !((uNum == 0.0f) & (tNum == 0.0f));
    const float lineY = s0y + t.rise * (ax - s0x);
    const bool inRange = (x1 + t.insideX1 < ax) & (ax < x1 + t.insideX2);
    const bool below = (ay < y1 + CELL) & (lineY < ay);
    const bool above = (ay > y1) & (lineY > ay);
    const bool inside = inRange & ((t.bottomFlat & below) | (!t.bottomFlat & above));
    if (towards & (crosses | inside)) {
        const int slope = kSlopeCode + kind;
        if (crosses) return HitBlock(b, cell, ax + rx * along, ay + ry * along, slope, 0);
        HitBlock(b, cell, ax, lineY, slope, 0);
    }
}

// The flat sides of a slope block, across then beside; true when one was struck.
bool CGame::TriangleSide(Ball& b, Cell& cell, int r, int c, bool tryAcross, bool tryBeside) {
    const Triangle& t = kTriangles[cell.kind - KIND_TRIANGLE_BL];
    const Edges e(cell, c);
    const Motion m(b);
    Point2D p;
    if (tryAcross && t.bottomFlat && !BottomCovered(r, c) && e.Bottom(m, false, &p))
        return HitBlock(b, cell, p.x, p.y, SIDE_BOTTOM, kBitBottom), true;
    if (tryAcross && !t.bottomFlat && !TopCovered(r, c) && e.Top(m, false, &p))
        return HitBlock(b, cell, p.x, p.y, SIDE_TOP, kBitTop), true;
    if (tryBeside && t.leftFlat && !LeftCovered(r, c) && e.Left(m, false, &p))
        return HitBlock(b, cell, p.x, p.y, SIDE_LEFT, kBitLeft), true;
    if (tryBeside && !t.leftFlat && !RightCovered(r, c) && e.Right(m, false, &p))
        return HitBlock(b, cell, p.x, p.y, SIDE_RIGHT, kBitRight), true;
    return false;
}

void CGame::HitBlock(Ball& b, Cell& cell, float hx, float hy, int side, int bit) {
    AddEffect(EFFECT_TOUCH, static_cast<float>(cell.x), static_cast<float>(cell.y));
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
    KeepBoxed(cell);
    PlaySound(resources::SOUND_BALL);
}

void CGame::ScoreBlock(const Cell& cell) {
    ++g_CurInvader;
    const int points = combo * 10;
    score += points;
    AddEffect(EFFECT_SCORE, static_cast<float>(cell.x), static_cast<float>(cell.y), 0, points);
    ++combo;
}

void CGame::DestroyBlock(Cell& cell, float vx, float vy) {
    ScoreBlock(cell);
    AddEffect(EFFECT_BREAK, static_cast<float>(cell.x), static_cast<float>(cell.y), cell.colour,
              cell.kind, cell.colour, vx, vy);
    PlaySound(resources::SOUND_INVADERCRASH);
    cell.kind = KIND_EMPTY;
    LeavePass(cell);
}

void CGame::DamageByItem(Cell& cell, const Ball& b) {
    if (!IsBlock(cell.kind)) return;
    AddEffect(EFFECT_TOUCH, static_cast<float>(cell.x), static_cast<float>(cell.y));
    cell.hp -= 1;
    cell.flash = 1;
    if (cell.hp < 1) DestroyBlock(cell, b.dx, b.dy);
    KeepBoxed(cell);
}

void CGame::TouchItem(Ball& b, Cell& cell, int r, int c) {
    const float x = static_cast<float>(cell.x);
    const float y = static_cast<float>(cell.y);
    // Lasers, deflectors and bombs keep the ball from setting them off again at once.
    auto triggered = [&] {
        b.lastPass = passCounter;
        b.lastCell = CellId(r, c);
        cell.used = 1;
        KeepBoxed(cell);
    };
    auto column = [&] {
        for (int rr = 1; rr < ROWS; ++rr) DamageByItem(board[rr][c], b);
    };
    auto row = [&] {
        for (int cc = 0; cc < COLS; ++cc) DamageByItem(board[r][cc], b);
    };

    switch (cell.kind) {
        case KIND_EXTRA_BALL:
            AddEffect(EFFECT_TOUCH, x, y);
            ++ballCount;
            AddEffect(EFFECT_EXTRA_BALL, x, y, 0, 200);
            cell.kind = KIND_EMPTY;
            LeavePass(cell);
            PlaySound(resources::SOUND_COIN);
            break;
        case KIND_COLUMN_LASER:
            AddEffect(EFFECT_TOUCH, x, y);
            AddEffect(EFFECT_COLUMN_BEAM, x + 34, 544);
            PlaySound(resources::SOUND_LASER);
            column();
            triggered();
            break;
        case KIND_ROW_LASER:
            AddEffect(EFFECT_TOUCH, x, y);
            AddEffect(EFFECT_ROW_BEAM, 319, y + 40);
            PlaySound(resources::SOUND_LASER);
            row();
            triggered();
            break;
        case KIND_CROSS_LASER:
            AddEffect(EFFECT_TOUCH, x, y);
            AddEffect(EFFECT_COLUMN_BEAM, x + 34, 544);
            AddEffect(EFFECT_ROW_BEAM, 319, y + 40);
            PlaySound(resources::SOUND_LASER);
            column();
            row();
            triggered();
            break;
        case KIND_SHIELD:
            if (b.floorBounce != 0) break;
            AddEffect(EFFECT_TOUCH, x, y);
            b.floorBounce = 1;
            b.lastPass = passCounter;
            cell.used = 1;
            KeepBoxed(cell);
            break;
        case KIND_DEFLECTOR: {
            AddEffect(EFFECT_TOUCH, x, y);
            AddEffect(EFFECT_DEFLECTOR, x, y);
            const int turn = Random() % 24;
            float dx = static_cast<float>(turn - 12) / 24.0f * ballSpeed;
            if (turn < 12) dx *= 10.0f;
            b.dx = dx;
            b.dy = -ballSpeed;
            b.randomized = 1;
            triggered();
            break;
        }
        case KIND_BOMB:
            AddEffect(EFFECT_TOUCH, x, y);
            AddEffect(EFFECT_BOMB, x, y);
            PlaySound(resources::SOUND_BOMB);
            for (int rr = std::max(1, r - 1); rr <= std::min(ROWS - 1, r + 1); ++rr) {
                for (int cc = std::max(0, c - 1); cc <= std::min(COLS - 1, c + 1); ++cc)
                    DamageByItem(board[rr][cc], b);
            }
            triggered();
            break;
        case KIND_COIN:
            AddEffect(EFFECT_TOUCH, x, y);
            AddEffect(EFFECT_COIN, x, y, 0, 100, -30);
            cell.kind = KIND_EMPTY;
            LeavePass(cell);
            PlaySound(resources::SOUND_COIN);
            b.lastPass = passCounter;
            break;
        case KIND_TRAP:
            AddEffect(EFFECT_TOUCH, x, y);
            AddEffect(EFFECT_TRAP, x, y);
            b.x = -1000.0f;
            b.y = -1000.0f;
            b.state = BALL_BACK;
            --inAir;
            ++returned;
            PlaySound(resources::SOUND_SKULL);
            b.lastPass = passCounter;
            cell.used = 1;
            KeepBoxed(cell);
            break;
        default:  // 14, 15 and unknown kinds: passed through
            break;
    }
}

namespace {

// How a strike turns the speed, by side: each component the old dx, dy, |dx| or |dy| (0 to 3)
// times +-1, which is exact. A slope swaps the components between the axes.
struct Turn {
    int xFrom, yFrom;
    float xSign, ySign;
};
constexpr int kNoTurn = 8;  // the row of a ball that struck no side, the last
constexpr Turn kTurns[kNoTurn + 1] = {
    {0, 3, 1, -1},   // top
    {2, 1, 1, 1},    // right
    {0, 3, 1, 1},    // bottom
    {2, 1, -1, 1},   // left
    {3, 2, 1, -1},   // the slope of kind 2
    {3, 2, -1, -1},  // 3
    {3, 2, 1, 1},    // 4
    {3, 2, -1, 1},   // 5
    {0, 1, 1, 1},    // no side: no turn
};

// v with the sign bit cleared when `force`, then set when also `negative`.
float ForceSign(float v, bool force, bool negative) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    u = (u & (force ? 0x7fffffffu : 0xffffffffu)) | (force && negative ? 0x80000000u : 0u);
    std::memcpy(&v, &u, sizeof v);
    return v;
}

}  // namespace

// Without branches: the side struck is as random as the balls.
void CGame::TurnBall(Ball& b) {
    static_assert(SIDE_TOP == 0 && SIDE_RIGHT == 1 && SIDE_BOTTOM == 2 && SIDE_LEFT == 3,
                  "kTurns is in the order of the sides");
    const unsigned side = static_cast<unsigned>(b.side);
    const unsigned slope = side - (kSlopeCode + KIND_TRIANGLE_BL);
    const int index = side < 4    ? static_cast<int>(side)
                      : slope < 4 ? 4 + static_cast<int>(slope)
                                  : kNoTurn;
    const Turn& t = kTurns[index];
    const float from[4] = {b.dx, b.dy, std::fabs(b.dx), std::fabs(b.dy)};
    const float dx = from[t.xFrom] * t.xSign, dy = from[t.yFrom] * t.ySign;
    b.lastCell = index != kNoTurn ? -1 : b.lastCell;
    // Two blocks struck at once, one on a side and one on a top, turn both components.
    const int bits = b.sideBits;
    const bool left = (bits & kBitLeft) != 0, right = (bits & kBitRight) != 0;
    const bool top = (bits & kBitTop) != 0, bottom = (bits & kBitBottom) != 0;
    b.dx = ForceSign(dx, left | right, !right);
    b.dy = ForceSign(dy, top | bottom, !bottom);
    b.hitFlag = 0;
    b.bounced = 1;
}
