// The title process as a whole: construction, set-up, the drawing order of the lobby and its
// panels, the routing of touches to whichever panel is open, and the back key.
#include "title/title.h"

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/resource_list.h"
#include "net/http_ctrl.h"
#include "sound/sound.h"
#include "ui/ui_ctrl.h"

CTitle::CTitle()
    : uiCtrl(nullptr),
      touchStartX(NO_TOUCH),
      touchStartY(NO_TOUCH),
      exitOpen(false),
      shopOpen(false),
      stageSelectOpen(false),
      helpOpen(false),
      helpPage(0) {
    g_JniCtrl->SetAdmobBanner(1);
    g_JniCtrl->multiPlay = 0;
    g_JniCtrl->InitGooglePlayGameService();
    uiCtrl = new CUICtrl();
    ClearEffects();
    // The version check, and the login after it, go out once a run.
    if (g_SetLogin) {
        if (g_Korean) g_HttpCtrl->SendUpdate();
        g_SetLogin = false;
    }
    // Every visit starts the music from its beginning.
    g_Sound->Load(resources::kMusic.number, resources::kMusic.name);
    g_Sound->Play(resources::SOUND_BG, true);
}

CTitle::~CTitle() {
    delete uiCtrl;
}

void CTitle::Init() {
    exitOpen = false;
    ClearEffects();
    LayOutEffects();
    CreateLobby();
    OfferRun();
}

void CTitle::Free() {
    delete uiCtrl;
    uiCtrl = nullptr;
}

void CTitle::Process() {
    ProcessEffect();
    uiCtrl->Process();
}

void CTitle::Draw() {
    // The stage selection covers the whole screen and is drawn alone.
    if (stageSelectOpen) {
        DrawSelectStage();
        return;
    }
    DrawLobby();
    if (helpOpen) DrawHelp();
    if (shopOpen) DrawShop();
    if (exitOpen) DrawExit();
}

void CTitle::TouchIn(int x, int y, int) {
    if (stageSelectOpen) {
        uiCtrl->TouchIn(ID_SELECT_CLOSE, x, y);
        uiCtrl->TouchIn(ID_SELECT_SLING, x, y);
        touchStartX = x;
        touchStartY = y;
    } else if (exitOpen) {
        uiCtrl->TouchIn(ID_EXIT_YES, x, y);
        uiCtrl->TouchIn(ID_EXIT_NO, x, y);
    } else if (helpOpen) {
        TouchHelpIn(x, y);
    } else if (shopOpen) {
        uiCtrl->TouchIn(ID_SHOP_CLOSE, x, y);
        uiCtrl->TouchIn(ID_SHOP_AD, x, y);
    } else {
        uiCtrl->TouchIn(x, y);
    }
}

void CTitle::TouchMove(int x, int y, int) {
    if (helpOpen) {
        TouchHelpMove(x, y);
    } else if (stageSelectOpen) {
        uiCtrl->TouchMove(ID_SELECT_CLOSE, x, y);
        uiCtrl->TouchMove(ID_SELECT_SLING, x, y);
    } else {
        uiCtrl->TouchMove(x, y);
    }
}

void CTitle::TouchOut(int x, int y, int) {
    if (stageSelectOpen) {
        uiCtrl->TouchOut(ID_SELECT_CLOSE, x, y);
        uiCtrl->TouchOut(ID_SELECT_SLING, x, y);
        TouchSelectStage(x, y);
    } else {
        uiCtrl->TouchOut(x, y);
    }
    touchStartX = NO_TOUCH;
    touchStartY = NO_TOUCH;
}

void CTitle::BackKey() {
    // Game-service requests still waiting are abandoned, sign-in included.
    if (g_JniCtrl->queueCount > 0) {
        g_JniCtrl->connectState = 0;
        g_JniCtrl->readyRetry = 0;
        g_JniCtrl->InitGooglePlayGameService();
    }
    if (exitOpen) {
        DestroyExit();
    } else if (stageSelectOpen) {
        DestroySelectStage();
    } else {
        // A help page or the coin panel stays open beneath.
        CreateExit();
    }
}
