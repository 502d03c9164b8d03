// The lobby: its seven buttons, its drawing, the free-coin cool-down timer, and what the
// share, sound, free-coin and sign-out buttons do.
#include <cstdio>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/resource_list.h"
#include "net/http_ctrl.h"
#include "platform/host.h"
#include "render/graphics.h"
#include "save/file_manager.h"
#include "screens/invitation.h"
#include "sound/sound.h"
#include "title/title.h"
#include "ui/ui_ctrl.h"
#include "util/util.h"

namespace {

constexpr int kFrameSoundOn = 88;
constexpr int kFrameSoundOff = 87;
constexpr int kTimerFont = 19;
constexpr int kCoinFont = 1;
constexpr int kColonFrame = 167;
constexpr int kSignOutLabel = 16;  // of the text sheet

// Every frame carries its on-screen place in its hot spot, so all are created at the centre.
struct LobbyButton {
    int id;
    int frame;
};
constexpr LobbyButton kButtons[] = {
    {CTitle::ID_PLAY, 89},      {CTitle::ID_HELP, 91},        {CTitle::ID_SHOP, 90},
    {CTitle::ID_SHARE, 86},     {CTitle::ID_FREE_COINS, 155}, {CTitle::ID_SOUND, kFrameSoundOn},
    {CTitle::ID_SIGN_OUT, 169},
};

}  // namespace

void CTitle::CreateLobby() {
    for (const LobbyButton& b : kButtons) {
        uiCtrl->Create(UI_BUTTON, b.id, 320, 569, -1, -1);
        uiCtrl->SetImage(b.id, SHEET_IMAGE, b.frame);
    }
    uiCtrl->SetImage(ID_SOUND, SHEET_IMAGE, g_GameOption[0] ? kFrameSoundOn : kFrameSoundOff);
    // The word under the sign-out icon, so that it does not read as leaving the game.
    uiCtrl->SetSecondImage(ID_SIGN_OUT, SHEET_TEXT, kSignOutLabel);
}

void CTitle::DrawLobby() {
    Graphics* g = g_Grp;
    g->SpriteBlt(SHEET_BG_LOBBY, 0, 320, 569, 0);
    DrawEffect();
    // The logo bobs by at most 2 pixels over 160 frames.
    const float bob = static_cast<float>(g_Util->GetDelay(80, 1, true) - 40) * 0.05f;
    g->SpriteBlt(SHEET_LOBBY, 0, 320, 569 + bob, 0);
    g->SpriteBlt(SHEET_IMAGE, 85, 320, 569, 0);
    g->SetFillZeroNumber(9);
    g->SetComma(0, 10);
    g->DrawImageNumber(kCoinFont, g_Coin, 400, 59, 2);
    for (int id : {ID_SHARE, ID_SOUND, ID_SHOP, ID_HELP, ID_PLAY}) uiCtrl->Draw(id);
    g->SpriteBlt(SHEET_IMAGE, 168, 320, 569, 0);
    uiCtrl->Draw(ID_SIGN_OUT);
    uiCtrl->Draw(ID_FREE_COINS);
    DrawAdTimer(430, 924);
}

void CTitle::DrawAdTimer(int colonX, int y) {
    if (g_FreeAdTimer <= 0) return;
    int minutes = 0, seconds = 0;
    g_Util->MakeTimeFormat(static_cast<unsigned long long>(g_FreeAdTimer), nullptr, &minutes,
                           &seconds);
    Graphics* g = g_Grp;
    g->SetFillZeroNumber(2);
    g->DrawImageNumber(kTimerFont, minutes, colonX - 5, y, 2);
    g->SetFillZeroNumber(2);
    g->DrawImageNumber(kTimerFont, seconds, colonX + 5, y, 0);
    g->SpriteBlt(SHEET_IMAGE, kColonFrame, colonX, y, 0);
}

void CTitle::ToggleSound() {
    g_GameOption[0] = g_GameOption[0] ? 0 : 1;
    ShowSoundOption();
    g_FileManager->SaveData();
}

void CTitle::ShowSoundOption() {
    int sheet = 0, frame = 0;
    uiCtrl->GetImage(ID_SOUND, &sheet, &frame);
    const bool shownOn = frame != kFrameSoundOff;
    if (shownOn == (g_GameOption[0] != 0)) return;  // the music plays on from where it is
    if (g_GameOption[0]) {
        uiCtrl->SetImage(ID_SOUND, SHEET_IMAGE, kFrameSoundOn);
        g_Sound->Play(resources::SOUND_BG, true);
    } else {
        uiCtrl->SetImage(ID_SOUND, SHEET_IMAGE, kFrameSoundOff);
        g_Sound->Stop(0);
    }
}

void CTitle::Share() {
    g_JniCtrl->SendShare(InvitationText());
}

void CTitle::PlayFreeCoinAd() {
    // While the cool-down runs the button only presses.
    if (g_FreeAdTimer != 0) return;
    g_AdType = 0;
    g_JniCtrl->AdCtrl();
}

void CTitle::GrantAdReward() {
    g_FreeAdTimer = AD_COOL_DOWN_MS;
    g_Coin += AD_REWARD_COINS;
    char note[32];
    snprintf(note, sizeof note, "stage;%d;", g_CurPlaySlot);
    if (g_Korean) {
        g_HttpCtrl->SendAddPoint(AD_REWARD_COINS, note);
    } else {
        g_FileManager->SaveData();
    }
}

void CTitle::SignOut() {
    // The host answers with LogOutState, which opens the outcome's popup.
    pf::Host::get().call("googleLogOut", "()V");
}
