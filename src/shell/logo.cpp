#include "shell/logo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/resource_list.h"
#include "net/http_ctrl.h"
#include "platform/director.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/texture.h"
#include "render/graphics.h"
#include "screens/popup_answer.h"
#include "shell/main_frame.h"
#include "sound/sound.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

int reset = 0;

namespace {

constexpr int kLogoImage = 4;

// Ready answers of the sign-in poll.
constexpr int kSignedIn = 1;
constexpr int kSignInFailed = 2;

}  // namespace

CLogo::CLogo() : step(0), startTime(0) {}

void CLogo::Process() {
    if (step == 0) MakeFirstPictures();
    if (step < STEP_SIGN_IN || step > STEP_LOADED) {
        ++step;
        if (step == STEP_SIGN_IN) {
            g_Grp->LoadSprite(resources::kImageSheet.slot, resources::kImageSheet.name);
            startTime = g_Util->_TimeGetTime();
            if (g_Korean) pf::Host::get().call("googleConnect", "()V");
        }
    }
    if (step == STEP_SIGN_IN) WaitForSignIn();
    if (step == STEP_LOAD) LoadResources();
    if (step >= STEP_LOADED && g_Util->_TimeGetTime() - startTime > MIN_SHOW_MS)
        SetProcess(PROC_TITLE);
}

void CLogo::MakeFirstPictures() {
    // The biggest picture, sheet 9, becomes a texture before the others are decoded, so that its
    // pixels and its texture are never held beside their pixels; they decode on other threads
    // while the boot screen shows, ready when the load step asks.
    pf::Texture::makeAhead(std::string(resources::kImageSheet.name) + ".png");
    // Not the early ones: taken already, they would be decoded anew and kept.
    pf::PrefetchImageFiles(MainFrame::LateBootPictures(g_Korean));
}

void CLogo::WaitForSignIn() {
    if (!g_Korean) {
        step = STEP_LOAD;
        return;
    }
    const int answer = g_JniCtrl->CheckGoogleLogin();
    const int polls = reset++;
    if (answer == kSignInFailed) {
        SignInFailed();
    } else if (answer == kSignedIn) {
        step = STEP_LOAD;
        g_JniCtrl->GetPhoneInfo();
    } else if (polls >= SIGN_IN_POLLS_MAX) {
        SignInFailed();
    }
}

void CLogo::SignInFailed() {
    step = STEP_FAILED;
    const char* text = g_Korean
                           ? "  구글 플레이 서비스 로그인에 실패<R>  하였습니다. <R>              "
                             "게임을 종료합니다."
                           : "      Google Play Service Login Error <R>                    Exit "
                             "Game";
    g_PopupCtrl->Create(POPUP_FATAL, "Google", text, "", CPopupCtrl::LAYOUT_ONE_BUTTON, 320, 569,
                        480, 200, 255, 255, 255, 24, 0);
}

void CLogo::LoadResources() {
    startTime = g_Util->_TimeGetTime();
    g_Grp->LoadSprite(resources::kTextSheetSlot,
                      g_Korean ? resources::kTextSheetKorean : resources::kTextSheetEnglish);
    for (const resources::SheetLoad& s : resources::kSheets) g_Grp->LoadSprite(s.slot, s.name);
    for (const resources::SoundLoad& s : resources::kSounds) g_Sound->Load(s.number, s.name);
    step = STEP_LOADED;
}

void CLogo::Free() {
    // Only this screen shows the logo.
    pf::SafeRelease(g_Image[kLogoImage]);
}

void CLogo::Draw() {
    g_Grp->FillRect(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0, 0, 0, 255);
    // Centred (anchor code 4); fully opaque from step 26 on.
    g_Grp->DrawImage2(g_Image[kLogoImage], 320, 569, std::min(10 * step, 255), 0, 0, 0, 4);
}

void CLogo::SendMess(int type, int a, int b, int c) {
    if (type == MESS_CONTROL) {
        ForwardPopupButton(a);
    } else if (type == MESS_POPUP) {
        AnswerPopup(a, false);
    }
}
