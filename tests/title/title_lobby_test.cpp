// The title's construction and lobby: the version check once a run, the music on every visit,
// the drawing order, the bobbing logo, the turning blocks, the coin balance, the sound switch,
// share, sign-out, the free-coin video with its five-minute cool-down, and the popup kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/native_callbacks.h"
#include "catalogue.h"
#include "platform/director.h"
#include "title/title_env.h"

namespace {

using screentest::Blit;
using namespace screentest;

class LobbyTest : public TitleEnv {
protected:
    std::string SaveFile() const {
        std::ifstream in(folder + "data/" + CFileManager::SAVE_FILE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int MusicStarts() const {
        int n = 0;
        for (const std::string& call : audio.calls())
            n += call.rfind("playBackgroundMusic ", 0) == 0 &&
                 call.find("bg.mp3 loop=1") != std::string::npos;
        return n;
    }
    bool MusicStopped() const {
        for (const std::string& call : audio.calls())
            if (call == "stopBackgroundMusic") return true;
        return false;
    }
};

TEST_F(LobbyTest, TheVersionCheckGoesOutOnceARunOnKoreanPhonesOnly) {
    struct Case {
        const char* lang;
        int packets;
    } cases[] = {{"ko", 1}, {"en", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        TearDown();
        SetUp();
        ASSERT_TRUE(g_SetLogin);
        StartTitle(c.lang, true);
        EXPECT_FALSE(g_SetLogin);
        ASSERT_EQ(g_HttpCtrl->packetCount, c.packets);
        if (c.packets) {
            EXPECT_STREQ(g_HttpCtrl->packet[0].cmd, "CMD000");
        }
        // Back from a game: no second check.
        g_HttpCtrl->InitPacket();
        SetProcess(PROC_TITLE);
        RunFrame();
        EXPECT_EQ(g_HttpCtrl->packetCount, 0);
    }
}

TEST_F(LobbyTest, EveryVisitResetsTheBridgeAndRestartsTheMusicWhenTheSoundIsOn) {
    StartTitle("en");
    g_JniCtrl->multiPlay = 1;
    g_JniCtrl->Insert(CJniCtrl::OP_SHOW_ACHIEVEMENTS, 0, 0);
    SetProcess(PROC_TITLE);
    RunFrame();
    EXPECT_EQ(banners, std::vector<int>{1});
    EXPECT_TRUE(g_JniCtrl->isSinglePlay());
    EXPECT_EQ(g_JniCtrl->queueCount, 0);
    EXPECT_EQ(MusicStarts(), 1);

    g_GameOption[0] = 0;
    audio.clear();
    SetProcess(PROC_TITLE);
    RunFrame();
    EXPECT_EQ(MusicStarts(), 0);
    EXPECT_NE(std::string(g_Sound->names[0]).find("sound/bg.mp3"), std::string::npos);
}

TEST_F(LobbyTest, TheLobbyDrawsInItsOrder) {
    StartTitle("en");
    std::vector<std::pair<int, int>> lobby;
    for (const auto& p : Pictures())
        if (p.first != 15 || p.second == 0) lobby.push_back(p);  // blocks left out
    // The sign-out button carries its word (17, 16) over its picture.
    const std::vector<std::pair<int, int>> expected = {{14, 0},  {15, 0},  {9, 85},  {9, 86},
                                                       {9, 88},  {9, 90},  {9, 91},  {9, 89},
                                                       {9, 168}, {9, 169}, {17, 16}, {9, 155}};
    EXPECT_EQ(lobby, expected);
    // The blocks lie between the background and the logo.
    const std::vector<std::pair<int, int>> all = Pictures();
    ASSERT_EQ(all.size(), expected.size() + 17);
    for (size_t i = 1; i <= 17; ++i) EXPECT_EQ(all[i].first, 15) << i;
}

TEST_F(LobbyTest, TheLogoBobsByTwoPixelsAtMost) {
    StartTitle("en");
    int low = 10000, high = -10000;
    for (int f = 0; f < 170; ++f) {
        RunFrame();
        const std::vector<Blit> logo = BlitsOf(15, 0);
        ASSERT_EQ(logo.size(), 1u);
        EXPECT_EQ(logo[0].x, 320);
        low = std::min(low, logo[0].y);
        high = std::max(high, logo[0].y);
    }
    EXPECT_EQ(low, 567);
    EXPECT_EQ(high, 571);
}

TEST_F(LobbyTest, TheBalanceIsNineDigitsWithCommasEndingAt400) {
    StartTitle("en");
    g_Coin = 1234567;
    RunFrame();
    EXPECT_EQ(Digits(92, 59), "001234567");
    EXPECT_EQ(BlitsOf(9, 102).size(), 2u);  // two commas
    int right = 0;
    for (const Blit& b : Blits())
        if (b.slot == 9 && b.frame >= 92 && b.frame <= 102 && b.y == 59) right = b.x + 4;
    EXPECT_EQ(right, 400);
}

TEST_F(LobbyTest, SeventeenBlocksSitOnTheirGridAndTurnByTheirPeriods) {
    StartTitle("en");
    srand(7);
    int periods[17];
    for (int& p : periods) p = rand() % 3 + 2;
    srand(7);
    Title().Init();  // lays the blocks out again from the seed
    RunFrame();
    const TitleBlock* b = Title().blocks;
    const int layout[17][3] = {{2, 9, 0},   {2, 1, 1},  {1, 8, 1},  {1, 7, 3},  {1, 10, 3},
                               {1, 1, 5},   {2, 2, 8},  {1, 7, 8},  {3, 1, 9},  {2, 0, 11},
                               {1, 10, 11}, {1, 2, 12}, {1, 2, 13}, {2, 9, 13}, {1, 0, 15},
                               {2, 2, 15},  {3, 7, 15}};
    std::vector<Blit> drawn;
    for (const Blit& d : Blits())
        if (d.slot == 15 && d.frame != 0) drawn.push_back(d);
    ASSERT_EQ(drawn.size(), 17u);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(b[i].frame, layout[i][0]);
        EXPECT_EQ(b[i].period, periods[i]) << i;
        EXPECT_EQ(drawn[static_cast<size_t>(i)].frame, layout[i][0]);
        EXPECT_EQ(drawn[static_cast<size_t>(i)].x, 57 * layout[i][1] + 36);
        EXPECT_EQ(drawn[static_cast<size_t>(i)].y, 57 * layout[i][2] + 150);
    }
    EXPECT_EQ(b[17].frame, 0);

    // Turning, on records of their own: period 2 every 21 frames, period 4 every 41.
    CTitle& t = Title();
    t.ClearEffects();
    t.CreateEffect(1, 0, 0, 330, 2);
    t.CreateEffect(2, 0, 0, 0, 4);
    std::vector<int> turns2, turns4;
    for (int f = 1; f <= 84; ++f) {
        const int a2 = t.blocks[0].angle, a4 = t.blocks[1].angle;
        t.ProcessEffect();
        if (t.blocks[0].angle != a2) turns2.push_back(f);
        if (t.blocks[1].angle != a4) turns4.push_back(f);
    }
    EXPECT_EQ(turns2, (std::vector<int>{21, 42, 63, 84}));
    EXPECT_EQ(turns4, (std::vector<int>{41, 82}));
    EXPECT_EQ(t.blocks[0].angle, 90);  // 330 wraps to 0, then three more turns
    EXPECT_EQ(t.blocks[1].angle, 60);

    // The turn reaches the draw as the one-shot rotation, cleared after it.
    t.blocks[0].angle = 90;
    g_Grp->rotate = 0;
    t.DrawEffect();
    EXPECT_EQ(g_Grp->rotate, 0);
    for (int i = 0; i < CTitle::BLOCK_MAX; ++i) t.CreateEffect(3, 1, 1, 0, 2);
    EXPECT_EQ(t.blocks[CTitle::BLOCK_MAX - 1].frame, 3);  // a full table takes no more
}

TEST_F(LobbyTest, TheSoundButtonSwitchesTheMusicChangesItsPictureAndIsSaved) {
    StartTitle("en");
    EXPECT_TRUE(Drew(9, 88));
    Tap(kSound.x, kSound.y);
    EXPECT_EQ(g_GameOption[0], 0);
    EXPECT_TRUE(MusicStopped());
    RunFrame();
    EXPECT_TRUE(Drew(9, 87));
    EXPECT_FALSE(Drew(9, 88));
    ASSERT_FALSE(SaveFile().empty());
    EXPECT_EQ(SaveFile()[0], 0);

    audio.clear();
    Tap(kSound.x, kSound.y);
    EXPECT_EQ(g_GameOption[0], 1);
    EXPECT_EQ(MusicStarts(), 1);
    EXPECT_TRUE(Drew(9, 88));
    EXPECT_EQ(SaveFile()[0], 1);

    // The picture follows the saved choice on the next visit.
    g_GameOption[0] = 0;
    SetProcess(PROC_TITLE);
    RunFrames(2);
    EXPECT_TRUE(Drew(9, 87));
}

TEST_F(LobbyTest, ShareSendsTheInvitationInTheLanguageWithTheStorePage) {
    struct Case {
        const char* lang;
        const char* text;
    } cases[] = {{"en", "Invite Vorel Tamble! "}, {"ko", "보렐 탬블에 초대합니다! "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        TearDown();
        SetUp();
        StartTitle(c.lang);
        Tap(kShare.x, kShare.y);
        ASSERT_EQ(shared.size(), 1u);
        EXPECT_EQ(shared[0],
                  std::string(c.text) +
                      "https://play.google.com/store/apps/details?id=vorel.games.tamble");
    }
}

TEST_F(LobbyTest, SignOutAsksTheHostAndItsOutcomePopupActs) {
    StartTitle("en");
    Tap(kSignOut.x, kSignOut.y);
    EXPECT_EQ(signOuts, 1);

    Native_LogOutState(0);  // failed: a notice that the title closes
    ASSERT_EQ(g_PopupCtrl->popupCount, 1);
    EXPECT_EQ(g_PopupCtrl->popups[0].kind, POPUP_NOTICE);
    Tap(kPopupOk.x, kPopupOk.y);
    EXPECT_EQ(g_PopupCtrl->popupCount, 0);
    EXPECT_FALSE(pf::Director::get().isEnding());

    Native_LogOutState(1);  // done: the app ends
    ASSERT_EQ(g_PopupCtrl->popupCount, 1);
    EXPECT_EQ(g_PopupCtrl->popups[0].kind, POPUP_SIGNED_OUT);
    Tap(kPopupOk.x, kPopupOk.y);
    EXPECT_TRUE(pf::Director::get().isEnding());
}

TEST_F(LobbyTest, ConfirmedPopupsActByKind) {
    struct Case {
        int kind;
        int popupsLeft;
        bool ends;
        bool opensStore;
    } cases[] = {{POPUP_RETRY, 0, false, false},
                 {POPUP_NOTICE, 0, false, false},
                 {POPUP_UPDATE, 1, true, true},
                 {POPUP_SIGNED_OUT, 1, true, false},
                 {POPUP_FATAL, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        StartTitle("en");
        g_PopupCtrl->Create(c.kind, "T", "text", "", 2, 320, 569, 480, 200, 255, 255, 255, 24, 0);
        Tap(kPopupOk.x, kPopupOk.y);
        EXPECT_EQ(g_PopupCtrl->popupCount, c.popupsLeft);
        EXPECT_EQ(pf::Director::get().isEnding(), c.ends);
        EXPECT_EQ(opened.size(), c.opensStore ? 1u : 0u);
        if (c.opensStore) {
            EXPECT_EQ(opened[0], STORE_PAGE_URL);
        }
    }
}

TEST_F(LobbyTest, ACloudLoadThatChangesTheSoundOptionSwitchesTheMusicAndItsPicture) {
    StartTitle("en");
    audio.clear();
    g_Proc->SendMess(MESS_BRIDGE, MESS_BRIDGE_CLOUD_LOADED, 0, 0);
    EXPECT_EQ(MusicStarts(), 0) << "unchanged, the music plays on";
    EXPECT_FALSE(MusicStopped());

    g_GameOption[0] = 0;  // as a loaded record left it
    g_Proc->SendMess(MESS_BRIDGE, MESS_BRIDGE_CLOUD_LOADED, 0, 0);
    EXPECT_TRUE(MusicStopped());
    RunFrame();
    EXPECT_TRUE(Drew(9, 87));

    audio.clear();
    g_GameOption[0] = 1;
    g_Proc->SendMess(MESS_BRIDGE, MESS_BRIDGE_CLOUD_LOADED, 0, 0);
    EXPECT_EQ(MusicStarts(), 1);
    RunFrame();
    EXPECT_TRUE(Drew(9, 88));
}

TEST_F(LobbyTest, OtherMessagesAndIdsChangeNothing) {
    StartTitle("en");
    for (int type : {MESS_BACKGROUND, MESS_HTTP_CONTROL, MESS_ADD_POINT, MESS_BRIDGE})
        g_Proc->SendMess(type, CTitle::ID_PLAY, 2, 0);
    for (int id : {1, 13, 19, 37, 99, 9020}) g_Proc->SendMess(MESS_CONTROL, id, 2, 0);
    g_Proc->SendMess(MESS_POPUP, 9, 0, 0);
    CTitle& t = Title();
    EXPECT_FALSE(t.stageSelectOpen || t.helpOpen || t.shopOpen || t.exitOpen);
    EXPECT_EQ(g_Coin, 0);
    EXPECT_EQ(NextState, -1);
    EXPECT_FALSE(pf::Director::get().isEnding());
    EXPECT_EQ(videos + signOuts + static_cast<int>(shared.size()), 0);
}

class FreeCoinTest : public LobbyTest {};

TEST_F(FreeCoinTest, AWatchedVideoGivesTenCoinsAndTheCoolDownShowsOnBothPanels) {
    StartTitle("en");
    g_Coin = 5;
    g_CurPlaySlot = 12;
    g_AdType = 1;
    Tap(kFreeCoins.x, kFreeCoins.y);
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(g_AdType, 0);
    EXPECT_EQ(g_Coin, 5);  // nothing until the video is watched to its end

    // The end of the video arrives in the frame, before the title draws.
    g_Proc->SendMess(MESS_AD_REWARD, 0, 0, 0);
    EXPECT_EQ(g_Coin, 15);
    EXPECT_EQ(g_FreeAdTimer, 300000);
    device.clearDraws();
    g_Proc->Draw();
    EXPECT_EQ(Timer(430, 924), "05:00");
    // Minutes end 5 pixels left of the colon, seconds start 5 pixels right of it.
    std::vector<int> glyphs;
    for (const Blit& d : Blits())
        if (d.slot == 9 && d.frame >= 156 && d.frame <= 165 && d.y == 924) glyphs.push_back(d.x);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[1] + 4, 425);  // 8-pixel glyphs, hot spot in the middle
    EXPECT_EQ(glyphs[2] - 4, 435);
    // English phones keep the coins in the local save: options, then stage and balance.
    const std::string save = SaveFile();
    ASSERT_EQ(save.size(), 11u);
    EXPECT_EQ(save[3], 12);
    EXPECT_EQ(save[7], 15);

    // It counts down in real time; the coin panel shows the same.
    RunFrames(31);
    EXPECT_EQ(Timer(430, 924), "04:58");
    Tap(kShop.x, kShop.y);
    RunFrame();
    EXPECT_EQ(Timer(410, 814), Timer(430, 924));
    pf::AdvanceVirtualMilliseconds(238000);
    RunFrame();
    const int left = static_cast<int>(g_FreeAdTimer / 1000);
    char expected[32];
    snprintf(expected, sizeof expected, "%02d:%02d", left / 60, left % 60);
    EXPECT_EQ(Timer(430, 924), expected);
    EXPECT_EQ(Timer(410, 814), expected);

    // Neither button starts a video before the cool-down is over; the press still sounds.
    audio.clear();
    Tap(kShopAd.x, kShopAd.y);
    g_Proc->SendMess(MESS_CONTROL, CTitle::ID_FREE_COINS, 2, 0);
    g_Proc->SendMess(MESS_CONTROL, CTitle::ID_FREE_COINS_OLD, 2, 0);
    EXPECT_EQ(videos, 1);
    EXPECT_FALSE(audio.calls().empty());

    pf::AdvanceVirtualMilliseconds(70000);
    RunFrame();
    EXPECT_EQ(g_FreeAdTimer, 0);
    EXPECT_EQ(Timer(430, 924), "");
    EXPECT_EQ(Timer(410, 814), "");
    Tap(kShopAd.x, kShopAd.y);
    EXPECT_EQ(videos, 2);
}

TEST_F(FreeCoinTest, TheHostsEndOfVideoCallbackRewardsOnce) {
    StartTitle("en");
    Tap(kFreeCoins.x, kFreeCoins.y);
    Native_endAD();
    RunFrame();
    EXPECT_EQ(g_Coin, 10);
    EXPECT_EQ(Timer(430, 924), "04:59");
}

TEST_F(FreeCoinTest, KoreanPhonesReportTheRewardToTheServerWithTheStage) {
    StartTitle("ko");
    g_CurPlaySlot = 37;
    g_Proc->SendMess(MESS_AD_REWARD, 0, 0, 0);
    EXPECT_EQ(g_Coin, 10);
    // Before a login the change waits in the client as one amount.
    EXPECT_TRUE(g_HttpCtrl->holding);
    EXPECT_EQ(g_HttpCtrl->heldAmount, 10);
    EXPECT_STREQ(g_HttpCtrl->heldNote, "stage;37;");
    EXPECT_TRUE(SaveFile().empty());
}

// The lobby with the cool-down's glyphs, its colon, the free-coin button and the dock as the
// asset catalogue makes them, so that the record device shows where the timer really lands.
class LobbyTimerTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        const SheetName image = SheetNames()[1];
        ASSERT_EQ(image.slot, 9);
        std::vector<sheettest::FrameEntry> frames = StandInFrames(image);
        for (int i = 155; i <= 168; ++i) {
            const assets::FrameInfo& f = assets::SheetBySlot(9)->frame(i);
            frames[i] = {i, 0, f.w, f.h, f.cx, f.cy};
        }
        ASSERT_TRUE(sheettest::WriteBytes(folder + "image.ani", sheettest::Description(frames)));
    }
    // The logical rectangle that the last frame's timer glyphs and colon covered.
    assets::Rect TimerBounds() const {
        const pf::TextureId sheet = g_Grp->slots[9].batch->texture()->id();
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const pf::RecordedDraw& d : device.draws()) {
            if (d.kind != pf::RecordedDraw::kQuad || d.texture != sheet) continue;
            float u = d.vertices[0].u;
            for (const pf::Vertex& v : d.vertices) u = std::min(u, v.u);
            const int index = static_cast<int>(std::lround(u * kAtlasW));
            if (index < 156 || index > 167) continue;
            const pf::Rect r = d.bounds();
            left = std::min(left, r.x);
            right = std::max(right, r.x + r.w);
            top = std::min(top, LOGICAL_HEIGHT - (r.y + r.h));
            bottom = std::max(bottom, LOGICAL_HEIGHT - r.y);
        }
        return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                static_cast<int>(std::lround(right - left)),
                static_cast<int>(std::lround(bottom - top))};
    }
};

TEST_F(LobbyTimerTest, TheCoolDownIsCentredOverTheFreeCoinButtonInTheDocksGap) {
    StartTitle("en");
    const assets::Rect button = assets::SheetBySlot(9)->frame(155).screenRect();
    for (long long ms : {297000LL, 9000LL, 60000LL}) {
        SCOPED_TRACE(ms);
        g_FreeAdTimer = ms;
        RunFrame();
        const assets::Rect timer = TimerBounds();
        ASSERT_GT(timer.w, 0);
        // Two digits either side of the colon, centred on the button.
        EXPECT_NEAR(timer.x + timer.w / 2.0, button.x + button.w / 2.0, 1.0);
        // Halfway between the dock's top edge and the button, clear of both.
        EXPECT_NEAR(timer.y + timer.h / 2.0, (assets::zones::kLobbyDockTop + button.y) / 2.0, 1.0);
        EXPECT_GE(timer.y, assets::zones::kLobbyDockTop + 4);
        EXPECT_LE(timer.bottom(), button.y - 4);
    }
}

}  // namespace
