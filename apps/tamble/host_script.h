// A touch script's host lines (the host menu, its cloud choices, a dialog's answer), acted on
// as the player would in the window: the headless runner's and the page's.
#pragma once

#include "touch_script.h"

void DeliverHostEvent(const ScriptEvent& event);
