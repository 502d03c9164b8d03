// The game screen's turn cycle: the intro, touch routing, messages, the waits after the paid
// items and the continue, and the end states.
#include <gtest/gtest.h>

#include "core/process.h"
#include "game_env.h"

namespace {

using testenv::MapText;

class TurnTest : public testenv::GameEnv {
protected:
    // One block of 50 hit points in column 5 of each row, and three balls. The tests read the
    // block back as board[6][5].
    StageMap Rows(int rows) {
        StageMap map;
        map.startBalls = 3;
        map.resize(rows);
        for (int r = 0; r < rows; ++r) map.at(r, 5) = {1, 0, 50};
        return map;
    }
};

TEST_F(TurnTest, TheIntroLastsFourFramesARowPlusTwentyEightAndIgnoresTouches) {
    for (int rows : {0, 3, 20}) {
        // Each row count needs a fresh game, as the one before has already left its intro.
        game = std::make_unique<CGame>();
        // With false the stage is left in its intro. The tests that omit the argument begin with
        // the turn ready.
        Start(Rows(rows), false);
        game->board[6][5].flash = 1;
        int frames = 0;
        while (game->turnState == CGame::TURN_INTRO && frames < 1000) {
            // A full shot is tried before every frame, so a touch let through at any point of the
            // intro would show as a turn that is not ready at the end.
            Shoot(320, 500);
            Frame();
            ++frames;
        }
        // With 3 rows that is 12 + 28 = 40 frames, and the scroll ends at 168 - 392 = -224. With
        // no rows it is 28 frames and -392.
        EXPECT_EQ(frames, 4 * rows + 28) << rows << " rows";
        EXPECT_EQ(game->introScrollY, 56 * rows - 392);
        EXPECT_EQ(game->board[6][5].flash, 1) << "no counter moves in the intro";
        EXPECT_EQ(game->turnState, CGame::TURN_READY) << "the touches did not aim";
    }
}

TEST_F(TurnTest, OnlyTheFirstTouchIsFollowedAndOnlyAReleaseInTheZoneFires) {
    Start(Rows(3));
    CGame& g = *game;
    // The last argument is the touch's id. The game follows id 1 from here, so the events of id 2
    // must neither move the guide nor fire.
    g.TouchIn(300, 500, 1);
    ASSERT_EQ(g.turnState, CGame::TURN_AIM);
    EXPECT_GT(g.nodeCount, 0);
    g.TouchIn(100, 300, 2);
    g.TouchMove(100, 1000, 2);
    g.TouchOut(100, 300, 2);
    EXPECT_EQ(g.turnState, CGame::TURN_AIM) << "the second touch is ignored, release included";
    g.TouchMove(300, 950, 1);
    EXPECT_EQ(g.nodeCount, 0) << "outside the zone the guide goes, the aim stays";
    EXPECT_EQ(g.turnState, CGame::TURN_AIM);
    g.TouchOut(300, 943, 1);
    EXPECT_EQ(g.turnState, CGame::TURN_READY) << "released at launchY + 33: cancelled";
    // -1 means that no touch is followed, which lets the next one aim.
    EXPECT_EQ(g.touchId, -1);

    struct Case {
        int downY, upY;
        int state;
    };
    // With launchY at 910, a touch may go down as low as 932 but be released as low as 942, ten
    // pixels further. The top limit is the same for both: 143 is already outside.
    const Case cases[] = {
        {933, 500, CGame::TURN_READY},   // a touch down at launchY + 23 does not aim
        {932, 942, CGame::TURN_VOLLEY},  // down just inside, up just inside
        {144, 143, CGame::TURN_READY},   // released above the zone
        {143, 500, CGame::TURN_READY},
    };
    for (const Case& c : cases) {
        // Set back for each case, since the one that fires leaves the turn in its volley.
        g.turnState = CGame::TURN_READY;
        g.TouchIn(320, c.downY, 5);
        g.TouchOut(320, c.upY, 5);
        EXPECT_EQ(g.turnState, c.state) << c.downY << " then " << c.upY;
    }
    // Of all the touches above, only the second case fired.
    EXPECT_EQ(Played("shot"), 1);
}

TEST_F(TurnTest, UnhandledMessagesChangeNothing) {
    Start(Rows(3));
    CGame& g = *game;
    const CGame::Cell before = g.board[6][5];
    const int state = g.turnState, balls = g.ballCount, coins = g_Coin;
    // Message types the game has no use for, followed by type 0, the buttons' type, with ids that
    // are unknown or not on offer in this state.
    for (int type : {2, 4, 8, 500}) g.SendMess(type, 7, 2, 2);
    g.SendMess(0, 12345, 2, 0);
    g.SendMess(0, 48, 2, 0);  // recall and speed are not up while aiming
    g.SendMess(0, 49, 2, 0);
    g.SendMess(0, 21, 2, 0);  // no next stage before a clear
    EXPECT_EQ(g.turnState, state);
    EXPECT_EQ(g.ballCount, balls);
    EXPECT_EQ(g.speedStep, 1);
    EXPECT_EQ(g_Coin, coins);
    // -1 stands for no requested switch of screen.
    EXPECT_EQ(NextState, -1);
    EXPECT_EQ(memcmp(&before, &g.board[6][5], sizeof before), 0);
}

TEST_F(TurnTest, TheClearPaysOnceAndTheNextStageStopsAtThreeHundred) {
    // Stage 5 lies below the progress of 7, so the progress must not fall back. Stage 300 lies
    // above it and raises it to 300.
    for (int stage : {5, 300}) {
        g_Coin = 10;
        g_CurPlaySlot = 7;
        g_SelectStage = stage;
        CGame g;
        g.SetGameClear();
        g.SetGameClear();
        EXPECT_EQ(g.endState, CGame::END_CLEAR);
        EXPECT_EQ(g_Coin, 10 + stage) << "the stage number in coins, once";
        EXPECT_EQ(g_CurPlaySlot, std::max(7, stage));
        EXPECT_EQ(g_GetCoin, stage);
        g.SendMess(0, 21, 2, 0);
        // Stage 5 leads to 6, while 300 stays 300. The game screen is requested either way, so the
        // last stage is simply played again.
        EXPECT_EQ(g_SelectStage, stage == 300 ? 300 : stage + 1);
        EXPECT_EQ(NextState, PROC_GAME);
    }
}

TEST_F(TurnTest, ThePauseFreezesTheLogicAndTheBackKeyTogglesIt) {
    Start(Rows(3));
    CGame& g = *game;
    Shoot(320, 500);
    Frame();
    // Taken with the ball already under way. Equality after five paused frames shows that the
    // flight stood still, and a smaller y after the resume shows it rising again.
    const float y = g.balls[0].y;
    g.BackKey();
    EXPECT_TRUE(g.pauseOpen);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(g.balls[0].y, y);
    g.SendMess(0, 22, 2, 0);
    EXPECT_FALSE(g.pauseOpen);
    Frame();
    EXPECT_LT(g.balls[0].y, y);

    g.endState = CGame::END_OVER;
    g.BackKey();
    EXPECT_FALSE(g.pauseOpen) << "no pause on an end screen";
}

TEST_F(TurnTest, PaidItemsWaitThenAct) {
    Start(Rows(3));
    CGame& g = *game;
    g_Coin = 250;
    // With 0 the extra balls cost coins. Otherwise the first purchase would ask for an
    // advertisement.
    g_bFreeBall = 0;

    g.ballCount = 10;
    g.SendMess(0, 44, 2, 0);
    EXPECT_EQ(g.turnState, CGame::TURN_WAIT);
    EXPECT_EQ(g_Coin, 150);
    // The wait lasts 30 frames and the balls are added on the last one: nothing after 29, then 10
    // * 60 / 100 = 6. The power ball below is set at once instead.
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_EQ(g.extraBalls, 0);
    Frame();
    EXPECT_EQ(g.turnState, CGame::TURN_READY);
    EXPECT_EQ(g.extraBalls, 6) << "60 % of the balls, for the next volley";

    g.SendMess(0, 45, 2, 0);
    EXPECT_TRUE(g.powerBall);
    g.SendMess(0, 45, 2, 0);
    EXPECT_EQ(g_Coin, 50) << "a second power ball is not sold";
    for (int i = 0; i < 30; ++i) Frame();
    g.SendMess(0, 43, 2, 0);
    EXPECT_EQ(g.turnState, CGame::TURN_READY) << "50 coins buy no lightning";
    EXPECT_EQ(g.board[6][5].hp, 50);
    // Two sales of 100 each. The refused power ball and the refused lightning are not counted.
    EXPECT_EQ(g_UseCoin, 200);
}

TEST_F(TurnTest, LightningLeavesAtLeastOneHitPointAndSparesTheLastTwoColumns) {
    Start(MapText("balls 1\n"));
    CGame& g = *game;
    struct Case {
        int col, hp, after;
    };
    // A block keeps 60 % of its points, rounded down but never below 1: 3 gives 1.8 and so 1, 1
    // gives 0.6 and is held at 1. Columns 9 and 10 keep their 10.
    const Case cases[] = {{0, 1, 1},    {1, 10, 6},  {2, 2, 1},   {3, 3, 1},
                          {4, 100, 60}, {9, 10, 10}, {10, 10, 10}};
    for (const Case& c : cases) Put(4, c.col, 1, c.hp);
    g_Coin = 100;
    g.SendMess(0, 43, 2, 0);
    for (const Case& c : cases) EXPECT_EQ(g.board[4][c.col].hp, c.after) << c.hp;
    EXPECT_EQ(g.board[4][0].kind, 1);
    EXPECT_EQ(g.waitLimit, 10);
    EXPECT_EQ(Played("lighting"), 1);
}

TEST_F(TurnTest, AContinueClearsTheBottomRowsAndThenDropsAnEmptyBoard) {
    Start(MapText("balls 1\n"));
    CGame& g = *game;
    // Two full rows of 11 blocks make the 22 that the continue destroys. The item between them in
    // row 12 must survive.
    for (int c = 0; c < 11; ++c) Put(11, c, 1, 9), Put(13, c, 2, 9);
    Put(12, 4, 6, 0);
    g_TotalInvader = 100;
    g.SetGameOver();
    // Enough for two continues at 200 each. The 50 left over make the third one fail.
    g_Coin = 450;
    g.combo = 3;
    g.SendMess(0, 51, 2, 0);
    EXPECT_EQ(g.endState, CGame::END_PLAYING);
    EXPECT_EQ(g_Coin, 250);
    EXPECT_EQ(g_CurInvader, 22);
    // Every destroyed block pays ten times the running combo, which then goes up by one. From 3,
    // the first block pays 30 and the 22nd pays 240, 2970 in all.
    EXPECT_EQ(g.score, 10 * (3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 +
                             18 + 19 + 20 + 21 + 22 + 23 + 24));
    EXPECT_EQ(g.board[12][4].kind, 6) << "items stay";
    EXPECT_EQ(g.turnState, CGame::TURN_WAIT);
    for (int i = 0; i < 30; ++i) Frame();
    // An item is left in row 12, column 4: the board is not empty, no drop.
    EXPECT_EQ(g.turnState, CGame::TURN_READY);

    g.SetGameOver();
    // With the item gone the board is empty, so the same wait now ends in an advance instead of a
    // ready turn.
    g.board[12][4].kind = 0;
    g.SendMess(0, 51, 2, 0);
    EXPECT_EQ(g_Coin, 50) << "paid again";
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(g.turnState, CGame::TURN_ADVANCE) << "nothing left in columns 0 to 8";

    g.turnState = CGame::TURN_READY;
    g.SetGameOver();
    g.SendMess(0, 51, 2, 0);
    EXPECT_EQ(g.endState, CGame::END_OVER) << "50 coins buy no continue";
}

TEST_F(TurnTest, TheAdvertisementRewardFollowsItsType) {
    Start(Rows(3));
    CGame& g = *game;
    g.SendMess(0, 44, 2, 0);
    EXPECT_EQ(g_AdType, 1) << "the first extra balls of a stage are paid by an advertisement";
    // Asking for the advertisement starts nothing. The wait begins only when the reward message
    // arrives, and that also uses up the free offer.
    EXPECT_EQ(g.turnState, CGame::TURN_READY);
    g.SendMess(MESS_AD_REWARD, 0, 0, 0);
    EXPECT_EQ(g.turnState, CGame::TURN_WAIT);
    EXPECT_EQ(g_bFreeBall, 0);

    g.turnState = CGame::TURN_READY;
    g.SetGameOver();
    // Asks for an advertisement of type 0, whose reward leads to the same action 51 as the
    // continue paid with coins.
    g.SendMess(0, 52, 2, 0);
    EXPECT_EQ(g_AdType, 0);
    g.SendMess(MESS_AD_REWARD, 0, 0, 0);
    EXPECT_EQ(g.endState, CGame::END_PLAYING) << "continued";
    EXPECT_EQ(g.pendingAction, 51);
}

}  // namespace
