/*
 * Draws small scenes through a GlDevice on a headless context, reads the framebuffer back and
 * compares pixels, whole pictures or the number of draw calls with what is expected. A test
 * usually begins a frame, clears it, queues quads or primitives, ends the frame and then reads.
 * Quads wait in batches, so much of the checking is about when a batch has to be drawn: on a
 * change of state, before its texture is destroyed, or when it is full. Quads and clips are given
 * in view points with y upwards, while a Picture's rows run from the top.
 */
#include "backends/gl/gl_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "backends/egl/egl_context.h"
#include "gl/gl_pixels.h"
#include "platform/director.h"
#include "platform/ref.h"
#include "platform/sprite.h"
#include "platform/texture.h"

namespace {

using gltest::Near;
using gltest::Picture;
using gltest::Quad;
using gltest::ToFloat;
using pf::Color4B;
using pf::Vertex;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// One headless context for the whole program, large enough for a phone framebuffer.
class GlDeviceTest : public testing::Test {
protected:
    // gtest calls this once per suite, and the fixtures derived from this one inherit it, so each
    // of their suites begins with a fresh context. A failure is only recorded here; SetUp reports
    // it for every test.
    static void SetUpTestSuite() { context_ = pf::EglContext::Create(1080, 1920, &error_); }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override {
        ASSERT_NE(context_, nullptr) << error_;
        device().setScissor(false, {});  // a clip outlives frames, so also tests
    }

    pf::GlDevice& device() { return context_->device(); }

    // A frame of w x h pixels showing w x h points, cleared to `background`.
    void beginPlainFrame(int w, int h, Color4B background) {
        // One point is one pixel here, so the same numbers serve for drawing and for probing.
        device().beginFrame(w, h, static_cast<float>(w), static_cast<float>(h));
        device().clear(ToFloat(background));
    }
    // Texture 0 draws the vertex colour alone, and program 0 stands for the device's
    // textureColorProgram. The quad is only queued, so a change of state made after this call must
    // not affect it.
    void quad(float x0, float y0, float x1, float y1, Color4B color, pf::TextureId texture = 0,
              pf::ProgramId program = 0, pf::BlendFunc blend = pf::kBlendAlphaPremultiplied) {
        Vertex corners[4];
        Quad(x0, y0, x1, y1, color, corners);
        device().drawQuad(corners, texture, program ? program : device().textureColorProgram(),
                          blend);
    }

    static std::unique_ptr<pf::EglContext> context_;
    static std::string error_;
};

std::unique_ptr<pf::EglContext> GlDeviceTest::context_;
std::string GlDeviceTest::error_;

TEST_F(GlDeviceTest, DrawsAKnownPicture) {
    // 4 x 4 texture of 2 x 2 blocks, rows top first: red green / blue white. Blocks keep linear
    // filtering from mixing colours at the quadrant centres.
    std::vector<uint8_t> texels;
    // Row y = 0 is the top of the picture, so y < 2 picks the red and green blocks.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Color4B c = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
            texels.insert(texels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    const pf::TextureId texture = device().createTexture(4, 4, texels.data());
    ASSERT_NE(texture, 0u);

    const Color4B background{0, 0, 128, 255};
    beginPlainFrame(200, 100, background);
    quad(10, 10, 60, 40, kRed);
    quad(70, 10, 90, 40, {128, 64, 0, 255});  // vertex colour alone, no texture
    // Each quadrant covers 40 x 30 points. The top-left one spans x 100 to 140 and y 50 to 80, so
    // its centre (120, 65) must be red, the first texel's colour.
    quad(100, 20, 180, 80, kWhite, texture);
    device().endFrame();
    const Picture picture = gltest::Read(device(), 0, "known_picture");
    ASSERT_EQ(picture.width, 200);
    ASSERT_EQ(picture.height, 100);

    struct Probe {
        float x, y;
        Color4B expected;
    };
    // Points just inside and just outside the edges show that quads land where asked: (59, 39) is
    // still in the quad that ends at (60, 40), and (61, 25) is already past it.
    const Probe probes[] = {
        {5, 5, background},   {195, 95, background},       {11, 11, kRed},        {59, 39, kRed},
        {61, 25, background}, {80, 25, {128, 64, 0, 255}}, {120, 65, kRed},       {160, 65, kGreen},
        {120, 35, kBlue},     {160, 35, kWhite},           {140, 85, background},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(picture.atPoint(p.x, p.y), p.expected)) << "at " << p.x << ", " << p.y;
    }
    device().destroyTexture(texture);
}

TEST_F(GlDeviceTest, BlendsWithTheGivenFactors) {
    struct Case {
        const char* name;
        pf::BlendFunc blend;
        Color4B source, destination, expected;
    };
    // Worked for red: "premultiplied" gives 0 + 200 * (1 - 128 / 255) = 99.6, so 100; "additive"
    // gives 100 * 128 / 255 + 50 = 100.2, so 100. The additive alpha would pass 255 and is clamped
    // there. "replace" also shows that a written alpha of 40 reads back unchanged.
    const Case cases[] = {
        // Premultiplied "over": s + d * (1 - sa).
        {"premultiplied",
         pf::kBlendAlphaPremultiplied,
         {0, 0, 128, 128},
         {200, 100, 0, 255},
         {100, 50, 128, 255}},
        // Additive: s * sa + d.
        {"additive", pf::kBlendAdditive, {100, 0, 0, 128}, {50, 50, 50, 255}, {100, 50, 50, 255}},
        {"replace",
         {pf::kBlendOne, pf::kBlendZero},
         {10, 20, 30, 40},
         {200, 200, 200, 255},
         {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        // The clear lays down the destination colour, and one quad over the whole frame then
        // blends the source onto it.
        beginPlainFrame(40, 40, c.destination);
        quad(0, 0, 40, 40, c.source, 0, 0, c.blend);
        device().endFrame();
        const Picture picture = gltest::Read(device(), 0, c.name);
        EXPECT_TRUE(Near(picture.atPoint(20, 20), c.expected)) << c.name;
    }
}

// A program whose colour comes from an int and a vec4 uniform.
class GlProgramTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // code below would go on with no context.
        if (HasFatalFailure()) return;
        // The tests never set u_MVPMatrix themselves; the device has to supply the projection to a
        // custom program under this name.
        const char* vertex = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
void main() { gl_Position = u_MVPMatrix * a_position; }
)";
        // Mode 1 rotates the channels, so a tint of (0, 1, 0) comes out as (0, 0, 1). A wrong mode
        // therefore shows as a wrong colour.
        const char* fragment = R"(
precision mediump float;
uniform int u_mode;
uniform vec4 u_tint;
void main() {
    gl_FragColor = u_mode == 1 ? vec4(u_tint.b, u_tint.r, u_tint.g, 1.0) : u_tint;
}
)";
        std::string error;
        program_ = device().createProgram(vertex, fragment, &error);
        ASSERT_NE(program_, 0u) << error;
        ASSERT_TRUE(device().linkProgram(program_, &error)) << error;
        mode_ = device().uniformLocation(program_, "u_mode");
        tint_ = device().uniformLocation(program_, "u_tint");
        // GL gives -1 for a uniform that is not active. The shader reads both, so neither may be
        // optimised away.
        ASSERT_GE(mode_, 0);
        ASSERT_GE(tint_, 0);
    }
    void TearDown() override { device().destroyProgram(program_); }

    // Both setters hand the device a typed value and the location found in SetUp. The value
    // belongs to the program, not to a quad, so quads already queued with the old value must be
    // drawn before it changes.
    void setMode(int mode) {
        pf::UniformValue u;
        u.type = pf::UniformValue::kInt;
        u.location = mode_;
        u.i = mode;
        device().setUniform(program_, u);
    }
    void setTint(float r, float g, float b) {
        pf::UniformValue u;
        u.type = pf::UniformValue::kVec4;
        u.location = tint_;
        u.f[0] = r;
        u.f[1] = g;
        u.f[2] = b;
        u.f[3] = 1;
        device().setUniform(program_, u);
    }

    pf::ProgramId program_ = 0;
    int mode_ = -1, tint_ = -1;
};

TEST_F(GlProgramTest, UniformChangesSplitTheBatchAndValuesPersist) {
    // Source times one plus destination times zero copies the shader's colour as it is, so a probe
    // sees the uniforms and nothing of the background.
    const pf::BlendFunc opaque{pf::kBlendOne, pf::kBlendZero};
    beginPlainFrame(100, 20, kBlack);
    setMode(0);
    setTint(1, 0, 0);
    quad(0, 0, 20, 20, kWhite, 0, program_, opaque);  // red
    setTint(0, 1, 0);
    quad(20, 0, 40, 20, kWhite, 0, program_, opaque);  // green
    setMode(1);
    quad(40, 0, 60, 20, kWhite, 0, program_, opaque);  // green swizzled to blue
    setMode(1);                                        // unchanged: no flush
    quad(60, 0, 80, 20, kWhite, 0, program_, opaque);
    device().endFrame();
    // One call each for red and green, and one for the two blue quads, which share every value.
    // The uniforms set before the first quad cost no call, as nothing was waiting then.
    EXPECT_EQ(device().drawCallsLastFrame(), 3);
    Picture picture = gltest::Read(device(), 0, "uniforms");
    EXPECT_TRUE(Near(picture.atPoint(10, 10), kRed));
    EXPECT_TRUE(Near(picture.atPoint(30, 10), kGreen));
    EXPECT_TRUE(Near(picture.atPoint(50, 10), kBlue));
    EXPECT_TRUE(Near(picture.atPoint(70, 10), kBlue));
    // The quads end at x = 80, so this part keeps the clear colour.
    EXPECT_TRUE(Near(picture.atPoint(90, 10), kBlack));

    // The next frame draws with the values last set, under that frame's projection.
    beginPlainFrame(50, 10, kBlack);
    // Mode 1 and the green tint are still in force, hence blue. Under the old projection of 100
    // points across, this quad would land on pixels 15 to 25 and the probe at 40 would stay black.
    quad(30, 0, 50, 10, kWhite, 0, program_, opaque);
    device().endFrame();
    picture = gltest::Read(device(), 0, "uniforms_next_frame");
    EXPECT_TRUE(Near(picture.atPoint(40, 5), kBlue));
    EXPECT_TRUE(Near(picture.atPoint(20, 5), kBlack));
}

TEST_F(GlDeviceTest, ReportsShaderAndLinkErrors) {
    const std::string goodVertex =
        "attribute vec4 a_position;\nvoid main() { gl_Position = "
        "a_position; }\n";
    const std::string goodFragment =
        "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const std::string broken = "void main() { this is not glsl; }\n";
    struct Case {
        const char* name;
        std::string vertex, fragment;
        const char* mention;
    };
    // Only one stage is broken in each case, so the error has to name the stage that really
    // failed.
    const Case cases[] = {
        {"vertex", broken, goodFragment, "vertex"},
        {"fragment", goodVertex, broken, "fragment"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(device().createProgram(c.vertex, c.fragment, &error), 0u) << c.name;
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.name << ": " << error;
    }

    // The fragment shader reads a varying that the vertex shader never declares.
    std::string error;
    // Each shader compiles on its own, so creation succeeds. The mismatch between them can only be
    // found when they are linked.
    const pf::ProgramId program =
        device().createProgram(goodVertex,
                               "precision mediump float;\nvarying vec4 v_missing;\n"
                               "void main() { gl_FragColor = v_missing; }\n",
                               &error);
    ASSERT_NE(program, 0u) << error;
    EXPECT_FALSE(device().linkProgram(program, &error));
    EXPECT_FALSE(error.empty());

    // Its draws are dropped rather than sent to GL unlinked.
    beginPlainFrame(20, 20, kBlack);
    // The program is named as usual although its link failed. The device has to notice that by
    // itself, so that neither a draw call nor a pixel comes of it.
    quad(0, 0, 20, 20, kWhite, 0, program);
    device().endFrame();
    EXPECT_EQ(device().drawCallsLastFrame(), 0);
    EXPECT_TRUE(Near(gltest::Read(device(), 0, "unlinked").atPoint(10, 10), kBlack));
    device().destroyProgram(program);
}

TEST_F(GlDeviceTest, ScissorClipsInViewPointsOnALargerFramebuffer) {
    // 640 x 1138 points on 1080 x 1920 pixels: 1.6875 by 1.687 pixels per point.
    const float sx = 1080.0f / 640, sy = 1920.0f / 1138;
    device().beginFrame(1080, 1920, 640, 1138);
    device().clear(ToFloat(kBlack));
    device().setScissor(true, {100, 200, 300, 400});
    quad(0, 0, 640, 1138, kRed);
    // The red quad may still be queued at this point. It has to be drawn under the old clip before
    // the clip goes, or it would cover the whole screen.
    device().setScissor(false, {});
    quad(0, 0, 20, 20, kGreen);  // unclipped again
    device().endFrame();
    const Picture picture = gltest::Read(device(), 0, "scissor");
    ASSERT_EQ(picture.width, 1080);
    ASSERT_EQ(picture.height, 1920);

    // Covering pixels: x 168..674 (168.75 to 675), rows 337..1012 from the bottom
    // (337.4 to 1012.3).
    struct Probe {
        int x, yFromBottom;
        Color4B expected;
    };
    // The clip is rounded outwards, low edges down and high edges up, so partly covered pixels
    // count as inside. The corner pixels (168, 337) and (674, 1012) are red, and their neighbours
    // one pixel further out are black.
    const Probe probes[] = {
        {static_cast<int>(250 * sx), static_cast<int>(400 * sy), kRed},
        {168, 337, kRed},
        {674, 1012, kRed},
        {167, 500, kBlack},
        {675, 500, kBlack},
        {400, 336, kBlack},
        {400, 1013, kBlack},
        {5, 5, kGreen},
    };
    for (const Probe& p : probes) {
        // The probes count rows from the bottom and the picture from the top: row 337 from the
        // bottom is 1920 - 1 - 337 = 1582.
        EXPECT_TRUE(Near(picture.at(p.x, picture.height - 1 - p.yFromBottom), p.expected))
            << "pixel " << p.x << ", " << p.yFromBottom << " from the bottom";
    }
}

TEST_F(GlDeviceTest, AClipLastsIntoTheNextFrameUntilSwitchedOff) {
    beginPlainFrame(100, 100, kBlack);
    // No quad is drawn in this frame, so the clip has to be remembered as state rather than travel
    // with a batch.
    device().setScissor(true, {0, 0, 50, 100});
    device().endFrame();
    beginPlainFrame(100, 100, kBlack);  // the clear ignores the scissor
    quad(0, 0, 100, 100, kRed);
    device().endFrame();
    Picture picture = gltest::Read(device(), 0, "clip-next-frame");
    EXPECT_TRUE(Near(picture.atPoint(25, 50), kRed));
    EXPECT_TRUE(Near(picture.atPoint(75, 50), kBlack));

    // Switched off between frames, which has to work just as well as within one.
    device().setScissor(false, {});
    beginPlainFrame(100, 100, kBlack);
    quad(0, 0, 100, 100, kRed);
    device().endFrame();
    picture = gltest::Read(device(), 0, "clip-off");
    EXPECT_TRUE(Near(picture.atPoint(75, 50), kRed));
}

TEST_F(GlDeviceTest, TargetPictureKeepsItsTopOnTop) {
    const pf::TargetId target = device().createTarget(64, 32);
    ASSERT_NE(target, 0u);
    const pf::TextureId texture = device().targetTexture(target);
    ASSERT_NE(texture, 0u);

    // The screen frame has a scissor that the target must not inherit, and must get back.
    device().beginFrame(200, 100, 200, 100);
    device().clear(ToFloat(kBlack));
    // The clip covers x 8 to 108 and y 8 to 100. If the target inherited it, the probes two pixels
    // from the target's left edge would find nothing drawn.
    device().setScissor(true, {8, 8, 100, 92});

    // A target can be opened in the middle of a screen frame. It starts fully transparent and has
    // its own coordinates, 64 x 32 points on as many pixels.
    device().beginTarget(target, {0, 0, 0, 0});
    quad(0, 16, 64, 32, kRed);                   // top half
    quad(0, 0, 64, 16, kBlue);                   // bottom half
    device().setScissor(true, {48, 24, 16, 8});  // the top-right corner
    quad(0, 0, 64, 32, kGreen);
    // Puts the screen frame back, with its clip. The sprite and the white quad drawn below depend
    // on that.
    device().endTarget();

    const Picture inTarget = gltest::Read(device(), target, "target");
    ASSERT_EQ(inTarget.width, 64);
    ASSERT_EQ(inTarget.height, 32);
    EXPECT_TRUE(Near(inTarget.at(2, 2), kRed));  // rows top first, no frame scissor
    EXPECT_TRUE(Near(inTarget.at(2, 29), kBlue));
    // The clip spans x 48 to 64 and y 24 to 32, which is the top eight rows of the picture. Column
    // 44 is left of it and row 10 is below it, so both keep the red.
    EXPECT_TRUE(Near(inTarget.at(60, 2), kGreen));  // scissor of the target's own points
    EXPECT_TRUE(Near(inTarget.at(44, 2), kRed));
    EXPECT_TRUE(Near(inTarget.at(60, 10), kRed));

    // The target's texture drawn through an ordinary sprite at (10, 10), anchor bottom-left.
    pf::Director::get().setDevice(&device());
    pf::Texture* wrapped = pf::Texture::createWithDeviceTexture(texture, 64, 32, false);
    pf::Sprite* sprite = pf::Sprite::createWithTexture(wrapped);
    sprite->setAnchorPoint(0, 0);
    sprite->setPosition(10, 10);
    Vertex corners[4];
    // The sprite is in no scene. Its corners are taken through its own transform, so it covers x
    // 10 to 74 and y 10 to 42, all within the frame's clip.
    sprite->quadVertices(sprite->nodeToParentTransform(), corners);
    device().drawQuad(corners, texture, device().textureColorProgram(), sprite->blendFunc());
    quad(150, 10, 200, 100, kWhite);  // right of the frame's scissor
    device().endFrame();
    // Drained after endFrame, when the sprite's quad has been drawn, and before the Director loses
    // its device, so whatever is destroyed here can still reach one.
    pf::AutoreleasePool::get().drain();
    pf::Director::get().setDevice(nullptr);

    const Picture screen = gltest::Read(device(), 0, "target_on_screen");
    // Screen point (20, 38) is point (10, 28) of the target, in its red top half. The next two are
    // (10, 4), blue, and (60, 28), in the green corner.
    EXPECT_TRUE(Near(screen.atPoint(20, 38), kRed));
    EXPECT_TRUE(Near(screen.atPoint(20, 14), kBlue));
    EXPECT_TRUE(Near(screen.atPoint(70, 38), kGreen));
    // The white quad starts at x = 150, beyond the clip's right edge at 108, so black here proves
    // that endTarget restored the clip.
    EXPECT_TRUE(Near(screen.atPoint(175, 50), kBlack));
    device().destroyTarget(target);
}

TEST_F(GlDeviceTest, BatchesQuadsUntilTheirStateChanges) {
    const uint8_t white[4] = {255, 255, 255, 255};
    // Two textures with the same texel, so only their names can split a batch.
    const pf::TextureId a = device().createTexture(1, 1, white);
    const pf::TextureId b = device().createTexture(1, 1, white);
    const Vertex line[2] = {{0, 0, 0, 0, kWhite}, {10, 10, 0, 0, kWhite}};
    struct Case {
        const char* name;
        int expectedCalls;
        std::function<void(int i)> draw;  // called for i = 0..499
    };
    // The quads all cover the same square. That matters for the alternating cases: a quad may not
    // be moved back past one it overlaps, so each change of state costs a call and 500 quads need
    // 500 calls.
    const Case cases[] = {
        {"one state", 1, [&](int) { quad(0, 0, 4, 4, kWhite, a); }},
        {"two textures", 500, [&](int i) { quad(0, 0, 4, 4, kWhite, i % 2 ? a : b); }},
        {"two blends", 500,
         [&](int i) {
             quad(0, 0, 4, 4, kWhite, a, 0,
                  i % 2 ? pf::kBlendAdditive : pf::kBlendAlphaPremultiplied);
         }},
        {"two programs", 500,
         [&](int i) { quad(0, 0, 4, 4, kWhite, a, i % 2 ? device().colorProgram() : 0); }},
        {"scissor halfway", 2,
         [&](int i) {
             // The first 250 quads go out unclipped in one call and the other 250 in a second.
             if (i == 250) device().setScissor(true, {0, 0, 2, 2});
             quad(0, 0, 4, 4, kWhite, a);
         }},
        {"same scissor again", 2,
         [&](int i) {
             // The same clip is set 250 times, but only the first time changes anything, so there
             // is still a single split.
             if (i >= 250) device().setScissor(true, {0, 0, 2, 2});
             quad(0, 0, 4, 4, kWhite, a);
         }},
        {"primitive halfway", 3,
         [&](int i) {
             // A primitive is never part of a quad batch: 250 quads, the line and 250 quads make
             // three calls.
             if (i == 250) device().drawPrimitive(pf::Primitive::kLines, line, 2, 1, {});
             quad(0, 0, 4, 4, kWhite, a);
         }},
        {"explicit flush halfway", 2,
         [&](int i) {
             if (i == 250) device().flush();
             quad(0, 0, 4, 4, kWhite, a);
         }},
        {"full batch", 2,
         [&](int i) {
             if (i > 0) return;
             // The loop runs one past the capacity, so a full batch goes out and the last quad
             // needs a second call. The other 499 rounds draw nothing.
             for (int q = 0; q <= pf::GlDevice::kBatchQuads; ++q) quad(0, 0, 4, 4, kWhite, a);
         }},
    };
    for (const Case& c : cases) {
        device().setScissor(false, {});  // the previous case's clip would outlive its frame
        beginPlainFrame(16, 16, kBlack);
        for (int i = 0; i < 500; ++i) c.draw(i);
        device().endFrame();
        EXPECT_EQ(device().drawCallsLastFrame(), c.expectedCalls) << c.name;
    }
    device().destroyTexture(a);
    device().destroyTexture(b);
}

TEST_F(GlDeviceTest, DestroyingATextureDrawsWhatWasBatchedWithIt) {
    const uint8_t green[4] = {0, 255, 0, 255};
    const pf::TextureId texture = device().createTexture(1, 1, green);
    beginPlainFrame(20, 20, kBlack);
    quad(0, 0, 20, 20, kWhite, texture);
    // The quad is still waiting here. The device has to draw it before the texture goes, or the
    // batch would sample a texture that no longer exists.
    device().destroyTexture(texture);
    device().endFrame();
    EXPECT_TRUE(Near(gltest::Read(device(), 0, "destroyed").atPoint(10, 10), kGreen));
}

TEST_F(GlDeviceTest, PrimitivesScaleLinesToPixels) {
    // 100 x 100 points on 200 x 200 pixels: a 3-point line is 6 pixels wide.
    device().beginFrame(200, 200, 100, 100);
    device().clear(ToFloat(kBlack));
    // On screen the fan fills pixels 20 to 80 across and 120 to 180 up, since a point is two
    // pixels each way.
    const Vertex fan[4] = {
        {10, 60, 0, 0, kBlue}, {40, 60, 0, 0, kBlue}, {40, 90, 0, 0, kBlue}, {10, 90, 0, 0, kBlue}};
    device().drawPrimitive(pf::Primitive::kTriangleFan, fan, 4, 1, {});
    const Vertex line[2] = {{10, 20, 0, 0, kRed}, {90, 20, 0, 0, kRed}};
    device().drawPrimitive(pf::Primitive::kLines, line, 2, 3, {});
    // The device has to close the loop from the last corner to the first. A width of 1 point gives
    // 2 pixels, so the bottom edge at y = 60 lies around pixel row 120.
    const Vertex loop[4] = {{60, 60, 0, 0, kGreen},
                            {90, 60, 0, 0, kGreen},
                            {90, 90, 0, 0, kGreen},
                            {60, 90, 0, 0, kGreen}};
    device().drawPrimitive(pf::Primitive::kLineLoop, loop, 4, 1, {});
    device().endFrame();
    // Primitives are not gathered, even when they follow one another with the same blend.
    EXPECT_EQ(device().drawCallsLastFrame(), 3);
    const Picture picture = gltest::Read(device(), 0, "primitives");
    struct Probe {
        int x, yFromBottom;
        Color4B expected;
    };
    const Probe probes[] = {
        {50, 150, kBlue},   {90, 150, kBlack},  // the fan's square and right of it
        {100, 38, kRed},    {100, 41, kRed},    // line at 40 pixels, rows 37..42
        {100, 34, kBlack},  {100, 45, kBlack},
        {150, 120, kGreen}, {150, 150, kBlack},  // loop's bottom edge; its inside stays empty
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(picture.at(p.x, picture.height - 1 - p.yFromBottom), p.expected))
            << "pixel " << p.x << ", " << p.yFromBottom << " from the bottom";
    }
}

}  // namespace

namespace {

// Quads of a scene: a texture (0 none, 1 translucent, 2 opaque), a blend and a colour.
struct SceneQuad {
    float x0, y0, x1, y1;
    int texture;
    pf::BlendFunc blend;
    Color4B color;
};

// Draws a scene twice, once batched and once quad by quad, to show that gathering quads out of
// order saves calls without changing the picture.
class GlReorderTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        // 4 x 4 texels: translucent stripes, and an opaque gradient.
        std::vector<uint8_t> translucent, opaque;
        for (int i = 0; i < 16; ++i) {
            // Alpha alternates between 96 and 255 from column to column. The colours are
            // premultiplied, so none exceeds its alpha: 96 gives (48, 0, 96, 96).
            const auto a = static_cast<uint8_t>(i % 2 ? 255 : 96);
            translucent.insert(translucent.end(), {static_cast<uint8_t>(a / 2), 0, a, a});
            opaque.insert(opaque.end(), {static_cast<uint8_t>(i * 16), 200, 40, 255});
        }
        // Slot 0 keeps the value 0, no texture, so a scene's texture number can index the array
        // directly.
        textures_[1] = device().createTexture(4, 4, translucent.data());
        textures_[2] = device().createTexture(4, 4, opaque.data());
    }
    void TearDown() override {
        device().destroyTexture(textures_[1]);
        device().destroyTexture(textures_[2]);
    }

    // The scene's picture and draw calls, batched or with every quad drawn on its own.
    Picture draw(const std::vector<SceneQuad>& scene, bool oneByOne, int* calls) {
        beginPlainFrame(120, 80, {20, 40, 60, 255});
        for (const SceneQuad& q : scene) {
            quad(q.x0, q.y0, q.x1, q.y1, q.color, textures_[q.texture], 0, q.blend);
            // With a flush after each quad nothing is left to gather or reorder, which makes this
            // picture the reference.
            if (oneByOne) device().flush();
        }
        device().endFrame();
        *calls = device().drawCallsLastFrame();
        return gltest::Read(device(), 0, oneByOne ? "reorder_one_by_one" : "reorder_batched");
    }

    pf::TextureId textures_[3] = {};
};

TEST_F(GlReorderTest, BatchedScenesAreThePictureOfTheirQuadsOneByOne) {
    const pf::BlendFunc pre = pf::kBlendAlphaPremultiplied, add = pf::kBlendAdditive;
    const Color4B half{128, 128, 128, 128};
    struct Case {
        const char* name;
        std::vector<SceneQuad> scene;
        // An upper bound, not an exact count. In "stacked" and "touching" it equals the number of
        // quads, so there the comparison of the pictures decides.
        int maxCalls;
    };
    // In "apart" the first, third and sixth quads share a state, as do the second and fourth, and
    // the fifth is alone: three calls. In "touching" the fifth quad overlaps the fourth, which has
    // the other texture, so it must stay above it even though an earlier batch matches its state.
    const Case cases[] = {
        // Apart: each state's quads gather in one call whatever their order.
        {"apart",
         {{0, 0, 20, 20, 1, pre, kWhite},
          {30, 0, 50, 20, 2, pre, kWhite},
          {60, 0, 80, 20, 1, pre, kWhite},
          {90, 0, 110, 20, 2, pre, kWhite},
          {0, 30, 20, 50, 0, add, half},
          {30, 30, 50, 50, 1, pre, kWhite}},
         3},
        // Stacked: the order of the layers shows, so they stay apart.
        {"stacked",
         {{0, 0, 60, 60, 2, pre, kWhite},
          {10, 10, 70, 70, 1, pre, kWhite},
          {20, 20, 80, 80, 2, pre, half},
          {30, 30, 90, 75, 1, add, kWhite},
          {40, 5, 100, 65, 2, pre, kWhite}},
         5},
        // Edges that touch, and a quad that can go back past one batch but not past another.
        {"touching",
         {{0, 0, 20, 20, 1, pre, kWhite},
          {20, 0, 40, 20, 2, pre, kWhite},
          {40, 0, 60, 20, 1, pre, kWhite},
          {0, 40, 30, 70, 2, pre, half},
          {10, 50, 50, 79, 1, pre, kWhite},
          {70, 40, 90, 60, 2, pre, kWhite}},
         6},
    };
    for (const Case& c : cases) {
        int batchedCalls = 0, soloCalls = 0;
        const Picture batched = draw(c.scene, false, &batchedCalls);
        const Picture solo = draw(c.scene, true, &soloCalls);
        EXPECT_EQ(soloCalls, static_cast<int>(c.scene.size())) << c.name;
        EXPECT_LE(batchedCalls, c.maxCalls) << c.name;
        // Every byte has to match, with no tolerance, because both ways must run the same blending
        // in the same order wherever quads overlap.
        EXPECT_TRUE(batched.rgba == solo.rgba) << c.name << ": the pictures differ";
    }
}

TEST_F(GlReorderTest, OpaqueTexturesStillBlendUnderTranslucentColours) {
    // Opaque texels drawn at half strength keep half of the red below them.
    int calls = 0;
    const Picture picture =
        draw({{0, 0, 120, 80, 0, pf::kBlendAlphaPremultiplied, kRed},
              {0, 0, 120, 80, 2, pf::kBlendAlphaPremultiplied, {128, 128, 128, 128}}},
             false, &calls);
    // Near the centre the texture's red is about 120, halved to 60, and the red below adds about
    // 127, giving some 187. Had the device switched blending off because the texels are opaque,
    // only the 60 would remain. Green is 200 halved, about 100.
    const Color4B c = picture.atPoint(60, 40);
    EXPECT_GT(c.r, 120) << gltest::Text(c);
    EXPECT_LT(c.g, 110) << gltest::Text(c);
}

}  // namespace
