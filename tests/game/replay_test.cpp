// Replays: the text read back as written, refused when broken or of another version, and a
// stage played by touches and buttons played again by its recording to the same board.
#include <gtest/gtest.h>

#include "core/random.h"
#include "game/replay.h"
#include "game_env.h"

namespace {

using testenv::MapText;

// One record to a line. A move begins with its frame; a shot adds the point aimed at and the
// generator's draw count, so the last shot is frame 1950 at (-20, 700) after 2011 draws. The seed
// line holds the seed and the draws made before the stage, and the end line the result, score and
// turns.
const char kGood[] =
    "tamble-replay 1\n"
    "stage 5\n"
    "seed 3 2000\n"
    "shot 40 322 610 2000\n"
    "speed 40\n"
    "recall 1840\n"
    "item 1900 43\n"
    "shot 1950 -20 700 2011\n"
    "end clear 3470 2\n";

// A failed parse fails the test but still returns. The static object is reused by each call, so
// callers get a copy.
Replay Parsed(const std::string& text) {
    static Replay r;
    std::string error;
    EXPECT_TRUE(ParseReplay(text, &r, &error)) << error;
    return r;
}

TEST(ReplayText, ReadsBackAsWrittenAndSkipsTheInvitationBeforeIt) {
    const Replay r = Parsed(std::string("Invite Vorel Tamble! https://example\n\n") + kGood);
    EXPECT_EQ(r.stage, 5);
    EXPECT_EQ(r.seed, 3u);
    EXPECT_EQ(r.startDraws, 2000);
    // Two shots, a speed press, a recall and an item; the stage, seed and end lines are not
    // events.
    ASSERT_EQ(r.count, 5);
    EXPECT_EQ(r.events[0].kind, ReplayEvent::SHOT);
    EXPECT_EQ(r.events[0].x, 322);
    EXPECT_EQ(r.events[0].y, 610);
    EXPECT_EQ(r.events[2].kind, ReplayEvent::RECALL);
    EXPECT_EQ(r.events[3].kind, ReplayEvent::ITEM);
    // An item has no point, so its button id is kept in x.
    EXPECT_EQ(r.events[3].x, CGame::ID_LIGHTNING);
    EXPECT_EQ(r.events[4].x, -20);
    EXPECT_EQ(r.events[4].draws, 2011);
    EXPECT_EQ(r.end, Replay::CLEAR);
    EXPECT_EQ(r.score, 3470);
    EXPECT_EQ(r.turns, 2);
    EXPECT_EQ(FormatReplay(r), kGood);
}

TEST(ReplayText, BrokenTextsAndOtherVersionsAreRefusedWithTheirReason) {
    // A valid beginning that lacks only moves and an end, so what a case adds to it is the reason
    // for the refusal.
    const std::string head = "tamble-replay 1\nstage 5\nseed 3 0\n";
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "not a replay"},
        {"stage 5\nend clear 1 1\n", "not a replay"},
        {"tamble-replay 2\nstage 5\nseed 3 0\nend clear 1 0\n",
         "version 2; this game plays version 1"},
        {"tamble-replay one\n", "version"},
        {head, "no end record"},
        {head + "shot 40 300 600 0\n", "no end record"},
        {"tamble-replay 1\nshot 1 2 3 0\nend clear 1 0\n", "come first"},
        {"tamble-replay 1\nstage 0\nseed 1 0\nend clear 0 0\n", "stage"},
        {"tamble-replay 1\nstage 301\nseed 1 0\nend clear 0 0\n", "stage"},
        {"tamble-replay 1\nstage 5\nstage 6\nseed 1 0\nend clear 0 0\n", "stage"},
        {head + "shot 40 300\nend clear 1 0\n", "shot takes"},
        {head + "shot 40 300 600 0 9\nend clear 1 0\n", "shot takes"},
        {head + "shot 40 +300 600 0\nend clear 1 0\n", "shot takes"},
        {head + "shot 40 300 99999999 0\nend clear 1 0\n", "shot takes"},
        {head + "shot 40 300 600 99999999999999999999\nend clear 1 0\n", "shot takes"},
        {head + "shot 50 300 600 0\nspeed 49\nend clear 1 0\n", "frames go back"},
        {"tamble-replay 1\nstage 5\nseed 3 10\nshot 40 300 600 9\nend clear 1 0\n",
         "draws go back"},
        {head + "item 40 46\nend clear 1 0\n", "item takes"},
        {head + "jump 40\nend clear 1 0\n", "not a record"},
        {head + "end won 1 0\n", "clear, over or playing"},
        {head + "end clear -1 0\n", "end takes"},
        {head + "end clear 1 0\nshot 40 300 600 0\n", "after the end"},
        {head + std::string(Replay::TEXT_MAX, ' ') + "\nend clear 1 0\n", "longer than"},
    };
    // Only a part of the message is looked for. Both frames and draws must not go down: 49 after
    // 50 is refused, and so is a shot at 9 draws when the stage began at 10.
    for (const auto& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, &r, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

// A recording cut short would play to a different end, so once one event does not fit, the replay
// is marked full and its text is empty.
TEST(ReplayText, AStageOfMoreMovesThanTheTableHoldsIsNotWrittenHalf) {
    static Replay r;
    r = Replay();
    ReplayEvent e;
    for (int i = 0; i < Replay::EVENT_MAX; ++i) EXPECT_TRUE(r.Add(e));
    EXPECT_FALSE(r.Add(e));
    EXPECT_TRUE(r.full);
    EXPECT_EQ(FormatReplay(r), "");
}

class ReplayPlay : public testenv::GameEnv {
protected:
    void TearDown() override {
        // The replay being played is not part of the game object, so it would carry over into the
        // next test if it were not stopped.
        StopReplay();
        GameEnv::TearDown();
    }
    // Deflectors draw from the generator, so the play depends on where it stands.
    StageMap Deflectors() {
        return MapText(
            "balls 8\ntarget 400\nmove 0\n"
            "row 1:6 11 1:6 11 1:6 11 1:6 11 1:6\n"
            "row 11 1:4 11 1:4 11 1:4 11 1:4 11\n"
            "row 1:9 . 1:9 10 1:9 . 1:9 12 1:9\n"
            "row . 1:8 . 11 . 11 . 1:8 .\n"
            "row 1:7 11 1:7 . 1:7 . 1:7 11 1:7\n");
    }
    // Plays one whole turn. The speed button is pressed after the shot because it belongs to the
    // flight, and it is recorded as an event of its own.
    void Fire(int x, int y, bool fast) {
        Shoot(x, y);
        ASSERT_EQ(game->turnState, CGame::TURN_VOLLEY);
        if (fast) game->SendMess(MESS_CONTROL, CGame::ID_SPEED, 2, 0);
        RunTurn();
    }
};

TEST_F(ReplayPlay, ARecordingPlaysTheStageAgainToTheSameBoard) {
    SeedRandom(7);
    // Makes the stage begin at a draw count other than 0, so the replay has to restore the
    // position as well as the seed.
    Random();  // draws before the stage, as the title's make
    Start(Deflectors());
    Fire(200, 500, true);
    // These frames count in the recording: the replay has to wait as long before it fires the
    // second shot.
    for (int i = 0; i < 45; ++i) Frame();  // the player waits before the next aim
    // A draw that the game itself did not make. The next shot's recorded draw count includes it,
    // which lets the replay have the generator at the same place.
    Random();                              // as a bot's or a hint's probe would
    Fire(500, 400, false);
    g_Coin = 100;
    game->SendMess(MESS_CONTROL, CGame::ID_LIGHTNING, 2, 0);
    RunTurn();
    Fire(330, 300, true);
    EXPECT_GT(GetRandomPosition().draws, 3u) << "the deflectors drew";
    static Replay played;
    played = RecordedReplay();
    ASSERT_EQ(played.count, 6);  // three shots, two speed presses, the lightning
    EXPECT_EQ(played.turns, 3);
    const int score = game->score;
    CGame::Cell board[CGame::ROWS][CGame::COLS];
    memcpy(board, game->board, sizeof board);

    // Elsewhere, with the generator somewhere else.
    SeedRandom(12345);
    // Moves the generator away from where the recording began, so an equal board cannot come from
    // leftover state.
    for (int i = 0; i < 50; ++i) Random();
    g_Coin = 0;
    // The replay is handed over before the new game starts, since the stage must begin with the
    // recorded seed and draws.
    PlayReplay(played);
    game = std::make_unique<CGame>();
    Start(Deflectors());
    ASSERT_TRUE(ReplayPlaying());
    // Waits for both: no event left to play, and the last volley finished. The limit keeps a
    // replay that gets stuck from hanging the test.
    for (int i = 0; i < 100000 && (ReplayPending() || game->turnState != CGame::TURN_READY); ++i)
        Frame();
    EXPECT_EQ(ReplayFault(), "");
    EXPECT_EQ(game->score, score);
    EXPECT_EQ(memcmp(board, game->board, sizeof board), 0);
    EXPECT_EQ(g_Coin, 0) << "a replayed item is not paid again";
    // The replayed stage is recorded in turn, so equal texts show that each move fell on the same
    // frame and draw count.
    EXPECT_EQ(FormatReplay(RecordedReplay()), FormatReplay(played))
        << "the replay's play records the same replay";
}

TEST_F(ReplayPlay, WhileItPlaysThePlayersOwnMovesDoNothing) {
    Start(Deflectors());
    Fire(200, 500, false);
    static Replay played;
    played = RecordedReplay();
    PlayReplay(played);
    game = std::make_unique<CGame>();
    Start(Deflectors());
    // Enough coins for the lightning, so if it does nothing, that is due to the replay and not to
    // the price.
    g_Coin = 1000;
    Shoot(400, 400);
    game->SendMess(MESS_CONTROL, CGame::ID_LIGHTNING, 2, 0);
    EXPECT_EQ(game->turnState, CGame::TURN_READY);
    EXPECT_EQ(g_Coin, 1000);
}

TEST_F(ReplayPlay, AShotTheGameCannotTakeStopsTheReplayWithItsReason) {
    Start(Deflectors());
    static Replay r;
    // The shot is due at frame 0, when the game is still in its intro and cannot aim. The replay
    // must stop there with a reason, not drop the shot and play on.
    r = Parsed("tamble-replay 1\nstage 1\nseed 1 0\nshot 0 300 500 0\nend playing 0 1\n");
    PlayReplay(r);
    game = std::make_unique<CGame>();
    g_SelectStage = 1;
    Start(Deflectors(), false);  // frame 0 is the intro's
    Frame();
    EXPECT_FALSE(ReplayPlaying());
    EXPECT_NE(ReplayFault().find("not ready to aim"), std::string::npos) << ReplayFault();
}

}  // namespace
