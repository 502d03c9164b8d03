#include "platform/image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stb/stb_image.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_utils.h"

namespace {

std::string MakeTempDir() {
    char pattern[] = "/tmp/tamble-image-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? std::string(dir) + "/" : "";
}

// A PNG of w x h in the given colour type and depth; channel values from `value`.
std::vector<uint8_t> EncodePng(int w, int h, int colorType, int depth, bool withTrns) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    std::vector<png_color> palette;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 16; ++i)
            palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9),
                               static_cast<png_byte>(i * 5)});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_byte alphas[16];
    for (int i = 0; i < 16; ++i) alphas[i] = static_cast<png_byte>(i * 17);
    png_color_16 key{};
    key.gray = 3;
    key.red = 3;
    key.green = 3;
    key.blue = 3;
    if (withTrns)
        png_set_tRNS(png, info, alphas, colorType == PNG_COLOR_TYPE_PALETTE ? 16 : 0, &key);
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < rowBytes; ++i) {
            const unsigned v = static_cast<unsigned>(i * 7 + y * 13);
            // Small values in palette and low-depth rows stay inside their range.
            row[i] = static_cast<uint8_t>(colorType == PNG_COLOR_TYPE_PALETTE && depth == 8 ? v % 16
                                                                                            : v);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(Image, DecodesEveryPngLayoutToTheRgbaStbImageGives) {
    struct Case {
        const char* name;
        int type, depth;
        bool trns;
    };
    const Case cases[] = {
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false},
        {"rgb with key", PNG_COLOR_TYPE_RGB, 8, true},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false},
        {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, false},
        {"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false},
        {"palette 4-bit with alpha", PNG_COLOR_TYPE_PALETTE, 4, true},
        {"rgba 16-bit", PNG_COLOR_TYPE_RGBA, 16, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = EncodePng(13, 7, c.type, c.depth, c.trns);
        pf::Image image;
        ASSERT_TRUE(pf::DecodeImage(file.data(), file.size(), &image)) << c.name;
        int w = 0, h = 0, n = 0;
        stbi_uc* reference = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w,
                                                   &h, &n, STBI_rgb_alpha);
        ASSERT_NE(reference, nullptr) << c.name;
        EXPECT_EQ(image.width, w) << c.name;
        EXPECT_EQ(image.height, h) << c.name;
        EXPECT_TRUE(image.rgba == std::vector<uint8_t>(reference, reference + w * h * 4)) << c.name;
        stbi_image_free(reference);
    }
}

TEST(Image, RefusesBrokenAndTruncatedPngs) {
    const std::vector<uint8_t> file = EncodePng(8, 8, PNG_COLOR_TYPE_RGBA, 8, false);
    pf::Image image;
    for (size_t cut : {size_t{8}, size_t{40}, file.size() - 20}) {
        const std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<long>(cut));
        EXPECT_FALSE(pf::DecodeImage(part.data(), part.size(), &image)) << cut << " bytes";
    }
    std::vector<uint8_t> damaged = file;
    damaged[damaged.size() / 2] ^= 0x5A;
    EXPECT_FALSE(pf::DecodeImage(damaged.data(), damaged.size(), &image));
}

TEST(Image, SavedPicturesReadBackAsTheyWere) {
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    struct Case {
        const char* name;
        uint8_t alpha;  // 255: saved without its alpha channel
    };
    for (const Case& c : {Case{"opaque", 255}, Case{"translucent", 77}}) {
        pf::Image picture;
        picture.width = 37;
        picture.height = 11;
        for (int i = 0; i < picture.width * picture.height; ++i)
            picture.rgba.insert(
                picture.rgba.end(),
                {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                 static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i % 5 ? 255 : c.alpha)});
        const std::string path = dir + c.name + ".png";
        ASSERT_TRUE(pf::SavePng(path, picture)) << c.name;
        pf::Image back;
        ASSERT_TRUE(pf::LoadImageFile(path, &back)) << c.name;
        EXPECT_EQ(back.width, picture.width);
        EXPECT_EQ(back.height, picture.height);
        EXPECT_TRUE(back.rgba == picture.rgba) << c.name;
        std::remove(path.c_str());
    }
    pf::Image empty;
    EXPECT_FALSE(pf::SavePng(dir + "empty.png", empty));
    EXPECT_FALSE(pf::SavePng(dir + "no/such/folder.png", {2, 2, std::vector<uint8_t>(16, 9)}));
}

TEST(Image, PrefetchedFilesLoadAsFilesLoadedOnTheSpot) {
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    pf::FileUtils::get().setResourceRoot(dir);
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        pf::Image picture;
        picture.width = 40 + i;
        picture.height = 30;
        picture.rgba.assign(static_cast<size_t>(picture.width) * 30 * 4, static_cast<uint8_t>(i));
        names.push_back("p" + std::to_string(i) + ".png");
        ASSERT_TRUE(pf::SavePng(dir + names.back(), picture));
    }
    names.push_back("missing.png");
    std::vector<pf::Image> direct(names.size());
    std::vector<bool> directOk;
    for (size_t i = 0; i < names.size(); ++i)
        directOk.push_back(pf::LoadImageFile(names[i], &direct[i]));
    EXPECT_FALSE(directOk.back());

    // Twice in one prefetch, and taken out of order.
    std::vector<std::string> twice = names;
    twice.push_back(names[0]);
    pf::PrefetchImageFiles(twice);
    for (size_t k = 0; k < names.size(); ++k) {
        const size_t i = names.size() - 1 - k;
        pf::Image image;
        EXPECT_EQ(pf::LoadImageFile(names[i], &image), directOk[i]) << names[i];
        EXPECT_EQ(image.width, direct[i].width) << names[i];
        EXPECT_TRUE(image.rgba == direct[i].rgba) << names[i];
    }
    // Taken once: a file changed since is read anew.
    pf::Image changed{3, 3, std::vector<uint8_t>(36, 200)};
    ASSERT_TRUE(pf::SavePng(dir + names[0], changed));
    pf::Image image;
    ASSERT_TRUE(pf::LoadImageFile(names[0], &image));
    EXPECT_EQ(image.width, 3);
    for (const std::string& name : names) std::remove((dir + name).c_str());
    pf::FileUtils::get().setResourceRoot("");
}

}  // namespace
