/*
 * Holds what the host shows over the game (an advertisement, a dialog, a menu and a queue of
 * toasts) and turns touches into their outcomes. HostLayout::For() gives the rectangles; hit()
 * finds the control under a point, with the advertisement over the dialog and the dialog over the
 * menu. A press is remembered in touchBegan() and acted on in touchEnded(). Time comes in as an
 * argument, so update() has to be called for an advertisement to run to its end.
 */
#include "backends/host/host_screen.h"

#include <cmath>
#include <utility>

#include "platform/director.h"
#include "platform/log.h"

namespace pf {

namespace {

constexpr float kMargin = 24;
constexpr float kSkipW = 170, kSkipH = 60;
constexpr float kPanelW = 540, kPanelH = 330;
constexpr float kButtonW = 200, kButtonH = 64, kButtonGap = 20, kPanelPad = 28;
constexpr int64_t kToastFadeMs = 250;
constexpr float kMenuButton = 64, kMenuMargin = 14;
constexpr float kMenuW = 380, kMenuItemH = 72, kMenuHeader = 52, kMenuPad = 14;

// The right and top edges are left out, so a point on the line shared by the two menu items
// belongs to the upper one only.
bool Inside(Rect r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

}  // namespace

HostLayout HostLayout::For(Size visible) {
    HostLayout l;
    l.skip = {visible.width - kMargin - kSkipW, visible.height - kMargin - kSkipH, kSkipW, kSkipH};
    l.dialogPanel = {(visible.width - kPanelW) / 2, (visible.height - kPanelH) / 2, kPanelW,
                     kPanelH};
    const float buttonY = l.dialogPanel.y + kPanelPad;
    const float right = l.dialogPanel.x + kPanelW - kPanelPad;
    // The buttons are set from the right. On a screen 720 wide the panel starts at 90 and right is
    // 602, so Yes starts at 402 and No at 182, 20 apart.
    l.dialogYes = {right - kButtonW, buttonY, kButtonW, kButtonH};
    l.dialogNo = {right - 2 * kButtonW - kButtonGap, buttonY, kButtonW, kButtonH};
    // The bottom right of the game's own picture, which every screen leaves free; the bars of
    // a screen of another shape stay black.
    const Size design = Director::get().designSize();
    const float gameW = std::fmin(visible.width, design.width);
    const float gameH = std::fmin(visible.height, design.height);
    // With a design 720 wide on a screen of 960, the game's right edge is (960 + 720) / 2 = 840
    // and the button starts at 762.
    const float gameRight = (visible.width + gameW) / 2;
    const float gameBottom = (visible.height - gameH) / 2;
    l.menuButton = {gameRight - kMenuMargin - kMenuButton, gameBottom + kMenuMargin, kMenuButton,
                    kMenuButton};
    const float panelH = kMenuPad + kMenuHeader + 2 * kMenuItemH + kMenuPad;
    l.menuPanel = {gameRight - kMenuMargin - kMenuW, l.menuButton.y + kMenuButton + 12, kMenuW,
                   panelH};
    const float itemW = kMenuW - 2 * kMenuPad;
    l.menuLoad = {l.menuPanel.x + kMenuPad, l.menuPanel.y + kMenuPad, itemW, kMenuItemH};
    l.menuUpload = {l.menuLoad.x, l.menuLoad.y + kMenuItemH, itemW, kMenuItemH};
    return l;
}

// Callbacks still waiting for an advertisement or a dialog are dropped here without being called.
void HostScreen::reset() {
    *this = HostScreen();
}

void HostScreen::showToast(const std::string& text, int64_t now) {
    toast(now, nullptr);  // retire what has expired, so the queue holds only what waits
    if (toastCount_ == TOAST_QUEUE) {
        Log("host: toast queue full, dropped: %s", text.c_str());
        return;
    }
    // Only a toast that finds the queue empty starts the clock; the others wait for the one before
    // them.
    if (toastCount_ == 0) toastStart_ = now;
    toasts_[toastCount_++] = text;
}

const std::string* HostScreen::toast(int64_t now, float* alpha) {
    // Each toast starts where the one before it ended, so a queue plays out at a steady pace.
    while (toastCount_ > 0 && now - toastStart_ >= TOAST_MS) {
        for (int i = 1; i < toastCount_; ++i) toasts_[i - 1] = std::move(toasts_[i]);
        --toastCount_;
        // Moves by a whole turn, not to now, so late calls catch up: after two and a half turns,
        // two toasts are gone and the third is half over.
        toastStart_ += TOAST_MS;
    }
    if (toastCount_ == 0) return nullptr;
    if (alpha) {
        // Always above zero after the loop. With 125 ms left of the 250 ms fade, alpha is 0.5.
        const int64_t left = TOAST_MS - (now - toastStart_);
        *alpha = left < kToastFadeMs ? static_cast<float>(left) / kToastFadeMs : 1.0f;
    }
    return &toasts_[0];
}

bool HostScreen::showAd(Ad kind, int64_t durationMs, int64_t now, AdDone done) {
    if (ad_ != Ad::kNone || kind == Ad::kNone) return false;
    ad_ = kind;
    adStart_ = now;
    // At least 1, because adProgress() divides by it.
    adDuration_ = durationMs > 0 ? durationMs : 1;
    adDone_ = std::move(done);
    return true;
}

float HostScreen::adProgress(int64_t now) const {
    if (ad_ == Ad::kNone) return 0;
    const float t = static_cast<float>(now - adStart_) / static_cast<float>(adDuration_);
    return t < 0 ? 0 : t > 1 ? 1 : t;
}

int64_t HostScreen::adRemainingMs(int64_t now) const {
    if (ad_ == Ad::kNone) return 0;
    const int64_t left = adDuration_ - (now - adStart_);
    return left > 0 ? left : 0;
}

void HostScreen::update(int64_t now) {
    if (ad_ != Ad::kNone && now - adStart_ >= adDuration_) endAd(true);
}

void HostScreen::endAd(bool completed) {
    // The callback is taken out and the state cleared before the call, so that it can show the
    // next advertisement at once without having it wiped afterwards.
    AdDone done = std::move(adDone_);
    ad_ = Ad::kNone;
    adDone_ = nullptr;
    // A finger may still be on the skip button when time runs out; its release must not close an
    // advertisement that the callback opens.
    if (pressed_ == Control::kSkip) pressed_ = Control::kNone;
    if (done) done(completed);
}

bool HostScreen::showDialog(int kind, const std::string& title, const std::string& text,
                            DialogAnswer answer) {
    if (dialogOpen_) return false;
    dialogOpen_ = true;
    dialogKind_ = kind;
    dialogTitle_ = title;
    dialogText_ = text;
    dialogAnswer_ = std::move(answer);
    return true;
}

bool HostScreen::answerDialog(int answer) {
    if (!dialogOpen_) return false;
    // Closed before the reply runs, as in endAd(), so the reply can open another dialog.
    DialogAnswer reply = std::move(dialogAnswer_);
    dialogOpen_ = false;
    dialogAnswer_ = nullptr;
    if (reply) reply(answer);
    return true;
}

void HostScreen::setMenu(MenuChoice choice, std::function<bool()> offered) {
    menuChoice_ = std::move(choice);
    menuOffered_ = std::move(offered);
    menuOpen_ = false;
}

bool HostScreen::menuOffered() const {
    // Without a condition the menu is offered whenever there is a choice to call.
    return menuChoice_ && (!menuOffered_ || menuOffered_());
}

bool HostScreen::toggleMenu() {
    menuOpen_ = !menuOpen_ && menuOffered();
    // Tells whether there is a menu at all, not whether it is now open.
    return menuOffered();
}

bool HostScreen::chooseMenu(MenuItem item) {
    menuOpen_ = false;
    // Asked again because the condition can change while the menu is open.
    if (!menuOffered()) return false;
    // A copy: the choice may set the menu up again.
    const MenuChoice choice = menuChoice_;
    choice(item);
    return true;
}

HostScreen::Control HostScreen::hit(Vec2 point, Size visible) const {
    const HostLayout layout = HostLayout::For(visible);
    // The interstitial covers any dialog, as the advertisement's own window would.
    if (ad_ != Ad::kNone) return Inside(layout.skip, point) ? Control::kSkip : Control::kNone;
    if (dialogOpen_) {
        if (Inside(layout.dialogYes, point)) return Control::kYes;
        if (Inside(layout.dialogNo, point)) return Control::kNo;
        return Control::kNone;
    }
    if (menuOpen_) {
        if (Inside(layout.menuUpload, point)) return Control::kUpload;
        if (Inside(layout.menuLoad, point)) return Control::kLoad;
        if (Inside(layout.menuButton, point)) return Control::kMenuButton;
        // A tap on the panel's bare parts does nothing; one beyond it closes the menu.
        return Inside(layout.menuPanel, point) ? Control::kNone : Control::kOutside;
    }
    if (menuOffered() && Inside(layout.menuButton, point)) return Control::kMenuButton;
    return Control::kNone;
}

bool HostScreen::touchBegan(Vec2 point, Size visible) {
    pressed_ = hit(point, visible);
    return modal() || pressed_ == Control::kMenuButton;
}

bool HostScreen::touchMoved(Vec2, Size) {
    // A touch that began on the menu button stays taken when it slides off, so the game does not
    // get the rest of it.
    return modal() || pressed_ == Control::kMenuButton;
}

bool HostScreen::touchEnded(Vec2 point, Size visible) {
    const Control pressed = pressed_;
    pressed_ = Control::kNone;
    const bool taken = modal() || pressed == Control::kMenuButton;
    // Acts only if the finger lifts on the control it went down on. The test runs on the present
    // state: if an advertisement has covered the dialog since Yes was pressed, the dialog stays
    // unanswered.
    if (pressed == Control::kNone || hit(point, visible) != pressed) return taken;
    switch (pressed) {
        case Control::kSkip:
            endAd(false);
            break;
        case Control::kYes:
        case Control::kNo:
            answerDialog(pressed == Control::kYes ? 1 : 0);
            break;
        case Control::kMenuButton:
        case Control::kOutside:
            // kOutside comes only from an open menu, so for it this can only close.
            toggleMenu();
            break;
        case Control::kUpload:
        case Control::kLoad:
            chooseMenu(pressed == Control::kUpload ? MenuItem::kUpload : MenuItem::kLoad);
            break;
        case Control::kNone:
            break;
    }
    return true;
}

}  // namespace pf
