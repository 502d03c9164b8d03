// The board model and stage maps: loading a map, new rows entering from the top, colour ranks
// by hit points and the blinking blocks' turns.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/globals.h"
#include "core/resource_list.h"
#include "game/game.h"
#include "game/game_map_format.h"
#include "platform/log.h"
#include "save/data_file.h"

namespace {

constexpr int kInitialRows = 6;
constexpr int kDefaultColour = 6;
constexpr int kColourCount = 12;
constexpr int kHeaderRows = 0, kHeaderBalls = 6, kHeaderReserved = 7, kHeaderTarget = 8;

static_assert(MAP_START_BALLS_MAX <= CGame::BALL_MAX, "a stage starts with no more balls than fly");

bool IsBlock(int kind) {
    return kind >= CGame::KIND_SQUARE && kind <= CGame::KIND_TRIANGLE_TR;
}

}  // namespace

// A non-empty mapPath takes the place of the stage's own file, and stage then has no effect.
bool CGame::LoadMap(int stage) {
    char name[MAP_PATH_LEN];
    if (mapPath[0] != '\0') {
        snprintf(name, sizeof name, "%s", mapPath);
    } else {
        snprintf(name, sizeof name, resources::kMapFormat, stage);
    }
    return LoadMapFile(name);
}

// Reads the whole file into a local StageMap and checks it before any game state changes, then
// fills the members, enters the first rows and ranks their colours. False comes back only for a
// file that opened and was refused; the members then hold the values of a default StageMap. A
// missing file gives true.
bool CGame::LoadMapFile(const char* path) {
    // The reader hands out zeros past the end: a missing file reads as an empty stage, a short
    // one as zeros where its bytes stop.
    DataFileCtrl file;
    const bool opened = file.Open(path) != 0;
    if (!opened) pf::Log("LoadMap: no map %s", path);

    StageMap map;
    int32_t header[MAP_HEADER_VALUES] = {};
    for (int32_t& v : header) v = file.ReadInt();
    // A bad count must not size the table.
    std::string why;
    const bool rowsFit = CheckStageMapRows(header[kHeaderRows], &why);
    map.resize(rowsFit ? header[kHeaderRows] : 0);
    map.startBalls = header[kHeaderBalls];
    map.reserved7 = header[kHeaderReserved];
    map.targetScore = header[kHeaderTarget];  // 0 reads as 100 where the bar is drawn
    for (StageMapCell& cell : map.cells) {
        cell.kind = file.ReadShort();
        cell.sub = file.ReadShort();
        cell.hp = file.ReadInt();
    }
    // Each read overwrites the one before, so only the last of the 1 + rows values stays: the 21st
    // for a map of 20 rows. With no rows one value is still read.
    for (int i = 0; i < 1 + map.rows(); ++i) map.moveMode = file.ReadInt();
    file.Close();

    // A missing map is played as the empty stage that it reads as; a map with a value the game
    // cannot play is not played at all.
    const bool refused = opened && (!rowsFit || !CheckStageMap(map, &why));
    if (refused) {
        pf::Log("LoadMap: %s refused: %s", path, why.c_str());
        map = StageMap();
    }
    mapRows = map.rows();
    startBalls = map.startBalls;
    mapReserved = map.reserved7;
    targetScore = map.targetScore;
    moveMode = map.moveMode;

    // All cells start as default ones. The loop below skips columns 0 and COLS - 1, so they stay
    // that way whatever the file stores there.
    mapCells.assign(static_cast<size_t>(mapRows) * COLS, Cell());
    memset(undoBoard, 0, sizeof undoBoard);
    g_CurInvader = 0;
    g_TotalInvader = 0;

    for (int i = 0; i < mapRows * COLS; ++i) {
        const int row = i / COLS;
        const int col = i % COLS;
        if (col == 0 || col == COLS - 1) continue;
        const StageMapCell& stored = map.at(row, col);
        Cell& cell = mapCells[static_cast<size_t>(i)];
        cell.kind = stored.kind;
        cell.sub = stored.sub;
        cell.hp = stored.hp;
        if (cell.sub == SUB_BLINKING) {
            // The cast drops the fraction: 5 hit points become 7.5 and then 7.
            cell.hp = static_cast<int32_t>(static_cast<float>(cell.hp) * 1.5f);
        } else if (cell.sub == SUB_DOUBLE_HP) {
            cell.hp *= 2;
        }
        cell.row = static_cast<int16_t>(row);
        cell.col = static_cast<int16_t>(col);
        cell.x = LEFT + CELL * col;
        cell.y = TOP + CELL * row;
        cell.colour = kDefaultColour;
        // Counts blocks but not items, over the whole map, so the rows still waiting to enter are
        // included.
        if (IsBlock(cell.kind)) ++g_TotalInvader;
    }
    ballCount = startBalls;
    undoCharge = 0;
    undoRest = {};
    rowsInserted = 0;

    // Each call pushes the earlier rows down by one. With 20 map rows, map row 19 ends in board
    // row 6 and map row 14 in row 1.
    for (int i = 0; i < kInitialRows; ++i) InsertStageModeInvader(true);
    MakeBlockColorInfo();

    // The intro draws the whole map in the colours its cells have on the board.
    for (int i = 0; i < mapRows * COLS; ++i) {
        Cell& m = mapCells[static_cast<size_t>(i)];
        // Stays 0 for a cell that is not on the board yet. A row entering later copies that 0, and
        // MakeBlockColorInfo has to run after the insert to rank its blocks, as CompleteAdvance
        // does.
        m.colour = 0;
        bool found = false;
        for (int r = 0; r < ROWS && !found; ++r) {
            for (int c = 0; c < COLS && !found; ++c) {
                const Cell& b = board[r][c];
                if (b.mapIndex == i && b.kind >= 1) {
                    m.colour = b.colour;
                    found = true;
                }
            }
        }
    }
    return !refused;
}

// Moves every row down by one and fills row 1 from the map, whose last row enters first. What
// stood in row 13 is overwritten, so blocks and items there must be dealt with before the call, as
// CompleteAdvance does. Once the map has run out, row 1 just keeps its copy of row 0.
void CGame::InsertStageModeInvader(bool initial) {
    // Bottom up, so that each row is copied before it is overwritten; top down, row 0 would spread
    // over the whole board.
    for (int n = ROWS - 1; n >= 1; --n) {
        for (int c = 0; c < COLS; ++c) {
            Cell& cell = board[n][c];
            cell = board[n - 1][c];
            cell.row = static_cast<int16_t>(n);
            cell.y = TOP + CELL * n;
            // Worked out again at every shift while loading, so blinking cells end up hidden on
            // odd rows. The row entering last is visible in row 1 all the same, for hidden is
            // cleared there.
            if (initial && cell.sub == SUB_BLINKING) cell.hidden = n % 2 == 1 ? 1 : 0;
        }
    }
    if (rowsInserted >= mapRows) return;
    // With 20 map rows and 6 entered this is map row 13, whose first cell has index 143.
    const int first = (mapRows - rowsInserted - 1) * COLS;
    for (int n = 0; n < COLS; ++n) {
        Cell& cell = board[1][n];
        cell = mapCells[static_cast<size_t>(first + n)];
        cell.col = static_cast<int16_t>(n);
        cell.row = 1;
        cell.x = LEFT + CELL * n;
        cell.y = TOP + CELL;
        cell.hidden = 0;
        cell.mapIndex = static_cast<int16_t>(first + n);
        if (!initial) cell.appear = 1;
    }
    ++rowsInserted;
}

// Ranks the distinct hit points on the board from high to low, so a colour is relative to the
// other blocks and must be found again when rows enter. With fewer than 24 distinct values the
// rank is the colour: 30, 20, 20 and 5 get 0, 1, 1 and 2, and ranks from 11 on share colour 11.
// Without a block to rank, colours stay as they are.
void CGame::MakeBlockColorInfo() {
    // At most one value a cell of rows 1 to 13.
    int values[(ROWS - 1) * COLS];
    int n = 0;
    for (int r = 1; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            const Cell& cell = board[r][c];
            if (IsBlock(cell.kind) && cell.hp >= 1) values[n++] = cell.hp;
        }
    }
    if (n == 0) return;
    std::sort(values, values + n, std::greater<int>());
    n = static_cast<int>(std::unique(values, values + n) - values);

    const int g = n / kColourCount;
    for (int p = 0; p < n; ++p) {
        const int k = g <= 1 ? p : std::max(0, p - g + 1);
        const int16_t colour = static_cast<int16_t>(std::min(k, kColourCount - 1));
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLS; ++c) {
                Cell& cell = board[r][c];
                if (IsBlock(cell.kind) && cell.hp == values[k]) cell.colour = colour;
            }
        }
    }
}

// The row alone decides, not the old flag: a second call on the same board hides the same cells,
// while a block that drops one row between two calls changes over.
void CGame::SetHideBlock() {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            Cell& cell = board[r][c];
            if (cell.sub != SUB_BLINKING) continue;
            cell.hidden = r % 2 == 0 ? 1 : 0;
            cell.blinkAnim = 1;
        }
    }
}

// Takes the column first, though board is indexed by row first. Outside the board it gives 0,
// which is also the colour of the strongest blocks.
int CGame::GetBlockColor(int col, int row) {
    if (col < 0 || col >= COLS || row < 0 || row >= ROWS) return 0;
    return board[row][col].colour;
}

// Reads the map's colours as LoadMapFile copied them from the board; MakeBlockColorInfo changes
// only the board's.
int CGame::GetBlockColor(int index) {
    if (index < 0 || index >= static_cast<int>(mapCells.size())) return 0;
    return mapCells[static_cast<size_t>(index)].colour;
}

void CGame::AdvanceCellCounters() {
    // A counter at 0 is off. One set to 1 climbs to its limit and falls back to 0: flash runs 1,
    // 2, 3, 4, 5, 0, which takes five calls.
    auto step = [](int16_t& counter, int limit) {
        if (counter > 0) counter = counter + 1 > limit ? 0 : static_cast<int16_t>(counter + 1);
    };
    for (auto& row : board) {
        for (Cell& cell : row) {
            if (cell.sub == SUB_BLINKING) step(cell.blinkAnim, 25);
            step(cell.flash, 5);
            step(cell.appear, 25);
        }
    }
}
