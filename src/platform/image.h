// PNG decoding and encoding (straight-alpha RGBA8 in memory, rows top first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// Decodes PNG (or any format found from the data) to 8-bit RGBA; false when it cannot.
bool DecodeImage(const uint8_t* data, size_t size, Image* out);
// Resource-relative paths as FileUtils reads them.
bool LoadImageFile(const std::string& path, Image* out);
// The same with colour multiplied by alpha (PremultiplyAlpha), the form textures are kept in; a
// file handed to PrefetchImageFiles comes from its decode ahead, once, unless that failed.
bool LoadPremultipliedImageFile(const std::string& path, Image* out);
// Starts decoding and premultiplying `paths` on a few threads, so that the
// LoadPremultipliedImageFile calls that follow, in any order, find their pixels ready; what they
// give is what loading on the spot gives. A path prefetched twice before it is loaded is decoded
// once.
void PrefetchImageFiles(const std::vector<std::string>& paths);
// The same with `paths` read from `folder` instead of FileUtils' resource root, for a start
// before the root is set (or when it must stay unset for other relative paths).
void PrefetchImageFiles(const std::vector<std::string>& paths, const std::string& folder);
bool SavePng(const std::string& path, const Image& image);
// Multiplies colour by alpha in place, the form textures are kept in.
void PremultiplyAlpha(Image* image);

}  // namespace pf
