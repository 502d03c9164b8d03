// The title's panels over the lobby: the back-key sequences and the exit confirmation, the coin
// panel, and the help pages with their swipes, dots and close zone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/native_callbacks.h"
#include "platform/director.h"
#include "title/title_env.h"

namespace {

using namespace screentest;

class PanelsTest : public TitleEnv {
protected:
    void SetUp() override {
        TitleEnv::SetUp();
        StartTitle("en");
    }
    void Back() {
        Native_BackKey();
        RunFrame();
    }
    // Which panels are open, as letters: S stage selection, E exit, H help, C coin panel.
    std::string Open() {
        const CTitle& t = Title();
        std::string s;
        if (t.stageSelectOpen) s += 'S';
        if (t.exitOpen) s += 'E';
        if (t.helpOpen) s += 'H';
        if (t.shopOpen) s += 'C';
        return s;
    }
    // The help page shown, 1..4, from the colour of loose image 12.
    int Page() {
        const pf::Color3B c = ImageColor(CTitle::HELP_IMAGE);
        return c.r / 40;
    }
    void Swipe(int fromX, int toX, int y = 500) {
        Down(fromX, y);
        for (int x = fromX; x != toX; x += toX > fromX ? 1 : -1) Move(x, y);
        Move(toX, y);
        Up(toX, y);
        RunFrame();
    }
};

TEST_F(PanelsTest, BackKeySequencesOfTheTitle) {
    struct Step {
        const char* action;  // "back", or a spot to tap
        const char* open;    // the panels open afterwards
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"lobby", {{"back", "E"}, {"back", ""}, {"back", "E"}, {"no", ""}}},
        {"stage selection", {{"play", "S"}, {"back", ""}, {"back", "E"}}},
        {"help", {{"help", "H"}, {"back", "EH"}, {"back", "H"}, {"back", "EH"}, {"no", "H"}}},
        {"coin panel", {{"shop", "C"}, {"back", "EC"}, {"back", "C"}, {"shopclose", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetProcess(PROC_TITLE);
        RunFrame();
        for (const Step& s : c.steps) {
            const std::string a = s.action;
            if (a == "back") Back();
            if (a == "no") Tap(kExitNo.x, kExitNo.y);
            if (a == "play") Tap(kPlay.x, kPlay.y);
            if (a == "help") Tap(kHelp.x, kHelp.y);
            if (a == "shop") Tap(kShop.x, kShop.y);
            if (a == "shopclose") Tap(kShopClose.x, kShopClose.y);
            EXPECT_EQ(Open(), s.open) << "after " << a;
        }
    }
}

TEST_F(PanelsTest, TheConfirmationSwitchesTheBannerAndQuitsOrCloses) {
    Back();
    EXPECT_EQ(banners, std::vector<int>{CJniCtrl::AD_BANNER_MENU});
    EXPECT_EQ(Fills(), std::vector<int>{175});
    const std::vector<std::pair<int, int>> pictures = Pictures();
    const std::vector<std::pair<int, int>> tail(pictures.end() - 4, pictures.end());
    EXPECT_EQ(tail, (std::vector<std::pair<int, int>>{{9, 147}, {17, 20}, {9, 148}, {9, 149}}));
    EXPECT_EQ(BlitsOf(9, 147)[0], (Blit{9, 147, 320, 769}));

    // The lobby beneath takes no touches.
    Tap(kPlay.x, kPlay.y);
    Tap(kShare.x, kShare.y);
    EXPECT_EQ(Open(), "E");
    EXPECT_TRUE(shared.empty());

    Tap(kExitNo.x, kExitNo.y);
    EXPECT_EQ(banners, (std::vector<int>{CJniCtrl::AD_BANNER_MENU, CJniCtrl::AD_BANNER_SHOW}));
    EXPECT_EQ(Controls().GetSlotIndex(CTitle::ID_EXIT_YES), -1);
    EXPECT_EQ(Controls().GetSlotIndex(CTitle::ID_EXIT_NO), -1);
    EXPECT_FALSE(pf::Director::get().isEnding());

    Back();
    Tap(kExitYes.x, kExitYes.y);
    EXPECT_TRUE(pf::Director::get().isEnding());
}

TEST_F(PanelsTest, TheBackKeyAbandonsQueuedGameServiceRequests) {
    g_JniCtrl->Insert(CJniCtrl::OP_SHOW_LEADERBOARDS, 0, 0);
    g_JniCtrl->readyRetry = 3;
    ASSERT_EQ(g_JniCtrl->connectState, 1);
    Native_BackKey();
    EXPECT_EQ(g_JniCtrl->queueCount, 0);
    EXPECT_EQ(g_JniCtrl->connectState, 0);
    EXPECT_EQ(g_JniCtrl->readyRetry, 0);
    EXPECT_EQ(Open(), "E");
}

TEST_F(PanelsTest, TheCoinPanelShowsTheBalanceAndOnlyItsButtonsAnswer) {
    g_Coin = 4321;
    Tap(kShop.x, kShop.y);
    ASSERT_EQ(Open(), "C");
    RunFrame();
    EXPECT_EQ(Fills(), std::vector<int>{175});
    const std::vector<std::pair<int, int>> pictures = Pictures();
    const std::vector<std::pair<int, int>> tail(pictures.end() - 6, pictures.end());
    EXPECT_EQ(tail, (std::vector<std::pair<int, int>>{
                        {9, 137}, {17, 15}, {9, 143}, {9, 142}, {9, 141}, {17, 19}}));
    EXPECT_EQ(Digits(92, 316), "4321");  // no zero fill here
    int commas = 0;
    for (const Blit& b : BlitsOf(9, 102)) commas += b.y == 326;  // 10 below the digits
    EXPECT_EQ(commas, 1);

    // The lobby's buttons lie beneath: untouched.
    Tap(kPlay.x, kPlay.y);
    Tap(kSound.x, kSound.y);
    EXPECT_EQ(Open(), "C");
    EXPECT_EQ(g_GameOption[0], 1);

    Tap(kShopAd.x, kShopAd.y);
    EXPECT_EQ(videos, 1);
    Tap(kShopClose.x, kShopClose.y);
    EXPECT_EQ(Open(), "");
    EXPECT_EQ(Controls().GetSlotIndex(CTitle::ID_SHOP_AD), -1);
    RunFrame();
    EXPECT_FALSE(Drew(9, 137));
}

TEST_F(PanelsTest, HelpPagesTurnFromOneToFourAndBack) {
    Tap(kHelp.x, kHelp.y);
    ASSERT_EQ(Open(), "H");
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Title().helpPage, 0);
    // A right swipe on page 1 shows page 4, a left one on page 4 shows page 1.
    Swipe(300, 400);
    EXPECT_EQ(Page(), 4);
    Swipe(400, 300);
    EXPECT_EQ(Page(), 1);
    // Left through every page and right back again.
    std::vector<int> pages;
    for (int i = 0; i < 4; ++i) {
        Swipe(400, 330);
        pages.push_back(Page());
    }
    for (int i = 0; i < 4; ++i) {
        Swipe(330, 400);
        pages.push_back(Page());
    }
    EXPECT_EQ(pages, (std::vector<int>{2, 3, 4, 1, 4, 3, 2, 1}));
}

TEST_F(PanelsTest, ASwipeTurnsOnePageOnceItHasTravelledSixPixels) {
    Tap(kHelp.x, kHelp.y);
    Down(300, 500);
    Move(305, 500);
    EXPECT_EQ(Page(), 1);
    Move(306, 500);
    EXPECT_EQ(Page(), 4);
    Move(500, 500);  // the same swipe goes on: no second page
    Move(100, 500);
    Up(100, 500);
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(Title().touchStartX, CTitle::NO_TOUCH);
    // A move with no touch down followed turns nothing.
    Move(10, 500);
    EXPECT_EQ(Page(), 4);
}

TEST_F(PanelsTest, TheDotsPickAPageAndTheCloseZoneClosesWithItsBoundsIncluded) {
    Tap(kHelp.x, kHelp.y);
    struct Case {
        int x, y;
        int page;  // afterwards
        bool open;
    } cases[] = {
        {271, 908, 1, true}, {349, 993, 4, true}, {289, 950, 1, true}, {297, 950, 2, true},
        {341, 950, 3, true}, {367, 950, 4, true}, {292, 950, 4, true},  // between two dots
        {300, 907, 4, true}, {300, 994, 4, true},                       // above, below
        {531, 60, 4, true},  {556, 41, 4, true},                        // just outside
        {532, 42, 4, false}, {580, 91, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        if (!Title().helpOpen) Tap(kHelp.x, kHelp.y);
        Down(c.x, c.y);
        Up(c.x, c.y);
        RunFrame();
        EXPECT_EQ(Page(), c.page);
        EXPECT_EQ(Title().helpOpen, c.open);
    }
}

TEST_F(PanelsTest, TheArrowsTurnThePageBackAndOnAsASwipeDoes) {
    Tap(kHelp.x, kHelp.y);
    struct Case {
        int x, y;
        int page;  // afterwards
    } cases[] = {
        {236, 950, 4}, {212, 908, 3}, {260, 993, 2},                 // back, bounds included
        {404, 950, 3}, {380, 908, 4}, {428, 993, 1},                 // on, round from 4 to 1
        {211, 950, 1}, {261, 950, 1}, {379, 950, 1}, {429, 950, 1},  // beside them
        {236, 907, 1}, {404, 994, 1},                                // above, below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Down(c.x, c.y);
        Up(c.x, c.y);
        RunFrame();
        EXPECT_EQ(Page(), c.page);
        EXPECT_TRUE(Title().helpOpen);
    }
    // A press on an arrow starts no swipe: dragging off it turns nothing more.
    Down(404, 950);
    Move(300, 950);
    Up(300, 950);
    EXPECT_EQ(Page(), 2);
}

TEST_F(PanelsTest, HelpDrawsItsPictureOverTheDarkenedLobbyInTheLanguage) {
    Tap(kHelp.x, kHelp.y);
    RunFrame();
    EXPECT_EQ(Fills(), std::vector<int>{200});
    const std::vector<Blit> blits = Blits();
    bool found = false;
    for (const Blit& b : blits) found = found || b == Blit{-1, CTitle::HELP_IMAGE, 320, 569};
    EXPECT_TRUE(found);
    EXPECT_EQ(ImageColor(CTitle::HELP_IMAGE).g, 100);  // help1_e

    // The message for control 54 closes it too; the picture stays loaded.
    g_Proc->SendMess(MESS_CONTROL, CTitle::ID_HELP_CLOSE, 2, 0);
    EXPECT_EQ(Open(), "");
    EXPECT_NE(g_Image[CTitle::HELP_IMAGE], nullptr);
    RunFrame();
    EXPECT_TRUE(Fills().empty());
}

class KoreanHelpTest : public TitleEnv {};

TEST_F(KoreanHelpTest, KoreanPagesAndThePlayersIdUnderThem) {
    StartTitle("ko");
    strcpy(g_GoogleId, "player7");
    g_Proc->SendMess(MESS_CONTROL, CTitle::ID_HELP, 2, 0);
    EXPECT_EQ(ImageColor(CTitle::HELP_IMAGE).g, 200);  // help1_k
    device.clearDraws();
    g_Proc->Draw();
    const size_t withId = device.draws().size();
    g_GoogleId[0] = 0;
    device.clearDraws();
    g_Proc->Draw();
    EXPECT_GT(withId, device.draws().size());
}

}  // namespace
