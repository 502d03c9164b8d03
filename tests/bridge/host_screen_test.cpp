// The desktop host's screen: toast timing, the interstitial's clock and skip control, the
// dialog's buttons, which touches it takes, and what the overlay draws.
#include "backends/host/host_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/host/host_overlay.h"
#include "support/record_env.h"

namespace {

const pf::Size kVisible{640, 1138};

pf::Vec2 Centre(pf::Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

TEST(HostScreenTest, ToastsPlayOutOneAfterAnotherAndFade) {
    pf::HostScreen screen;
    screen.showToast("a", 1000);
    screen.showToast("b", 1500);
    float alpha = 0;
    struct Step {
        int64_t at;
        const char* text;  // nullptr: none
        float alpha;
    };
    const Step steps[] = {
        {1000, "a", 1}, {2749, "a", 1},      {2875, "a", 0.5f},
        {3000, "b", 1}, {4999, "b", 0.004f}, {5000, nullptr, 0},
    };
    for (const Step& s : steps) {
        const std::string* text = screen.toast(s.at, &alpha);
        if (!s.text) {
            EXPECT_EQ(text, nullptr) << s.at;
            continue;
        }
        ASSERT_NE(text, nullptr) << s.at;
        EXPECT_EQ(*text, s.text) << s.at;
        EXPECT_NEAR(alpha, s.alpha, 0.01f) << s.at;
    }
    screen.showToast("late", 9000);  // a toast after a quiet spell gets its full time
    EXPECT_EQ(*screen.toast(10999, nullptr), "late");
}

TEST(HostScreenTest, AFullToastQueueDropsTheNewest) {
    pf::HostScreen screen;
    for (int i = 0; i < pf::HostScreen::TOAST_QUEUE + 2; ++i)
        screen.showToast(std::to_string(i), 0);
    std::vector<std::string> shown;
    for (int64_t t = 0; t < 20000; t += pf::HostScreen::TOAST_MS)
        if (const std::string* text = screen.toast(t, nullptr)) shown.push_back(*text);
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(HostScreenTest, AnInterstitialEndsByItsClockOrItsSkipControl) {
    pf::HostScreen screen;
    std::vector<bool> ends;
    auto done = [&ends](bool completed) { ends.push_back(completed); };
    ASSERT_TRUE(screen.showAd(pf::HostScreen::Ad::kRewarded, 5000, 100, done));
    EXPECT_FALSE(screen.showAd(pf::HostScreen::Ad::kFullScreen, 3000, 200, done));
    EXPECT_FLOAT_EQ(screen.adProgress(2600), 0.5f);
    EXPECT_EQ(screen.adRemainingMs(2600), 2500);
    screen.update(5099);
    EXPECT_TRUE(ends.empty());
    screen.update(5100);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(screen.modal());

    const pf::HostLayout layout = pf::HostLayout::For(kVisible);
    ASSERT_TRUE(screen.showAd(pf::HostScreen::Ad::kFullScreen, 3000, 6000, done));
    // A press that slides off the control does nothing.
    EXPECT_TRUE(screen.touchBegan(Centre(layout.skip), kVisible));
    EXPECT_TRUE(screen.touchMoved({10, 10}, kVisible));
    EXPECT_TRUE(screen.touchEnded({10, 10}, kVisible));
    EXPECT_EQ(screen.ad(), pf::HostScreen::Ad::kFullScreen);
    EXPECT_TRUE(screen.touchBegan(Centre(layout.skip), kVisible));
    EXPECT_TRUE(screen.touchEnded(Centre(layout.skip), kVisible));
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
    EXPECT_EQ(screen.ad(), pf::HostScreen::Ad::kNone);
}

TEST(HostScreenTest, DialogButtonsAnswerOnceAndOnlyTheirOwnPress) {
    pf::HostScreen screen;
    std::vector<int> answers;
    const pf::HostLayout layout = pf::HostLayout::For(kVisible);
    ASSERT_TRUE(screen.showDialog(3, "t", "x", [&](int a) { answers.push_back(a); }));
    EXPECT_FALSE(screen.showDialog(2, "u", "y", [&](int a) { answers.push_back(10 + a); }));
    // Pressed on "no", released on "yes": no answer.
    screen.touchBegan(Centre(layout.dialogNo), kVisible);
    screen.touchEnded(Centre(layout.dialogYes), kVisible);
    EXPECT_TRUE(answers.empty());
    screen.touchBegan(Centre(layout.dialogNo), kVisible);
    screen.touchEnded(Centre(layout.dialogNo), kVisible);
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_FALSE(screen.dialogOpen());
    ASSERT_TRUE(screen.showDialog(2, "u", "y", [&](int a) { answers.push_back(10 + a); }));
    screen.touchBegan(Centre(layout.dialogYes), kVisible);
    screen.touchEnded(Centre(layout.dialogYes), kVisible);
    EXPECT_EQ(answers, (std::vector<int>{0, 11}));
}

TEST(HostScreenTest, TouchesPassThroughUnlessSomethingModalShows) {
    pf::HostScreen screen;
    screen.showToast("no touch for toasts", 0);
    EXPECT_FALSE(screen.touchBegan({320, 150}, kVisible));
    EXPECT_FALSE(screen.touchMoved({320, 150}, kVisible));
    EXPECT_FALSE(screen.touchEnded({320, 150}, kVisible));
    screen.showDialog(1, "t", "x", nullptr);
    EXPECT_TRUE(screen.touchBegan({5, 5}, kVisible));
    EXPECT_TRUE(screen.touchEnded({5, 5}, kVisible));
    EXPECT_TRUE(screen.dialogOpen());
}

TEST(HostLayoutTest, ControlsStayInsideEveryScreenShape) {
    for (pf::Size visible : {pf::Size{640, 1138}, pf::Size{640, 1387}, pf::Size{640, 853}}) {
        const pf::HostLayout l = pf::HostLayout::For(visible);
        for (pf::Rect r : {l.skip, l.dialogPanel, l.dialogYes, l.dialogNo}) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, visible.width);
            EXPECT_LE(r.y + r.h, visible.height);
        }
        EXPECT_LE(l.dialogNo.x + l.dialogNo.w, l.dialogYes.x) << "the buttons do not overlap";
        EXPECT_GE(l.dialogNo.x, l.dialogPanel.x);
    }
}

class HostOverlayTest : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        overlay = pf::HostOverlay::create(&screen);
        overlay->retain();
    }
    void TearDown() override {
        pf::SafeRelease(overlay);
        RecordEnv::TearDown();
    }
    // One frame of the overlay alone; the draws it made.
    std::vector<pf::RecordedDraw> Draw() {
        device.clearDraws();
        device.beginFrame(640, 1138, 640, 1138);
        overlay->visit();
        device.endFrame();
        return device.draws();
    }
    static int Count(const std::vector<pf::RecordedDraw>& draws, pf::RecordedDraw::Kind kind) {
        int n = 0;
        for (const auto& d : draws) n += d.kind == kind;
        return n;
    }
    pf::HostScreen screen;
    pf::HostOverlay* overlay = nullptr;
};

TEST_F(HostOverlayTest, NothingToShowDrawsNothing) {
    EXPECT_TRUE(Draw().empty());
}

TEST_F(HostOverlayTest, AToastIsAPillWithItsTextNearTheBottom) {
    screen.showToast("Save Success!", pf::NowMilliseconds());
    const std::vector<pf::RecordedDraw> draws = Draw();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, pf::RecordedDraw::kPrimitive);
    EXPECT_EQ(draws[1].kind, pf::RecordedDraw::kQuad);
    const pf::Rect pill = draws[0].bounds(), text = draws[1].bounds();
    EXPECT_LT(pill.x, text.x);
    EXPECT_GT(pill.x + pill.w, text.x + text.w);
    EXPECT_NEAR(text.y + text.h / 2, 150, 1);
    EXPECT_NEAR(pill.x + pill.w / 2, 320, 1);
    pf::AdvanceVirtualMilliseconds(pf::HostScreen::TOAST_MS);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(HostOverlayTest, AnInterstitialCoversTheScreenAndADialogWaitsBehindIt) {
    screen.showDialog(3, "Do you want to load?", "2024-3-5 9:7", nullptr);
    const std::vector<pf::RecordedDraw> dialog = Draw();
    EXPECT_EQ(Count(dialog, pf::RecordedDraw::kQuad), 4) << "title, text and two buttons";

    screen.showAd(pf::HostScreen::Ad::kRewarded, 5000, pf::NowMilliseconds(), nullptr);
    const std::vector<pf::RecordedDraw> ad = Draw();
    ASSERT_FALSE(ad.empty());
    const pf::Rect backdrop = ad[0].bounds();
    EXPECT_EQ(backdrop.w, 640);
    EXPECT_EQ(backdrop.h, 1138);
    EXPECT_EQ(Count(ad, pf::RecordedDraw::kQuad), 4) << "headline, line, countdown, skip";
    // The skip control is drawn where it is hit.
    const pf::Rect skip = pf::HostLayout::For(kVisible).skip;
    bool found = false;
    for (const auto& d : ad) {
        const pf::Rect b = d.bounds();
        found = found || (std::abs(b.x - skip.x) < 1 && std::abs(b.w - skip.w) < 1 &&
                          d.kind == pf::RecordedDraw::kPrimitive);
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(overlay->touchBegan({10, 10}));
}

}  // namespace
