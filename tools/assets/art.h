// The painters: one picture for every catalogue frame and loose picture, drawn with Cairo.
#pragma once

#include <cairo.h>

#include "canvas.h"
#include "catalogue.h"
#include "icons.h"

namespace assets {

// What a painter draws on: a canvas of the frame's size. For frames placed on the screen the
// context is moved so that the painter draws in logical screen coordinates.
struct Ctx {
    cairo_t* cr;
    int w, h;     // canvas size
    Rect screen;  // the frame's screen rectangle (for placed frames), else (0, 0, w, h)
    Lang lang;
    bool korean() const { return lang == Lang::kKorean; }
};

// Paints one frame of a sheet. Spare frames stay transparent.
void PaintFrame(const SheetInfo& sheet, const FrameInfo& frame, Lang lang, cairo_t* cr);
void PaintPicture(const PictureInfo& picture, cairo_t* cr);

// Per sheet, in their own files.
void PaintImageFrame(Ctx& c, const FrameInfo& f);              // slot 9
void PaintEffectFrame(Ctx& c, const FrameInfo& f);             // slot 13
void PaintOverlayFrame(Ctx& c, int slot, const FrameInfo& f);  // slots 6, 10, 11, 20, 25
void PaintSceneFrame(Ctx& c, int slot, const FrameInfo& f);    // slots 14, 15, 16
void PaintTextFrame(Ctx& c, const FrameInfo& f);               // slot 17
void PaintGamePicture(Ctx& c, const std::string& name);        // born, logo, bg_game
void PaintHelpPage(Ctx& c, int page);                          // 0-3, language from c

// Shared pieces of the look.
struct ButtonLook {
    Color top, bottom, lip;
};
namespace look {
extern const ButtonLook kTeal, kSky, kCoral, kSun, kMint, kViolet, kWhite, kGold, kGrey, kNavy;
}

// A raised rounded button inside `r` (its touch rectangle), leaving `margin` for its shadow.
void RaisedButton(Ctx& c, Rect r, const ButtonLook& look, double radius, double margin = 6);
// A raised rounded-square button with a white icon in its middle (filling the context's screen
// rectangle).
void IconTile(Ctx& c, const ButtonLook& look, Icon icon, double iconSize);
// A round button with an icon, centred in `r`.
void RoundIconButton(Ctx& c, Rect r, const ButtonLook& look, Icon icon, const Color& iconColor,
                     double diameter, double iconSize);
// A white panel with a soft shadow and an optional coloured header band of `header` height.
void PanelBox(Ctx& c, Rect r, double radius, const Color& headerColor, double header);
// A dark pill with a coin and a short text (prices).
void PricePill(cairo_t* cr, double cx, double cy, double w, const std::string& text, bool coin);
// The logo: the game's name over a few blocks and a ball, inside w x h at (x, y).
void DrawLogo(cairo_t* cr, int canvasW, int canvasH, double x, double y, double w, double h);

}  // namespace assets
