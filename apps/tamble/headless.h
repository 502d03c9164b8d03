// The headless runner: an off-screen GL context, a virtual clock, a touch script and PNG shots.
#pragma once

#include "options.h"

// Returns the process exit code.
int RunHeadless(const AppOptions& options);
