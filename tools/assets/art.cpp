/*
 * Routes catalogue frames and loose pictures to their painters and supplies the buttons, panels
 * and price pills those painters share. PaintFrame and PaintPicture build a Ctx and then branch on
 * the slot or the name. The shared pieces draw straight onto the same Cairo context from back to
 * front (shadow, body, highlight, then icon or text), so the order of calls decides what ends up
 * on top.
 */
#include "art.h"

#include <cmath>

namespace assets {

namespace look {
// The three colours are top, bottom and lip: the first two form the face's gradient, the third the
// edge showing beneath it.
const ButtonLook kTeal{Hex(0x3FE0C0), Hex(0x16B89A), Hex(0x0E8A74)};
const ButtonLook kSky{Hex(0x7DB6FF), Hex(0x3D83F0), Hex(0x2A60C0)};
const ButtonLook kCoral{Hex(0xFF8A80), Hex(0xF0525A), Hex(0xC23A45)};
const ButtonLook kSun{Hex(0xFFDD66), Hex(0xFFB52E), Hex(0xD98A10)};
const ButtonLook kMint{Hex(0x82E8A8), Hex(0x3DC27A), Hex(0x2A965C)};
const ButtonLook kViolet{Hex(0xB08CFF), Hex(0x7E55E6), Hex(0x5B38B8)};
const ButtonLook kWhite{Hex(0xFFFFFF), Hex(0xEEF1F8), Hex(0xC9D0E0)};
const ButtonLook kGold{Hex(0xFFE07A), Hex(0xFFB938), Hex(0xD98A10)};
const ButtonLook kGrey{Hex(0xD5DAE6), Hex(0xAEB6CA), Hex(0x8890A8)};
const ButtonLook kNavy{Hex(0x3A4478), Hex(0x28305C), Hex(0x161B3A)};
}  // namespace look

void PaintFrame(const SheetInfo& sheet, const FrameInfo& frame, Lang lang, cairo_t* cr) {
    if (frame.kind == FrameKind::kSpare) return;
    Ctx c{cr, frame.w, frame.h, {0, 0, frame.w, frame.h}, lang};
    // With a screen rectangle at (100, 200), a point drawn at (100, 200) lands on canvas pixel (0,
    // 0). The shift stays on cr after the return, so the next frame needs a fresh or restored
    // context.
    if (frame.has_ref) {
        c.screen = frame.screenRect();
        cairo_translate(cr, -c.screen.x, -c.screen.y);
    }
    switch (sheet.slot) {
        case 9:
            PaintImageFrame(c, frame);
            break;
        case 13:
            PaintEffectFrame(c, frame);
            break;
        case 14:
        case 15:
        case 16:
            PaintSceneFrame(c, sheet.slot, frame);
            break;
        case 17:
            PaintTextFrame(c, frame);
            break;
        default:
            PaintOverlayFrame(c, sheet.slot, frame);
            break;
    }
}

void PaintPicture(const PictureInfo& picture, cairo_t* cr) {
    // rfind with position 0 is a prefix test. Help names need a page digit as their fifth
    // character: "help2k" gives page 1, in Korean because of the final k.
    const bool help = picture.name.rfind("help", 0) == 0;
    Ctx c{cr,
          picture.w,
          picture.h,
          {0, 0, picture.w, picture.h},
          help && picture.name.back() == 'k' ? Lang::kKorean : Lang::kEnglish};
    if (help)
        PaintHelpPage(c, picture.name[4] - '1');
    else
        PaintGamePicture(c, picture.name);
}

void RaisedButton(Ctx& c, Rect r, const ButtonLook& lk, double radius, double margin) {
    CardStyle s;
    s.top = lk.top;
    s.bottom = lk.bottom;
    s.lip = lk.lip;
    s.lipHeight = 6;
    s.radius = radius;
    s.shadow = 8;
    s.shadowDy = 4;
    s.shadowAlpha = 0.3;
    // The top edge rises by 2 and the height grows by 2, so the bottom stays put: in a rectangle
    // 100 high with margin 6, the card runs from 4 to 94.
    Card(c.cr, c.w, c.h, r.x + margin, r.y + margin - 2, r.w - 2 * margin, r.h - 2 * margin + 2, s);
}

void RoundIconButton(Ctx& c, Rect r, const ButtonLook& lk, Icon icon, const Color& iconColor,
                     double diameter, double iconSize) {
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0 - 2, rad = diameter / 2;
    cairo_t* cr = c.cr;
    SoftShadow(
        cr, c.w, c.h, [&](cairo_t* g) { Circle(g, cx, cy + 3, rad); }, 0, 3, 8,
        Color{0.04, 0.06, 0.16, 0.3});
    // The lip is the same disc 4 pixels lower; the face painted over it leaves a crescent at the
    // bottom.
    Circle(cr, cx, cy + 4, rad);
    SetColor(cr, lk.lip);
    cairo_fill(cr);
    Circle(cr, cx, cy, rad);
    SetVGradient(cr, cy - rad, cy + rad, lk.top, lk.bottom);
    cairo_fill(cr);
    Circle(cr, cx, cy, rad - 1.5);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_stroke(cr);
    DrawIcon(cr, icon, cx, cy, iconSize, iconColor);
}

void PanelBox(Ctx& c, Rect r, double radius, const Color& headerColor, double header) {
    cairo_t* cr = c.cr;
    SoftShadow(
        cr, c.w, c.h, [&](cairo_t* g) { RoundRect(g, r.x, r.y, r.w, r.h, radius); }, 0, 10, 22,
        Color{0.02, 0.04, 0.14, 0.45});
    RoundRect(cr, r.x, r.y, r.w, r.h, radius);
    SetColor(cr, pal::kPanel);
    cairo_fill(cr);
    if (header > 0) {
        // The clip trims the square-cornered band to the panel's rounded corners. It must be
        // undone before the outline is stroked.
        cairo_save(cr);
        RoundRect(cr, r.x, r.y, r.w, r.h, radius);
        cairo_clip(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, header);
        SetVGradient(cr, r.y, r.y + header, headerColor.lighter(0.18), headerColor);
        cairo_fill(cr);
        // A soft wave at the header's lower edge.
        cairo_move_to(cr, r.x, r.y + header);
        // Three half-waves of height 6 start and end on the header line. The path closes 8 pixels
        // above that line, so it overlaps the band even where the wave rises.
        for (int i = 0; i <= 32; ++i) {
            const double t = i / 32.0;
            cairo_line_to(cr, r.x + t * r.w, r.y + header + 6 * std::sin(t * M_PI * 3));
        }
        cairo_line_to(cr, r.x + r.w, r.y + header - 8);
        cairo_line_to(cr, r.x, r.y + header - 8);
        cairo_close_path(cr);
        SetColor(cr, headerColor);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Inset by half the line width, so the stroke stays within the panel's edge.
    RoundRect(cr, r.x + 1, r.y + 1, r.w - 2, r.h - 2, radius - 1);
    cairo_set_line_width(cr, 2);
    SetColor(cr, pal::kPanelEdge.withAlpha(0.8));
    cairo_stroke(cr);
}

void PricePill(cairo_t* cr, double cx, double cy, double w, const std::string& text, bool coin) {
    const double h = 30;
    RoundRect(cr, cx - w / 2, cy - h / 2, w, h, h / 2);
    cairo_set_source_rgba(cr, 0.05, 0.07, 0.2, 0.32);
    cairo_fill(cr);
    TextStyle t;
    t.size = 21;
    t.fill = pal::kWhite;
    t.shadowDy = 1.5;
    t.shadowColor = Color{0, 0, 0, 0.3};
    const TextBox box = MeasureText(cr, text, t);
    const double iconW = 24, gap = 5;
    // Icon, gap and text are centred as one group: a text 40 wide makes 69, starting 34.5 left of
    // cx. The pill's width does not grow with the text, so the caller must pass a w that holds it.
    const double total = iconW + gap + box.w;
    const double x0 = cx - total / 2;
    if (coin)
        DrawCoin(cr, x0 + iconW / 2, cy, 11);
    else
        DrawIcon(cr, Icon::kVideo, x0 + iconW / 2, cy, 22, pal::kWhite);
    DrawTextCentered(cr, text, x0 + iconW + gap + box.w / 2, cy, t);
}

}  // namespace assets
