// Aiming and firing: the aim's lower limit and guide, the volley's velocity and launch gaps,
// landing and gathering, the end of a volley, recall and speed.
#include <gtest/gtest.h>

#include <cmath>

#include "game_env.h"

namespace {

using testenv::MapText;

// Every test starts from a one-ball map with the launcher at x 320 on the launch line, y 910. Some
// call MakeNode or SetFire directly to check the aim alone; the others fire with Shoot and then
// advance by sub-steps, frames or whole turns.
class FireTest : public testenv::GameEnv {
protected:
    void SetUp() override {
        GameEnv::SetUp();
        Start(MapText("balls 1\n"));
    }
};

TEST_F(FireTest, TheAimStaysAboveTheLineFromThirtyThreeUpAtTheWallToTheLauncher) {
    struct Case {
        float launchX;
        int x, y, clamped;
    };
    // The limit rises in proportion to the distance from the launcher, reaching 33 at the wall.
    // From 320 to the wall at 14 is 306 pixels, so an aim at x 167 is 153 away and may go no lower
    // than 910 - 16.5, which is cut to 893. At x -50 the distance is 370, the rise about 39.9 and
    // the limit 870.
    const Case cases[] = {
        {320, 14, 905, 877},                         // at the wall, 33 above the launch line
        {320, 626, 900, 877}, {320, 167, 905, 893},  // halfway: about 16 above
        {320, 100, 500, 500},                        // well above: unchanged
        {320, 320, 930, 910},  // straight at the launcher: the launch line itself
        {320, -50, 905, 870},  // beyond the wall the line goes on
        {14, 5, 905, 877},     // launcher against the wall it aims at
        {626, 700, 920, 877},
    };
    for (const Case& c : cases) {
        game->launchX = c.launchX;
        EXPECT_EQ(game->MakeNode(c.x, c.y), c.clamped) << c.launchX << ": " << c.x << "," << c.y;
        EXPECT_GT(game->nodeCount, 0);
        for (int i = 0; i < game->nodeCount; ++i) {
            // With the launcher against the wall there is no distance to divide the rise by, so
            // this also checks that no guide point becomes NaN.
            EXPECT_FALSE(std::isnan(game->nodes[i][0]) || std::isnan(game->nodes[i][1]));
            EXPECT_GE(game->nodes[i][0], BoardGeometry::LEFT);
            EXPECT_LE(game->nodes[i][0], BoardGeometry::WALL_RIGHT);
            EXPECT_GE(game->nodes[i][1], BoardGeometry::TOP);
        }
    }
}

TEST_F(FireTest, TheGuideStepsTwentyFourAndBouncesOffTheWalls) {
    // The aim lies 906 left and 99 up, just above the limit there, so it is not clamped. The
    // larger component moves 24 per point: point 11 is at 320 - 12 * 24 = 32, the next would be at
    // 8, beyond the wall, and is held at 14.
    game->MakeNode(14 - 600, 877 - 66);  // far left and shallow: x is the larger component
    EXPECT_EQ(game->nodeCount, 35);
    EXPECT_FLOAT_EQ(game->nodes[0][0], 320 - 24);
    EXPECT_FLOAT_EQ(game->nodes[11][0], 32);
    EXPECT_FLOAT_EQ(game->nodes[12][0], 14) << "clamped at the wall";
    EXPECT_FLOAT_EQ(game->nodes[13][0], 38) << "and back";

    // Point 31 would be at 910 - 32 * 24 = 142, one pixel past the ceiling, so it is held at 143
    // and the next comes down by 24.
    game->MakeNode(320, 200);  // straight up to the ceiling and back
    EXPECT_EQ(game->nodeCount, 35);
    EXPECT_FLOAT_EQ(game->nodes[0][1], 910 - 24);
    EXPECT_FLOAT_EQ(game->nodes[31][1], 143) << "clamped at the ceiling";
    EXPECT_FLOAT_EQ(game->nodes[32][1], 167);
    EXPECT_FLOAT_EQ(game->nodes[34][0], 320);
}

TEST_F(FireTest, TheLargerVelocityComponentIsTheBallSpeed) {
    struct Case {
        int x, y;
        float dx, dy;
    };
    // The offset from the launcher is scaled until its larger component is 2. Aiming at (220, 710)
    // gives (-100, -200), hence (-1, -2). An aim at the launcher has no direction to scale and
    // needs its own answer.
    const Case cases[] = {
        {320, 500, 0, -2}, {14, 877, -2, -2 * 33.0f / 306}, {420, 810, 2, -2}, {220, 710, -1, -2},
        {320, 910, 0, -2},  // aimed at the launcher itself: straight up
    };
    for (const Case& c : cases) {
        game->ballCount = 1;
        game->SetFire(c.x, c.y);
        EXPECT_FLOAT_EQ(game->balls[0].dx, c.dx) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(game->balls[0].dy, c.dy) << c.x << "," << c.y;
        EXPECT_EQ(game->combo, 1);
        EXPECT_FALSE(game->buttonsEnabled);
    }
}

TEST_F(FireTest, BallsLeaveTwentyFourSubStepsApartAndGatherWhereTheFirstLanded) {
    CGame& g = *game;
    g.ballCount = 3;
    Shoot(200, 700);
    ASSERT_EQ(g.turnState, CGame::TURN_VOLLEY);
    std::vector<int> leaves;
    for (int step = 1; step <= 60; ++step) {
        const int before = g.launched;
        SubStep();
        // A rise in the launched count marks the sub-step in which a ball left. The first goes at
        // once and the others follow 24 sub-steps apart, so 60 sub-steps are enough to see all
        // three.
        if (g.launched > before) leaves.push_back(step);
    }
    EXPECT_EQ(leaves, (std::vector<int>{1, 25, 49}));

    float landedAt = -1;
    int frames = 0;
    while (g.turnState == CGame::TURN_VOLLEY && frames < 5000) {
        Frame();
        ++frames;
        // The gathering point is noted in the first frame the launcher leaves state 0. Comparing
        // it with the final value shows that the balls landing later did not move it.
        if (landedAt < 0 && g.launcherState != 0) landedAt = g.collectX;
    }
    ASSERT_EQ(g.turnState, CGame::TURN_ADVANCE);
    EXPECT_EQ(g.returned, 3);
    EXPECT_EQ(g.collectX, landedAt);
    EXPECT_EQ(g.launchX, landedAt) << "the launcher ends where the first ball landed";
    EXPECT_GE(landedAt, BoardGeometry::LEFT);
    EXPECT_LE(landedAt, BoardGeometry::WALL_RIGHT);
    EXPECT_EQ(g.launchY, BoardGeometry::LAUNCH_Y);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.balls[i].x, landedAt);
    EXPECT_TRUE(g.buttonsEnabled);
    RunTurn();
    EXPECT_EQ(g.turnState, CGame::TURN_READY);
}

TEST_F(FireTest, AVolleyOfOneEndsWhenTheLauncherHasSlidToItsLandingPoint) {
    CGame& g = *game;
    g.ballCount = 1;
    Shoot(600, 860);
    int frames = 0;
    while (g.launcherState != 2 && frames < 5000) Frame(), ++frames;
    ASSERT_EQ(g.launcherState, 2);
    EXPECT_EQ(g.launchX, g.collectX);
    EXPECT_EQ(g.turnState, CGame::TURN_VOLLEY) << "the end comes in the frame after";
    Frame();
    EXPECT_EQ(g.turnState, CGame::TURN_ADVANCE);
}

TEST_F(FireTest, AVolleyOfNoBallsEndsAtOnce) {
    CGame& g = *game;
    // With no ball to land, nothing would ever set a gathering point, so the volley has to end by
    // itself and leave the launcher where it was.
    g.ballCount = 0;
    Shoot(320, 500);
    ASSERT_EQ(g.turnState, CGame::TURN_VOLLEY);
    EXPECT_EQ(g.volleyCount, 0);
    Frame();
    EXPECT_EQ(g.turnState, CGame::TURN_ADVANCE);
    EXPECT_EQ(g.launchX, 320);
}

TEST_F(FireTest, ExtraBallsFlyButOnlyTheOwnedBallsAreWaitedFor) {
    CGame& g = *game;
    g.ballCount = 1;
    g.extraBalls = 2;
    Shoot(320, 300);
    EXPECT_EQ(g.volleyCount, 3);
    // The volley holds 1 + 2 balls, but only the owned one counts as in the air, and that count
    // decides when the volley is over.
    EXPECT_EQ(g.inAir, 1);
    RunTurn();
    EXPECT_LT(g.returned, 3) << "the volley ended before the extra balls were back";
    EXPECT_EQ(g.extraBalls, 0) << "for one volley only";
}

TEST_F(FireTest, TheSpeedButtonStepsOneTwoFourFourAndSetsTheSubStepsAFrame) {
    CGame& g = *game;
    g.ballCount = 1;
    Shoot(320, 200);
    Frame();
    EXPECT_FLOAT_EQ(g.balls[0].y, 910 - 9 * 2) << "launched in the first of 10 sub-steps";
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        // Message 49 is the speed button. The presses come after the first frame, so the change
        // shows only in the next one: 9 moves at speed 1 and then 40 at speed 4 make the 49
        // checked below.
        g.SendMess(0, 49, 2, 0);
        steps.push_back(g.speedStep);
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 4, 4}));
    Frame();
    EXPECT_FLOAT_EQ(g.balls[0].y, 910 - 49 * 2);
    RunTurn();
    EXPECT_EQ(g.speedStep, 1) << "back to 1 after the advance";
}

TEST_F(FireTest, EachSpeedMovesABallItsOwnNumberOfSubStepsAFrame) {
    // Straight up at 2 pixels a sub-step on an empty board: in the first frame the ball leaves
    // in the first sub-step and moves in the others; in the second it moves in all of them.
    struct Case {
        int presses;
        float firstFrame, secondFrame;
    };
    const Case cases[] = {
        {0, 2 * 9, 2 * 10},   // 10 sub-steps
        {1, 2 * 17, 2 * 18},  // 18
        {2, 2 * 39, 2 * 40},  // 40
        {3, 2 * 39, 2 * 40},  // still 40
    };
    CGame& g = *game;
    g_TotalInvader = 1000;  // an empty board that is not a cleared stage
    for (const Case& c : cases) {
        g.ballCount = 1;
        Shoot(320, 200);
        ASSERT_EQ(g.turnState, CGame::TURN_VOLLEY);
        // The speed falls back to 1 after each advance, so every case presses the button again
        // once its own volley has begun.
        for (int i = 0; i < c.presses; ++i) g.SendMess(0, 49, 2, 0);
        Frame();
        EXPECT_FLOAT_EQ(910 - g.balls[0].y, c.firstFrame) << c.presses << " presses";
        const float y = g.balls[0].y;
        Frame();
        EXPECT_FLOAT_EQ(y - g.balls[0].y, c.secondFrame) << c.presses << " presses";
        RunTurn();
        // The next case fires at x 320 again, which is straight up only if the launcher is still
        // there.
        ASSERT_EQ(g.launchX, 320) << "landed where it left";
    }
}

TEST_F(FireTest, TheRecallBringsEveryBallHomeThroughTheBlocks) {
    CGame& g = *game;
    // With 99 hits to take, the block outlasts the four balls' strikes before the recall.
    Put(3, 5, 1, 99);
    g.ballCount = 4;
    Shoot(250, 300);
    for (int i = 0; i < 30; ++i) Frame();
    g.SendMess(0, 48, 2, 0);
    // Read after the recall, so that strikes made before it do not count against the check.
    const int hp = g.board[3][5].hp;
    int frames = 0;
    while (g.turnState == CGame::TURN_VOLLEY && frames < 2000) Frame(), ++frames;
    EXPECT_EQ(g.turnState, CGame::TURN_ADVANCE);
    EXPECT_EQ(g.board[3][5].hp, hp) << "recalled balls strike nothing";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.balls[i].state, CGame::BALL_ROLLING_HOME) << i;
}

TEST_F(FireTest, AVolleyIsBoundedByTheBallTable) {
    CGame& g = *game;
    // More balls are owned than the table can hold. The volley is cut to the table's size while
    // the owned count stays as it was.
    g.ballCount = 1200;
    Shoot(320, 300);
    EXPECT_EQ(g.volleyCount, CGame::BALL_MAX);
    EXPECT_EQ(g.inAir, CGame::BALL_MAX);
    // Two presses bring the speed to 4, so this long volley takes fewer frames to launch and land.
    g.SendMess(0, 49, 2, 0);
    g.SendMess(0, 49, 2, 0);
    int frames = 0;
    while (g.turnState == CGame::TURN_VOLLEY && frames < 5000) Frame(), ++frames;
    EXPECT_EQ(g.turnState, CGame::TURN_ADVANCE);
    EXPECT_EQ(g.ballCount, 1200) << "the owned balls stay owned";
}

}  // namespace
