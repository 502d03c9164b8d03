// The level designer: the 300 stages as in-memory descriptions, with a deliberate difficulty
// curve. Mechanics are introduced one at a time over the first 16 stages and mixed afterwards;
// rows, block points and items follow the balls the player has at each point of a stage.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

constexpr int kStageCount = 300;

// Cell kinds and special properties as the map format stores them.
namespace cell {
constexpr int kEmpty = 0, kSquare = 1, kTriBL = 2, kTriBR = 3, kTriTL = 4, kTriTR = 5;
constexpr int kExtraBall = 6, kLaserCol = 7, kLaserRow = 8, kLaserCross = 9, kShield = 10;
constexpr int kDeflector = 11, kBomb = 12, kCoin = 13, kInert = 14, kInert2 = 15, kTrap = 16;
constexpr int kSubDouble = 14, kSubBlink = 15;
}  // namespace cell

struct StageCell {
    int16_t kind = 0;
    int16_t sub = 0;
    int32_t hp = 0;  // as stored; the game doubles sub 14 and takes 1.5 times sub 15
};

struct StageDesign {
    int number = 0;
    int startBalls = 0;
    int targetScore = 0;
    int moveMode = 1;  // 0 odd rows right, even left; 1 none; 2 all right; 3 all left
    // Map rows top first: rows[0] enters the board last, rows.back() first. Columns 1 to 9.
    std::vector<std::array<StageCell, 9>> rows;
    std::string introduces;  // the mechanic first met on this stage, empty otherwise
};

StageDesign DesignStage(int number);
const std::vector<StageDesign>& DesignAllStages();

// The points a block has once the game has loaded it.
int LoadedHp(const StageCell& c);
bool IsBlock(int kind);

struct StageSummary {
    int stage = 0, rows = 0, blocks = 0, startBalls = 0, moveMode = 0, targetScore = 0;
    int hpMax = 0;
    long hpTotal = 0;
    int triangles = 0, doubles = 0, blinks = 0;
    std::array<int, 17> items{};  // count by kind 6 to 16
};
StageSummary Summarize(const StageDesign& stage);

// `tamble-assets --report`: a header line and one line per stage, columns separated by spaces.
std::string StageReport();
// The report's column names, in order.
const std::vector<std::string>& ReportColumns();

}  // namespace assets
