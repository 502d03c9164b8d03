// The block advance: slide and drop timing, wrapping at the edges, the bottom rows, the danger
// warning, the drain after the last map row and the clear found mid-advance.
#include <gtest/gtest.h>

#include "game_env.h"

namespace {

using testenv::MapText;

// Tests put cells straight onto the board, then run the advance frame by frame with Frame() or to
// its end with RunTurn().
class AdvanceTest : public testenv::GameEnv {
protected:
    void SetUp() override {
        GameEnv::SetUp();
        StartWithoutBalls(StageMap());
        // Set after Start, because loading the empty map makes the total 0. A g_CurInvader equal
        // to the total counts as a clear and would end the game under test.
        g_TotalInvader = 1000;
    }
    // A map starts with a ball at least; with none left a volley goes straight to the advance.
    void StartWithoutBalls(const StageMap& map) {
        Start(map);
        game->ballCount = 0;
    }
    // Starts the advance as the end of a volley does.
    void BeginAdvance() {
        game->turnState = CGame::TURN_ADVANCE;
        // Move mode 1 only drops, so it skips phase 0, the slide.
        game->advancePhase = game->moveMode == 1 ? 1 : 0;
    }
};

TEST_F(AdvanceTest, SlidesAndDropsTakeTwelveFramesEach) {
    struct Case {
        int moveMode;
        bool withBlock;
        int frames;
    };
    // A slide and a drop take 12 frames each: 24 together, 12 for mode 1 alone. A phase with
    // nothing to move still costs one frame, hence 1 + 12 = 13 for mode 7 and 2 or 1 on an empty
    // board.
    const Case cases[] = {
        {0, true, 24}, {1, true, 12}, {2, true, 24},
        {3, true, 24}, {7, true, 13},  // unknown: a slide phase in which nothing moves
        {0, false, 2}, {1, false, 1}};
    for (const Case& c : cases) {
        // The block of the case before still stands one row lower and would give the empty cases
        // full-length phases.
        memset(game->board, 0, sizeof game->board);
        if (c.withBlock) Put(3, 4, 1, 5);
        game->moveMode = c.moveMode;
        BeginAdvance();
        int frames = 0;
        // The limit turns an advance that never ends into a failed count instead of a hang.
        while (game->turnState == CGame::TURN_ADVANCE && frames < 100) {
            Frame();
            ++frames;
            if (c.withBlock && c.moveMode == 2 && frames == 6) {
                EXPECT_EQ(game->board[3][4].x, CGame::LEFT + CGame::CELL * 4 + 30)
                    << "5 pixels a frame";
            }
            // The cell keeps its array place while its pixels move. After 11 frames it is 55
            // pixels down, one short of the 56-pixel cell, which leaves a last short step for the
            // twelfth frame.
            if (c.withBlock && c.moveMode == 1 && frames == 11) {
                EXPECT_EQ(game->board[3][4].y, CGame::TOP + CGame::CELL * 3 + 55);
            }
        }
        EXPECT_EQ(frames, c.frames) << "move mode " << c.moveMode << (c.withBlock ? "" : ", empty");
    }
}

TEST_F(AdvanceTest, RowsWrapAroundTheEdgesAndEveryRowMovesDown) {
    CGame& g = *game;
    g.moveMode = 0;  // odd rows right, even rows left
    Put(3, 10, 1, 31);
    Put(3, 4, 1, 34);
    Put(4, 0, 2, 40);
    Put(5, 2, 7, 0).used = 1;  // a triggered laser leaves
    BeginAdvance();
    RunTurn();
    EXPECT_EQ(g.board[4][0].hp, 31) << "column 10 of an odd row re-enters at column 0";
    // A cell stores its own pixels, row and column besides its array place, so wrapping and
    // dropping must update them all.
    EXPECT_EQ(g.board[4][0].x, 14);
    EXPECT_EQ(g.board[4][0].col, 0);
    EXPECT_EQ(g.board[4][0].row, 4);
    EXPECT_EQ(g.board[4][0].y, CGame::TOP + CGame::CELL * 4);
    EXPECT_EQ(g.board[4][5].hp, 34);
    EXPECT_EQ(g.board[5][10].hp, 40) << "column 0 of an even row re-enters at column 10";
    EXPECT_EQ(g.board[5][10].kind, 2);
    // Row 5 is odd, so a laser still there would have slid from column 2 to 3 and dropped to row
    // 6.
    EXPECT_EQ(g.board[6][3].kind, 0) << "the laser was removed before the slide";
}

TEST_F(AdvanceTest, TheBottomRowsEndTheGameOrGiveUpTheirItems) {
    CGame& g = *game;
    g.moveMode = 1;
    g.ballCount = 4;
    Put(13, 3, 6, 0);   // an extra ball: collected on its way out
    Put(12, 7, 13, 0);  // a coin: lost
    BeginAdvance();
    RunTurn();
    EXPECT_EQ(g.ballCount, 5);
    EXPECT_EQ(g.board[13][7].kind, 0);
    EXPECT_EQ(g.endState, CGame::END_PLAYING);

    // The same drop out of row 12 that only loses a coin ends the game for a block with hit
    // points.
    Put(12, 9, 3, 7);
    BeginAdvance();
    RunTurn();
    EXPECT_EQ(g.endState, CGame::END_OVER);
    EXPECT_EQ(Played("gameover"), 1);
}

TEST_F(AdvanceTest, WarningLevelsLookAtRowsNineToTwelveOfTheFirstNineColumns) {
    struct Case {
        int row, col, level;
    };
    const Case cases[] = {{12, 0, 4}, {11, 8, 3},  {10, 4, 0}, {9, 4, 0},
                          {12, 9, 0}, {11, 10, 0}, {8, 4, 0}};
    for (const Case& c : cases) {
        memset(game->board, 0, sizeof game->board);
        // Sounds add up in the list, so each case needs an empty one to count its own warning.
        audio.played.clear();
        Put(c.row, c.col, 4, 5);
        game->CheckWarning();
        EXPECT_EQ(game->warningLevel, c.level) << c.row << "," << c.col;
        EXPECT_EQ(Played("warning"), c.level ? 1 : 0) << c.row << "," << c.col;
    }
    // The lowest row with a block decides, a hidden one too.
    memset(game->board, 0, sizeof game->board);
    Put(11, 2, 1, 5).hidden = 1;
    // Column 9 lies outside the columns looked at, so this block does not raise the level to 4 and
    // row 11 decides.
    Put(12, 9, 1, 5);
    game->CheckWarning();
    EXPECT_EQ(game->warningLevel, 3);
}

TEST_F(AdvanceTest, AfterTheLastMapRowTheBoardDrainsUntilTheBlockReachesTheBottom) {
    game = std::make_unique<CGame>();
    StartWithoutBalls(MapText("move 1\nrow . . . . 1:1000 . . . .\n"));
    CGame& g = *game;
    ASSERT_EQ(g.board[6][5].hp, 1000);
    int advances = 0;
    std::vector<int> levels;
    while (g.endState == CGame::END_PLAYING && advances < 20) {
        Shoot(320, 500);  // a volley of no balls: straight to the advance
        ASSERT_EQ(g.turnState, CGame::TURN_VOLLEY);
        RunTurn();
        ++advances;
        levels.push_back(g.warningLevel);
        EXPECT_EQ(g.rowsInserted, 1);
        // After n advances the block stands in row 6 + n and the rows above it must be empty. The
        // cap keeps the check above row 12 once the seventh advance has ended the game.
        for (int r = 1; r < 6 + std::min(advances, 6); ++r) EXPECT_EQ(g.board[r][5].kind, 0) << r;
    }
    EXPECT_EQ(advances, 7) << "rows 7 to 12, and the advance that finds it in row 12 loses";
    // The level comes from the row where the block stood before the advance moved it: the sixth
    // starts with it in row 11 and gives 3, the seventh in row 12 and gives 4.
    EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 0, 0, 3, 4}));
    EXPECT_EQ(Played("warning"), 2);
}

TEST_F(AdvanceTest, TheClearIsFoundAsSoonAsTheLastBlockIsGone) {
    CGame& g = *game;
    g.moveMode = 0;
    // The equal counters below decide the clear, not the board. This block only makes the slide
    // last, so the advance is still running after one frame.
    Put(4, 4, 1, 5);
    g_TotalInvader = 3;
    g_CurInvader = 3;
    g_SelectStage = 12;
    BeginAdvance();
    Frame();
    EXPECT_EQ(g.endState, CGame::END_CLEAR);
    EXPECT_EQ(g.turnState, CGame::TURN_ADVANCE) << "while the rows still slide";
    // A clear pays as many coins as the stage number; a second one during the remaining frames
    // would make 24.
    EXPECT_EQ(g_Coin, 12);
    RunTurn();
    EXPECT_EQ(g_Coin, 12) << "cleared once";
    EXPECT_EQ(Played("clear"), 2) << "the clear itself and the frame's first-time sound";
}

TEST_F(AdvanceTest, ANewRowFadesInAndTheColoursAreRanked) {
    game = std::make_unique<CGame>();
    StageMap map = MapText("move 1\n");
    // Six of the seven rows are on the board at the start, map row 6 in board row 6. Map row 0
    // waits and enters with the first advance, where its 99 pushes the 5 down to colour 1.
    map.resize(7);
    map.at(0, 3) = {1, 0, 99};
    map.at(6, 3) = {1, 0, 5};
    StartWithoutBalls(map);
    CGame& g = *game;
    EXPECT_EQ(g.board[6][3].colour, 0) << "alone, the strongest";
    Shoot(320, 500);
    RunTurn();
    EXPECT_EQ(g.board[1][3].hp, 99);
    EXPECT_EQ(g.board[1][3].appear, 2) << "set on entering, counted once in that frame";
    EXPECT_EQ(g.board[1][3].colour, 0);
    EXPECT_EQ(g.board[7][3].colour, 1);
}

}  // namespace
