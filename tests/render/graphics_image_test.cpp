// Loose-image draws: anchor codes, screen offsets, mirroring, scale, parts and the settings that
// stay on the image after a draw.
#include <vector>

#include "render/render_env.h"

namespace {

// Draws a 100 x 50 picture through Graphics and checks the quads the record device took down, not
// pixels. The fixture loads a fresh image for each test, so what one draw leaves on the sprite
// reaches only later draws of that test. Logical y runs down from the top while recorded y runs
// up, so expected heights are measured back from the logical height.
constexpr float kEps = 1e-3f;

class ImageTest : public rendertest::GraphicsTest {
protected:
    // The base goes first because it creates g, which loads the picture. A failed ASSERT here
    // keeps the test body from running with a null image.
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_TRUE(sheettest::WritePicture(folder + "card.png", 100, 50));
        image = g->LoadImage("card");
        ASSERT_NE(image, nullptr);
    }
    // The image is unloaded through g, so this has to come before the base deletes g.
    void TearDown() override {
        g->UnloadImage(image);
        GraphicsTest::TearDown();
    }
    pf::Sprite* image = nullptr;
};

// Position (320, 569) is the screen's centre, so engine y is 569 too. Code 0 puts the top-left
// corner there (bottom 569 - 50 = 519), code 8 the bottom-right one (left 320 - 100 = 220).
TEST_F(ImageTest, TheAnchorCodesPointGoesToThePosition) {
    struct Case {
        int align;
        float left, bottom;  // engine
    } const cases[] = {
        {4, 320 - 50, 569 - 25},  // centred on the logical screen
        {0, 320, 569 - 50},
        {8, 320 - 100, 569},
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->DrawImage(image, 320, 569, 0, c.align);
        const pf::Rect b = OnlyQuad().bounds();
        EXPECT_NEAR(b.x, c.left, kEps) << c.align;
        EXPECT_NEAR(b.y, c.bottom, kEps) << c.align;
    }
    // The letterbox bar moves it like everything else; shake does not.
    g->screenOffsetY = -124;
    g->shakeMode = 3;
    g_ProcTimer = 1;
    device.clearDraws();
    g->DrawImage(image, 320, 569, 0, 4);
    // The offset is added to logical y before the flip: 1138 - (569 - 124) = 693, less half the
    // height gives 668.
    EXPECT_NEAR(OnlyQuad().bounds().y, 569 - 25 + 124, kEps);
}

// The order of the draws is the test: each plain DrawImage shows what the draw before it left
// behind.
TEST_F(ImageTest, MirroringIsPutBackButScaleAndColourStay) {
    g->DrawImage(image, 0, 0, 0x11, 0);
    g->DrawImageSize(image, 0, 0, 2, 0);
    g->DrawImage(image, 0, 0, 0, 0);
    g->DrawImage(image, 10.5f, 20.25f, 255, 0, 0, 0.5f, 0);
    g->DrawImage(image, 0, 0, 0, 0);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 5u);
    EXPECT_TRUE(MirroredX(q[0]) && MirroredY(q[0]));
    // DrawImageSize and the float form are expected to come out flipped vertically though no
    // mirror bits are passed.
    EXPECT_TRUE(MirroredY(q[1]) && !MirroredX(q[1]));
    EXPECT_NEAR(q[1].bounds().w, 200, kEps);
    EXPECT_FALSE(MirroredY(q[2]));
    EXPECT_NEAR(q[2].bounds().w, 200, kEps) << "DrawImageSize's scale stays";
    EXPECT_TRUE(MirroredY(q[3]));
    EXPECT_NEAR(q[3].bounds().x, 10.5f, kEps);
    EXPECT_NEAR(q[3].bounds().y + q[3].bounds().h, LOGICAL_HEIGHT - 20.25f, kEps);
    EXPECT_EQ(q[4].vertices[0].color.g, 0) << "the colour stays";
    EXPECT_NEAR(q[4].bounds().w, 50, kEps) << "and so does the scale";
}

TEST_F(ImageTest, DrawImage3TurnsByTheOneShotRotationAndLeavesIt) {
    g->rotate = 90;
    g->DrawImage3(image, 320, 569, 2, 1, 128, 0, 0, 0, 4);
    const pf::RecordedDraw d = OnlyQuad();
    const pf::Rect b = d.bounds();
    EXPECT_NEAR(b.w, 50, kEps);  // 200 x 50 turned upright
    EXPECT_NEAR(b.h, 200, kEps);
    EXPECT_NEAR(b.x + b.w / 2, 320, kEps);
    EXPECT_EQ(d.vertices[0].color.a, 128);
    EXPECT_EQ(g->rotate, 90);
    EXPECT_FLOAT_EQ(image->rotation(), 0);
    EXPECT_FLOAT_EQ(image->scaleX(), 1);
    EXPECT_EQ(image->opacity(), 255);
}

TEST_F(ImageTest, PartsAreAnchoredByThePartAndPutBack) {
    g->DrawImage4(image, 100, 100, 10, 5, 40, 20, 255, 0, 0, 0x01, 4);
    g->DrawImage5(image, 100, 100, 0, 0, 30, 10, 255, 0, 0, 2, 0);
    g->DrawImage(image, 100, 100, 0, 0);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 3u);
    // TexRect sorts the corners, so the mirrored part still reads as x 10; MirroredX checks the
    // flip separately.
    const pf::Rect part = TexRect(q[0]);
    EXPECT_NEAR(part.x, 10, kEps);
    EXPECT_NEAR(part.y, 5, kEps);
    EXPECT_NEAR(part.w, 40, kEps);
    EXPECT_NEAR(part.h, 20, kEps);
    // Code 4 centres the 40 x 20 part, not the whole card: left is 100 - 20 = 80.
    EXPECT_NEAR(q[0].bounds().x, 100 - 20, kEps);
    EXPECT_NEAR(q[0].bounds().y, LOGICAL_HEIGHT - 100 - 10, kEps);
    EXPECT_TRUE(MirroredX(q[0]));
    // The 30 x 10 part at scale 2 covers 60 x 20.
    EXPECT_NEAR(q[1].bounds().w, 60, kEps);
    EXPECT_NEAR(q[1].bounds().h, 20, kEps);
    EXPECT_NEAR(TexRect(q[2]).w, 100, kEps);
    EXPECT_NEAR(TexRect(q[2]).h, 50, kEps);
    EXPECT_NEAR(q[2].bounds().w, 100, kEps) << "DrawImage5's scale is put back";
}

}  // namespace
