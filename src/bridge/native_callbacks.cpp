#include "bridge/native_callbacks.h"

#include "bridge/jni_ctrl.h"
#include "platform/director.h"
#include "shell/globals.h"
#include "shell/process.h"
#include "util/util.h"

void Native_BackKey() {
    if (g_Proc) g_Proc->BackKey();
}

int Native_GetProcState() {
    return g_ProcState;
}

void Native_setpause() {
    if (g_Util) g_Util->SetPause();
}

void Native_startAD() {
    if (g_Util) g_Util->SetPause();
}

void Native_SkippAd() {
    if (g_Util) g_Util->SetResume();
}

void Native_endAD() {
    if (g_Proc) g_Proc->SendMess(MESS_AD_REWARD, 0, 0, 0);
}

void Native_nativeNotifyFinish() {
    pf::Director::get().end();
}

void Native_FinishGame() {}
