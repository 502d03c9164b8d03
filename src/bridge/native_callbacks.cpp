#include "bridge/native_callbacks.h"

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "platform/director.h"
#include "save/file_manager.h"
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

void Native_UploadAchieve() {
    if (g_FileManager) g_FileManager->SaveData();
}

void Native_LogOutState(int result) {
    if (g_JniCtrl) g_JniCtrl->LogOutState(result);
}

void Native_SetLoadBanner(int loaded) {
    if (g_JniCtrl) g_JniCtrl->SetLoadBanner(loaded);
}

void Native_SendGooglInfo(const char* id, int idLen, const char* name, int nameLen) {
    if (g_JniCtrl) g_JniCtrl->SendGooglInfo(id, idLen, name, nameLen);
}

void Native_SendConnectError() {
    if (g_JniCtrl) g_JniCtrl->SendConnectError();
}

void Native_SendRankInfo(const char* text, int len) {
    if (g_JniCtrl) g_JniCtrl->SendRankInfo(text, len);
}
