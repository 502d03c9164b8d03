// The virtual clock of replayable runs (headless, and the browser's frames= runs): the same
// start and rate everywhere, so that the same script draws the same frames.
#pragma once

#include <cstdint>

constexpr int kFramesPerSecond = 30;
// A fixed start for the virtual clock, so that dates and timers replay.
constexpr int64_t kVirtualStartMs = 1767225600000;  // 2026-01-01 00:00 UTC
