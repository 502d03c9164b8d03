// The colour shader on headless GLES2: each colour type drawn over transparent black and read
// back against values worked out by hand from the premultiplied texels the textures hold. Also
// off-screen pictures kept as images and saved as PNG.
#include <gtest/gtest.h>
#include <unistd.h>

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

std::string MakeTempDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-gl-XXXXXX";
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temp folder";
    return pattern + "/";
}

// Three 8 x 8 swatches side by side: opaque, half transparent and black. The texture holds the
// half transparent one premultiplied, (200, 100, 50) x 128 / 255 rounded: (100, 50, 25, 128).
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
    Graphics* g = nullptr;
};

std::unique_ptr<pf::EglContext> ColorShaderGlTest::context_;
std::string ColorShaderGlTest::error_;

TEST_F(ColorShaderGlTest, EachColourTypeMatchesTheTable) {
    // Over transparent black the premultiplied blend leaves the shader's output as it is; each
    // want is the output for the opaque, the half transparent and the black swatch, worked out
    // from the texels (200, 100, 50, 255), (100, 50, 25, 128) and (0, 0, 0, 255) and rounded to
    // bytes. A black texel comes out unchanged whatever the type.
    struct Case {
        const char* name;
        std::function<void(Graphics*, int frame, int x, int y)> draw;
        Color4B want[2];
    };
    // Types 4 and 5, and a negative with uniColor.a below 1, have no mode word of the sheet blits
    // (grey and negative leave uniColor as the last draw put it back, alpha 1): they are set on
    // the shader by hand and drawn through a frame that carries it (SpriteBlt6 leaves it on the
    // sprite).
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
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 255, 0x1, 0, 0); },
         {{200, 100, 50, 255}, {100, 50, 25, 128}}},
        // (r + g + b) / 3 with a = 1 whatever the blit's alpha: 350 / 3, 175 / 3.
        {"grey",
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 90, 0x1000, 0, 0); },
         {{117, 117, 117, 255}, {58, 58, 58, 128}}},
        // a = 1: 255 minus each channel.
        {"negative",
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 255, 0x110111, 0, 0); },
         {{55, 155, 205, 255}, {155, 205, 230, 128}}},
        // a = 0.6: red is 153 - r (below 0 on the opaque swatch: 0), green and blue 153 - 0.6 x
        // the channel, alpha 0.6 x the texel's.
        {"faded negative", byHand(2, 0.6f, 0), {{0, 93, 123, 153}, {53, 123, 138, 77}}},
        // uniColor (1, 1, 1, 128 / 255), colorClear 1: 128 in every channel, alpha 128 x a.
        {"silhouette",
         [](Graphics* gr, int f, int x, int y) {
             gr->SpriteBlt2(0, f, x, y, 128, 0x10000111, 255, 0);
         },
         {{128, 128, 128, 128}, {128, 128, 128, 64}}},
        // 51 added to blue.
        {"tint",
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 255, 0x100, 51, 0); },
         {{200, 100, 101, 255}, {100, 50, 76, 128}}},
        // (channel + 51) x 0.6: 150.6, 90.6, 60.6 and 90.6, 60.6, 45.6; alpha 153 and 76.8.
        {"faded tint",
         [](Graphics* gr, int f, int x, int y) { gr->SpriteBlt2(0, f, x, y, 153, 0x111, 51, 0); },
         {{151, 91, 61, 153}, {91, 61, 46, 77}}},
        {"black", byHand(4, 0.5f, 0), {{0, 0, 0, 128}, {0, 0, 0, 64}}},
        // alphaKey 0.25 in every channel: 63.75.
        {"grey level", byHand(5, 0.5f, 0.25f), {{64, 64, 64, 128}, {64, 64, 64, 64}}},
    };
    BeginFrame();
    for (size_t i = 0; i < cases.size(); ++i)
        for (int f = 0; f < 3; ++f) cases[i].draw(g, f, 20 + 40 * f, 40 + 20 * static_cast<int>(i));
    const gltest::Picture picture = EndFrame("color_types");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (int f = 0; f < 3; ++f) {
            const Color4B want = f < 2 ? c.want[f] : Color4B{0, 0, 0, 255};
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
    EXPECT_TRUE(gltest::Near(At(picture, 108, 300), {255, 255, 255, 128}))
        << "the half transparent swatch: white, its own alpha";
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
