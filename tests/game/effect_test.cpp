// The effect table: slot order, a full table, and each type's life.
#include <gtest/gtest.h>

#include "game_env.h"

namespace {

using testenv::MapText;

// Clearing the table after the environment's own setup makes the first effect added land in slot
// 0, which the tests then read directly.
class EffectTest : public testenv::GameEnv {
protected:
    void SetUp() override {
        GameEnv::SetUp();
        game->ClearEffects();
    }
    // Scans the whole table, so an effect is counted whichever slot it sits in.
    int Count(int type) const {
        int n = 0;
        for (const CGame::Effect& e : game->effects) n += e.type == type;
        return n;
    }
};

TEST_F(EffectTest, EachTypeLivesItsFramesThenFreesItsSlot) {
    struct Case {
        int type;
        int frames;  // calls of ProcessEffect until the slot is free
    };
    const Case cases[] = {{CGame::EFFECT_TOUCH, 6},        {CGame::EFFECT_ROW_BEAM, 6},
                          {CGame::EFFECT_COLUMN_BEAM, 6},  {CGame::EFFECT_DEFLECTOR, 6},
                          {CGame::EFFECT_BREAK, 7},        {CGame::EFFECT_BOMB, 8},
                          {CGame::EFFECT_FLYING_BALL, 20}, {CGame::EFFECT_EXTRA_BALL, 20},
                          {CGame::EFFECT_TRAP, 4},         {CGame::EFFECT_SCORE, 41}};
    // Only slot 0 is watched, so each case relies on the one before having freed it. The cap of
    // 100 calls turns an effect that never ends into a failed count instead of a hang.
    for (const Case& c : cases) {
        ASSERT_TRUE(game->AddEffect(c.type, 100, 400));
        int frames = 0;
        while (game->effects[0].type != 0 && frames < 100) game->ProcessEffect(), ++frames;
        EXPECT_EQ(frames, c.frames) << "type " << c.type;
        EXPECT_EQ(game->effectsUsed, 0);
    }
}

TEST_F(EffectTest, AScoreWaitsTwentyFramesThenRisesTwentyPixels) {
    game->AddEffect(CGame::EFFECT_SCORE, 100, 400, 0, 30);
    std::vector<float> ys;
    // ys[i] holds the height after call i + 1: the first 20 calls leave it at 400, calls 21 to 40
    // each raise it by one pixel to 380, and call 41 frees the slot.
    for (int i = 0; i < 41; ++i) {
        game->ProcessEffect();
        ys.push_back(game->effects[0].y);
    }
    EXPECT_EQ(ys[19], 400);
    EXPECT_EQ(ys[20], 399);
    EXPECT_EQ(ys[39], 380);
    EXPECT_EQ(game->effects[0].type, CGame::EFFECT_NONE);
}

TEST_F(EffectTest, ACoinJumpsUpAndFallsToTheLaunchLine) {
    game->AddEffect(CGame::EFFECT_COIN, 100, 400, 0, 100, -30);
    float top = 400;
    int frames = 0;
    while (game->effects[0].type != 0 && frames < 200) {
        game->ProcessEffect();
        ++frames;
        // The height is sampled only while the slot is taken, so whatever a freed slot holds
        // cannot pass for the peak. The rise is 15 steps averaging 16 pixels, 240 in all.
        if (game->effects[0].type) top = std::min(top, game->effects[0].y);
    }
    EXPECT_EQ(frames, 43);
    EXPECT_FLOAT_EQ(top, 400 - 240) << "30 + 28 + ... + 2 up";
}

TEST_F(EffectTest, NewEffectsTakeTheFirstFreeSlotAndAFullTableDropsThem) {
    // Slot 7 gets a touch effect, which lives 6 calls, among bombs that live 8. Six calls
    // therefore open exactly one hole in the middle of a full table.
    for (int i = 0; i < CGame::EFFECT_MAX; ++i)
        ASSERT_TRUE(game->AddEffect(i == 7 ? CGame::EFFECT_TOUCH : CGame::EFFECT_BOMB, 0, 0)) << i;
    EXPECT_FALSE(game->AddEffect(CGame::EFFECT_SCORE, 0, 0));
    for (int i = 0; i < 6; ++i) game->ProcessEffect();
    ASSERT_EQ(game->effects[7].type, CGame::EFFECT_NONE) << "the short one is gone";
    ASSERT_TRUE(game->AddEffect(CGame::EFFECT_EXTRA_BALL, 5, 5));
    EXPECT_EQ(game->effects[7].type, CGame::EFFECT_EXTRA_BALL);
    EXPECT_FALSE(game->AddEffect(CGame::EFFECT_EXTRA_BALL, 5, 5));

    // A block destroyed now scores without its pop-up.
    Start(MapText("balls 1\n"));
    // No slot is left for the pop-up when the block breaks. The total of 10 keeps this single
    // block from clearing the stage, and a combo of 1 makes it worth 10 points.
    for (int i = 0; i < CGame::EFFECT_MAX; ++i) game->AddEffect(CGame::EFFECT_BOMB, 0, 0);
    g_TotalInvader = 10;
    game->combo = 1;
    Put(5, 5, 1, 1);
    Fly(0, 322, 520, 0, -2);
    for (int i = 0; i < 30 && g_CurInvader == 0; ++i) SubStep();
    EXPECT_EQ(g_CurInvader, 1);
    EXPECT_EQ(game->score, 10);
    EXPECT_EQ(Count(CGame::EFFECT_SCORE), 0);
}

TEST_F(EffectTest, ExtraBallsFlyFromTheTopEdgeToTheLauncher) {
    game->launchX = 320;
    game->launchY = BoardGeometry::LAUNCH_Y;
    game->AddBall();
    ASSERT_EQ(Count(CGame::EFFECT_FLYING_BALL), 20);
    const CGame::Effect& first = game->effects[0];
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, CGame::TOP);
    EXPECT_EQ(first.vx, 32);
    EXPECT_EQ(first.vy, 76);
    // Ball i starts at x = 32 * i on the top edge and covers a tenth of its distance to the
    // launcher per frame, cut to a whole number: ball 19 starts at 608, and -288 / 10 gives -28.
    EXPECT_EQ(game->effects[19].vx, (320 - 32 * 19) / 10) << "integer division: -28";
    game->ProcessEffect();
    EXPECT_EQ(game->effects[0].x, 32);
    EXPECT_EQ(game->pendingAction, 44);
    EXPECT_EQ(Played("plusball"), 1);
}

}  // namespace
