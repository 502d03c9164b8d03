/*
 * Draws the game's symbols, coins, balls, blocks and board items as vector shapes with cairo, so
 * one routine serves different sizes. Small helpers add or paint paths; the larger drawings call
 * the smaller ones, as DrawItem does with DrawBall, DrawCoin and DrawIcon. Icons are laid out in
 * fractions of their half size, blocks and items in a cell of 56 units that is scaled to the
 * wanted size. Angles follow the screen, with y pointing down: 0 is right and a quarter turn is
 * down. Most shapes depend on the path being empty when they start, so the order of adding,
 * filling and stroking matters.
 */
#include "icons.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace assets {

namespace {

// Strokes the current path and empties it. The round caps reach half the width past the ends of a
// line, so shapes near the edge of an icon must leave room for that.
void Stroke(cairo_t* cr, double width, const Color& c) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, c);
    cairo_stroke(cr);
}

void Fill(cairo_t* cr, const Color& c) {
    SetColor(cr, c);
    cairo_fill(cr);
}

// A filled polygon with rounded corners: the path is stroked and filled in the same source.
void RoundedPolygon(cairo_t* cr, const double* xy, int n, double round) {
    // Starts a new piece without clearing the path, so a shape still waiting there would be
    // painted with the polygon.
    cairo_new_sub_path(cr);
    for (int i = 0; i < n; ++i) {
        if (i == 0)
            cairo_move_to(cr, xy[0], xy[1]);
        else
            cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
    }
    cairo_close_path(cr);
    // Half of the stroke lies outside the edge, so the polygon grows by round on its sides. The
    // caller sets the source and the operator beforehand; with the clear operator the same code
    // cuts a hole.
    cairo_set_line_width(cr, round * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// Adds an open V to the path and leaves the stroke to the caller, so a stem and its head can be
// drawn in one go. The angle is the direction the arrow points in. The wings lie 144 degrees to
// either side of it: for angle 0 and length 10 they end about 8.1 behind the tip and 5.9 above and
// below.
void Arrowhead(cairo_t* cr, double tipX, double tipY, double angle, double len) {
    const double a1 = angle + M_PI * 0.8, a2 = angle - M_PI * 0.8;
    cairo_move_to(cr, tipX + len * std::cos(a1), tipY + len * std::sin(a1));
    cairo_line_to(cr, tipX, tipY);
    cairo_line_to(cr, tipX + len * std::cos(a2), tipY + len * std::sin(a2));
}

}  // namespace

// The icon is centred on (cx, cy) and designed to fit a square of the given size. At size 100 the
// half extent s is 50 and the line width lw is 13, so strokes keep their weight relative to the
// icon.
void DrawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, const Color& color) {
    const double s = size / 2;  // half extent
    const double lw = size * 0.13;
    cairo_save(cr);
    // Drawn in a group: the cut-outs (doors, play marks) clear only the icon, not what lies below.
    cairo_push_group(cr);
    // cairo_save does not set the path aside, so points left over by the caller would otherwise
    // join the first shape.
    cairo_new_path(cr);
    SetColor(cr, color);
    switch (icon) {
        case Icon::kHome: {
            const double pts[] = {cx,
                                  cy - s * 0.9,
                                  cx + s * 0.9,
                                  cy - s * 0.05,
                                  cx + s * 0.62,
                                  cy - s * 0.05,
                                  cx + s * 0.62,
                                  cy + s * 0.82,
                                  cx - s * 0.62,
                                  cy + s * 0.82,
                                  cx - s * 0.62,
                                  cy - s * 0.05,
                                  cx - s * 0.9,
                                  cy - s * 0.05};
            RoundedPolygon(cr, pts, 7, lw * 0.35);
            // The door, cut out.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            // With the clear operator the colour no longer matters: the fill erases the pixels of
            // the group inside the door.
            RoundRect(cr, cx - s * 0.2, cy + s * 0.25, s * 0.4, s * 0.6, s * 0.12);
            cairo_fill(cr);
            break;
        }
        case Icon::kRetry: {
            // Three quarters of a circle, clockwise, with the arrowhead on its end.
            const double r = s * 0.64, a0 = -M_PI * 0.05, a1 = M_PI * 1.55;
            cairo_arc(cr, cx, cy, r, a0, a1);
            Stroke(cr, lw * 1.1, color);
            // The arc ends at 279 degrees, just past the top. The direction of travel there is
            // about (0.99, 0.16), so the head points right and slightly down.
            const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
            const double tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel
            const double nx = std::cos(a1), ny = std::sin(a1);   // outwards
            const double head = s * 0.42;
            const double pts[] = {ex + tx * head,        ey + ty * head,
                                  ex + nx * head * 0.75, ey + ny * head * 0.75,
                                  ex - nx * head * 0.75, ey - ny * head * 0.75};
            SetColor(cr, color);
            RoundedPolygon(cr, pts, 3, lw * 0.18);
            break;
        }
        case Icon::kPlay: {
            // The box of the triangle is shifted to the right, from -0.5 to 0.78, because its
            // weight lies near the flat side; this brings the centroid close to cx.
            const double pts[] = {cx - s * 0.5, cy - s * 0.72, cx + s * 0.78,
                                  cy,           cx - s * 0.5,  cy + s * 0.72};
            RoundedPolygon(cr, pts, 3, lw * 0.45);
            break;
        }
        case Icon::kPause:
            RoundRect(cr, cx - s * 0.62, cy - s * 0.72, s * 0.44, s * 1.44, s * 0.16);
            RoundRect(cr, cx + s * 0.18, cy - s * 0.72, s * 0.44, s * 1.44, s * 0.16);
            cairo_fill(cr);
            break;
        case Icon::kSoundOn:
        case Icon::kSoundOff: {
            // The speaker moves left to make room for what stands beside it. With the offset of
            // -0.28 the outer wave reaches -0.28 + 0.3 + 0.82 = 0.84 of s, plus half its line
            // width.
            const double ox = icon == Icon::kSoundOn ? -s * 0.28 : -s * 0.3;
            const double pts[] = {cx + ox - s * 0.6,  cy - s * 0.28,      cx + ox - s * 0.25,
                                  cy - s * 0.28,      cx + ox + s * 0.22, cy - s * 0.72,
                                  cx + ox + s * 0.22, cy + s * 0.72,      cx + ox - s * 0.25,
                                  cy + s * 0.28,      cx + ox - s * 0.6,  cy + s * 0.28};
            RoundedPolygon(cr, pts, 6, lw * 0.25);
            if (icon == Icon::kSoundOn) {
                cairo_arc(cr, cx + ox + s * 0.3, cy, s * 0.45, -M_PI * 0.3, M_PI * 0.3);
                // Stroked before the next arc is added: cairo joins an arc to the current point,
                // so a single path would get a line between the two waves.
                Stroke(cr, lw * 0.8, color);
                cairo_arc(cr, cx + ox + s * 0.3, cy, s * 0.82, -M_PI * 0.3, M_PI * 0.3);
                Stroke(cr, lw * 0.8, color);
            } else {
                const double x0 = cx + s * 0.28, d = s * 0.3;
                cairo_move_to(cr, x0, cy - d);
                cairo_line_to(cr, x0 + 2 * d, cy + d);
                cairo_move_to(cr, x0 + 2 * d, cy - d);
                cairo_line_to(cr, x0, cy + d);
                Stroke(cr, lw * 0.85, color);
            }
            break;
        }
        case Icon::kShare: {
            const double r = s * 0.24;
            const double ax = cx + s * 0.5, ay = cy - s * 0.55, bx = cx - s * 0.5, by = cy,
                         qx = cx + s * 0.5, qy = cy + s * 0.55;
            // The lines go first so that the discs cover their ends and the bend.
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            cairo_line_to(cr, qx, qy);
            Stroke(cr, lw * 0.75, color);
            Circle(cr, ax, ay, r);
            Circle(cr, bx, by, r);
            Circle(cr, qx, qy, r);
            Fill(cr, color);
            break;
        }
        case Icon::kHelp: {
            TextStyle t;
            t.size = size * 1.05;
            t.fill = color;
            DrawTextCentered(cr, "?", cx, cy, t);
            break;
        }
        case Icon::kClose: {
            const double d = s * 0.55;
            cairo_move_to(cr, cx - d, cy - d);
            cairo_line_to(cr, cx + d, cy + d);
            cairo_move_to(cr, cx + d, cy - d);
            cairo_line_to(cr, cx - d, cy + d);
            Stroke(cr, lw * 1.15, color);
            break;
        }
        case Icon::kCheck:
            cairo_move_to(cr, cx - s * 0.62, cy + s * 0.02);
            cairo_line_to(cr, cx - s * 0.18, cy + s * 0.48);
            cairo_line_to(cr, cx + s * 0.66, cy - s * 0.46);
            Stroke(cr, lw * 1.2, color);
            break;
        case Icon::kNext: {
            const double pts[] = {cx - s * 0.62, cy - s * 0.66, cx + s * 0.36, cy,
                                  cx - s * 0.62, cy + s * 0.66};
            RoundedPolygon(cr, pts, 3, lw * 0.4);
            RoundRect(cr, cx + s * 0.42, cy - s * 0.68, s * 0.26, s * 1.36, s * 0.1);
            cairo_fill(cr);
            break;
        }
        case Icon::kSignOut: {
            // The player, and an arrow leaving them: the account signs out, the game stays.
            Circle(cr, cx - s * 0.38, cy - s * 0.42, s * 0.3);
            cairo_fill(cr);
            cairo_move_to(cr, cx - s * 0.98, cy + s * 0.86);
            cairo_curve_to(cr, cx - s * 0.98, cy - s * 0.02, cx + s * 0.22, cy - s * 0.02,
                           cx + s * 0.22, cy + s * 0.86);
            cairo_close_path(cr);
            cairo_fill(cr);
            // The stem stops a little short of the tip, and the stroke below paints stem and head
            // together, so they share one width and colour.
            cairo_move_to(cr, cx + s * 0.1, cy + s * 0.02);
            cairo_line_to(cr, cx + s * 0.86, cy + s * 0.02);
            Arrowhead(cr, cx + s * 0.9, cy + s * 0.02, 0, s * 0.4);
            Stroke(cr, lw * 0.9, color);
            break;
        }
        case Icon::kPlus:
            cairo_move_to(cr, cx - s * 0.62, cy);
            cairo_line_to(cr, cx + s * 0.62, cy);
            cairo_move_to(cr, cx, cy - s * 0.62);
            cairo_line_to(cr, cx, cy + s * 0.62);
            Stroke(cr, lw * 1.2, color);
            break;
        case Icon::kVideo: {
            RoundRect(cr, cx - s * 0.9, cy - s * 0.62, s * 1.8, s * 1.24, s * 0.3);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            const double pts[] = {cx - s * 0.24, cy - s * 0.34, cx + s * 0.4, cy,
                                  cx - s * 0.24, cy + s * 0.34};
            // The clear operator also applies to the stroke that rounds the corners, so the hole
            // is larger than these points by lw * 0.2 on its sides.
            RoundedPolygon(cr, pts, 3, lw * 0.2);
            break;
        }
        case Icon::kLightning: {
            const double pts[] = {cx + s * 0.18, cy - s * 0.95, cx - s * 0.62, cy + s * 0.12,
                                  cx - s * 0.02, cy + s * 0.12, cx - s * 0.2,  cy + s * 0.95,
                                  cx + s * 0.62, cy - s * 0.16, cx + s * 0.02, cy - s * 0.16};
            RoundedPolygon(cr, pts, 6, lw * 0.2);
            break;
        }
        case Icon::kBalls: {
            Circle(cr, cx - s * 0.36, cy + s * 0.32, s * 0.34);
            Circle(cr, cx + s * 0.36, cy + s * 0.32, s * 0.34);
            Circle(cr, cx, cy - s * 0.3, s * 0.34);
            cairo_fill(cr);
            break;
        }
        case Icon::kPower: {
            // Twice the damage.
            TextStyle t;
            t.size = size * 0.95;
            t.fill = color;
            DrawTextCentered(cr, "\u00d72", cx, cy, t);
            break;
        }
        case Icon::kSpeed:
            for (int i = 0; i < 2; ++i) {
                // The second triangle is 0.62 of s further right. The first spans -0.68 to -0.08
                // and the second -0.06 to 0.54, so their points nearly meet before the rounding
                // makes them touch.
                const double ox = cx - s * 0.5 + i * s * 0.62;
                const double pts[] = {ox - s * 0.18, cy - s * 0.62, ox + s * 0.42, cy,
                                      ox - s * 0.18, cy + s * 0.62};
                RoundedPolygon(cr, pts, 3, lw * 0.35);
            }
            break;
        case Icon::kRecall:
            cairo_move_to(cr, cx, cy - s * 0.82);
            cairo_line_to(cr, cx, cy + s * 0.28);
            // A quarter turn points down the screen, towards the bar drawn next.
            Arrowhead(cr, cx, cy + s * 0.32, M_PI / 2, s * 0.46);
            Stroke(cr, lw, color);
            cairo_move_to(cr, cx - s * 0.75, cy + s * 0.8);
            cairo_line_to(cr, cx + s * 0.75, cy + s * 0.8);
            Stroke(cr, lw, color);
            break;
        case Icon::kLock: {
            // From half a turn to a full turn the arc passes over the top. The right leg continues
            // it, and the left leg is a separate piece. Both legs end at cy, below the top of the
            // body, so the body hides their round ends.
            cairo_arc(cr, cx, cy - s * 0.2, s * 0.38, M_PI, 2 * M_PI);
            cairo_line_to(cr, cx + s * 0.38, cy);
            cairo_move_to(cr, cx - s * 0.38, cy);
            cairo_line_to(cr, cx - s * 0.38, cy - s * 0.2);
            Stroke(cr, lw * 0.9, color);
            RoundRect(cr, cx - s * 0.66, cy - s * 0.08, s * 1.32, s * 0.96, s * 0.2);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            Circle(cr, cx, cy + s * 0.34, s * 0.13);
            cairo_fill(cr);
            break;
        }
        case Icon::kBack:
            cairo_move_to(cr, cx + s * 0.7, cy);
            cairo_line_to(cr, cx - s * 0.55, cy);
            Arrowhead(cr, cx - s * 0.62, cy, M_PI, s * 0.55);
            Stroke(cr, lw * 1.1, color);
            break;
        case Icon::kUndo: {
            // A hook: along the top to the right, round and back along the bottom to the left.
            const double r = s * 0.36, top = cy - s * 0.38, right = cx + s * 0.3;
            // The bottom line lies at top + 2 * r, which is 0.34 of s below the centre. The half
            // circle runs from straight up through the right to straight down, so it meets both
            // lines without a kink.
            cairo_move_to(cr, cx - s * 0.5, top);
            cairo_line_to(cr, right, top);
            cairo_arc(cr, right, top + r, r, -M_PI / 2, M_PI / 2);
            cairo_line_to(cr, cx - s * 0.45, top + 2 * r);
            Stroke(cr, lw * 1.1, color);
            Arrowhead(cr, cx - s * 0.6, top, M_PI, s * 0.5);
            Stroke(cr, lw * 1.1, color);
            break;
        }
        case Icon::kStar:
            Star(cr, cx, cy + s * 0.05, s * 0.95, s * 0.42, 5);
            // The thin stroke over the fill takes the sharpness off the points of the star and
            // makes it larger by half the line width.
            cairo_set_line_width(cr, lw * 0.4);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
            break;
    }
    // Popping the group also restores the state saved when it was pushed, so a clear operator set
    // above is gone and the paint lays the icon normally over the picture.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Squash narrows the coin sideways to show it turning: 1 is face on. Values under 0.08, negative
// ones included, count as 0.08, so callers pass the size of the cosine without its sign. The limit
// keeps a sliver in sight when the coin is edge on, and a scale of zero would put the cairo
// context into an error state.
void DrawCoin(cairo_t* cr, double cx, double cy, double r, double squash) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(squash, 0.08), 1.0);
    // Rim (the coin's edge shows as a darker band below).
    Circle(cr, 0, r * 0.08, r);
    SetColor(cr, pal::kGoldDeep.darker(0.15));
    cairo_fill(cr);
    Circle(cr, 0, 0, r);
    SetVGradient(cr, -r, r, Hex(0xFFE680), pal::kGoldDeep);
    cairo_fill(cr);
    Circle(cr, 0, 0, r * 0.74);
    // The two colours run the other way from those of the disc around it, darker at the top, which
    // makes the middle look sunk into the coin.
    SetVGradient(cr, -r, r, pal::kGoldDeep.lighter(0.1), Hex(0xFFD75A));
    cairo_fill(cr);
    Star(cr, 0, r * 0.03, r * 0.48, r * 0.21, 5);
    SetColor(cr, Hex(0xFFF3C4));
    cairo_fill(cr);
    // Shine.
    cairo_save(cr);
    Circle(cr, 0, 0, r);
    // The shine is a slanted band whose corners lie outside the coin; the clip trims it to the
    // round edge.
    cairo_clip(cr);
    cairo_move_to(cr, -r * 0.9, -r * 0.2);
    cairo_line_to(cr, -r * 0.2, -r * 0.95);
    cairo_line_to(cr, r * 0.05, -r * 0.95);
    cairo_line_to(cr, -r * 0.9, r * 0.05);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

// The ball itself has radius r, but some styles need more room around it: the halo of the power
// and bonus styles reaches 1.25 r, and the shield ring 1.42 r.
void DrawBall(cairo_t* cr, double cx, double cy, double r, BallStyle style) {
    cairo_save(cr);
    Color hi = pal::kWhite, lo = Hex(0xC9D2E6);
    if (style == BallStyle::kBonus) lo = pal::kMint;
    if (style == BallStyle::kPower) {
        hi = Hex(0xFFF1B8);
        lo = Hex(0xFF5A36);
    }
    if (style == BallStyle::kPower || style == BallStyle::kBonus) {
        Circle(cr, cx, cy, r * 1.25);
        SetRadial(cr, cx, cy, r * 1.25, lo.withAlpha(0.55), lo.withAlpha(0));
        cairo_fill(cr);
    }
    Circle(cr, cx, cy, r);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.05);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up just the one from its
    // creation.
    cairo_pattern_destroy(p);
    if (style == BallStyle::kShield) {
        // The ring is 0.28 r wide around 1.28 r, so it covers 1.14 r to 1.42 r and leaves a thin
        // gap around the ball.
        Circle(cr, cx, cy, r * 1.28);
        cairo_set_line_width(cr, r * 0.28);
        SetColor(cr, Hex(0x37D6FF));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

namespace {

// A convex polygon moved inwards by r along its edges' normals.
void InsetPolygon(const double* in, int n, double r, double* out) {
    // The mean of the corners lies inside a convex polygon. It tells which side of an edge is
    // inwards, so the corners may be given in either direction.
    double gx = 0, gy = 0;
    for (int i = 0; i < n; ++i) gx += in[2 * i] / n, gy += in[2 * i + 1] / n;
    struct Line {
        double px, py, dx, dy;
    };
    // Room for eight edges, so n must not be larger. Neighbouring edges must not be parallel or of
    // zero length, since both would lead to a division by zero below.
    Line lines[8];
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double dx = in[2 * j] - in[2 * i], dy = in[2 * j + 1] - in[2 * i + 1];
        const double len = std::hypot(dx, dy);
        double nx = dy / len, ny = -dx / len;
        // A normal that points away from the middle is turned round before the edge is moved along
        // it.
        if (nx * (gx - in[2 * i]) + ny * (gy - in[2 * i + 1]) < 0) nx = -nx, ny = -ny;
        lines[i] = {in[2 * i] + r * nx, in[2 * i + 1] + r * ny, dx, dy};
    }
    for (int i = 0; i < n; ++i) {
        // Corner i is where the moved edges before and after it cross, so the output keeps the
        // order of the input. A square block from (2.5, 2) to (53.5, 50.5) moved in by 8 becomes
        // (10.5, 10) to (45.5, 42.5).
        const Line& a = lines[(i + n - 1) % n];
        const Line& b = lines[i];
        const double det = a.dx * b.dy - a.dy * b.dx;
        const double t = ((b.px - a.px) * b.dy - (b.py - a.py) * b.dx) / det;
        out[2 * i] = a.px + t * a.dx;
        out[2 * i + 1] = a.py + t * a.dy;
    }
}

// Block outline in the cell: the face spans y 2 to 50.5, a 3.5-pixel lip shows below it.
int BlockOutline(int kind, double* xy) {
    const double L = 2.5, T = 2, R = 53.5, B = 50.5;
    if (kind == 1) {
        const double q[] = {L, T, R, T, R, B, L, B};
        std::copy(q, q + 8, xy);
        return 4;
    }
    // Kind 2 has its right angle bottom-left; the others are its mirror images.
    double q[] = {L, T, L, B, R, B};
    const bool mx = kind == 3 || kind == 5, my = kind == 4 || kind == 5;
    for (int i = 0; i < 3; ++i) {
        // The mirror is the middle of the face: x becomes 56 - x and y becomes 52.5 - y. Kind 3
        // has its right angle bottom-right, kind 4 top-left and kind 5 top-right. One mirroring
        // reverses the direction of the corners and two restore it, so RoundedPath has to work out
        // the direction itself.
        if (mx) q[2 * i] = L + R - q[2 * i];
        if (my) q[2 * i + 1] = T + B - q[2 * i + 1];
    }
    std::copy(q, q + 6, xy);
    return 3;
}

}  // namespace

// The polygon grown back by r with round corners: edges moved outwards by r, joined by arcs
// centred on the vertices.
void RoundedPath(cairo_t* cr, const double* face, int n, double r) {
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        area += face[2 * i] * face[2 * j + 1] - face[2 * j] * face[2 * i + 1];
    }
    // The sign of the area gives the direction of the corners. It decides which normal points
    // outwards and which way the arcs turn; the wrong choice would send the arcs the long way
    // round.
    const bool clockwise = area > 0;  // on screen, y down
    auto normal = [&](int i) {
        const int j = (i + 1) % n;
        const double dx = face[2 * j] - face[2 * i], dy = face[2 * j + 1] - face[2 * i + 1];
        return clockwise ? std::atan2(-dx, dy) : std::atan2(dx, -dy);
    };
    cairo_new_sub_path(cr);
    for (int i = 0; i < n; ++i) {
        // The arc at a corner turns from the normal of the edge before it to that of the edge
        // after it. Cairo draws the straight line from the end of one arc to the start of the
        // next, and that line is the edge moved out by r. At the top-left corner of a square the
        // arc runs from left to up.
        const double from = normal((i + n - 1) % n), to = normal(i);
        if (clockwise)
            cairo_arc(cr, face[2 * i], face[2 * i + 1], r, from, to);
        else
            cairo_arc_negative(cr, face[2 * i], face[2 * i + 1], r, from, to);
    }
    cairo_close_path(cr);
}

void DrawBlock(cairo_t* cr, int kind, double x, double y, double size) {
    // Other kinds draw nothing, which also keeps them from getting the triangle of kind 2.
    if (kind < 1 || kind > 5) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 56.0, size / 56.0);
    double outline[8], face[8];
    const int n = BlockOutline(kind, outline);
    // The outline is moved in by this radius and RoundedPath moves it out again by the same
    // amount. The straight sides return to where they were, such as 10 - 8 = 2 for the top of the
    // square, and just the corners change. Both steps must use the same value.
    const double round = kind == 1 ? 8 : 4.5;
    InsetPolygon(outline, n, round, face);
    // The lip: the same shape 3.5 pixels lower, darker.
    cairo_save(cr);
    cairo_translate(cr, 0, 3.5);
    RoundedPath(cr, face, n, round);
    // Cairo fixes the points of a path as they are added, so the shape stays 3.5 lower after the
    // restore. Its lowest edge is at 54, inside the cell of 56.
    cairo_restore(cr);
    SetColor(cr, Hex(0xB7BED0));
    cairo_fill(cr);
    // The face, light and neutral so the tint reads.
    RoundedPath(cr, face, n, round);
    SetVGradient(cr, 2, 50.5, Hex(0xFFFFFF), Hex(0xD9DEEA));
    cairo_fill_preserve(cr);
    // A bevel of light along the inside of the edge, strongest at the top.
    cairo_save(cr);
    // The clip cuts off the outer half of the stroke, so 1.7 of its 3.4 units show and the outline
    // of the block does not grow.
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, 3.4);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 2, 0, 50.5);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 1, 1, 1, 0.35);
    cairo_set_source(cr, bevel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Colours the neutral block by multiplication: the white of the face becomes the tint and the grey
// lip a darker shade of it. Points of zero or less leave out the number.
void DrawTintedBlock(cairo_t* cr, int kind, double x, double y, double size, const Color& tint,
                     int points, double alpha) {
    cairo_push_group(cr);
    DrawBlock(cr, kind, x, y, size);
    cairo_pattern_t* block = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, block);
    cairo_paint(cr);
    // Over clear pixels this operator would lay down the plain tint. The mask limits it to where
    // the block has paint, so the corners stay clear.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    SetColor(cr, tint);
    cairo_mask(cr, block);
    cairo_pop_group_to_source(cr);
    // The finished block is faded as one picture. Fading its layers one by one would let the lip
    // show through the face.
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(block);
    if (points > 0) {
        TextStyle t;
        t.size = size * 0.4;
        // The number is drawn outside the group, so its fill and outline carry the alpha
        // themselves.
        t.fill = Hex(0xFFFFFF, alpha);
        t.outline = size * 0.045;
        t.outlineColor = Hex(0x141A36, 0.9 * alpha);
        DrawTextCentered(cr, std::to_string(points), x + size / 2, y + size / 2, t);
    }
}

// Draws one item in the cell whose top-left corner is (x, y). Phase is the step of an animation
// and matters for kinds 12, 13 and 16. The canvas size is passed on to Glow. A kind without a case
// below leaves the cell empty.
void DrawItem(cairo_t* cr, int canvasW, int canvasH, int kind, double x, double y, double size,
              int phase) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 56.0, size / 56.0);
    const double c = 28;
    const Color laser = Hex(0x36D7FF), cross = Hex(0xFF4FD8);
    auto beam = [&](bool vertical, const Color& col) {
        cairo_save(cr);
        if (!vertical) {
            // The beam is described once, upright; a quarter turn about the middle of the cell
            // makes it level. The gradient is set while the turn is in force, so it turns with the
            // shape.
            cairo_translate(cr, c, c);
            cairo_rotate(cr, M_PI / 2);
            cairo_translate(cr, -c, -c);
        }
        RoundRect(cr, c - 5, 4, 10, 48, 5);
        // Clear at both ends and strongest in the middle, so the beam fades out towards the edge
        // of the cell.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 4, 0, 52);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, col.r, col.g, col.b, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        RoundRect(cr, c - 1.5, 7, 3, 42, 1.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
        // Arrow tips at both ends.
        SetColor(cr, col.lighter(0.4));
        const double tip[] = {c, 3, c - 6, 11, c + 6, 11};
        cairo_move_to(cr, tip[0], tip[1]);
        cairo_line_to(cr, tip[2], tip[3]);
        cairo_line_to(cr, tip[4], tip[5]);
        cairo_close_path(cr);
        cairo_move_to(cr, c, 53);
        cairo_line_to(cr, c - 6, 45);
        cairo_line_to(cr, c + 6, 45);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    };
    auto core = [&](const Color& col) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, M_PI / 4);
        RoundRect(cr, -9, -9, 18, 18, 4);
        // The rotation is undone before the gradient is set: the path keeps its diamond shape
        // while the light stays above the middle.
        cairo_restore(cr);
        SetRadial(cr, c, c - 3, 14, col.lighter(0.7), col);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetColor(cr, pal::kWhite);
        cairo_stroke(cr);
    };
    switch (kind) {
        case 6: {  // extra ball
            // The glow goes first so that the ring and the ball lie on top of it.
            Glow(
                cr, canvasW, canvasH, [&](cairo_t* g) { Circle(g, c, c, 16); }, 6,
                pal::kMint.withAlpha(0.5));
            Circle(cr, c, c, 16);
            cairo_set_line_width(cr, 4);
            SetColor(cr, pal::kMint);
            cairo_stroke(cr);
            DrawBall(cr, c, c, 8.5, BallStyle::kNormal);
            Circle(cr, c + 13, c - 13, 7.5);
            SetColor(cr, Hex(0x2FB36B));
            cairo_fill(cr);
            // The badge is centred at (41, 15), up and to the right of the ball, and the plus is
            // set to the same point.
            DrawIcon(cr, Icon::kPlus, c + 13, c - 13, 10, pal::kWhite);
            break;
        }
        case 7:
            beam(true, laser);
            core(laser);
            break;
        case 8:
            beam(false, laser);
            core(laser);
            break;
        case 9:
            beam(true, cross);
            beam(false, cross);
            // Last, so that it covers the place where the beams cross.
            core(cross);
            break;
        case 10: {  // shield
            cairo_move_to(cr, c, 9);
            cairo_curve_to(cr, c + 10, 14, c + 16, 13, c + 18, 12);
            cairo_curve_to(cr, c + 18, 32, c + 12, 42, c, 48);
            cairo_curve_to(cr, c - 12, 42, c - 18, 32, c - 18, 12);
            cairo_curve_to(cr, c - 16, 13, c - 10, 14, c, 9);
            cairo_close_path(cr);
            SetVGradient(cr, 9, 48, Hex(0x7FC3FF), Hex(0x2D6FE0));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2.5);
            SetColor(cr, pal::kWhite);
            cairo_stroke(cr);
            // The ball bounces back up off the floor.
            cairo_move_to(cr, c - 8, c + 4);
            cairo_line_to(cr, c, c - 5);
            cairo_line_to(cr, c + 8, c + 4);
            cairo_set_line_width(cr, 4);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The source is still the white set for the rim, so the mark needs no colour of its
            // own.
            cairo_stroke(cr);
            break;
        }
        case 11: {  // deflector: a ball sent off in any direction
            Circle(cr, c, c, 17);
            SetRadial(cr, c, c - 4, 19, Hex(0xFFC77A), pal::kOrange);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2.5);
            SetColor(cr, pal::kWhite);
            cairo_stroke(cr);
            // One stem splitting into three arrows: the ball leaves in any upward direction.
            cairo_move_to(cr, c, c + 11);
            cairo_line_to(cr, c, c + 3);
            for (int i = -1; i <= 1; ++i) {
                // The three directions are straight up and 0.8 radians, about 46 degrees, to
                // either side. The middle arrow ends 8 above the centre, the outer ones about 7.9
                // to the side and 4.7 above.
                const double a = -M_PI / 2 + i * 0.8;
                const double x1 = c + 11 * std::cos(a), y1 = c + 3 + 11 * std::sin(a);
                cairo_move_to(cr, c, c + 3);
                cairo_line_to(cr, x1, y1);
                // Adds to the same path, so the single stroke after the loop draws the stem, the
                // branches and the heads together.
                Arrowhead(cr, x1, y1, a, 5.5);
            }
            cairo_set_line_width(cr, 3.2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            SetColor(cr, pal::kWhite);
            cairo_stroke(cr);
            break;
        }
        case 12: {  // bomb; phase 1 glows hotter
            // Odd phases are lit, so counting the phase up makes the bomb blink. The fuse spark
            // grows from a star of 6 points to one of 8 at the same time.
            const bool lit = phase % 2 == 1;
            if (lit)
                Glow(
                    cr, canvasW, canvasH, [&](cairo_t* g) { Circle(g, c - 1, c + 4, 17); }, 8,
                    Hex(0xFF5A36, 0.6));
            Circle(cr, c - 1, c + 4, 16);
            SetRadial(cr, c - 6, c - 2, 20, lit ? Hex(0x8A4A5A) : Hex(0x5B6480),
                      lit ? Hex(0x3A1020) : Hex(0x1E2438));
            cairo_fill(cr);
            Circle(cr, c - 7, c - 3, 4);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
            cairo_fill(cr);
            RoundRect(cr, c + 4, c - 16, 9, 8, 2);
            SetColor(cr, Hex(0x48506A));
            cairo_fill(cr);
            cairo_move_to(cr, c + 9, c - 16);
            cairo_curve_to(cr, c + 11, c - 22, c + 15, c - 21, c + 16, c - 24);
            cairo_set_line_width(cr, 2.5);
            SetColor(cr, Hex(0xC8A27A));
            cairo_stroke(cr);
            Star(cr, c + 16, c - 24, lit ? 8 : 6, lit ? 3 : 2.5, lit ? 8 : 6);
            SetColor(cr, lit ? Hex(0xFFE066) : pal::kOrange);
            cairo_fill(cr);
            break;
        }
        case 13: {  // coin turning: 7 phases, 0 faces the viewer
            // Half a turn is split into 7 steps: the factor is 1 at phase 0 and about 0.22 at
            // phases 3 and 4, where the sign changes. Both sides of the coin look alike, so phase
            // 7 would match phase 0 and the turn can loop.
            const double squash = std::cos(phase * M_PI / 7.0);
            DrawCoin(cr, c, c, 15, std::fabs(squash));
            break;
        }
        case 14: {  // inert: a faint ring the balls fly through
            // The save and restore keep the dashes from reaching strokes drawn later.
            cairo_save(cr);
            const double dash[] = {5, 4};
            cairo_set_dash(cr, dash, 2, 0);
            Circle(cr, c, c, 15);
            cairo_set_line_width(cr, 3);
            SetColor(cr, Hex(0xB7BFD6, 0.9));
            cairo_stroke(cr);
            cairo_restore(cr);
            Circle(cr, c, c, 5);
            SetColor(cr, Hex(0xB7BFD6, 0.8));
            cairo_fill(cr);
            break;
        }
        case 16: {  // trap: a turning vortex
            Circle(cr, c, c, 18);
            SetRadial(cr, c, c, 18, Hex(0x12051F), Hex(0x6B2FB5));
            cairo_fill(cr);
            cairo_save(cr);
            cairo_translate(cr, c, c);
            // A phase turns the vortex by 40 degrees. The arms lie 120 degrees apart, so the
            // picture repeats after three phases.
            cairo_rotate(cr, phase * 2 * M_PI / 9);
            for (int arm = 0; arm < 3; ++arm) {
                cairo_rotate(cr, 2 * M_PI / 3);
                cairo_move_to(cr, 0, 0);
                for (double t = 0; t <= 1.0; t += 0.05) {
                    // The arm winds outwards from radius 3 to about 17 while it turns by about 2.6
                    // radians. At t = 0.5 the radius is 10 and the angle 1.3.
                    const double r = 3 + 14 * t, a = t * 2.6;
                    cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
                }
            }
            cairo_set_line_width(cr, 2.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            SetColor(cr, Hex(0xC59BFF, 0.85));
            cairo_stroke(cr);
            // Ends the rotation, so the skull stays upright while the arms turn around it.
            cairo_restore(cr);
            // Skull.
            Circle(cr, c, c - 2, 7);
            SetColor(cr, Hex(0xF3EEFF));
            cairo_fill(cr);
            RoundRect(cr, c - 4, c + 2, 8, 5, 1.5);
            cairo_fill(cr);
            Circle(cr, c - 2.6, c - 2, 1.9);
            Circle(cr, c + 2.6, c - 2, 1.9);
            SetColor(cr, Hex(0x2A0D45));
            cairo_fill(cr);
            // The rim is drawn after the arms and covers 17 to 19, which hides their outer ends.
            Circle(cr, c, c, 18);
            cairo_set_line_width(cr, 2);
            SetColor(cr, Hex(0xB07CFF));
            cairo_stroke(cr);
            break;
        }
        default:
            break;
    }
    cairo_restore(cr);
}

}  // namespace assets
