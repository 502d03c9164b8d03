/*
 * Turns the text of a .fnt file into tables of glyphs, pages and kerning, and uses them to lay out
 * and draw a string as textured quads. LoadFont parses a file once and keeps the result in a
 * cache, where labels of the same font share it by reference count. A change of text, width or
 * alignment runs layout(), which rebuilds the quads and the content size from scratch. draw() only
 * transforms and tints those quads, so it relies on the layout() that create() runs before handing
 * a label out.
 */
#include "platform/label_bmfont.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/log.h"

namespace pf {

namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr int kMaxPages = 256;
constexpr int kMaxGlyphSide = 1 << 16;  // pixels; keeps sums of advances far from overflow

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A whole token as a decimal int in [lo, hi].
bool ParseInt(const std::string& token, long lo, long hi, int* out) {
    if (token.empty()) return false;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise fail a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(token.c_str(), &end, 10);
    // The end check refuses trailing characters: "12px" stops at the p and fails, where strtol
    // alone would give 12.
    if (errno != 0 || end != token.c_str() + token.size() || value < lo || value > hi) return false;
    *out = static_cast<int>(value);
    return true;
}

// One line split into its tag and key=value pairs; values lose their quotes.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;

    bool number(const char* key, long lo, long hi, int* out) const {
        auto it = values.find(key);
        return it != values.end() && ParseInt(it->second, lo, hi, out);
    }
    // Missing keys keep *out; present but bad ones fail.
    bool optional(const char* key, long lo, long hi, int* out) const {
        return values.find(key) == values.end() || number(key, lo, hi, out);
    }
};

// The first word becomes the tag, the rest pairs: "char id=65 x=10" gives the tag "char" with id
// "65" and x "10". No blanks may surround the equals sign, since "id = 5" reads as a bare word, a
// pair with an empty key and another bare word, all dropped. A key given twice keeps its last
// value.
void SplitLine(const std::string& line, FntLine* out) {
    out->tag.clear();
    out->values.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsSpace(line[i])) ++i;
    while (i < n && !IsSpace(line[i])) out->tag += line[i++];
    while (i < n) {
        while (i < n && IsSpace(line[i])) ++i;
        std::string key;
        while (i < n && !IsSpace(line[i]) && line[i] != '=') key += line[i++];
        if (i >= n || line[i] != '=') continue;  // a bare word: ignored
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // A quote that is not closed takes the rest of the line as its value.
            const size_t stop = close == std::string::npos ? n : close;
            value = line.substr(i + 1, stop - i - 1);
            i = close == std::string::npos ? n : close + 1;
        } else {
            while (i < n && !IsSpace(line[i])) value += line[i++];
        }
        if (!key.empty()) out->values[key] = value;
    }
}

// Packs an ordered pair into one map key without collisions: 65 then 86 gives 0x0000004100000056,
// and the swapped pair a different key.
uint64_t KerningKey(uint32_t first, uint32_t second) {
    return (static_cast<uint64_t>(first) << 32) | second;
}

}  // namespace

int BMFontInfo::kerning(uint32_t first, uint32_t second) const {
    if (kernings.empty()) return 0;
    auto it = kernings.find(KerningKey(first, second));
    return it == kernings.end() ? 0 : it->second;
}

// Goes line by line and lets the tag choose the table to fill; a tag not named here, such as the
// "chars" count line, falls through. *out is reset first and stays partly filled even when the
// result is false.
bool ParseBMFont(const std::string& text, BMFontInfo* out) {
    *out = BMFontInfo{};
    FntLine line;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        SplitLine(text.substr(begin, end - begin), &line);
        begin = end + 1;
        const std::string& tag = line.tag;
        if (tag == "info") {
            auto it = line.values.find("face");
            if (it != line.values.end()) out->face = it->second;
        } else if (tag == "common") {
            // The results are ignored on purpose of tolerance: a bad number here leaves the field
            // at 0 and does not cost the font its glyphs.
            line.optional("lineHeight", 0, kMaxGlyphSide, &out->lineHeight);
            line.optional("base", -kMaxGlyphSide, kMaxGlyphSide, &out->base);
            line.optional("scaleW", 0, kMaxGlyphSide, &out->scaleW);
            line.optional("scaleH", 0, kMaxGlyphSide, &out->scaleH);
        } else if (tag == "page") {
            int id = 0;
            auto file = line.values.find("file");
            if (!line.number("id", 0, kMaxPages - 1, &id) || file == line.values.end()) continue;
            // Page ids may come in any order, and the gaps stay as empty names: id 2 alone gives
            // three entries, the first two empty. LoadFont relies on the index being the page id.
            if (out->pages.size() <= static_cast<size_t>(id)) out->pages.resize(id + 1);
            out->pages[id] = file->second;
        } else if (tag == "char") {
            int id = 0;
            BMGlyph g;
            if (!line.number("id", 0, kMaxCodePoint, &id)) continue;
            // A missing key leaves its field at 0, but one malformed or out-of-range value drops
            // the whole glyph, so that layout() never meets a half-read one. The ranges also keep
            // the page index from being negative.
            if (!line.optional("x", 0, kMaxGlyphSide, &g.x) ||
                !line.optional("y", 0, kMaxGlyphSide, &g.y) ||
                !line.optional("width", 0, kMaxGlyphSide, &g.width) ||
                !line.optional("height", 0, kMaxGlyphSide, &g.height) ||
                !line.optional("xoffset", -kMaxGlyphSide, kMaxGlyphSide, &g.xoffset) ||
                !line.optional("yoffset", -kMaxGlyphSide, kMaxGlyphSide, &g.yoffset) ||
                !line.optional("xadvance", -kMaxGlyphSide, kMaxGlyphSide, &g.xadvance) ||
                !line.optional("page", 0, kMaxPages - 1, &g.page))
                continue;
            out->glyphs[static_cast<uint32_t>(id)] = g;
        } else if (tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!line.number("first", 0, kMaxCodePoint, &first) ||
                !line.number("second", 0, kMaxCodePoint, &second) ||
                !line.number("amount", -kMaxGlyphSide, kMaxGlyphSide, &amount))
                continue;
            out->kernings[KerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] =
                amount;
        }
    }
    return !out->glyphs.empty();
}

// The lead byte gives the length, its own payload bits and the least value that length may encode;
// each following byte adds six bits. E2 82 AC goes 0x2, 0x82, 0x20AC.
void DecodeUtf8(const std::string& text, std::vector<uint32_t>* out) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out->push_back(b0);
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0, least = 0;
        if ((b0 & 0xE0) == 0xC0) {
            len = 2, cp = b0 & 0x1Fu, least = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, cp = b0 & 0x0Fu, least = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, cp = b0 & 0x07u, least = 0x10000;
        } else {
            ++i;
            continue;
        }
        // Checked before the loop, so a sequence cut off by the end of the text is refused without
        // reading past it.
        bool ok = i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Only the lead byte is skipped, so a valid character after a broken sequence survives: E2
        // 41 still gives U+0041. The least value refuses overlong forms such as C0 80, which would
        // decode to 0.
        if (!ok || cp < least || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++i;
            continue;
        }
        out->push_back(cp);
        i += len;
    }
}

// Shared by the cache and every label using it, each holding one reference; the page textures are
// let go with the last of them.
struct LabelBMFont::Font : public Ref {
    BMFontInfo info;
    std::vector<Texture*> pages;  // nullptr where a page could not be loaded
    std::string path;
    // One flag for the whole font, so only the first missing glyph is logged, whichever label
    // meets it.
    bool missingLogged = false;

    ~Font() override {
        for (Texture*& page : pages) SafeRelease(page);
    }
};

namespace {

// Parsed fonts for the life of the process. Never destroyed, so that no static destructor
// ends it before the labels that still use it.
std::map<std::string, LabelBMFont::Font*>& FontCache() {
    static auto* cache = new std::map<std::string, LabelBMFont::Font*>();
    return *cache;
}

// Retained for the caller; nullptr when the file cannot be read or parsed.
LabelBMFont::Font* LoadFont(const std::string& fntFile) {
    // The resolved path is the key, so different names that resolve to the same file share one
    // font. Failures are not cached, and the next call tries the file again.
    const std::string full = FileUtils::get().fullPathForFilename(fntFile);
    auto& cache = FontCache();
    auto it = cache.find(full);
    if (it != cache.end()) {
        it->second->retain();
        return it->second;
    }
    std::vector<uint8_t> bytes;
    if (!FileUtils::get().readFile(fntFile, &bytes)) return nullptr;
    auto* font = new LabelBMFont::Font();
    font->path = full;
    if (!ParseBMFont(std::string(bytes.begin(), bytes.end()), &font->info)) {
        Log("bmfont: %s holds no glyphs", full.c_str());
        font->release();
        return nullptr;
    }
    // Pages sit next to the .fnt; the name as given keeps resource-relative paths relative.
    const size_t slash = fntFile.rfind('/');
    // "fonts/a.fnt" gives "fonts/", so its page "a.png" is loaded as "fonts/a.png"; a page name
    // that starts with a slash is used as it stands.
    const std::string folder = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    for (const std::string& file : font->info.pages) {
        Texture* page = nullptr;
        if (!file.empty()) page = Texture::createWithFile(file[0] == '/' ? file : folder + file);
        if (page) page->retain();
        // A page that failed is pushed too, as nullptr: skipping it would shift the later pages
        // away from their ids.
        font->pages.push_back(page);
    }
    cache[full] = font;  // the cache's reference
    font->retain();
    return font;
}

}  // namespace

// The reference LoadFont took passes to the label, whose destructor gives it back. The fields are
// set directly, not through the setters, so that layout() runs once, and only after font_ is there
// for it to read.
LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlign align) {
    Font* font = LoadFont(fntFile);
    if (!font) return nullptr;
    auto* label = new LabelBMFont();
    label->font_ = font;
    label->text_ = text;
    label->width_ = std::max(0.0f, width);
    label->align_ = align;
    label->setAnchorPoint(0.5f, 0.5f);
    label->layout();
    label->autorelease();
    return label;
}

// Drops only the cache's references: a live label keeps its old font and pages, while a label
// created later reads the file again and gets a separate font.
void LabelBMFont::PurgeCachedFonts() {
    auto& cache = FontCache();
    for (auto& entry : cache) entry.second->release();
    cache.clear();
}

LabelBMFont::~LabelBMFont() {
    SafeRelease(font_);
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelBMFont::setWidth(float width) {
    // Clamped before the comparison, so a negative width on a label that does not wrap counts as
    // no change.
    width = std::max(0.0f, width);
    if (width == width_) return;
    width_ = width;
    layout();
}

void LabelBMFont::setAlignment(TextHAlign align) {
    if (align == align_) return;
    align_ = align;
    layout();
}

// Works in three passes: split the codes into lines, place each line's glyphs from x = 0, then
// shift the lines for alignment once the block width is known. The first two must advance the pen
// alike, or lines would break at other widths than they are drawn with.
void LabelBMFont::layout() {
    const BMFontInfo& info = font_->info;
    codes_.clear();
    DecodeUtf8(text_, &codes_);
    quads_.clear();

    // Used by the placing pass only; the measuring pass looks glyphs up itself and logs nothing. A
    // carriage return is exempt from the log, as text with CRLF line ends would otherwise use up
    // the font's one message.
    auto glyphOf = [&](uint32_t code) -> const BMGlyph* {
        auto it = info.glyphs.find(code);
        if (it != info.glyphs.end()) return &it->second;
        if (code != '\r' && !font_->missingLogged) {
            font_->missingLogged = true;
            Log("bmfont: %s has no glyph U+%04X", font_->path.c_str(), static_cast<unsigned>(code));
        }
        return nullptr;
    };

    // Lines as ranges of codes_: at newlines, and where a wrap width is set, at the last space
    // before the ink would pass it (or before the glyph when the line has no space).
    struct Line {
        size_t begin, end;
    };
    std::vector<Line> lines;
    size_t paragraph = 0;
    // The bound includes the size itself, so a newline at the end of the text opens one more,
    // empty line: "a\n" has two.
    while (paragraph <= codes_.size()) {
        size_t stop = paragraph;
        while (stop < codes_.size() && codes_[stop] != '\n') ++stop;
        size_t start = paragraph;
        float pen = 0;
        uint32_t prev = 0;
        bool hasPrev = false;
        size_t lastSpace = std::string::npos;
        size_t i = start;
        while (i < stop) {
            const uint32_t code = codes_[i];
            auto found = info.glyphs.find(code);
            // A code without a glyph takes no room and leaves prev alone, so kerning applies
            // across it. A space the font lacks therefore offers no place to break either.
            if (found == info.glyphs.end()) {
                ++i;
                continue;
            }
            const BMGlyph& g = found->second;
            const float kern = hasPrev ? static_cast<float>(info.kerning(prev, code)) : 0.0f;
            const float right = pen + kern + static_cast<float>(g.xoffset + g.width);
            // With a width of 25 and glyphs 10 wide and 10 apart, "ab cd" reaches 40 at the c, so
            // the line ends at the space and the next starts at the c. The space itself may pass
            // the edge. Requiring i > start gives every line at least one code, so a glyph wider
            // than the limit cannot loop forever.
            if (width_ > 0 && i > start && code != ' ' && right > width_) {
                // A space at the very start of the line does not count, since breaking there would
                // leave an empty line.
                const bool atSpace = lastSpace != std::string::npos && lastSpace > start;
                lines.push_back({start, atSpace ? lastSpace : i});
                start = i = atSpace ? lastSpace + 1 : i;  // measure again from the new start
                pen = 0;
                hasPrev = false;
                lastSpace = std::string::npos;
                continue;
            }
            if (code == ' ') lastSpace = i;
            pen += kern + static_cast<float>(g.xadvance);
            prev = code;
            hasPrev = true;
            ++i;
        }
        lines.push_back({start, stop});
        paragraph = stop + 1;
    }
    // The loop above makes one line even of no text; an empty label is to have no lines and no
    // height.
    if (text_.empty()) lines.clear();

    // A font that gives no line height uses the lowest glyph bottom as its own.
    float lineHeight = static_cast<float>(info.lineHeight);
    if (lineHeight <= 0)
        for (const auto& entry : info.glyphs)
            lineHeight = std::max(lineHeight,
                                  static_cast<float>(entry.second.yoffset + entry.second.height));
    const float blockH = lineHeight * static_cast<float>(lines.size());

    std::vector<float> lineWidths;
    std::vector<size_t> lineFirstQuad;
    lineWidths.reserve(lines.size());
    lineFirstQuad.reserve(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        lineFirstQuad.push_back(quads_.size());
        const float top = blockH - lineHeight * static_cast<float>(k);
        float pen = 0, ink = 0;
        uint32_t prev = 0;
        bool hasPrev = false;
        for (size_t i = lines[k].begin; i < lines[k].end; ++i) {
            const BMGlyph* g = glyphOf(codes_[i]);
            if (!g) continue;
            if (hasPrev) pen += static_cast<float>(info.kerning(prev, codes_[i]));
            if (g->width > 0 && g->height > 0) {
                GlyphQuad q;
                q.rect = {pen + static_cast<float>(g->xoffset),
                          top - static_cast<float>(g->yoffset + g->height),
                          static_cast<float>(g->width), static_cast<float>(g->height)};
                const Texture* page = g->page < static_cast<int>(font_->pages.size())
                                          ? font_->pages[g->page]
                                          : nullptr;
                // Without a page texture the sheet size of the .fnt stands in, at least 1 so the
                // divisions hold. Such glyphs still take their room, and draw() passes over them.
                const float pw = page ? static_cast<float>(page->pixelsWide())
                                      : static_cast<float>(std::max(1, info.scaleW));
                const float ph = page ? static_cast<float>(page->pixelsHigh())
                                      : static_cast<float>(std::max(1, info.scaleH));
                q.u0 = static_cast<float>(g->x) / pw;
                q.u1 = static_cast<float>(g->x + g->width) / pw;
                q.v0 = static_cast<float>(g->y) / ph;
                q.v1 = static_cast<float>(g->y + g->height) / ph;
                q.page = g->page;
                quads_.push_back(q);
                ink = std::max(ink, q.rect.x + q.rect.w);
            }
            pen += static_cast<float>(g->xadvance);
            prev = codes_[i];
            hasPrev = true;
        }
        // The ink can reach past the last advance, as with a slanted glyph, so the wider of the
        // two counts.
        lineWidths.push_back(std::max(pen, ink));
    }

    float blockW = width_;
    if (blockW <= 0)
        for (float w : lineWidths) blockW = std::max(blockW, w);
    const float f = align_ == TextHAlign::kLeft     ? 0.0f
                    : align_ == TextHAlign::kCenter ? 0.5f
                                                    : 1.0f;
    for (size_t k = 0; k < lines.size(); ++k) {
        // A line of 60 in a block of 100 moves by 20 when centred and 40 when right aligned. A
        // line wider than the wrap width gets a negative shift and sticks out on the left.
        const float shift = (blockW - lineWidths[k]) * f;
        const size_t last = k + 1 < lines.size() ? lineFirstQuad[k + 1] : quads_.size();
        for (size_t q = lineFirstQuad[k]; q < last; ++q) quads_[q].rect.x += shift;
    }
    lines_ = static_cast<int>(lines.size());
    setContentSize({blockW, blockH});
}

void LabelBMFont::draw(const Affine& transform) {
    RenderDevice* device = Director::get().device();
    if (!device || quads_.empty()) return;
    const Color3B c = color();
    const unsigned op = opacity();
    // Colour is scaled by opacity to match textures with premultiplied alpha: a red of 200 at
    // opacity 128 becomes 100.
    const Color4B color{static_cast<uint8_t>(c.r * op / 255), static_cast<uint8_t>(c.g * op / 255),
                        static_cast<uint8_t>(c.b * op / 255), static_cast<uint8_t>(op)};
    const ProgramId program = device->textureColorProgram();
    for (const GlyphQuad& q : quads_) {
        if (q.page >= static_cast<int>(font_->pages.size()) || !font_->pages[q.page]) continue;
        const Rect& r = q.rect;
        const Vec2 p[4] = {transform.apply({r.x, r.y}), transform.apply({r.x + r.w, r.y}),
                           transform.apply({r.x, r.y + r.h}),
                           transform.apply({r.x + r.w, r.y + r.h})};
        // The first two corners are the bottom edge in content space, so they take v1, the lower
        // edge of the glyph in the page.
        const Vertex corners[4] = {{p[0].x, p[0].y, q.u0, q.v1, color},
                                   {p[1].x, p[1].y, q.u1, q.v1, color},
                                   {p[2].x, p[2].y, q.u0, q.v0, color},
                                   {p[3].x, p[3].y, q.u1, q.v0, color}};
        device->drawQuad(corners, font_->pages[q.page]->id(), program, blend_);
    }
}

}  // namespace pf
