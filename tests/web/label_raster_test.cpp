// The browser's labels (stb_truetype) laid out as the desktop's (SDL2_ttf) over the same font:
// the same lines at the same height, about the same width, and ink where the text is.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/label_raster.h"

// label_raster_stb.cpp, built here under this name: label_raster.h's declarations again.
namespace pf::label_raster_stb {
struct Coverage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
};
bool Render(const std::string& file, int pixels, const std::string& text, TextHAlign align,
            int wrapWidth, Coverage* out);
}  // namespace pf::label_raster_stb

namespace {

const std::string kFont = std::string(TAMBLE_BINARY_DIR) + "/res/fonts/default.ttf";

template <class Coverage>
long Ink(const Coverage& c) {
    long sum = 0;
    for (uint8_t a : c.alpha) sum += a;
    return sum;
}

TEST(WebLabelRasterTest, LaysTextOutAsTheDesktopDoes) {
    const struct {
        const char* name;
        const char* text;
        int pixels;
        int wrap;
        pf::TextHAlign align;
    } cases[] = {
        {"one English line", "Sign out", 24, 0, pf::TextHAlign::kLeft},
        {"one Korean line", "로그아웃", 24, 0, pf::TextHAlign::kCenter},
        {"newlines", "first line\nsecond\nthird one", 20, 0, pf::TextHAlign::kLeft},
        {"wrapped Korean", "죄송합니다, 서버 접속에 문제가 있어 다시 시도하겠습니다.", 28, 360,
         pf::TextHAlign::kLeft},
        {"wrapped English", "No video available right now, please try again later", 26, 300,
         pf::TextHAlign::kCenter},
        {"large digits", "000,000,000", 40, 0, pf::TextHAlign::kRight},
    };
    for (const auto& c : cases) {
        pf::label_raster::Coverage desktop;
        pf::label_raster_stb::Coverage web;
        ASSERT_TRUE(pf::label_raster::Render(kFont, c.pixels, c.text, c.align, c.wrap, &desktop))
            << c.name;
        ASSERT_TRUE(pf::label_raster_stb::Render(kFont, c.pixels, c.text, c.align, c.wrap, &web))
            << c.name;
        // The same lines: heights agree to a pixel a line.
        const int lines = desktop.height / c.pixels;
        EXPECT_NEAR(web.height, desktop.height, 1 + lines) << c.name;
        if (c.wrap == 0) {
            EXPECT_NEAR(web.width, desktop.width, 2 + desktop.width * 0.04) << c.name;
        } else {
            EXPECT_LE(web.width, c.wrap) << c.name;
        }
        // About as much ink: the same glyphs; FreeType's hinting thins dense Korean strokes a
        // little.
        const double ratio = static_cast<double>(Ink(web)) / static_cast<double>(Ink(desktop));
        EXPECT_GT(ratio, 0.8) << c.name;
        EXPECT_LT(ratio, 1.25) << c.name;
    }
}

TEST(WebLabelRasterTest, FailsCleanlyOnABadFontFile) {
    pf::label_raster_stb::Coverage out;
    EXPECT_FALSE(pf::label_raster_stb::Render(std::string(TAMBLE_BINARY_DIR) + "/res/image.ani", 20,
                                              "x", pf::TextHAlign::kLeft, 0, &out));
    EXPECT_FALSE(
        pf::label_raster_stb::Render("/nonexistent.ttf", 20, "x", pf::TextHAlign::kLeft, 0, &out));
}

}  // namespace
