// The singletons that the start-up makes live until the process ends; a test that starts the app
// ends them here, so that each test begins from a fresh start and leaves nothing behind.
#pragma once

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "net/http_ctrl.h"
#include "platform/sprite.h"
#include "render/graphics.h"
#include "save/file_manager.h"
#include "sound/sound.h"
#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace testenv {

inline void DeleteAppSingletons() {
    delete g_Grp;
    delete g_Util;
    delete g_Sound;
    delete g_Font;
    delete g_FileManager;
    delete g_JniCtrl;
    delete g_HttpCtrl;
    delete g_PopupCtrl;
    for (pf::Sprite*& image : g_Image) pf::SafeRelease(image);
}

}  // namespace testenv
