// The sling: drag clamp, the fling window, coasting, ends, spring-back and frozen slings.
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "ui/ui_ctrl.h"
#include "ui/ui_env.h"

namespace {

constexpr int kSling = 50;

// The stage list's sling: vertical, range 0 to -8165, over y 100..1000.
class SlingTest : public testenv::UiEnv {
protected:
    void SetUp() override {
        UiEnv::SetUp();
        ui = std::make_unique<CUICtrl>();
        ui->Create(UI_SLING, kSling, 0, 100, 640, 900);
        ui->SetSlingDir(kSling, 1);
        ui->SetSlingMin(kSling, 1, 0);
        ui->SetSlingMax(kSling, 1, 8165);
        ui->SetSlingAccelSpeed(kSling, 20);
    }
    float Pos() const { return ui->GetSlingPos(kSling, 1); }
    // A grab at ys[0] and moves through the rest, a frame apart; the finger lifts
    // `msBeforeLift` ms after the last move. The fling speed comes from the last step, between
    // the last two moves.
    void Flick(std::vector<int> ys, int msBeforeLift) {
        ASSERT_EQ(ui->TouchIn(320, ys[0]), 1);
        for (size_t i = 1; i < ys.size(); ++i) {
            pf::AdvanceVirtualMilliseconds(33);
            ui->TouchMove(320, ys[i]);
        }
        pf::AdvanceVirtualMilliseconds(msBeforeLift);
        ui->TouchOut(320, ys.back());
    }
    std::vector<float> Frames(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            pf::AdvanceVirtualFrame(30);
            ui->Process();
            out.push_back(Pos());
        }
        return out;
    }
    std::unique_ptr<CUICtrl> ui;
};

TEST_F(SlingTest, DragIsClampedOneEdgePastEitherEnd) {
    ASSERT_EQ(ui->TouchIn(320, 500), 1);
    ui->TouchMove(320, 600);
    EXPECT_EQ(Pos(), 12);
    ui->TouchMove(320, 500 - 9000);
    EXPECT_EQ(Pos(), -8177);
    ui->TouchMove(320, 450);
    EXPECT_EQ(Pos(), -50);
    ui->Process();  // held: the frame only clamps
    EXPECT_EQ(Pos(), -50);
    // The rectangle is strict; outside it nothing is grabbed.
    EXPECT_EQ(ui->TouchIn(0, 500), 0);
    EXPECT_EQ(ui->TouchIn(320, 1000), 0);
}

TEST_F(SlingTest, FlingNeedsTheLiftWithin2MsOfTheLastMove) {
    ui->SetSlingPos(kSling, 1, -1000);
    Flick({500, 500, 498}, 3);
    EXPECT_EQ(Pos(), -1002);
    EXPECT_EQ(Frames(3), (std::vector<float>{-1002, -1002, -1002}));

    Flick({500, 500, 498}, 2);
    const std::vector<float> coast = Frames(22);
    EXPECT_EQ(coast[0], -1004 - 40);  // 2 pixels x acceleration 20
    EXPECT_EQ(coast[1], -1004 - 40 - 38);
    EXPECT_EQ(coast[19], -1004 - 420);  // 40 + 38 + ... + 2, then it rests
    EXPECT_EQ(coast[21], coast[19]);
}

TEST_F(SlingTest, AQuickFlickIsCappedAt50AndCoasts650PixelsIn25Frames) {
    ui->SetSlingPos(kSling, 1, -4000);
    Flick({600, 500, 490}, 0);
    const float start = Pos();
    const std::vector<float> coast = Frames(27);
    EXPECT_EQ(coast[0], start - 50);
    EXPECT_EQ(coast[24], start - 650);
    EXPECT_EQ(coast[26], start - 650);
}

TEST_F(SlingTest, AFlingPastTheStartStopsThereAndSpringsBack) {
    ui->SetSlingPos(kSling, 1, -30);
    Flick({500, 500, 503}, 1);
    EXPECT_EQ(Pos(), -27);
    // 50 a frame: stopped 12 past 0, held out twice by the overshoot, home on the third frame.
    EXPECT_EQ(Frames(5), (std::vector<float>{12, 12, 12, 0, 0}));
}

TEST_F(SlingTest, AFlingPastTheFarEndStopsThereAndSpringsBack) {
    ui->SetSlingPos(kSling, 1, -8140);
    Flick({500, 500, 490}, 0);
    const std::vector<float> frames = Frames(6);
    EXPECT_EQ(frames[0], -8177);
    EXPECT_EQ(frames.back(), -8165);
    for (float p : frames) EXPECT_GE(p, -8177);
}

TEST_F(SlingTest, AGrabStopsARunningFling) {
    ui->SetSlingPos(kSling, 1, -4000);
    Flick({600, 500, 490}, 0);
    Frames(2);
    const float held = Pos();
    ASSERT_EQ(ui->TouchIn(320, 300), 1);
    ui->TouchOut(320, 300);  // no move since: no new fling
    EXPECT_EQ(Frames(3), (std::vector<float>{held, held, held}));
}

TEST_F(SlingTest, HiddenOrDisabledSlingsNeitherCoastNorSpringBack) {
    ui->SetSlingPos(kSling, 1, -4000);
    Flick({600, 500, 490}, 0);
    const float start = Pos();
    ui->SetShow(kSling, 0);
    EXPECT_EQ(Frames(3), (std::vector<float>{start, start, start}));
    ui->SetShow(kSling, 1);
    ui->SetEnable(kSling, 0);
    EXPECT_EQ(Frames(1), std::vector<float>{start});
    ui->SetEnable(kSling, 1);
    EXPECT_EQ(Frames(1), std::vector<float>{start - 50});

    ui->SetSlingPos(kSling, 1, 100);  // past the start, waiting to spring back
    ui->SetShow(kSling, 0);
    EXPECT_EQ(Frames(2), (std::vector<float>{100, 100}));
}

TEST_F(SlingTest, ASlingWithoutDirectionOnlyFollowsDrags) {
    ui->Create(UI_SLING, 51, 0, 0, 640, 1138);
    ui->SetSlingMin(51, 1, 0);
    ASSERT_EQ(ui->TouchIn(51, 320, 500), 1);
    ui->TouchMove(51, 320, 800);
    ui->TouchOut(51, 320, 810);
    EXPECT_EQ(ui->GetSlingPos(51, 1), 300);  // not clamped
    for (int i = 0; i < 5; ++i) ui->Process();
    EXPECT_EQ(ui->GetSlingPos(51, 1), 300);  // no fling, no spring-back
}

TEST_F(SlingTest, SettersAndTheirLimits) {
    ui->SetSlingMax(kSling, 0, -5);
    EXPECT_EQ(ui->slings[0].maxX, 0);
    EXPECT_EQ(ui->GetSlingPos(kSling, 2), -1000);
    ui->SetSlingMin(kSling, 2, 7);  // no such axis
    EXPECT_EQ(ui->slings[0].minX, -1);
    // Defaults of a new sling record.
    const UISling& s = ui->slings[0];
    EXPECT_EQ(s.edgeY, 12);
    EXPECT_EQ(s.friction, 2);
    EXPECT_EQ(s.maxSpeed, 50);
    EXPECT_EQ(s.touching, 0);
}

TEST_F(SlingTest, ARecreatedSlingCarriesOnFromItsRecord) {
    ui->SetSlingPos(kSling, 1, -640);
    ui->Destroy(kSling);
    EXPECT_EQ(ui->GetSlingPos(kSling, 1), -1000);
    ui->Create(UI_BUTTON, 7, 0, 0, -1, -1);  // takes the freed control record
    ui->Create(UI_SLING, kSling, 0, 100, 640, 900);
    EXPECT_EQ(ui->GetSlingPos(kSling, 1), -640);
    EXPECT_EQ(ui->controls[ui->GetSlotIndex(kSling)].slingSlot, 0);
}

TEST_F(SlingTest, TheTouchIdFamilyReachesASlingOnlyThroughTouchMinus1) {
    ui->SetMulty(kSling, 0);
    ASSERT_EQ(ui->TouchIn(kSling, 320, 500, 3), 1);
    ui->TouchMove(kSling, 320, 450, 3);
    EXPECT_EQ(Pos(), 0);
    ui->TouchMove(kSling, 320, 450, -1);
    EXPECT_EQ(Pos(), -50);
}

TEST_F(SlingTest, AScrollMovesItsAxisInsideTheRangeAndStopsAFling) {
    struct Case {
        float from, delta, to;
    } cases[] = {
        {-500, 151, -349},    {-500, -151, -651}, {-100, 151, 0},  // no further than the start
        {-8100, -151, -8165},                                      // nor the far end
        {12, -1, 0},          {-8177, 1, -8165},                   // back inside from the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ui->SetSlingPos(kSling, 1, static_cast<int>(c.from));
        ui->ScrollSling(kSling, c.delta);
        EXPECT_EQ(Pos(), c.to);
        EXPECT_EQ(ui->GetSlingPos(kSling, 0), 0) << "the other axis stays";
    }
    // A running fling stops where the scroll puts it.
    ui->SetSlingPos(kSling, 1, -2000);
    Flick({500, 490, 487}, 0);
    Frames(1);
    ui->ScrollSling(kSling, 151);
    const float after = Pos();
    EXPECT_EQ(Frames(3), (std::vector<float>{after, after, after}));
}

TEST_F(SlingTest, AScrollLeavesAHeldHiddenOrDisabledSlingAlone) {
    ui->SetSlingPos(kSling, 1, -500);
    ASSERT_EQ(ui->TouchIn(320, 500), 1);
    ui->ScrollSling(kSling, 151);
    EXPECT_EQ(Pos(), -500);
    ui->TouchOut(320, 500);
    ui->SetShow(kSling, 0);
    ui->ScrollSling(kSling, 151);
    EXPECT_EQ(Pos(), -500);
    ui->SetShow(kSling, 1);
    ui->SetEnable(kSling, 0);
    ui->ScrollSling(kSling, 151);
    EXPECT_EQ(Pos(), -500);
    ui->ScrollSling(kSling + 1, 151);  // no such sling
    EXPECT_EQ(Pos(), -500);
}

}  // namespace
