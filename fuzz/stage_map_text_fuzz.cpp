// Any text as a stage map's text form: what parses is a map the game can play, and it reads
// back the same from the text it writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/game_map_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StageMap map;
    std::string error;
    if (!ParseStageMapText(text, &map, &error)) {
        if (error.empty()) abort();
        return 0;
    }
    if (!CheckStageMap(map, &error)) abort();
    StageMap again;
    if (!ParseStageMapText(StageMapToText(map), &again, &error)) abort();
    if (SerializeStageMap(again) != SerializeStageMap(map)) abort();
    return 0;
}
