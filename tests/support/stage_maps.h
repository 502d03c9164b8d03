// Stage maps written into a test's resource folder, where the game looks for "map/<stage>.map".
#pragma once

#include <filesystem>
#include <string>

#include "game/game_map_format.h"

namespace testenv {

// False, with the reason in `error`, when the map could not be written.
inline bool WriteStageMapInto(const std::string& res, int stage, const StageMap& map,
                              std::string* error) {
    std::error_code ignored;
    std::filesystem::create_directories(res + "map", ignored);
    return WriteStageMapFile(res + "map/" + std::to_string(stage) + ".map", map, error);
}

}  // namespace testenv
