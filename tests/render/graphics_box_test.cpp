// Nine-piece and eight-piece boxes: which piece goes where, parts of the last column and row,
// and the tint of the hollow box.
#include <algorithm>
#include <tuple>
#include <vector>

#include "render/render_env.h"

namespace {

constexpr int kTile = 59;

// A piece drawn: its frame, the part of it drawn and its logical top-left corner.
struct Piece {
    int frame, w, h, left, top;
    bool operator<(const Piece& o) const {
        return std::tie(frame, w, h, left, top) < std::tie(o.frame, o.w, o.h, o.left, o.top);
    }
    bool operator==(const Piece& o) const {
        return std::tie(frame, w, h, left, top) == std::tie(o.frame, o.w, o.h, o.left, o.top);
    }
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "{frame " << p.frame << ", " << p.w << " x " << p.h << " at " << p.left << ", "
              << p.top << "}";
}

// Slot 2 holds nine tiles side by side; right pieces have their hot spot on their right edge and
// bottom pieces on their bottom edge, so they are drawn at x + width and y + height.
class BoxTest : public rendertest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        std::vector<rendertest::FrameEntry> frames;
        for (int i = 0; i < 9; ++i) {
            const int col = i % 3, row = i / 3;
            frames.push_back(
                {kTile * i, 0, kTile, kTile, col == 2 ? kTile : 0, row == 2 ? kTile : 0});
        }
        ASSERT_EQ(Load(2, "box", 9 * kTile, kTile, frames), 1);
    }
    std::vector<Piece> Pieces() const {
        std::vector<Piece> pieces;
        for (const pf::RecordedDraw& d : Quads()) {
            const pf::Rect t = TexRect(d), b = d.bounds();
            pieces.push_back({static_cast<int>(t.x + 0.5f) / kTile, static_cast<int>(t.w + 0.5f),
                              static_cast<int>(t.h + 0.5f), static_cast<int>(b.x + 0.5f),
                              static_cast<int>(LOGICAL_HEIGHT - (b.y + b.h) + 0.5f)});
        }
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    }
    static std::vector<Piece> Sorted(std::vector<Piece> pieces) {
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    }
};

TEST_F(BoxTest, A200By150BoxOfThreeColumnsAndTwoRows) {
    g->DrawBox(2, 0, 100, 300, 200, 150, kTile, kTile);
    // cols 3, rows 2, rw 23, rh 32.
    EXPECT_EQ(Pieces(), Sorted({
                            {0, 59, 59, 100, 300},  // top-left corner
                            {1, 59, 59, 159, 300},  // one top edge
                            {1, 23, 59, 218, 300},  // 23 wide at x + 118
                            {2, 59, 59, 241, 300},  // top-right at x + 200
                            {3, 59, 32, 100, 359},  // the 32-high strip at y + 59
                            {4, 59, 32, 159, 359},
                            {4, 23, 32, 218, 359},
                            {5, 59, 32, 241, 359},
                            {6, 59, 59, 100, 391},  // the bottom at y + 150
                            {7, 59, 59, 159, 391},
                            {7, 23, 59, 218, 391},
                            {8, 59, 59, 241, 391},
                        }));
}

TEST_F(BoxTest, WholeTilesNeedNoPartsAndMiddleRowsUseTheCentre) {
    g->DrawBox(2, 0, 0, 0, 177, 177, kTile, kTile);
    EXPECT_EQ(Pieces(), Sorted({
                            {0, 59, 59, 0, 0},
                            {1, 59, 59, 59, 0},
                            {2, 59, 59, 118, 0},
                            {3, 59, 59, 0, 59},
                            {4, 59, 59, 59, 59},
                            {5, 59, 59, 118, 59},
                            {6, 59, 59, 0, 118},
                            {7, 59, 59, 59, 118},
                            {8, 59, 59, 118, 118},
                        }));
}

TEST_F(BoxTest, DegenerateBoxes) {
    struct Case {
        int width, height, tileW, tileH;
        size_t pieces;
    } const cases[] = {
        {200, 58, kTile, kTile, 0},  // below one tile high: nothing
        {58, 200, kTile, kTile, 0}, {200, 200, 0, kTile, 0},
        {200, 200, kTile, -1, 0},   {200, 59, kTile, kTile, 4},  // one row: the top row alone
        {59, 200, kTile, kTile, 4},  // one column: the left column, strip included
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->DrawBox(2, 0, 0, 0, c.width, c.height, c.tileW, c.tileH);
        EXPECT_EQ(Quads().size(), c.pieces) << c.width << " x " << c.height;
    }
    device.clearDraws();
    g->DrawBox(2, 0, 0, 0, 59, 200, kTile, kTile);
    for (const Piece& p : Pieces()) EXPECT_EQ(p.left, 0) << p;
}

TEST_F(BoxTest, TheHollowBoxTintsItsCornersAndTopAndBottom) {
    // Eight pieces: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
    const int hot[8][2] = {{0, 0},     {0, 0},     {kTile, 0}, {0, 0},
                           {kTile, 0}, {0, kTile}, {0, kTile}, {kTile, kTile}};
    std::vector<rendertest::FrameEntry> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back({kTile * i, 0, kTile, kTile, hot[i][0], hot[i][1]});
    ASSERT_EQ(Load(3, "hollow", 8 * kTile, kTile, frames), 1);
    g->DrawBox2(3, 0, 0, 0, 200, 200, kTile, kTile, 128);
    const int type = Location("colorType");
    std::vector<Piece> tinted, plain;
    for (const pf::RecordedDraw& d : Quads()) {
        const pf::Rect t = TexRect(d), b = d.bounds();
        const Piece p{static_cast<int>(t.x + 0.5f) / kTile, static_cast<int>(t.w + 0.5f),
                      static_cast<int>(t.h + 0.5f), static_cast<int>(b.x + 0.5f),
                      static_cast<int>(LOGICAL_HEIGHT - (b.y + b.h) + 0.5f)};
        const pf::UniformValue* u = d.program == g->colorProgram->id() ? Uniform(d, type) : nullptr;
        (u && u->i == 3 ? tinted : plain).push_back(p);
    }
    std::sort(tinted.begin(), tinted.end());
    std::sort(plain.begin(), plain.end());
    // rows 3, cols 3, rw 23, rh 23; the middle row has side edges only, and of the last strip
    // only the left part is drawn without the tint.
    EXPECT_EQ(plain, Sorted({{3, 59, 59, 0, 59}, {4, 59, 59, 141, 59}, {3, 59, 23, 0, 118}}));
    EXPECT_EQ(tinted, Sorted({
                          {0, 59, 59, 0, 0},
                          {1, 59, 59, 59, 0},
                          {1, 23, 59, 118, 0},
                          {2, 59, 59, 141, 0},
                          {4, 59, 23, 141, 118},
                          {5, 59, 59, 0, 141},
                          {6, 59, 59, 59, 141},
                          {6, 23, 59, 118, 141},
                          {7, 59, 59, 141, 141},
                      }));
    const std::vector<pf::RecordedDraw> quads = Quads();
    const pf::UniformValue* level = Uniform(quads.front(), Location("uniColor"));
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->f[0], 128 / 255.0f, 1e-4f);
}

}  // namespace
