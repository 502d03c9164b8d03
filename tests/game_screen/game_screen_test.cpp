// The game screen played through the frame loop's touch routing over the stand-in sheets, read
// back from the recorded draws: a stage from its intro to the clear and the next stage, the
// warning, the game over and its continue.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "bridge/native_callbacks.h"
#include "game/game.h"
#include "support/stage_maps.h"
#include "title/screens_env.h"

namespace {

using screentest::Blit;

class GameScreenTest : public screentest::ScreensEnv {
protected:
    // Stage `stage` of `map` made current by the frame loop's own switch, on an English phone.
    void StartGame(int stage, const StageMap& map) {
        Start("en");
        for (const screentest::SheetName& s : screentest::SheetNames()) {
            if (s.slot == 17 && std::string(s.name) != "txt_e") continue;
            ASSERT_EQ(g_Grp->LoadSprite(s.slot, s.name), 1);
        }
        g_Image[CGame::IMAGE_BACKGROUND] = g_Grp->LoadImage("bg_game");
        WriteMap(stage, map);
        WriteMap(stage + 1, map);
        g_SelectStage = stage;
        SetProcess(PROC_GAME);
        RunFrame();
        ASSERT_EQ(g_ProcState, PROC_GAME);
        RunFrame();  // the game's first frame
    }
    void WriteMap(int stage, const StageMap& map) {
        std::string error;
        ASSERT_TRUE(testenv::WriteStageMapInto(folder, stage, map, &error)) << error;
    }
    CGame& Game() { return *static_cast<CGame*>(g_Proc); }
    void RunUntil(bool (*done)(const CGame&), int limit = 3000) {
        for (int i = 0; i < limit && !done(Game()); ++i) RunFrame();
        ASSERT_TRUE(done(Game()));
    }
    // The width of the last frame's draw of that sheet frame, 0 when none.
    int DrawnWidth(int slot, int index) const {
        const pf::TextureId texture = g_Grp->slots[slot].batch->texture()->id();
        for (const pf::RecordedDraw& d : device.draws()) {
            if (d.kind != pf::RecordedDraw::kQuad || d.texture != texture) continue;
            float u = d.vertices[0].u;
            for (const pf::Vertex& v : d.vertices) u = std::min(u, v.u);
            if (std::lround(u * screentest::kAtlasW) == index)
                return static_cast<int>(std::lround(d.bounds().w));
        }
        return 0;
    }
    // The alphas of the last frame's draws of that sheet frame.
    std::vector<int> DrawnAlphas(int slot, int index) const {
        const pf::TextureId texture = g_Grp->slots[slot].batch->texture()->id();
        std::vector<int> out;
        for (const pf::RecordedDraw& d : device.draws()) {
            if (d.kind != pf::RecordedDraw::kQuad || d.texture != texture) continue;
            float u = d.vertices[0].u;
            for (const pf::Vertex& v : d.vertices) u = std::min(u, v.u);
            if (std::lround(u * screentest::kAtlasW) == index) out.push_back(d.vertices[0].color.a);
        }
        return out;
    }
    size_t Count(int slot, int index) const { return BlitsOf(slot, index).size(); }
};

// Three blocks of 1 point stacked in the middle column: a straight shot of three balls clears
// them for 10 + 20 + 30 points.
StageMap Column() {
    StageMap map;
    map.startBalls = 3;
    map.targetScore = 100;
    map.resize(3);
    for (int r = 0; r < 3; ++r) map.at(r, 5) = {1, 0, 1};
    return map;
}

// A map the game cannot play is not played: through the frame loop's own switches the game
// hands back to the title after showing one empty frame.
TEST_F(GameScreenTest, AMapTheGameCannotPlayGoesBackToTheTitle) {
    StageMap map;
    map.resize(1);
    map.at(0, 5) = {1, 0, 5};
    map.startBalls = 2147483647;
    Start("en");
    WriteMap(1, map);
    g_SelectStage = 1;
    SetProcess(PROC_GAME);
    RunFrame();
    ASSERT_EQ(g_ProcState, PROC_GAME);
    RunFrame();
    EXPECT_EQ(g_ProcState, PROC_TITLE);
    EXPECT_EQ(NextState, -1);
}

TEST_F(GameScreenTest, AStageFromItsIntroToTheClearAndTheNextStage) {
    StartGame(1, Column());
    CGame& g = Game();
    // The intro draws the map inside its clip, scrolled; only the pause button takes touches.
    ASSERT_EQ(g.turnState, CGame::TURN_INTRO);
    const CGame::Cell& first = g.mapCells[5];
    EXPECT_EQ(BlitsOf(9, 0).at(0), (Blit{9, 0, first.x, first.y - g.introScrollY}));
    Down(330, 500);
    Up(330, 500);
    RunFrames(3);
    EXPECT_EQ(g.turnState, CGame::TURN_INTRO);
    RunUntil([](const CGame& c) { return c.turnState == CGame::TURN_READY; });
    EXPECT_EQ(Count(9, 0), 3u) << "the board's three blocks";
    EXPECT_TRUE(Drew(9, 30) && Drew(9, 154) && Drew(9, 32)) << "the item buttons";
    EXPECT_FALSE(Drew(9, 54)) << "no recall while aiming";

    // Aiming shows the guide; the release fires.
    Down(320, 600);
    Move(320, 500);
    RunFrame();
    EXPECT_EQ(g.turnState, CGame::TURN_AIM);
    EXPECT_EQ(Count(9, 17), static_cast<size_t>(g.nodeCount));
    EXPECT_GT(g.nodeCount, 0);
    Up(320, 500);
    bool sawLauncher = false, sawItGone = false;
    for (int i = 0; i < 3000 && g.turnState == CGame::TURN_VOLLEY; ++i) {
        RunFrame();
        if (g.turnState != CGame::TURN_VOLLEY) break;
        // Each ball is a frame-14 blit; the launcher is one more until the last ball has left.
        const size_t expected = g.volleyCount + (g.launched != g.volleyCount ? 1 : 0);
        ASSERT_EQ(Count(9, 14), expected) << "frame " << i;
        sawLauncher = sawLauncher || g.launched != g.volleyCount;
        sawItGone = sawItGone || g.launched == g.volleyCount;
        EXPECT_TRUE(Drew(9, 54) && Drew(9, 55)) << "recall and speed in flight";
    }
    EXPECT_TRUE(sawLauncher && sawItGone);

    RunUntil([](const CGame& c) { return c.endState == CGame::END_CLEAR; });
    EXPECT_EQ(g.score, 60);
    RunFrame();
    EXPECT_EQ(DrawnWidth(10, 8), 120) << "60 of 100 points";
    for (int f : {56, 57, 58, 59}) EXPECT_TRUE(Drew(9, f)) << f;
    EXPECT_EQ(g_Coin, 1) << "stage 1 pays 1 coin";
    EXPECT_EQ(g_CurPlaySlot, 1);

    // The back key leaves the clear screen as it is; next stage starts stage 2.
    Native_BackKey();
    RunFrame();
    EXPECT_FALSE(g.pauseOpen);
    Down(440, 822);
    Up(440, 822);
    RunFrames(4);
    EXPECT_EQ(g_ProcState, PROC_GAME);
    EXPECT_EQ(g_SelectStage, 2);
    EXPECT_EQ(Game().turnState, CGame::TURN_INTRO);
    EXPECT_EQ(Game().endState, CGame::END_PLAYING);
}

bool Ready(const CGame& c) {
    return c.turnState == CGame::TURN_READY;
}

TEST_F(GameScreenTest, TheWarningPulsesAndAContinueTakesTheGameOverButtonsAway) {
    StageMap map = Column();
    map.resize(4);
    StartGame(1, map);
    CGame& g = Game();
    RunUntil(Ready);

    // A block in row 11 is the last warning: its overlay pulses between about 160 and 255.
    CGame::Cell& low = g.board[11][0];
    low.kind = CGame::KIND_SQUARE;
    low.hp = 500;
    ++g_TotalInvader;
    g.CheckWarning();
    ASSERT_EQ(g.warningLevel, 3);
    std::set<int> alphas;
    for (int i = 0; i < 40; ++i) {
        RunFrame();
        for (int f : {13, 14, 19, 20}) {
            const std::vector<int> a = DrawnAlphas(11, f);
            ASSERT_EQ(a.size(), 1u) << f;
            alphas.insert(a[0]);
        }
    }
    EXPECT_EQ(*alphas.begin(), 155);
    EXPECT_EQ(*alphas.rbegin(), 255);

    // Two advances later it is still in the way: game over.
    for (int shot = 0; shot < 2; ++shot) {
        RunUntil(Ready);
        Down(330, 600);
        Up(330, 500);
        RunFrames(2);
    }
    RunUntil([](const CGame& c) { return c.endState == CGame::END_OVER; });
    RunFrame();
    for (int f : {63, 64, 65, 151}) EXPECT_TRUE(Drew(9, f)) << f;

    // Continue for 200 coins: the buttons go, and where they were nothing answers.
    g_Coin = 450;
    Down(197, 625);
    Up(197, 625);
    RunFrames(4);
    EXPECT_EQ(g.endState, CGame::END_PLAYING);
    EXPECT_EQ(g_Coin, 250);
    for (int f : {63, 64, 65, 151}) EXPECT_FALSE(Drew(9, f)) << f;
    EXPECT_EQ(g.board[12][0].kind, CGame::KIND_EMPTY) << "the bottom rows are cleared";
    Down(197, 625);
    Up(197, 625);
    RunFrames(4);
    EXPECT_EQ(g_Coin, 250);
    EXPECT_EQ(g.endState, CGame::END_PLAYING);
}

TEST_F(GameScreenTest, TheButtonsShowWhatWasUsedAndTheTopSpeed) {
    StartGame(1, Column());
    CGame& g = Game();
    RunUntil(Ready);
    g_Coin = 300;
    g_bFreeBall = 0;
    Tap(320, 1002);  // extra balls for coins
    RunUntil(Ready);
    Tap(524, 1002);  // power ball
    RunUntil(Ready);
    EXPECT_EQ(g_Coin, 100);
    EXPECT_GT(g.extraBalls, 0);
    EXPECT_TRUE(g.powerBall);
    // Used this turn: faint pictures instead of the buttons, the launcher in its power picture.
    EXPECT_EQ(DrawnAlphas(9, 31), std::vector<int>{100});
    EXPECT_EQ(DrawnAlphas(9, 32), std::vector<int>{100});
    EXPECT_EQ(DrawnAlphas(17, 1), std::vector<int>{100});
    EXPECT_FALSE(Drew(9, 154));
    EXPECT_EQ(Count(9, 16), 1u);
    EXPECT_TRUE(Drew(9, 30)) << "the lightning is still for sale";

    Down(320, 600);
    Up(320, 500);
    RunFrames(2);
    Tap(436, 1002);  // speed
    Tap(436, 1002);
    ASSERT_EQ(g.turnState, CGame::TURN_VOLLEY);
    EXPECT_EQ(g.speedStep, 4);
    EXPECT_EQ(DrawnAlphas(10, 18), std::vector<int>{100}) << "no faster: the dimmed picture";
    EXPECT_FALSE(Drew(9, 55));
    EXPECT_TRUE(Drew(25, g_Util->GetFrame(g.fastCount - 1, 7, 2, true))) << "fast-forward";
}

}  // namespace
