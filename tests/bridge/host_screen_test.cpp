// The desktop host's screen: toast timing, the interstitial's clock and skip control, the
// dialog's buttons, the host's menu, which touches it takes, and what the overlay draws.
#include "backends/host/host_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/host/host_overlay.h"
#include "support/record_env.h"

namespace {

// The overlay tests begin their frames at this same size, so a layout computed from it can be
// compared directly with what was drawn.
const pf::Size kVisible{640, 1138};

// Taps aim at the middle of a control taken from the layout, so they keep hitting it if its size
// or place changes.
pf::Vec2 Centre(pf::Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The second toast is queued at 1500 but waits for the first, which runs from 1000 to 3000, and
// then gets its own 2000 ms until 5000. The fade takes the last 250 ms: at 2875 there are 125 ms
// left, so alpha is 125 / 250 = 0.5, and at 4999 it is 1 / 250 = 0.004.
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
            // Alpha is not checked here, because it says nothing once no toast is showing.
            continue;
        }
        ASSERT_NE(text, nullptr) << s.at;
        EXPECT_EQ(*text, s.text) << s.at;
        EXPECT_NEAR(alpha, s.alpha, 0.01f) << s.at;
    }
    // The previous toast ended at 5000. The new one must count from 9000, not from that end, so it
    // still shows at 10999, one millisecond before it is over. The null alpha pointer is allowed
    // when only the text is wanted.
    screen.showToast("late", 9000);  // a toast after a quiet spell gets its full time
    EXPECT_EQ(*screen.toast(10999, nullptr), "late");
}

TEST(HostScreenTest, AFullToastQueueDropsTheNewest) {
    pf::HostScreen screen;
    // Two more than the queue holds. The toasts that do not fit are refused, and those already
    // waiting keep their places.
    for (int i = 0; i < pf::HostScreen::TOAST_QUEUE + 2; ++i)
        screen.showToast(std::to_string(i), 0);
    std::vector<std::string> shown;
    // One sample for each toast's length, so a toast that plays in full is seen exactly once. The
    // loop runs well past the four expected ones, so a fifth would show up in the list.
    for (int64_t t = 0; t < 20000; t += pf::HostScreen::TOAST_MS)
        if (const std::string* text = screen.toast(t, nullptr)) shown.push_back(*text);
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "3"}));
}

// Both endings report through the same callback: true when the clock ran out, false when the
// player skipped. Collecting the values in a list also shows that each interstitial reports just
// once.
TEST(HostScreenTest, AnInterstitialEndsByItsClockOrItsSkipControl) {
    pf::HostScreen screen;
    std::vector<bool> ends;
    auto done = [&ends](bool completed) { ends.push_back(completed); };
    ASSERT_TRUE(screen.showAd(pf::HostScreen::Ad::kRewarded, 5000, 100, done));
    // Refused while another is showing. The single entry in the list further down shows that the
    // refused request's callback is not called either.
    EXPECT_FALSE(screen.showAd(pf::HostScreen::Ad::kFullScreen, 3000, 200, done));
    // It began at 100 and lasts 5000 ms, so at 2600 it is 2500 ms in: half done, with 2500 ms
    // left.
    EXPECT_FLOAT_EQ(screen.adProgress(2600), 0.5f);
    EXPECT_EQ(screen.adRemainingMs(2600), 2500);
    // The end is 100 + 5000 = 5100. One millisecond earlier nothing may be reported, and at 5100
    // exactly it must be.
    screen.update(5099);
    EXPECT_TRUE(ends.empty());
    screen.update(5100);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(screen.modal());

    const pf::HostLayout layout = pf::HostLayout::For(kVisible);
    ASSERT_TRUE(screen.showAd(pf::HostScreen::Ad::kFullScreen, 3000, 6000, done));
    // A press that slides off the control does nothing.
    EXPECT_TRUE(screen.touchBegan(Centre(layout.skip), kVisible));
    // The touch is far from the control but is still taken, since an interstitial keeps every
    // touch from the game, not just those on its skip control.
    EXPECT_TRUE(screen.touchMoved({10, 10}, kVisible));
    EXPECT_TRUE(screen.touchEnded({10, 10}, kVisible));
    EXPECT_EQ(screen.ad(), pf::HostScreen::Ad::kFullScreen);
    // A skip needs both the press and the release on the control. The earlier press that slid away
    // must leave nothing behind that would spoil this one.
    EXPECT_TRUE(screen.touchBegan(Centre(layout.skip), kVisible));
    EXPECT_TRUE(screen.touchEnded(Centre(layout.skip), kVisible));
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
    EXPECT_EQ(screen.ad(), pf::HostScreen::Ad::kNone);
}

// An answer counts only if the press and the release fall on the same button: 0 for no, 1 for yes.
// After it the dialog is closed and another can be shown.
TEST(HostScreenTest, DialogButtonsAnswerOnceAndOnlyTheirOwnPress) {
    pf::HostScreen screen;
    std::vector<int> answers;
    const pf::HostLayout layout = pf::HostLayout::For(kVisible);
    ASSERT_TRUE(screen.showDialog(3, "t", "x", [&](int a) { answers.push_back(a); }));
    // Only one dialog can be open, so this is refused and not queued. Its callback adds 10, which
    // would make a call to it by mistake visible among the answers.
    EXPECT_FALSE(screen.showDialog(2, "u", "y", [&](int a) { answers.push_back(10 + a); }));
    // Pressed on "no", released on "yes": no answer.
    screen.touchBegan(Centre(layout.dialogNo), kVisible);
    screen.touchEnded(Centre(layout.dialogYes), kVisible);
    EXPECT_TRUE(answers.empty());
    // The mismatched press and release before this must leave the dialog open and its buttons
    // working.
    screen.touchBegan(Centre(layout.dialogNo), kVisible);
    screen.touchEnded(Centre(layout.dialogNo), kVisible);
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_FALSE(screen.dialogOpen());
    ASSERT_TRUE(screen.showDialog(2, "u", "y", [&](int a) { answers.push_back(10 + a); }));
    screen.touchBegan(Centre(layout.dialogYes), kVisible);
    screen.touchEnded(Centre(layout.dialogYes), kVisible);
    // 0 is the first dialog's no and 11 is the second one's yes, 10 + 1, so each answer went to
    // its own callback.
    EXPECT_EQ(answers, (std::vector<int>{0, 11}));
}

TEST(HostScreenTest, TouchesPassThroughUnlessSomethingModalShows) {
    pf::HostScreen screen;
    screen.showToast("no touch for toasts", 0);
    // This point lies on the toast itself, which the overlay draws around (320, 150). Even there
    // the touch belongs to the game.
    EXPECT_FALSE(screen.touchBegan({320, 150}, kVisible));
    EXPECT_FALSE(screen.touchMoved({320, 150}, kVisible));
    EXPECT_FALSE(screen.touchEnded({320, 150}, kVisible));
    screen.showDialog(1, "t", "x", nullptr);
    // The corner is outside both buttons. The dialog takes the touch, so the game does not see it,
    // but a tap there neither answers nor closes it.
    EXPECT_TRUE(screen.touchBegan({5, 5}, kVisible));
    EXPECT_TRUE(screen.touchEnded({5, 5}, kVisible));
    EXPECT_TRUE(screen.dialogOpen());
}

using Item = pf::HostScreen::MenuItem;

// A press and a release at p; whether the screen took them.
bool Tap(pf::HostScreen& screen, pf::Vec2 p) {
    // The two results must agree. If a press were taken and its release passed on, the game would
    // get the end of a touch it never saw begin.
    const bool began = screen.touchBegan(p, kVisible);
    const bool ended = screen.touchEnded(p, kVisible);
    EXPECT_EQ(began, ended);
    return began && ended;
}

TEST(HostScreenTest, TheCornerControlOpensTheMenuAndItsItemsAreChosenOnce) {
    pf::HostScreen screen;
    const pf::HostLayout layout = pf::HostLayout::For(kVisible);
    const pf::Vec2 corner = Centre(layout.menuButton);
    // Until setMenu has supplied a callback, the corner is ordinary game area.
    EXPECT_FALSE(Tap(screen, corner)) << "no menu without a choice: the touch is the game's";

    std::vector<Item> chosen;
    // The second argument is the test for whether the menu is offered. With null it is offered
    // without conditions.
    screen.setMenu([&](Item item) { chosen.push_back(item); }, nullptr);
    EXPECT_FALSE(Tap(screen, {320, 569})) << "closed, the menu takes only its control";
    EXPECT_TRUE(Tap(screen, corner));
    EXPECT_TRUE(screen.menuOpen());
    EXPECT_TRUE(screen.modal());
    // Choosing an item closes the menu as well as reporting the choice, so a second tap in the
    // same place cannot choose it again.
    EXPECT_TRUE(Tap(screen, Centre(layout.menuUpload)));
    EXPECT_FALSE(screen.menuOpen());
    EXPECT_EQ(chosen, std::vector<Item>{Item::kUpload});

    Tap(screen, corner);
    // Pressed on one item, released on the other: nothing.
    screen.touchBegan(Centre(layout.menuUpload), kVisible);
    screen.touchEnded(Centre(layout.menuLoad), kVisible);
    // A release on the wrong item leaves the menu open, unlike a tap outside the panel, which
    // closes it.
    EXPECT_TRUE(screen.menuOpen());
    EXPECT_TRUE(Tap(screen, Centre(layout.menuLoad)));
    EXPECT_EQ(chosen, (std::vector<Item>{Item::kUpload, Item::kLoad}));
}

// Every way of closing the menu without a choice. The counter stays at 0 throughout, so none of
// them may be taken for choosing an item.
TEST(HostScreenTest, TheMenuClosesOnATapOutsideItsControlOrItsKey) {
    pf::HostScreen screen;
    int chosen = 0;
    screen.setMenu([&](Item) { ++chosen; }, nullptr);
    const pf::HostLayout layout = pf::HostLayout::For(kVisible);
    const pf::Vec2 closers[] = {{100, 900}, Centre(layout.menuButton)};
    for (pf::Vec2 p : closers) {
        // The menu is opened again for each point, because the tap before has closed it.
        // toggleMenu returns true here and false when the menu is not offered.
        ASSERT_TRUE(screen.toggleMenu());
        EXPECT_TRUE(Tap(screen, p)) << "taken, not passed to the game";
        EXPECT_FALSE(screen.menuOpen());
    }
    screen.toggleMenu();
    // Three units inside the panel's left and upper edges, y growing upwards, which is within the
    // panel but on neither item.
    EXPECT_TRUE(Tap(screen, {layout.menuPanel.x + 3, layout.menuPanel.y + layout.menuPanel.h - 3}));
    EXPECT_TRUE(screen.menuOpen()) << "a tap on the panel's own margin keeps it";
    screen.toggleMenu();
    EXPECT_FALSE(screen.menuOpen());
    EXPECT_EQ(chosen, 0);
}

// The condition is asked at the time of each call and not stored by setMenu, so changing the
// variable is enough to make the menu available.
TEST(HostScreenTest, AMenuNotOfferedCannotBeOpenedOrChosen) {
    pf::HostScreen screen;
    bool offered = false;
    int chosen = 0;
    screen.setMenu([&](Item) { ++chosen; }, [&] { return offered; });
    EXPECT_FALSE(screen.menuOffered());
    EXPECT_FALSE(screen.toggleMenu());
    EXPECT_FALSE(screen.menuOpen());
    // Choosing from outside goes through the same condition as opening by touch, so it cannot get
    // round a menu that is not offered.
    EXPECT_FALSE(screen.chooseMenu(Item::kLoad));
    EXPECT_FALSE(Tap(screen, Centre(pf::HostLayout::For(kVisible).menuButton)));
    offered = true;
    // This works with the menu closed: a choice made from outside need not open it first.
    EXPECT_TRUE(screen.chooseMenu(Item::kLoad));
    EXPECT_EQ(chosen, 1);
}

// answerDialog reaches the same callback as the buttons and closes the dialog. It returns false
// when there is nothing to answer, both before a dialog is shown and after it has been answered.
TEST(HostScreenTest, ADialogIsAnsweredFromOutsideAsItsButtonWould) {
    pf::HostScreen screen;
    std::vector<int> answers;
    EXPECT_FALSE(screen.answerDialog(1));
    screen.showDialog(3, "t", "x", [&](int a) { answers.push_back(a); });
    EXPECT_TRUE(screen.answerDialog(1));
    EXPECT_FALSE(screen.answerDialog(0)) << "answered once";
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_FALSE(screen.dialogOpen());
}

TEST(HostLayoutTest, TheMenuSitsInTheGamesPictureNotInTheBars) {
    // The picture keeps its 640 x 1138 size and is centred, and the rest is bars. At height 1387
    // each bar is (1387 - 1138) / 2 = 124.5, and at width 900 it is (900 - 640) / 2 = 130.
    struct Case {
        pf::Size visible;
        pf::Rect game;  // where the 640 x 1138 picture lies
    } cases[] = {
        {{640, 1138}, {0, 0, 640, 1138}},
        {{640, 1387}, {0, 124.5f, 640, 1138}},
        {{900, 1138}, {130, 0, 640, 1138}},
    };
    for (const Case& c : cases) {
        const pf::HostLayout l = pf::HostLayout::For(c.visible);
        for (pf::Rect r : {l.menuButton, l.menuPanel}) {
            EXPECT_GE(r.x, c.game.x) << c.visible.width << "x" << c.visible.height;
            EXPECT_GE(r.y, c.game.y);
            EXPECT_LE(r.x + r.w, c.game.x + c.game.w);
            EXPECT_LE(r.y + r.h, c.game.y + c.game.h);
        }
        // With y growing upwards, this and the next check put the control within 20 units of the
        // picture's lower right corner, not of the screen's.
        EXPECT_LT(l.menuButton.y - c.game.y, 20) << "in the corner";
        EXPECT_LT(c.game.x + c.game.w - (l.menuButton.x + l.menuButton.w), 20);
    }
}

TEST(HostLayoutTest, ControlsStayInsideEveryScreenShape) {
    // The last size is shorter than the 1138 picture, which is where a control placed from the
    // picture's edges would first leave the screen.
    for (pf::Size visible : {pf::Size{640, 1138}, pf::Size{640, 1387}, pf::Size{640, 853}}) {
        const pf::HostLayout l = pf::HostLayout::For(visible);
        for (pf::Rect r : {l.skip, l.dialogPanel, l.dialogYes, l.dialogNo, l.menuButton,
                           l.menuPanel, l.menuUpload, l.menuLoad}) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, visible.width);
            EXPECT_LE(r.y + r.h, visible.height);
        }
        // No lies to the left of yes, so comparing one's right edge with the other's left edge is
        // enough.
        EXPECT_LE(l.dialogNo.x + l.dialogNo.w, l.dialogYes.x) << "the buttons do not overlap";
        EXPECT_GE(l.dialogNo.x, l.dialogPanel.x);
        EXPECT_LE(l.menuLoad.y + l.menuLoad.h, l.menuUpload.y) << "upload above load";
        EXPECT_GE(l.menuPanel.y, l.menuButton.y + l.menuButton.h) << "the panel clears the control";
    }
}

// Draws the overlay into a recording device. The overlay reads the screen it was created with, so
// a test changes the screen's state and then calls Draw to see the result.
class HostOverlayTest : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        overlay = pf::HostOverlay::create(&screen);
        // Keeps the overlay alive for the whole test. The release in TearDown is its counterpart,
        // and it comes before the base class takes the environment down.
        overlay->retain();
    }
    void TearDown() override {
        pf::SafeRelease(overlay);
        RecordEnv::TearDown();
    }
    // One frame of the overlay alone; the draws it made.
    std::vector<pf::RecordedDraw> Draw() {
        // Drops the draws of earlier frames, so that a test calling Draw twice compares two
        // separate frames.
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
    // The overlay takes the time from the clock itself, so the toast must be stamped from the same
    // clock to be showing when the frame is drawn.
    screen.showToast("Save Success!", pf::NowMilliseconds());
    const std::vector<pf::RecordedDraw> draws = Draw();
    // The order matters: the pill comes first, so its text is painted on top of it.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, pf::RecordedDraw::kPrimitive);
    EXPECT_EQ(draws[1].kind, pf::RecordedDraw::kQuad);
    const pf::Rect pill = draws[0].bounds(), text = draws[1].bounds();
    EXPECT_LT(pill.x, text.x);
    EXPECT_GT(pill.x + pill.w, text.x + text.w);
    EXPECT_NEAR(text.y + text.h / 2, 150, 1);
    EXPECT_NEAR(pill.x + pill.w / 2, 320, 1);
    // Moves the clock by a toast's whole life, after which the overlay must be empty again, with
    // no leftover pill.
    pf::AdvanceVirtualMilliseconds(pf::HostScreen::TOAST_MS);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(HostOverlayTest, AnInterstitialCoversTheScreenAndADialogWaitsBehindIt) {
    // The dialog is opened first and stays open. The interstitial shown later has to hide it
    // without answering it.
    screen.showDialog(3, "Do you want to load?", "2024-3-5 9:7", nullptr);
    const std::vector<pf::RecordedDraw> dialog = Draw();
    EXPECT_EQ(Count(dialog, pf::RecordedDraw::kQuad), 4) << "title, text and two buttons";

    screen.showAd(pf::HostScreen::Ad::kRewarded, 5000, pf::NowMilliseconds(), nullptr);
    const std::vector<pf::RecordedDraw> ad = Draw();
    ASSERT_FALSE(ad.empty());
    const pf::Rect backdrop = ad[0].bounds();
    EXPECT_EQ(backdrop.w, 640);
    EXPECT_EQ(backdrop.h, 1138);
    // The dialog's own four texts would raise this to eight if it were still drawn under the
    // interstitial.
    EXPECT_EQ(Count(ad, pf::RecordedDraw::kQuad), 4) << "headline, line, countdown, skip";
    // The skip control is drawn where it is hit.
    const pf::Rect skip = pf::HostLayout::For(kVisible).skip;
    bool found = false;
    for (const auto& d : ad) {
        const pf::Rect b = d.bounds();
        // Compares the left edge and the width, within one unit, of shapes only. The skip text is
        // a quad and cannot satisfy it.
        found = found || (std::abs(b.x - skip.x) < 1 && std::abs(b.w - skip.w) < 1 &&
                          d.kind == pf::RecordedDraw::kPrimitive);
    }
    EXPECT_TRUE(found);
    // The overlay takes a touch away from the skip control too, just as the screen does while
    // something modal shows.
    EXPECT_TRUE(overlay->touchBegan({10, 10}));
}

// The bounds of every draw, joined.
pf::Rect Extent(const std::vector<pf::RecordedDraw>& draws) {
    // The limits start inside out, so the first draw replaces all four. With no draws the result
    // is meaningless and has a negative size.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& d : draws) {
        const pf::Rect b = d.bounds();
        x0 = std::min(x0, b.x), y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w), y1 = std::max(y1, b.y + b.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST_F(HostOverlayTest, TheMenusControlIsDrawnWhereItIsHitAndHidesUnderADialog) {
    screen.setMenu([](pf::HostScreen::MenuItem) {}, nullptr);
    const pf::Rect control = pf::HostLayout::For(kVisible).menuButton;
    const std::vector<pf::RecordedDraw> closed = Draw();
    ASSERT_FALSE(closed.empty());
    // The closed control is made of shapes alone, so any quad here would mean that the menu's
    // texts were drawn too early.
    EXPECT_EQ(Count(closed, pf::RecordedDraw::kQuad), 0) << "a glyph, no text";
    const pf::Rect drawn = Extent(closed);
    EXPECT_NEAR(drawn.x, control.x, 1);
    EXPECT_NEAR(drawn.y, control.y, 1);
    EXPECT_NEAR(drawn.w, control.w, 1);

    screen.toggleMenu();
    const std::vector<pf::RecordedDraw> open = Draw();
    EXPECT_EQ(Count(open, pf::RecordedDraw::kQuad), 3) << "its title and two items";
    // The first draw is as high as the screen, so the panel and its texts are painted over it.
    EXPECT_EQ(open[0].bounds().h, 1138) << "a backdrop first";

    // The menu is closed again first, so what follows concerns the corner control alone.
    screen.toggleMenu();
    screen.showDialog(2, "Upload to the cloud?", "", nullptr);
    const std::vector<pf::RecordedDraw> dialog = Draw();
    EXPECT_LT(Extent(dialog).x, 1) << "the dialog's backdrop";
    // Each draw is compared with the control by left edge and width. The backdrop shares neither
    // with it, so it does not trip the check.
    for (const auto& d : dialog)
        EXPECT_FALSE(std::abs(d.bounds().x - control.x) < 1 &&
                     std::abs(d.bounds().w - control.w) < 1)
            << "no corner control over a dialog";
}

}  // namespace
