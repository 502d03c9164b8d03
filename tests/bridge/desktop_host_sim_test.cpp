// The bridge over the desktop host's simulations: sign-in that succeeds, fails or is refused,
// interstitial advertisements that reward, are skipped or close, dialogs answered in the
// window, toasts, sign-out, and callbacks that outlive a re-install.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/host/desktop_host.h"
#include "bridge/native_callbacks.h"
#include "bridge_env.h"
#include "platform/director.h"
#include "shell/app_delegate.h"

namespace {

using bridgetest::Message;

// Runs the app and its bridge against the desktop host's simulated services. A test changes
// `settings` first, then calls StartApp(), which installs the host and starts the app. The
// simulations follow the virtual clock, which moves one thirtieth of a second per Frame(), so
// frame counts stand for exact times: 60 frames are two seconds. Callbacks the host has posted run
// at the start of the next Frame(), which is why many checks need one more frame after an action.
class DesktopHostSimTest : public bridgetest::BridgeEnv {
protected:
    void SetUp() override {
        BridgeEnv::SetUp();
        settings.language = "ko";
        settings.playerId = "p-1";
        settings.playerNick = "Mira";
        // Only these fields are set again here. Others, such as gameService, keep their value
        // across a TearDown and SetUp within one test, so a loop over modes sets them each round.
        settings.callbacks = Callbacks();
    }
    // What the app wires: the native callbacks, the lifecycle, and records of the rest.
    pf::DesktopHostCallbacks Callbacks() {
        pf::DesktopHostCallbacks c;
        c.SendGooglInfo = [](const std::string& id, const std::string& name) {
            Native_SendGooglInfo(id.data(), static_cast<int>(id.size()), name.data(),
                                 static_cast<int>(name.size()));
        };
        c.SendConnectError = Native_SendConnectError;
        c.LogOutState = [this](int result) {
            logOuts.push_back(result);
            Native_LogOutState(result);
        };
        c.SetLoadBanner = Native_SetLoadBanner;
        c.SendRankInfo = [](const std::string& text) {
            Native_SendRankInfo(text.data(), static_cast<int>(text.size()));
        };
        // Recorded but not passed to the bridge, unlike the sign-out result above, so an answered
        // dialog starts no cloud operation in these tests.
        c.DialogMess = [this](int kind, int answer) { dialogs.push_back({kind, answer}); };
        c.SendEnterUserNick = [this](const std::string& nick) { nicks.push_back(nick); };
        c.startAD = Native_startAD;
        c.endAD = Native_endAD;
        c.SkippAd = Native_SkippAd;
        c.nativeNotifyFinish = Native_nativeNotifyFinish;
        c.enterBackground = [this] { app.applicationDidEnterBackground(); };
        c.enterForeground = [this] { app.applicationWillEnterForeground(); };
        return c;
    }
    void Install() { pf::InstallDesktopHost(settings); }
    void StartApp() {
        Install();
        Start();
    }
    pf::HostScreen& Screen() { return pf::DesktopHostScreen(); }
    // A tap in engine points, as the window hands it to the overlay first.
    void Tap(pf::Rect r) {
        const pf::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        const pf::Size visible = pf::Director::get().visibleSize();
        // The overlay has to take both halves of the tap; otherwise the touch would go on to the
        // game underneath.
        EXPECT_TRUE(Screen().touchBegan(p, visible));
        EXPECT_TRUE(Screen().touchEnded(p, visible));
    }
    pf::HostLayout Layout() { return pf::HostLayout::For(pf::Director::get().visibleSize()); }
    std::string Toast() {
        // A null pointer means no toast is showing at this time, which the tests see as "".
        const std::string* t = Screen().toast(pf::NowMilliseconds(), nullptr);
        return t ? *t : "";
    }

    pf::DesktopHostSettings settings;
    AppDelegate app;
    std::vector<int> logOuts;
    std::vector<std::pair<int, int>> dialogs;
    std::vector<std::string> nicks;
};

TEST_F(DesktopHostSimTest, ASuccessfulSignInRunsTheQueuedOperation) {
    StartApp();
    jni->ShowAchieve();
    // Polls on frames 1, 41 and 81 (the sign-in takes 1.5 s); the identity arrives before
    // frame 82, whose Process starts the 200-frame wait.
    EXPECT_EQ(FramesUntilCalled("SendShowAchievement ()V", 1000), 282);
    EXPECT_EQ(Calls("googleConnect ()V"), 1);
    EXPECT_STREQ(g_GoogleId, "p-1");
    EXPECT_STREQ(g_GoogleNick, "Mira");
    EXPECT_EQ(nicks, std::vector<std::string>{"Mira"});
    EXPECT_TRUE(jni->signedIn);
    EXPECT_EQ(jni->queueCount, 0);
    EXPECT_EQ(jni->connectState, 0);
    EXPECT_TRUE(process->messages.empty());
}

TEST_F(DesktopHostSimTest, FailedOrRefusedSignInsDropTheQueueWithANotice) {
    struct Case {
        pf::GameServiceMode mode;
        int byFrame;  // the queue is gone by then
    };
    // Polls come every 40 frames from frame 1, so the 20th falls on 1 + 19 * 40 = 761 and the
    // third on 81. Each limit lies a few frames later, while the two-second toast is still
    // showing.
    const Case cases[] = {
        {pf::GameServiceMode::kFail, 770},   // the 20th unanswered poll, frame 761
        {pf::GameServiceMode::kRefuse, 85},  // the first poll after 1.5 s, frame 81
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        settings.gameService = c.mode;
        StartApp();
        jni->ShowAchieve();
        // Stops at frame 730 or 45, after the last poll that still leaves the operation queued
        // (721 or 41). The next 40 frames take in the deciding one.
        Frames(c.byFrame - 40);
        EXPECT_EQ(jni->queueCount, 1) << "still trying";
        Frames(40);
        EXPECT_EQ(jni->queueCount, 0);
        EXPECT_EQ(jni->connectState, 0);
        EXPECT_EQ(Toast(), "Please Check Your Network");
        EXPECT_EQ(process->messages, (std::vector<Message>{{500, 6, 0, 0}}));
        EXPECT_EQ(Calls("SendShowAchievement ()V"), 0);
        EXPECT_STREQ(g_GoogleNick, "");
    }
}

TEST_F(DesktopHostSimTest, TheBootScreensPollSeesEachOutcome) {
    struct Case {
        pf::GameServiceMode mode;
        int answer;
    };
    const Case cases[] = {{pf::GameServiceMode::kSucceed, 1},
                          {pf::GameServiceMode::kFail, 2},
                          {pf::GameServiceMode::kRefuse, 3}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        settings.gameService = c.mode;
        StartApp();
        pf::Host::get().call("googleConnect", "()V");
        std::vector<int> answers;
        for (int i = 0; i < 100; ++i) {
            const int a = jni->CheckGoogleLogin();
            // The login check is called on each frame, but only the answers at multiples of
            // FIXFRAME are kept: three in 100 frames. A 0 means there is no outcome yet.
            if (g_ProcTimer % FIXFRAME == 0) answers.push_back(a);
            Frame();
        }
        // Frames 0 and 40 fall inside the 1.5 s; frame 80 after it.
        EXPECT_EQ(answers, (std::vector<int>{0, 0, c.answer}));
    }
}

// Here GetUserNickName works as a flag: it answers 1 once, after a second sign-in has completed,
// and the reading clears it. During the first sign-in, and while the second is still pending, it
// answers 0.
TEST_F(DesktopHostSimTest, AReconnectionIsReportedAsSignedInAgainOnce) {
    StartApp();
    pf::Host& host = pf::Host::get();
    host.call("googleConnect", "()V");
    pf::AdvanceVirtualMilliseconds(2000);
    EXPECT_EQ(host.call("ReadyGoogle", "()I")->i, 1);
    EXPECT_EQ(host.call("GetUserNickName", "()I")->i, 0) << "a first sign-in is no reconnection";
    host.call("googleConnect", "()V");
    EXPECT_EQ(host.call("GetUserNickName", "()I")->i, 0);
    pf::AdvanceVirtualMilliseconds(2000);
    EXPECT_EQ(host.call("GetUserNickName", "()I")->i, 1);
    EXPECT_EQ(host.call("GetUserNickName", "()I")->i, 0);
}

TEST_F(DesktopHostSimTest, ARewardedVideoPausesThePlayAndRewardsAtItsEnd) {
    StartApp();
    g_ProcState = PROC_TITLE;
    jni->AdCtrl();
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kRewarded);
    // The pause is not set by AdCtrl() itself but by a callback that runs with the next frame.
    Frame();
    EXPECT_TRUE(g_bPause);
    Frames(140);
    EXPECT_TRUE(g_bPause) << "still showing at 4.7 s";
    EXPECT_TRUE(process->messages.empty());
    // Brings the count to 161 frames, about 5.4 s, so the video ends somewhere between 4.7 s and
    // then. The play resumes and both messages arrive, in this order, only at that point.
    Frames(20);
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kNone);
    EXPECT_FALSE(g_bPause);
    EXPECT_EQ(process->messages, (std::vector<Message>{{7, 0, 0, 0}, {500, 7, 0, 0}}));
}

TEST_F(DesktopHostSimTest, SkippingAVideoResumesWithoutAReward) {
    StartApp();
    jni->AdCtrl();
    Frames(30);
    Tap(Layout().dialogPanel);  // not the skip control: taken, nothing happens
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kRewarded);
    Tap(Layout().skip);
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kNone);
    // The skip closes the video at once; this frame delivers the callback that lifts the pause.
    Frame();
    EXPECT_FALSE(g_bPause);
    EXPECT_TRUE(process->messages.empty());
    jni->AdCtrl();  // another one may follow
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kRewarded);
}

TEST_F(DesktopHostSimTest, FullScreenAdvertisementsLoadShowAndClose) {
    StartApp();
    Frames(201);  // the first load request
    EXPECT_FALSE(jni->fullAdLoaded);
    // Two seconds are 60 frames; the 61st runs the callback that reports the advertisement as
    // loaded.
    Frames(61);  // loaded 2 s later
    EXPECT_TRUE(jni->fullAdLoaded);
    jni->ShowFullBanner();
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kFullScreen);
    Frame();
    EXPECT_TRUE(g_bPause);
    Frames(95);
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kNone);
    EXPECT_FALSE(g_bPause);
    EXPECT_TRUE(process->messages.empty()) << "no reward for a full-screen advertisement";
    // Showing an advertisement uses it up, so a second request right after it closes has nothing
    // to show.
    jni->ShowFullBanner();
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kNone) << "nothing loaded";
}

TEST_F(DesktopHostSimTest, WithoutAdvertisementsLoadsFailAndVideosSaySo) {
    settings.adsAvailable = false;
    StartApp();
    // The same number of frames after which the test above has its advertisement loaded, so a
    // false here means the load failed and is not merely late.
    Frames(201 + 61);
    EXPECT_FALSE(jni->fullAdLoaded);
    EXPECT_GE(Calls("SetAdMob (I)V"), 2) << "the request and the failure code";
    jni->AdCtrl();
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kNone);
    EXPECT_EQ(Toast(), "지금은 볼 수 있는 광고가 없습니다");
    Frame();
    EXPECT_FALSE(g_bPause);
}

TEST_F(DesktopHostSimTest, DialogsAreAnsweredInTheWindow) {
    StartApp();
    jni->Create_Dialog(3, "Do you want to load?", "2024-3-5 9:7");
    ASSERT_TRUE(Screen().dialogOpen());
    EXPECT_EQ(Screen().dialogTitle(), "Do you want to load?");
    EXPECT_EQ(Screen().dialogText(), "2024-3-5 9:7");
    // Ignored while the first dialog is open, not queued: after the yes no dialog is open, and its
    // answer never appears in the list below.
    jni->Create_Dialog(2, "second", "");  // one at a time
    Tap(Layout().dialogYes);
    EXPECT_FALSE(Screen().dialogOpen());
    EXPECT_TRUE(dialogs.empty()) << "answers arrive between frames";
    // Delivers the first answer before the next dialog opens, which fixes the order of the
    // recorded pairs.
    Frame();
    jni->Create_Dialog(2, "Upload?", "");
    Tap(Layout().dialogNo);
    Frame();
    EXPECT_EQ(dialogs, (std::vector<std::pair<int, int>>{{3, 1}, {2, 0}}));
}

TEST_F(DesktopHostSimTest, ToastsShowTwoSecondsEachInTurn) {
    StartApp();
    jni->ShowToast("Save Success!");
    jni->ShowToast("Load Success!");
    EXPECT_EQ(Toast(), "Save Success!");
    // At 59 frames the first toast has been up just under two seconds; the 60th frame completes
    // them and the second toast takes its place, with a full two seconds of its own.
    Frames(59);
    EXPECT_EQ(Toast(), "Save Success!");
    Frames(1);
    EXPECT_EQ(Toast(), "Load Success!");
    Frames(60);
    EXPECT_EQ(Toast(), "");
    EXPECT_FALSE(Screen().modal());
}

TEST_F(DesktopHostSimTest, SignOutReportsWhetherSomeoneWasSignedIn) {
    StartApp();
    pf::Host& host = pf::Host::get();
    // Nobody is signed in yet, so this one reports 0. The 60 frames after googleConnect are 2 s,
    // past the 1.5 s a sign-in takes, so the later sign-out reports 1.
    host.call("googleLogOut", "()V");
    host.call("googleConnect", "()V");
    Frames(60);
    host.call("googleLogOut", "()V");
    Frame();
    EXPECT_EQ(logOuts, (std::vector<int>{0, 1}));
}

TEST_F(DesktopHostSimTest, RanksShareAndExit) {
    std::vector<std::string> clipboard;
    // Has to be set before StartApp(), which hands the settings to the host.
    settings.setClipboard = [&clipboard](const std::string& text) { clipboard.push_back(text); };
    StartApp();
    // Set directly to spare the test a simulated sign-in before the rank request.
    jni->signedIn = true;
    jni->GetUserRank(1);
    Frames(2);
    EXPECT_EQ(jni->rankValue[1], 1);
    jni->SendShare("Play with me");
    EXPECT_EQ(clipboard, std::vector<std::string>{"Play with me"});
    jni->OpenSite(STORE_PAGE_URL);  // logged only
    jni->ExitGame();
    EXPECT_FALSE(pf::Director::get().isEnding());
    // The exit is posted like the other callbacks, so the director ends only once a frame has run.
    Frame();
    EXPECT_TRUE(pf::Director::get().isEnding());
}

TEST_F(DesktopHostSimTest, InstallingAgainDropsWhatTheOldHostHadPosted) {
    StartApp();
    jni->AdCtrl();
    jni->ShowToast("old");
    // Installs a second host while the video and the toast of the first are still showing.
    Install();
    EXPECT_EQ(Screen().ad(), pf::HostScreen::Ad::kNone);
    EXPECT_EQ(Toast(), "");
    // About 6.7 s, longer than a whole video, so a reward or pause left over from the old host
    // would have arrived by now.
    Frames(200);
    EXPECT_FALSE(g_bPause);
    EXPECT_TRUE(process->messages.empty());
}

}  // namespace
