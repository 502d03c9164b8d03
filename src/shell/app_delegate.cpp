/*
 * Connects the platform's life-cycle calls to the game: launch sets up the director and runs a
 * scene holding a MainFrame, the background pair pauses and resumes the music and g_Util, and the
 * end goes to MainFrame::Shutdown.
 */
#include "shell/app_delegate.h"

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "platform/audio.h"
#include "platform/director.h"
#include "shell/main_frame.h"
#include "util/util.h"

bool AppDelegate::applicationDidFinishLaunching() {
    pf::Director& director = pf::Director::get();
    // The view (device and frame size) is the app's, set before launch.
    director.setDesignResolution(640, 1138, pf::ResolutionPolicy::kFixedWidth);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 30);
    pf::Scene* scene = pf::Scene::create();
    MainFrame* frame = MainFrame::create();
    // A null frame means its init failed; returning here keeps the director from running an empty
    // scene.
    if (!frame) return false;
    scene->addChild(frame);
    director.runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // Only a single-player game in progress gets this message; the other screens are not told.
    if (g_JniCtrl && g_JniCtrl->isSinglePlay() && g_ProcState == PROC_GAME && g_Proc)
        g_Proc->SendMess(MESS_BACKGROUND, 0, 0, 0);
    pf::AudioEngine::get().pauseBackgroundMusic();
    if (g_Util) g_Util->SetPause();
}

void AppDelegate::applicationWillEnterForeground() {
    pf::AudioEngine::get().resumeBackgroundMusic();
    if (g_Util) g_Util->SetResume();
    if (g_ProcState == PROC_TITLE && g_Proc)
        g_Proc->SendMess(MESS_BRIDGE, MESS_BRIDGE_FOREGROUND, 0, 0);
}

void AppDelegate::applicationWillTerminate() {
    MainFrame::Shutdown();
}
