// The game screen's controls as the overlays and the turn change them: the head-up set, the
// pause menu with its sound switch, the clear and game-over screens, the extra-ball button's
// two pictures, and purchases that the coins do not cover.
#include <gtest/gtest.h>

#include "core/process.h"
#include "game_env.h"

namespace {

using testenv::MapText;

class OverlayTest : public testenv::GameEnv {
protected:
    // A control that is not in the table has a negative slot index; a disabled one still has its
    // slot, so presence and GetEnable are checked separately.
    bool Has(int id) const { return game->ui.GetSlotIndex(id) >= 0; }
    // The frame of a control's picture, or -1 when the picture is not from SHEET_IMAGE, so an
    // equal frame number on another sheet does not pass.
    int Frame9(int id) const {
        int sheet = -1, frame = -1;
        game->ui.GetImage(id, &sheet, &frame);
        return sheet == CGame::SHEET_IMAGE ? frame : -1;
    }
    // Three balls against a single block of 50 hit points, so that a shot or two is not expected
    // to clear the stage and end the test early.
    StageMap OneBlock() {
        StageMap map;
        map.startBalls = 3;
        map.resize(2);
        map.at(0, 5) = {1, 0, 50};
        return map;
    }
};

TEST_F(OverlayTest, TheHeadUpButtonsSwitchBetweenAimingAndFlight) {
    Start(OneBlock());
    CGame& g = *game;
    for (int id : {13, 43, 44, 45, 48, 49}) EXPECT_TRUE(Has(id)) << id;
    EXPECT_EQ(Frame9(44), 154) << "the first extra balls are offered for a video";
    // The two groups are opposites: 43 to 45 work while aiming, 48 and 49 while the balls fly, and
    // the shot below swaps them.
    for (int id : {43, 44, 45}) EXPECT_EQ(g.ui.GetEnable(id), 1) << id;
    for (int id : {48, 49}) EXPECT_EQ(g.ui.GetEnable(id), 0) << id;
    Shoot(320, 500);
    for (int id : {43, 44, 45}) EXPECT_EQ(g.ui.GetEnable(id), 0) << id;
    for (int id : {48, 49}) EXPECT_EQ(g.ui.GetEnable(id), 1) << id;
    g.Free();
    EXPECT_FALSE(Has(13)) << "the table goes with the screen";
}

TEST_F(OverlayTest, ThePauseMenuBringsItsButtonsAndTheSoundSwitchItsPicture) {
    Start(OneBlock());
    CGame& g = *game;
    // Set before the menu opens, because the switch takes its picture from this option: 72 for on,
    // 73 for off.
    g_GameOption[0] = 1;
    g.BackKey();
    for (int id : {19, 20, 22, 28}) EXPECT_TRUE(Has(id)) << id;
    EXPECT_EQ(Frame9(28), 72);
    g.SendMess(MESS_CONTROL, CGame::ID_SOUND, MESS_EVENT_FIRED, 0);
    EXPECT_EQ(g_GameOption[0], 0);
    EXPECT_EQ(Frame9(28), 73);
    // The same key that opened the menu closes it, and its buttons must leave the table with it.
    g.BackKey();
    EXPECT_FALSE(g.pauseOpen);
    for (int id : {19, 20, 22, 28}) EXPECT_FALSE(Has(id)) << id;

    // Opens the menu by its button this time, with the option already off, so the picture must be
    // right without a press of the switch.
    g_GameOption[0] = 0;
    g.SendMess(MESS_CONTROL, CGame::ID_PAUSE, MESS_EVENT_FIRED, 0);
    EXPECT_EQ(Frame9(28), 73) << "opened with the sound off";
}

TEST_F(OverlayTest, EndScreensBringTheirButtonsAndIgnoreTheBackKey) {
    struct Case {
        int stage;
        bool clear;
        std::vector<int> present, absent;
    };
    const Case cases[] = {
        {1, true, {19, 20, 21}, {51, 52}},
        {300, true, {19, 20}, {21, 51, 52}},  // no next stage after the last
        {1, false, {19, 20, 51, 52}, {21}},
    };
    for (const Case& c : cases) {
        // A new game for each case, so that no buttons of the previous end screen are left in the
        // table.
        game = std::make_unique<CGame>();
        Start(OneBlock());
        // Start writes the map as stage 1 and selects it, so the case's stage can only be set
        // afterwards.
        g_SelectStage = c.stage;
        CGame& g = *game;
        if (c.clear) {
            g.SetGameClear();
        } else {
            g.SetGameOver();
        }
        for (int id : c.present) EXPECT_TRUE(Has(id)) << c.stage << " " << id;
        for (int id : c.absent) EXPECT_FALSE(Has(id)) << c.stage << " " << id;
        g.BackKey();
        EXPECT_FALSE(g.pauseOpen) << c.stage;
        EXPECT_FALSE(Has(22)) << "no pause menu over an end screen";
    }
    // The game is still that of the last case, the game over, which is the one with the continue
    // buttons.
    int sheet = -1, frame = -1;
    game->ui.GetImage(CGame::ID_HOME, &sheet, &frame);
    EXPECT_EQ(frame, 63);
    game->SendMess(MESS_CONTROL, CGame::ID_CONTINUE_AD, MESS_EVENT_FIRED, 0);
    // The press only asks for the video; the reward message is what carries out the continue and
    // takes the end screen away.
    game->SendMess(MESS_AD_REWARD, 0, 0, 0);
    for (int id : {19, 20, 51, 52}) EXPECT_FALSE(Has(id)) << "gone after a continue: " << id;
}

TEST_F(OverlayTest, TheFreeExtraBallsComeBackInEveryStage) {
    Start(OneBlock());
    game->SendMess(MESS_CONTROL, CGame::ID_EXTRA_BALLS, MESS_EVENT_FIRED, 0);
    game->SendMess(MESS_AD_REWARD, 0, 0, 0);
    // The reward uses up the free offer. The turns below then bring the board to its next advance,
    // after which the button shows its price.
    ASSERT_EQ(g_bFreeBall, 0);
    RunTurn();
    Shoot(320, 500);
    RunTurn();
    EXPECT_EQ(Frame9(44), 31) << "after the advance the button asks for coins";
    int sheet = -1, frame = -1;
    game->ui.GetSecondImage(44, &sheet, &frame);
    EXPECT_EQ(sheet, CGame::SHEET_TEXT);
    EXPECT_EQ(frame, 1);

    game = std::make_unique<CGame>();
    Start(OneBlock());
    // Nothing here sets the flag back by hand: starting a stage must do it, even though the last
    // one used the offer up.
    EXPECT_EQ(g_bFreeBall, 1);
    EXPECT_EQ(Frame9(44), 154);
}

TEST_F(OverlayTest, APurchaseTheCoinsDoNotCoverChangesNothing) {
    struct Case {
        int id, coins;
        bool over;
    };
    const Case cases[] = {
        {CGame::ID_LIGHTNING, 99, false},
        {CGame::ID_EXTRA_BALLS, 99, false},
        {CGame::ID_POWER_BALL, 99, false},
        {CGame::ID_CONTINUE_COINS, 199, true},
    };
    for (const Case& c : cases) {
        game = std::make_unique<CGame>();
        Start(OneBlock());
        CGame& g = *game;
        // Starting the stage makes the extra balls free again, so this comes after Start;
        // otherwise that button would offer a video and never look at the coins.
        g_bFreeBall = 0;
        // The continue is bought from the game-over screen, so that case needs the screen up
        // before the press.
        if (c.over) g.SetGameOver();
        g_Coin = c.coins;
        g_UseCoin = 0;
        const int hp = g.board[6][5].hp;
        g.SendMess(MESS_CONTROL, c.id, MESS_EVENT_FIRED, 0);
        EXPECT_EQ(g_Coin, c.coins) << c.id;
        EXPECT_EQ(g_UseCoin, 0) << c.id;
        EXPECT_EQ(g.turnState, CGame::TURN_READY) << c.id;
        EXPECT_EQ(g.endState, c.over ? CGame::END_OVER : CGame::END_PLAYING) << c.id;
        EXPECT_FALSE(g.powerBall) << c.id;
        EXPECT_EQ(g.board[6][5].hp, hp) << c.id;
    }
}

TEST_F(OverlayTest, HomeRetryAndNextLeaveTheScreen) {
    struct Case {
        int id;
        bool clear;
        int state, stage;
    };
    const Case cases[] = {
        {CGame::ID_HOME, true, PROC_TITLE, 7},
        {CGame::ID_RETRY, false, PROC_GAME, 7},
        {CGame::ID_NEXT, true, PROC_GAME, 8},
    };
    for (const Case& c : cases) {
        game = std::make_unique<CGame>();
        Start(OneBlock());
        g_SelectStage = 7;
        // Cleared for each case, so a state left by the one before cannot pass for this one's.
        NextState = -1;
        if (c.clear) {
            game->SetGameClear();
        } else {
            game->SetGameOver();
        }
        game->SendMess(MESS_CONTROL, c.id, MESS_EVENT_FIRED, 0);
        EXPECT_EQ(NextState, c.state) << c.id;
        EXPECT_EQ(g_SelectStage, c.stage) << c.id;
    }
}

}  // namespace
