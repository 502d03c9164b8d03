// Writes the resource folder: sprite sheets, loose pictures, fonts, sounds and stage maps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "atlas.h"
#include "catalogue.h"

namespace assets {

struct GenerateOptions {
    std::string outDir;   // the resource folder; created when missing
    std::string fontDir;  // the Nanum faces
    bool sheets = true, pictures = true, fonts = true, sounds = true, maps = true;
};

// False (after a message on stderr) when something could not be made or written.
bool Generate(const GenerateOptions& options);

// The frames of one sheet, drawn and packed.
PackedSheet BuildSheet(const SheetInfo& sheet, Lang lang);
std::unique_ptr<Surface> RenderPicture(const PictureInfo& picture);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool MakeDirs(const std::string& dir);

}  // namespace assets
