/*
 * Creates headless EGL contexts, draws cleared frames through the GlDevice each one hands out and
 * reads the pixels back to check them. The first test follows one large context from creation to
 * readback, the second asks for sizes that must be refused with an error text, and the third
 * destroys one context while another goes on drawing.
 */
#include "backends/egl/egl_context.h"

#include <gtest/gtest.h>

#include "gl/gl_pixels.h"

namespace {

using gltest::Near;

TEST(EglContext, PhoneSizedScreenReadsBackWhole) {
    std::string error;
    auto context = pf::EglContext::Create(1080, 2340, &error);
    ASSERT_NE(context, nullptr) << error;
    EXPECT_FALSE(context->description().empty());
    pf::GlDevice& device = context->device();

    // Before any frame the screen size is the context's.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(device.readPixels(0, &rgba, &w, &h));
    EXPECT_EQ(w, 1080);
    EXPECT_EQ(h, 2340);

    // The view height follows the screen's shape, 640 * 2340 / 1080 = 1386.7 points, so a point is
    // 1.6875 pixels both ways.
    device.beginFrame(1080, 2340, 640, 640.0f * 2340 / 1080);
    device.clear(gltest::ToFloat({10, 200, 30, 255}));
    device.endFrame();
    const gltest::Picture picture = gltest::Read(device, 0, "egl_phone");
    ASSERT_EQ(picture.width, 1080);
    ASSERT_EQ(picture.height, 2340);
    ASSERT_EQ(picture.rgba.size(), size_t{1080} * 2340 * 4);
    for (auto [x, y] : {std::pair{0, 0}, {1079, 0}, {0, 2339}, {1079, 2339}, {540, 1170}}) {
        EXPECT_TRUE(Near(picture.at(x, y), {10, 200, 30, 255})) << x << ", " << y;
    }
}

TEST(EglContext, RefusesSizesItCannotHave) {
    struct Case {
        int width, height;
    };
    // Zero, negative and, at 1048576 pixels, far too wide.
    for (const Case& c : {Case{0, 100}, Case{100, -1}, Case{1 << 20, 16}}) {
        std::string error;
        EXPECT_EQ(pf::EglContext::Create(c.width, c.height, &error), nullptr)
            << c.width << " x " << c.height;
        EXPECT_FALSE(error.empty()) << c.width << " x " << c.height;
    }
}

// Contexts share one EGL display; ending one must leave the other drawing.
TEST(EglContext, SecondContextOutlivesTheFirst) {
    std::string error;
    auto first = pf::EglContext::Create(32, 32, &error);
    ASSERT_NE(first, nullptr) << error;
    auto second = pf::EglContext::Create(16, 8, &error);
    ASSERT_NE(second, nullptr) << error;
    first.reset();
    // GL calls go to the thread's current context, so the survivor has to be made current before
    // its device draws.
    ASSERT_TRUE(second->makeCurrent());
    pf::GlDevice& device = second->device();
    device.beginFrame(16, 8, 16, 8);
    device.clear(gltest::ToFloat({255, 0, 255, 255}));
    device.endFrame();
    const gltest::Picture picture = gltest::Read(device, 0, "egl_second");
    ASSERT_EQ(picture.width, 16);
    EXPECT_TRUE(Near(picture.at(15, 7), {255, 0, 255, 255}));
}

}  // namespace
