// The bitmap font as the game's reader sees it: it parses, holds every character of the
// system's texts, and every glyph lies on its page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bitmap_font.h"
#include "canvas.h"
#include "platform/image.h"
#include "platform/label_bmfont.h"

namespace {

class BitmapFontTest : public ::testing::Test {
protected:
    // The font is built once and shared by all the tests of the suite, so they must only read it.
    // If the fonts do not load, font_ stays null.
    static void SetUpTestSuite() {
        ASSERT_TRUE(assets::InitFonts(TAMBLE_NANUM_DIR));
        font_ = new assets::BitmapFont(assets::MakeBitmapFont("JejuGothic_0.png"));
    }
    static void TearDownTestSuite() { delete font_; }
    static assets::BitmapFont* font_;
};
assets::BitmapFont* BitmapFontTest::font_ = nullptr;

TEST_F(BitmapFontTest, ParsesWithTheLabelsReaderAndNamesItsPage) {
    pf::BMFontInfo info;
    ASSERT_TRUE(pf::ParseBMFont(font_->fnt, &info));
    ASSERT_EQ(info.pages.size(), 1u);
    // The page name is the one given to MakeBitmapFont in the suite's set-up, so the two strings
    // must change together.
    EXPECT_EQ(info.pages[0], "JejuGothic_0.png");
    // Equal counts mean that no character of the set was dropped on the way through the font text
    // and its parser.
    EXPECT_EQ(info.glyphs.size(), assets::BitmapFontCharset().size());
    EXPECT_GT(info.lineHeight, assets::kBitmapFontSize);
    EXPECT_GT(info.base, assets::kBitmapFontSize / 2);
    EXPECT_LT(info.base, info.lineHeight);
}

TEST_F(BitmapFontTest, HoldsEveryCharacterOfTheGamesTexts) {
    pf::BMFontInfo info;
    ASSERT_TRUE(pf::ParseBMFont(font_->fnt, &info));
    const char* texts[] = {
        "구글 플레이 서비스 로그인에 실패 하였습니다. 게임을 종료합니다.",
        "Google Play Service Login Error Exit Game",
        "보렐 탬블에 초대합니다! Invite Vorel Tamble!",
        "네트웍이 불안합니다. 다시 접속합니다. 아무곳이나 터치하세요!",
        "Please Check Your Network 0123456789 stage;%d;",
    };
    for (const char* t : texts) {
        // The texts are compared by code point, not by byte, so a Hangul syllable is one lookup.
        // Format marks such as %d are looked up as plain characters.
        std::vector<uint32_t> codes;
        pf::DecodeUtf8(t, &codes);
        for (uint32_t c : codes) EXPECT_TRUE(info.glyphs.count(c)) << std::hex << c;
    }
    EXPECT_GE(assets::BitmapFontCharset().size(), 2350u + 95u);
}

TEST_F(BitmapFontTest, EveryGlyphLiesOnThePageAndAdvances) {
    pf::BMFontInfo info;
    ASSERT_TRUE(pf::ParseBMFont(font_->fnt, &info));
    pf::Image page;
    ASSERT_TRUE(pf::DecodeImage(font_->pagePng.data(), font_->pagePng.size(), &page));
    EXPECT_EQ(page.width, info.scaleW);
    EXPECT_EQ(page.height, info.scaleH);
    for (const auto& g : info.glyphs) {
        EXPECT_GT(g.second.xadvance, 0) << g.first;
        // The sum is the first column after the glyph, so it may equal the page width: x 500 with
        // width 12 just fits a page of 512.
        EXPECT_LE(g.second.x + g.second.width, page.width) << g.first;
        EXPECT_LE(g.second.y + g.second.height, page.height) << g.first;
    }
    // A glyph's box holds ink: the middle of "가" is not empty.
    const pf::BMGlyph& ga = info.glyphs.at(0xAC00);
    // Counts the pixels in the whole box whose alpha, the fourth byte, is above 128. A box
    // pointing at a blank part of the page would give 0.
    int ink = 0;
    for (int y = ga.y; y < ga.y + ga.height; ++y)
        for (int x = ga.x; x < ga.x + ga.width; ++x)
            ink += page.rgba[(static_cast<size_t>(y) * page.width + x) * 4 + 3] > 128;
    EXPECT_GT(ink, 40);
}

}  // namespace
