// Text fields: mark-up, line breaking and glyph placement into Font's label pools.
//
// Mark-up: <R> breaks the line, <C0>/<C1> pick a registered colour, <Fn> the system font of
// registry entry n, <Sn> the size n. A tag of another letter is dropped but its '>' shows; "<>"
// is no tag and shows both brackets; a tag without '>' takes the rest of the text.
#include <cstdlib>
#include <cstring>

#include "core/contract.h"
#include "core/globals.h"
#include "render/graphics.h"
#include "text/font.h"
#include "text/text_copy.h"

namespace {

// Anchors of the align codes 0..8: top row, middle row, bottom row.
constexpr float kAnchors[9][2] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                  {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};

// True for a byte of the form 10xxxxxx, which can only continue a UTF-8 character. In EA B0 80 the
// last two bytes pass and the first does not.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

// The pool keeps its own reference to each label, so callers must not release the result. Null
// means the label could not be created; the slot then stays empty and the next layout tries again.
pf::LabelBMFont* Font::BitmapGlyph(const Target& target, int n, const char* fntFile) {
    // A layout keeps one font throughout, so a change of file is noticed at its first glyph,
    // before any label of the new text exists. The whole pool goes, since the labels left in it
    // would still show the old font.
    if (strcmp(target.bitmapFile, fntFile) != 0) {
        for (int i = 0; i < target.capacity; ++i) pf::SafeRelease(target.bitmapGlyphs[i]);
        CopyText(target.bitmapFile, FONT_NAME_LEN, fntFile);
    }
    pf::LabelBMFont*& label = target.bitmapGlyphs[n];
    if (!label) {
        label = pf::LabelBMFont::create("", fntFile);
        if (label) label->retain();
    }
    return label;
}

// Fills the pool from slot 0 and records where each glyph goes; nothing is drawn. Positions are
// relative to the first line with y up, so each further line has a lower, negative penY. A null or
// empty source leaves a count of 0 and returns 0.
int Font::Layout(const Target& target, const char* source, int width, pf::Color3B color, int size) {
    char text[TEXT_LEN] = {};
    const int len = static_cast<int>(CopyText(text, sizeof text, source));
    // The current font decides once, for the whole text, which pool is filled. An F tag changes
    // only systemName, so it has no effect on a bitmap text.
    const int font = currentFont;
    const bool bitmap = IsBitmap(font);
    *target.count = 0;

    float penX = 0, penY = 0;
    int lineHeight = 0;
    int breaks = 0;
    int systemName = font;
    for (int i = 0; i < len;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '<' && i + 1 < len && text[i + 1] != '>') {
            char tag[TAG_LEN] = {};
            int tagLen = 0;
            int j = i + 1;
            // Letters beyond the 19 that fit are dropped, but the scan goes on to the '>', so an
            // overlong tag is still consumed whole.
            for (; j < len && text[j] != '>'; ++j)
                if (tagLen < TAG_LEN - 1) tag[tagLen++] = text[j];
            i = j;  // on the closing '>', or at the end of the text
            // The buffer is zero-filled, so a tag of one letter gives 0 - '0' = -48, which fails
            // the range checks of C and F and changes nothing.
            const int digit = tag[1] - '0';
            switch (tag[0]) {
                case 'R':
                    penX = 0;
                    // With a tallest glyph of 30 the next line lies 32 lower. On an empty line,
                    // such as after another R, the height is 0 and the step is only 2.
                    penY -= static_cast<float>(lineHeight + 2);
                    lineHeight = 0;
                    ++breaks;
                    break;
                case 'C':
                    if (digit == 0 || digit == 1)
                        color = {static_cast<uint8_t>(textColors[digit][0]),
                                 static_cast<uint8_t>(textColors[digit][1]),
                                 static_cast<uint8_t>(textColors[digit][2])};
                    break;
                case 'F':
                    if (digit >= 0 && digit < FONT_MAX) systemName = digit;
                    break;
                case 'S':
                    size = atoi(tag + 1);
                    break;
                default:
                    continue;  // the '>' is laid out as a glyph
            }
            // Steps past the '>'. For an unclosed tag i becomes len + 1, which ends the loop as
            // well.
            ++i;
            continue;
        }

        // A three-byte UTF-8 sequence (Hangul and most CJK) is one glyph; any other byte is a
        // glyph of its own, so two- and four-byte characters come out broken.
        int glyphLen = 1;
        if (c >= 0xE0 && c <= 0xEF && i + 2 < len &&
            IsContinuation(static_cast<unsigned char>(text[i + 1])) &&
            IsContinuation(static_cast<unsigned char>(text[i + 2])))
            glyphLen = 3;
        const int n = *target.count;
        // The rest of the text is dropped. Only a list can get here: the single field has 1024
        // slots for at most 1023 bytes, and every glyph uses at least one.
        if (n >= target.capacity) break;
        char glyph[4] = {};
        memcpy(glyph, text + i, static_cast<size_t>(glyphLen));
        i += glyphLen;

        float glyphW = 0, glyphH = 0;
        if (bitmap) {
            // Without a label the glyph still takes its slot and position, with no width or
            // height, so the indices stay in step; drawing skips it.
            if (pf::LabelBMFont* label = BitmapGlyph(target, n, fontNames[font])) {
                label->removeAllChildren();
                label->setColor(color);
                label->setString(glyph);
                label->setScale(static_cast<float>(size) / 32.0f);
                label->setAnchorPoint(0, 0);
                glyphW = label->contentSize().width * static_cast<float>(size) / 32.0f;
                glyphH = label->contentSize().height * static_cast<float>(size) / 32.0f;
            }
        } else {
            pf::LabelTTF* label = target.systemGlyphs[n];
            label->removeAllChildren();
            label->setColor(color);
            SetLabelText(label, glyph, fontNames[systemName], static_cast<float>(size));
            label->setAnchorPoint(0, 0);
            glyphW = label->textureRect().w;
            glyphH = label->textureRect().h;
        }
        // Stored before the width test, so the glyph that crosses the edge stays on the line it
        // ends.
        target.positions[n] = {penX, penY};
        *target.count = n + 1;

        const int right = static_cast<int>(penX + glyphW);
        const int height =
            lineHeight > static_cast<int>(glyphH) ? lineHeight : static_cast<int>(glyphH);
        // At width 100 and pen 90, a glyph 10 wide ends at 100 and fits. The next one ends at 110:
        // it is drawn at 100, overhanging, and the glyph after it starts the new line.
        if (right <= width) {
            penX = static_cast<float>(right);
            lineHeight = height;
        } else {
            // The glyph that crosses the width ends its line, wherever that falls in a word.
            penX = 0;
            penY -= static_cast<float>(height);
            lineHeight = 0;
            ++breaks;
        }
    }
    return breaks;
}

int Font::CreateTextFiled(const char* text, int width, int r, int g, int b, int) {
    // Remembered because drawing picks the label pool by it, even if SetFont is called in between.
    fieldFont = currentFont;
    shownCount = streamDelay = streamCounter = 0;
    const Target target{fieldGlyphs,    fieldBitmapGlyphs, fieldBitmapFile,
                        fieldPositions, &fieldCount,       FIELD_GLYPH_MAX};
    return Layout(target, text, width,
                  {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)},
                  fontSize);
}

int Font::CreateTextFiledList(int index, const char* text, int width, int r, int g, int b, int size,
                              int) {
    TAMBLE_ASSERT(index >= 0 && index < LIST_MAX);
    if (index < 0 || index >= LIST_MAX) return 0;
    listFont[index] = currentFont;
    // Each list has its own labels and font file name, so a new font in one list leaves the labels
    // of the others alone.
    const Target target{listGlyphs[index],    listBitmapGlyphs[index], listBitmapFile[index],
                        listPositions[index], &listCount[index],       LIST_GLYPH_MAX};
    return Layout(target, text, width,
                  {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)},
                  size);
}

// Call it after CreateTextFiled, which turns the typewriter off. With delay 2 the first two draws
// show nothing and the third shows the first glyph; delay 0 shows the whole text at the next draw.
void Font::SetStreamText(int delay) {
    shownCount = 0;
    streamCounter = 0;
    streamDelay = delay;
}

void Font::DrawGlyph(pf::Node* label, float x, float y, int align) {
    if (!label) return;
    // Another align value keeps the anchor the label already has.
    if (align >= 0 && align <= 8) label->setAnchorPoint(kAnchors[align][0], kAnchors[align][1]);
    label->setPosition(x, y);
    label->visit();
}

void Font::DrawTextFiled(int x, int y, int align) {
    int shown;
    if (streamDelay != 0) {
        const int old = streamCounter++;
        if (old >= streamDelay) {
            streamCounter = 0;
            ++shownCount;
        }
        // Once the count is reached the typewriter switches itself off; an empty field does so at
        // its first draw.
        if (shownCount < fieldCount) {
            shown = shownCount;
        } else {
            streamDelay = 0;
            shown = shownCount = fieldCount;
        }
    } else {
        shown = shownCount = fieldCount;
    }
    const bool bitmap = IsBitmap(fieldFont);
    for (int i = 0; i < shown; ++i) {
        pf::Node* label = bitmap ? static_cast<pf::Node*>(fieldBitmapGlyphs[i]) : fieldGlyphs[i];
        // Flips y for the engine: y 100 becomes 1038, and a line with position -30 lands at 1008,
        // further down the screen.
        DrawGlyph(label, static_cast<float>(x) + fieldPositions[i].x,
                  static_cast<float>(LOGICAL_HEIGHT - y) + fieldPositions[i].y, align);
    }
}

void Font::DrawTextFiledList(int index, int x, int y, int) {
    TAMBLE_ASSERT(index >= 0 && index < LIST_MAX);
    if (index < 0 || index >= LIST_MAX) return;
    const bool bitmap = IsBitmap(listFont[index]);
    const float left = static_cast<float>(x + (g_Grp ? g_Grp->screenOffsetX : 0));
    // Unlike DrawTextFiled this applies the letterbox offset, and it sits 2 pixels higher: y 100
    // without an offset gives 1040.
    const float base =
        static_cast<float>(LOGICAL_HEIGHT + 2 - y - (g_Grp ? g_Grp->screenOffsetY : 0));
    for (int i = 0; i < listCount[index]; ++i) {
        pf::Node* label =
            bitmap ? static_cast<pf::Node*>(listBitmapGlyphs[index][i]) : listGlyphs[index][i];
        if (!label) continue;
        label->setAnchorPoint(0, 0);
        label->setPosition(left + listPositions[index][i].x, base + listPositions[index][i].y);
        label->visit();
    }
}
