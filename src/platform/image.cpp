#include "platform/image.h"

#include <png.h>
#include <stb/stb_image.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/file_utils.h"

namespace pf {

namespace {

struct ReadCursor {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (length > cursor->size - cursor->at) png_error(png, "truncated");
    std::memcpy(out, cursor->data + cursor->at, length);
    cursor->at += length;
}

// libpng reports through longjmp; a warning is no failure.
void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Any PNG as 8-bit RGBA, as stb_image gives it: palette and grey expanded, transparency keys
// made alpha, 16-bit channels cut to their high byte, no gamma applied.
bool DecodePng(const uint8_t* data, size_t size, Image* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ReadCursor cursor{data, size, 0};
    // Declared before setjmp so that a longjmp leaves them in a defined state.
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, ReadFromMemory);
    // Pictures beyond what a texture can hold are refused before their rows are allocated.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "layout");
    pixels.resize(static_cast<size_t>(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->rgba.swap(pixels);
    return true;
}

bool IsOpaque(const Image& image) {
    const uint8_t* p = image.rgba.data();
    const size_t n = static_cast<size_t>(image.width) * image.height;
    unsigned all = 255;
    for (size_t i = 0; i < n; ++i) all &= p[i * 4 + 3];
    return all == 255;
}

bool IsPng(const uint8_t* data, size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, Image* out) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    if (IsPng(data, size)) return DecodePng(data, size, out);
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
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, file);
    // Screenshots are written while the game runs: the fastest deflate with the "up" filter
    // (flat game art compresses well under it) keeps a full-screen shot within a few frames.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    // A picture with no transparency (every screenshot) goes without its alpha bytes: a quarter
    // less to deflate, and it decodes to the same RGBA.
    const bool opaque = IsOpaque(image);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    auto* base = const_cast<uint8_t*>(image.rgba.data());
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = base + static_cast<size_t>(y) * image.width * 4;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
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
