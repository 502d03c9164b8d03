#include "platform/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/file_utils.h"

namespace pf {

bool DecodeImage(const uint8_t* data, size_t size, Image* out) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, STBI_rgb_alpha);
    if (!pixels) return false;
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFile(const std::string& path, Image* out) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::get().readFile(path, &bytes)) return false;
    return DecodeImage(bytes.data(), bytes.size(), out);
}

bool SavePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

void PremultiplyAlpha(Image* image) {
    uint8_t* p = image->rgba.data();
    const size_t n = image->rgba.size() / 4;
    for (size_t i = 0; i < n; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

}  // namespace pf
