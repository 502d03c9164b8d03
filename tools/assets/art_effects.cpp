// Sheet 13 ("effect"), and the small overlay sheets: 6 "loading", 10 "ui2", 11 "warning",
// 20 "bg2", 25 "fast".
#include <algorithm>
#include <cmath>

#include "art.h"

namespace assets {

namespace {

constexpr Color kLaser = Hex(0x36D7FF);

// Pieces of a broken block flying out from (cx, cy): light and neutral, the tint colours them.
void Shards(cairo_t* cr, double cx, double cy, int phase) {
    // Phases run from 0 to 6. Opacity falls from 1 to 0.375 at phase 5, and the last phase is set
    // apart with a fainter 0.22.
    const double t = phase / 6.0;
    const double alpha = phase == 6 ? 0.22 : 1.0 - t * 0.75;
    if (phase == 0) {
        Circle(cr, cx, cy, 27);
        cairo_set_line_width(cr, 5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_stroke(cr);
    }
    const int n = 10;
    for (int k = 0; k < n; ++k) {
        // Ten pieces sit 36 degrees apart, nudged by 0, 0.3 or 0.6 radians so the ring looks
        // uneven. It is all computed from k, with no random numbers, so repeated runs draw the
        // same shards.
        const double a = k * 2 * M_PI / n + 0.3 * (k % 3);
        const double dist = 10 + (phase + 1) * 5.2 + (k % 2) * 4;
        // Pieces shrink with the phase but never below 2: at phase 5 the base is 3.5, and a piece
        // with k % 3 == 2 would otherwise come to 1.5.
        const double size = std::max(2.0, (phase == 6 ? 3.0 : 9.0 - phase * 1.1) - (k % 3));
        cairo_save(cr);
        // Moving before rotating makes each piece spin about its own centre. The phase * 1.5 term
        // lets the whole cloud sink as it spreads.
        cairo_translate(cr, cx + dist * std::cos(a), cy + dist * std::sin(a) + phase * 1.5);
        cairo_rotate(cr, a + phase * 0.6);
        if (k % 2) {
            RoundRect(cr, -size, -size, 2 * size, 2 * size, size * 0.3);
        } else {
            cairo_move_to(cr, -size, size);
            cairo_line_to(cr, size, size);
            cairo_line_to(cr, 0, -size);
            cairo_close_path(cr);
        }
        SetColor(cr, Hex(k % 3 ? 0xFFFFFF : 0xDDE2EE, alpha));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void Blast(Ctx& c, int phase) {
    cairo_t* cr = c.cr;
    const double cx = 84, cy = 84;
    // For phases 0 to 3 the radius grows from 34 to 76 while fade drops from 1 to 0.4. Every layer
    // below scales its opacity by fade, so they dim together.
    const double r = 34 + phase * 14;
    const double fade = 1.0 - phase * 0.2;
    Glow(
        cr, c.w, c.h, [&](cairo_t* g) { Circle(g, cx, cy, r * 0.9); }, 16,
        Hex(0xFF7A30, 0.55 * fade));
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 0.95 * fade);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.85, 0.3, 0.9 * fade);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 1, 0.42, 0.2, 0.65 * fade);
    // Zero opacity at the rim lets the fireball melt away instead of ending in a hard circle.
    cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0.2, 0.25, 0);
    Circle(cr, cx, cy, r);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // Cairo's context holds its own reference to the source pattern, so this releases just the one
    // from the create call.
    cairo_pattern_destroy(p);
    // The shock ring.
    Circle(cr, cx, cy, std::min(r + 6, 80.0));
    // The ring thins from 6 to 3 pixels. Its radius is capped at 80, which matters at phase 3 (76
    // + 6 = 82): with the centre at 84, the stroke still clears the left and top edges.
    cairo_set_line_width(cr, 6 - phase);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.7 * fade);
    cairo_stroke(cr);
    // Sparks.
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4 + 0.2;
        // Sparks start inside the fireball and obey the same cap of 80, so their round ends do not
        // reach the canvas edge either.
        const double d0 = r * 0.7, d1 = std::min(r + 10, 80.0);
        cairo_move_to(cr, cx + d0 * std::cos(a), cy + d0 * std::sin(a));
        cairo_line_to(cr, cx + d1 * std::cos(a), cy + d1 * std::sin(a));
    }
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.8 * fade);
    cairo_stroke(cr);
}

// A laser beam along x (row) filling w x h; the strength picks its look by phase.
void Beam(Ctx& c, bool vertical, double strength, double width) {
    cairo_t* cr = c.cr;
    // len runs along the beam and mid is its centre line across it, which lets one set of formulas
    // serve both directions.
    const double len = vertical ? c.h : c.w, mid = (vertical ? c.w : c.h) / 2.0;
    // Paints one stripe whose opacity peaks on the centre line and falls to zero at both sides.
    // half is measured from the centre, so the stripe is twice that wide.
    auto band = [&](double half, const Color& col) {
        cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(mid - half, 0, mid + half, 0)
                                      : cairo_pattern_create_linear(0, mid - half, 0, mid + half);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, col.r, col.g, col.b, col.a);
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        if (vertical)
            cairo_rectangle(cr, mid - half, 0, 2 * half, len);
        else
            cairo_rectangle(cr, 0, mid - half, len, 2 * half);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    // Three stripes are stacked from wide and coloured to narrow and white, so the order matters.
    // A width of 22 gives half-widths of 22, 9.9 and 3.52.
    band(width, kLaser.withAlpha(0.55 * strength));
    band(width * 0.45, kLaser.lighter(0.5).withAlpha(0.9 * strength));
    band(width * 0.16, Color{1, 1, 1, strength});
}

void Spinner(cairo_t* cr) {
    const double cx = 48, cy = 48;
    for (int k = 0; k < 12; ++k) {
        // Bars stand 30 degrees apart, starting at the top and going clockwise. Opacity climbs
        // from 0.15 to 1 at the last bar, so the brightest one sits next to the faintest and the
        // ring seems to turn.
        const double a = k * M_PI / 6 - M_PI / 2;
        const double alpha = 0.15 + 0.85 * (k / 11.0);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        // In the rotated frame the bar spans 22 to 42 pixels from the centre, inside the 48
        // available to the left and top edges.
        RoundRect(cr, 22, -5.5, 20, 11, 5.5);
        SetColor(cr, Hex(0xFFFFFF, alpha));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    Circle(cr, cx, cy, 9);
    SetColor(cr, Hex(0x8F5BE8, 0.9));
    cairo_fill(cr);
}

void WarningSign(cairo_t* cr, double cx, double cy) {
    const double pts[] = {cx, cy - 17, cx + 19, cy + 15, cx - 19, cy + 15};
    cairo_move_to(cr, pts[0], pts[1]);
    cairo_line_to(cr, pts[2], pts[3]);
    cairo_line_to(cr, pts[4], pts[5]);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 6);
    SetVGradient(cr, cy - 18, cy + 16, Hex(0xFFD24A), Hex(0xFF8A1E));
    // The path is kept so that it can be stroked with the same gradient. The 6-pixel line with
    // round joins adds 3 pixels all round and gives the triangle its soft corners.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    RoundRect(cr, cx - 2.5, cy - 8, 5, 13, 2.5);
    Circle(cr, cx, cy + 9.5, 2.8);
    SetColor(cr, Hex(0x5A1A10));
    cairo_fill(cr);
}

}  // namespace

// Maps the frame index to a drawing and a phase. Most branches test only an upper bound, so they
// must stay in ascending order, and the number subtracted from i must match the first index of its
// range. For example, index 15 is Blast phase 2 and index 20 is Shards phase 3.
void PaintEffectFrame(Ctx& c, const FrameInfo& f) {
    cairo_t* cr = c.cr;
    const int i = f.index;
    if (i <= 2) {
        DrawItem(cr, c.w, c.h, 16, 0, 0, 56, i * 3);
    } else if (i <= 9) {
        DrawItem(cr, c.w, c.h, 13, 0, 0, 56, i - 3);
    } else if (i == 10) {
        // A glinting coin: the coin item's bright phase and the bomb's first flash.
        Circle(cr, 28, 28, 27);
        // The glow reaches zero opacity at radius 27, the edge of the circle being filled, so no
        // rim shows.
        SetRadial(cr, 28, 28, 27, Hex(0xFFFBE0, 0.95), Hex(0xFFE07A, 0));
        cairo_fill(cr);
        DrawCoin(cr, 28, 28, 15);
        Star(cr, 28, 28, 25, 3.5, 4, M_PI / 4 * 0);
        SetColor(cr, Hex(0xFFFFFF, 0.95));
        cairo_fill(cr);
    } else if (i <= 12) {
        DrawItem(cr, c.w, c.h, 12, 0, 0, 56, i - 11);
    } else if (i <= 16) {
        Blast(c, i - 13);
    } else if (i <= 23) {
        Shards(cr, 48, 48, i - 17);
    } else if (i <= 27) {
        // One entry for each of the frames 24 to 27. The beam swells to full strength on the
        // second frame and then fades; a longer range would need more entries in both tables.
        const double strength[] = {0.8, 1.0, 0.85, 0.45};
        const double width[] = {10, 22, 20, 16};
        Beam(c, false, strength[i - 24], width[i - 24]);
    } else if (i == 28) {
        Circle(cr, 40, 40, 39);
        // Fades to a transparent kLaser, so the flash takes on the beams' colour towards its edge.
        SetRadial(cr, 40, 40, 39, Hex(0xFFFFFF, 0.95), kLaser.withAlpha(0));
        cairo_fill(cr);
        Star(cr, 40, 40, 36, 5, 4);
        SetColor(cr, Hex(0xFFFFFF, 0.85));
        cairo_fill(cr);
    } else if (i <= 33) {
        // The vertical beam has five frames, 29 to 33, and again peaks on the second.
        const double strength[] = {0.8, 1.0, 0.9, 0.6, 0.3};
        const double width[] = {10, 22, 21, 18, 14};
        Beam(c, true, strength[i - 29], width[i - 29]);
    } else {
        // Deflector: a ring bursting outwards with arrows.
        const int phase = i - 34;
        // Radius, line width and opacity all follow the phase. Opacity is 0.9 at phase 0 and 0.15
        // at phase 3 (index 37), and one more phase would take it below zero.
        const double r = 20 + phase * 9;
        Circle(cr, 40, 40, r);
        cairo_set_line_width(cr, 5 - phase * 1.2);
        SetColor(cr, Hex(0xFFB45C, 0.9 - phase * 0.25));
        cairo_stroke(cr);
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3 + phase * 0.3;
            // The ticks cross the ring, from 4 pixels inside to 6 outside, and turn by 0.3 radians
            // a phase.
            const double d0 = r - 4, d1 = r + 6;
            cairo_move_to(cr, 40 + d0 * std::cos(a), 40 + d0 * std::sin(a));
            cairo_line_to(cr, 40 + d1 * std::cos(a), 40 + d1 * std::sin(a));
        }
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColor(cr, Hex(0xFFFFFF, 0.9 - phase * 0.25));
        cairo_stroke(cr);
    }
}

// Shapes at fixed points such as (28, 28) are in canvas coordinates, while those built from r
// follow the frame's screen rectangle, which PaintFrame has already shifted onto the canvas. An
// index or slot without a branch leaves the frame untouched.
void PaintOverlayFrame(Ctx& c, int slot, const FrameInfo& f) {
    cairo_t* cr = c.cr;
    const Rect r = c.screen;
    const int i = f.index;
    switch (slot) {
        case 6:
            Spinner(cr);
            return;
        case 10:
            if (i < kCoinFlyFrames) {
                // Widths of a coin turning about its upright axis: full, narrower, almost edge-on,
                // then wide again, so the cycle can repeat. kCoinFlyFrames must not exceed these
                // four entries.
                const double squash[] = {1.0, 0.62, 0.18, 0.62};
                Circle(cr, 28, 28, 24);
                SetRadial(cr, 28, 28, 24, Hex(0xFFF3B0, 0.6), Hex(0xFFE07A, 0));
                cairo_fill(cr);
                DrawCoin(cr, 28, 28, 17, squash[i]);
            } else if (i == 4) {
                RoundRect(cr, r.x, r.y, r.w, r.h, r.h / 2.0);
                SetColor(cr, Hex(0x0B1030, 0.55));
                cairo_fill(cr);
            } else if (i == 5) {
                RoundRect(cr, r.x, r.y, r.w, r.h, r.h / 2.0);
                SetColor(cr, Hex(0x2A3366));
                cairo_fill(cr);
            } else if (i == 6) {
                Circle(cr, r.x + 13, r.y + 13, 11);
                SetColor(cr, Hex(0xFF9F43));
                cairo_fill(cr);
                DrawIcon(cr, Icon::kLightning, r.x + 13, r.y + 13, 14, pal::kWhite);
            } else if (i == 7) {
                Star(cr, r.x + 13, r.y + 14, 12, 5.5, 5);
                SetVGradient(cr, r.y, r.y + 26, Hex(0xFFF08A), Hex(0xFFB21E));
                cairo_fill(cr);
            } else if (i == 8) {
                cairo_pattern_t* p = cairo_pattern_create_linear(r.x, 0, r.right(), 0);
                cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.79, 0.24);
                cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.42, 0.42);
                // The bar is 8 pixels longer than r, which moves its rounded right end outwards.
                // Cairo extends a gradient with its end colour, so the extra length keeps the last
                // tone.
                RoundRect(cr, r.x, r.y, r.w + 8, r.h, r.h / 2.0);
                cairo_set_source(cr, p);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
                cairo_rectangle(cr, r.x + 4, r.y + 1.5, r.w - 4, 2.5);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
                cairo_fill(cr);
            } else if (i == 18) {
                RaisedButton(c, r, look::kGrey, 24, 5);
                Circle(cr, r.x + 50, r.y + 53, 31);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
                cairo_fill(cr);
                DrawIcon(cr, Icon::kSpeed, r.x + 52, r.y + 53, 34, look::kGrey.lip);
                DrawIcon(cr, Icon::kSpeed, r.x + 130, r.y + 53, 40, pal::kWhite);
            } else if (i == 100) {
                IconTile(c, look::kViolet, Icon::kHome, 44);
            } else if (i == 101) {
                IconTile(c, look::kSky, Icon::kRetry, 44);
            }
            return;
        case 11:
            if (i == 13) {
                cairo_rectangle(cr, r.x, r.y, r.w, r.h);
                SetVGradient(cr, r.y, r.bottom(), Hex(0xFF3B4A, 0.1), Hex(0xFF3B4A, 0.42));
                cairo_fill(cr);
                cairo_save(cr);
                cairo_rectangle(cr, r.x, r.y, r.w, r.h);
                cairo_clip(cr);
                // The stripes lean by r.h over a height of r.h, which is 45 degrees. Starting r.h
                // to the left lets the first one reach the top left corner, and the clip cuts off
                // whatever falls outside r. They share one path, so a single fill colours them
                // all.
                for (int x = r.x - r.h; x < r.right(); x += 40) {
                    cairo_move_to(cr, x, r.bottom());
                    cairo_line_to(cr, x + 20, r.bottom());
                    cairo_line_to(cr, x + 20 + r.h, r.y);
                    cairo_line_to(cr, x + r.h, r.y);
                    cairo_close_path(cr);
                }
                SetColor(cr, Hex(0xFF3B4A, 0.08));
                cairo_fill(cr);
                cairo_restore(cr);
            } else if (i == 14) {
                const double y = r.y + r.h / 2.0;
                Glow(
                    cr, c.w, c.h, [&](cairo_t* g) { cairo_rectangle(g, r.x, y - 2, r.w, 4); }, 6,
                    Hex(0xFF3B4A, 0.6));
                // The dash pattern is part of the Cairo state; saving and restoring keeps it off
                // later strokes.
                cairo_save(cr);
                const double dash[] = {14, 8};
                cairo_set_dash(cr, dash, 2, 0);
                cairo_move_to(cr, r.x + 4, y);
                cairo_line_to(cr, r.right() - 4, y);
                cairo_set_line_width(cr, 3);
                SetColor(cr, Hex(0xFF6470));
                cairo_stroke(cr);
                cairo_restore(cr);
            } else if (i == 19 || i == 20) {
                WarningSign(cr, r.x + r.w / 2.0, r.y + r.h / 2.0 + 1);
            }
            return;
        case 20: {
            // The extra 40 pixels push the lower corners out of the frame. With radius 34 their
            // curve starts 8 pixels below r.bottom(), so only the top corners look round.
            RoundRect(cr, r.x + 6, r.y + 2, r.w - 12, r.h + 40, 34);
            SetVGradient(cr, r.y, r.bottom(), Hex(0x2B3470), Hex(0x1A2050));
            cairo_fill(cr);
            cairo_save(cr);
            RoundRect(cr, r.x + 6, r.y + 2, r.w - 12, r.h + 40, 34);
            cairo_clip(cr);
            // The range is fixed in screen coordinates. Each stripe leans 200 pixels to the right,
            // so starting at -200 makes the first one meet x = 0 at the top; the last starts at
            // 664.
            for (int x = -200; x < 700; x += 36) {
                cairo_move_to(cr, x, r.bottom());
                cairo_line_to(cr, x + 14, r.bottom());
                cairo_line_to(cr, x + 14 + 200, r.y);
                cairo_line_to(cr, x + 200, r.y);
                cairo_close_path(cr);
            }
            cairo_set_source_rgba(cr, 1, 1, 1, 0.035);
            cairo_fill(cr);
            cairo_restore(cr);
            // One pixel further in, with a radius one smaller, so the 2-pixel stroke runs just
            // inside the panel's edge.
            RoundRect(cr, r.x + 7, r.y + 3, r.w - 14, r.h + 40, 33);
            cairo_set_line_width(cr, 2);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
            cairo_stroke(cr);
            return;
        }
        case 25: {
            RoundRect(cr, r.x, r.y, r.w, r.h, r.h / 2.0);
            SetColor(cr, Hex(0x7E55E6, 0.85));
            cairo_fill(cr);
            // A light runs along the three chevrons and back.
            const double pos = i / 7.0 * 2.4;
            for (int k = 0; k < 3; ++k) {
                // Brightness drops linearly to zero one chevron away from pos. At i = 7, pos is
                // 2.4, so the third chevron gets lit 0.6 and opacity 0.74, while the other two
                // stay at the resting 0.35.
                const double lit = std::max(0.0, 1.0 - std::fabs(pos - k));
                const double x = r.x + 34 + k * 26, y = r.y + r.h / 2.0;
                const double pts[] = {x - 7, y - 11, x + 7, y, x - 7, y + 11};
                cairo_move_to(cr, pts[0], pts[1]);
                cairo_line_to(cr, pts[2], pts[3]);
                cairo_line_to(cr, pts[4], pts[5]);
                cairo_set_line_width(cr, 5);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                SetColor(cr, Hex(0xFFFFFF, 0.35 + 0.65 * lit));
                cairo_stroke(cr);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace assets
