// The bitmap font "fonts/JejuGothic.fnt" (BMFont text format, one page picture) rendered from
// NanumGothic at 32 pixels, and "fonts/default.ttf", the system-font labels' default face.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

constexpr int kBitmapFontSize = 32;  // the labels scale glyphs by size / 32

// ASCII, common punctuation, the Hangul compatibility jamo and the 2350 syllables of KS X 1001.
std::vector<uint32_t> BitmapFontCharset();

struct BitmapFont {
    std::string fnt;               // the .fnt text
    std::vector<uint8_t> pagePng;  // its page picture
};
BitmapFont MakeBitmapFont(const std::string& pageFile);

bool WriteFonts(const std::string& outDir, const std::string& fontDir);

}  // namespace assets
