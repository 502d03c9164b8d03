// The hint: its guide aims where the bot would shoot, it shows after a search of a few frames,
// it is paid once by a hint or by coins, and a volley fired first drops it unpaid.
#include <gtest/gtest.h>

#include <cstring>

#include "game/game_bot.h"
#include "game/hint.h"
#include "game_env.h"

namespace {

using testenv::MapFixture;

class HintTest : public testenv::GameEnv {
protected:
    void SetUp() override {
        GameEnv::SetUp();
        ClearHint();
        Start(MapFixture("open_field"));
    }
    void Press() { game->SendMess(MESS_CONTROL, CGame::ID_HINT, 2, 0); }
    // Frames until the guide shows; -1 when it does not within `limit`.
    int FramesToShow(int limit = 30) {
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (HintShown()) return n;
        }
        return -1;
    }
};

TEST_F(HintTest, TheGuideAimsWhereTheBotWouldShoot) {
    for (int turn = 0; turn < 3; ++turn) {
        int x = 0, y = 0;
        Bot().ChooseShot(*game, &x, &y);
        const int before = g_CurInvader;
        Press();
        const int frames = FramesToShow();
        ASSERT_GT(frames, 1) << "searched over several frames";
        EXPECT_LE(frames, (Bot::PROBES_MAX + HINT_PROBES_A_FRAME - 1) / HINT_PROBES_A_FRAME + 1);
        EXPECT_EQ(HintX(), x) << turn;
        EXPECT_EQ(HintY(), y) << turn;
        EXPECT_EQ(g_CurInvader, before) << "the probes leave the game as it was";
        EXPECT_EQ(game->turnState, CGame::TURN_READY);

        // The dots are the game's own guide for that point.
        CGame& g = *game;
        g.MakeNode(x, y);
        ASSERT_EQ(HintNodeCount(), g.nodeCount);
        for (int i = 0; i < g.nodeCount; ++i) {
            EXPECT_EQ(HintNodeX(i), g.nodes[i][0]);
            EXPECT_EQ(HintNodeY(i), g.nodes[i][1]);
        }
        // Shown for the turn: firing takes it away.
        Shoot(x, y);
        EXPECT_FALSE(HintShown());
        RunTurn();
        if (game->endState != CGame::END_PLAYING) break;
    }
}

TEST_F(HintTest, APlayersHintGoesFirstThenCoinsAndWithNeitherNothingHappens) {
    const struct {
        int hints, coins;
        bool shown;
        int hintsAfter, coinsAfter;
    } cases[] = {
        {3, 500, true, 2, 500},
        {1, 0, true, 0, 0},
        {0, 120, true, 0, 120 - HINT_PRICE},
        {0, HINT_PRICE - 1, false, 0, HINT_PRICE - 1},
    };
    for (const auto& c : cases) {
        ClearHint();
        g_ItemHint = c.hints;
        g_Coin = c.coins;
        g_UseCoin = 0;
        Press();
        EXPECT_EQ(FramesToShow() > 0, c.shown) << c.hints << " hints, " << c.coins << " coins";
        EXPECT_EQ(g_ItemHint, c.hintsAfter);
        EXPECT_EQ(g_Coin, c.coinsAfter);
        EXPECT_EQ(g_UseCoin, c.coins - c.coinsAfter);
        // A second press while it shows asks nothing more.
        Press();
        Frame();
        EXPECT_EQ(g_ItemHint, c.hintsAfter);
        EXPECT_EQ(g_Coin, c.coinsAfter);
    }
}

TEST_F(HintTest, AVolleyFiredDuringTheSearchDropsItUnpaid) {
    g_ItemHint = 1;
    Press();
    Frame();
    ASSERT_TRUE(HintSearching());
    Shoot(300, 500);
    ASSERT_EQ(game->turnState, CGame::TURN_VOLLEY);
    RunTurn();
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(HintSearching());
    EXPECT_EQ(g_ItemHint, 1);
    // Nor does a hint start while the balls fly.
    Shoot(300, 500);
    Press();
    EXPECT_FALSE(HintSearching());
}

TEST_F(HintTest, TheProbesPlayNoSound) {
    audio.played.clear();
    Press();
    ASSERT_GT(FramesToShow(), 0);
    EXPECT_TRUE(audio.played.empty());
}

}  // namespace
