// The colour-mode path: which shader uniforms each mode word sends, additive blending, what the
// sprite's program is afterwards, and the uniforms left behind.
#include <vector>

#include "render/render_env.h"

namespace {

using pf::RecordedDraw;

// Fixture with two 16 x 16 frames in slot 0, hot spots in their centres, and one loose 20 x 10
// image. Int and Vec read the uniforms recorded with a draw, while HeldInt reads what the program
// holds now, so a test can tell what a blit sent from what it left behind.
class ColorTest : public rendertest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_NE(g->colorProgram, nullptr);
        ASSERT_EQ(Load(0, "color", 64, 64, {{0, 0, 16, 16, 8, 8}, {16, 0, 16, 16, 8, 8}}), 1);
        ASSERT_TRUE(sheettest::WritePicture(folder + "photo.png", 20, 10));
        image = g->LoadImage("photo");
        ASSERT_NE(image, nullptr);
        shader = g->colorProgram->id();
    }
    // The image goes first, while g is still usable; the base class tears down after it.
    void TearDown() override {
        g->UnloadImage(image);
        GraphicsTest::TearDown();
    }
    // A uniform not recorded with the draw gives -1, which no case expects, so a missing one fails
    // instead of passing as 0.
    int Int(const RecordedDraw& d, const char* name) const {
        const pf::UniformValue* u = Uniform(d, Location(name));
        return u ? u->i : -1;
    }
    // The -1 fallback lies outside the 0 to 1 range of the expected colours, for the same reason
    // as in Int.
    pf::Color4F Vec(const RecordedDraw& d, const char* name) const {
        const pf::UniformValue* u = Uniform(d, Location(name));
        return u ? pf::Color4F{u->f[0], u->f[1], u->f[2], u->f[3]} : pf::Color4F{-1, -1, -1, -1};
    }
    // The values the program holds now.
    int HeldInt(const char* name) const {
        return device.program(shader)->uniforms.at(Location(name)).i;
    }

    pf::Sprite* image = nullptr;
    pf::ProgramId shader = 0;
};

TEST_F(ColorTest, TheModeWordChoosesTheColourType) {
    // The low digits pick the channels: 0x1 red, 0x10 green, 0x100 blue, each set to value / 255.
    // Mode 0x1 with value 51 and alpha 102 thus expects red 51 / 255 = 0.2 and alpha 102 / 255 =
    // 0.4.
    struct Case {
        int mode, value, alpha;
        int type, clear;
        pf::Color4F uni;
        bool additive;
    } const cases[] = {
        {0x1000, 255, 100, 1, 0, {0, 0, 0, 1}, false},  // grey: full strength, alpha unused
        {0x1111, 255, 100, 1, 0, {0, 0, 0, 1}, false},  // grey wins over the tint
        {0x110111, 9, 100, 2, 0, {0, 0, 0, 1}, false},  // negative
        {0x111, 255, 255, 3, 0, {1, 1, 1, 1}, false},   // white tint added
        {0x1, 51, 102, 3, 0, {0.2f, 0, 0, 0.4f}, false},
        {0x10, 51, 255, 3, 0, {0, 0.2f, 0, 1}, false},
        {0x10000111, 255, 255, 3, 1, {1, 1, 1, 1}, false},    // white silhouette
        {0x10000000, 255, 255, 3, 1, {0, 0, 0, 1}, false},    // flat black
        {0x1, 0, 200, 0, 0, {0, 0, 0, 200 / 255.0f}, false},  // a tint of 0: plain
        {0x1000000, 0, 255, 0, 0, {0, 0, 0, 1}, true},        // plain additive
        {0x1000100, 255, 255, 3, 0, {0, 0, 1, 1}, true},
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->SpriteBlt2(0, 0, 100, 100, c.alpha, c.mode, c.value, 0);
        const RecordedDraw d = OnlyQuad();
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        EXPECT_EQ(d.program, shader);
        EXPECT_EQ(Int(d, "colorType"), c.type);
        EXPECT_EQ(Int(d, "colorClear"), c.clear);
        const pf::Color4F u = Vec(d, "uniColor");
        EXPECT_NEAR(u.r, c.uni.r, 1e-4f);
        EXPECT_NEAR(u.g, c.uni.g, 1e-4f);
        EXPECT_NEAR(u.b, c.uni.b, 1e-4f);
        EXPECT_NEAR(u.a, c.uni.a, 1e-4f);
        EXPECT_EQ(d.blend, c.additive ? pf::kBlendAdditive : pf::kBlendAlphaPremultiplied);
        // Put back for the next draw.
        EXPECT_EQ(HeldInt("colorType"), 0);
        EXPECT_EQ(HeldInt("colorClear"), 0);
        // SpriteBlt2 takes the shader off the sprite again, unlike the members in
        // MembersThatKeepTheShaderOnTheSprite.
        EXPECT_EQ(g->slots[0].frames[0].sprite->program(), nullptr);
        EXPECT_EQ(g->slots[0].frames[0].sprite->blendFunc(), pf::kBlendAlphaPremultiplied);
    }
}

TEST_F(ColorTest, ModeZeroIsAPlainDrawWithOpacity) {
    g->rotate = 30;
    g->pivotX = 5;
    g->SpriteBlt2(0, 0, 100, 100, 102, 0, 0, 0);
    const RecordedDraw d = OnlyQuad();
    // With mode 0 the alpha travels as sprite opacity into the vertex colour, not through
    // uniColor, and the opacity must be back at 255 afterwards.
    EXPECT_EQ(d.program, device.textureColorProgram());
    EXPECT_EQ(d.vertices[0].color.a, 102);
    EXPECT_EQ(g->slots[0].frames[0].sprite->opacity(), 255);
    EXPECT_EQ(g->rotate, 0);
    EXPECT_EQ(g->pivotX, 5) << "SpriteBlt2 keeps the pivot";
}

TEST_F(ColorTest, MembersThatKeepTheShaderOnTheSprite) {
    pf::Sprite* frame0 = g->slots[0].frames[0].sprite;
    pf::Sprite* frame1 = g->slots[0].frames[1].sprite;
    // Taken before any blit, so the checks below count only the links these calls cause.
    const int links = device.program(shader)->linkCount;

    // The word contains 0x1000000, which makes SpriteBlt2 additive, yet SpriteBlt6 must still
    // blend normally.
    g->SpriteBlt6(0, 0, 100, 100, 255, 0x1000111, 255, 0, 0);  // no additive bit here
    EXPECT_EQ(Quads().back().blend, pf::kBlendAlphaPremultiplied);
    EXPECT_EQ(frame0->program(), g->colorProgram);
    EXPECT_EQ(device.program(shader)->linkCount, links) << "SpriteBlt6 does not link again";

    // Frame 1 is used because frame 0 already carries the shader. The first call attaches it and
    // links once; the second finds it there and must not link.
    g->SpriteBlt3(0, 1, 100, 100, 1, 1, 255, 0x1, 255, 0);
    EXPECT_EQ(frame1->program(), g->colorProgram);
    EXPECT_EQ(device.program(shader)->linkCount, links + 1);
    g->SpriteBlt3(0, 1, 100, 100, 1, 1, 255, 0x1, 255, 0);
    EXPECT_EQ(device.program(shader)->linkCount, links + 1) << "it already carries the shader";
    EXPECT_EQ(device.program(shader)->attributes.at("a_texCoord"), 2);

    // From now on a plain draw of frame 0 goes through the shader, which ignores the opacity.
    device.clearDraws();
    g->SpriteBlt2(0, 0, 100, 100, 60, 0, 0, 0);
    g->SpriteBlt(0, 0, 100, 100, 0);
    for (const RecordedDraw& d : Quads()) {
        EXPECT_EQ(d.program, shader);
        EXPECT_EQ(Int(d, "colorType"), 0);
    }
}

TEST_F(ColorTest, ScaledMembersBlendAdditivelyOnRequest) {
    g->SpriteBlt3(0, 0, 100, 100, 2, 2, 255, 0x1000000, 0, 0);
    g->SpriteBltSize(0, 1, 100, 100, 2, 2, 255, 0x1000001, 255);
    // Same frame as the additive blit before it, so normal blending here also shows that the blend
    // function was put back.
    g->SpriteBltSize(0, 1, 100, 100, 1, 1, 255, 0x1, 255, 10, 20, 30);
    const std::vector<RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].blend, pf::kBlendAdditive);
    EXPECT_EQ(q[1].blend, pf::kBlendAdditive);
    EXPECT_EQ(Int(q[1], "colorType"), 3);
    EXPECT_EQ(q[2].blend, pf::kBlendAlphaPremultiplied);
    EXPECT_EQ(q[2].vertices[0].color.g, 20) << "the colour reaches the vertices";
    EXPECT_EQ(g->slots[0].frames[1].sprite->color().g, 255) << "and is white again afterwards";
}

TEST_F(ColorTest, LooseImagesUseTheGreyLevelBit) {
    // For loose images 0x10000000 gives type 5 with the raw value in alphaKey, where the sheet
    // blits set colorClear. Grey is decided first, then this bit, then the tint. The key column is
    // compared only for type 5.
    struct Case {
        int mode, value;
        int type, clear;
        float key;
    } const cases[] = {
        {0x10000000, 128, 5, 0, 128.0f},  // the level as it is, not divided by 255
        {0x10000111, 7, 5, 0, 7.0f},      // tested before the tint
        {0x11000, 7, 1, 0, 0.0f},         // grey still wins
        {0x100, 255, 3, 0, 0.0f},         // the tint never clears here
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->DrawImage2(image, 100, 100, 255, c.mode, c.value, 0, 4);
        const RecordedDraw d = OnlyQuad();
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        EXPECT_EQ(d.program, shader);
        EXPECT_EQ(Int(d, "colorType"), c.type);
        EXPECT_EQ(Int(d, "colorClear"), c.clear);
        if (c.type == 5) {
            const pf::UniformValue* key = Uniform(d, Location("alphaKey"));
            ASSERT_NE(key, nullptr);
            EXPECT_FLOAT_EQ(key->f[0], c.key);
        }
    }
    // The image keeps the shader after drawing, so colorType has to return to 0 for a later plain
    // draw.
    EXPECT_EQ(image->program(), g->colorProgram);
    EXPECT_EQ(HeldInt("colorType"), 0);
}

TEST_F(ColorTest, AddGammaSwitchesASpriteToAdditiveAndBack) {
    // This pair differs from both the additive and the premultiplied blend, so only restoring the
    // saved function can pass, not resetting to a default.
    const pf::BlendFunc own{pf::kBlendOne, pf::kBlendZero};
    image->setBlendFunc(own);
    g->SetAddGamma(image);
    EXPECT_EQ(image->blendFunc(), pf::kBlendAdditive);
    g->ResetAddGamma(image);
    EXPECT_EQ(image->blendFunc(), own);
    // Both calls must accept null and simply return; there is no result to compare.
    g->SetAddGamma(nullptr);
    g->ResetAddGamma(nullptr);
}

}  // namespace
