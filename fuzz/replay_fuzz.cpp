// A replay is text a player pastes from a shared message; a text that parses must read back to
// itself once written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Replay replay, again;
    std::string error;
    if (!ParseReplay(std::string(reinterpret_cast<const char*>(data), size), &replay, &error))
        return 0;
    const std::string text = FormatReplay(replay);
    if (!ParseReplay(text, &again, &error) || FormatReplay(again) != text) abort();
    return 0;
}
