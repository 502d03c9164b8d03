// Text fields: mark-up tags, line breaking, UTF-8 glyphs, bounds, the typewriter and where the
// field and the lists draw.
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "render/graphics.h"
#include "support/contract_catcher.h"
#include "support/record_env.h"
#include "text/font.h"

namespace {

// Lays marked-up text out as one label per glyph and checks the glyphs, their positions and the
// number of breaks, or what the record device drew. There are two kinds of layout: numbered lists,
// which take their size as an argument, and the single field, which uses SetSize and can be
// streamed. Lay fills list 0, and Glyphs, At and Box read it back, so their results hold only
// until the next Lay. Expected places are worked out from measured glyph boxes, because glyph
// sizes depend on the fonts installed.
class TextFieldTest : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        g_Grp = new Graphics();
        font = std::make_unique<Font>();
    }
    void TearDown() override {
        // The glyph labels are released before the device is detached in RecordEnv::TearDown.
        font.reset();
        delete g_Grp;
        ResetGlobals();
        RecordEnv::TearDown();
    }
    // List 0 laid out at size 24, black.
    int Lay(const std::string& text, int width = 1000, int size = 24) {
        // The result counts line breaks, not lines or glyphs: "AB<R>CD" gives 1 and an unbroken
        // line gives 0.
        return font->CreateTextFiledList(0, text.c_str(), width, 0, 0, 0, size, 255);
    }
    std::vector<std::string> Glyphs(int list = 0) const {
        std::vector<std::string> out;
        for (int i = 0; i < font->listCount[list]; ++i)
            out.push_back(font->listGlyphs[list][i]->string());
        return out;
    }
    // Positions are whole numbers relative to the start of the first line, with y negative for the
    // lines below it.
    Font::GlyphPos At(int i) const { return font->listPositions[0][i]; }
    pf::Rect Box(int i) const { return font->listGlyphs[0][i]->textureRect(); }
    std::unique_ptr<Font> font;
};

TEST_F(TextFieldTest, LineBreakTagStartsTheNextLineBelowTheTallestGlyph) {
    EXPECT_EQ(Lay("AB<R>CD"), 1);
    ASSERT_EQ(Glyphs(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Only the glyphs of the finished line count. If the taller of A and B is 28 high, the next
    // line lies at -30.
    const int h = std::max(static_cast<int>(Box(0).h), static_cast<int>(Box(1).h));
    ASSERT_GT(h, 20);
    EXPECT_EQ(At(0).x, 0);
    EXPECT_EQ(At(0).y, 0);
    EXPECT_EQ(At(1).x, static_cast<int>(Box(0).w));
    EXPECT_EQ(At(1).y, 0);
    EXPECT_EQ(At(2).x, 0);
    EXPECT_EQ(At(2).y, -(h + 2));
    EXPECT_EQ(At(3).y, -(h + 2));
}

TEST_F(TextFieldTest, WrapsAfterTheGlyphThatCrossesTheWidthEvenInAWord) {
    const std::string word = "Internationalization";
    ASSERT_EQ(Lay(word), 0);
    // Measured on the unbroken layout, so it must be read before the second Lay replaces it; glyph
    // 19 is the last of 20.
    const float full = At(19).x + Box(19).w;
    const int width = static_cast<int>(full / 2);
    const int breaks = Lay(word, width);
    // The first line runs past half the full width, so the remainder is shorter than half and
    // needs no second break.
    EXPECT_EQ(breaks, 1);
    int k = 0;  // the first glyph whose right edge passes the width
    while (static_cast<int>(At(k).x + Box(k).w) <= width) ++k;
    EXPECT_EQ(At(k).y, 0);  // stays at the end of its line
    EXPECT_EQ(At(k + 1).x, 0);
    EXPECT_LT(At(k + 1).y, 0);
    // Breaking inside the word neither drops a glyph nor adds a hyphen.
    EXPECT_EQ(Glyphs().size(), word.size());
}

TEST_F(TextFieldTest, SpacesTakeRoom) {
    Lay("a b");
    // The space is a glyph of its own, at index 1, with a texture that has a width.
    EXPECT_GT(At(2).x, At(1).x);
    EXPECT_GT(Box(1).w, 0);
}

TEST_F(TextFieldTest, UnknownEmptyAndUnterminatedTags) {
    struct Case {
        const char* text;
        std::vector<std::string> glyphs;
        int breaks;
    } cases[] = {
        {"a<X>b", {"a", ">", "b"}, 0},                         // dropped, its '>' shows
        {"a<>b", {"a", "<", ">", "b"}, 0},                     // no tag at all
        {"a<Rbc", {"a"}, 1},                                   // takes the rest of the text
        {"a<", {"a", "<"}, 0},                                 // nothing after the '<'
        {"<C9>x<F7>y", {"x", "y"}, 0},                         // out-of-range numbers are ignored
        {"<Qxxxxxxxxxxxxxxxxxxxxxxxxxxxxx>z", {">", "z"}, 0},  // a tag longer than 19
    };
    for (const Case& c : cases) {
        // The break count tells a tag that was carried out from one that was dropped: "<R" without
        // its end still breaks the line, while "<X>" does not.
        EXPECT_EQ(Lay(c.text), c.breaks) << c.text;
        EXPECT_EQ(Glyphs(), c.glyphs) << c.text;
    }
}

TEST_F(TextFieldTest, SizeColourAndFontTags) {
    // Colour 1 and font 3 are registered before the layout, whose tags refer to them by number.
    font->RegistColor(1, 10, 20, 30);
    font->RegistFont(3, "NoSuchFamily", Font::FONT_SYSTEM);
    Lay("A<S30>A<C1>c<F3>f");
    ASSERT_EQ(Glyphs().size(), 4u);
    EXPECT_EQ(font->listGlyphs[0][0]->fontSize(), 24);
    EXPECT_EQ(font->listGlyphs[0][1]->fontSize(), 30);
    EXPECT_GT(Box(1).h, Box(0).h);
    const pf::Color3B black = font->listGlyphs[0][1]->color();
    // The channels are added as int, so the sum cannot wrap and is 0 only when all three are.
    EXPECT_EQ(black.r + black.g + black.b, 0);
    const pf::Color3B tagged = font->listGlyphs[0][2]->color();
    EXPECT_EQ(tagged.r, 10);
    EXPECT_EQ(tagged.b, 30);
    // A tag works from its place onwards: "c" still has the empty name of font 0, and only "f"
    // after <F3> gets the new one.
    EXPECT_EQ(font->listGlyphs[0][2]->fontName(), "");
    EXPECT_EQ(font->listGlyphs[0][3]->fontName(), "NoSuchFamily");
}

TEST_F(TextFieldTest, ThreeByteCharactersAreOneGlyphAndTwoByteOnesBreak) {
    const std::string korean = "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4";  // 가나다
    Lay(korean);
    EXPECT_EQ(Glyphs(), (std::vector<std::string>{"\xEA\xB0\x80", "\xEB\x82\x98", "\xEB\x8B\xA4"}));
    EXPECT_GT(Box(0).w, 15);
    Lay("\xC3\xA9!");  // é
    // The two bytes of the character become two separate glyphs, so only three-byte sequences are
    // kept together here.
    EXPECT_EQ(Glyphs(), (std::vector<std::string>{"\xC3", "\xA9", "!"}));
    Lay("x\xEA\xB0");  // a three-byte lead cut short
    // The text ends after one following byte, and the three glyphs are "x" and one for each
    // leftover byte.
    EXPECT_EQ(Glyphs().size(), 3u);
}

TEST_F(TextFieldTest, PoolsAndTextsAreBounded) {
    const std::string many(1500, 'a');
    Lay(many);
    EXPECT_EQ(font->listCount[0], Font::LIST_GLYPH_MAX);
    font->SetSize(8);
    // The great width keeps the text from wrapping. The field stops one short of TEXT_LEN, which
    // leaves room for a terminating zero.
    font->CreateTextFiled(many.c_str(), 100000, 0, 0, 0, 255);
    EXPECT_EQ(font->fieldCount, Font::TEXT_LEN - 1);
    // Made only now because its constructor sets the count to zero; the two calls below must each
    // break one contract.
    testenv::ContractCatcher contracts;
    // Lists run from 0 to 9, so 10 is the first number out of range.
    EXPECT_EQ(font->CreateTextFiledList(10, "x", 100, 0, 0, 0, 24, 255), 0);
    font->DrawTextFiledList(-1, 0, 0, 0);  // no such list: nothing
    EXPECT_EQ(contracts.count(), 2);
}

TEST_F(TextFieldTest, TypewriterShowsOneGlyphEveryThirdDrawWithDelay2) {
    font->SetSize(20);
    font->CreateTextFiled("abcd", 600, 0, 0, 0, 255);
    // Must come after the layout, because CreateTextFiled switches streaming off.
    font->SetStreamText(2);
    std::vector<size_t> shown;
    // Streaming counts draws and not time: the clock stands still here. With delay 2 the glyphs
    // appear on draws 3, 6, 9 and 12, and the extra draws let the stream end.
    for (int frame = 0; frame < 15; ++frame) {
        device.clearDraws();
        font->DrawTextFiled(100, 200, 0);
        shown.push_back(device.draws().size());
    }
    EXPECT_EQ(shown, (std::vector<size_t>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4}));
    EXPECT_EQ(font->streamDelay, 0);  // ended
    // A new layout turns it off.
    font->SetStreamText(2);
    font->CreateTextFiled("ab", 600, 0, 0, 0, 255);
    device.clearDraws();
    font->DrawTextFiled(100, 200, 0);
    EXPECT_EQ(device.draws().size(), 2u);
}

TEST_F(TextFieldTest, SingleFieldAnchorsEachGlyphByAlign) {
    g_Grp->screenOffsetY = 30;  // not applied to the single field
    font->SetSize(20);
    font->CreateTextFiled("W", 600, 0, 0, 0, 255);
    const pf::Rect box = font->fieldGlyphs[0]->textureRect();
    // The point is at 1138 - 200 = 938 in the recorded y, which runs up. In these cases align % 3
    // picks left, centre or right, and align / 3 puts the glyph below, across or above the point;
    // 4 centres it both ways.
    struct Case {
        int align;
        float left, bottom;
    } cases[] = {{0, 100, 938 - box.h},
                 {4, 100 - box.w / 2, 938 - box.h / 2},
                 {8, 100 - box.w, 938},
                 {6, 100, 938}};
    for (const Case& c : cases) {
        device.clearDraws();
        font->DrawTextFiled(100, 200, c.align);
        ASSERT_EQ(device.draws().size(), 1u);
        EXPECT_FLOAT_EQ(device.draws()[0].bounds().x, c.left) << c.align;
        EXPECT_FLOAT_EQ(device.draws()[0].bounds().y, c.bottom) << c.align;
    }
}

TEST_F(TextFieldTest, ListsDrawFromTheBottomLeftOfTheFirstLineAndIgnoreAlign) {
    g_Grp->screenOffsetX = 4;
    g_Grp->screenOffsetY = 30;
    Lay("AB<R>C");
    auto drawWith = [&](int align) {
        device.clearDraws();
        font->DrawTextFiledList(0, 100, 500, align);
        return device.draws();
    };
    // Both results come from the same layout, so a difference could come only from the align.
    const auto six = drawWith(6);
    const auto zero = drawWith(0);
    ASSERT_EQ(six.size(), 3u);
    for (size_t i = 0; i < six.size(); ++i) {
        EXPECT_EQ(six[i].bounds().x, zero[i].bounds().x);
        EXPECT_EQ(six[i].bounds().y, zero[i].bounds().y);
    }
    EXPECT_FLOAT_EQ(six[0].bounds().x, 104);
    // Lists measure from 1140, not from the single field's 1138, and do apply the screen offset:
    // 1140 - 500 - 30 = 610.
    EXPECT_FLOAT_EQ(six[0].bounds().y, 1140 - 500 - 30);
    // At(2).y is negative, so "C" is drawn lower than the first line.
    EXPECT_FLOAT_EQ(six[2].bounds().y, 1140 - 500 - 30 + At(2).y);
}

TEST_F(TextFieldTest, TenListsKeepTheirOwnLayouts) {
    for (int i = 0; i < Font::LIST_MAX; ++i) {
        // Each list gets a different length, from 1 to 10, and the counts are read only after all
        // are laid out, so a list that overwrote another would show.
        const std::string text(static_cast<size_t>(i + 1), 'a');
        font->CreateTextFiledList(i, text.c_str(), 500, 0, 0, 0, 20, 255);
    }
    for (int i = 0; i < Font::LIST_MAX; ++i) EXPECT_EQ(font->listCount[i], i + 1);
}

}  // namespace
