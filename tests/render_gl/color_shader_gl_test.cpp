// The colour shader on headless GLES2: each colour type drawn over transparent black and read
// back against the shader's table, evaluated on the premultiplied texels the textures hold. Also
// off-screen pictures kept as images and saved as PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/egl/egl_context.h"
#include "core/globals.h"
#include "gl/gl_pixels.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/image.h"
#include "platform/log.h"
#include "render/graphics.h"
#include "render/sheet_writer.h"

namespace {

using pf::Color4B;

// The table's inputs: c a premultiplied texel, u = uniColor, key = alphaKey.
struct Rgba {
    float r, g, b, a;
};

Rgba Shade(int type, int clear, Rgba c, Rgba u, float key) {
    const float a = u.a;
    if (c.r == 0 && c.g == 0 && c.b == 0) return c;
    switch (type) {
        case 1: {
            const float grey = (c.r + c.g + c.b) / 3 * a;
            return {grey, grey, grey, c.a * a};
        }
        case 2:
            return {a - c.r, a - c.g * a, a - c.b * a, c.a * a};
        case 3:
            if (clear == 1) return {u.r * a, u.g * a, u.b * a, c.a * a};
            return {c.r * a + u.r * a, c.g * a + u.g * a, c.b * a + u.b * a, c.a * a};
        case 4:
            return {0, 0, 0, c.a * a};
        case 5:
            return {key, key, key, c.a * a};
        default:
            return c;
    }
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, v)) * 255.0f + 0.5f);
}

std::string MakeTempDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-gl-XXXXXX";
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temp folder";
    return pattern + "/";
}

// Three 8 x 8 swatches side by side: opaque, half transparent and black.
constexpr Color4B kSwatches[3] = {{200, 100, 50, 255}, {200, 100, 50, 128}, {0, 0, 0, 255}};

class ColorShaderGlTest : public testing::Test {
protected:
    static void SetUpTestSuite() { context_ = pf::EglContext::Create(640, 1138, &error_); }
    static void TearDownTestSuite() { context_.reset(); }

    void SetUp() override {
        ASSERT_NE(context_, nullptr) << error_;
        pf::SetLogQuiet(true);
        pf::Director::get().reset();
        pf::Director::get().setDevice(&context_->device());
        ResetGlobals();
        folder = MakeTempDir();
        pf::FileUtils::get().setResourceRoot(folder);
        pf::FileUtils::get().setWritablePath(folder + "data/");

        pf::Image image;
        image.width = 24;
        image.height = 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 24; ++x) {
                const Color4B c = kSwatches[x / 8];
                image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
            }
        ASSERT_TRUE(pf::SavePng(folder + "swatch.png", image));
        ASSERT_TRUE(sheettest::WriteBytes(
            folder + "swatch.ani",
            sheettest::Description({{0, 0, 8, 8, 0, 0}, {8, 0, 8, 8, 0, 0}, {16, 0, 8, 8, 0, 0}})));
        // What the texture holds: premultiplied as the loader makes it.
        pf::PremultiplyAlpha(&image);
        for (int i = 0; i < 3; ++i) {
            const uint8_t* p = &image.rgba[static_cast<size_t>(i) * 8 * 4];
            texels[i] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }

        g = new Graphics();
        ASSERT_NE(g->colorProgram, nullptr) << "the colour shader did not build on GLES2";
        ASSERT_EQ(g->LoadSprite(0, "swatch"), 1);
    }
    void TearDown() override {
        for (pf::Sprite*& image : g_Image) pf::SafeRelease(image);
        delete g;
        pf::AutoreleasePool::get().drain();
        ResetGlobals();
        pf::Director::get().reset();
        pf::Director::get().setDevice(nullptr);
    }

    void BeginFrame() {
        pf::GlDevice& device = context_->device();
        device.beginFrame(640, 1138, 640, 1138);
        device.clear({0, 0, 0, 0});
    }
    gltest::Picture EndFrame(const char* name) {
        context_->device().endFrame();
        return gltest::Read(context_->device(), 0, name);
    }
    // The middle of the swatch drawn with its top-left corner at logical (x, y).
    static Color4B At(const gltest::Picture& picture, int x, int y) {
        return picture.atPoint(x + 4.0f, LOGICAL_HEIGHT - y - 4.0f);
    }

    static std::unique_ptr<pf::EglContext> context_;
    static std::string error_;
    std::string folder;
    Rgba texels[3];
    Graphics* g = nullptr;
};

std::unique_ptr<pf::EglContext> ColorShaderGlTest::context_;
std::string ColorShaderGlTest::error_;

TEST_F(ColorShaderGlTest, EachColourTypeMatchesTheTable) {
    struct Case {
        const char* name;
        int type, clear;
        Rgba uni;
        float key;
        std::function<void(Graphics*, int frame, int x, int y)> draw;
    };
    // Types 4 and 5 have no mode word of the sheet blits: they are set on the shader by hand and
    // drawn through a frame that carries it (SpriteBlt6 leaves it on the sprite).
    auto byHand = [](int type, float alpha, float key) {
        return [type, alpha, key](Graphics* gr, int frame, int x, int y) {
            gr->SpriteBlt6(0, frame, -100, -100, 255, 0x1, 0, 0, 0);  // off screen
            pf::Program* p = gr->colorProgram;
            p->setUniform(p->uniformLocation("colorType"), type);
            p->setUniform(p->uniformLocation("uniColor"), 0.0f, 0.0f, 0.0f, alpha);
            p->setUniform(p->uniformLocation("alphaKey"), key);
            gr->SpriteBlt(0, frame, static_cast<float>(x), static_cast<float>(y), 0);
            p->setUniform(p->uniformLocation("colorType"), 0);
            p->setUniform(p->uniformLocation("uniColor"), 0.0f, 0.0f, 0.0f, 1.0f);
        };
    };
    const std::vector<Case> cases = {
        {"plain",
         0,
         0,
         {0, 0, 0, 1},
         0,
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 255, 0x1, 0, 0); }},
        {"grey",
         1,
         0,
         {0, 0, 0, 1},
         0,
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 90, 0x1000, 0, 0); }},
        {"negative",
         2,
         0,
         {0, 0, 0, 1},
         0,
         [](Graphics* gr, int f, int x, int y) {
             gr->SpriteBlt2(0, f, x, y, 255, 0x110111, 0, 0);
         }},
        {"silhouette",
         3,
         1,
         {1, 1, 1, 128 / 255.0f},
         0,
         [](Graphics* gr, int f, int x, int y) {
             gr->SpriteBlt2(0, f, x, y, 128, 0x10000111, 255, 0);
         }},
        {"tint",
         3,
         0,
         {0, 0, 0.2f, 1},
         0,
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 255, 0x100, 51, 0); }},
        {"faded tint",
         3,
         0,
         {0.2f, 0.2f, 0.2f, 0.6f},
         0,
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 153, 0x111, 51, 0); }},
        {"black", 4, 0, {0, 0, 0, 0.5f}, 0, byHand(4, 0.5f, 0)},
        {"grey level", 5, 0, {0, 0, 0, 0.5f}, 0.25f, byHand(5, 0.5f, 0.25f)},
    };
    BeginFrame();
    for (size_t i = 0; i < cases.size(); ++i)
        for (int f = 0; f < 3; ++f) cases[i].draw(g, f, 20 + 40 * f, 40 + 20 * static_cast<int>(i));
    const gltest::Picture picture = EndFrame("color_types");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (int f = 0; f < 3; ++f) {
            // Over transparent black the premultiplied blend leaves the shader's output as it is.
            const Rgba out = Shade(c.type, c.clear, texels[f], c.uni, c.key);
            const Color4B want{ToByte(out.r), ToByte(out.g), ToByte(out.b), ToByte(out.a)};
            EXPECT_TRUE(gltest::Near(At(picture, 20 + 40 * f, 40 + 20 * static_cast<int>(i)), want))
                << c.name << ", swatch " << f;
        }
    }
}

TEST_F(ColorShaderGlTest, LooseImagesDrawTheGreyLevel) {
    pf::Sprite* image = g->LoadImage("swatch");
    ASSERT_NE(image, nullptr);
    BeginFrame();
    g->DrawImage2(image, 100, 300, 255, 0x10000000, 1, 0, 0);  // the level 1 as it is: white
    const gltest::Picture picture = EndFrame("grey_level");
    const Rgba out = Shade(5, 0, texels[1], {0, 0, 0, 1}, 1.0f);
    EXPECT_TRUE(gltest::Near(At(picture, 108, 300),
                             {ToByte(out.r), ToByte(out.g), ToByte(out.b), ToByte(out.a)}));
    EXPECT_TRUE(gltest::Near(At(picture, 116, 300), {0, 0, 0, 255})) << "black stays black";
    g->UnloadImage(image);
}

TEST_F(ColorShaderGlTest, OffScreenPicturesKeepWhatWasDrawn) {
    BeginFrame();
    g->StartTexture(40, 20);
    g->SpriteBlt(0, 0, 0, static_cast<float>(g->GetTexturePos(0)), 0);    // top-left: opaque
    g->SpriteBlt(0, 2, 32, static_cast<float>(g->GetTexturePos(12)), 0);  // bottom-right: black
    g->EndTexture(8);
    ASSERT_NE(g_Image[8], nullptr);
    g->DrawImage(g_Image[8], 300, 500, 0, 0);
    const gltest::Picture picture = EndFrame("off_screen");
    const Color4B opaque{200, 100, 50, 255};
    EXPECT_TRUE(gltest::Near(picture.atPoint(304, LOGICAL_HEIGHT - 504), opaque));
    EXPECT_TRUE(gltest::Near(picture.atPoint(336, LOGICAL_HEIGHT - 516), {0, 0, 0, 255}));
    EXPECT_TRUE(gltest::Near(picture.atPoint(320, LOGICAL_HEIGHT - 510), {0, 0, 0, 0}));

    g->StartTexture(16, 8);
    g->SpriteBlt(0, 1, 8, static_cast<float>(g->GetTexturePos(0)), 0);
    g->WriteTexture("half");
    pf::Image saved;
    ASSERT_TRUE(pf::LoadImageFile(folder + "data/half.png", &saved));
    ASSERT_EQ(saved.width, 16);
    ASSERT_EQ(saved.height, 8);
    const uint8_t* p = &saved.rgba[(4 * 16 + 12) * 4];
    EXPECT_TRUE(gltest::Near({p[0], p[1], p[2], p[3]}, kSwatches[1]))
        << "saved with straight alpha";
    EXPECT_EQ(saved.rgba[3], 0) << "the left half stays clear";
}

}  // namespace
