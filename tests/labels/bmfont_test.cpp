/*
 * Checks bitmap fonts from the raw text of a font file up to the quads a label draws. The parser
 * and UTF-8 tests work on plain strings, while the fixture tests build labels from a font in a
 * temporary folder and inspect the draws kept by a recording device, so no GPU is needed. The
 * director's device, the font cache and the log settings are global, so the fixture sets them
 * before each test and puts them back in a fixed order. The expected positions follow from the
 * metrics in mini.fnt, such as a line height of 20 and a kerning of -2 between A and B.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "backends/record/record_device.h"
#include "platform/director.h"
#include "platform/image.h"
#include "platform/label_bmfont.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

const std::string kFnt = std::string(TAMBLE_TEST_DATA_DIR) + "/fonts/mini.fnt";

// Binary mode keeps the bytes as they are, which matters to the tests that cut the text at byte
// offsets. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The font next to a generated 64x64 page in a fresh folder, as a game ships them.
class BMFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Director::get().setDevice(&dev_);
        pf::LabelBMFont::PurgeCachedFonts();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // afterwards `pattern` holds the name of the folder it made.
        std::string pattern = (fs::temp_directory_path() / "bmfont_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::copy_file(kFnt, dir_ + "/mini.fnt");
        pf::Image page;
        // The size must match the 64 x 64 scale given in the font file, and the picture's name the
        // page name there. The pixels are plain white because the tests look at quads and texture
        // coordinates, not at glyph shapes.
        page.width = page.height = 64;
        page.rgba.assign(64 * 64 * 4, 255);
        ASSERT_TRUE(pf::SavePng(dir_ + "/mini_0.png", page));
        logPath_ = dir_ + "/log.txt";
        // The log goes to a file in the test's own folder so that LogLinesWith counts only the
        // lines of this test.
        pf::SetLogQuiet(true);
        pf::SetLogFile(logPath_);
    }
    void TearDown() override {
        // The order matters: the pool and the font cache let go of labels and fonts while the
        // device is still set. The director must then drop its pointer to dev_, which dies with
        // the fixture, and the log must leave the folder before the folder is deleted.
        pf::AutoreleasePool::get().drain();
        pf::LabelBMFont::PurgeCachedFonts();
        pf::SetLogFile("");
        pf::SetLogQuiet(false);
        pf::Director::get().reset();
        pf::Director::get().setDevice(nullptr);
        fs::remove_all(dir_);
    }
    // Counts matching lines, not matches within a line. A log file that does not exist counts as
    // 0.
    int LogLinesWith(const std::string& needle) const {
        std::ifstream in(logPath_);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(needle) != std::string::npos) ++n;
        return n;
    }
    std::string font() const { return dir_ + "/mini.fnt"; }

    pf::RecordDevice dev_;
    std::string dir_;
    std::string logPath_;
};

void ExpectRect(const pf::Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}

TEST(BMFontParse, ReadsQuotedValuesAnyKeyOrderAndKerning) {
    pf::BMFontInfo info;
    ASSERT_TRUE(pf::ParseBMFont(ReadAll(kFnt), &info));
    EXPECT_EQ(info.face, "Mini Sans");
    EXPECT_EQ(info.lineHeight, 20);
    EXPECT_EQ(info.base, 16);
    EXPECT_EQ(info.scaleW, 64);
    ASSERT_EQ(info.pages.size(), 1u);
    EXPECT_EQ(info.pages[0], "mini_0.png");
    ASSERT_EQ(info.glyphs.size(), 5u);           // letter=" " must not end the line early
    const pf::BMGlyph& b = info.glyphs.at('B');  // keys in another order
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.width, 9);
    EXPECT_EQ(b.xadvance, 10);
    // 44032 is 0xAC00, the Hangul syllable that the label tests write as the bytes EA B0 80.
    const pf::BMGlyph& ga = info.glyphs.at(44032);
    EXPECT_EQ(ga.y, 16);
    EXPECT_EQ(ga.height, 14);
    EXPECT_EQ(info.kerning('A', 'B'), -2);
    // A pair is ordered, and one that is not listed has a kerning of 0.
    EXPECT_EQ(info.kerning('B', 'A'), 0);
}

struct MalformedCase {
    const char* name;
    std::string text;
    std::vector<uint32_t> glyphs;  // ids that must be there; nothing else may be
};

TEST(BMFontParse, SkipsMalformedLines) {
    // Appended after most of the bad lines to show that parsing goes on with the next line: 65
    // must survive whatever came before it.
    const std::string good = "char id=65 width=3 height=4 xadvance=5\n";
    // 1114111 is 0x10FFFF, the last Unicode code point, so 1114112 is the first id to be refused.
    // The NUL case passes its length of 20 explicitly, as the string would otherwise end at the
    // NUL; its id value is then not a clean number, and the line is dropped.
    const std::vector<MalformedCase> cases = {
        {"id not a number", "char id=abc x=1\n" + good, {65}},
        {"id with trailing junk", "char id=66x\n" + good, {65}},
        {"id past unicode", "char id=1114112\nchar id=1114111\n" + good, {65, 0x10FFFF}},
        {"negative size", "char id=66 width=-3\n" + good, {65}},
        {"no id", "char x=1 y=2\n" + good, {65}},
        {"number too long", "char id=99999999999999999999\n" + good, {65}},
        {"empty value", "char id= width=2\n" + good, {65}},
        {"bare words and stray =", "char = == id==3 width\n=\n\n" + good, {65}},
        {"unterminated quote", "info face=\"Broken\n" + good, {65}},
        {"page id far out", "page id=99999 file=a.png\n" + good, {65}},
        {"bad page of a glyph", "char id=66 page=-1\n" + good, {65}},
        {"crlf endings", "common lineHeight=9\r\nchar id=66 width=1\r\n", {66}},
        {"nul bytes", std::string("char id=66\0 width=1\n", 20) + good, {65}},
        {"unknown tags and keys", "frob a=1\nchar id=65 mystery=\"x y\" width=1\n", {65}},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        pf::BMFontInfo info;
        EXPECT_TRUE(pf::ParseBMFont(c.text, &info));
        // The equal count together with the lookups below shows that exactly the listed ids are
        // present.
        EXPECT_EQ(info.glyphs.size(), c.glyphs.size());
        for (uint32_t id : c.glyphs) EXPECT_EQ(info.glyphs.count(id), 1u) << id;
        // A page id of 99999 must not make the page list grow to that size.
        EXPECT_LE(info.pages.size(), 256u);
    }
}

TEST(BMFontParse, KerningNeedsAllThreeValues) {
    pf::BMFontInfo info;
    ASSERT_TRUE(
        pf::ParseBMFont("char id=65\nkerning first=65 second=\nkerning first=65 amount=3\n"
                        "kerning amount=-1 second=66 first=65\n",
                        &info));
    // The first kerning line has an empty second and no amount, the next has no second at all.
    // Only the last is complete, with its keys in another order. It is kept although the text has
    // no char line for 66.
    EXPECT_EQ(info.kernings.size(), 1u);
    EXPECT_EQ(info.kerning('A', 'B'), -1);
}

TEST(BMFontParse, EveryPrefixOfAFileIsSafe) {
    const std::string text = ReadAll(kFnt);
    // Runs from the empty text to the whole file. The result is ignored, as short prefixes have no
    // glyph yet. A cut id such as 3 instead of 32 stands in place of the full one, so the count
    // never passes 5.
    for (size_t n = 0; n <= text.size(); ++n) {
        pf::BMFontInfo info;
        pf::ParseBMFont(text.substr(0, n), &info);
        EXPECT_LE(info.glyphs.size(), 5u);
    }
    pf::BMFontInfo info;
    // Well-formed lines are not enough: without a single glyph the parse reports failure.
    EXPECT_FALSE(pf::ParseBMFont("info face=x\ncommon lineHeight=3\n", &info));
}

TEST(BMFontParse, ATruncatedFileKeepsTheGlyphsOfItsLinesAsCut) {
    // The fixture's lines: info, common, page, chars, the char lines of 32, 65, 66 (id after
    // xadvance), 67 and 44032, kernings, kerning. Cut at the end of each line, whole char lines
    // count and nothing else.
    const std::string text = ReadAll(kFnt);
    // Entry i is the number of glyphs after line i + 1. The four header lines give 0, so the parse
    // must fail there, and the two kerning lines add nothing to the 5.
    const size_t wholeLines[] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5};
    size_t line = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1)) {
        // Stops before reading past the table if the font file gains a line; the check after the
        // loop notices if it loses one.
        ASSERT_LT(line, std::size(wholeLines));
        pf::BMFontInfo info;
        EXPECT_EQ(pf::ParseBMFont(text.substr(0, end + 1), &info), wholeLines[line] > 0);
        EXPECT_EQ(info.glyphs.size(), wholeLines[line]) << "cut after line " << line + 1;
        ++line;
    }
    EXPECT_EQ(line, std::size(wholeLines));

    // Cut inside a char line: it is a glyph once its id has a digit, under the digits it has,
    // unless the cut leaves a size, offset, advance or page key with an empty value.
    struct Case {
        const char* cutAfter;  // the file up to and including the first match
        std::vector<uint32_t> glyphs;
        size_t kernings;
    };
    // For example, the file cut after "char id=3" yields glyph 3, but cut after "char id=32   x="
    // it yields none, since the empty x drops the whole line. "width=1" is a cut "width=10" and
    // still a valid number. "amount=-" has no digit, so that kerning does not count, while
    // "amount=-2" does.
    const std::vector<Case> cases = {
        {"char id=", {}, 0},
        {"char id=3", {3}, 0},
        {"char id=32   x=", {}, 0},
        {"char id=32   x=0  y=0  width=0", {32}, 0},
        {"xadvance=5  page=0 chnl=15 letter=\"", {32}, 0},  // an open quote
        {"char id=6", {32, 6}, 0},
        {"char id=65   x=0  y=0  width=1", {32, 65}, 0},
        {"char id=65   x=0  y=0  width=10 height=12 xoffset=1 yoffset=4  xadvance=", {32}, 0},
        {"char xadvance=10 id=", {32, 65}, 0},
        {"char xadvance=10 id=6", {32, 65, 6}, 0},
        {"char xadvance=10 id=66 page=", {32, 65}, 0},
        {"yoffset=4 xoffset=0 chnl=", {32, 65, 66}, 0},  // a key the glyph does not use
        {"char id=4403", {32, 65, 66, 67, 4403}, 0},
        {"kerning first=65 second=66 amount=", {32, 65, 66, 67, 44032}, 0},
        {"kerning first=65 second=66 amount=-", {32, 65, 66, 67, 44032}, 0},
        {"kerning first=65 second=66 amount=-2", {32, 65, 66, 67, 44032}, 1},
    };
    for (const Case& c : cases) {
        // The first match decides the cut: "char id=6" is found in the line of 65, as the line of
        // 66 begins with xadvance.
        const size_t at = text.find(c.cutAfter);
        ASSERT_NE(at, std::string::npos) << c.cutAfter;
        pf::BMFontInfo info;
        pf::ParseBMFont(text.substr(0, at + strlen(c.cutAfter)), &info);
        EXPECT_EQ(info.glyphs.size(), c.glyphs.size()) << c.cutAfter;
        for (uint32_t id : c.glyphs)
            EXPECT_EQ(info.glyphs.count(id), 1u) << c.cutAfter << ": " << id;
        EXPECT_EQ(info.kernings.size(), c.kernings) << c.cutAfter;
    }
}

TEST(Utf8, DecodesAndSkipsInvalidSequences) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint32_t> codes;
    };
    // Invalid bytes vanish without a replacement character, and decoding picks up again at the
    // next valid start: in EA 41 42 the lead byte is dropped but the A after it is kept. ED A0 80
    // would be the surrogate 0xD800 and F4 90 80 80 would be 0x110000. Some literals are split in
    // two because A and B are hex digits and would otherwise join the escape before them.
    const std::vector<Case> cases = {
        {"ascii", "AB", {'A', 'B'}},
        {"hangul", "\xEA\xB0\x80", {0xAC00}},
        {"two and four bytes", "\xC3\xA9\xF0\x9F\x98\x80", {0xE9, 0x1F600}},
        {"stray continuation",
         "A\x80"
         "B",
         {'A', 'B'}},
        {"bad lead byte",
         "A\xFF\xFE"
         "B",
         {'A', 'B'}},
        {"overlong",
         "\xC0\xAF\xE0\x80\x80"
         "A",
         {'A'}},
        {"surrogate",
         "\xED\xA0\x80"
         "A",
         {'A'}},
        {"past unicode",
         "\xF4\x90\x80\x80"
         "A",
         {'A'}},
        {"truncated at end", "A\xEA\xB0", {'A'}},
        {"lead then ascii",
         "\xEA"
         "AB",
         {'A', 'B'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> codes;
        pf::DecodeUtf8(c.text, &codes);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(BMFontTest, LaysOutLinesWithKerningAndLineHeight) {
    pf::LabelBMFont* label = pf::LabelBMFont::create("AB\nC\xEA\xB0\x80", font());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->lineCount(), 2);
    const pf::Size size = label->contentSize();
    EXPECT_FLOAT_EQ(size.width, 27);  // C + 가 advances
    EXPECT_FLOAT_EQ(size.height, 40);
    const auto& q = label->glyphQuads();
    // The line break gets no quad, so four glyphs give four quads.
    ASSERT_EQ(q.size(), 4u);
    // Line tops at y = 40 and 20; a glyph sits yoffset below its line's top.
    ExpectRect(q[0].rect, 1, 24, 10, 12);  // A
    ExpectRect(q[1].rect, 9, 24, 9, 12);   // B, pulled 2 left by kerning
    ExpectRect(q[2].rect, 0, 4, 10, 12);   // C
    ExpectRect(q[3].rect, 11, 4, 14, 14);  // 가
    // The glyph lies at 32,16 on the page and is 14 x 14, so its far edges are 46 and 30. v0 is
    // the top edge, as page rows count downwards.
    EXPECT_FLOAT_EQ(q[3].u0, 32 / 64.0f);
    EXPECT_FLOAT_EQ(q[3].v0, 16 / 64.0f);
    EXPECT_FLOAT_EQ(q[3].u1, 46 / 64.0f);
    EXPECT_FLOAT_EQ(q[3].v1, 30 / 64.0f);
}

TEST_F(BMFontTest, DrawAppliesAnchorScaleColourAndOpacity) {
    pf::LabelBMFont* label = pf::LabelBMFont::create("AB\nC\xEA\xB0\x80", font());
    ASSERT_NE(label, nullptr);
    label->setPosition(100, 200);
    label->setScale(2);
    label->setColor({255, 0, 128});
    label->setOpacity(128);
    label->visit();
    const auto& draws = dev_.draws();
    ASSERT_EQ(draws.size(), 4u);
    // Anchor (0.5, 0.5) of the 27 x 40 block sits on the position.
    const pf::Rect a = draws[0].bounds();
    // Each corner is taken relative to the block's centre (13.5, 20), doubled and added to the
    // position: A starts at x = 100 + 2 * (1 - 13.5) = 75 and y = 200 + 2 * (24 - 20) = 208.
    ExpectRect(a, 100 + 2 * (1 - 13.5f), 200 + 2 * (24 - 20.0f), 20, 24);
    const pf::Rect ga = draws[3].bounds();
    ExpectRect(ga, 100 + 2 * (11 - 13.5f), 200 + 2 * (4 - 20.0f), 28, 28);
    const pf::Vertex& bl = draws[0].vertices[0];
    EXPECT_FLOAT_EQ(bl.u, 0);
    EXPECT_FLOAT_EQ(bl.v, 12 / 64.0f);  // bottom-left corner samples the glyph's bottom row
    const pf::Vertex& tr = draws[0].vertices[3];
    EXPECT_FLOAT_EQ(tr.u, 10 / 64.0f);
    EXPECT_FLOAT_EQ(tr.v, 0);
    for (const pf::RecordedDraw& d : draws) {
        EXPECT_EQ(d.texture, draws[0].texture);
        EXPECT_NE(d.texture, 0u);
        EXPECT_EQ(d.program, dev_.textureColorProgram());
        EXPECT_EQ(d.blend, pf::kBlendAlphaPremultiplied);
        const pf::Color4B c = d.vertices[0].color;
        // The colour is premultiplied by the opacity: 255 * 128 / 255 = 128 for red and 128 * 128
        // / 255, about 64, for blue.
        EXPECT_EQ(c.r, 128);
        EXPECT_EQ(c.g, 0);
        EXPECT_EQ(c.b, 64);
        EXPECT_EQ(c.a, 128);
    }
}

TEST_F(BMFontTest, WrapsAtSpacesAndAlignsLines) {
    pf::LabelBMFont* label = pf::LabelBMFont::create("AB AB", font(), 30, pf::TextHAlign::kCenter);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->lineCount(), 2);
    // With a wrap width the block takes that full width, not the 19 of its longest line. The space
    // at the break leaves no quad.
    EXPECT_FLOAT_EQ(label->contentSize().width, 30);
    const auto& q = label->glyphQuads();
    ASSERT_EQ(q.size(), 4u);
    // "AB" is 19 wide (its pen), centred in 30.
    EXPECT_FLOAT_EQ(q[0].rect.x, 1 + 5.5f);
    EXPECT_FLOAT_EQ(q[2].rect.x, 1 + 5.5f);
    EXPECT_FLOAT_EQ(q[2].rect.y, 4);

    // The pen reaches 11, 19 and 30 after "ABA", and exactly 30 still fits. The next B would end
    // at 30 - 2 + 10 = 38, so it starts the second line.
    label->setString("ABABAB");  // no space: broken before the glyph that passes the width
    EXPECT_EQ(label->lineCount(), 2);
    label->setAlignment(pf::TextHAlign::kRight);
    EXPECT_FLOAT_EQ(label->glyphQuads()[0].rect.x, 1);  // "ABA" is 30 wide
}

TEST_F(BMFontTest, ANewStringIsLaidOutAgainAndTheSameOneDrawsAsBefore) {
    pf::LabelBMFont* label = pf::LabelBMFont::create("AB", font());
    ASSERT_NE(label, nullptr);
    label->setPosition(100, 200);
    auto drawn = [&] {
        // Cleared first, so that the rectangles returned come from this visit alone.
        dev_.clearDraws();
        label->visit();
        std::vector<pf::Rect> rects;
        for (const pf::RecordedDraw& d : dev_.draws()) rects.push_back(d.bounds());
        return rects;
    };
    const std::vector<pf::Rect> ab = drawn();
    ASSERT_EQ(ab.size(), 2u);
    label->setString("AB");
    const std::vector<pf::Rect> again = drawn();
    ASSERT_EQ(again.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ExpectRect(again[i], ab[i].x, ab[i].y, ab[i].w, ab[i].h);
    }
    // "AB" is 19 wide (A's advance 11, then B's 10 pulled 2 left): centred on x 100 it starts
    // at 90.5, A's ink 1 further. "C" alone is 11 wide, its ink from its start.
    EXPECT_FLOAT_EQ(ab[0].x, 100 - 19 / 2.0f + 1);
    label->setString("C");
    const std::vector<pf::Rect> c = drawn();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FLOAT_EQ(c[0].x, 100 - 11 / 2.0f);
    EXPECT_FLOAT_EQ(c[0].w, 10);
    EXPECT_FLOAT_EQ(label->contentSize().width, 11);
    label->setString("");
    // An empty string has no lines at all, rather than one empty line of height 20.
    EXPECT_EQ(label->lineCount(), 0);
    EXPECT_FLOAT_EQ(label->contentSize().height, 0);
}

TEST_F(BMFontTest, SkipsInvalidUtf8AndMissingGlyphsLoggingOncePerFont) {
    pf::LabelBMFont* label = pf::LabelBMFont::create(
        "A\xFF\xC0\xAF"
        "B",
        font());
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->glyphQuads().size(), 2u);
    // The three bad bytes are dropped before layout, so B directly follows A and starts at 11 - 2
    // = 9. They do not count as missing glyphs either, hence no log line.
    EXPECT_FLOAT_EQ(label->glyphQuads()[1].rect.x, 9);  // kerning still pairs A and B
    EXPECT_EQ(LogLinesWith("no glyph"), 0);

    pf::LabelBMFont* other = pf::LabelBMFont::create("AZZ", font());
    ASSERT_NE(other, nullptr);
    // Q is missing as well, yet it adds no log line after the one for Z: the limit is per font,
    // not per character. Missing glyphs take up no width.
    other->setString("ZQ");
    EXPECT_EQ(other->glyphQuads().size(), 0u);
    EXPECT_FLOAT_EQ(other->contentSize().width, 0);
    pf::LabelBMFont::create("Z", font());
    EXPECT_EQ(LogLinesWith("no glyph"), 1);
}

TEST_F(BMFontTest, SharesParsedFontsAndPagesByPath) {
    pf::LabelBMFont* a = pf::LabelBMFont::create("A", font());
    pf::LabelBMFont* b = pf::LabelBMFont::create("B", font());
    ASSERT_TRUE(a && b);
    // Counted once two labels have loaded the font, so a third label on the same path must not add
    // a texture.
    const size_t textures = dev_.liveTextures();
    pf::LabelBMFont::create("C", font());
    EXPECT_EQ(dev_.liveTextures(), textures);
    a->visit();
    b->visit();
    ASSERT_EQ(dev_.draws().size(), 2u);
    EXPECT_EQ(dev_.draws()[0].texture, dev_.draws()[1].texture);

    // Labels keep their font through a purge.
    pf::LabelBMFont::PurgeCachedFonts();
    dev_.clearDraws();
    // Still draws after the purge, which empties the cache but does not take the font from a label
    // that uses it.
    a->visit();
    EXPECT_EQ(dev_.draws().size(), 1u);
}

TEST_F(BMFontTest, MissingPageOrFileDoesNotCrash) {
    // The checked-in font has no page picture beside it.
    pf::LabelBMFont* label = pf::LabelBMFont::create("AB\nC", kFnt);
    ASSERT_NE(label, nullptr);
    // Layout needs only the metrics in the font file, so the quads exist even without a page; it
    // is the drawing that is left out.
    EXPECT_EQ(label->glyphQuads().size(), 3u);
    label->visit();
    EXPECT_TRUE(dev_.draws().empty());

    EXPECT_EQ(pf::LabelBMFont::create("A", dir_ + "/none.fnt"), nullptr);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the label reads it. The file has no glyph, and so no label is created.
    std::ofstream(dir_ + "/empty.fnt") << "info face=x\n";
    EXPECT_EQ(pf::LabelBMFont::create("A", dir_ + "/empty.fnt"), nullptr);
}

}  // namespace
