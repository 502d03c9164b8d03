/*
 * Converts a stage design to the bytes of the game's map file and back. Both directions go through
 * StageMap, which leaves the byte layout to SerializeStageMap and ParseStageMap. The two functions
 * mirror each other field by field, with design column c at map column MAP_FIRST_COLUMN + c, so a
 * change to one needs the same change in the other.
 */
#include "map_file.h"

#include <string>

#include "game/game_map_format.h"

namespace assets {

std::vector<uint8_t> EncodeMap(const StageDesign& stage) {
    StageMap map;
    map.startBalls = stage.startBalls;
    map.targetScore = stage.targetScore;
    map.moveMode = stage.moveMode;
    map.resize(static_cast<int>(stage.rows.size()));
    for (size_t r = 0; r < stage.rows.size(); ++r) {
        for (int c = 0; c < MAP_STORED_COLUMNS; ++c) {
            const StageCell& cell = stage.rows[r][c];
            map.at(static_cast<int>(r), MAP_FIRST_COLUMN + c) = {cell.kind, cell.sub, cell.hp};
        }
    }
    return SerializeStageMap(map);
}

bool DecodeMap(const std::vector<uint8_t>& bytes, StageDesign* stage) {
    StageMap map;
    std::string error;
    // Parsing comes before the reset below, so on failure the caller's stage is left untouched.
    if (!ParseStageMap(bytes.data(), bytes.size(), &map, &error)) return false;
    *stage = StageDesign{};
    stage->startBalls = map.startBalls;
    stage->targetScore = map.targetScore;
    stage->moveMode = map.moveMode;
    stage->rows.resize(map.rows());
    for (int r = 0; r < map.rows(); ++r) {
        for (int c = 0; c < MAP_STORED_COLUMNS; ++c) {
            const StageMapCell& cell = map.at(r, MAP_FIRST_COLUMN + c);
            stage->rows[r][c] = {cell.kind, cell.sub, cell.hp};
        }
    }
    return true;
}

}  // namespace assets
