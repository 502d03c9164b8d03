// The boot screen through the frame loop: the logo's fade, the resource table, the sign-in on
// Korean phones with its failure popup, the 2000 ms minimum and the switch to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/resource_list.h"
#include "platform/director.h"
#include "support/stage_maps.h"
#include "title/screens_env.h"
#include "title/title.h"

namespace {

using screentest::Blit;

class LogoTest : public screentest::ScreensEnv {
protected:
    CLogo& Logo() { return *static_cast<CLogo*>(g_Proc); }
    // The host's sign-in answers "ReadyGoogle" with `answer` and counts its polls.
    void ProvideSignIn(int answer) {
        pf::Host::get().provide("googleConnect", "()V",
                                [](const auto&) { return pf::HostValue(); });
        pf::Host::get().provide("ReadyGoogle", "()I", [this, answer](const auto&) {
            ++hostPolls;
            return pf::HostValue::Int(answer);
        });
        pf::Host::get().provide("PhoneInfo", "()[B", [](const auto&) {
            return pf::HostValue::Bytes("player7;secret;");
        });
    }
    // Runs frames until the boot screen has loaded its resources; the clock at that frame.
    int64_t RunUntilLoaded(int limit = 400) {
        for (int i = 0; i < limit && g_ProcState == PROC_LOGO; ++i) {
            const int64_t now = pf::NowMilliseconds();
            RunFrame();
            if (g_ProcState == PROC_LOGO && Logo().step == CLogo::STEP_LOADED) return now;
        }
        ADD_FAILURE() << "the resources were never loaded";
        return 0;
    }
    // Runs frames until the title is current; the clock of the frame that asked for it.
    int64_t RunUntilTitle(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            const int64_t now = pf::NowMilliseconds();
            RunFrame();
            if (g_ProcState == PROC_TITLE) return now;
        }
        ADD_FAILURE() << "the title never came";
        return 0;
    }
    int Calls(const std::string& call) const {
        const auto& log = hostCalls;
        return static_cast<int>(std::count(log.begin(), log.end(), call));
    }
    int hostPolls = 0;
};

TEST_F(LogoTest, AnEnglishBootNeverCallsTheGameServiceAndReachesTheTitleTwoSecondsAfterFrame35) {
    ProvideSignIn(1);
    Start("en");
    ASSERT_FALSE(g_Korean);
    RunFrames(34);
    EXPECT_EQ(Logo().step, 34);
    EXPECT_EQ(g_Grp->slots[9].frameCount, 0);
    // Frame 35 loads sheet 9 and, with no sign-in to wait for, everything else.
    const int64_t loadedAt = RunUntilLoaded();
    EXPECT_EQ(g_ProcTimer, 35);
    const int64_t askedAt = RunUntilTitle();
    EXPECT_GT(askedAt - loadedAt, 2000);
    EXPECT_LE(askedAt - loadedAt, 2000 + 34);  // the first frame past 2000 ms
    EXPECT_EQ(Calls("googleConnect ()V"), 0);
    EXPECT_EQ(Calls("ReadyGoogle ()I"), 0);
    EXPECT_EQ(hostPolls, 0);
    EXPECT_EQ(reset, 0);
}

TEST_F(LogoTest, ASignInOnTheFirstPollStillWaitsTheWholeMinimumAfterLoading) {
    ProvideSignIn(1);
    Start("ko");
    ASSERT_TRUE(g_Korean);
    RunFrames(35);
    EXPECT_EQ(Calls("googleConnect ()V"), 1);
    EXPECT_EQ(Logo().step, CLogo::STEP_SIGN_IN);
    // The bridge asks the host on frames that are multiples of 40 only.
    const int64_t loadedAt = RunUntilLoaded();
    EXPECT_EQ(hostPolls, 1);
    EXPECT_EQ(g_ProcTimer, 41);
    EXPECT_EQ(reset, 7);  // frames 34 to 40 each polled the bridge
    EXPECT_STREQ(g_GoogleId, "player7");
    EXPECT_STREQ(g_GoogleKey, "secret");
    const int64_t askedAt = RunUntilTitle();
    EXPECT_GT(askedAt - loadedAt, 2000);
    EXPECT_LE(askedAt - loadedAt, 2000 + 34);
    EXPECT_EQ(Calls("googleConnect ()V"), 1);
}

TEST_F(LogoTest, EveryResourceOfTheTableIsLoadedInOrderForItsLanguage) {
    struct Case {
        const char* lang;
        uint8_t textRed;  // the stand-in txt_k is brighter than txt_e
    } cases[] = {{"en", 120}, {"ko", 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        TearDown();
        SetUp();
        ProvideSignIn(1);
        Start(c.lang);
        audio.clear();
        RunUntilLoaded();
        for (int slot : {6, 9, 14, 15, 17})
            EXPECT_GT(g_Grp->slots[slot].frameCount, 0) << "slot " << slot;
        // The stage selection's and the game's pictures wait for their screens.
        for (int slot : {10, 11, 13, 16, 20, 25})
            EXPECT_EQ(g_Grp->slots[slot].frameCount, 0) << "slot " << slot;
        EXPECT_EQ(g_Image[11], nullptr);
        const auto* text = device.texture(g_Grp->slots[17].batch->texture()->id());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->rgba[0], c.textRed);
        ASSERT_NE(g_Image[4], nullptr);

        std::vector<std::string> order;
        for (const resources::SoundLoad& s : resources::kSounds) order.push_back(s.name);
        ASSERT_EQ(order.size(), 18u);
        std::vector<std::string> preloaded;
        for (const std::string& call : audio.calls()) {
            if (call.rfind("preloadEffect ", 0) != 0) continue;
            const size_t slash = call.rfind('/');
            preloaded.push_back(call.substr(slash + 1, call.size() - slash - 5));
        }
        EXPECT_EQ(preloaded, order);
        for (const resources::SoundLoad& s : resources::kSounds) {
            const std::string name = g_Sound->names[s.number];
            EXPECT_NE(name.find(std::string("sound/") + s.name + ".mp3"), std::string::npos)
                << s.number;
        }
        EXPECT_STREQ(g_Sound->names[0], "");  // the title loads the music
    }
}

TEST_F(LogoTest, EachLaterScreenMakesThePicturesTheBootLeftOutWhenItFirstShows) {
    StageMap map;
    map.startBalls = 3;
    map.targetScore = 100;
    map.resize(3);
    map.at(0, 5) = {1, 0, 1};
    std::string error;
    ASSERT_TRUE(testenv::WriteStageMapInto(folder, 1, map, &error)) << error;
    ProvideSignIn(1);
    Start("en");
    RunUntilTitle();
    RunFrame();
    ASSERT_EQ(g_ProcState, PROC_TITLE);
    EXPECT_EQ(g_Image[4], nullptr) << "the logo outlived the boot screen";
    EXPECT_EQ(g_Grp->slots[16].frameCount, 0);

    g_Proc->SendMess(MESS_CONTROL, CTitle::ID_PLAY, 2, 0);
    EXPECT_GT(g_Grp->slots[16].frameCount, 0)
        << "the stage selection opened without its background";
    for (int slot : {10, 11, 13, 20, 25}) EXPECT_EQ(g_Grp->slots[slot].frameCount, 0) << slot;

    g_SelectStage = 1;
    SetProcess(PROC_GAME);
    RunFrame();
    ASSERT_EQ(g_ProcState, PROC_GAME);
    for (int slot : {10, 11, 13, 20, 25}) EXPECT_GT(g_Grp->slots[slot].frameCount, 0) << slot;
    EXPECT_EQ(ImageColor(11).b, 30);  // bg_game

    // A second start keeps what the first one made.
    const pf::TextureId effect = g_Grp->slots[13].batch->texture()->id();
    const pf::Sprite* background = g_Image[11];
    SetProcess(PROC_GAME);
    RunFrame();
    ASSERT_EQ(g_ProcState, PROC_GAME);
    EXPECT_EQ(g_Grp->slots[13].batch->texture()->id(), effect);
    EXPECT_EQ(g_Image[11], background);
}

TEST_F(LogoTest, TheLogoFadesInOverBlackAndIsOpaqueFromStep26) {
    ProvideSignIn(1);
    Start("en");
    struct Case {
        int step;
        int alpha;
    } cases[] = {{1, 10}, {5, 50}, {25, 250}, {26, 255}, {34, 255}};
    for (const Case& c : cases) {
        while (Logo().step < c.step) RunFrame();
        const std::vector<Blit> blits = Blits();
        ASSERT_GE(blits.size(), 2u);
        EXPECT_EQ(blits[0], (Blit{-2, 255, 0, 0}));  // the black screen
        EXPECT_EQ(blits[1], (Blit{-1, 4, 320, 569}));
        EXPECT_EQ(device.draws()[1].vertices[0].color.a, c.alpha) << "step " << c.step;
    }
}

TEST_F(LogoTest, ARefusedSignInShowsTheFatalPopupAndTheAppOnlyEnds) {
    ProvideSignIn(2);
    Start("ko");
    RunFrames(41);
    EXPECT_EQ(Logo().step, CLogo::STEP_FAILED);
    ASSERT_EQ(g_PopupCtrl->popupCount, 1);
    const CPopupCtrl::Popup& p = g_PopupCtrl->popups[0];
    EXPECT_EQ(p.kind, POPUP_FATAL);
    EXPECT_STREQ(p.title, "Google");
    EXPECT_STREQ(p.caption, "");
    EXPECT_EQ(p.layout, CPopupCtrl::LAYOUT_ONE_BUTTON);
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 569);
    EXPECT_EQ(p.width, 480);
    EXPECT_EQ(p.height, 200);
    EXPECT_EQ(g_Grp->slots[14].frameCount, 0);  // nothing more is loaded

    // The boot screen waits for ever; the popup's button ends the app.
    RunFrames(200);
    EXPECT_EQ(g_ProcState, PROC_LOGO);
    EXPECT_EQ(Logo().step, CLogo::STEP_FAILED);
    EXPECT_EQ(hostPolls, 1);
    EXPECT_FALSE(pf::Director::get().isEnding());
    Tap(320, 686);
    EXPECT_TRUE(pf::Director::get().isEnding());
}

TEST_F(LogoTest, ASignInThatNeverAnswersFailsAfter60000Polls) {
    struct Case {
        int pollsBefore;
        int framesToFail;  // from frame 35 on
    } cases[] = {{59999, 2}, {60000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pollsBefore);
        TearDown();
        SetUp();
        ProvideSignIn(0);
        Start("ko");
        RunFrames(34);
        reset = c.pollsBefore;
        int frames = 0;
        while (Logo().step == CLogo::STEP_SIGN_IN || frames == 0) {
            RunFrame();
            if (++frames > 10) break;
        }
        EXPECT_EQ(frames, c.framesToFail);
        EXPECT_EQ(Logo().step, CLogo::STEP_FAILED);
        EXPECT_EQ(g_PopupCtrl->popupCount, 1);
    }
}

TEST_F(LogoTest, TheBackKeyAndTouchesDoNothing) {
    ProvideSignIn(1);
    Start("en");
    RunFrames(10);
    frame->onTouchesBegan({{0, MainFrame::ToEngine(320, 569)}});
    g_Proc->BackKey();
    frame->onTouchesMoved({{0, MainFrame::ToEngine(330, 600)}});
    frame->onTouchesEnded({{0, MainFrame::ToEngine(330, 600)}});
    RunFrame();
    EXPECT_EQ(Logo().step, 11);
    EXPECT_EQ(NextState, -1);
    EXPECT_EQ(g_PopupCtrl->popupCount, 0);
    EXPECT_FALSE(pf::Director::get().isEnding());
    RunUntilTitle();
    EXPECT_EQ(g_ProcState, PROC_TITLE);
}

TEST_F(LogoTest, ConfirmedPopupsActByKind) {
    struct Case {
        int kind;
        int popupsLeft;
        bool ends;
        bool opensStore;
    } cases[] = {{POPUP_NOTICE, 0, false, false},
                 {POPUP_UPDATE, 1, true, true},
                 {POPUP_SIGNED_OUT, 1, false, false},
                 {POPUP_FATAL, 1, true, false},
                 {POPUP_RETRY, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        std::string opened;
        pf::Host::get().provide("OpenSite", "([B)V", [&opened](const auto& args) {
            opened = args[0].bytes;
            return pf::HostValue();
        });
        Start("en");
        g_PopupCtrl->Create(c.kind, "T", "text", "", 2, 320, 569, 480, 200, 255, 255, 255, 24, 0);
        g_Proc->SendMess(MESS_CONTROL, POPUP_BUTTON_FIRST, MESS_EVENT_FIRED, 0);
        EXPECT_EQ(g_PopupCtrl->popupCount, c.popupsLeft);
        EXPECT_EQ(pf::Director::get().isEnding(), c.ends);
        EXPECT_EQ(opened, c.opensStore ? STORE_PAGE_URL : "");
    }
}

TEST_F(LogoTest, OtherMessagesChangeNothing) {
    Start("en");
    RunFrames(3);
    for (int type : {MESS_CONTROL, MESS_BACKGROUND, MESS_HTTP_CONTROL, MESS_AD_REWARD,
                     MESS_ADD_POINT, MESS_BRIDGE})
        g_Proc->SendMess(type, 12, 2, 0);
    EXPECT_EQ(Logo().step, 3);
    EXPECT_EQ(g_PopupCtrl->popupCount, 0);
    EXPECT_EQ(NextState, -1);
    EXPECT_EQ(g_Coin, 0);
}

}  // namespace
