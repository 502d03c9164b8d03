// The font rasteriser under the system-font labels: SDL2_ttf on the desktop, stb_truetype in
// the browser (which has no FreeType), both over the same font files. One of the two sources
// is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/label_ttf.h"

namespace pf::label_raster {

// White text's coverage, one byte a pixel, rows from the top.
struct Coverage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

// Renders UTF-8 text with the face in `file` at `pixels` (the face's line height in pixels, as
// TTF_OpenFont takes it), broken at newlines and, when wrapWidth > 0, between words to fit
// that many pixels, each line aligned within the widest. False (and logged) when the face
// cannot be opened or nothing can be drawn; faces stay open for later labels.
bool Render(const std::string& file, int pixels, const std::string& text, TextHAlign align,
            int wrapWidth, Coverage* out);

// Closes every open face (tests).
void CloseAll();

}  // namespace pf::label_raster
