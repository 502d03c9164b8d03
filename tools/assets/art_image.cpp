// Sheet 9, "image": blocks, items, balls, the image-number fonts, every button and panel.
#include <cmath>
#include <string>

#include "art.h"

namespace assets {

namespace {

// How one family of image digits looks. PaintGlyph copies these values into its text style and
// also uses shadowDy to set aside height for the shadow.
struct DigitLook {
    Color fill;
    double outline;
    Color outlineColor;
    double shadowDy;
};

// Matches the family name exactly. A name that is not listed, misspelt ones included, gets the
// plain ink of the last return without any error.
DigitLook DigitLookFor(const std::string& family) {
    if (family == "digit_small") return {pal::kWhite, 2.0, Hex(0x141A36, 0.9), 0};
    if (family == "digit_score") return {pal::kWhite, 0, pal::kInk, 3};
    if (family == "digit_stage") return {Hex(0x6C3FD1), 0, pal::kInk, 0};
    if (family == "digit_coin") return {pal::kWhite, 2.4, Hex(0x141A36, 0.95), 0};
    if (family == "digit_grid_cleared") return {pal::kInk, 0, pal::kInk, 0};
    if (family == "digit_grid_current") return {pal::kWhite, 2.6, Hex(0xB8323C), 0};
    if (family == "digit_grid_locked") return {Hex(0x9AA3BD), 0, pal::kInk, 0};
    return {pal::kInk, 0, pal::kInk, 0};  // timer
}

// One glyph centred in its tabular cell, as large as the cell allows.
void PaintGlyph(Ctx& c, const FrameInfo& f) {
    // Splits at the last underscore because family names contain underscores themselves:
    // "digit_grid_cleared_7" gives "digit_grid_cleared" and "7". Without an underscore, rfind
    // returns npos, cut + 1 wraps to 0, and both parts become the whole name.
    const size_t cut = f.name.rfind('_');
    const std::string family = f.name.substr(0, cut);
    const std::string tail = f.name.substr(cut + 1);
    const DigitLook lk = DigitLookFor(family);
    TextStyle t;
    t.face = Face::kRound;
    t.fill = lk.fill;
    t.outline = lk.outline;
    t.outlineColor = lk.outlineColor;
    t.shadowDy = lk.shadowDy;
    t.shadowColor = Color{0.02, 0.04, 0.14, 0.35};
    if (tail == "comma") {
        // The comma is sized from the frame's height alone and is not fitted, unlike the digits
        // below.
        t.size = f.h * 1.6;
        // The comma's ink, pinned to the top of its frame.
        const TextBox box = MeasureText(c.cr, ",", t);
        // Subtracting box.x and half the width centres the ink rather than the drawing point: in a
        // frame 10 wide, ink at offset 1 and 4 wide is drawn at x = 2 and covers 3 to 7.
        // Subtracting box.y brings the ink to the top, and the outline width keeps its stroke from
        // being cut off.
        DrawText(c.cr, ",", f.w / 2.0 - box.x - box.w / 2, -box.y + lk.outline, t);
        return;
    }
    const std::string glyph = tail;
    // All digits share the size that fits "0" (the widest in this face); "1" then centres.
    t.size = f.h * 1.5;  // FitTextSize only shrinks
    t.size = FitTextSize(c.cr, "0", t, f.w - 1.5, f.h - 2 - lk.shadowDy);
    // The centre is raised by half the shadow's drop, so that digit and shadow together sit in the
    // middle. In a frame 40 high with a drop of 3, the digit may be 35 high, is centred on 18.5
    // and covers 1 to 36, and its shadow reaches 39.
    DrawTextCentered(c.cr, glyph, f.w / 2.0, f.h / 2.0 - lk.shadowDy / 2, t);
}

// A booster card built from offsets to the corner of c.screen, so it follows the frame's rect. The
// price is printed as given, and coin is handed on to PricePill.
void ItemCard(Ctx& c, const ButtonLook& lk, Icon icon, const std::string& price, bool coin) {
    const Rect r = c.screen;
    RaisedButton(c, r, lk, 24, 5);
    const double icx = r.x + 50, icy = r.y + 53;
    Circle(c.cr, icx, icy, 31);
    cairo_set_source_rgba(c.cr, 1, 1, 1, 0.95);
    cairo_fill(c.cr);
    // The icon takes a darker shade of the button's own bottom colour, so a new look recolours it
    // without another argument.
    DrawIcon(c.cr, icon, icx, icy, 36, lk.bottom.darker(0.12));
    // An empty price leaves the pill out altogether.
    if (!price.empty()) PricePill(c.cr, r.x + 132, r.y + 78, 84, price, coin);
}

// A see-through round button: thin white over whatever lies behind it, with no raised body.
void GlassRound(Ctx& c, Icon icon) {
    const Rect r = c.screen;
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    Circle(c.cr, cx, cy, 31);
    cairo_set_source_rgba(c.cr, 1, 1, 1, 0.14);
    // The preserving fill keeps the circle as the current path for the edge stroke below; a plain
    // fill would clear it and the stroke would draw nothing.
    cairo_fill_preserve(c.cr);
    cairo_set_line_width(c.cr, 2.5);
    cairo_set_source_rgba(c.cr, 1, 1, 1, 0.35);
    cairo_stroke(c.cr);
    DrawIcon(c.cr, icon, cx, cy, 26, pal::kWhite);
}

// The rect should be smaller than the frame, because half of the 2 wide edge falls outside it.
// Both callers inset it by 2 on each side. coinX is in the same coordinates as the rect, not
// relative to it.
void CoinPill(Ctx& c, Rect r, double coinX) {
    RoundRect(c.cr, r.x, r.y, r.w, r.h, r.h / 2.0);
    SetColor(c.cr, Hex(0x141A36, 0.72));
    cairo_fill_preserve(c.cr);
    cairo_set_line_width(c.cr, 2);
    cairo_set_source_rgba(c.cr, 1, 1, 1, 0.16);
    cairo_stroke(c.cr);
    // The radius leaves 6 between the coin and the pill's top and bottom. A pill 12 high or less
    // would leave no coin.
    DrawCoin(c.cr, coinX, r.y + r.h / 2.0, r.h / 2.0 - 6);
}

// Paints the card for 0 cleared, 1 current and anything else locked. The number itself is not
// drawn here.
void StageCard(Ctx& c, int which) {
    // The card is 112 x 138 at the cell's top-left; its shadow fills the last 6 pixels, so
    // the card's centre is the number's x (78 for column 0).
    const Rect r = c.screen;
    const double x = r.x, y = r.y, w = 112, h = 138;
    cairo_t* cr = c.cr;
    // The shadow is the card's shape moved by 6 both ways and is painted first, so that only its
    // right and bottom edges show.
    RoundRect(cr, x + 6, y + 6, w, h, 22);
    SetColor(cr, Hex(0x0C1030, 0.35));
    cairo_fill(cr);
    if (which == 0) {  // cleared
        RoundRect(cr, x, y, w, h, 22);
        SetVGradient(cr, y, y + h, pal::kWhite, Hex(0xE9EEF8));
        cairo_fill(cr);
        // The inset is half the line width, so the 3 wide border ends exactly on the card's edge
        // instead of growing over the shadow.
        RoundRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 21);
        cairo_set_line_width(cr, 3);
        SetColor(cr, Hex(0x6FE3C9));
        cairo_stroke(cr);
        // Three stars 24 apart around the card's middle, with the centre one 3 higher.
        for (int i = -1; i <= 1; ++i) {
            Star(cr, x + w / 2 + i * 24, y + 95 - (i == 0 ? 3 : 0), 10, 4.5, 5);
            SetColor(cr, pal::kSun);
            cairo_fill(cr);
        }
    } else if (which == 1) {  // current
        SoftShadow(
            cr, c.w, c.h, [&](cairo_t* g) { RoundRect(g, x, y, w, h, 22); }, 0, 0, 6,
            Hex(0xFFE08A, 0.0));
        RoundRect(cr, x, y, w, h, 22);
        SetVGradient(cr, y, y + h, Hex(0xFF9A76), Hex(0xF0525A));
        cairo_fill(cr);
        RoundRect(cr, x + 2, y + 2, w - 4, h - 4, 20);
        cairo_set_line_width(cr, 3);
        SetColor(cr, Hex(0xFFE08A));
        cairo_stroke(cr);
        DrawIcon(cr, Icon::kPlay, x + w / 2 + 2, y + 118, 22, pal::kWhite);
    } else {  // locked
        RoundRect(cr, x, y, w, h, 22);
        SetVGradient(cr, y, y + h, Hex(0xDCE1EC), Hex(0xC8CFDD));
        cairo_fill(cr);
        DrawIcon(cr, Icon::kLock, x + w / 2, y + 95, 26, Hex(0x9AA3BD));
    }
}

// Stars and confetti use fixed coordinates and ignore c.screen, so they have to be moved by hand
// if the frame moves.
void ClearStars(Ctx& c) {
    cairo_t* cr = c.cr;
    struct S {
        double x, y, r, rot;
    };
    // The side stars mirror each other about x = 320, 94 away on each side and turned by opposite
    // angles in radians. Change them as a pair.
    const S stars[] = {{226, 262, 36, -0.25}, {414, 262, 36, 0.25}, {320, 236, 52, 0}};
    for (const S& s : stars) {
        // The shape is traced on g, the context handed to the callback, and not on cr. It must use
        // the same numbers as the star drawn after it, or the shadow will not match.
        SoftShadow(
            cr, c.w, c.h, [&](cairo_t* g) { Star(g, s.x, s.y, s.r, s.r * 0.48, 5, s.rot); }, 0, 4,
            8, Color{0.3, 0.15, 0, 0.35});
        Star(cr, s.x, s.y, s.r, s.r * 0.48, 5, s.rot);
        SetVGradient(cr, s.y - s.r, s.y + s.r, Hex(0xFFF08A), Hex(0xFFB21E));
        cairo_set_line_width(cr, 5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Fill and stroke share the gradient, so the 5 wide stroke adds 2.5 all round and its
        // round joins soften the points.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        // A smaller pale star at the same angle serves as the highlight and goes on last.
        Star(cr, s.x, s.y, s.r * 0.55, s.r * 0.26, 5, s.rot);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
    }
    // Confetti.
    const double dots[][3] = {{150, 220, 5}, {170, 300, 4}, {480, 210, 5}, {500, 300, 4},
                              {270, 190, 3}, {372, 188, 3}, {140, 260, 3}, {505, 252, 3}};
    const Color cols[] = {pal::kCoral, pal::kSky, pal::kMint, pal::kViolet};
    // The colours repeat after four, so each is used by two of the eight dots.
    for (int i = 0; i < 8; ++i) {
        Circle(cr, dots[i][0], dots[i][1], dots[i][2]);
        SetColor(cr, cols[i % 4]);
        cairo_fill(cr);
    }
}

// A ball bursting through a row of blocks, between the stage line and the reward.
void ClearBurst(Ctx& c) {
    cairo_t* cr = c.cr;
    const double cy = 590;
    const Color tints[] = {Hex(0x77C7FF), Hex(0x82EDE4), Hex(0xFFBC2C), Hex(0xB266D6),
                           Hex(0x59F66F)};
    for (int k = 0; k < 5; ++k) {
        // Blocks start every 66 from x = 160, with odd ones 14 lower than even ones, which makes
        // the row uneven.
        const double x = 160 + k * 66, y = cy - 28 + (k % 2 ? 10 : -4);
        cairo_save(cr);
        // Turns the block about its own centre: the origin goes to the centre, the axes rotate,
        // and the step back by 24, half of 48, puts the corner where DrawTintedBlock starts. The
        // angle runs from -0.36 to 0.36, so the middle block stays level.
        cairo_translate(cr, x + 24, y + 24);
        cairo_rotate(cr, (k - 2) * 0.18);
        cairo_translate(cr, -24, -24);
        // The second block has shape 2, the fourth shape 3 and the others shape 1. Only the middle
        // one gets 0.35 instead of 1, as it is the one being broken.
        DrawTintedBlock(cr, k == 1 ? 2 : k == 3 ? 3 : 1, 0, 0, 48, tints[k], 0, k == 2 ? 0.35 : 1);
        cairo_restore(cr);
    }
    // The middle block is breaking: shards and the ball flying out of it.
    for (int k = 0; k < 9; ++k) {
        // With y growing downwards, -M_PI / 2 points straight up. The nine shards fan out 1.28
        // radians to each side, at distances of 40, 49 and 58 in turn. Shard 4 goes straight up by
        // 49 and lands at (320, 545).
        const double a = -M_PI / 2 + (k - 4) * 0.32;
        const double d = 40 + (k % 3) * 9;
        cairo_save(cr);
        cairo_translate(cr, 320 + d * std::cos(a), cy + 4 + d * std::sin(a));
        cairo_rotate(cr, a * 2);
        RoundRect(cr, -5, -5, 10, 10, 2);
        // The same colour as the middle entry of tints, so the shards look like pieces of that
        // block; change both together.
        SetColor(cr, Hex(0xFFBC2C));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // A trail below the ball that shrinks from radius 9 to 3 and fades from 0.35 to 0.11. Both
    // fall with k, and a seventh circle would have radius 0 and a negative alpha, so a longer
    // trail needs smaller steps.
    for (int k = 0; k < 5; ++k) {
        Circle(cr, 320, cy + 44 + k * 12, 9 - k * 1.5);
        SetColor(cr, Hex(0x9AA8D0, 0.35 - k * 0.06));
        cairo_fill(cr);
    }
    DrawBall(cr, 320, cy - 6, 13, BallStyle::kNormal);
    Circle(cr, 320, cy - 6, 14);
    cairo_set_line_width(cr, 2);
    SetColor(cr, Hex(0xC9D2E6));
    cairo_stroke(cr);
}

void BrokenBlock(Ctx& c) {
    cairo_t* cr = c.cr;
    // The halves are drawn in a local square of 100 whose corner would be here if they had not
    // drifted.
    const double x = 270, y = 404, s = 100;
    // Two halves of a block drifting apart, with a few chips.
    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        // Moves to the block's centre plus this half's drift, turns it, then steps back by half
        // the side, so each half rotates about the middle of the whole block.
        cairo_translate(cr, x + s / 2 + (half ? 8 : -8), y + s / 2 + (half ? 6 : 0));
        cairo_rotate(cr, half ? 0.12 : -0.1);
        cairo_translate(cr, -s / 2, -s / 2);
        cairo_new_path(cr);
        if (half == 0) {
            cairo_move_to(cr, 8, 8);
            cairo_line_to(cr, 52, 8);
            cairo_line_to(cr, 44, 34);
            cairo_line_to(cr, 58, 56);
            cairo_line_to(cr, 46, 92);
            cairo_line_to(cr, 8, 92);
        } else {
            // The crack is the left half's zigzag shifted 4 to the right, (52, 8) becoming (56, 8)
            // and (44, 34) becoming (48, 34), and listed from the bottom up. The two edges fit
            // only while both lists are edited together.
            cairo_move_to(cr, 56, 8);
            cairo_line_to(cr, 92, 8);
            cairo_line_to(cr, 92, 92);
            cairo_line_to(cr, 50, 92);
            cairo_line_to(cr, 62, 56);
            cairo_line_to(cr, 48, 34);
        }
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The gradient is given in the half's local coordinates, so it tilts with the piece.
        SetVGradient(cr, 0, 100, Hex(0xFF8A80), Hex(0xE0454F));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 4);
        SetColor(cr, Hex(0xB8323C));
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Each chip is a centre and half a side. The third value also sets the angle, so 7 gives a
    // square of 14 turned by 2.1 radians.
    const double chips[][3] = {{250, 420, 7}, {392, 440, 6}, {256, 500, 5}, {380, 508, 7}};
    for (const auto& ch : chips) {
        cairo_save(cr);
        cairo_translate(cr, ch[0], ch[1]);
        cairo_rotate(cr, ch[2] * 0.3);
        RoundRect(cr, -ch[2], -ch[2], 2 * ch[2], 2 * ch[2], 2);
        SetColor(cr, Hex(0xF0525A));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

}  // namespace

// Defined outside the unnamed namespace, unlike the helpers above, so it has external linkage and
// other source files can call it. Check for such callers before changing the parameters.
void IconTile(Ctx& c, const ButtonLook& lk, Icon icon, double iconSize) {
    RaisedButton(c, c.screen, lk, 26, 6);
    const Rect r = c.screen;
    // The icon sits 3 above the middle, half of the 6 passed to RaisedButton. Frames 89 and 91
    // pair their values the same way, 8 with 4 and 6 with 3.
    DrawIcon(c.cr, icon, r.x + r.w / 2.0, r.y + r.h / 2.0 - 3, iconSize, pal::kWhite);
}

// Paints one frame, chosen by its kind and then by its index. Three kinds of coordinates are in
// use: blocks, items and balls start at (0, 0), buttons and panels follow c.screen, and a few
// pictures have fixed positions. Check which one a case uses before moving its frame.
void PaintImageFrame(Ctx& c, const FrameInfo& f) {
    cairo_t* cr = c.cr;
    const Rect r = c.screen;
    // Glyph frames are chosen by kind and described by their name, so they must leave before the
    // index is looked at.
    if (f.kind == FrameKind::kGlyph) {
        PaintGlyph(c, f);
        return;
    }
    const int i = f.index;
    if (i <= 4) {
        DrawBlock(cr, i + 1, 0, 0, 56);
        return;
    }
    // Relies on the return above: only 5 to 13 can reach this point. Index 5 becomes kind 6, 10
    // becomes 11, and 13 becomes 14.
    if (i <= 13) {
        // Frames 5-10 are item kinds 6-11, 11 and 12 the bomb and coin icons, 13 kind 14.
        const int kind = i <= 10 ? i + 1 : i == 11 ? 12 : i == 12 ? 13 : 14;
        DrawItem(cr, c.w, c.h, kind, 0, 0, 56);
        return;
    }
    switch (i) {
        case 14:
            DrawBall(cr, 12, 12, 10.5, BallStyle::kNormal);
            break;
        case 15:
            DrawBall(cr, 12, 12, 8.5, BallStyle::kBonus);
            break;
        case 16:
            DrawBall(cr, 14, 14, 10.5, BallStyle::kPower);
            break;
        case 17:
            Circle(cr, 5, 5, 4);
            SetRadial(cr, 5, 5, 4.5, Hex(0xFFFFFF, 0.95), Hex(0xFFFFFF, 0.55));
            cairo_fill(cr);
            break;
        case 84:
            DrawBall(cr, 15, 15, 10, BallStyle::kShield);
            break;
        case 28:
            CoinPill(c, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, r.x + 26);
            break;
        case 29:
            GlassRound(c, Icon::kPause);
            break;
        case 30:
            ItemCard(c, look::kSun, Icon::kLightning, "100", true);
            break;
        case 31:
            ItemCard(c, look::kMint, Icon::kBalls, "100", true);
            break;
        case 154:
            // The same card as frame 31 apart from the pill, which reads "AD" and has no coin.
            // Keep look and icon equal so that the two can replace each other.
            ItemCard(c, look::kMint, Icon::kBalls, "AD", false);
            break;
        case 32:
            ItemCard(c, look::kCoral, Icon::kPower, "100", true);
            break;
        case 54: {
            RaisedButton(c, r, look::kSky, 24, 5);
            DrawIcon(cr, Icon::kRecall, r.x + r.w / 2.0, r.y + 52, 46, pal::kWhite);
            break;
        }
        case 55: {
            RaisedButton(c, r, look::kViolet, 24, 5);
            // Repeats ItemCard's disc, with the same offsets and radius, but without a price and
            // with the icon 2 further right. A change to the disc there belongs here too.
            Circle(cr, r.x + 50, r.y + 53, 31);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
            DrawIcon(cr, Icon::kSpeed, r.x + 52, r.y + 53, 34, look::kViolet.bottom);
            break;
        }
        case 56:
            // The panel has to come first, because the burst is drawn at fixed positions on top of
            // it.
            PanelBox(c, r, 36, Hex(0x1FC7A6), 150);
            ClearBurst(c);
            break;
        case 57:
        case 69:
        case 63:
            IconTile(c, look::kViolet, Icon::kHome, 44);
            break;
        case 58:
            IconTile(c, look::kTeal, Icon::kNext, 48);
            break;
        case 59:
        case 71:
        case 65:
            IconTile(c, look::kSky, Icon::kRetry, 44);
            break;
        case 60:
            ClearStars(c);
            break;
        case 61:
            PanelBox(c, r, 36, Hex(0xF0525A), 120);
            break;
        case 62:
            BrokenBlock(c);
            break;
        case 64:
            RaisedButton(c, r, look::kTeal, 26, 5);
            PricePill(cr, r.x + r.w / 2.0, r.y + 90, 96, "200", true);
            break;
        case 151:
            RaisedButton(c, r, look::kViolet, 26, 5);
            // Matches frame 64 in shape and pill position, so the coin and video versions line up.
            PricePill(cr, r.x + r.w / 2.0, r.y + 90, 96, "AD", false);
            break;
        case 66:
            PanelBox(c, r, 36, Hex(0x4D8DF5), 128);
            break;
        case 67: {
            // Only y follows the frame; x is fixed at 320. The blue is the same value that frame
            // 66 gives its panel.
            const double cx = 320, cy = r.y + 25;
            Circle(cr, cx, cy, 24);
            SetColor(cr, pal::kWhite);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 3);
            SetColor(cr, Hex(0x4D8DF5));
            cairo_stroke(cr);
            DrawIcon(cr, Icon::kPause, cx, cy, 22, Hex(0x4D8DF5));
            break;
        }
        case 68:
        case 150: {
            RoundRect(cr, r.x + 2, r.y + 2, r.w - 4, r.h - 4, (r.h - 4) / 2.0);
            SetColor(cr, pal::kMist);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2);
            SetColor(cr, pal::kPanelEdge);
            cairo_stroke(cr);
            // Both frames share the pale pill; only 150 adds a coin and a plus at its left end.
            if (i == 150) {
                DrawCoin(cr, r.x + 30, r.y + r.h / 2.0, 16);
                DrawIcon(cr, Icon::kPlus, r.x + 64, r.y + r.h / 2.0, 18, pal::kInk);
            }
            break;
        }
        case 70:
            RaisedButton(c, r, look::kTeal, 30, 5);
            DrawIcon(cr, Icon::kPlay, r.x + r.w / 2.0 + 4, r.y + r.h / 2.0 - 3, 54, pal::kWhite);
            break;
        case 72:
            IconTile(c, look::kMint, Icon::kSoundOn, 46);
            break;
        case 73:
            IconTile(c, look::kGrey, Icon::kSoundOff, 46);
            break;
        case 85:
            CoinPill(c, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, r.x + 28);
            break;
        case 86:
            RoundIconButton(c, r, look::kWhite, Icon::kShare, look::kViolet.bottom, 72, 34);
            break;
        case 174:
            RaisedButton(c, r, look::kGold, 24, 5);
            DrawIcon(cr, Icon::kShare, r.x + r.w / 2.0, r.y + 36, 32, pal::kWhite);
            break;
        case 175:
            RaisedButton(c, r, look::kGold, 24, 5);
            DrawIcon(cr, Icon::kHelp, r.x + r.w / 2.0, r.y + 32, 30, pal::kWhite);
            break;
        case 87:
            RoundIconButton(c, r, look::kWhite, Icon::kSoundOff, pal::kGrey, 72, 36);
            break;
        case 88:
            RoundIconButton(c, r, look::kWhite, Icon::kSoundOn, look::kViolet.bottom, 72, 36);
            break;
        case 89:
            // The glow goes under the button, so it must be painted first. Its shape is 8 smaller
            // on each side than the frame, which leaves the light room to spread before the
            // frame's edge.
            Glow(
                cr, c.w, c.h,
                [&](cairo_t* g) { RoundRect(g, r.x + 8, r.y + 8, r.w - 16, r.h - 16, 40); }, 14,
                Hex(0x3FE0C0, 0.45));
            RaisedButton(c, r, look::kTeal, 40, 8);
            DrawIcon(cr, Icon::kPlay, r.x + r.w / 2.0 + 6, r.y + r.h / 2.0 - 4, 74, pal::kWhite);
            break;
        case 90:
            RoundIconButton(c, r, look::kGold, Icon::kPlus, pal::kWhite, 66, 30);
            break;
        case 91:
            RaisedButton(c, r, look::kWhite, 30, 6);
            DrawIcon(cr, Icon::kHelp, r.x + r.w / 2.0, r.y + r.h / 2.0 - 3, 50,
                     look::kViolet.bottom);
            break;
        case 103:
        case 104:
        case 105:
            // The three indices follow StageCard's order: 103 is cleared, 104 current and 105
            // locked.
            StageCard(c, i - 103);
            break;
        case 136:
            RoundIconButton(c, r, look::kWhite, Icon::kBack, look::kViolet.bottom, 70, 34);
            break;
        case 137:
            PanelBox(c, r, 36, Hex(0xFFB938), 92);
            break;
        case 141:
            RaisedButton(c, r, look::kViolet, 28, 5);
            Circle(cr, r.x + 62, r.y + 56, 38);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
            DrawIcon(cr, Icon::kVideo, r.x + 62, r.y + 56, 40, look::kViolet.bottom);
            // The help page promises 10 coins for a video, and this pill and the one in frame 155
            // repeat that number as text.
            PricePill(cr, r.x + 246, r.y + 80, 104, "+10", true);
            break;
        case 142:
            RoundIconButton(c, r, look::kWhite, Icon::kClose, Hex(0xD98A10), 60, 26);
            break;
        case 143: {
            // The well the balance is drawn into, the coin after it, the video and coins.
            RoundRect(cr, 84, 294, 152, 44, 22);
            // The well covers y = 294 to 338, so its middle is 316, the y of the coin beside it.
            // With radius 20 the coin starts at 238, just clear of the well's end at 236.
            SetColor(cr, Hex(0x141A36, 0.85));
            cairo_fill(cr);
            DrawCoin(cr, 258, 316, 20);
            // Centre of the video picture. The screen, the play icon and the three loose coins are
            // all offsets from it, so these two numbers move the whole group; the well above stays
            // put.
            const double tx = 320, ty = 462;
            RoundRect(cr, tx - 92, ty - 62, 184, 124, 22);
            SetVGradient(cr, ty - 62, ty + 62, Hex(0xB08CFF), Hex(0x7E55E6));
            cairo_fill(cr);
            RoundRect(cr, tx - 78, ty - 48, 156, 96, 14);
            SetColor(cr, Hex(0x2A1F5A));
            cairo_fill(cr);
            DrawIcon(cr, Icon::kPlay, tx + 4, ty, 46, pal::kWhite);
            DrawCoin(cr, tx + 96, ty + 46, 26);
            DrawCoin(cr, tx + 66, ty + 64, 20);
            DrawCoin(cr, tx - 96, ty + 50, 18);
            break;
        }
        case 147:
            PanelBox(c, r, 36, pal::kWhite, 0);
            break;
        case 148:
            IconTile(c, look::kCoral, Icon::kCheck, 48);
            break;
        case 149:
            IconTile(c, look::kSky, Icon::kClose, 42);
            break;
        case 152: {
            PanelBox(c, r, 28, Hex(0xFFF1DF), 54);
            // The line lies on the lower edge of the 54 given to PanelBox above, so the two
            // numbers must change together.
            cairo_move_to(cr, r.x + 24, r.y + 54);
            cairo_line_to(cr, r.right() - 24, r.y + 54);
            cairo_set_line_width(cr, 2);
            SetColor(cr, Hex(0xF2D8B8));
            cairo_stroke(cr);
            break;
        }
        case 153:
            IconTile(c, look::kTeal, Icon::kCheck, 44);
            break;
        case 155:
            RaisedButton(c, r, look::kViolet, 28, 5);
            Circle(cr, r.x + 56, r.y + 50, 34);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
            DrawIcon(cr, Icon::kVideo, r.x + 56, r.y + 50, 36, look::kViolet.bottom);
            PricePill(cr, r.x + 172, r.y + 50, 112, "+10", true);
            break;
        case 167: {
            TextStyle t;
            t.size = 22;
            t.fill = pal::kInk;
            // Centred in the frame's own size, not in c.screen. The size is a fixed 22 and is not
            // fitted as the digits are.
            DrawTextCentered(cr, ":", f.w / 2.0, f.h / 2.0, t);
            break;
        }
        case 168: {
            SoftShadow(
                cr, c.w, c.h,
                [&](cairo_t* g) { RoundRect(g, 12, zones::kLobbyDockTop, 616, 260, 40); }, 0, -4,
                16, Color{0.05, 0.05, 0.2, 0.25});
            // Repeats the rect traced for the shadow; the two must stay equal or the shadow will
            // slip out from under the dock.
            RoundRect(cr, 12, zones::kLobbyDockTop, 616, 260, 40);
            SetColor(cr, Hex(0xFFFFFF, 0.9));
            cairo_fill(cr);
            break;
        }
        case 170:
        case 171: {
            // Icon on top, the word (the text sheet's label) and the price under it.
            RaisedButton(c, r, look::kSun, 22, 5);
            DrawIcon(cr, Icon::kUndo, r.x + r.w / 2.0, r.y + (i == 170 ? 30 : 28), 30, pal::kWhite);
            // The pill is measured from the bottom edge and the icon from the top, so frames of
            // different heights keep both near their edges.
            PricePill(cr, r.x + r.w / 2.0, r.bottom() - (i == 170 ? 24 : 22), 74, "150", true);
            break;
        }
        case 172:
            RaisedButton(c, r, look::kTeal, 26, 6);
            break;
        case 173:
            RaisedButton(c, r, look::kGrey, 26, 6);
            break;
        case 169:
            // The word under the icon is the text sheet's label (frame 16).
            RaisedButton(c, r, look::kWhite, 26, 5);
            DrawIcon(cr, Icon::kSignOut, r.x + r.w / 2.0, r.y + 32, 32, pal::kInkSoft);
            break;
        // An index without a case paints nothing and reports nothing, so a new frame stays empty
        // until it gets a case here.
        default:
            break;
    }
}

}  // namespace assets
