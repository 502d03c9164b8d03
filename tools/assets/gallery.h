// Contact sheets of the art: every frame of every sheet with its index, and previews of the
// screens composed from the catalogue as the game draws them.
#pragma once

#include <string>

namespace assets {

// Draws the gallery of the sheets and pictures in `resDir` (as the game reads them) into one
// PNG. False when a sheet cannot be read.
bool WriteGallery(const std::string& resDir, const std::string& pngPath);

// One PNG per screen and language in `outDir`, composed from the sheets in `resDir`.
bool WritePreviews(const std::string& resDir, const std::string& outDir);

}  // namespace assets
