// Packs a sheet's frame pictures into one atlas picture (shelves, tallest first) and gives the
// frame rectangles for the .ani. Frames are 4 pixels apart; each frame's edge pixels are copied
// one pixel outwards so that linear filtering at its border never reads a neighbour.
#pragma once

#include <memory>
#include <vector>

#include "ani_file.h"
#include "canvas.h"
#include "catalogue.h"

namespace assets {

struct PackedSheet {
    std::unique_ptr<Surface> atlas;
    std::vector<AniFrame> frames;  // by frame index, hot spots from the catalogue
};

// `pictures[i]` is frame i's picture (nullptr for a spare: it points at a transparent pixel).
PackedSheet PackSheet(const SheetInfo& sheet,
                      const std::vector<std::unique_ptr<Surface>>& pictures);

}  // namespace assets
