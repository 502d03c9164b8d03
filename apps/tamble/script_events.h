// A touch script's lines acted on as the player would: touches, the wheel, the back key, the
// app's background and foreground, and the host's menu, cloud choices and dialog answers. The
// headless runner's and the page's.
#pragma once

#include "app_setup.h"
#include "touch_script.h"

void DeliverScriptEvent(const ScriptEvent& event, AppContext& context);
