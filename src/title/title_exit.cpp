// The exit confirmation: opened by the back key over whatever the lobby shows, it quits the app
// or closes again. The banner takes its menu layout while it is up.
#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "render/graphics.h"
#include "title/title.h"
#include "ui/ui_ctrl.h"

namespace {

constexpr int kExitY = 769;  // the confirmation's pictures and buttons are placed from here

}  // namespace

void CTitle::CreateExit() {
    g_JniCtrl->SetAdmobBanner(CJniCtrl::AD_BANNER_MENU);
    exitOpen = true;
    uiCtrl->Create(UI_BUTTON, ID_EXIT_YES, 320, kExitY, -1, -1);
    uiCtrl->SetImage(ID_EXIT_YES, SHEET_IMAGE, 148);
    uiCtrl->Create(UI_BUTTON, ID_EXIT_NO, 320, kExitY, -1, -1);
    uiCtrl->SetImage(ID_EXIT_NO, SHEET_IMAGE, 149);
}

void CTitle::DrawExit() {
    Graphics* g = g_Grp;
    g->FillRectAlpha(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0, 0, 0, 175);
    g->SpriteBlt(SHEET_IMAGE, 147, 320, kExitY, 0);
    g->SpriteBlt(SHEET_TEXT, 20, 320, kExitY, 0);
    uiCtrl->Draw(ID_EXIT_YES);
    uiCtrl->Draw(ID_EXIT_NO);
}

void CTitle::DestroyExit() {
    g_JniCtrl->SetAdmobBanner(CJniCtrl::AD_BANNER_SHOW);
    exitOpen = false;
    uiCtrl->Destroy(ID_EXIT_YES);
    uiCtrl->Destroy(ID_EXIT_NO);
}
