/*
 * Passes the host's events on to the game's singletons: screen events go to g_Proc, pausing to
 * g_Util, and sign-in, ranking and match events to g_JniCtrl. The globals are looked up at call
 * time, and a call whose target is still null is dropped. The match room's texts first go through
 * HostText into a stack buffer, because their receivers expect a terminated string.
 */
#include "bridge/native_callbacks.h"

#include <algorithm>
#include <cstring>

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

namespace {

// A host byte array as a bounded, terminated text.
template <size_t N>
const char* HostText(char (&buffer)[N], const char* data, int len) {
    // The sign of len is tested before the cast, since a negative length would turn into a huge
    // size_t. With N = 2048, a 3000-byte packet keeps 2047 bytes and leaves the last place for the
    // terminator.
    const size_t n = data && len > 0 ? std::min(static_cast<size_t>(len), N - 1) : 0;
    if (n) memcpy(buffer, data, n);
    buffer[n] = 0;
    return buffer;
}

}  // namespace

void Native_SendEnterUserNick(const char* nick, int len) {
    if (!g_JniCtrl) g_JniCtrl = new CJniCtrl();
    char text[CJniCtrl::TEXT_LEN];
    g_JniCtrl->RecvUserEnter(HostText(text, nick, len));
}

void Native_SendEnterOppNick(const char* nick, int len) {
    char text[CJniCtrl::TEXT_LEN];
    if (g_JniCtrl) g_JniCtrl->RecvOppEnter(HostText(text, nick, len));
}

void Native_RecvPacket(const char* packet, int len) {
    char text[CJniCtrl::RECV_PACKET_LEN];
    // RecvPacket returns 0 on an empty text, so a null or zero-length packet changes nothing.
    if (g_JniCtrl) g_JniCtrl->RecvPacket(HostText(text, packet, len));
}

void Native_DisconnectOppsite() {
    if (g_JniCtrl) g_JniCtrl->RecvLeftRoom();
}
