/*
 * Pairs an atlas picture with its decoded frame list, draws single frames from it through Cairo,
 * and fills a ResourceSet for one language. LoadResources calls LoadedSheet::Load for the sheets
 * and opens the loose pictures itself. Surfaces belong to the LoadedSheet or ResourceSet that
 * holds them and are released with it.
 */
#include "sheet_reader.h"

#include <fstream>
#include <iterator>

namespace assets {

std::unique_ptr<LoadedSheet> LoadedSheet::Load(const std::string& resDir, const std::string& name) {
    std::ifstream in(resDir + "/" + name + ".ani", std::ios::binary);
    if (!in) return nullptr;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::unique_ptr<LoadedSheet> sheet(new LoadedSheet);
    if (!DecodeAni(bytes, &sheet->frames_)) return nullptr;
    sheet->atlas_ = cairo_image_surface_create_from_png((resDir + "/" + name + ".png").c_str());
    // Cairo reports a failed read through an error surface, not a null pointer; the early return
    // lets the sheet's destructor release it.
    if (cairo_surface_status(sheet->atlas_) != CAIRO_STATUS_SUCCESS) return nullptr;
    return sheet;
}

LoadedSheet::~LoadedSheet() {
    if (atlas_) cairo_surface_destroy(atlas_);
}

void Blit(cairo_t* cr, const LoadedSheet& sheet, int index, double x, double y,
          const BlitOptions& o) {
    if (index < 0 || index >= sheet.frameCount()) return;
    const AniFrame& f = sheet.frame(index);
    // A negative part size means the whole frame, while zero draws nothing.
    const double w = o.partW >= 0 ? o.partW : f.w, h = o.partH >= 0 ? o.partH : f.h;
    if (w <= 0 || h <= 0) return;
    const double left = x - f.cx, top = y - f.cy;
    cairo_save(cr);
    if (o.scale != 1) {
        // The centre is that of the full frame, even for a part. With left 100, width 40 and scale
        // 2, the edges move from 100 and 140 to 80 and 160.
        const double mx = left + f.w / 2.0, my = top + f.h / 2.0;
        cairo_translate(cr, mx, my);
        cairo_scale(cr, o.scale, o.scale);
        cairo_translate(cr, -mx, -my);
    }
    cairo_rectangle(cr, left, top, w, h);
    cairo_clip(cr);
    if (o.tint) {
        // Multiply the frame by the tint inside its own alpha.
        cairo_push_group(cr);
        cairo_set_source_surface(cr, sheet.atlas(), left - f.x, top - f.y);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(cr, o.r, o.g, o.b);
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(sheet.atlas());
        cairo_matrix_t m;
        // A pattern matrix maps user space to the pattern, hence the opposite sign: (left, top)
        // reads atlas pixel (f.x, f.y).
        cairo_matrix_init_translate(&m, -(left - f.x), -(top - f.y));
        cairo_pattern_set_matrix(mask, &m);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, o.alpha);
    } else {
        cairo_set_source_surface(cr, sheet.atlas(), left - f.x, top - f.y);
        cairo_paint_with_alpha(cr, o.alpha);
    }
    cairo_restore(cr);
}

ResourceSet::~ResourceSet() {
    for (auto& p : pictures) cairo_surface_destroy(p.second);
}

bool LoadResources(const std::string& resDir, Lang lang, ResourceSet* out) {
    for (const SheetLoad& load : SheetLoads(lang)) {
        auto sheet = LoadedSheet::Load(resDir, load.name);
        if (!sheet) return false;
        out->slots[load.slot] = std::move(sheet);
    }
    for (const PictureInfo& p : Pictures()) {
        cairo_surface_t* s =
            cairo_image_surface_create_from_png((resDir + "/" + p.name + ".png").c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            // The failed surface never reaches the map, so the ResourceSet destructor would not
            // release it.
            cairo_surface_destroy(s);
            return false;
        }
        out->pictures[p.name] = s;
    }
    return true;
}

}  // namespace assets
