// The turn kept outside the stage: a saved turn restored into a new game plays on exactly as the
// left game did, a saved turn that does not fit is refused, and the undo of a volley puts the
// board back once a stage, for its price.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "core/random.h"
#include "game_env.h"
#include "platform/file_utils.h"
#include "save/run_file.h"

namespace {

// Blocks of several strengths with deflectors among them, so that volleys draw random numbers.
StageMap Field() {
    // Rows run from 0 to 11 and columns from 1 to 9. The conditions are tried in order on every
    // cell, so a later match overwrites an earlier one: the cell at row 3, column 5 has r + c = 8
    // and is first made a deflector, then an extra ball. Cells that match nothing keep what resize
    // gave them.
    StageMap map;
    map.startBalls = 12;
    map.resize(12);
    for (int r = 0; r < 12; ++r) {
        for (int c = 1; c <= 9; ++c) {
            if ((r + c) % 4 == 0) map.at(r, c) = {CGame::KIND_DEFLECTOR, 0, 0};
            // Hit points run from 2 to 10, as the remainder by 9 is 0 to 8. Row 0, column 2 gets 2
            // + 2 = 4.
            if ((r + c) % 4 == 2) map.at(r, c) = {CGame::KIND_SQUARE, 0, 2 + (r * 7 + c) % 9};
            if (r % 5 == 3 && c == 5) map.at(r, c) = {CGame::KIND_EXTRA_BALL, 0, 0};
        }
    }
    return map;
}

// Touch points given to Shoot as x and y. The first one is fired before a turn is saved, and later
// ones are played on from there, so both games in a comparison must use the same entries in the
// same order.
constexpr int kShots[][2] = {{120, 420}, {520, 300}, {300, 260}, {80, 600}, {600, 500}};

class SnapshotTest : public testenv::GameEnv {
protected:
    // Everything a turn's start holds that the next volley depends on.
    static void ExpectSameTurn(const CGame& a, const CGame& b) {
        // Compares the raw bytes of the whole board, so every field of a cell counts, the flash
        // counter included, and not just kind and hit points.
        EXPECT_EQ(memcmp(a.board, b.board, sizeof a.board), 0);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.ballCount, b.ballCount);
        EXPECT_EQ(a.extraBalls, b.extraBalls);
        EXPECT_EQ(a.launchX, b.launchX);
        EXPECT_EQ(a.rowsInserted, b.rowsInserted);
        EXPECT_EQ(a.volleysFired, b.volleysFired);
        EXPECT_EQ(a.endState, b.endState);
        EXPECT_EQ(a.turnState, b.turnState);
    }
};

TEST_F(SnapshotTest, ARestoredTurnPlaysOnExactlyAsTheLeftGame) {
    Start(Field());
    Shoot(kShots[0][0], kShots[0][1]);
    RunTurn();
    // Taken between volleys, after RunTurn has brought the first one to its end. The two globals
    // are noted beside it because the block count and the generator live outside the game object.
    const std::vector<uint8_t> saved = game->SnapshotTurn();
    const int invaderAtSave = g_CurInvader;
    const uint64_t drawsAtSave = GetRandomPosition().draws;

    // The left game plays three more volleys.
    for (int s = 1; s <= 3; ++s) {
        Shoot(kShots[s][0], kShots[s][1]);
        RunTurn();
    }
    // Without this the test could pass on a field where no ball met a deflector, and a restore
    // that lost the generator's position would go unnoticed.
    ASSERT_GT(GetRandomPosition().draws, drawsAtSave) << "the deflectors drew numbers";
    // Moving the pointer keeps the played game alive for the comparison at the end and frees the
    // fixture's slot for the new game, which Shoot and RunTurn then drive.
    std::unique_ptr<CGame> left = std::move(game);
    // Read now, because the new game writes the same global.
    const int invaderLeft = g_CurInvader;

    // A new game of the same stage, as a later start makes it, takes the saved turn.
    game = std::make_unique<CGame>();
    // The seed and the block count are set to wrong values on purpose. Only a restore that brings
    // back both can make the next three volleys end like those of the left game.
    SeedRandom(12345);  // another run's generator
    g_CurInvader = 0;
    game->Init();
    std::string why;
    ASSERT_TRUE(game->RestoreTurn(saved, &why)) << why;
    // Set by hand so that the shots count at once, since touches during the intro are ignored.
    game->turnState = CGame::TURN_READY;
    EXPECT_EQ(g_CurInvader, invaderAtSave);
    EXPECT_EQ(GetRandomPosition().draws, drawsAtSave);
    EXPECT_EQ(game->volleysFired, 1);
    for (int s = 1; s <= 3; ++s) {
        Shoot(kShots[s][0], kShots[s][1]);
        RunTurn();
    }
    // Both games have now fired four volleys: one before the save and the same three after it.
    ExpectSameTurn(*left, *game);
    EXPECT_EQ(g_CurInvader, invaderLeft);
}

TEST_F(SnapshotTest, ASavedTurnThatDoesNotFitIsRefusedAndChangesNothing) {
    Start(Field());
    Shoot(kShots[0][0], kShots[0][1]);
    RunTurn();
    const std::vector<uint8_t> saved = game->SnapshotTurn();

    struct Case {
        const char* what;
        // An offset into the snapshot. Byte 0 belongs to the stage number and the cells start at
        // byte 20 in four-byte numbers, low byte first. Writing 0x80 at 20 + 3 therefore sets the
        // sign bit of the first number, and 20 + 3 * 4 is the low byte of the fourth.
        size_t at;  // byte to change; SIZE_MAX cuts the last byte off
        uint8_t value;
        // The stage selected during the restore. In the last case byte 0 is overwritten with the 1
        // it already holds, so the bytes are intact and only the selected stage disagrees.
        int stage;
    } cases[] = {
        {"another stage", 0, 2, 1},
        {"another map", 4, 0x5A, 1},
        {"a cell's kind out of range", 20 + 3 * 4, 99, 1},
        {"a negative hit point", 20 + 3, 0x80, 1},
        {"one byte short", SIZE_MAX, 0, 1},
        {"played as another stage", 0, 1, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = saved;
        if (c.at == SIZE_MAX) {
            bytes.pop_back();
        } else {
            bytes[c.at] = c.value;
        }
        // Taken anew for each case, so that a change is pinned on the case that made it.
        const std::vector<uint8_t> before = game->SnapshotTurn();
        g_SelectStage = c.stage;
        std::string why;
        EXPECT_FALSE(game->RestoreTurn(bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // Put back before the second snapshot, so that both snapshots are taken with the same
        // stage selected.
        g_SelectStage = 1;
        EXPECT_EQ(game->SnapshotTurn(), before) << c.what << ": nothing changed";
    }
    // The unchanged bytes are still accepted after all the refusals, which shows that it was the
    // single change in each case that was refused.
    std::string why;
    EXPECT_TRUE(game->RestoreTurn(saved, &why)) << why;
}

TEST_F(SnapshotTest, ContinuingTakesTheSavedTurnOrSetsABadOneAsideAndStartsAfresh) {
    mkdir((folder + "data").c_str(), 0755);
    pf::FileUtils::get().setWritablePath(folder + "data/");
    const std::string path = pf::FileUtils::get().writablePath() + CRunFile::FILE_NAME;
    Start(Field());
    Shoot(kShots[0][0], kShots[0][1]);
    RunTurn();
    const std::vector<uint8_t> saved = game->SnapshotTurn();
    const int score = game->score;

    struct Case {
        const char* what;
        int stageInFile;  // the body's own stage number
        bool continues;
    } cases[] = {{"the saved turn", 1, true}, {"a turn of another stage's map", 2, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> body = saved;
        // Only the body's stage number differs between the cases. The header passed to Write is
        // the same, so the refusal must come from checking the body against the stage being
        // played.
        body[0] = static_cast<uint8_t>(c.stageInFile);
        ASSERT_TRUE(CRunFile::Write({1, 1, score}, body));
        game = std::make_unique<CGame>();
        game->Init();
        EXPECT_EQ(game->ContinueRun(), c.continues) << c.what;
        if (c.continues) {
            EXPECT_EQ(game->turnState, CGame::TURN_READY) << "no intro";
            EXPECT_EQ(game->score, score);
            EXPECT_TRUE(CRunFile::Exists()) << "kept until the stage ends";
        } else {
            EXPECT_EQ(game->turnState, CGame::TURN_INTRO) << "the stage from its start";
            EXPECT_EQ(game->score, 0);
            EXPECT_FALSE(CRunFile::Exists());
            struct stat st;
            // stat gives 0 when the file exists. The bad file keeps its name with .bad-1 added.
            EXPECT_EQ(stat((path + ".bad-1").c_str(), &st), 0) << "set aside, not removed";
        }
    }
    // The file utilities are one shared object, so the path is cleared here to keep later tests
    // from writing into this test's folder.
    pf::FileUtils::get().setWritablePath("");
}

class UndoTest : public SnapshotTest {};

TEST_F(UndoTest, UndoPutsTheBoardBallsAndScoreBackOnceAStageForItsPrice) {
    Start(Field());
    EXPECT_FALSE(game->UndoOffered()) << "no volley yet";
    Shoot(kShots[0][0], kShots[0][1]);
    RunTurn();
    // The state the undo must return to: the turn after the first volley, just before the second.
    const std::vector<uint8_t> before = game->SnapshotTurn();
    const int invaderBefore = g_CurInvader;
    Shoot(kShots[1][0], kShots[1][1]);
    EXPECT_FALSE(game->UndoOffered()) << "not while the balls fly";
    RunTurn();
    ASSERT_NE(game->score, 0);
    ASSERT_TRUE(game->UndoOffered());

    g_Coin = 400;
    ASSERT_TRUE(game->UseUndo());
    EXPECT_EQ(g_Coin, 400 - CGame::UNDO_PRICE);
    EXPECT_EQ(game->undoCharge, CGame::UNDO_PRICE);
    EXPECT_EQ(g_CurInvader, invaderBefore);
    EXPECT_EQ(game->turnState, CGame::TURN_READY);
    // Byte for byte the turn before the volley, but for the undo's own record and the random
    // numbers drawn since.
    CGame undone;
    std::string why;
    // The map has to be loaded first, because a restore refuses a turn that does not fit the
    // stage's map. The second game unpacks the old snapshot so that fields can be compared, as the
    // raw bytes would differ in the undo's own record.
    undone.LoadMap(1);
    ASSERT_TRUE(undone.RestoreTurn(before, &why)) << why;
    ExpectSameTurn(undone, *game);

    // Refused a second time in the stage, and it charges nothing.
    Shoot(kShots[2][0], kShots[2][1]);
    RunTurn();
    EXPECT_FALSE(game->UndoOffered());
    EXPECT_FALSE(game->UseUndo());
    EXPECT_EQ(g_Coin, 400 - CGame::UNDO_PRICE);
}

TEST_F(UndoTest, WithoutTheCoinsNothingHappens) {
    Start(Field());
    Shoot(kShots[0][0], kShots[0][1]);
    RunTurn();
    const std::vector<uint8_t> turn = game->SnapshotTurn();
    // One coin short of the price. The offer depends on the volley and not on the coins, so the
    // button may be up while the purchase is still refused.
    g_Coin = CGame::UNDO_PRICE - 1;
    EXPECT_TRUE(game->UndoOffered());
    EXPECT_FALSE(game->UseUndo());
    EXPECT_EQ(g_Coin, CGame::UNDO_PRICE - 1);
    EXPECT_EQ(game->undoCharge, 0);
    EXPECT_EQ(game->SnapshotTurn(), turn);
    // The message of its button does the same.
    game->SendMess(MESS_CONTROL, CGame::ID_UNDO, MESS_EVENT_FIRED, 0);
    EXPECT_EQ(game->SnapshotTurn(), turn);
}

TEST_F(UndoTest, AGameOverIsUndoneInsteadOfContinued) {
    StageMap map;
    map.startBalls = 1;
    map.resize(14);
    for (int r = 0; r < 14; ++r)
        for (int c = 1; c <= 9; ++c) map.at(r, c) = {CGame::KIND_SQUARE, 0, 900};
    Start(map);
    int volleys = 0;
    // Blocks of 900 hit points cannot be cleared by one ball in time, so the rows come down until
    // the game is over. The limit of 20 volleys keeps a failure from looping forever.
    while (game->endState == CGame::END_PLAYING && volleys < 20) {
        Shoot(320, 300);
        RunTurn();
        ++volleys;
    }
    ASSERT_EQ(game->endState, CGame::END_OVER);
    ASSERT_TRUE(game->UndoOffered());
    // The panel's buttons follow the state when a frame runs, so one frame is needed before
    // looking for the slot. GetSlotIndex gives -1 for a button that is not there.
    Frame();
    EXPECT_NE(game->ui.GetSlotIndex(CGame::ID_UNDO), -1) << "its button is up on the panel";
    g_Coin = CGame::UNDO_PRICE;
    game->SendMess(MESS_CONTROL, CGame::ID_UNDO, MESS_EVENT_FIRED, 0);
    EXPECT_EQ(game->endState, CGame::END_PLAYING);
    EXPECT_EQ(g_Coin, 0);
    EXPECT_EQ(game->volleysFired, volleys - 1);
    // Checked before the next frame: the undo itself must take the game over buttons away, or they
    // could still be pressed in a game that goes on.
    for (int id : CGame::OVER_BUTTONS) EXPECT_EQ(game->ui.GetSlotIndex(id), -1) << id;
    Frame();
    EXPECT_EQ(game->ui.GetSlotIndex(CGame::ID_UNDO), -1) << "used: no button any more";
}

}  // namespace
