// A text label of a bitmap font in the BMFont text format (.fnt): one quad per glyph from the
// font's page pictures.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/label_ttf.h"
#include "platform/node.h"
#include "platform/texture.h"

namespace pf {

// One glyph as the .fnt gives it: a rectangle of a page (pixels, top-left origin) and its
// placement from the pen on the line's top edge (pixels, y down).
struct BMGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct BMFontInfo {
    std::string face;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;  // file names by page id, relative to the .fnt folder
    std::unordered_map<uint32_t, BMGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;  // (first << 32 | second) -> amount

    int kerning(uint32_t first, uint32_t second) const;
};

// Reads the text format. Keys may come in any order, values may be quoted, unknown keys and
// lines are ignored and malformed lines skipped. False when no glyph was found.
bool ParseBMFont(const std::string& text, BMFontInfo* out);

// Appends the code points of UTF-8 `text`; invalid, overlong and surrogate sequences are skipped
// one byte at a time.
void DecodeUtf8(const std::string& text, std::vector<uint32_t>* out);

class LabelBMFont : public Node {
public:
    // `fntFile` resource-relative or absolute. A `width` > 0 wraps lines at that width (at
    // spaces where possible) and aligns them within it. Autoreleased; nullptr when the .fnt
    // cannot be read or holds no glyph.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlign align = TextHAlign::kLeft);
    // Forgets every loaded font and its pages (tests, or when the device changes).
    static void PurgeCachedFonts();
    ~LabelBMFont() override;

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setWidth(float width);
    void setAlignment(TextHAlign align);
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc blendFunc() const { return blend_; }

    // The laid-out glyphs in content space (points, origin bottom-left of the text block).
    struct GlyphQuad {
        Rect rect;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 = top edge
        int page = 0;
    };
    const std::vector<GlyphQuad>& glyphQuads() const { return quads_; }
    int lineCount() const { return lines_; }

    struct Font;  // a parsed .fnt with its pages

protected:
    LabelBMFont() = default;
    void draw(const Affine& transform) override;

private:
    void layout();

    Font* font_ = nullptr;  // owned by the cache
    std::string text_;
    float width_ = 0;
    TextHAlign align_ = TextHAlign::kLeft;
    BlendFunc blend_;
    std::vector<uint32_t> codes_;
    std::vector<GlyphQuad> quads_;
    int lines_ = 0;
};

}  // namespace pf
