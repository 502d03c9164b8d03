// A designed stage as the game's map file (src/game/game_map_format.h holds the format).
#pragma once

#include <cstdint>
#include <vector>

#include "stage_design.h"

namespace assets {

std::vector<uint8_t> EncodeMap(const StageDesign& stage);
// False when the bytes are not exactly one map.
bool DecodeMap(const std::vector<uint8_t>& bytes, StageDesign* stage);

}  // namespace assets
