// Drawing tools over Cairo and Pango: colours, rounded shapes, gradients, blurred shadows and
// text set with the Nanum faces. Every picture of the game is drawn with these, so one palette
// and one set of shapes run through all sheets.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace assets {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    Color mix(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Color lighter(double t) const { return mix({1, 1, 1, a}, t); }
    Color darker(double t) const { return mix({0, 0, 0, a}, t); }
};
constexpr Color Hex(uint32_t rgb, double a = 1) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

// The palette: a deep navy play field, white panels and a few saturated accents.
namespace pal {
constexpr Color kInk = Hex(0x1B2447);        // dark text and outlines
constexpr Color kInkSoft = Hex(0x4A5578);    // secondary text
constexpr Color kNight = Hex(0x161C3A);      // play field
constexpr Color kNightHigh = Hex(0x252D5C);  // play field, upper
constexpr Color kPanel = Hex(0xFFFFFF);
constexpr Color kPanelEdge = Hex(0xE3E7F1);
constexpr Color kMist = Hex(0xF1F4FA);  // light wells inside panels
constexpr Color kCoral = Hex(0xFF6B6B);
constexpr Color kTeal = Hex(0x22C3A6);
constexpr Color kSun = Hex(0xFFC93C);
constexpr Color kSky = Hex(0x4D96FF);
constexpr Color kViolet = Hex(0x8F5BE8);
constexpr Color kMint = Hex(0x5FD38D);
constexpr Color kOrange = Hex(0xFF9F43);
constexpr Color kGrey = Hex(0xA3ABC2);
constexpr Color kGold = Hex(0xFFC83D);
constexpr Color kGoldDeep = Hex(0xE89B0C);
constexpr Color kWhite = Hex(0xFFFFFF);
}  // namespace pal

// An ARGB32 picture, owned.
class Surface {
public:
    Surface(int w, int h);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_surface_t* get() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // A fresh context on the surface; destroyed by the caller (or use Paint).
    cairo_t* context() const { return cairo_create(surface_); }
    void paint(const std::function<void(cairo_t*)>& draw) const;
    // Premultiplied ARGB of one pixel (for tests and packing).
    uint32_t pixel(int x, int y) const;
    bool writePng(const std::string& path) const;

private:
    cairo_surface_t* surface_;
    int w_, h_;
};

// Loads the Nanum faces from `fontDir` into a private font configuration, so the pictures do
// not depend on what else the machine has installed. False when a face is missing.
bool InitFonts(const std::string& fontDir);
const std::string& FontDir();

// Faces by role.
enum class Face {
    kRound,      // NanumSquareRound ExtraBold: titles, buttons, digits
    kRoundText,  // NanumSquareRound Regular: small print
    kGothic,     // NanumGothic Bold: body text
    kGothicText  // NanumGothic Regular
};

enum class Align { kLeft, kCenter, kRight };

struct TextStyle {
    Face face = Face::kRound;
    double size = 24;  // pixels
    Color fill = pal::kInk;
    double outline = 0;  // stroke width around the glyphs, drawn under the fill
    Color outlineColor = pal::kInk;
    Align align = Align::kCenter;
    double wrapWidth = 0;  // > 0 wraps lines at this width
    double lineSpacing = 1.0;
    double shadowDy = 0;  // a flat shadow this far below, in shadowColor
    Color shadowColor = Color{0, 0, 0, 0.25};
};

struct TextBox {
    double x = 0, y = 0, w = 0, h = 0;  // ink extents on the canvas
};

// Draws text with its box's top edge at y; x is the left end, centre or right end by align.
TextBox DrawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style);
// Centres the text's ink (not its line box) on (cx, cy).
TextBox DrawTextCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                         const TextStyle& style);
// The ink box of the text as DrawText would place it at (0, 0).
TextBox MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style);
// The pen advance of the text (its logical width) and the face's line metrics at the style's
// size: the baseline below the line's top and the line height.
double TextAdvance(cairo_t* cr, const std::string& text, const TextStyle& style);
void LineMetrics(cairo_t* cr, const TextStyle& style, double* baseline, double* lineHeight);
// Largest size up to style.size at which the text's ink fits maxW x maxH.
double FitTextSize(cairo_t* cr, const std::string& text, TextStyle style, double maxW, double maxH);

// Paths.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Circle(cairo_t* cr, double cx, double cy, double r);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation = 0);

void SetColor(cairo_t* cr, const Color& c);
// A vertical linear gradient from top to bottom, set as the source.
void SetVGradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom);
void SetRadial(cairo_t* cr, double cx, double cy, double r, const Color& inner, const Color& outer);

// A soft shadow of the shape `path` draws: filled, blurred by `blur` pixels and painted in
// `color` moved by (dx, dy). Drawn onto cr at once.
void SoftShadow(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& path, double dx,
                double dy, double blur, const Color& color);
// A blurred glow of the shape, painted additively over what is there.
void Glow(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& path, double blur,
          const Color& color);

// A raised card: shadow, a gradient body with a darker lip under it and a top highlight.
struct CardStyle {
    Color top = pal::kPanel;
    Color bottom = pal::kMist;
    Color lip = pal::kPanelEdge;  // band under the body, the card's thickness
    double lipHeight = 6;
    double radius = 20;
    double shadow = 10;  // blur; 0 for none
    double shadowDy = 6;
    double shadowAlpha = 0.28;
    Color border = Color{0, 0, 0, 0};
    double borderWidth = 0;
};
void Card(cairo_t* cr, int canvasW, int canvasH, double x, double y, double w, double h,
          const CardStyle& style);

// Box blur of an A8 or ARGB32 surface in place, three passes (close to a Gaussian).
void BlurSurface(cairo_surface_t* surface, int radius);

}  // namespace assets
