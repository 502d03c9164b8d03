/*
 * Renders a fixed set of characters into one PNG page, describes them in a text .fnt, and writes
 * both beside a copy of a TrueType file. MakeBitmapFont carries one list of glyphs through four
 * stages: measuring gives offsets and advances, packing gives page positions, and drawing and the
 * description then use both. WriteFonts stops at the first failure and leaves the files already
 * written in place.
 */
#include "bitmap_font.h"

#include <iconv.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "canvas.h"
#include "generator.h"

namespace assets {

namespace {

constexpr int kPageWidth = 2048;
constexpr const char* kFaceFile = "NanumGothic.ttf";

// Encodes one code point as UTF-8, which the text calls take. It expects a valid code point and
// checks nothing.
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes hold 4, 6 and 6 bits: U+AC00 becomes EA B0 80.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The Hangul syllables of KS X 1001, rows 0xB0-0xC8 of EUC-KR, as code points.
std::vector<uint32_t> KsX1001Syllables() {
    std::vector<uint32_t> out;
    iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
    // If the converter can't be opened the list is empty, and the character set is built without
    // syllables.
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    // 25 lead bytes with 94 trail bytes each give 2350 pairs to try.
    for (int hi = 0xB0; hi <= 0xC8; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            char in[2] = {static_cast<char>(hi), static_cast<char>(lo)};
            unsigned char buf[8] = {};
            char* inp = in;
            char* outp = reinterpret_cast<char*>(buf);
            size_t inLeft = 2, outLeft = sizeof buf;
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
            // The bytes are joined lowest first to match UTF-32LE. The last one is widened before
            // its shift so that it can't run into a sign bit.
            const uint32_t cp = buf[0] | (buf[1] << 8) | (buf[2] << 16) | (uint32_t(buf[3]) << 24);
            if (cp >= 0xAC00 && cp <= 0xD7A3) out.push_back(cp);
        }
    iconv_close(cd);
    return out;
}

}  // namespace

// The order here is also the packing order and the order of the lines in the .fnt. The ranges
// don't overlap, so no character is listed twice.
std::vector<uint32_t> BitmapFontCharset() {
    std::vector<uint32_t> set;
    for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
    for (uint32_t c : {0xB7u, 0xD7u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u, 0x2192u, 0x2605u,
                       0x3001u, 0x3002u})
        set.push_back(c);
    // Single Hangul letters, which the syllable table doesn't contain.
    for (uint32_t c = 0x3131; c <= 0x3163; ++c) set.push_back(c);
    const std::vector<uint32_t> syllables = KsX1001Syllables();
    set.insert(set.end(), syllables.begin(), syllables.end());
    return set;
}

BitmapFont MakeBitmapFont(const std::string& pageFile) {
    const std::vector<uint32_t> charset = BitmapFontCharset();
    // The same style must serve for measuring and for drawing, or the stored offsets would no
    // longer fit the picture.
    TextStyle style;
    style.face = Face::kGothicText;
    style.size = kBitmapFontSize;
    style.align = Align::kLeft;
    style.fill = pal::kWhite;

    // Measure every glyph on a scratch canvas, then shelf-pack them.
    struct Glyph {
        uint32_t cp;
        int x0, y0, w, h, advance;
        int px = 0, py = 0;
    };
    // Nothing is drawn on this surface; it only supplies a context to measure with, so its size
    // doesn't matter.
    Surface scratch(4, 4);
    cairo_t* cr = scratch.context();
    double baseline = 0, line = 0;
    LineMetrics(cr, style, &baseline, &line);
    const int ascent = static_cast<int>(std::lround(baseline));
    const int lineHeight = static_cast<int>(std::lround(line));
    std::vector<Glyph> glyphs;
    for (uint32_t cp : charset) {
        const std::string text = Utf8(cp);
        const TextBox ink = MeasureText(cr, text, style);
        // Starts at zero, and a width of 0 later marks a character without ink, such as the space.
        // It keeps its advance but takes no room on the page.
        Glyph g{};
        g.cp = cp;
        g.advance = static_cast<int>(std::lround(TextAdvance(cr, text, style)));
        // The ink box in whole pixels with one pixel of margin; offsets from the line's top.
        if (ink.w > 0 && ink.h > 0) {
            // Rounding outwards keeps partly covered edge pixels. Ink from 1.3 to 11.7 gives x0 =
            // 0 and a width of 13, with at least one empty pixel on each side.
            g.x0 = static_cast<int>(std::floor(ink.x)) - 1;
            g.y0 = static_cast<int>(std::floor(ink.y)) - 1;
            g.w = static_cast<int>(std::ceil(ink.x + ink.w)) + 1 - g.x0;
            g.h = static_cast<int>(std::ceil(ink.y + ink.h)) + 1 - g.y0;
        }
        glyphs.push_back(g);
    }
    cairo_destroy(cr);

    int x = 1, y = 1, shelf = 0;
    for (Glyph& g : glyphs) {
        if (g.w == 0) continue;
        // The extra 1 keeps a free column at the right edge. Glyphs aren't sorted by height, so
        // each shelf is as high as its tallest glyph.
        if (x + g.w + 1 > kPageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.px = x;
        g.py = y;
        x += g.w + 1;
        shelf = std::max(shelf, g.h);
    }
    // Rounds the height up to a multiple of 4: 101 becomes 104.
    const int height = (y + shelf + 1 + 3) / 4 * 4;
    Surface page(kPageWidth, height);
    cairo_t* pc = page.context();
    // Taking off the measured offset puts the corner of the ink box at (px, py). With x0 = -1 and
    // px = 10 the text is drawn from 11, and its box starts at 10.
    for (const Glyph& g : glyphs)
        if (g.w > 0) DrawText(pc, Utf8(g.cp), g.px - g.x0, g.py - g.y0, style);
    cairo_destroy(pc);

    std::ostringstream fnt;
    // The spacing of 1,1 states the gap used by the packing above, so the two must change
    // together.
    fnt << "info face=\"JejuGothic\" size=" << kBitmapFontSize
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
           "padding=0,0,0,0 spacing=1,1\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << ascent << " scaleW=" << kPageWidth
        << " scaleH=" << height << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageFile << "\"\n";
    // The count includes characters without ink; they get a line too, with width 0, because a
    // reader needs their advance.
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        fnt << "char id=" << g.cp << " x=" << g.px << " y=" << g.py << " width=" << g.w
            << " height=" << g.h << " xoffset=" << g.x0 << " yoffset=" << g.y0
            << " xadvance=" << g.advance << " page=0 chnl=15\n";

    BitmapFont out;
    out.fnt = fnt.str();
    // Cairo writes PNGs through a stream callback; keep the bytes.
    cairo_surface_write_to_png_stream(
        page.get(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            // The data arrives in pieces, so each one is appended. The lambda captures nothing, as
            // cairo takes a plain function pointer, and reaches the byte vector through the
            // closure argument.
            auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out.pagePng);
    return out;
}

bool WriteFonts(const std::string& outDir, const std::string& fontDir) {
    const std::string dir = outDir + "/fonts";
    if (!MakeDirs(dir)) return false;
    // The name goes into the .fnt as its page file, so it must equal the name the PNG is written
    // under below.
    const BitmapFont font = MakeBitmapFont("JejuGothic_0.png");
    if (!WriteBytes(dir + "/JejuGothic.fnt",
                    std::vector<uint8_t>(font.fnt.begin(), font.fnt.end())))
        return false;
    if (!WriteBytes(dir + "/JejuGothic_0.png", font.pagePng)) return false;
    std::ifstream in(fontDir + "/" + kFaceFile, std::ios::binary);
    // The extra brackets around the first iterator stop this line from being read as a function
    // declaration.
    const std::vector<uint8_t> face((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A file that can't be opened has its fail flag set without end of file and ends here. One
    // that opens but holds no bytes passes this test and is caught by the next.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "tamble-assets: cannot read %s/%s\n", fontDir.c_str(), kFaceFile);
        return false;
    }
    if (face.empty()) {
        std::fprintf(stderr, "tamble-assets: %s/%s is empty\n", fontDir.c_str(), kFaceFile);
        return false;
    }
    return WriteBytes(dir + "/default.ttf", face);
}

}  // namespace assets
