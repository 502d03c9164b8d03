// Image numbers: zero fill, comma grouping and its offsets, alignment, advances, vertical
// placement, the scaled forms and the ends of the last number.
#include <string>
#include <vector>

#include "render/render_env.h"

namespace {

constexpr float kEps = 1e-3f;

// Slot 9: digit d is frame d, 20 x 30 with the hot spot (2, 15), at x 20 d of the sheet; the
// comma is frame 10, 8 x 10 with the hot spot (1, 2), at x 200.
class NumberTest : public rendertest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        std::vector<rendertest::FrameEntry> frames;
        for (int d = 0; d < 10; ++d) frames.push_back({20 * d, 0, 20, 30, 2, 15});
        frames.push_back({200, 0, 8, 10, 1, 2});
        ASSERT_EQ(Load(9, "digits", 256, 64, frames), 1);
        g->CreateNumber(1, 9, 0, -1, -1, -1);
    }
    // The glyphs drawn, as text: digits and ','.
    std::string Drawn() const {
        std::string text;
        for (const pf::RecordedDraw& d : Quads()) {
            const int x = static_cast<int>(TexRect(d).x + 0.5f);
            text += x >= 200 ? ',' : static_cast<char>('0' + x / 20);
        }
        return text;
    }
    // Logical left and top of the i-th glyph.
    pf::Vec2 Glyph(size_t i) const {
        const pf::Rect b = Quads().at(i).bounds();
        return {b.x, LOGICAL_HEIGHT - (b.y + b.h)};
    }
};

TEST_F(NumberTest, ZeroFillAndCommasShapeTheGlyphs) {
    struct Case {
        long long value;
        int fill;
        bool comma;
        const char* glyphs;
    } const cases[] = {
        {0, 0, false, "0"},
        {7, 3, false, "007"},
        {1234, 3, false, "1234"},
        {1234567, 0, true, "1,234,567"},
        {123456, 0, true, "123,456"},
        {999, 0, true, "999"},
        {1000, 0, true, "1,000"},
        {1234, 9, true, "000,001,234"},
        {-5, 0, false, "5"},  // the minus sign has no glyph
        {9000000000LL, 0, true, "9,000,000,000"},
    };
    for (const Case& c : cases) {
        device.clearDraws();
        if (c.fill) g->SetFillZeroNumber(c.fill);
        if (c.comma) g->SetComma(0, 0);
        g->DrawImageNumber(1, c.value, 100, 100, 0);
        EXPECT_EQ(Drawn(), c.glyphs) << c.value;
        EXPECT_FALSE(g->commaOn);
        EXPECT_EQ(g->fillZero, 0);
    }
    // An enormous fill stops at the 99 characters the text holds.
    device.clearDraws();
    g->SetFillZeroNumber(500);
    g->DrawImageNumber(1, 5, 0, 0, 0);
    EXPECT_EQ(Drawn(), std::string(98, '0') + "5");
}

TEST_F(NumberTest, CommasMoveByTheirOffsetForOneDrawOnly) {
    g->SetComma(0, 10);
    g->DrawImageNumber(1, 1234567, 100, 200, 0);
    EXPECT_EQ(Drawn(), "1,234,567");
    // Glyphs sit with their hot spots at y; the commas 10 lower.
    EXPECT_NEAR(Glyph(0).y, 200 - 15, kEps);
    EXPECT_NEAR(Glyph(1).y, 200 + 10 - 2, kEps);
    EXPECT_NEAR(Glyph(1).x, 120, kEps);
    EXPECT_NEAR(Glyph(2).x, 128, kEps);
    EXPECT_EQ(g->GetBackNumberPos(), 100 + 7 * 20 + 2 * 8);
    EXPECT_EQ(g->commaY, 0);

    device.clearDraws();
    g->DrawImageNumber(1, 1234567, 100, 200, 0);
    EXPECT_EQ(Drawn(), "1234567");

    // Set, then something else drawn first: the settings wait for the next number.
    g->SetComma(0, 20);
    g->SpriteBlt(9, 0, 0, 0, 0);
    EXPECT_TRUE(g->commaOn);
}

TEST_F(NumberTest, AlignmentAndTheEndsOfTheNumber) {
    struct Case {
        int align, front, back;
    } const cases[] = {
        {0, 600, 660},    {1, 570, 630},    {2, 540, 600},
        {1001, 570, 630}, {1002, 540, 600}, {7, 600, 660},  // other codes start at x
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->DrawImageNumber(1, 123, 600, 50, c.align);
        EXPECT_EQ(g->GetFrontNumberPos(), c.front) << c.align;
        EXPECT_EQ(g->GetBackNumberPos(), c.back) << c.align;
        EXPECT_NEAR(Glyph(0).x, c.front, kEps) << c.align;
        EXPECT_NEAR(Glyph(2).x, c.front + 40, kEps) << c.align;
    }
    // A width of 45 centres by 22, whole-number division.
    g->CreateNumber(2, 9, 0, 15, -1, -1);
    g->DrawImageNumber(2, 123, 100, 50, 1);
    EXPECT_EQ(g->GetFrontNumberPos(), 78);
    EXPECT_EQ(g->GetBackNumberPos(), 123);
}

TEST_F(NumberTest, AFixedAdvanceSpacesDigitsButNotTheCommaWidth) {
    g->CreateNumber(3, 9, 0, 30, -1, -1);
    g->SetComma(0, 0);
    g->DrawImageNumber(3, 1234, 100, 200, 0);
    EXPECT_EQ(Drawn(), "1,234");
    // A fixed advance drops the hot-spot correction: hot spots go to the pen.
    EXPECT_NEAR(Glyph(0).x, 100 - 2, kEps);
    EXPECT_NEAR(Glyph(1).x, 130 - 1, kEps);
    EXPECT_NEAR(Glyph(2).x, 160 - 2, kEps);
    EXPECT_NEAR(Glyph(3).x, 190 - 2, kEps);
    EXPECT_EQ(g->GetBackNumberPos(), 100 + 4 * 30 + 8);
}

TEST_F(NumberTest, VerticalPlacementByTheFont) {
    struct Case {
        int valign;
        float top;  // of a digit drawn at y 200
    } const cases[] = {{0, 200 - 15}, {1, 200}, {2, 200 - 30}, {-1, 200 - 15}, {5, 200 - 15}};
    for (const Case& c : cases) {
        device.clearDraws();
        g->CreateNumber(4, 9, 0, -1, c.valign, -1);
        g->DrawImageNumber(4, 8, 100, 200, 0);
        EXPECT_NEAR(Glyph(0).y, c.top, kEps) << c.valign;
        EXPECT_NEAR(Glyph(0).x, 100, kEps) << c.valign;
    }
}

TEST_F(NumberTest, TheAlphaFormDrawsWholePixelsWithOpacity) {
    g->CreateNumber(4, 9, 0, -1, 0, -1);
    g->DrawImageNumber(4, 5, 100, 200, 0, 77);
    const pf::RecordedDraw d = OnlyQuad();
    EXPECT_EQ(d.vertices[0].color.a, 77);
    EXPECT_NEAR(Glyph(0).y, 185, kEps);
}

TEST_F(NumberTest, TheScaledFormScalesAdvancesButNotHotSpots) {
    g->SetComma(3, 4);
    g->DrawImageNumber(1, 1234, 101, 300, 255, 0, 0, 2.0f, 2.0f, 1);
    EXPECT_EQ(Drawn(), "1,234");
    const int width = 2 * (4 * 20 + 8);
    EXPECT_EQ(g->GetFrontNumberPos(), 101 - width / 2);
    EXPECT_EQ(g->GetBackNumberPos(), 101 - width / 2 + width);
    EXPECT_FALSE(g->commaOn);
    const std::vector<pf::RecordedDraw> moved = Quads();
    const pf::Rect first = moved[0].bounds();
    EXPECT_NEAR(first.w, 40, kEps);
    EXPECT_NEAR(moved[2].bounds().x - first.x, 40 + 16, kEps) << "advances are scaled";

    // The comma offset is scaled too, and its y goes the other way: (2 * 3, 2 * 4) up.
    device.clearDraws();
    g->SetComma(0, 0);
    g->DrawImageNumber(1, 1234, 101, 300, 255, 0, 0, 2.0f, 2.0f, 1);
    const pf::Rect still = Quads()[1].bounds(), comma = moved[1].bounds();
    EXPECT_NEAR(comma.x - still.x, 6, kEps);
    EXPECT_NEAR(comma.y - still.y, 8, kEps);
}

TEST_F(NumberTest, DrawNumberHasNoCommasAndKeepsFractions) {
    g->SetComma(0, 10);
    g->DrawNumber(1, 1234, 101, 300, 255, 0, 0, 1.5f, 1);
    EXPECT_EQ(Drawn(), "1234");
    EXPECT_FALSE(g->commaOn);
    const float width = 4 * 20 * 1.5f;
    EXPECT_EQ(g->GetFrontNumberPos(), static_cast<int>(101 - width / 2));
    EXPECT_EQ(g->GetBackNumberPos(), static_cast<int>(101 - width / 2 + width));

    device.clearDraws();
    g->DrawNumber(1, 12, 100, 300, 255, 0, 0, 1, 1001);  // not reduced: acts as 0
    EXPECT_EQ(g->GetFrontNumberPos(), 100);
    // The scaled glyph blit's placement adds sx - tx, with tx = cx / w = 0.1.
    EXPECT_NEAR(Glyph(0).x, 100 + (1 - 0.1f), kEps);
}

}  // namespace
