// Image numbers: a value formatted, zero-filled and grouped by thousands, measured, aligned on x
// and drawn glyph by glyph from a sheet. Zero fill and commas are one-shot settings.
#include <cstdio>
#include <cstring>

#include "core/contract.h"
#include "render/graphics.h"

namespace {

constexpr int kTextMax = 100;                       // 99 characters and the terminating zero
// The longest text is 99 digits, which take 32 commas: 131 codes, within the 133 places here.
constexpr int kGlyphMax = kTextMax + kTextMax / 3;  // every digit and a comma per three
// Also the comma's place in the sheet: its frame follows the ten digits, at firstFrame + 10.
constexpr int kCommaCode = 10;

struct Glyphs {
    int count = 0;
    uint8_t code[kGlyphMax];  // digit 0..9 or kCommaCode
};

// A minus sign gives no glyph; zeros of the fill count as digits for the grouping.
void MakeGlyphs(long long value, int fillZero, bool comma, Glyphs* out) {
    // The longest value, the lowest 64-bit one, takes 20 characters with its sign, so 32 cannot
    // truncate.
    char digits[32];
    const int n = snprintf(digits, sizeof digits, "%lld", value);
    // The zeros, then the value, within the 99 characters of the text: an oversized fill gives
    // up zeros, never digits of the value.
    char text[kTextMax];
    int length = 0;
    // With a fill of 5, the value 42 has n = 2 and gets three zeros: "00042". With a fill of 200
    // the loop stops after 97 zeros, which leaves room for both digits.
    if (fillZero != 0 && n < fillZero)
        for (int i = 0; i < fillZero - n && length < kTextMax - 1 - n; ++i) text[length++] = '0';
    for (int i = 0; i < n; ++i) text[length++] = digits[i];
    text[length] = '\0';
    // Groups are counted from the right, so the number of digits must be known before the first
    // code is written.
    int total = 0;
    for (const char* c = text; *c; ++c) total += (*c >= '0' && *c <= '9');
    int seen = 0;
    out->count = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') continue;
        out->code[out->count++] = static_cast<uint8_t>(*c - '0');
        // For 1234567 the digits left after 1 are 6 and after 4 are 3, so a comma follows each:
        // 1,234,567. The test after > 0 keeps one from following the last digit.
        const int after = total - ++seen;
        if (comma && after > 0 && after % 3 == 0) out->code[out->count++] = kCommaCode;
    }
}

}  // namespace

void Graphics::CreateNumber(int font, int sheet, int firstFrame, int advance, int valign,
                            int extraFrame) {
    TAMBLE_ASSERT(font >= 0 && font < NUMBER_FONT_MAX);
    if (font < 0 || font >= NUMBER_FONT_MAX) return;
    // Each setting is narrowed to 16 bits, so callers must stay within that range. An advance of
    // -1 makes each glyph as wide as its own frame.
    numberFonts[font] = {static_cast<int16_t>(sheet), static_cast<int16_t>(firstFrame),
                         static_cast<int16_t>(advance), static_cast<int16_t>(valign),
                         static_cast<int16_t>(extraFrame)};
}

void Graphics::SetFillZeroNumber(int digits) {
    fillZero = digits;
}

// The offsets move only the comma glyphs, not the digits or the measured width. DrawNumber draws
// no commas, yet still uses the setting up.
void Graphics::SetComma(int x, int y) {
    commaOn = true;
    commaX = x;
    commaY = y;
}

void Graphics::ClearNumberSettings() {
    commaOn = false;
    commaX = commaY = 0;
    fillZero = 0;
}

// Makes the glyph codes, measures them to find the left end, then blits them from left to right.
// All four public forms end here, so a change to the layout reaches each of them.
void Graphics::DrawNumberGlyphs(int font, long long value, int x, int y, NumberForm form, int alpha,
                                int mode, int colorValue, float sx, float sy, int align) {
    // Outside DrawNumber an alignment above 1000 means the same as without the thousand: 1002
    // becomes 2, right-aligned.
    if (form != NumberForm::kDrawNumber && align > 1000) align -= 1000;
    backNumberPos = 0;
    TAMBLE_ASSERT(font >= 0 && font < NUMBER_FONT_MAX);
    if (font < 0 || font >= NUMBER_FONT_MAX) {
        // The one-shot settings are dropped on this way out too, or they would leak into the next
        // number drawn.
        ClearNumberSettings();
        return;
    }
    const NumberFont& nf = numberFonts[font];
    Glyphs glyphs;
    MakeGlyphs(value, fillZero, form != NumberForm::kDrawNumber && commaOn, &glyphs);
    const bool scaled = form == NumberForm::kScaled || form == NumberForm::kDrawNumber;
    const float scale = scaled ? sx : 1.0f;

    // Commas measure by their own frame whatever the font's advance.
    int width = 0;
    float scaledWidth = 0;
    for (int i = 0; i < glyphs.count; ++i) {
        const int code = glyphs.code[i];
        const int frame = nf.firstFrame + code;
        const int advance = code == kCommaCode ? GetSpriteSizeX(nf.sheet, nf.firstFrame + 10)
                            : nf.advance != -1 ? nf.advance
                                               : GetSpriteSizeX(nf.sheet, frame);
        width += advance;
        scaledWidth += advance * scale;
    }

    // Left end of the number: whole pixels except in DrawNumber.
    float left = static_cast<float>(x);
    // For x = 100 and a width of 25, centring gives 88 here, as 25 / 2 is 12. At scale 1 the other
    // branch gives 87.5, which kScaled truncates to 87 and DrawNumber keeps.
    if (!scaled) {
        if (align == 1) left = static_cast<float>(x - width / 2);
        if (align == 2) left = static_cast<float>(x - width);
    } else {
        if (align == 1) left = x - scaledWidth / 2;
        if (align == 2) left = x - scaledWidth;
        if (form == NumberForm::kScaled) left = static_cast<float>(static_cast<int>(left));
    }

    float pen = 0;
    for (int i = 0; i < glyphs.count; ++i) {
        const bool comma = glyphs.code[i] == kCommaCode;
        const int frame = nf.firstFrame + glyphs.code[i];
        const int w = GetSpriteSizeX(nf.sheet, frame);
        const int h = GetSpriteSizeY(nf.sheet, frame);
        const int cx = GetSpriteCenterX(nf.sheet, frame);
        const int cy = GetSpriteCenterY(nf.sheet, frame);
        // hx cancels the hot spot that the blit subtracts, so the glyph's left edge is at the pen.
        float hx = static_cast<float>(cx);
        float dy;
        // The blit subtracts cy, so dy adds it back and then shifts by height. With h = 20, case 0
        // puts the glyph's top at y - 10, case 1 at y, and case 2 at y - 20, so its bottom is on
        // y. Otherwise the hot spot itself lies on y.
        switch (nf.valign) {
            case 0:
                dy = cy - h / 2.0f;
                break;
            case 1:
                dy = static_cast<float>(cy);
                break;
            case 2:
                dy = static_cast<float>(cy - h);
                break;
            default:
                dy = 0;
                hx = nf.advance == -1 ? static_cast<float>(cx) : 0;
                break;
        }
        if (form == NumberForm::kDrawNumber) hx *= scale;
        float gx = left + pen + hx;
        float gy = y + dy;
        if (comma) {
            // The sign of commaY depends on the form: a positive value raises the comma in
            // kScaled, where it is also scaled, and lowers it in kPlain and kAlpha.
            if (form == NumberForm::kScaled) {
                gx += sx * commaX;
                gy -= sy * commaY;
            } else if (form != NumberForm::kDrawNumber) {
                gx += commaX;
                gy += commaY;
            }
        }
        switch (form) {
            case NumberForm::kPlain:
                SpriteBlt(nf.sheet, frame, gx, gy, 0);
                break;
            case NumberForm::kAlpha:
                // Positions are cut to whole pixels in this form, and mode and colorValue are not
                // used.
                SpriteBlt2(nf.sheet, frame, static_cast<int>(gx), static_cast<int>(gy), alpha, 0, 0,
                           0);
                break;
            case NumberForm::kScaled:
                SpriteBlt3(nf.sheet, frame, gx, gy, sx, sy, alpha, mode, colorValue, 0);
                break;
            case NumberForm::kDrawNumber:
                SpriteBlt3(nf.sheet, frame, gx, gy, scale, scale, alpha, mode, colorValue, 0);
                break;
        }
        pen += (nf.advance != -1 ? nf.advance : w) * scale;
    }

    // Leaves the measured ends for whoever places something beside the number: a left of 88 and a
    // width of 25 give 88 and 113.
    if (!scaled) {
        frontNumberPos = static_cast<int>(left);
        backNumberPos = static_cast<int>(left) + width;
    } else {
        frontNumberPos = static_cast<int>(left);
        backNumberPos = static_cast<int>(left + scaledWidth);
    }
    ClearNumberSettings();
}

void Graphics::DrawImageNumber(int font, long long value, int x, int y, int align) {
    DrawNumberGlyphs(font, value, x, y, NumberForm::kPlain, 255, 0, 0, 1, 1, align);
}

// Here align comes before alpha, while the long overload below takes alpha first and align last.
// All are ints, so the compiler will not notice a swap.
void Graphics::DrawImageNumber(int font, long long value, int x, int y, int align, int alpha) {
    DrawNumberGlyphs(font, value, x, y, NumberForm::kAlpha, alpha, 0, 0, 1, 1, align);
}

void Graphics::DrawImageNumber(int font, long long value, int x, int y, int alpha, int mode,
                               int colorValue, float sx, float sy, int align) {
    DrawNumberGlyphs(font, value, x, y, NumberForm::kScaled, alpha, mode, colorValue, sx, sy,
                     align);
}

// One scale serves both axes. Zero fill still applies in this form.
void Graphics::DrawNumber(int font, int value, int x, int y, int alpha, int mode, int colorValue,
                          float scale, int align) {
    DrawNumberGlyphs(font, value, x, y, NumberForm::kDrawNumber, alpha, mode, colorValue, scale,
                     scale, align);
}
