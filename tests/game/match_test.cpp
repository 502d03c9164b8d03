// The game screen in a match: who wins, what the opponent is told, and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "game_env.h"
#include "platform/host.h"

namespace {

using E = GameStageStart;

// Checks the decision alone, without a game or a connection. An opponent's end of -1 gives the
// same outcomes here as one who is still playing: undecided while connected, won once gone.
TEST(DecideMatch, ClearingBeatsLosingThenTheHigherScoreAndQuittingLoses) {
    struct Case {
        int myEnd, myScore, oppEnd, oppScore;
        bool oppLeft;
        MatchOutcome outcome;
    };
    // The score counts only between equal ends: a clear with 10 beats a game over with 900, but of
    // two clears 50 beats 40.
    const Case cases[] = {
        {E::END_CLEAR, 10, E::END_OVER, 900, false, MatchOutcome::kWon},
        {E::END_OVER, 900, E::END_CLEAR, 10, false, MatchOutcome::kLost},
        {E::END_OVER, 50, E::END_OVER, 40, false, MatchOutcome::kWon},
        {E::END_CLEAR, 40, E::END_CLEAR, 50, false, MatchOutcome::kLost},
        {E::END_OVER, 40, E::END_OVER, 40, false, MatchOutcome::kDraw},
        {E::END_OVER, 40, E::END_PLAYING, 10, false, MatchOutcome::kUndecided},
        {E::END_OVER, 40, -1, 0, false, MatchOutcome::kUndecided},
        {E::END_PLAYING, 40, E::END_OVER, 90, false, MatchOutcome::kUndecided},
        // Gone before its end: whoever stays wins, playing or not; gone after it: as it ended.
        {E::END_OVER, 0, E::END_PLAYING, 900, true, MatchOutcome::kWon},
        {E::END_PLAYING, 0, -1, 0, true, MatchOutcome::kWon},
        {E::END_OVER, 0, E::END_CLEAR, 10, true, MatchOutcome::kLost},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideMatch(c.myEnd, c.myScore, c.oppEnd, c.oppScore, c.oppLeft), c.outcome)
            << c.myEnd << "/" << c.myScore << " against " << c.oppEnd << "/" << c.oppScore
            << (c.oppLeft ? " gone" : "");
}

class GameMatchTest : public testenv::GameEnv {
protected:
    void SetUp() override {
        GameEnv::SetUp();
        g_JniCtrl = new CJniCtrl();
        // Takes the place of the host's SendPacket and keeps the bytes of each packet, so a test
        // can compare both the contents and the number sent.
        pf::Host::get().provide("SendPacket", "([B)V", [this](const std::vector<pf::HostValue>& a) {
            packets.push_back(a.empty() ? "" : a[0].bytes);
            return pf::HostValue::Void();
        });
    }
    void TearDown() override {
        delete g_JniCtrl;
        // The pointer is global and outlives the fixture, so it must not keep the deleted address.
        g_JniCtrl = nullptr;
        GameEnv::TearDown();
    }
    std::vector<std::string> packets;
};

TEST_F(GameMatchTest, TheOpponentHearsOfEachChangeOfScoreOrEndOnly) {
    game->ReportMatchProgress();
    EXPECT_TRUE(packets.empty()) << "a game of one's own tells nobody";

    // From here the game is in a match, and the same call that sent nothing above now sends.
    g_JniCtrl->multiPlay = 1;
    g_SelectStage = 7;
    game->ReportMatchProgress();
    game->ReportMatchProgress();
    game->score = 120;
    game->ReportMatchProgress();
    game->endState = E::END_OVER;
    game->ReportMatchProgress();
    game->ReportMatchProgress();
    // Five calls give three packets, as the repeats send nothing. The last three fields are the
    // stage, the score and the end state: the score goes from 0 to 120, then the end from 0 to 3.
    const std::vector<std::string> expected = {"2;1;7;0;0;", "2;1;7;120;0;", "2;1;7;120;3;"};
    EXPECT_EQ(packets, expected);
}

TEST_F(GameMatchTest, LeavingTheScreenLeavesTheMatch) {
    g_JniCtrl->multiPlay = 1;
    game->Free();
    EXPECT_EQ(std::count(hostCalls.begin(), hostCalls.end(), "Disconnect ()V"), 1);
    EXPECT_TRUE(g_JniCtrl->isSinglePlay());
    // Free may be called again: the first call already put the controller back to single play, so
    // the count of disconnects stays at 1.
    game->Free();
    EXPECT_EQ(std::count(hostCalls.begin(), hostCalls.end(), "Disconnect ()V"), 1);
}

}  // namespace
