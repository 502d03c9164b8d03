// Reads a built sheet back (.png and .ani) and blits its frames with Cairo the way the game's
// renderer places them: hot spot on the point, optional tint (multiply), alpha, part and scale.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ani_file.h"
#include "catalogue.h"

namespace assets {

class LoadedSheet {
public:
    // nullptr when the picture or the description cannot be read.
    static std::unique_ptr<LoadedSheet> Load(const std::string& resDir, const std::string& name);
    ~LoadedSheet();

    int frameCount() const { return static_cast<int>(frames_.size()); }
    const AniFrame& frame(int i) const { return frames_.at(i); }
    cairo_surface_t* atlas() const { return atlas_; }

private:
    LoadedSheet() = default;
    cairo_surface_t* atlas_ = nullptr;
    std::vector<AniFrame> frames_;
};

struct BlitOptions {
    double alpha = 1;
    bool tint = false;
    double r = 1, g = 1, b = 1;  // multiplier when tint
    double scale = 1;            // about the frame's centre
    int partW = -1, partH = -1;  // draw only (0, 0, partW, partH) of the frame
};

// The frame's hot spot lands on (x, y).
void Blit(cairo_t* cr, const LoadedSheet& sheet, int frame, double x, double y,
          const BlitOptions& o = {});

// All sheets of one language by slot, and the loose pictures by name.
struct ResourceSet {
    std::map<int, std::unique_ptr<LoadedSheet>> slots;
    std::map<std::string, cairo_surface_t*> pictures;
    ~ResourceSet();
    const LoadedSheet* slot(int s) const {
        auto it = slots.find(s);
        return it == slots.end() ? nullptr : it->second.get();
    }
};
bool LoadResources(const std::string& resDir, Lang lang, ResourceSet* out);

}  // namespace assets
