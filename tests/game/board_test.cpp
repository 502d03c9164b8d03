// The board model: loading a stage map, new rows entering, colour ranks by hit points and the
// blinking blocks' turns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game_env.h"

namespace {

using testenv::MapText;

class BoardTest : public testenv::GameEnv {};

// A map of `rows` rows, each with a square at column 1 whose hit points are 100 + its row.
StageMap Numbered(int rows) {
    StageMap map;
    map.startBalls = 9;
    map.moveMode = 2;
    map.resize(rows);
    for (int r = 0; r < rows; ++r) map.at(r, 1) = {1, 0, 100 + r};
    return map;
}

TEST_F(BoardTest, TheLastMapRowsFillBoardRowsSixToOne) {
    Start(Numbered(8), false);
    CGame& g = *game;
    EXPECT_EQ(g.mapRows, 8);
    EXPECT_EQ(g.rowsInserted, 6);
    EXPECT_EQ(g.ballCount, 9);
    EXPECT_EQ(g.moveMode, 2);
    EXPECT_EQ(g_TotalInvader, 8);
    EXPECT_EQ(g_CurInvader, 0);
    for (int r = 1; r <= 6; ++r) {
        const CGame::Cell& cell = g.board[r][1];
        EXPECT_EQ(cell.hp, 100 + 8 - 7 + r) << "board row " << r;
        EXPECT_EQ(cell.row, r);
        EXPECT_EQ(cell.y, CGame::TOP + CGame::CELL * r);
        EXPECT_EQ(cell.x, 70);
        EXPECT_EQ(cell.mapIndex, (1 + r) * 11 + 1);
    }
    for (int c = 0; c < CGame::COLS; ++c) {
        EXPECT_EQ(g.board[0][c].kind, 0);
        EXPECT_EQ(g.board[7][c].kind, 0);
    }
    // The intro draws the map in the board's colours; rows not on the board yet get 0.
    EXPECT_EQ(g.GetBlockColor(1, 6), 0) << "the highest of six distinct values";
    EXPECT_EQ(g.GetBlockColor(1, 1), 5) << "the lowest";
    EXPECT_EQ(g.GetBlockColor(2 * 11 + 1), 5) << "map row 2 stands in board row 1";
    EXPECT_EQ(g.GetBlockColor(7 * 11 + 1), 0);
    EXPECT_EQ(g.GetBlockColor(1 * 11 + 1), 0) << "not on the board yet";
}

TEST_F(BoardTest, ShortAndEmptyMaps) {
    Start(Numbered(2), false);
    EXPECT_EQ(game->board[6][1].hp, 101) << "map row 1 entered first and went down furthest";
    EXPECT_EQ(game->board[5][1].hp, 100);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(game->board[r][1].kind, 0) << r;
    EXPECT_EQ(game->rowsInserted, 2);

    StageMap none;
    none.moveMode = 3;
    game = std::make_unique<CGame>();
    Start(none, false);
    EXPECT_EQ(game->mapRows, 0);
    EXPECT_EQ(game->moveMode, 3) << "the one trailer value";
    EXPECT_EQ(game->rowsInserted, 0);
    EXPECT_EQ(g_TotalInvader, 0);
}

TEST_F(BoardTest, AMissingMapLoadsAsAnEmptyStage) {
    g_SelectStage = 42;
    game->Init();
    EXPECT_EQ(game->mapRows, 0);
    EXPECT_EQ(game->ballCount, 0);
    EXPECT_EQ(game->turnState, CGame::TURN_INTRO);
}

// A map with a value the game cannot play is not played: one log line names the file, the field,
// the value and the range, the board stays empty and the title comes back.
TEST_F(BoardTest, AMapTheGameCannotPlayIsRefusedAndTheTitleComesBack) {
    struct Case {
        size_t offset;  // of the int32 or int16 changed in a good map's bytes
        int32_t value;
        int bytes;
        const char* error;
    };
    constexpr size_t kCells = 4 * MAP_HEADER_VALUES;  // row 0, column 1: kind, sub, hit points
    const Case cases[] = {
        {4 * 6, 2147483647, 4, "start balls 2147483647 out of 1..1000"},
        {4 * 6, -5, 4, "start balls -5 out of 1..1000"},
        {0, -1, 4, "rows -1 out of 0..2978"},
        {0, 100000, 4, "rows 100000 out of 0..2978"},
        {kCells + 4, INT32_MIN, 4, "row 0 column 1: hit points -2147483648 out of 0..1073741823"},
        {kCells, 17, 2, "row 0 column 1: kind 17 out of 0..16"},
        {4 * 8, -100, 4, "target score -100 out of 0..2147483647"},
    };
    const std::string log = folder + "log.txt";
    pf::SetLogFile(log);
    const std::vector<uint8_t> good = SerializeStageMap(Numbered(8));
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < c.bytes; ++i)
            bytes[c.offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        std::filesystem::create_directories(folder + "map");
        std::ofstream(folder + "map/1.map", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::ofstream(log, std::ios::trunc).close();
        game = std::make_unique<CGame>();
        NextState = -1;
        g_SelectStage = 1;
        game->Init();
        Frame();  // the frame that shows it, as the switch to the game ends

        EXPECT_EQ(NextState, PROC_TITLE) << c.error;
        EXPECT_EQ(game->mapRows, 0) << c.error;
        EXPECT_EQ(g_TotalInvader, 0) << c.error;
        EXPECT_EQ(game->ballCount, 1) << c.error;
        for (const auto& row : game->board)
            for (const CGame::Cell& cell : row) EXPECT_EQ(cell.kind, 0) << c.error;
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), std::string("LoadMap: map/1.map refused: ") + c.error + "\n");
    }
    pf::SetLogFile("");
}

TEST_F(BoardTest, SubFourteenDoublesAndSubFifteenAddsHalfAtLoad) {
    struct Case {
        int hp, sub, loaded;
    };
    // The highest hit points a map may hold still fit once doubled or taken half as much again.
    const Case cases[] = {{7, 15, 10},
                          {7, 14, 14},
                          {5, 15, 7},
                          {1, 15, 1},
                          {7, 3, 7},
                          {0, 14, 0},
                          {MAP_HP_MAX, 14, 2147483646},
                          {MAP_HP_MAX, 15, 1610612736}};
    const int n = static_cast<int>(std::size(cases));
    StageMap map;
    map.resize(1);
    for (int i = 0; i < n; ++i)
        map.at(0, 1 + i) = {1, static_cast<int16_t>(cases[i].sub), cases[i].hp};
    Start(map, false);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(game->board[6][1 + i].hp, cases[i].loaded)
            << cases[i].hp << " sub " << cases[i].sub;
}

TEST_F(BoardTest, BlinkingBlocksStartByRowAndEnterSolid) {
    StageMap map;
    map.resize(8);
    for (int r = 0; r < 8; ++r) map.at(r, 3) = {1, 15, 4};
    Start(map, false);
    for (int r = 2; r <= 6; ++r)
        EXPECT_EQ(game->board[r][3].hidden, r % 2) << "odd rows start passable: row " << r;
    EXPECT_EQ(game->board[1][3].hidden, 0) << "the row that just entered is solid";

    game->SetHideBlock();
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(game->board[r][3].hidden, r % 2 == 0 ? 1 : 0) << r;
        EXPECT_EQ(game->board[r][3].blinkAnim, 1);
    }
    // The next advance moves every block down a row, so each one changes its turn.
    game->InsertStageModeInvader(false);
    for (int r = 2; r <= 7; ++r) EXPECT_EQ(game->board[r][3].hidden, r % 2) << r;
    EXPECT_EQ(game->board[1][3].hidden, 0) << "entering in play: solid until the next volley";
    EXPECT_EQ(game->board[1][3].appear, 1) << "and fading in";
}

TEST_F(BoardTest, ColourRanksGiveEqualValuesOneColourAndShareTheLastFromTheTwelfth) {
    CGame& g = *game;
    struct Case {
        std::vector<int> hps;
        std::vector<int> colours;  // -1: left as it was (preset 9)
    };
    std::vector<int> thirteen, thirteenColours, thirty, thirtyColours;
    for (int i = 0; i < 13; ++i)
        thirteen.push_back(100 - i), thirteenColours.push_back(std::min(i, 11));
    // 30 distinct values: G = 2, every pass works one value later, the lowest keeps its colour.
    for (int i = 0; i < 30; ++i) {
        thirty.push_back(300 - i);
        thirtyColours.push_back(i == 29 ? -1 : std::min(i, 11));
    }
    const Case cases[] = {
        {{50, 40, 40, 30, 50}, {0, 1, 1, 2, 0}},
        {{3}, {0}},
        {thirteen, thirteenColours},
        {thirty, thirtyColours},
    };
    for (const Case& c : cases) {
        memset(g.board, 0, sizeof g.board);
        for (size_t i = 0; i < c.hps.size(); ++i) {
            const int r = 1 + static_cast<int>(i) / CGame::COLS;
            const int col = static_cast<int>(i) % CGame::COLS;
            Put(r, col, 1 + static_cast<int>(i) % 5, c.hps[i]).colour = 9;
        }
        Put(13, 10, 1, 0).colour = 9;     // no hit points: no rank, no change
        Put(12, 10, 6, 1000).colour = 9;  // an item: no rank
        g.MakeBlockColorInfo();
        for (size_t i = 0; i < c.hps.size(); ++i) {
            const CGame::Cell& cell = g.board[1 + i / CGame::COLS][i % CGame::COLS];
            EXPECT_EQ(cell.colour, c.colours[i] < 0 ? 9 : c.colours[i])
                << c.hps.size() << " values, hp " << c.hps[i];
        }
        EXPECT_EQ(g.board[13][10].colour, 9);
        EXPECT_EQ(g.board[12][10].colour, 9);
    }
}

TEST_F(BoardTest, CellCountersRunToTheirLimitAndStop) {
    Start(MapText("balls 1\n"));
    CGame& g = *game;
    CGame::Cell& flashing = Put(3, 3, 1, 5);
    flashing.flash = 1;
    CGame::Cell& fading = Put(3, 4, 1, 5);
    fading.appear = 24;
    CGame::Cell& plain = Put(3, 5, 1, 5);
    plain.blinkAnim = 3;  // counts only for blinking blocks
    CGame::Cell& blinking = Put(3, 6, 1, 5, 15);
    blinking.blinkAnim = 25;
    Frame();
    EXPECT_EQ(flashing.flash, 2);
    EXPECT_EQ(fading.appear, 25);
    EXPECT_EQ(plain.blinkAnim, 3);
    EXPECT_EQ(blinking.blinkAnim, 0);
    Frame();
    EXPECT_EQ(fading.appear, 0);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(flashing.flash, 0) << "1 to 5, then idle";
    EXPECT_EQ(g.turnState, CGame::TURN_READY);
}

}  // namespace
