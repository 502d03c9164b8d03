// Off-screen pictures of Graphics, BackBuffer and TimerProcess on the record device.
#include <vector>

#include "render/render_env.h"

namespace {

// Follows pictures drawn off screen: opened as a render target, filled by ordinary blits, then
// closed and kept, shown or dropped. Each recorded draw carries the id of its target, 0 for the
// screen, which is how the tests tell where a blit landed. Blits flip y against the full logical
// height even inside a smaller picture, so their y has to go through GetTexturePos.
constexpr float kEps = 1e-3f;

class TextureTest : public rendertest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The single 10 x 10 frame has its hot spot at (0, 0), so a blit's position is the frame's
        // top-left corner.
        ASSERT_EQ(Load(0, "pen", 32, 32, {{0, 0, 10, 10, 0, 0}}), 1);
    }
};

TEST_F(TextureTest, BlitsLandInThePictureAtGetTexturePos) {
    g->StartTexture(300, 200);
    ASSERT_NE(g->target, nullptr);
    // The result is 1138 - height + y, here 1138 - 200 = 938. For y 30 it is 968, which the blit
    // flips to 1138 - 968 = 170, or 200 - 30.
    EXPECT_EQ(g->GetTexturePos(0), 938);
    // The picture starts out transparent, so places left undrawn do not cover what lies behind it
    // later.
    EXPECT_EQ(device.lastClear().a, 0);
    // y pixels below the picture's top edge: engine y 200 - y inside the picture.
    g->SpriteBlt(0, 0, 20, g->GetTexturePos(30), 0);
    const pf::RecordedDraw d = OnlyQuad();
    EXPECT_EQ(d.target, g->target->id());
    EXPECT_NEAR(d.bounds().x, 20, kEps);
    EXPECT_NEAR(d.bounds().y + d.bounds().h, 200 - 30, kEps);

    g->EndTexture(7);
    EXPECT_EQ(g->target, nullptr);
    g->SpriteBlt(0, 0, 0, 0, 0);
    EXPECT_EQ(device.draws().back().target, 0u) << "back on the screen";
    EXPECT_EQ(g->GetTexturePos(0), 938) << "the last height is kept";
}

TEST_F(TextureTest, EndTextureKeepsThePictureAsALooseImage) {
    ASSERT_TRUE(sheettest::WritePicture(folder + "old.png", 4, 4));
    // Fills the slot first, so that EndTexture has to replace an image; the 64 x 48 size below
    // shows that the 4 x 4 one is gone.
    g_Image[7] = g->LoadImage("old");
    g->StartTexture(64, 48);
    g->EndTexture(7);
    // Emptying the pool first proves that the slot holds its own reference and is not kept alive
    // by a pending autorelease.
    pf::AutoreleasePool::get().drain();
    ASSERT_NE(g_Image[7], nullptr);
    EXPECT_FLOAT_EQ(g_Image[7]->contentSize().width, 64);
    EXPECT_FLOAT_EQ(g_Image[7]->contentSize().height, 48);
    // The picture outlives the target that drew it, and goes with the image.
    const pf::TextureId texture = g_Image[7]->texture()->id();
    EXPECT_NE(device.texture(texture), nullptr);
    g->DrawImage(g_Image[7], 320, 569, 0, 4);
    EXPECT_EQ(OnlyQuad().texture, texture);
    pf::SafeRelease(g_Image[7]);
    pf::AutoreleasePool::get().drain();
    EXPECT_EQ(device.texture(texture), nullptr);
}

TEST_F(TextureTest, OnlyOnePictureIsOpenAtATime) {
    g->EndTexture(3);  // nothing open: nothing happens
    g->WriteTexture("none");
    EXPECT_EQ(g_Image[3], nullptr);

    g->StartTexture(10, 10);
    const pf::TargetId first = g->target->id();
    g->StartTexture(20, 30);  // replaces the first without keeping it
    EXPECT_NE(g->target->id(), first);
    // 1138 - 30 = 1108: the height is that of the second picture.
    EXPECT_EQ(g->GetTexturePos(0), 1108);
    g->WriteTexture("shot");  // the recorder has no pixels to save: the picture just closes
    EXPECT_EQ(g->target, nullptr);
    g->SpriteBlt(0, 0, 0, 0, 0);
    EXPECT_EQ(device.draws().back().target, 0u);
}

// The buffer's two quads are told apart by target: the blit goes into its texture, and EndDraw
// then draws that texture on the screen. Scale applies before rotation, so 100 x 40 becomes 200 x
// 40 and then stands 40 wide and 200 high.
TEST_F(TextureTest, BackBufferShowsItsPictureCentredOnItsPosition) {
    BackBuffer back;
    back.EndDraw();  // not created: nothing to show
    EXPECT_TRUE(device.draws().empty());

    back.Create(100, 40);
    ASSERT_NE(back.texture, nullptr);
    back.StartDraw();
    g->SpriteBlt(0, 0, 0, g->GetTexturePos(0), 0);
    back.SetPosition(200, 300);
    back.SetRotate(90);
    back.SetScale(2, 1);
    back.EndDraw();
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].target, back.texture->id());
    EXPECT_EQ(q[1].target, 0u);
    const pf::Rect b = q[1].bounds();
    EXPECT_NEAR(b.w, 40, kEps);  // 200 x 40 turned upright
    EXPECT_NEAR(b.h, 200, kEps);
    EXPECT_NEAR(b.x + b.w / 2, 200, kEps);
    EXPECT_NEAR(b.y + b.h / 2, LOGICAL_HEIGHT - 300, kEps);
}

TEST_F(TextureTest, TimerProcessSweepsItsPicture) {
    TimerProcess timer;
    timer.Load("missing.png");
    EXPECT_EQ(timer.timer, nullptr);
    // With no picture loaded, Draw must do nothing rather than fail.
    timer.Draw(100, 100, 50);
    EXPECT_TRUE(device.draws().empty());

    ASSERT_TRUE(sheettest::WritePicture(folder + "ring.png", 40, 40));
    timer.Load("ring.png");
    ASSERT_NE(timer.timer, nullptr);
    timer.Draw(100, 200, 100);
    const pf::Rect whole = OnlyQuad().bounds();
    // The position is the centre of the 40 x 40 ring, so its left edge is 100 - 20 = 80.
    EXPECT_NEAR(whole.x, 80, kEps);
    EXPECT_NEAR(whole.y, LOGICAL_HEIGHT - 200 - 20, kEps);
    // Without this the full ring's quad would stay in the list and hold the minimum at 80.
    device.clearDraws();
    timer.Draw(100, 200, 25);  // a quarter: the top-right quadrant
    // A partial sweep may be split into several quads, so the edges are taken over all of them. If
    // none are drawn, the huge start values make the checks fail.
    float left = 1e9f, bottom = 1e9f;
    for (const pf::RecordedDraw& d : Quads()) {
        left = std::min(left, d.bounds().x);
        bottom = std::min(bottom, d.bounds().y);
    }
    EXPECT_NEAR(left, 100, kEps);
    EXPECT_NEAR(bottom, LOGICAL_HEIGHT - 200, kEps);
    timer.Free();
    EXPECT_EQ(timer.timer, nullptr);
}

}  // namespace
