// Stage map files ("map/%d.map" in the resource folder): the binary layout the game reads, a
// writer and a strict reader for tools, and a small text form for hand-made stages and test
// fixtures.
//
// Binary layout, every value least significant byte first:
//   21 int32 header values: [0] rows R, [6] starting balls, [7] reserved (kept), [8] target
//   score (0 means 100), the others reserved (written as 0);
//   R rows, map row 0 (the top of the stage, it enters the board last) first, each of the
//   9 cells of board columns 1 to 9 as int16 kind, int16 sub, int32 hit points;
//   1 + R int32 trailer values, the last one the move mode (the others written as 0).
//
// Text form, one item a line, '#' starts a comment:
//   balls N        starting balls
//   target N       target score
//   move N         move mode: 0 odd rows right and even rows left, 1 none, 2 right, 3 left
//   row C C C C C C C C C     one map row, top row first, 9 cells for columns 1 to 9
// A cell is "." (empty), "KIND", "KIND:HP" or "KIND:HP:SUB" (sub 14 doubles the hit points
// at load, 15 makes a blinking block).
//
// Maps are outside input: every reader refuses a map with a value the game cannot play (the
// limits below), naming the field, the value and the range, rather than play it wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int MAP_FIRST_COLUMN = 1;  // board columns a map stores
constexpr int MAP_LAST_COLUMN = 9;
constexpr int MAP_STORED_COLUMNS = 9;
constexpr int MAP_HEADER_VALUES = 21;
// Cells are numbered row * 11 + column in a 16-bit field, which bounds the rows.
constexpr int MAP_ROWS_MAX = 2978;
// A volley flies at most the game's table of 1000 balls; a stage starts with at least one.
constexpr int MAP_START_BALLS_MIN = 1;
constexpr int MAP_START_BALLS_MAX = 1000;
constexpr int MAP_KIND_MAX = 16;  // kinds 0..16
// Sub 14 doubles the hit points at load and sub 15 adds half: the loaded value must still fit
// an int32. Hits only take points away and a block breaks below 1, so 0 is the floor.
constexpr int32_t MAP_HP_MAX = INT32_MAX / 2;
constexpr int MAP_MOVE_MODE_MAX = 3;  // modes 0..3

struct StageMapCell {
    int16_t kind = 0;  // 0 empty, 1..5 blocks, 6..16 items
    int16_t sub = 0;
    int32_t hp = 0;  // as stored, before the sub 14 and 15 adjustment
};

struct StageMap {
    int32_t startBalls = 1;
    int32_t targetScore = 0;
    int32_t moveMode = 1;
    int32_t reserved7 = 0;            // header value 7: read and kept by the game, not used
    std::vector<StageMapCell> cells;  // rows() * 9, row by row, columns 1..9

    int rows() const { return static_cast<int>(cells.size() / MAP_STORED_COLUMNS); }
    // Grows or cuts the map to `rows` rows; new cells are empty.
    void resize(int rows) { cells.resize(static_cast<size_t>(rows) * MAP_STORED_COLUMNS); }
    // column is a board column, 1..9.
    StageMapCell& at(int row, int column) {
        return cells[static_cast<size_t>(row) * MAP_STORED_COLUMNS + (column - MAP_FIRST_COLUMN)];
    }
    const StageMapCell& at(int row, int column) const {
        return cells[static_cast<size_t>(row) * MAP_STORED_COLUMNS + (column - MAP_FIRST_COLUMN)];
    }
    // Cells of kinds 1 to 5: what must be destroyed to clear the stage.
    int blockCount() const;
};

// True when every value is one the game can play; otherwise false with the first one that is
// not, as "row 3 column 5: kind 17 out of 0..16" or "start balls -5 out of 1..1000".
bool CheckStageMap(const StageMap& map, std::string* error);
// The header's row count, checked before it sizes anything.
bool CheckStageMapRows(int32_t rows, std::string* error);

// The file's bytes.
std::vector<uint8_t> SerializeStageMap(const StageMap& map);
// Strict: false with a reason when the bytes are not exactly one map of at most MAP_ROWS_MAX rows
// or hold a value that CheckStageMap refuses.
bool ParseStageMap(const uint8_t* bytes, size_t size, StageMap* map, std::string* error);
bool WriteStageMapFile(const std::string& path, const StageMap& map, std::string* error);
bool ReadStageMapFile(const std::string& path, StageMap* map, std::string* error);

// The text form: false with the line number and reason on a malformed line or a value that
// CheckStageMap refuses.
bool ParseStageMapText(const std::string& text, StageMap* map, std::string* error);
std::string StageMapToText(const StageMap& map);
