/*
 * Builds the shared services and the boot process, drives them once per drawn frame and deletes
 * them at the end. A frame runs and draws the current process, lays the bars, the popup and the
 * waiting signs over it, and last carries out a switch requested through NextState. Touches are
 * converted to logical coordinates and offered to the popup before the process. All of this works
 * through the global pointers, so Initialize must have run before the first frame.
 */
#include "shell/main_frame.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/resource_list.h"
#include "game/game.h"
#include "net/http_ctrl.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "render/graphics.h"
#include "save/file_manager.h"
#include "shell/logo.h"
#include "sound/sound.h"
#include "text/font.h"
#include "title/title.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

static_assert(resources::kGameImage == CGame::IMAGE_BACKGROUND, "the game draws what boot made");

namespace {

// Once a failure episode: the save tells only when saving starts failing.
void TellSaveFailed() {
    // The handler is installed before Initialize makes sure of the bridge, so the pointer may
    // still be null.
    if (g_JniCtrl)
        g_JniCtrl->ShowToast(g_Korean ? "진행 상황을 저장하지 못했습니다."
                                      : "Progress could not be saved.");
}

}  // namespace

std::function<IProcess*(int)> MainFrame::processFactory = MainFrame::CreateProcess;

// The caller owns the new process. The boot process has no case here because Initialize makes it
// directly; for a state without a case, null tells SwitchProcess to keep the object it has.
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
    // Runs only after init has succeeded, so a failed create leaves no services behind.
    frame->Initialize();
    return frame;
}

namespace {
// Coming back from the background may find the balance changed elsewhere.
void AskBalanceOnResume() {
    if (g_HttpCtrl) g_HttpCtrl->SendCheckCoin();
}
}  // namespace

std::vector<std::string> MainFrame::EarlyBootPictures() {
    std::vector<std::string> paths;
    for (const char* name :
         {resources::kLogoPicture, resources::kLoadingSheet.name, resources::kImageSheet.name})
        paths.push_back(std::string(name) + ".png");
    return paths;
}

// The flag must agree with the g_Korean that CLogo::LoadResources goes by; otherwise the text
// sheet decoded ahead is not the one loaded.
std::vector<std::string> MainFrame::LateBootPictures(bool korean) {
    std::vector<std::string> paths;
    auto png = [&](const char* name) { paths.push_back(std::string(name) + ".png"); };
    png(korean ? resources::kTextSheetKorean : resources::kTextSheetEnglish);
    for (const resources::SheetLoad& s : resources::kSheets) png(s.name);
    return paths;
}

std::vector<std::string> MainFrame::BootPictures(bool korean) {
    std::vector<std::string> paths = EarlyBootPictures();
    const std::vector<std::string> late = LateBootPictures(korean);
    paths.insert(paths.end(), late.begin(), late.end());
    return paths;
}

void MainFrame::Initialize() {
    memset(g_GoogleId, 0, sizeof g_GoogleId);
    memset(g_GoogleNick, 0, sizeof g_GoogleNick);
    memset(g_Image, 0, sizeof g_Image);

    g_Grp = new Graphics();
    g_Util = new CUtil();
    g_Sound = new Sound();
    g_Font = new Font();
    // CheckTimer measures from here. Left at 0, the first frame would take the whole clock value
    // off a running free-ad timer.
    g_TickTime = g_Util->_TimeGetTime();
    g_FileManager = new CFileManager();
    g_FileManager->SetSaveFailedHandler(TellSaveFailed);
    // A host callback may have made the bridge already.
    if (!g_JniCtrl) g_JniCtrl = new CJniCtrl();
    g_HttpCtrl = new CHttpCtrl();
    g_Util->SetResumeHook(AskBalanceOnResume);
    g_JniCtrl->GetPhoneInfo2();
    // The desktop program asked for these before the GL driver started; other hosts ask here
    // (asking again for pictures on their way costs nothing). The rest follow on the boot
    // screen's first frame (CLogo).
    pf::PrefetchImageFiles(EarlyBootPictures());
    g_FileManager->LoadData();
    g_FileManager->LoadItems();
    g_PopupCtrl = new CPopupCtrl();
    pf::LogVerbose("CALL IN");
    g_JniCtrl->GetPhoneScreenInfo();

    struct NumberFontStart {
        int font, firstFrame;
    };
    static const NumberFontStart kNumberFonts[] = {{13, 18}, {2, 33},  {1, 92},  {14, 74},
                                                   {15, 18}, {16, 18}, {17, 18}, {18, 18},
                                                   {7, 126}, {8, 116}, {9, 106}, {19, 156}};
    for (const NumberFontStart& n : kNumberFonts)
        g_Grp->CreateNumber(n.font, 9, n.firstFrame, -1, -1, -1);

    // Slot 4 is the one CLogo draws from and releases in its Free.
    g_Image[4] = g_Grp->LoadImage(resources::kLogoPicture);
    g_Grp->LoadSprite(resources::kLoadingSheet.slot, resources::kLoadingSheet.name);

    // The boot process starts in its constructed state; its Init is not called.
    g_Proc = new CLogo();
    g_ProcState = PROC_LOGO;
    NextState = -1;
}

void MainFrame::CheckTimer() {
    const int64_t now = g_Util->_TimeGetTime();
    // Counts down only while time is left and stops at zero: with 20 left and 33 elapsed, -13
    // becomes 0.
    if (g_FreeAdTimer >= 1) {
        const int32_t elapsed = static_cast<int32_t>(now - g_TickTime);
        g_FreeAdTimer -= elapsed;
        if (g_FreeAdTimer < 0) g_FreeAdTimer = 0;
    }
    // Moved on even when no timer runs, so that a timer started later is not charged for the time
    // before it.
    g_TickTime = g_Util->_TimeGetTime();
}

void MainFrame::draw(const pf::Affine&) {
    Frame();
}

void MainFrame::Frame() {
    CheckTimer();
    if (g_Proc) {
        // A pause stops only the process's own step; drawing, the popup and the bridge carry on.
        if (!g_bPause) g_Proc->Process();
        // Stops counting at the interval, so the counter cannot overflow however long no
        // full-screen ad is shown.
        if (g_JniCtrl->framesSinceFullAd < FULL_AD_INTERVAL_FRAMES) ++g_JniCtrl->framesSinceFullAd;
        g_Proc->Draw();

        DrawBars();

        g_PopupCtrl->Process();
        g_PopupCtrl->Draw();
        g_JniCtrl->CheckLoadFullBanner();

        auto dim = [] { g_Grp->FillRectAlpha(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0, 0, 0, 175); };
        if (g_JniCtrl->connectState > 0) dim();
        // While the cloud is busy, the screen dims only if the bridge's Process returns true; for
        // queued requests it dims regardless of the result.
        if (g_JniCtrl->cloudBusy) {
            if (g_JniCtrl->Process()) dim();
        } else if (g_JniCtrl->queueCount >= 1) {
            g_JniCtrl->Process();
            dim();
        }

        // An open popup short-circuits the test, so server work stands still until it closes. A
        // positive result draws a turning sprite, over the undimmed picture during play and over a
        // dimmed one elsewhere.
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
        // Kept after the other uses of g_Proc in the frame, because the switch may delete the
        // object it points to.
        if (NextState != -1) SwitchProcess();
    }
    // Runs from 0 to 65535 and starts again at 0, also while there is no process.
    g_ProcTimer = g_ProcTimer > 65534 ? 0 : g_ProcTimer + 1;
}

// The process goes first, while the services still exist for its destructor, and the pictures go
// before g_Grp. Deleting a null pointer does nothing, so services that were never made need no
// test. ResetGlobals comes last; with g_Proc null again, later frames and touches find no process
// to call.
void MainFrame::Shutdown() {
    delete g_Proc;
    for (pf::Sprite*& image : g_Image) pf::SafeRelease(image);
    pf::Texture::dropMadeAhead();
    delete g_PopupCtrl;
    delete g_HttpCtrl;
    delete g_JniCtrl;
    delete g_FileManager;
    delete g_Font;
    delete g_Sound;
    delete g_Util;
    delete g_Grp;
    ResetGlobals();
}

void MainFrame::DrawBars() {
    // A taller screen: screenOffsetY is minus the bar's height, so these fill above and below.
    const int bar = g_Grp->screenOffsetY;
    // With bar at -100, the first spans y 0 up to -100 and the second runs from LOGICAL_HEIGHT +
    // 100 back to LOGICAL_HEIGHT.
    g_Grp->FillRect(0, 0, LOGICAL_WIDTH, bar, 0, 0, 0, 255);
    g_Grp->FillRect(0, LOGICAL_HEIGHT - bar, LOGICAL_WIDTH, bar, 0, 0, 0, 255);
    // A wider one: the left bar is screenOffsetX wide; the right one, up to a point wider, is
    // filled past the screen's edge.
    const int side = g_Grp->screenOffsetX;
    if (side > 0) {
        g_Grp->FillRect(-side, 0, side, LOGICAL_HEIGHT, 0, 0, 0, 255);
        g_Grp->FillRect(LOGICAL_WIDTH, 0, side + 2, LOGICAL_HEIGHT, 0, 0, 0, 255);
    }
}

// Must be called with a process in place and NextState set. The old process is freed while
// g_ProcState still names it, and the game's pictures are loaded before the game object is
// constructed.
void MainFrame::SwitchProcess() {
    g_Proc->Free();
    g_ProcState = NextState;
    if (g_ProcState == PROC_GAME) g_Grp->LoadGamePictures();
    // The old object is deleted only once its successor exists. If the factory returns null, the
    // same object stays and goes through Init again under the new state number.
    if (IProcess* next = processFactory(g_ProcState)) {
        delete g_Proc;
        g_Proc = next;
    }
    g_Proc->Init();
    // Cleared last, so a SetProcess call made by the new process's constructor or Init is
    // discarded.
    NextState = -1;
}

// Engine points count y upwards and logical ones downwards from the top: without bars, a touch at
// LOGICAL_HEIGHT - 10 gives y 10. Before g_Grp exists, both offsets count as 0.
void MainFrame::ToLogical(pf::Vec2 location, int* x, int* y) {
    const int side = g_Grp ? g_Grp->screenOffsetX : 0;
    const int bar = g_Grp ? g_Grp->screenOffsetY : 0;
    // Rounded down, so that a point just inside a left or top bar stays outside (-1, not 0).
    *x = static_cast<int>(std::floor(location.x - static_cast<float>(side)));
    *y = static_cast<int>(std::floor(static_cast<float>(LOGICAL_HEIGHT) - (location.y + bar)));
}

// Undoes ToLogical for whole coordinates, adding back the offsets that it takes off; a change to
// one needs the matching change in the other.
pf::Vec2 MainFrame::ToEngine(int x, int y) {
    const int side = g_Grp ? g_Grp->screenOffsetX : 0;
    const int bar = g_Grp ? g_Grp->screenOffsetY : 0;
    return {static_cast<float>(x + side), static_cast<float>(LOGICAL_HEIGHT - y - bar)};
}

void MainFrame::onTouchesBegan(const std::vector<pf::Touch>& touches) {
    for (const pf::Touch& touch : touches) {
        if (!g_Proc) continue;
        int x, y;
        ToLogical(touch.location, &x, &y);
        // An open popup takes every new touch, whether or not it hits a button, so nothing beneath
        // it reacts.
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
        // Unlike new touches, releases and moves are not held back by pending requests, so a touch
        // that began before the queue filled still reaches its end.
        if (!g_PopupCtrl->touchOut(x, y)) g_Proc->TouchOut(x, y, touch.id);
    }
}

void MainFrame::onMouseWheel(int steps) {
    // The wheel follows the rule for new touches: dropped under an open popup or while requests
    // are pending.
    if (!g_Proc || g_PopupCtrl->isPopCtrl() || g_JniCtrl->queueCount > 0) return;
    g_Proc->SendMess(MESS_WHEEL, steps, 0, 0);
}

void SetEditEnable(bool, int, bool) {}
void DestroyEdit() {}
void SetEditPos(int, int) {}
