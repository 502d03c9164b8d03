/*
 * Draws shapes, gradients, blurred shadows and text onto Cairo contexts, and owns the in-memory
 * ARGB32 pictures they end up in. Text runs through one process-wide Pango context, so InitFonts
 * has to succeed before a function that draws or measures text is called. Those functions build a
 * layout, work out its origin from the alignment, and render it, measure it or both, then release
 * it. Path helpers such as RoundRect leave filling or stroking to the caller, while the shadow and
 * glow functions rasterise a path callback into an alpha mask, blur it and paint a colour through
 * it. Card combines these pieces into a finished panel.
 */
#include "canvas.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace assets {

// --- Surfaces ---

Surface::Surface(int w, int h)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1))),
      w_(std::max(w, 1)),
      h_(std::max(h, 1)) {}

Surface::~Surface() {
    cairo_surface_destroy(surface_);
}

// Each call hands draw a fresh context, so transforms, clips and colours set in one call do not
// carry over to the next. The flush at the end makes the drawing visible to code that reads the
// pixel memory directly.
void Surface::paint(const std::function<void(cairo_t*)>& draw) const {
    cairo_t* cr = cairo_create(surface_);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

// Coordinates outside the picture give 0, which reads the same as a fully transparent pixel, so
// callers can probe past an edge without a bounds check.
uint32_t Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The stride counts bytes and may be larger than w * 4, so the row is found on the byte
    // pointer first and only then indexed as 32-bit pixels.
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x];
}

bool Surface::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// --- Fonts ---

// Fontconfig, Pango and the libraries under them keep caches for the life of the process; the
// leak checker of sanitizer builds is told so, and still reports any leak of our own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango\nleak:libglib\nleak:libgobject\n"
           "leak:libharfbuzz.so\nleak:libcairo.so\nleak:libfreetype.so\n";
}

namespace {

// A non-null map marks the fonts as loaded; context is created from that map in the same InitFonts
// call.
struct FontState {
    std::string dir;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
};

FontState& Fonts() {
    static FontState state;
    return state;
}

const char* const kFaceFiles[] = {
    "NanumSquareRoundB.ttf", "NanumSquareRoundR.ttf", "NanumGothic.ttf",
    "NanumGothicBold.ttf",   "NanumBarunGothic.ttf",  "NanumBarunGothicBold.ttf",
};

// The caller frees the returned description.
PangoFontDescription* Describe(Face face, double size) {
    PangoFontDescription* d = pango_font_description_new();
    switch (face) {
        case Face::kRound:
            pango_font_description_set_family(d, "NanumSquareRound");
            pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
            break;
        case Face::kRoundText:
            pango_font_description_set_family(d, "NanumSquareRound");
            pango_font_description_set_weight(d, PANGO_WEIGHT_NORMAL);
            break;
        case Face::kGothic:
            pango_font_description_set_family(d, "NanumGothic");
            pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
            break;
        case Face::kGothicText:
            pango_font_description_set_family(d, "NanumGothic");
            pango_font_description_set_weight(d, PANGO_WEIGHT_NORMAL);
            break;
    }
    // The absolute size is in pixels, not points, so the result does not depend on a screen
    // resolution. Pango counts in 1/1024 units: size 24 becomes 24576.
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    return d;
}

// A layout on the shared context, with the canvas's transform taken into account.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    // The caller owns the returned layout and releases it with g_object_unref. InitFonts must have
    // run, because the shared context is null until then.
    FontState& fs = Fonts();
    pango_cairo_update_context(cr, fs.context);
    PangoLayout* layout = pango_layout_new(fs.context);
    PangoFontDescription* desc = Describe(style.face, style.size);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // Without a width the text breaks only at its own line breaks. WORD_CHAR prefers breaks
    // between words and splits inside a word that is wider than the line.
    if (style.wrapWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(style.wrapWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, style.align == Align::kCenter  ? PANGO_ALIGN_CENTER
                                       : style.align == Align::kRight ? PANGO_ALIGN_RIGHT
                                                                      : PANGO_ALIGN_LEFT);
    if (style.lineSpacing != 1.0)
        pango_layout_set_line_spacing(layout, static_cast<float>(style.lineSpacing));
    // Length -1 means the text ends at its first zero byte.
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Where the layout's origin goes so that x is its left end, centre or right end.
double OriginX(PangoLayout* layout, double x, const TextStyle& style) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // A wrapped layout aligns its lines inside wrapWidth, so that width counts, however short the
    // text is. With x = 320, centred: wrapWidth 200 gives an origin of 220, while unwrapped text
    // of 81920 units (80 pixels) gives 280.
    const double w = style.wrapWidth > 0 ? style.wrapWidth : logical.width / double(PANGO_SCALE);
    if (style.align == Align::kCenter) return x - w / 2;
    if (style.align == Align::kRight) return x - w;
    return x;
}

// Paints bottom to top: shadow, outline, then the filled glyphs. Another order would let the
// outline's inner half cover the letters.
void Render(cairo_t* cr, PangoLayout* layout, double ox, double oy, const TextStyle& style) {
    if (style.shadowDy != 0) {
        cairo_save(cr);
        cairo_move_to(cr, ox, oy + style.shadowDy);
        pango_cairo_layout_path(cr, layout);
        // An outlined text casts the shadow of its outlined shape, so the shadow is widened by the
        // same stroke. The preserving stroke keeps the path for the fill that follows.
        if (style.outline > 0) {
            cairo_set_line_width(cr, style.outline * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            SetColor(cr, style.shadowColor);
            cairo_stroke_preserve(cr);
        }
        SetColor(cr, style.shadowColor);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (style.outline > 0) {
        cairo_save(cr);
        cairo_move_to(cr, ox, oy);
        pango_cairo_layout_path(cr, layout);
        // A stroke is centred on the path, so half of it falls inside the glyph and is covered by
        // the fill. Doubling the width leaves the full outline visible: outline 3 strokes 6
        // pixels, 3 of them outside.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, style.outlineColor);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_save(cr);
    cairo_move_to(cr, ox, oy);
    SetColor(cr, style.fill);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

// Measures the bare glyphs at the given origin; the outline and shadow are not included, so
// callers that need room for them add it, as FitTextSize does for the outline.
TextBox InkBox(PangoLayout* layout, double ox, double oy) {
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    return {ox + ink.x / double(PANGO_SCALE), oy + ink.y / double(PANGO_SCALE),
            ink.width / double(PANGO_SCALE), ink.height / double(PANGO_SCALE)};
}

}  // namespace

// Loads the faces once per process. After a success, further calls return true at once and ignore
// their fontDir. A failure leaves the state untouched, so a later call can try again with another
// directory.
bool InitFonts(const std::string& fontDir) {
    FontState& fs = Fonts();
    if (fs.map) return true;
    FcConfig* config = FcConfigCreate();
    for (const char* file : kFaceFiles) {
        const std::string path = fontDir + "/" + file;
        if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
            std::fprintf(stderr, "tamble-assets: cannot load the face %s\n", path.c_str());
            FcConfigDestroy(config);
            return false;
        }
    }
    fs.dir = fontDir;
    fs.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    // The private configuration is attached before the context is created, so font lookups go to
    // the listed files.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fs.map), config);
    FcConfigDestroy(config);  // the font map holds its own reference
    fs.context = pango_font_map_create_context(fs.map);
    // Unhinted, greyscale: the same outlines whatever the machine's defaults.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(fs.context, options);
    cairo_font_options_destroy(options);
    // Keeps glyph positions fractional, so that spacing scales smoothly with size instead of
    // jumping by whole pixels.
    pango_context_set_round_glyph_positions(fs.context, FALSE);
    return true;
}

const std::string& FontDir() {
    return Fonts().dir;
}

TextBox DrawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, text, style);
    const double ox = OriginX(layout, x, style);
    Render(cr, layout, ox, y, style);
    const TextBox box = InkBox(layout, ox, y);
    g_object_unref(layout);
    return box;
}

// Lays the text out once at a trial origin, measures its ink there, then shifts it so that the
// ink's middle lands on (cx, cy). If the trial origin is -40 and the ink runs from -38 to 38, its
// middle is 0 and cx = 100 gives an origin of 60. The trial origin cancels out, so the alignment
// affects only how lines sit relative to each other.
TextBox DrawTextCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                         const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, text, style);
    const double ox0 = OriginX(layout, 0, style);
    const TextBox ink = InkBox(layout, ox0, 0);
    const double ox = ox0 + cx - (ink.x + ink.w / 2);
    const double oy = cy - (ink.y + ink.h / 2);
    Render(cr, layout, ox, oy, style);
    const TextBox box = InkBox(layout, ox, oy);
    g_object_unref(layout);
    return box;
}

// The box is relative to x = 0 under the style's alignment, so centred or right-aligned text
// usually has a negative x. The context is needed because its transform and target affect the
// layout.
TextBox MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, text, style);
    const TextBox box = InkBox(layout, OriginX(layout, 0, style), 0);
    g_object_unref(layout);
    return box;
}

// Uses the logical width, which counts spaces and side bearings that the ink box leaves out; this
// is the distance to where following text would start.
double TextAdvance(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, text, style);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width / double(PANGO_SCALE);
}

// The letters are just a sample that gives the layout a line: logical height and baseline come
// from the font, not from the shapes of these glyphs.
void LineMetrics(cairo_t* cr, const TextStyle& style, double* baseline, double* lineHeight) {
    PangoLayout* layout = MakeLayout(cr, "Hg", style);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    *baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    *lineHeight = logical.height / double(PANGO_SCALE);
    g_object_unref(layout);
}

double FitTextSize(cairo_t* cr, const std::string& text, TextStyle style, double maxW,
                   double maxH) {
    const double start = style.size;
    // Tries sizes in half-pixel steps downwards, laying the text out anew each time since wrapping
    // and widths change with size. The outline is counted on both sides, the shadow is not. Size 6
    // is the floor and is returned without being tested, so a caller can get it even when the text
    // does not fit.
    for (double size = start; size > 6; size -= 0.5) {
        style.size = size;
        const TextBox box = MeasureText(cr, text, style);
        if (box.w + 2 * style.outline <= maxW && box.h + 2 * style.outline <= maxH) return size;
    }
    return 6;
}

// --- Paths and paint ---

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corners overlap. For w = 40, h = 20 and
    // r = 20 it drops to 10, which gives a pill.
    r = std::min({r, w / 2, h / 2});
    // Starts a separate subpath, so Cairo does not join the previous current point to the first
    // arc. The straight edges come from the lines that Cairo adds between consecutive arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation) {
    cairo_new_sub_path(cr);
    // Walks the tips and notches in turn, starting straight up when rotation is 0. Five points
    // give ten vertices 36 degrees apart, with even ones on the outer radius.
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

void SetColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void SetVGradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can be dropped here. Above y0
    // and below y1 the end colours simply continue.
    cairo_pattern_destroy(p);
}

void SetRadial(cairo_t* cr, double cx, double cy, double r, const Color& inner,
               const Color& outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Blurs in place by averaging each pixel with its neighbours along rows, then columns, three times
// over. Formats other than A8 are handled as four bytes per pixel. A radius below 1 leaves the
// surface as it is.
void BlurSurface(cairo_surface_t* surface, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool a8 = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8;
    const int channels = a8 ? 1 : 4;
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<int> line(std::max(w, h) * channels);
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> unsigned char* {
                return horizontal ? data + l * stride + i * channels
                                  : data + i * stride + l * channels;
            };
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < channels; ++ch) line[i * channels + ch] = at(i)[ch];
            for (int ch = 0; ch < channels; ++ch) {
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    if (i >= 0 && i < n) sum += line[i * channels + ch];
                const int span = 2 * radius + 1;
                for (int i = 0; i < n; ++i) {
                    // Divides by the full span even at the borders, so what lies outside counts as
                    // transparent and edges fade. Adding span / 2 rounds to nearest; the result
                    // cannot pass 255.
                    at(i)[ch] = static_cast<unsigned char>((sum + span / 2) / span);
                    const int out = i - radius, in = i + radius + 1;
                    if (out >= 0) sum -= line[out * channels + ch];
                    if (in < n) sum += line[in * channels + ch];
                }
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    // The pixels were written behind Cairo's back, so it has to be told to drop anything it
    // cached.
    cairo_surface_mark_dirty(surface);
}

namespace {

// Fills the path into a w x h alpha mask in canvas pixels, blurs it, and paints color through it
// with op. Parts of the shape outside w x h are lost, so the size should be the whole canvas. The
// callback must draw on the context it is given, not on cr.
void MaskedPaint(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& path, double dx,
                 double dy, double blur, const Color& color, cairo_operator_t op) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // The offset is applied before the caller's matrix, so dx and dy stay canvas pixels whatever
    // scale or rotation cr has.
    cairo_translate(m, dx, dy);
    cairo_transform(m, &matrix);
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    // Three passes of radius r spread the edge by up to 3r, hence the division: blur 10 gives
    // radius 3 and a reach of 9 pixels. A blur below 1.5 rounds to 0 and leaves the edge sharp.
    BlurSurface(mask, static_cast<int>(std::lround(blur / 3)));
    cairo_save(cr);
    // The mask already contains cr's transform; painting it without the reset would apply the
    // transform twice.
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, op);
    SetColor(cr, color);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

}  // namespace

void SoftShadow(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& path, double dx,
                double dy, double blur, const Color& color) {
    MaskedPaint(cr, w, h, path, dx, dy, blur, color, CAIRO_OPERATOR_OVER);
}

void Glow(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& path, double blur,
          const Color& color) {
    MaskedPaint(cr, w, h, path, 0, 0, blur, color, CAIRO_OPERATOR_ADD);
}

// Builds the card from the back: shadow, lip, body, highlight, border. The given rectangle
// includes the lip but not the shadow, which spills outside it.
void Card(cairo_t* cr, int canvasW, int canvasH, double x, double y, double w, double h,
          const CardStyle& s) {
    if (s.shadow > 0)
        SoftShadow(
            cr, canvasW, canvasH, [&](cairo_t* c) { RoundRect(c, x, y, w, h, s.radius); }, 0,
            s.shadowDy, s.shadow, Color{0.04, 0.06, 0.16, s.shadowAlpha});
    if (s.lipHeight > 0) {
        RoundRect(cr, x, y, w, h, s.radius);
        SetColor(cr, s.lip);
        cairo_fill(cr);
    }
    // The lip was filled at full height, and the shorter body covers all but its lower band: h =
    // 116 with a lip of 6 leaves a body of 110.
    const double bodyH = h - s.lipHeight;
    RoundRect(cr, x, y, w, bodyH, s.radius);
    SetVGradient(cr, y, y + bodyH, s.top, s.bottom);
    cairo_fill(cr);
    // A thin light line along the top edge reads as a bevel.
    cairo_save(cr);
    RoundRect(cr, x, y, w, bodyH, s.radius);
    cairo_clip(cr);
    // The outline is inset by 1.5 and reaches past the body's bottom, where the clip cuts it off,
    // so the bottom edge gets no light line.
    RoundRect(cr, x + 1.5, y + 1.5, w - 3, bodyH + 6, s.radius - 1.5);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (s.borderWidth > 0) {
        // Inset by half the stroke, so the border's outer edge stays on the card's rectangle, lip
        // included.
        RoundRect(cr, x + s.borderWidth / 2, y + s.borderWidth / 2, w - s.borderWidth,
                  h - s.borderWidth, s.radius);
        cairo_set_line_width(cr, s.borderWidth);
        SetColor(cr, s.border);
        cairo_stroke(cr);
    }
}

}  // namespace assets
