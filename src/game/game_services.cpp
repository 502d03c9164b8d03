// What the game screen asks of the rest of the app: banner modes and advertisements from the
// bridge, coin reports to the game server, the local save. The simulator and the game's own
// tests run the same logic without these singletons, so every call is skipped when its
// receiver is absent.
#include <cstdio>
#include <string>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "game/game.h"
#include "game/replay.h"
#include "net/http_ctrl.h"
#include "save/file_manager.h"
#include "screens/invitation.h"
#include "sound/sound.h"

void CGame::PlaySound(int number) {
    if (g_Sound && !quiet) g_Sound->Play(number, false);
}

void CGame::SetBanner(int code) {
    if (g_JniCtrl) g_JniCtrl->SetAdmobBanner(code);
}

void CGame::ShowFullAd() {
    if (g_JniCtrl) g_JniCtrl->ShowFullBanner();
}

bool CGame::FullAdDue() const {
    return g_JniCtrl && g_JniCtrl->CheckBannerTime();
}

void CGame::PlayRewardedAd() {
    if (g_JniCtrl) g_JniCtrl->AdCtrl();
}

void CGame::ReportCoins(int amount) {
    if (!g_Korean) {
        SaveLocal();
        return;
    }
    char note[32];
    snprintf(note, sizeof note, "stage;%d;", g_CurPlaySlot);
    if (g_HttpCtrl) g_HttpCtrl->SendAddPoint(amount, note);
    // Every report carries the coins spent since the one before; they are charged now.
    g_UseCoin = 0;
}

void CGame::ShareReplay() {
    if (!g_JniCtrl) return;
    const std::string replay = FormatReplay(RecordedReplay());
    // A stage too long to record is shared as the invitation alone.
    g_JniCtrl->SendShare((std::string(InvitationText()) + "\n" + replay).c_str());
}

void CGame::SaveLocal() {
    if (g_FileManager) g_FileManager->SaveData();
}
