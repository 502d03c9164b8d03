// The game screen draws through the renderer on a record device in every state it reaches,
// without GL.
#include <gtest/gtest.h>

#include "game_env.h"
#include "render/graphics.h"

namespace {

using testenv::MapFixture;

class DrawTest : public testenv::GameEnv {
protected:
    void SetUp() override {
        GameEnv::SetUp();
        g_Grp = new Graphics();
    }
    void TearDown() override {
        delete g_Grp;
        g_Grp = nullptr;
        GameEnv::TearDown();
    }
};

TEST_F(DrawTest, EveryTurnStateDrawsOnTheRecordDevice) {
    Start(MapFixture("open_field"), false);
    game->Draw();  // the intro
    for (int i = 0; i < 100 && game->turnState == CGame::TURN_INTRO; ++i) Frame();
    device.clearDraws();
    game->Draw();
    EXPECT_GT(device.draws().size(), 10u) << "the board's blocks";
    game->TouchIn(200, 500, 0);
    game->Draw();  // aiming, with the guide
    game->TouchOut(200, 500, 0);
    for (int i = 0; i < 2000 && game->turnState != CGame::TURN_READY; ++i) {
        Frame();
        game->Draw();
    }
    EXPECT_EQ(game->turnState, CGame::TURN_READY);

    delete g_Grp;
    g_Grp = nullptr;
    game->Draw();  // without a renderer nothing is drawn and nothing breaks
}

}  // namespace
