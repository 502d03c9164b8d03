// Backgrounds and the logo: sheets 14 ("bg_lobby"), 15 ("lobby"), 16 ("bg_stage") and the loose
// pictures "born", "logo" and "bg_game".
#include <cmath>

#include "art.h"

namespace assets {

namespace {

// Soft round lights scattered over a background (fixed positions, so every build is the same).
void Bokeh(cairo_t* cr, double alpha) {
    // Each row holds centre x, centre y and radius.
    const double spots[][3] = {{80, 140, 70},   {560, 90, 50},  {600, 420, 90}, {40, 560, 60},
                               {330, 700, 40},  {520, 820, 80}, {120, 900, 55}, {300, 1060, 70},
                               {610, 1030, 45}, {220, 330, 30}, {450, 600, 35}};
    for (const auto& s : spots) {
        Circle(cr, s[0], s[1], s[2]);
        // The gradient has the circle's own centre and radius, so the light reaches alpha 0
        // exactly at the rim and shows no hard edge.
        SetRadial(cr, s[0], s[1], s[2], Hex(0xFFFFFF, alpha), Hex(0xFFFFFF, 0));
        cairo_fill(cr);
    }
}

void LobbyBackground(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kScreenH);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.40, 0.66, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.62, 0.55, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.66, 0.78);
    cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // A faint grid of the board's cells, tilted, for depth.
    cairo_save(cr);
    // The origin moves to (320, 569) before the turn, so the grid tilts about that point and not
    // about the top left corner. The loops can then run evenly to both sides: the squares reach 9
    // * 62 + 26 = 584 sideways and 14 * 62 + 26 = 894 up and down.
    cairo_translate(cr, 320, 569);
    cairo_rotate(cr, -0.18);
    for (int gx = -9; gx <= 9; ++gx)
        for (int gy = -14; gy <= 14; ++gy) {
            // Squares of 52 at a step of 62 leave gaps of 10; the -26 centres each square on its
            // grid point.
            RoundRect(cr, gx * 62 - 26, gy * 62 - 26, 52, 52, 10);
        }
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_stroke(cr);
    // The tilt has to end here, because the lights are placed in plain canvas coordinates.
    cairo_restore(cr);
    Bokeh(cr, 0.22);
}

void StageBackground(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kScreenH);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.27, 0.30, 0.72);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.40, 0.25, 0.66);
    cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Bokeh(cr, 0.10);
    // The scrolling area (the selection clips its cards to x 8-632, y 132-1040).
    RoundRect(cr, 8, 132, 624, 908, 28);
    SetColor(cr, Hex(0x12163F, 0.35));
    cairo_fill(cr);
    // Inset by half the line width, so the 2-wide stroke covers x 8 to 10 and its outer edge falls
    // on the panel's own edge.
    RoundRect(cr, 9, 133, 622, 906, 27);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_stroke(cr);
    // Column guides under the five columns of cards.
    for (int col = 0; col < 5; ++col) {
        // Columns start at x 20 and step by 121, so the fifth one spans 504 to 626 and stays
        // inside the panel, which ends at 632.
        RoundRect(cr, 121 * col + 20, 140, 122, 892, 24);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.025);
        cairo_fill(cr);
    }
}

// Draws one translucent shape inside a square of about 52: 1 is a rounded square, 2 a triangle,
// and any other number a circle. PaintSceneFrame passes the frame index and keeps 0 for the logo.
void DecoPiece(cairo_t* cr, int which) {
    const Color fill = Hex(0xFFFFFF, 0.28), edge = Hex(0xFFFFFF, 0.75);
    if (which == 1) {
        RoundRect(cr, 4, 4, 44, 44, 10);
    } else if (which == 2) {
        cairo_move_to(cr, 26, 5);
        cairo_line_to(cr, 48, 45);
        cairo_line_to(cr, 4, 45);
        cairo_close_path(cr);
    } else {
        Circle(cr, 22, 22, 18);
    }
    // Without round joins the triangle's corners would run out into long mitred points, past the 4
    // to 48 range that the shapes keep to.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, fill);
    // The path must survive the fill because the outline below strokes the same one. Half of the
    // 3-wide line lies over the fill.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, edge);
    cairo_stroke(cr);
}

// Paints from back to front: the opaque backdrop and board first, then translucent marks that let
// them show through. Moving a layer up or down changes the result, since the frame and the board
// field hide what is beneath them.
void GameBackground(Ctx& c) {
    cairo_t* cr = c.cr;
    namespace z = zones;
    // Head-up band and the whole backdrop.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kScreenH);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.19, 0.22, 0.46);
    // This early stop puts the quick change from light to dark into the top eighth of the picture;
    // below it the colour changes slowly.
    cairo_pattern_add_color_stop_rgb(p, 0.12, 0.13, 0.15, 0.34);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.10, 0.24);
    cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The board: a darker field with a frame just outside it.
    const double bx = z::kBoardX, by = z::kBoardY, bw = z::kBoardRight - z::kBoardX,
                 bh = z::kBoardBottom - z::kBoardY;
    // The frame is a filled shape 6 larger than the board on each side. The board painted over its
    // middle leaves just a rim of 6 visible.
    RoundRect(cr, bx - 6, by - 6, bw + 12, bh + 12, 14);
    SetColor(cr, Hex(0x3A4585));
    cairo_fill(cr);
    cairo_rectangle(cr, bx, by, bw, bh);
    SetVGradient(cr, by, by + bh, pal::kNightHigh, pal::kNight);
    cairo_fill(cr);
    // Cell corners, very faint.
    for (int r = 0; r <= 14; ++r)
        for (int col = 0; col <= 11; ++col) {
            // Both loops include their last value, so 12 by 15 dots mark the corners of 11 columns
            // and 14 rows, the board's outer edges among them.
            Circle(cr, bx + col * z::kCell, by + r * z::kCell, 1.6);
        }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.09);
    cairo_fill(cr);
    // The last two rows, where a block loses the stage.
    cairo_rectangle(cr, bx, z::kDangerY, bw, z::kBoardBottom - z::kDangerY);
    SetVGradient(cr, z::kDangerY, z::kBoardBottom, Hex(0xFF4F5E, 0.03), Hex(0xFF4F5E, 0.10));
    cairo_fill(cr);
    // The dash pattern is part of the saved state. Without this save and its restore, the frame
    // highlight and the dock outline further down would be dashed too.
    cairo_save(cr);
    const double dash[] = {6, 8};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, bx, z::kDangerY);
    cairo_line_to(cr, bx + bw, z::kDangerY);
    cairo_set_line_width(cr, 2);
    SetColor(cr, Hex(0xFF6B78, 0.28));
    cairo_stroke(cr);
    cairo_restore(cr);
    // The launch rail: where every ball lands and the launcher slides.
    cairo_rectangle(cr, bx, z::kLaunchY - 1, bw, 2);
    SetColor(cr, Hex(0x8FA2FF, 0.45));
    cairo_fill(cr);
    cairo_rectangle(cr, bx, z::kLaunchY + 1, bw, z::kBoardBottom - z::kLaunchY - 1);
    SetVGradient(cr, z::kLaunchY, z::kBoardBottom, Hex(0x8FA2FF, 0.10), Hex(0x8FA2FF, 0.02));
    cairo_fill(cr);
    // Frame highlight.
    RoundRect(cr, bx - 5, by - 5, bw + 10, bh + 10, 13);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_stroke(cr);
    // Dock behind the item buttons.
    RoundRect(cr, 6, 936, 628, 250, 34);
    SetVGradient(cr, 936, 1138, Hex(0x2B3470), Hex(0x1A2050));
    cairo_fill(cr);
    RoundRect(cr, 7, 937, 626, 250, 33);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_stroke(cr);
}

}  // namespace

// The logo is laid out in a space of 560 by 330 and scaled into the given rectangle, so another
// aspect ratio stretches it. Neither w nor h may be 0, since cairo can't work with a scale of
// zero. The caller's transform is restored at the end.
void DrawLogo(cairo_t* cr, int canvasW, int canvasH, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / 560.0, h / 330.0);
    // A tumble of tinted blocks behind the name.
    struct B {
        // Top left corner and side in logo units, and the turn in radians about the block's
        // centre.
        double x, y, s, rot;
        Color col;
        int kind;
    };
    const B blocks[] = {{40, 40, 70, -0.25, Hex(0xFF6B6B), 1},
                        {460, 30, 64, 0.3, Hex(0x4D96FF), 1},
                        {470, 190, 60, -0.15, Hex(0xFFC93C), 2},
                        {30, 200, 58, 0.2, Hex(0x22C3A6), 3},
                        {250, 4, 46, 0.1, Hex(0x8F5BE8), 1}};
    for (const B& b : blocks) {
        cairo_save(cr);
        // Turning about the centre takes three steps: move the origin there, rotate, then step
        // back half a side. The first block (40, 40, side 70) turns about (75, 75), and can still
        // be drawn at 0, 0.
        cairo_translate(cr, b.x + b.s / 2, b.y + b.s / 2);
        cairo_rotate(cr, b.rot);
        cairo_translate(cr, -b.s / 2, -b.s / 2);
        // The block goes to a layer of its own, as the tint below needs it twice: as the picture
        // and as the mask.
        cairo_push_group(cr);
        DrawBlock(cr, b.kind, 0, 0, b.s);
        cairo_pattern_t* block = cairo_pop_group(cr);
        // Tint: the block's own shading times the colour.
        cairo_push_group(cr);
        cairo_set_source(cr, block);
        cairo_paint(cr);
        // Multiply works against what is already in the current group, which is this block alone;
        // without the second group it would also mix with the blocks behind. A mid grey of 0.5
        // under 0xFF6B6B becomes red 0.5 and green 0.21. Masking with the block keeps the colour
        // off its transparent surroundings.
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        SetColor(cr, b.col);
        cairo_mask(cr, block);
        // Ending the group also brings back the operator from before it, so the paint that follows
        // is a normal one and not a multiply.
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        // cairo_pop_group hands its pattern to the caller, so it must be released once per block.
        cairo_pattern_destroy(block);
        cairo_restore(cr);
    }
    // A ball with its trail.
    for (int k = 0; k < 6; ++k) {
        // Each step goes 16 left and 9 down while the dots shrink from 13 to 6 and fade from 0.5
        // to 0.1. More than six steps would soon bring the alpha to zero.
        Circle(cr, 380 - k * 16, 250 + k * 9, 13 - k * 1.4);
        SetColor(cr, Hex(0xFFFFFF, 0.5 - k * 0.08));
        cairo_fill(cr);
    }
    // Drawn after the trail so that it covers the trail's head.
    DrawBall(cr, 392, 244, 15, BallStyle::kNormal);
    cairo_restore(cr);

    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / 560.0, h / 330.0);
    TextStyle small;
    small.size = 34;
    small.fill = pal::kWhite;
    small.outline = 6;
    small.outlineColor = Hex(0x3B2F8F);
    DrawTextCentered(cr, "V O R E L", 280, 92, small);
    TextStyle big;
    big.size = 118;
    big.fill = pal::kWhite;
    big.outline = 10;
    big.outlineColor = Hex(0x3B2F8F);
    big.shadowDy = 9;
    big.shadowColor = Hex(0x1B1450, 0.45);
    DrawTextCentered(cr, "TAMBLE", 280, 176, big);
    // The Korean name under it.
    TextStyle ko;
    ko.size = 30;
    ko.fill = Hex(0xFFE98A);
    ko.outline = 5;
    ko.outlineColor = Hex(0x3B2F8F);
    DrawTextCentered(cr, "보렐 탬블", 280, 268, ko);
    cairo_restore(cr);
    (void)canvasW;
    (void)canvasH;
}

// Slots 14 and 16 are whole backgrounds, whatever the frame index. Any other slot is treated as
// the lobby sheet, where frame 0 is the logo, fitted to the frame's screen rectangle, and the
// other frames are small shapes.
void PaintSceneFrame(Ctx& c, int slot, const FrameInfo& f) {
    cairo_t* cr = c.cr;
    if (slot == 14) {
        LobbyBackground(cr);
    } else if (slot == 16) {
        StageBackground(cr);
    } else if (f.index == 0) {
        const Rect r = c.screen;
        DrawLogo(cr, c.w, c.h, r.x, r.y, r.w, r.h);
    } else {
        DecoPiece(cr, f.index);
    }
}

// Picks the painter by picture name; a name not listed here draws nothing and reports no error.
void PaintGamePicture(Ctx& c, const std::string& name) {
    cairo_t* cr = c.cr;
    if (name == "born") {
        Circle(cr, 4, 4, 3);
        SetColor(cr, pal::kWhite);
        cairo_fill(cr);
    } else if (name == "logo") {
        // The logo takes the full canvas, so the picture's size decides its proportions.
        DrawLogo(cr, c.w, c.h, 0, 0, c.w, c.h);
    } else if (name == "bg_game") {
        GameBackground(c);
    } else if (name == "icon") {
        // A block on the night field, a ball rising at it: the game at a glance.
        RoundRect(cr, 8, 8, c.w - 16, c.h - 16, 48);
        SetColor(cr, pal::kNight);
        cairo_fill(cr);
        // The block spans x 68 to 188, so its middle is 128, the same x as the ball; the ball's
        // top at 178 leaves 18 below the block's lower edge at 160.
        DrawTintedBlock(cr, 1, 68, 40, 120, pal::kCoral, 9);
        DrawBall(cr, 128, 200, 22, BallStyle::kNormal);
    }
}

}  // namespace assets
