// Single lines of text: placement by align, the letterbox offset, the skipped band, the last
// text position, bitmap fonts, and the string table file.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "render/graphics.h"
#include "support/record_env.h"
#include "text/font.h"
#include "ui/ui_env.h"

namespace {

// Runs a Font against the record device and checks single-line draws, the last text position and
// the string table. SetUp puts a fresh Graphics in g_Grp, and each test then calls MakeFont
// itself, so that files such as the bitmap font can be written first. Drawn isolates what one call
// drew, while the labels, names and table entries are read straight from the Font's own members.
class FontTest : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        g_Grp = new Graphics();
    }
    void TearDown() override {
        // The font goes first, while g_Grp and the record device are still in place;
        // RecordEnv::TearDown detaches the device last.
        font.reset();
        // The cache belongs to the class and not to this font, so it is emptied here; the next
        // test has another resource folder.
        pf::LabelBMFont::PurgeCachedFonts();
        delete g_Grp;
        ResetGlobals();
        RecordEnv::TearDown();
    }
    void MakeFont() { font = std::make_unique<Font>(); }
    void WriteBytes(const std::string& name, const std::string& bytes) {
        FILE* f = fopen((folder + name).c_str(), "wb");
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // The draws of one call.
    std::vector<pf::RecordedDraw> Drawn(const std::function<void()>& draw) {
        // Clearing first leaves out earlier draws. The result is a copy, so two results can be
        // compared after later clears.
        device.clearDraws();
        draw();
        return device.draws();
    }
    std::unique_ptr<Font> font;
};

std::string Int(int32_t v) {
    std::string out(4, '\0');
    memcpy(out.data(), &v, 4);  // the table is in the reader's native order
    return out;
}

TEST_F(FontTest, StartsWithTheFourRegisteredFonts) {
    MakeFont();
    EXPECT_STREQ(font->fontNames[0], "");
    EXPECT_STREQ(font->fontNames[1], "\xB1\xC3\xBC\xAD\xC3\xBC");  // CP949
    EXPECT_STREQ(font->fontNames[2], "fonts/JejuGothic.fnt");
    EXPECT_STREQ(font->fontNames[3], "");
    EXPECT_EQ(font->fontTypes[2], Font::FONT_BITMAP);
    EXPECT_EQ(font->fontTypes[3], Font::FONT_SYSTEM);
    EXPECT_EQ(font->fontSize, 16);
    EXPECT_EQ(font->currentFont, 0);
    // Of 200 characters the first 79 are kept, which makes 80 bytes with the terminating zero.
    const std::string longName(200, 'n');
    font->RegistFont(3, longName.c_str(), 0);
    EXPECT_EQ(std::string(font->fontNames[3]), std::string(79, 'n'));
}

TEST_F(FontTest, AlignPlacesTheLineAndTheEndPointIsTheSameForAll) {
    MakeFont();
    g_Grp->screenOffsetX = 5;
    g_Grp->screenOffsetY = 20;
    font->SetSize(24);
    // Aligns 1 and 2 centre the line on x and end it there; the out-of-range 3 and -4 fall back to
    // starting at x, like 0.
    struct Case {
        int align;
        float anchor;  // fraction of the width left of x
    } cases[] = {{0, 0}, {1, 0.5f}, {2, 1}, {3, 0}, {-4, 0}};
    for (const Case& c : cases) {
        const auto draws = Drawn([&] { font->DrawText("Hello", 100, 500, c.align, 9, 8, 7, 200); });
        ASSERT_EQ(draws.size(), 1u) << c.align;
        const pf::Rect r = draws[0].bounds();
        const float width = font->systemLabel->textureRect().w;
        // Without a real width the anchors would coincide and the checks below would prove
        // nothing.
        ASSERT_GT(width, 20);
        EXPECT_FLOAT_EQ(r.x, 105 - width * c.anchor) << c.align;
        // Text y runs down and the recorded y runs up: 500 plus the offset 20 less 2 is 518, and
        // 1138 - 518 = 620.
        EXPECT_FLOAT_EQ(r.y, 1138 - (500 + 20 - 2)) << c.align;  // the bottom edge
        EXPECT_EQ(draws[0].vertices[0].color.a, 200);
        const pf::Vec2 end = font->GetLastTextPos();
        // With a width of 60 the end is 165 for every align, even for align 2, whose visible right
        // edge is at 105.
        EXPECT_FLOAT_EQ(end.x, 105 + width) << c.align;
        EXPECT_FLOAT_EQ(end.y, 500 + 20 - 2) << c.align;
    }
}

TEST_F(FontTest, LinesOutsideTheBandAreSkipped) {
    MakeFont();
    // Gives the last position a known y of 298 (300 - 2), which the first two skipped lines must
    // leave alone.
    font->DrawText("first", 10, 300, 0, 0, 0, 0, 255);
    // The band includes both its ends, -48 and 1190. The order matters: -49 comes after -48, so
    // its skipped draw must still report -50.
    struct Case {
        int y;
        size_t draws;
    } cases[] = {{1200, 0}, {1191, 0}, {1190, 1}, {-40, 1}, {-48, 1}, {-49, 0}};
    for (const Case& c : cases) {
        const pf::Vec2 before = font->GetLastTextPos();
        EXPECT_EQ(Drawn([&] { font->DrawText("x", 10, c.y, 0, 0, 0, 0, 255); }).size(), c.draws)
            << c.y;
        const float y = font->GetLastTextPos().y;
        EXPECT_EQ(y, c.draws ? static_cast<float>(c.y - 2) : before.y) << c.y;
    }
}

TEST_F(FontTest, ConvertFlagsDoNotChangeTheOutput) {
    MakeFont();
    const auto plain = Drawn([&] { font->DrawText("abc", 10, 300, 0, 0, 0, 0, 255); });
    font->SetConvertUTF8(true);
    font->Store();
    const auto stored = Drawn([&] { font->DrawText("abc", 10, 300, 0, 0, 0, 0, 255); });
    font->Restore();
    ASSERT_EQ(plain.size(), stored.size());
    EXPECT_EQ(plain[0].bounds().x, stored[0].bounds().x);
    EXPECT_EQ(plain[0].texture, stored[0].texture);  // not even re-rasterised
    // The flag was on when Store ran, yet it reads false after Restore.
    EXPECT_FALSE(font->convertFlag);
}

TEST_F(FontTest, AnUnknownFontTypeDrawsNothing) {
    MakeFont();
    // Registering and selecting type 7 goes through; it is the draw that yields nothing.
    font->RegistFont(3, "", 7);
    font->SetFont(3);
    EXPECT_TRUE(Drawn([&] { font->DrawText("abc", 10, 300, 0, 0, 0, 0, 255); }).empty());
}

TEST_F(FontTest, TooLongTextIsCutOnACharacterBoundary) {
    MakeFont();
    // The leading "a" shifts the three-byte syllables: 1 + 340 * 3 = 1021, and one more would end
    // at 1024. Without it 341 syllables would fill 1023 bytes exactly, and a cut by bytes alone
    // would pass too.
    std::string text = "a";
    for (int i = 0; i < 500; ++i) text += "\xEA\xB0\x80";  // 1501 bytes
    font->DrawText(text.c_str(), 10, 300, 0, 0, 0, 0, 255);
    EXPECT_EQ(font->systemLabel->string().size(), 1021u);  // "a" and 340 whole syllables
}

TEST_F(FontTest, BitmapFontLinesScaleBySizeOver32) {
    ASSERT_EQ(system(("mkdir -p " + folder + "fonts").c_str()), 0);
    WriteBytes("fonts/JejuGothic.fnt",
               "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
               "page id=0 file=\"jeju_0.png\"\n"
               "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=4 xadvance=11 page=0\n"
               "char id=66 x=10 y=0 width=10 height=12 xoffset=0 yoffset=4 xadvance=11 page=0\n");
    // The page line names its picture without a folder, and the picture is put beside the .fnt
    // file.
    testenv::WriteSheet(folder, "fonts/jeju_0", {}, 64, 64);
    MakeFont();
    EXPECT_EQ(font->bitmapLabel, nullptr) << "the bitmap font's page loads before it is used";
    font->SetFont(2);
    ASSERT_NE(font->bitmapLabel, nullptr);
    // The scale is the size over 32, so 64 gives 2.
    font->SetSize(64);
    const auto draws = Drawn([&] { font->DrawText("AB", 100, 500, 0, 255, 0, 0, 255); });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(font->bitmapLabel->scaleX(), 2.0f);
    const float width = font->bitmapLabel->contentSize().width;  // before scaling
    // The end point advances by the unscaled width, although the line is drawn at twice that
    // scale.
    EXPECT_FLOAT_EQ(font->GetLastTextPos().x, 100 + width);
    EXPECT_FLOAT_EQ(draws[0].bounds().x, 100);
}

TEST_F(FontTest, StringTableIsCountedFromOneAndBounded) {
    const std::string korean = "\xEC\x95\x88\xEB\x85\x95";  // 안녕
    const std::string longText(1500, 'L');
    // The file is a count, then for each entry an id, a length in bytes and the text without a
    // terminating zero.
    WriteBytes("strings.dat", Int(3) + Int(40) + Int(5) + "Hello" + Int(41) + Int(6) + korean +
                                  Int(42) + Int(1500) + longText);
    MakeFont();
    EXPECT_STREQ(font->GetString(1), "");  // nothing loaded yet
    EXPECT_EQ(font->LoadTextFiled("strings.dat"), 3);
    EXPECT_STREQ(font->GetString(1), "Hello");
    EXPECT_EQ(std::string(font->GetString(2)), korean);
    // A text of 1500 bytes is cut to 1023.
    EXPECT_EQ(std::string(font->GetString(3)), std::string(1023, 'L'));
    // The id is stored but is not the key: GetString(1) finds the entry whose id is 40.
    EXPECT_EQ(font->stringTable[0].id, 40);
    EXPECT_STREQ(font->GetString(0), "");
    EXPECT_STREQ(font->GetString(4), "");
    font->SetSize(20);
    // The integer overload also takes the position from one, so 1 draws "Hello".
    const auto byId = Drawn([&] { font->DrawText(1, 10, 300, 0, 0, 0, 0, 255); });
    EXPECT_EQ(byId.size(), 1u);
    EXPECT_EQ(font->systemLabel->string(), "Hello");
}

TEST_F(FontTest, DamagedOrMissingStringTables) {
    MakeFont();
    // A count far beyond the file and a length past its end.
    WriteBytes("bad.dat", Int(100000000) + Int(1) + Int(50) + "short");
    // The result is the number of entries really read, not the count in the file; the one entry
    // keeps the 5 bytes present of the 50 promised.
    EXPECT_EQ(font->LoadTextFiled("bad.dat"), 1);
    EXPECT_STREQ(font->GetString(1), "short");
    WriteBytes("negative.dat", Int(-3));
    EXPECT_EQ(font->LoadTextFiled("negative.dat"), 0);
    EXPECT_EQ(font->LoadTextFiled("no-such-table.dat"), 0);
    // The entry "short" is gone after the two loads that returned 0, so an old table does not show
    // through.
    EXPECT_STREQ(font->GetString(1), "");
}

}  // namespace
