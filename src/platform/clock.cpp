/*
 * Gives milliseconds from gettimeofday, or from a virtual time made of a base plus the frames
 * counted since it.
 */
#include "platform/clock.h"

#include <sys/time.h>

namespace pf {

namespace {
bool g_virtual = false;
int64_t g_baseMs = 0;  // virtual time at the last rate change or jump
int64_t g_frames = 0;  // frames advanced since the base
int g_framesPerSecond = 30;
}  // namespace

int64_t NowMilliseconds() {
    // Multiplying before dividing keeps rounding from adding up: at 30 frames a second, frames 1,
    // 2 and 3 give 33, 66 and 100 ms.
    if (g_virtual) return g_baseMs + g_frames * 1000 / g_framesPerSecond;
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

void UseVirtualClock(int64_t startMs) {
    g_virtual = true;
    g_baseMs = startMs;
    g_frames = 0;
}

void UseWallClock() {
    g_virtual = false;
}

bool IsVirtualClock() {
    return g_virtual;
}

void AdvanceVirtualFrame(int framesPerSecond) {
    if (framesPerSecond <= 0) return;
    if (framesPerSecond != g_framesPerSecond) {
        // Frames so far are folded into the base at the old rate, before the new one applies.
        g_baseMs = NowMilliseconds();
        g_frames = 0;
        g_framesPerSecond = framesPerSecond;
    }
    ++g_frames;
}

void AdvanceVirtualMilliseconds(int64_t ms) {
    g_baseMs = NowMilliseconds() + ms;
    g_frames = 0;
}

}  // namespace pf
