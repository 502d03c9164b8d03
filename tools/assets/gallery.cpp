/*
 * Loads the sheets and loose pictures into a list of sections, adds up the section heights to size
 * one tall canvas, then draws the sections from top to bottom as labelled thumbnails and writes a
 * PNG. SectionHeight and the drawing loop in WriteGallery count cells by the same rule, so a
 * layout change has to be made in both. A sheet or picture that cannot be read ends the work
 * before anything is drawn.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas.h"
#include "gallery.h"
#include "sheet_reader.h"

namespace assets {

namespace {

constexpr int kWidth = 2000;
// A row holds (2000 - 2 * 20) / 180 = 10 cells. The 40 pixels of a cell below its thumbnail take
// two lines of text.
constexpr int kCellW = 180, kCellH = 200, kThumb = 160, kMargin = 20;

void Checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.56, 0.59, 0.66);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.47, 0.50, 0.57);
    // Odd rows start one square to the right, which makes the chequer. The last squares may run
    // past the box, and the clip cuts them off.
    for (int gy = 0; gy * 10 < h; ++gy)
        for (int gx = (gy % 2); gx * 10 < w; gx += 2)
            cairo_rectangle(cr, x + gx * 10, y + gy * 10, 10, 10);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A frame (or picture) scaled down to fit the thumbnail box, centred in it.
void Thumb(cairo_t* cr, cairo_surface_t* src, double sx, double sy, double w, double h, double x,
           double y) {
    // Small frames are shown twice their size so their detail can be seen.
    const double scale = std::min({2.0, kThumb / w, kThumb / h});
    // A 320 x 80 frame gets scale 0.5 and becomes 160 x 40, set 5 pixels in and 60 down. A 16 x 16
    // frame stops at scale 2.
    const double dw = w * scale, dh = h * scale;
    const double ox = x + (kCellW - 10 - dw) / 2, oy = y + (kThumb - dh) / 2;
    Checker(cr, ox, oy, dw, dh);
    cairo_save(cr);
    cairo_rectangle(cr, ox, oy, dw, dh);
    // The paint below covers the whole clip, so without it the frame's neighbours in the atlas
    // would show too.
    cairo_clip(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, src, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Label(cairo_t* cr, const std::string& text, double x, double y, double size,
           const Color& color, Align align = Align::kLeft) {
    TextStyle t;
    t.face = Face::kGothic;
    t.size = size;
    t.fill = color;
    t.align = align;
    DrawText(cr, text, x, y, t);
}

// A null sheet means the cells come from pictures. Otherwise info must be set as well, because its
// frames are read beside those of the sheet. The pointers are borrowed, and copying a section
// copies no pixels.
struct Section {
    std::string title;
    const LoadedSheet* sheet = nullptr;
    const SheetInfo* info = nullptr;
    std::vector<std::pair<std::string, cairo_surface_t*>> pictures;
};

int SectionHeight(const Section& s) {
    const int perRow = (kWidth - 2 * kMargin) / kCellW;
    int cells = 0;
    if (s.sheet) {
        for (int i = 0; i < s.sheet->frameCount(); ++i)
            if (s.info->frames[i].kind != FrameKind::kSpare) ++cells;
    } else {
        cells = static_cast<int>(s.pictures.size());
    }
    // Rounded up: 23 cells make 3 rows, so the section takes 70 + 3 * 200 + 30 = 700 pixels, where
    // the 70 is room for the title.
    const int rows = (cells + perRow - 1) / perRow;
    return 70 + rows * kCellH + 30;
}

}  // namespace

bool WriteGallery(const std::string& resDir, const std::string& pngPath) {
    if (FontDir().empty()) return false;
    std::vector<std::unique_ptr<LoadedSheet>> owned;
    std::vector<Section> sections;
    for (const SheetInfo& info : Sheets()) {
        for (Lang lang : {Lang::kKorean, Lang::kEnglish}) {
            // A sheet that is not localized is shown once, in the Korean pass.
            if (!info.localized && lang == Lang::kEnglish) continue;
            const std::string name = SheetFileName(info, lang);
            auto sheet = LoadedSheet::Load(resDir, name);
            if (!sheet) {
                std::fprintf(stderr, "tamble-assets: cannot read the sheet %s in %s\n",
                             name.c_str(), resDir.c_str());
                return false;
            }
            Section s;
            s.title = "slot " + std::to_string(info.slot) + "  \"" + name + "\"  " +
                      std::to_string(sheet->frameCount()) + " frames";
            s.sheet = sheet.get();
            s.info = &info;
            // Moving the unique_ptr leaves the sheet itself where it is, so the raw pointer in the
            // section stays valid while the vector grows.
            owned.push_back(std::move(sheet));
            sections.push_back(std::move(s));
        }
    }
    ResourceSet loose;
    Section pictures;
    pictures.title = "loose pictures";
    for (const PictureInfo& p : Pictures()) {
        cairo_surface_t* s =
            cairo_image_surface_create_from_png((resDir + "/" + p.name + ".png").c_str());
        // Cairo reports a failed load through the status of the surface, not with a null pointer,
        // and that error surface is still released.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            std::fprintf(stderr, "tamble-assets: cannot read %s.png\n", p.name.c_str());
            return false;
        }
        loose.pictures[p.name] = s;
        pictures.pictures.push_back({p.name, s});
    }
    sections.push_back(pictures);

    // The canvas cannot grow later, so its height is summed first; the 90 is the band of the main
    // title.
    int height = 90;
    for (const Section& s : sections) height += SectionHeight(s);
    Surface out(kWidth, height);
    cairo_t* cr = out.context();
    cairo_set_source_rgb(cr, 0.95, 0.96, 0.98);
    cairo_paint(cr);
    Label(cr, "Vorel Tamble: every frame of every sheet, with its index", kMargin, 24, 34,
          pal::kInk);
    const int perRow = (kWidth - 2 * kMargin) / kCellW;
    double y = 90;
    for (const Section& s : sections) {
        Label(cr, s.title, kMargin, y + 14, 28, Hex(0x5B38B8));
        std::string spares;
        int cell = 0;
        auto cellXY = [&](int k, double* cx, double* cy) {
            *cx = kMargin + (k % perRow) * kCellW;
            *cy = y + 70 + (k / perRow) * kCellH;
        };
        if (s.sheet) {
            for (int i = 0; i < s.sheet->frameCount(); ++i) {
                // One index serves both lists, so the catalogue must hold at least as many frames
                // as the file, in the same order.
                const FrameInfo& f = s.info->frames[i];
                if (f.kind == FrameKind::kSpare) {
                    spares += (spares.empty() ? "" : " ") + std::to_string(i);
                    continue;
                }
                const AniFrame& a = s.sheet->frame(i);
                double cx, cy;
                cellXY(cell++, &cx, &cy);
                Thumb(cr, s.sheet->atlas(), a.x, a.y, a.w, a.h, cx, cy);
                Label(cr, std::to_string(i) + "  " + f.name, cx, cy + kThumb + 4, 14, pal::kInk);
                Label(cr,
                      std::to_string(a.w) + "x" + std::to_string(a.h) + " @" +
                          std::to_string(a.cx) + "," + std::to_string(a.cy),
                      cx, cy + kThumb + 21, 12, pal::kInkSoft);
            }
            if (!spares.empty()) {
                // Cut to 147 characters plus three dots, 150 in all, so the line stays short
                // beside the title.
                if (spares.size() > 150) spares = spares.substr(0, 147) + "...";
                Label(cr, "spare (1 x 1, clear): " + spares, kMargin + 700, y + 22, 16,
                      pal::kInkSoft);
            }
        } else {
            for (const auto& p : s.pictures) {
                double cx, cy;
                cellXY(cell++, &cx, &cy);
                const int w = cairo_image_surface_get_width(p.second);
                const int h = cairo_image_surface_get_height(p.second);
                Thumb(cr, p.second, 0, 0, w, h, cx, cy);
                Label(cr, p.first, cx, cy + kThumb + 4, 14, pal::kInk);
                Label(cr, std::to_string(w) + "x" + std::to_string(h), cx, cy + kThumb + 21, 12,
                      pal::kInkSoft);
            }
        }
        y += SectionHeight(s);
    }
    cairo_destroy(cr);
    if (!out.writePng(pngPath)) {
        std::fprintf(stderr, "tamble-assets: cannot write %s\n", pngPath.c_str());
        return false;
    }
    return true;
}

}  // namespace assets
