#include "shell/main_frame.h"

#include <cstring>

#include "bridge/jni_ctrl.h"
#include "game/game.h"
#include "net/http_ctrl.h"
#include "platform/log.h"
#include "render/graphics.h"
#include "save/file_manager.h"
#include "shell/globals.h"
#include "shell/logo.h"
#include "shell/resource_list.h"
#include "sound/sound.h"
#include "text/font.h"
#include "title/title.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

std::function<IProcess*(int)> MainFrame::processFactory = MainFrame::CreateProcess;

IProcess* MainFrame::CreateProcess(int state) {
    switch (state) {
        case PROC_TITLE:
            return new CTitle();
        case PROC_GAME:
            return new CGame();
        default:
            return nullptr;
    }
}

MainFrame* MainFrame::create() {
    auto* frame = new MainFrame();
    if (!frame->init()) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    frame->setTouchEnabled(true);
    frame->Initialize();
    return frame;
}

void MainFrame::Initialize() {
    memset(g_GoogleId, 0, sizeof g_GoogleId);
    memset(g_GoogleNick, 0, sizeof g_GoogleNick);
    memset(g_Image, 0, sizeof g_Image);

    g_Grp = new Graphics();
    g_Util = new CUtil();
    g_Sound = new Sound();
    g_Font = new Font();
    g_TickTime = g_Util->_TimeGetTime();
    g_FileManager = new CFileManager();
    // A host callback may have made the bridge already.
    if (!g_JniCtrl) g_JniCtrl = new CJniCtrl();
    g_HttpCtrl = new CHttpCtrl();
    g_JniCtrl->GetPhoneInfo2();
    g_FileManager->LoadData();
    g_PopupCtrl = new CPopupCtrl();
    pf::Log("CALL IN");
    g_JniCtrl->GetPhoneScreenInfo();

    struct NumberFontStart {
        int font, firstFrame;
    };
    static const NumberFontStart kNumberFonts[] = {{13, 18}, {2, 33},  {1, 92},  {14, 74},
                                                   {15, 18}, {16, 18}, {17, 18}, {18, 18},
                                                   {7, 126}, {8, 116}, {9, 106}, {19, 156}};
    for (const NumberFontStart& n : kNumberFonts)
        g_Grp->CreateNumber(n.font, 9, n.firstFrame, -1, -1, -1);

    g_Image[4] = g_Grp->LoadImage(resources::kLogoPicture);
    g_Grp->LoadSprite(resources::kLoadingSheet.slot, resources::kLoadingSheet.name);

    // The boot process starts in its constructed state; its Init is not called.
    g_Proc = new CLogo();
    g_ProcState = PROC_LOGO;
    NextState = -1;
}

void MainFrame::CheckTimer() {
    const int64_t now = g_Util->_TimeGetTime();
    if (g_FreeAdTimer >= 1) {
        const int32_t elapsed = static_cast<int32_t>(now - g_TickTime);
        g_FreeAdTimer -= elapsed;
        if (g_FreeAdTimer < 0) g_FreeAdTimer = 0;
    }
    g_TickTime = g_Util->_TimeGetTime();
}

void MainFrame::draw(const pf::Affine&) {
    Frame();
}

void MainFrame::Frame() {
    CheckTimer();
    if (g_Proc) {
        if (!g_bPause) g_Proc->Process();
        if (g_JniCtrl->framesSinceFullAd < FULL_AD_INTERVAL_FRAMES) ++g_JniCtrl->framesSinceFullAd;
        g_Proc->Draw();

        const int bar = g_Grp->screenOffsetY;
        g_Grp->FillRect(0, 0, LOGICAL_WIDTH, bar, 0, 0, 0, 255);
        g_Grp->FillRect(0, LOGICAL_HEIGHT - bar, LOGICAL_WIDTH, bar, 0, 0, 0, 255);

        g_PopupCtrl->Process();
        g_PopupCtrl->Draw();
        g_JniCtrl->CheckLoadFullBanner();

        auto dim = [] { g_Grp->FillRectAlpha(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0, 0, 0, 175); };
        if (g_JniCtrl->connectState > 0) dim();
        if (g_JniCtrl->cloudBusy) {
            if (g_JniCtrl->Process()) dim();
        } else if (g_JniCtrl->queueCount >= 1) {
            g_JniCtrl->Process();
            dim();
        }

        if (!g_PopupCtrl->isPopCtrl() && g_HttpCtrl->Process() > 0) {
            if (g_ProcState == PROC_GAME) {
                g_Grp->rotate = g_Util->GetDelay(36, 1, false) * 10;
                g_Grp->SpriteBlt3(6, 0, 320, 729, 0.5f, 0.5f);
            } else {
                dim();
                g_Grp->rotate = g_Util->GetDelay(36, 1, false) * 10;
                g_Grp->SpriteBlt(6, 0, 320, 569, 0);
            }
        }
        g_JniCtrl->LoadUserPhotoCtrl();
        if (NextState != -1) SwitchProcess();
    }
    g_ProcTimer = g_ProcTimer > 65534 ? 0 : g_ProcTimer + 1;
}

void MainFrame::SwitchProcess() {
    g_Proc->Free();
    g_ProcState = NextState;
    if (IProcess* next = processFactory(g_ProcState)) {
        delete g_Proc;
        g_Proc = next;
    }
    g_Proc->Init();
    NextState = -1;
}

void MainFrame::ToLogical(pf::Vec2 location, int* x, int* y) {
    const int bar = g_Grp ? g_Grp->screenOffsetY : 0;
    *x = static_cast<int>(location.x);
    *y = static_cast<int>(static_cast<float>(LOGICAL_HEIGHT) - (location.y + bar));
}

pf::Vec2 MainFrame::ToEngine(int x, int y) {
    const int bar = g_Grp ? g_Grp->screenOffsetY : 0;
    return {static_cast<float>(x), static_cast<float>(LOGICAL_HEIGHT - y - bar)};
}

void MainFrame::onTouchesBegan(const std::vector<pf::Touch>& touches) {
    for (const pf::Touch& touch : touches) {
        if (!g_Proc) continue;
        int x, y;
        ToLogical(touch.location, &x, &y);
        if (g_PopupCtrl->isPopCtrl()) {
            g_PopupCtrl->touchIn(x, y);
        } else if (g_JniCtrl->queueCount <= 0) {
            // While game-service requests are pending, new touches are dropped.
            g_Proc->TouchIn(x, y, touch.id);
        }
    }
}

void MainFrame::onTouchesMoved(const std::vector<pf::Touch>& touches) {
    for (const pf::Touch& touch : touches) {
        if (!g_Proc) continue;
        int x, y;
        ToLogical(touch.location, &x, &y);
        if (!g_PopupCtrl->touchMove(x, y)) g_Proc->TouchMove(x, y, touch.id);
    }
}

void MainFrame::onTouchesEnded(const std::vector<pf::Touch>& touches) {
    for (const pf::Touch& touch : touches) {
        if (!g_Proc) continue;
        int x, y;
        ToLogical(touch.location, &x, &y);
        if (!g_PopupCtrl->touchOut(x, y)) g_Proc->TouchOut(x, y, touch.id);
    }
}

void SetEditEnable(bool, int, bool) {}
void DestroyEdit() {}
void SetEditPos(int, int) {}
