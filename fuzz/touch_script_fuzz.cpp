/*
 * Feeds raw bytes to the touch-script parser as text and ignores the outcome; only a crash fails.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "touch_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ScriptEvent> events;
    std::string error;
    ParseTouchScript(std::string(reinterpret_cast<const char*>(data), size), &events, &error);
    return 0;
}
