// The millisecond clock the system reads. The desktop app follows the wall clock; headless runs
// and tests switch to a virtual clock that the loop advances by whole frames, so that the same
// script gives the same frames.
#pragma once

#include <cstdint>

namespace pf {

// Wall-clock milliseconds (seconds * 1000 + microseconds / 1000), or the virtual time.
int64_t NowMilliseconds();

// Starts the virtual clock at `startMs`; it stands still until advanced.
void UseVirtualClock(int64_t startMs);
void UseWallClock();
bool IsVirtualClock();
// Moves the virtual clock on by one frame of `framesPerSecond`; whole frames are counted so
// that 30 frames are exactly 1000 ms, with no drift.
void AdvanceVirtualFrame(int framesPerSecond);
// Moves the virtual clock on by `ms` (tests).
void AdvanceVirtualMilliseconds(int64_t ms);

}  // namespace pf
