/*
 * Turns the pictures of a sheet into one atlas surface and a table with one entry per frame index.
 * The stages of PackSheet depend on each other: picture sizes give the width, placing gives
 * positions and height, and only then can the surface be made and filled. Extrude comes last
 * because it reads edge pixels already copied into the atlas. Missing pictures are skipped
 * throughout but keep their entry in the table.
 */
#include "atlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assets {

namespace {

// Two neighbours each spread one pixel into the gap, which leaves 2 clear between them. The same
// gap along the atlas edge keeps Extrude inside the surface.
constexpr int kGap = 4;
constexpr int kMaxWidth = 2048;

// Needs 32-bit pixels, a picture of at least 1 by 1, and one free pixel on every side.
void Extrude(cairo_surface_t* s, int x, int y, int w, int h) {
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    auto px = [&](int col, int row) -> uint32_t& {
        // The stride counts bytes, so the row is added before the cast and the column after it.
        return reinterpret_cast<uint32_t*>(data + row * stride)[col];
    };
    for (int i = 0; i < w; ++i) {
        px(x + i, y - 1) = px(x + i, y);
        px(x + i, y + h) = px(x + i, y + h - 1);
    }
    // Starts at -1 and ends at h to take in the rows just written above and below; that is how the
    // four corners get filled, so this loop must come second.
    for (int j = -1; j <= h; ++j) {
        px(x - 1, y + j) = px(x, y + j);
        px(x + w, y + j) = px(x + w - 1, y + j);
    }
    // Tells cairo that the pixels changed behind its back, as the flush above did for the reading
    // side.
    cairo_surface_mark_dirty(s);
}

}  // namespace

PackedSheet PackSheet(const SheetInfo& sheet,
                      const std::vector<std::unique_ptr<Surface>>& pictures) {
    const int n = static_cast<int>(sheet.frames.size());
    std::vector<int> order;
    long area = 0;
    int widest = 0;
    for (int i = 0; i < n; ++i) {
        if (!pictures[i]) continue;
        order.push_back(i);
        area += long(pictures[i]->width() + kGap) * (pictures[i]->height() + kGap);
        widest = std::max(widest, pictures[i]->width() + 2 * kGap);
    }
    // A stable sort keeps frames of equal height in index order, so the same input gives the same
    // layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return pictures[a]->height() > pictures[b]->height(); });
    // Roughly square, in steps of 64, never narrower than the widest frame.
    int width = static_cast<int>(std::ceil(std::sqrt(double(area)) * 1.05 / 64.0)) * 64;
    // An area of 100000 gives 316 * 1.05 = 332, rounded up to 384. The limit of 2048 gives way to
    // a single wider frame, so a frame always fits on an empty shelf. With no pictures the atlas
    // is 64 by 8.
    width = std::clamp(std::max(width, widest), 64, std::max(kMaxWidth, widest));

    struct Place {
        int x, y;
    };
    std::vector<Place> places(n, Place{0, 0});
    // The first shelf starts after a clear corner that the spares point at.
    int x = kGap, y = kGap, shelf = 0;
    for (int i : order) {
        const int w = pictures[i]->width(), h = pictures[i]->height();
        if (x + w + kGap > width) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        places[i] = {x, y};
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    const int height = y + shelf + kGap;

    PackedSheet out;
    out.atlas = std::make_unique<Surface>(width, height);
    cairo_t* cr = out.atlas->context();
    // Copies colour and alpha as they are, with no blending.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int i : order) {
        cairo_set_source_surface(cr, pictures[i]->get(), places[i].x, places[i].y);
        cairo_rectangle(cr, places[i].x, places[i].y, pictures[i]->width(), pictures[i]->height());
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    for (int i : order)
        Extrude(out.atlas->get(), places[i].x, places[i].y, pictures[i]->width(),
                pictures[i]->height());

    out.frames.resize(n);
    for (int i = 0; i < n; ++i) {
        const FrameInfo& info = sheet.frames[i];
        AniFrame& f = out.frames[i];
        // A spare points at (0, 0), which stays clear because pictures start at 4 and spread only
        // to 3.
        f.x = static_cast<int16_t>(pictures[i] ? places[i].x : 0);
        f.y = static_cast<int16_t>(pictures[i] ? places[i].y : 0);
        // The size comes from the catalogue and not from the picture, so the two must agree for
        // the rectangle to cover the picture.
        f.w = static_cast<int16_t>(info.w);
        f.h = static_cast<int16_t>(info.h);
        f.cx = static_cast<int16_t>(info.cx);
        f.cy = static_cast<int16_t>(info.cy);
    }
    return out;
}

}  // namespace assets
