// The opening layer: frames drawn with it kept give the very pixels of frames drawn without it,
// whatever changes between them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/egl/egl_context.h"
#include "backends/gl/gl_device.h"
#include "gl/gl_pixels.h"

namespace {

using gltest::Picture;
using pf::Color4B;

// This makes the view 640 x 1137.8 points, with 0.5625 pixels to a point both ways.
constexpr int kScreenW = 360, kScreenH = 640;
// The game's design on this screen: 640 points across, the height following.
constexpr float kViewW = 640, kViewH = 640.0f * kScreenH / kScreenW;

// One step of a frame's drawing.
struct Op {
    enum Kind {
        kQuad,     // texture slot `slot` (0 none, 3 the target) over x0..x1, y0..y1 in `color`
        kLine,     // a line across the view
        kClip,     // the clip set to x0..x1, y0..y1, or off when x1 <= x0
        kReplace,  // slot `slot` destroyed and made anew with the pattern of `color`
        kDestroy,  // slot `slot` destroyed, its name still drawn with: the name of another picture
    } kind = kQuad;
    // By default an operation covers the whole view with texture 1, opaque and untinted, which is
    // the usual background.
    float x0 = 0, y0 = 0, x1 = kViewW, y1 = kViewH;
    int slot = 1;
    Color4B color{255, 255, 255, 255};
    pf::BlendFunc blend = pf::kBlendAlphaPremultiplied;
};

struct Frame {
    std::vector<Op> ops;
    Color4B clear{0, 0, 0, 255};
    // The target is drawn anew in this colour before the frame begins, unless it is clear.
    Color4B target{0, 0, 0, 0};
    int width = kScreenW, height = kScreenH;
    float viewW = kViewW, viewH = kViewH;
};

// The full-view background, moved by a few points when the screen is to shake. A shift leaves a
// strip at two edges where the clear shows.
Op Picture1(float dx = 0, float dy = 0) {
    Op op;
    op.x0 = dx, op.y0 = dy, op.x1 = kViewW + dx, op.y1 = kViewH + dy;
    return op;
}
// A small quad of 90 x 70 points with its bottom-left corner at (x, y), drawn from the translucent
// texture unless another slot is given.
Op Sprite(float x, float y, int slot = 2, Color4B color = {255, 255, 255, 255}) {
    Op op;
    op.x0 = x, op.y0 = y, op.x1 = x + 90, op.y1 = y + 70, op.slot = slot, op.color = color;
    return op;
}
// Turns a ready-made operation into another kind, so that Sprite can also serve to carry a clip's
// rectangle or a replacement's slot and colour.
Op Kind(Op::Kind kind, Op op = Op()) {
    op.kind = kind;
    return op;
}

class GlLayerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { context_ = pf::EglContext::Create(kScreenW, kScreenH, &error_); }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override { ASSERT_NE(context_, nullptr) << error_; }
    pf::GlDevice& device() { return context_->device(); }

    // A picture of w x h texels whose every texel differs from its neighbours, opaque or not.
    pf::TextureId makeTexture(int w, int h, Color4B seed, bool opaque) {
        std::vector<uint8_t> texels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The translucent alphas run from 96 to at most 96 + 159 = 255, so the sum fits in
                // a byte.
                const auto a = static_cast<uint8_t>(opaque ? 255 : 96 + (x * 7 + y * 3) % 160);
                const auto c = [&](int base, int k) {
                    // The modulo is taken before the scaling by alpha, so the result is
                    // premultiplied and never above a. For base 200, k = 5, x = 1 and y = 0, the
                    // alpha is 103 and the colour 205 * 103 / 255 = 82.
                    return static_cast<uint8_t>((base + x * k + y * (k + 3)) % 256 * a / 255);
                };
                texels.insert(texels.end(), {c(seed.r, 5), c(seed.g, 11), c(seed.b, 17), a});
            }
        }
        return device().createTexture(w, h, texels.data());
    }

    // Each frame's picture, drawn with the layer kept or not.
    std::vector<Picture> run(const std::vector<Frame>& frames, bool layer) {
        device().setLayerCache(layer);
        device().setScissor(false, {});
        textures_[1] = makeTexture(64, 112, {10, 60, 200, 255}, true);
        textures_[2] = makeTexture(16, 16, {200, 30, 90, 255}, false);
        target_ = device().createTarget(32, 32);
        textures_[3] = device().targetTexture(target_);
        std::vector<Picture> pictures;
        for (const Frame& f : frames) {
            // Drawn before beginFrame, in the target's own 32 x 32 points. The texture keeps its
            // name while its contents change, which a kept layer must not miss.
            if (f.target.a) {
                pf::Vertex corners[4];
                device().beginTarget(target_, gltest::ToFloat(f.target));
                gltest::Quad(4, 4, 20, 28, {255, 255, 255, 255}, corners);
                device().drawQuad(corners, textures_[2], device().textureColorProgram(),
                                  pf::kBlendAlphaPremultiplied);
                device().endTarget();
            }
            device().beginFrame(f.width, f.height, f.viewW, f.viewH);
            device().clear(gltest::ToFloat(f.clear));
            for (const Op& op : f.ops) apply(op);
            device().endFrame();
            pictures.push_back(gltest::Read(device(), 0, layer ? "layer_on" : "layer_off"));
        }
        device().destroyTarget(target_);
        // The slots are read again here, so a texture made by kReplace is the one destroyed.
        device().destroyTexture(textures_[1]);
        device().destroyTexture(textures_[2]);
        device().setScissor(false, {});
        return pictures;
    }

    void apply(const Op& op) {
        pf::Vertex corners[4];
        switch (op.kind) {
            case Op::kQuad:
                gltest::Quad(op.x0, op.y0, op.x1, op.y1, op.color, corners);
                // The slot is looked up at the moment of drawing, so a replacement earlier in the
                // same frame already applies.
                device().drawQuad(corners, textures_[op.slot], device().textureColorProgram(),
                                  op.blend);
                break;
            case Op::kLine: {
                const pf::Vertex line[2] = {{0, 100, 0, 0, op.color},
                                            {kViewW, 300, 0, 0, op.color}};
                device().drawPrimitive(pf::Primitive::kLines, line, 2, 3, op.blend);
                break;
            }
            case Op::kClip:
                // A rectangle without width switches the clip off. Otherwise the two corners
                // become an origin and a size.
                device().setScissor(op.x1 > op.x0, {op.x0, op.y0, op.x1 - op.x0, op.y1 - op.y0});
                break;
            // The slot keeps its old name on purpose, and later quads go on using it.
            case Op::kDestroy:
                device().destroyTexture(textures_[op.slot]);
                break;
            case Op::kReplace:
                device().destroyTexture(textures_[op.slot]);
                // If the new texture is given the old name, only its contents tell the two apart,
                // so comparing names is not enough to keep a layer.
                textures_[op.slot] = makeTexture(64, 112, op.color, op.slot == 1);
                break;
        }
    }

    static std::unique_ptr<pf::EglContext> context_;
    static std::string error_;
    pf::TextureId textures_[4] = {};
    pf::TargetId target_ = 0;
};

std::unique_ptr<pf::EglContext> GlLayerTest::context_;
std::string GlLayerTest::error_;

// Copied into the texture behind the screen (headless), or drawn as a window's screen has it.
class GlLayerCopyTest : public GlLayerTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GlLayerTest::SetUp();
        drawn_ = GetParam();
        // Texture 0 tells the device that no texture lies behind the screen, so the layer has to
        // be put there by drawing.
        if (drawn_) screen(0);
    }
    void TearDown() override {
        // The context is shared by the tests of the suite, so the next one must find the colour
        // texture in place again.
        if (drawn_) screen(context_->colorTexture());
    }
    void screen(uint32_t texture) {
        device().setScreenFramebuffer(context_->framebuffer(), kScreenW, kScreenH, texture);
    }
    bool drawn_ = false;
};

INSTANTIATE_TEST_SUITE_P(CopiedOrDrawn, GlLayerCopyTest, testing::Bool());

TEST_P(GlLayerCopyTest, KeptLayerGivesThePixelsOfDrawing) {
    const Color4B grey{128, 128, 128, 255}, faint{60, 60, 60, 60};
    // The base scene, a background and two sprites. Most cases repeat it until the layer is kept
    // and then change one thing.
    const Frame still{{Picture1(), Sprite(100, 200), Sprite(300, 500)}};
    const auto moving = [&](float x) {
        return Frame{{Picture1(), Sprite(100, 200), Sprite(x, 500)}};
    };
    const auto shaken = [&](float dx, float dy) {
        return Frame{{Picture1(dx, dy), Sprite(100, 200)}};
    };
    Frame replaced = still;
    // Placed in front, so the background already has its new picture when it is drawn. Only the
    // slot and the colour of the Sprite are used.
    replaced.ops.insert(replaced.ops.begin(),
                        Kind(Op::kReplace, Sprite(0, 0, 1, {90, 10, 30, 255})));
    Frame destroyed = still;
    // Slot 2 is the texture of both sprites, which go on naming it after it is destroyed.
    destroyed.ops.insert(destroyed.ops.begin(), Kind(Op::kDestroy, Sprite(0, 0, 2)));
    Frame clipped = still;
    // Limits the drawing to x 50 to 140 and y 50 to 120. The clip outlives the frame, so frames
    // that follow without a clip of their own are limited too.
    clipped.ops.insert(clipped.ops.begin(), Kind(Op::kClip, Sprite(50, 50)));
    Frame unclipped = still;
    // The empty rectangle means clip off.
    unclipped.ops.insert(unclipped.ops.begin(), Kind(Op::kClip, Op{Op::kClip, 0, 0, 0, 0}));
    const auto translucent = [&](Color4B clear) {
        // The background is translucent here, so the clear colour is part of every pixel under it.
        // A new clear has to make the old layer invalid although the quads are the same.
        Frame f{{Picture1(), Sprite(100, 200)}, clear};
        f.ops[0].slot = 2;
        f.ops[0].color = faint;
        return f;
    };
    const auto sized = [&](int w, int h) {
        Frame f = still;
        // A width of 300 gives a view 1365.3 points high. The background still ends at 1137.8, so
        // the clear shows above it.
        f.width = w, f.height = h, f.viewW = 640, f.viewH = 640.0f * h / w;
        return f;
    };
    const auto targetFirst = [&](Color4B color) {
        Frame f{{Picture1(), Sprite(100, 200)}};
        // The target's texture becomes the background and is redrawn before each frame. The layer
        // is expected to stay out of it, even while the colour repeats.
        f.ops[0].slot = 3;
        f.target = color;
        return f;
    };
    Frame lined = still;
    // The line comes between the two sprites and breaks the run of quads. It uses only the colour
    // given here.
    lined.ops.insert(lined.ops.begin() + 2, Kind(Op::kLine, Sprite(0, 0, 0, {255, 0, 0, 255})));
    Frame shorter = still;
    shorter.ops.pop_back();
    Frame secondChanged = still;
    secondChanged.ops[1].color = grey;

    struct Case {
        const char* name;
        std::vector<Frame> frames;
        bool copies = true;  // whether the layer comes into it
    };
    const Case cases[] = {
        {"still frames", {still, still, still, still}},
        {"a sprite moving over the still ones", {moving(0), moving(20), moving(40), moving(60)}},
        {"a shaking screen, then still",
         {shaken(0, 0), shaken(0, 0), shaken(0, 0), shaken(1, -2), shaken(-2, 1), shaken(1, -2),
          shaken(0, 0), shaken(0, 0)}},
        {"the background replaced", {still, still, still, replaced, still, still}},
        {"the background's name given to another picture", {still, still, still, destroyed}},
        {"a clip set and taken off",
         {still, still, still, clipped, clipped, clipped, unclipped, still}},
        {"the clear shows through the background",
         {translucent(grey), translucent(grey), translucent(grey), translucent({0, 0, 90, 255}),
          translucent({0, 0, 90, 255})}},
        {"the screen resized and letterboxed",
         {still, still, still, sized(300, 640), sized(300, 640), sized(300, 640), still}},
        {"a target drawn anew as the background",
         {targetFirst(grey), targetFirst(grey), targetFirst({200, 0, 0, 255}),
          targetFirst({0, 200, 0, 255})},
         false},
        {"a line in the middle of the frame", {still, still, lined, lined, lined, still}},
        {"fewer quads than the layer", {still, still, still, shorter, still, still}},
        {"the second quad changed", {still, still, still, secondChanged, secondChanged, still}},
    };
    for (const Case& c : cases) {
        const std::vector<Picture> drawn = run(c.frames, false);
        // Taken after the run without the layer, so that only copies made by the second run count.
        const int copiesBefore = device().layerCopies();
        const std::vector<Picture> kept = run(c.frames, true);
        ASSERT_EQ(drawn.size(), kept.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(kept[i].width, drawn[i].width) << c.name << ", frame " << i;
            // The pictures must agree byte for byte, as a player should never see whether the
            // layer was used.
            EXPECT_TRUE(kept[i].rgba == drawn[i].rgba) << c.name << ", frame " << i;
        }
        // The count has to rise whether the layer is copied or drawn to the screen, as both
        // variants run these cases.
        EXPECT_EQ(device().layerCopies() > copiesBefore, c.copies) << c.name;
    }
}

TEST_F(GlLayerTest, StillFramesCopyTheLayerInsteadOfDrawing) {
    const Frame still{{Picture1(), Sprite(100, 200), Sprite(300, 500)}};
    const int before = device().layerCopies();
    const std::vector<Picture> pictures = run({still, still, still, still, still}, true);
    // The first frame is drawn, the second repeats it and keeps it, the rest copy it.
    EXPECT_EQ(device().layerCopies() - before, 3);
    // All three quads of the last frame come from the layer, and putting it on the screen is not
    // counted as a draw call.
    EXPECT_EQ(device().drawCallsLastFrame(), 0);
    EXPECT_TRUE(pictures.back().rgba == pictures.front().rgba);
}

TEST_F(GlLayerTest, SmallFirstQuadsAndOtherProgramsDrawAsTheyCome) {
    const std::string vertex = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
void main() { gl_Position = u_MVPMatrix * a_position; }
)";
    const std::string fragment = R"(
precision mediump float;
uniform vec4 u_tint;
void main() { gl_FragColor = u_tint; }
)";
    std::string error;
    const pf::ProgramId tint = device().createProgram(vertex, fragment, &error);
    ASSERT_NE(tint, 0u) << error;
    ASSERT_TRUE(device().linkProgram(tint, &error)) << error;
    pf::UniformValue value;
    value.type = pf::UniformValue::kVec4;
    value.location = device().uniformLocation(tint, "u_tint");
    // Red and alpha are set to one.
    value.f[0] = value.f[3] = 1;
    device().setUniform(tint, value);

    const int before = device().layerCopies();
    // Each round draws two frames that must not start a layer: one whose first quad covers 40
    // percent of the view, and one that fills the view with a program other than the device's own.
    for (int frame = 0; frame < 4; ++frame) {
        device().beginFrame(kScreenW, kScreenH, kViewW, kViewH);
        device().clear({0, 0, 0, 1});
        pf::Vertex corners[4];
        // Less than half the view, then the whole view with a program of its own.
        gltest::Quad(0, 0, kViewW, kViewH * 0.4f, {255, 255, 255, 255}, corners);
        device().drawQuad(corners, 0, device().textureColorProgram(), pf::kBlendAlphaPremultiplied);
        device().endFrame();
        device().beginFrame(kScreenW, kScreenH, kViewW, kViewH);
        device().clear({0, 0, 0, 1});
        gltest::Quad(0, 0, kViewW, kViewH, {255, 255, 255, 255}, corners);
        device().drawQuad(corners, 0, tint, pf::kBlendAlphaPremultiplied);
        device().endFrame();
    }
    // Compared with the count at the start, as the context and its counter are shared with other
    // tests.
    EXPECT_EQ(device().layerCopies(), before);
    device().destroyProgram(tint);
}

}  // namespace
