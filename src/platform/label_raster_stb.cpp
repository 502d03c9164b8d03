// stb_truetype under the labels, laid out as SDL2_ttf lays out its wrapped text: the em at the
// requested pixel size, lines `lineskip` apart from the face's hhea metrics, breaks between
// words (within a word only when the word alone is too wide).
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/label_raster.h"
#include "platform/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace pf::label_raster {

namespace {

// stb_truetype keeps a pointer into bytes inside info, so bytes must not change or move once info
// is initialised.
struct Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

// Keyed by file alone: outlines serve every pixel size, and Render works out the scale per call.
std::map<std::string, std::unique_ptr<Face>>& Faces() {
    static auto* faces = new std::map<std::string, std::unique_ptr<Face>>();
    return *faces;
}

const Face* OpenFace(const std::string& file) {
    auto& faces = Faces();
    auto it = faces.find(file);
    if (it != faces.end()) return it->second->ok ? it->second.get() : nullptr;
    auto face = std::make_unique<Face>();
    if (FILE* f = fopen(file.c_str(), "rb")) {
        unsigned char chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            face->bytes.insert(face->bytes.end(), chunk, chunk + n);
        fclose(f);
        const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
        face->ok = offset >= 0 && stbtt_InitFont(&face->info, face->bytes.data(), offset) != 0;
    }
    // Failures are kept too, so that a bad file is not retried every change.
    if (!face->ok) Log("label: cannot open %s", file.c_str());
    // Taken before the move below. Moving the unique_ptr leaves the Face at the same address, so
    // the pointer stays good until CloseAll.
    const Face* result = face->ok ? face.get() : nullptr;
    faces[file] = std::move(face);
    return result;
}

// Code points of UTF-8 text; a malformed byte stands for itself, as in Latin-1.
std::vector<uint32_t> Decode(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes, and the mask below keeps its
        // payload bits. E2 82 AC has two: 0x2, then 0x82 and 0xAC add six bits each, giving
        // 0x20AC. A stray continuation byte (0x80 to 0xBF) gets none and stands for itself.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : extra == 1 ? b & 0x1Fu : b;
        // A sequence cut off by the end of the text falls back to its lead byte, which also keeps
        // the loop below within the string.
        if (extra && i + extra >= text.size()) extra = 0, cp = b;
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Only the lead byte is consumed here, so the bytes after it are decoded afresh: C3 41
        // gives 0xC3 and then 'A'.
        if (!valid) extra = 0, cp = b;
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// Measures text in pixels; scale turns the face's own units into pixels.
struct Layout {
    const stbtt_fontinfo* info;
    float scale;
    // The kerning against prev is counted with cp's own advance. A prev of 0 marks the start of a
    // line, where there is nothing to kern against.
    float advance(uint32_t prev, uint32_t cp) const {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &adv, &lsb);
        float kern = prev ? static_cast<float>(stbtt_GetCodepointKernAdvance(
                                info, static_cast<int>(prev), static_cast<int>(cp)))
                          : 0.0f;
        return (static_cast<float>(adv) + kern) * scale;
    }
    float width(const std::vector<uint32_t>& line) const {
        float w = 0;
        uint32_t prev = 0;
        for (uint32_t cp : line) w += advance(prev, cp), prev = cp;
        return w;
    }
};

// Lines of code points: newlines always break; with wrap > 0, so does the space before the
// word that would cross it, and a word wider than the line breaks between its letters.
std::vector<std::vector<uint32_t>> BreakLines(const std::vector<uint32_t>& text,
                                              const Layout& layout, int wrap) {
    // Starting with one line means the result is never empty, which Render relies on when it
    // computes lines.size() - 1.
    std::vector<std::vector<uint32_t>> lines(1);
    std::vector<uint32_t> word;
    // Moves the pending word to the last line, opening a new one first if it would not fit. With
    // 10-pixel characters, no kerning and a wrap of 50, "ab cd ef" keeps "ab cd" together, as 50
    // is not over the limit; adding "ef" would make 80, so it starts the second line.
    auto place = [&](bool spaceAfter) {
        std::vector<uint32_t>& line = lines.back();
        if (wrap > 0 && !line.empty()) {
            // The joined text is measured as a whole, so that kerning across the join counts.
            std::vector<uint32_t> joined = line;
            joined.insert(joined.end(), word.begin(), word.end());
            if (layout.width(joined) > wrap) {
                while (!line.empty() && line.back() == ' ') line.pop_back();
                lines.emplace_back();
            }
        }
        for (uint32_t cp : word) {
            // Looked up again for each letter, since emplace_back can reallocate lines and
            // invalidate earlier references. An empty line takes a letter of any width, so a very
            // narrow wrap still advances by one letter per line.
            std::vector<uint32_t>& current = lines.back();
            if (wrap > 0 && !current.empty()) {
                std::vector<uint32_t> grown = current;
                grown.push_back(cp);
                if (layout.width(grown) > wrap) lines.emplace_back();
            }
            lines.back().push_back(cp);
        }
        if (spaceAfter) lines.back().push_back(' ');
        word.clear();
    };
    for (uint32_t cp : text) {
        // Dropped so that "\r\n" counts as a single break.
        if (cp == '\r') continue;
        if (cp == '\n') {
            // The pending word belongs to the line being ended. A newline at the end of the text
            // therefore leaves an empty last line, which still adds to the height.
            place(false);
            lines.emplace_back();
        } else if (cp == ' ') {
            place(true);
        } else {
            word.push_back(cp);
        }
    }
    // The last word has no space or newline after it to flush it.
    place(false);
    // Spaces at a line's end would otherwise widen it and shift centred or right-aligned text.
    // Without wrapping they are kept and count towards the width.
    if (wrap > 0)
        for (auto& line : lines)
            while (!line.empty() && line.back() == ' ') line.pop_back();
    return lines;
}

}  // namespace

bool Render(const std::string& file, int pixels, const std::string& text, TextHAlign align,
            int wrapWidth, Coverage* out) {
    const Face* face = OpenFace(file);
    if (!face) return false;
    const stbtt_fontinfo* info = &face->info;
    const Layout layout{info, stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixels))};
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    // Descent is negative below the baseline, hence the subtraction. With a scale of 1/64, ascent
    // 900, descent -250 and gap 100, top is 15, height 18 and skip 20, so three lines take 2 * 20
    // + 18 = 58 pixels.
    const int top = static_cast<int>(std::ceil(ascent * layout.scale));
    const int height = static_cast<int>(std::ceil((ascent - descent) * layout.scale));
    const int skip = static_cast<int>(std::ceil((ascent - descent + gap) * layout.scale));

    const auto lines = BreakLines(Decode(text), layout, wrapWidth);
    std::vector<float> widths;
    float widest = 0;
    for (const auto& line : lines) {
        widths.push_back(layout.width(line));
        widest = std::max(widest, widths.back());
    }
    out->width = static_cast<int>(std::ceil(widest));
    out->height = static_cast<int>(lines.size() - 1) * skip + height;
    // Text made of empty lines has a width of 0 and ends here. The size in out has already been
    // overwritten, so callers must go by the return value.
    if (out->width <= 0 || out->height <= 0) {
        Log("label: nothing to draw for \"%s\"", text.c_str());
        return false;
    }
    out->alpha.assign(static_cast<size_t>(out->width) * out->height, 0);
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float f = align == TextHAlign::kLeft     ? 0.0f
                        : align == TextHAlign::kCenter ? 0.5f
                                                       : 1.0f;
        // Each line is placed within the widest one, starting on a whole pixel: a line of 61 in a
        // block of 100 starts at 19 when centred.
        float pen = std::floor((widest - widths[i]) * f);
        const int baseline = static_cast<int>(i) * skip + top;
        uint32_t prev = 0;
        for (uint32_t cp : lines[i]) {
            // The kerning is applied before the glyph is drawn and the advance after it; together
            // they match Layout::advance, so the drawn line agrees with its measured width.
            if (prev)
                pen += static_cast<float>(stbtt_GetCodepointKernAdvance(
                           info, static_cast<int>(prev), static_cast<int>(cp))) *
                       layout.scale;
            const int g = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
            // The fraction of the pen position goes into the glyph's rasterisation and the whole
            // part into ox. A pen at 12.25 draws with a shift of 0.25 from column 12.
            const float shift = pen - std::floor(pen);
            int x0, y0, x1, y1;
            stbtt_GetGlyphBitmapBoxSubpixel(info, g, layout.scale, layout.scale, shift, 0, &x0, &y0,
                                            &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: nothing is drawn, but the pen still advances below.
            if (gw > 0 && gh > 0) {
                glyph.assign(static_cast<size_t>(gw) * gh, 0);
                stbtt_MakeGlyphBitmapSubpixel(info, glyph.data(), gw, gh, gw, layout.scale,
                                              layout.scale, shift, 0, g);
                const int ox = static_cast<int>(std::floor(pen)) + x0, oy = baseline + y0;
                for (int y = 0; y < gh; ++y) {
                    const int ty = oy + y;
                    // A glyph can reach beyond its advance or the face's ascent; those pixels are
                    // cut rather than written outside alpha.
                    if (ty < 0 || ty >= out->height) continue;
                    for (int x = 0; x < gw; ++x) {
                        const int tx = ox + x;
                        if (tx < 0 || tx >= out->width) continue;
                        uint8_t& dst = out->alpha[static_cast<size_t>(ty) * out->width + tx];
                        // Neighbouring glyph boxes can overlap, and the maximum keeps the empty
                        // part of one from erasing the other.
                        dst = std::max(dst, glyph[static_cast<size_t>(y) * gw + x]);
                    }
                }
            }
            int adv = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(info, g, &adv, &lsb);
            pen += static_cast<float>(adv) * layout.scale;
            prev = cp;
        }
    }
    return true;
}

// Frees the font bytes along with the faces, so no pointer from OpenFace may be used after this.
void CloseAll() {
    Faces().clear();
}

}  // namespace pf::label_raster
