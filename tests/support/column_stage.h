// A resource folder for whole runs of the app: the built resources, with stage 1 replaced by
// three blocks of 1 point stacked in the middle column, 30 balls and a target of 100 points.
// One straight volley from the launcher's start clears it for 10 + 20 + 30 points.
#pragma once

#include <filesystem>
#include <string>

#include "support/stage_maps.h"

namespace testenv {

// Made under `dir` once; its path, or "" when it could not be written.
inline std::string ColumnStageResources(const std::string& dir) {
    namespace fs = std::filesystem;
    const std::string built = std::string(TAMBLE_BINARY_DIR) + "/res";
    const std::string res = dir + "res/";
    if (fs::exists(res)) return res;
    std::error_code error;
    if (!fs::create_directories(res + "map", error)) return "";
    for (const auto& entry : fs::directory_iterator(built)) {
        if (entry.path().filename() == "map") continue;
        fs::create_symlink(entry.path(), res + entry.path().filename().string(), error);
        if (error) return "";
    }
    for (const auto& entry : fs::directory_iterator(built + "/map")) {
        if (entry.path().filename() == "1.map") continue;
        fs::create_symlink(entry.path(), res + "map/" + entry.path().filename().string(), error);
        if (error) return "";
    }
    StageMap map;
    map.startBalls = 30;
    map.targetScore = 100;
    map.resize(3);
    for (int r = 0; r < 3; ++r) map.at(r, 5) = {1, 0, 1};
    std::string why;
    return WriteStageMapInto(res, 1, map, &why) ? res : "";
}

}  // namespace testenv
