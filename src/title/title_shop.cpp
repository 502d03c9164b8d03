// The coin panel over the lobby: the balance, and free coins for a rewarded video on the same
// cool-down as the lobby's button.
#include "core/globals.h"
#include "render/graphics.h"
#include "title/title.h"
#include "ui/ui_ctrl.h"

void CTitle::CreateShop() {
    shopOpen = true;
    uiCtrl->Create(UI_BUTTON, ID_SHOP_CLOSE, 320, 569, -1, -1);
    uiCtrl->SetImage(ID_SHOP_CLOSE, SHEET_IMAGE, 142);
    uiCtrl->Create(UI_BUTTON, ID_SHOP_AD, 320, 569, -1, -1);
    uiCtrl->SetImage(ID_SHOP_AD, SHEET_IMAGE, 141);
    uiCtrl->SetSecondImage(ID_SHOP_AD, SHEET_TEXT, 19);
}

void CTitle::DrawShop() {
    Graphics* g = g_Grp;
    g->FillRectAlpha(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0, 0, 0, 175);
    g->SpriteBlt(SHEET_IMAGE, 137, 320, 569, 0);
    g->SpriteBlt(SHEET_TEXT, 15, 320, 569, 0);
    g->SpriteBlt(SHEET_IMAGE, 143, 320, 569, 0);
    g->SetComma(0, 10);
    g->DrawImageNumber(1, g_Coin, 220, 316, 2);
    uiCtrl->Draw(ID_SHOP_CLOSE);
    uiCtrl->Draw(ID_SHOP_AD);
    DrawAdTimer(410, 814);
}

void CTitle::DestroyShop() {
    uiCtrl->Destroy(ID_SHOP_CLOSE);
    uiCtrl->Destroy(ID_SHOP_AD);
    shopOpen = false;
}
