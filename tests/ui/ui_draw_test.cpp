// Drawing of buttons (at rest, dimmed, pressed, growing back, with numbers) and message boxes,
// read from the record device.
#include <memory>
#include <vector>

#include "ui/ui_ctrl.h"
#include "ui/ui_env.h"

namespace {

constexpr int kSheet = 4;
constexpr int kNumberFont = 3;

// Frames 0..2: the button pictures; 10..19 the digits 0..9 (8 x 12, hot spot top-left);
// 20..28 the nine 59 x 59 message-box pieces with their hot spots at the top-left.
std::vector<testenv::SheetFrame> Frames() {
    std::vector<testenv::SheetFrame> f(29, {0, 0, 8, 12, 0, 0});
    f[0] = {0, 0, 100, 50, 50, 25};
    f[1] = {0, 0, 20, 20, 10, 10};
    f[2] = {0, 0, 80, 40, 40, 20};
    for (int i = 20; i < 29; ++i) f[static_cast<size_t>(i)] = {0, 0, 59, 59, 0, 0};
    return f;
}

class UiDrawTest : public testenv::UiEnv {
protected:
    void SetUp() override {
        UiEnv::SetUp();
        LoadSheet(kSheet, "controls", Frames(), 128, 128);
        g_Grp->CreateNumber(kNumberFont, kSheet, 10, -1, -1, -1);
        ui = std::make_unique<CUICtrl>();
        ui->Create(UI_BUTTON, 5, 200, 300, -1, -1);
        const int frames[2] = {0, 2};
        ui->SetImage(5, kSheet, frames, 2);
    }
    std::vector<pf::RecordedDraw> DrawButton() {
        device.clearDraws();
        ui->Draw(5);
        return device.draws();
    }
    std::unique_ptr<CUICtrl> ui;
};

TEST_F(UiDrawTest, AtRestTheFirstImageSitsOnItsHotSpotWithItsOverlays) {
    ui->SetMergy(5, 4, -2);
    ui->SetSecondImage(5, kSheet, 1);
    ui->SetThirdImage(5, kSheet, 1);
    auto draws = DrawButton();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_FLOAT_EQ(draws[0].bounds().x, 200 - 50 + 4);
    EXPECT_FLOAT_EQ(draws[0].bounds().y, 1138 - (300 - 25 - 2) - 50);
    EXPECT_FLOAT_EQ(draws[0].bounds().w, 100);
    EXPECT_FLOAT_EQ(draws[1].bounds().x, 190);  // second image at (x, y)
    EXPECT_FLOAT_EQ(draws[2].bounds().x, 190);  // third image at (x, y)

    // A number takes the third image's place.
    ui->SetNumber(5, kNumberFont, 42, 10, 5, 0);
    draws = DrawButton();
    ASSERT_EQ(draws.size(), 4u);  // first, second, two digits
    EXPECT_FLOAT_EQ(draws[2].bounds().x, 210);
    EXPECT_FLOAT_EQ(draws[2].bounds().y, 1138 - 305 - 12);
}

TEST_F(UiDrawTest, DimmedButtonsFadeTheirPictureAndShowNoNumber) {
    ui->SetSecondImage(5, kSheet, 1);
    ui->SetThirdImage(5, kSheet, 1);
    ui->SetEnable(5, 0);
    auto draws = DrawButton();
    ASSERT_EQ(draws.size(), 3u);  // numberOn never set: the third image shows
    EXPECT_EQ(draws[0].vertices[0].color.a, 50);
    EXPECT_EQ(draws[1].vertices[0].color.a, 255);
    ui->SetNumber(5, kNumberFont, 42, 0, 0, 0);
    ui->SetEnable(5, 0);
    draws = DrawButton();
    ASSERT_EQ(draws.size(), 2u);  // no number, no third image
}

TEST_F(UiDrawTest, APressedButtonShrinksAboutItsCentreAndShowsItsPressedFrame) {
    ui->TouchIn(200, 300);
    ui->Process();
    ui->Process();
    auto draws = DrawButton();
    ASSERT_EQ(draws.size(), 1u);
    const pf::Rect r = draws[0].bounds();
    const float scale = ui->GetSize(5);
    EXPECT_NEAR(r.w, 80 * scale, 0.01);  // frame 2, the pressed one
    EXPECT_NEAR(r.x + r.w / 2, 200, 0.01);
    EXPECT_NEAR(r.y + r.h / 2, 1138 - 300, 0.01);

    ui->TouchOut(200, 300);
    ui->Process();
    draws = DrawButton();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(draws[0].bounds().w, 100 * ui->GetSize(5), 0.01);  // normal frame, growing
}

TEST_F(UiDrawTest, HiddenControlsDrawNothing) {
    ui->SetShow(5, 0);
    EXPECT_TRUE(DrawButton().empty());
    device.clearDraws();
    ui->Draw();
    EXPECT_TRUE(device.draws().empty());
    ui->SetShow(5, 1);
    ui->Create(UI_SLING, 6, 0, 0, 640, 1138);  // slings draw nothing themselves
    device.clearDraws();
    ui->Draw();
    EXPECT_EQ(device.draws().size(), 1u);
}

TEST_F(UiDrawTest, MessageBoxesDrawTheirCurrentSizeAsANinePieceBox) {
    ui->Create(UI_MESSAGEBOX, 7, 320, 569, 480, 200);
    ui->SetImage(7, kSheet, 20);
    device.clearDraws();
    ui->Draw(7);
    ASSERT_FALSE(device.draws().empty());
    // 120 x 120 while it opens: the top-left corner at (320 - 60, 569 - 60).
    const pf::Rect corner = device.draws()[0].bounds();
    EXPECT_FLOAT_EQ(corner.x, 260);
    EXPECT_FLOAT_EQ(corner.y + corner.h, 1138 - 509);
}

}  // namespace
