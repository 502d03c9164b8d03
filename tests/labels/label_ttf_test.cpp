/*
 * Renders text labels against a recording device and checks the pixels, sizes, draws and log lines
 * that come out. The fixture gives each test its own temporary directory, which serves as the
 * resource root and holds the log, so font lookups see just the files a test puts there. Helpers
 * go from a label to its texture id to the RGBA bytes kept by the device; those bytes are compared
 * whole to tell faces apart, or reduced to an ink box to check layout. The device has to be set
 * before a label is created and stay set until the autorelease pool has been drained.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/record/record_device.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/label_ttf.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

const std::string kGothic = pf::LabelTTF::kFallbackFontFile;
// Looked for beside the fallback face; the test that needs a second face skips itself when this
// file is absent.
const std::string kMyeongjo = fs::path(kGothic).parent_path().string() + "/NanumMyeongjo.ttf";
// Hangul is spelled as UTF-8 bytes, three per syllable, so it does not depend on the compiler's
// source charset. A hex escape takes in as many hex digits as follow it, so the space after \x98
// also keeps the 1 out of the escape.
const std::string kScore = "\xEC\xA0\x90\xEC\x88\x98 1,234";  // 점수 1,234
const std::string kJeom = "\xEC\xA0\x90";                     // 점
const std::string kSu = "\xEC\x88\x98";                       // 수
const std::string kGa = "\xEA\xB0\x80";                       // 가

// Rows top first, as the device holds the texture.
struct Ink {
    // The minimums start above and the maximums below real coordinates, so the first ink pixel
    // sets all four. With pixels at 0 the box is inverted and means nothing.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int pixels = 0;
};

class LabelTTFTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns from SetUp and bypasses the test body, but gtest still runs
        // TearDown.
        if (!fs::exists(kGothic)) GTEST_SKIP() << "no Hangul face installed";
        pf::Director::get().setDevice(&dev_);
        // Font names and the default file are set through static calls, so they are reset at both
        // ends of a test to keep them from reaching the next one.
        pf::LabelTTF::ResetFonts();
        std::string pattern = (fs::temp_directory_path() / "labelttf_XXXXXX").string();
        // mkdtemp overwrites the six X characters in place and so needs a writable buffer. dir_ is
        // assigned after it succeeds, which lets TearDown use dir_ as the sign that there is
        // something to undo.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        oldRoot_ = pf::FileUtils::get().resourceRoot();
        pf::FileUtils::get().setResourceRoot(dir_);  // no fonts/default.ttf in it
        logPath_ = dir_ + "/log.txt";
        pf::SetLogQuiet(true);
        pf::SetLogFile(logPath_);
    }
    void TearDown() override {
        if (dir_.empty()) return;
        // Labels made by create() are left to the pool, so it is drained while dev_ is still the
        // current device.
        pf::AutoreleasePool::get().drain();
        pf::LabelTTF::ResetFonts();
        pf::SetLogFile("");
        pf::SetLogQuiet(false);
        pf::FileUtils::get().setResourceRoot(oldRoot_);
        pf::Director::get().reset();
        // dev_ is a member and dies with the fixture, so the director must not keep its address.
        pf::Director::get().setDevice(nullptr);
        fs::remove_all(dir_);
    }

    // Null when the label has no texture, as with empty text.
    const pf::RecordDevice::TextureInfo* pixels(const pf::LabelTTF* label) const {
        return label->texture() ? dev_.texture(label->texture()->id()) : nullptr;
    }
    // Gives the full bitmap at size 20, so two calls with the same text can be compared byte for
    // byte. No texture gives an empty vector, which is why tests assert that a reference bitmap is
    // not empty before comparing against it.
    std::vector<uint8_t> raster(const std::string& text, const std::string& font) {
        const auto* info = pixels(pf::LabelTTF::create(text, font, 20));
        return info ? info->rgba : std::vector<uint8_t>{};
    }
    Ink ink(const pf::LabelTTF* label) const {
        Ink r;
        const auto* info = pixels(label);
        if (!info) return r;
        for (int y = 0; y < info->height; ++y)
            for (int x = 0; x < info->width; ++x) {
                // Pixels are four bytes with alpha last and rows have no padding: in a 200-wide
                // texture, pixel (3, 1) has its alpha at (200 + 3) * 4 + 3 = 815. Alpha below 128
                // is taken as a soft glyph edge and not as ink.
                if (info->rgba[(static_cast<size_t>(y) * info->width + x) * 4 + 3] < 128) continue;
                ++r.pixels;
                r.minX = std::min(r.minX, x);
                r.maxX = std::max(r.maxX, x);
                r.minY = std::min(r.minY, y);
                r.maxY = std::max(r.maxY, y);
            }
        return r;
    }
    // Counts lines, not occurrences, and reads the log from the start on each call, so earlier
    // messages of the same test are included. A log that cannot be opened counts as 0.
    int LogLinesWith(const std::string& needle) const {
        std::ifstream in(logPath_);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(needle) != std::string::npos) ++n;
        return n;
    }

    pf::RecordDevice dev_;
    std::string dir_, oldRoot_, logPath_;
};

TEST_F(LabelTTFTest, DefaultFaceRendersHangulToWhitePremultipliedTexture) {
    pf::LabelTTF* label = pf::LabelTTF::create(kScore, "", 24);
    const auto* info = pixels(label);
    ASSERT_NE(info, nullptr);
    // Two Hangul syllables, a space and five narrow glyphs at 24 px.
    EXPECT_GT(info->width, 24 * 3);
    EXPECT_LT(info->width, 24 * 8);
    EXPECT_GE(info->height, 24);
    EXPECT_LT(info->height, 24 * 2);
    // One texture pixel is one unit of content size.
    EXPECT_FLOAT_EQ(label->contentSize().width, static_cast<float>(info->width));
    EXPECT_FLOAT_EQ(label->contentSize().height, static_cast<float>(info->height));
    EXPECT_FLOAT_EQ(label->anchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(label->anchorPoint().y, 0.5f);
    EXPECT_GT(ink(label).pixels, 100);
    // White premultiplied by alpha leaves the colour channels equal to alpha, also on half-covered
    // edge pixels.
    for (size_t i = 0; i < info->rgba.size(); i += 4) {
        ASSERT_EQ(info->rgba[i], info->rgba[i + 3]);  // white, premultiplied
        ASSERT_EQ(info->rgba[i + 2], info->rgba[i + 3]);
    }
    // Real glyphs, not the same missing-glyph box twice.
    const std::vector<uint8_t> jeom = raster(kJeom, ""), su = raster(kSu, "");
    ASSERT_FALSE(jeom.empty());
    EXPECT_NE(jeom, su);
}

TEST_F(LabelTTFTest, RasterisesOnlyWhenTheTextOrLayoutChanges) {
    pf::LabelTTF* label = pf::LabelTTF::create("100", "", 20);
    ASSERT_NE(label->texture(), nullptr);
    // Each rasterisation makes a texture on the device.
    const int first = dev_.texturesCreated();
    const float width = label->contentSize().width;
    // These setters repeat the values the label already has, and colour and opacity are not part
    // of the bitmap, so no new texture may appear, not even on a visit.
    label->setString("100");
    label->setFontSize(20);
    label->setFontName("");
    label->setColor({255, 0, 0});
    label->setOpacity(100);
    label->visit();
    label->visit();
    EXPECT_EQ(dev_.texturesCreated(), first);

    // The count is read without a visit in between, so each changed value has to rasterise inside
    // its setter.
    label->setString("100000");
    EXPECT_EQ(dev_.texturesCreated(), first + 1);
    EXPECT_GT(label->contentSize().width, width);
    label->setFontSize(40);
    EXPECT_EQ(dev_.texturesCreated(), first + 2);
    label->setHorizontalAlignment(pf::TextHAlign::kRight);
    EXPECT_EQ(dev_.texturesCreated(), first + 3);

    // The colour reaches the vertices only.
    dev_.clearDraws();
    label->visit();
    ASSERT_EQ(dev_.draws().size(), 1u);
    // Red 255 at opacity 100 is premultiplied to 255 * 100 / 255 = 100, the same as alpha.
    const pf::Color4B c = dev_.draws()[0].vertices[0].color;
    EXPECT_EQ(c.r, 100);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.a, 100);
    EXPECT_EQ(dev_.draws()[0].texture, label->texture()->id());
}

TEST_F(LabelTTFTest, ResolvesFontNames) {
    if (!fs::exists(kMyeongjo)) GTEST_SKIP() << "no second face installed";
    const std::vector<uint8_t> gothic = raster(kGa, kGothic);
    const std::vector<uint8_t> myeongjo = raster(kGa, kMyeongjo);
    ASSERT_FALSE(gothic.empty());
    // If both faces drew this syllable alike, the cases below could not tell which one was chosen.
    ASSERT_NE(gothic, myeongjo);
    fs::create_directories(dir_ + "/fonts");
    fs::create_symlink(kMyeongjo, dir_ + "/fonts/serif.ttf");
    pf::LabelTTF::RegisterFont("Title", "fonts/serif.ttf");

    // logLines is the number of log lines naming the font after it has been rendered twice.
    struct Case {
        const char* name;
        std::string font;
        const std::vector<uint8_t>* expected;
        int logLines;
    };
    const std::vector<Case> cases = {
        {"empty is the fallback face", "", &gothic, 0},
        {"registered name", "Title", &myeongjo, 0},
        {"resource-relative file", "fonts/serif.ttf", &myeongjo, 0},
        {"absolute file", kMyeongjo, &myeongjo, 0},
        {"unknown name", "NoSuchFamily", &gothic, 1},
        {"missing file, upper-case extension", "fonts/none.TTF", &gothic, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raster(kGa, c.font), *c.expected);
        if (!c.font.empty()) {
            raster(kGa, c.font);  // asked again: no second notice
            // The log grows over the whole loop, but the names differ from case to case and the
            // quotes are part of the search text, so counts do not mix.
            EXPECT_EQ(LogLinesWith("\"" + c.font + "\""), c.logLines);
        }
    }

    // A default set by the game wins, and the resources' own default beats the fallback.
    pf::LabelTTF::SetDefaultFontFile(kMyeongjo);
    EXPECT_EQ(raster(kGa, ""), myeongjo);
    pf::LabelTTF::SetDefaultFontFile("");
    EXPECT_EQ(raster(kGa, ""), gothic);
    // The file appears after the fallback has already been used for the same request, so the
    // earlier miss must not be remembered.
    fs::create_symlink(kMyeongjo, dir_ + "/fonts/default.ttf");
    EXPECT_EQ(raster(kGa, ""), myeongjo);
}

TEST_F(LabelTTFTest, WrapsAtTheGivenWidthAndGrowsInHeight) {
    pf::LabelTTF* line = pf::LabelTTF::create("one", "", 20);
    // A height of 0 leaves the height to follow the text, while the width stays at 100 even if the
    // longest line is narrower.
    pf::LabelTTF* wrapped = pf::LabelTTF::create("one two three four five six", "", 20, {100, 0});
    EXPECT_FLOAT_EQ(wrapped->contentSize().width, 100);
    EXPECT_GT(wrapped->contentSize().height, line->contentSize().height * 2.5f);
    // maxX is an inclusive column, so 99 is the last one inside a 100-pixel box.
    EXPECT_LE(ink(wrapped).maxX, 99);

    // Newlines break lines without a width too.
    pf::LabelTTF* lines = pf::LabelTTF::create("one\ntwo", "", 20);
    EXPECT_GT(lines->contentSize().height, line->contentSize().height * 1.5f);
}

TEST_F(LabelTTFTest, AlignsTextInsideTheBox) {
    struct Case {
        pf::TextHAlign h;
        pf::TextVAlign v;
        float centerX, centerY;  // of the ink, in pixels of the 200 x 100 box from the top-left
    };
    // The expected centres mirror each other across the box: 15 from the left becomes 200 - 15 =
    // 185, and 12 from the top becomes 100 - 12 = 88. The tolerance of 8 pixels absorbs the glyph
    // metrics of the installed face.
    const std::vector<Case> cases = {
        {pf::TextHAlign::kLeft, pf::TextVAlign::kTop, 15, 12},
        {pf::TextHAlign::kCenter, pf::TextVAlign::kCenter, 100, 50},
        {pf::TextHAlign::kRight, pf::TextVAlign::kBottom, 185, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        pf::LabelTTF* label = pf::LabelTTF::create("HH", "", 20, {200, 100}, c.h, c.v);
        EXPECT_FLOAT_EQ(label->contentSize().width, 200);
        EXPECT_FLOAT_EQ(label->contentSize().height, 100);
        const Ink box = ink(label);
        ASSERT_GT(box.pixels, 0);
        EXPECT_NEAR((box.minX + box.maxX) / 2.0f, c.centerX, 8);
        EXPECT_NEAR((box.minY + box.maxY) / 2.0f, c.centerY, 8);
    }
}

TEST_F(LabelTTFTest, EmptyTextHasNoTextureButKeepsItsBox) {
    pf::LabelTTF* label = pf::LabelTTF::create("", "", 20, {50, 30});
    EXPECT_EQ(label->texture(), nullptr);
    EXPECT_FLOAT_EQ(label->contentSize().width, 50);
    EXPECT_FLOAT_EQ(label->contentSize().height, 30);
    label->visit();
    EXPECT_TRUE(dev_.draws().empty());
    // Going from empty to non-empty text makes the texture at once, without a visit.
    label->setString("x");
    EXPECT_NE(label->texture(), nullptr);
    // Empty text is a normal state and must not be logged as a failure.
    EXPECT_EQ(LogLinesWith("label"), 0);
}

}  // namespace
