// The headless runner: an off-screen GL context, a virtual clock, a touch script and PNG shots.
#pragma once

#include <functional>

#include "options.h"

// Returns the process exit code. `resourceCheck` gives the resource folder's check (0 when it is
// sound, else the exit code), which runs while the GL driver starts; its fault comes before any
// other.
int RunHeadless(const AppOptions& options, const std::function<int()>& resourceCheck);
