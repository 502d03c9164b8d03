/*
 * Words the saved-stage popups in the player's language and opens them through one helper, which
 * gives both the same place and size and does nothing while there is no popup controller.
 */
#include "screens/run_popup.h"

#include <cstdio>

#include "core/globals.h"
#include "core/process.h"
#include "ui/popup_ctrl.h"

namespace {

// Every popup of the game: centred, 480 x 200, body text 24.
void Open(int kind, const char* title, const char* body, int layout, int value) {
    if (!g_PopupCtrl) return;
    g_PopupCtrl->Create(kind, title, body, "", layout, 320, 569, 480, 200, 0, 0, 0, 24, value);
}

}  // namespace

void AskToContinueRun(int stage, int turn, int score) {
    char body[160];  // <R> breaks the line (text-field mark-up)
    if (g_Korean) {
        // The turn is passed counted from 0 and shown from 1, so turn 4 reads as 5. snprintf cuts
        // a longer text to fit the buffer.
        snprintf(body, sizeof body, "하던 스테이지 %d을(를) 이어서 할까요?<R>%d턴, %d점", stage,
                 turn + 1, score);
    } else {
        snprintf(body, sizeof body, "Continue stage %d where you left it?<R>Turn %d, score %d",
                 stage, turn + 1, score);
    }
    Open(POPUP_RUN, g_Korean ? "이어하기" : "Continue", body, CPopupCtrl::LAYOUT_TWO_BUTTONS,
         stage);
}

void TellRunSetAside() {
    Open(POPUP_NOTICE, g_Korean ? "이어하기" : "Continue",
         g_Korean ? "저장된 스테이지를 읽지 못해 따로 보관했습니다."
                  : "The saved stage could not be read and was put aside.",
         CPopupCtrl::LAYOUT_ONE_BUTTON, 0);
}
