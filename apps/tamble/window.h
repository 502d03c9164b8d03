// The desktop window: real clock, SDL input as touches, sound through SDL2_mixer.
#pragma once

#include "options.h"

// Exit code kNoDisplay means there was no display to open a window on.
constexpr int kNoDisplay = 3;
int RunWindow(const AppOptions& options);
