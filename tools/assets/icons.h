// Flat single-colour icons for buttons, and the coloured pieces of the board (blocks, items,
// balls, coins) that the sheets and the help pages share.
#pragma once

#include <cairo.h>

#include "canvas.h"

namespace assets {

enum class Icon {
    kHome,
    kRetry,
    kPlay,
    kPause,
    kSoundOn,
    kSoundOff,
    kShare,
    kHelp,
    kClose,
    kCheck,
    kNext,
    kSignOut,
    kPlus,
    kVideo,
    kLightning,
    kBalls,
    kPower,
    kSpeed,
    kRecall,
    kLock,
    kBack,
    kStar,
    kUndo,
};

// An icon filling about `size` x `size` around (cx, cy).
void DrawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, const Color& color);

// A gold coin of radius r; `squash` 1 faces the viewer, towards 0 it turns edge-on.
void DrawCoin(cairo_t* cr, double cx, double cy, double r, double squash = 1.0);

enum class BallStyle { kNormal, kBonus, kPower, kShield };
void DrawBall(cairo_t* cr, double cx, double cy, double r, BallStyle style);

// Board pieces in a cell of `size` pixels with its top-left corner at (x, y): blocks by kind
// 1-5 (light and neutral, for the colour tint), items by kind 6-16 (phase picks an animation
// step where the item has one).
void DrawBlock(cairo_t* cr, int kind, double x, double y, double size);
// A block multiplied by a tint, as the game draws it, with its points on it (0: none).
void DrawTintedBlock(cairo_t* cr, int kind, double x, double y, double size, const Color& tint,
                     int points = 0, double alpha = 1.0);
void DrawItem(cairo_t* cr, int canvasW, int canvasH, int kind, double x, double y, double size,
              int phase = 0);

}  // namespace assets
