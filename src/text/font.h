// Font (g_Font): the registered fonts, single lines of text, the string table and the text
// fields (a single field with a typewriter, and ten lists that the popups lay their bodies into).
//
// Texts are UTF-8 with a terminating zero, at most 1023 bytes (longer ones are cut). Coordinates
// are logical pixels (640 x 1138, origin top-left, y down) unless a comment says engine points.
// Everything draws at once, inside the caller's drawing order, by visiting labels that Font
// creates once and reuses.
#pragma once

#include <cstdint>

#include "platform/label_bmfont.h"
#include "platform/label_ttf.h"
#include "platform/types.h"

// One text of the string table.
struct StringRecord {
    int id;
    int length;
    char text[1024];
};

class Font {
public:
    static constexpr int FONT_MAX = 4;
    static constexpr int FONT_NAME_LEN = 80;
    static constexpr int TEXT_LEN = 1024;  // text buffers, with the terminating zero
    static constexpr int FIELD_GLYPH_MAX = 1024;
    static constexpr int LIST_MAX = 10;
    static constexpr int LIST_GLYPH_MAX = 400;
    static constexpr int TAG_LEN = 20;  // mark-up tag with its terminating zero
    static constexpr int FONT_SYSTEM = 0;
    static constexpr int FONT_BITMAP = 1;

    // Glyph position relative to its field's origin, engine orientation (y up).
    struct GlyphPos {
        float x, y;
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // --- Registry and single lines ---
    // name: a family name (system font, empty = the default typeface) or a .fnt path (bitmap
    // font), cut at 79 bytes; type FONT_SYSTEM or FONT_BITMAP.
    void RegistFont(int index, const char* name, int type);
    // A bitmap font is loaded into the line label at once.
    void SetFont(int index);
    void SetSize(int size);
    // Scales a bitmap-font label by size / 32.
    void SetSize(pf::LabelBMFont* label, int size);
    // Colours of the mark-up tags <C0> and <C1>.
    void RegistColor(int index, int r, int g, int b);
    // One line; align 0 starts at x, 1 centres on x, 2 ends at x, and y is the line's bottom
    // edge (drawn 2 pixels lower than a sprite at the same y). Lines whose engine y falls outside
    // -50..1188 are skipped.
    void DrawText(const char* text, int x, int y, int align, int r, int g, int b, int alpha);
    void DrawText(int id, int x, int y, int align, int r, int g, int b, int alpha);
    // Text id of the string table, counted from 1; empty outside the table.
    const char* GetString(int id) const;
    // End of the last drawn line: engine x, logical y.
    pf::Vec2 GetLastTextPos() const { return {lastTextX, lastTextY}; }
    // Kept for callers; no drawing reads these flags.
    void SetConvertUTF8(bool flag);
    void Store();
    void Restore();

    // --- Text fields ---
    // Lays text out into the single field at the current size and font, breaking lines at
    // width; the typewriter is off until SetStreamText. Returns the line breaks made.
    int CreateTextFiled(const char* text, int width, int r, int g, int b, int alpha);
    // align 0..8 anchors each glyph (0 top-left ... 8 bottom-right); (x, y) is the first line's
    // reference point, without the letterbox offset.
    void DrawTextFiled(int x, int y, int align);
    // The typewriter: one more glyph every delay + 1 draws.
    void SetStreamText(int delay);
    // Lays text out into list index (0..9) at the given size; returns the line breaks made.
    int CreateTextFiledList(int index, const char* text, int width, int r, int g, int b, int size,
                            int alpha);
    // (x, y) is the bottom-left corner of the first line; align is not used.
    void DrawTextFiledList(int index, int x, int y, int align);
    // Reads the string table file (native byte order: int count, then per record int id, int
    // length n and n bytes); a missing file gives an empty table. Returns the records read.
    int LoadTextFiled(const char* file);

    // --- Registry and line state ---
    pf::LabelBMFont* bitmapLabel;  // null while the bitmap font cannot be loaded
    pf::LabelTTF* systemLabel;
    int fontSize;
    int currentFont;
    char fontNames[FONT_MAX][FONT_NAME_LEN];
    int fontTypes[FONT_MAX];
    int textColors[2][3];
    float lastTextX, lastTextY;
    StringRecord* stringTable;
    int stringCount;
    bool convertFlag, savedConvertFlag;

    // --- Single field ---
    pf::LabelBMFont* fieldBitmapGlyphs[FIELD_GLYPH_MAX];  // made on first use of a bitmap font
    pf::LabelTTF* fieldGlyphs[FIELD_GLYPH_MAX];
    GlyphPos fieldPositions[FIELD_GLYPH_MAX];
    int fieldCount;
    int fieldFont;
    int shownCount;
    int streamDelay;  // 0: typewriter off
    int streamCounter;

    // --- Lists ---
    pf::LabelBMFont* listBitmapGlyphs[LIST_MAX][LIST_GLYPH_MAX];
    pf::LabelTTF* listGlyphs[LIST_MAX][LIST_GLYPH_MAX];
    GlyphPos listPositions[LIST_MAX][LIST_GLYPH_MAX];
    int listCount[LIST_MAX];
    int listFont[LIST_MAX];

private:
    // The glyph pool and counters that one layout fills.
    struct Target {
        pf::LabelTTF** systemGlyphs;
        pf::LabelBMFont** bitmapGlyphs;
        char* bitmapFile;  // the .fnt that bitmapGlyphs were made from
        GlyphPos* positions;
        int* count;
        int capacity;
    };
    int Layout(const Target& target, const char* text, int width, pf::Color3B color, int size);
    // The pool's bitmap label n for fntFile, made (again) when missing or of another font.
    pf::LabelBMFont* BitmapGlyph(const Target& target, int n, const char* fntFile);
    void DrawGlyph(pf::Node* label, float x, float y, int align);
    bool IsBitmap(int font) const;

    char fieldBitmapFile[FONT_NAME_LEN];
    char listBitmapFile[LIST_MAX][FONT_NAME_LEN];
    char bitmapLabelFile[FONT_NAME_LEN];
};

// Sets a system-font label's face, size and text with one rasterisation at most.
void SetLabelText(pf::LabelTTF* label, const char* text, const char* fontName, float size);
