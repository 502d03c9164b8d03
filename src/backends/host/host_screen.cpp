#include "backends/host/host_screen.h"

#include <utility>

#include "platform/log.h"

namespace pf {

namespace {

constexpr float kMargin = 24;
constexpr float kSkipW = 170, kSkipH = 60;
constexpr float kPanelW = 540, kPanelH = 330;
constexpr float kButtonW = 200, kButtonH = 64, kButtonGap = 20, kPanelPad = 28;
constexpr int64_t kToastFadeMs = 250;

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
    l.dialogYes = {right - kButtonW, buttonY, kButtonW, kButtonH};
    l.dialogNo = {right - 2 * kButtonW - kButtonGap, buttonY, kButtonW, kButtonH};
    return l;
}

void HostScreen::reset() {
    *this = HostScreen();
}

void HostScreen::showToast(const std::string& text, int64_t now) {
    toast(now, nullptr);  // retire what has expired, so the queue holds only what waits
    if (toastCount_ == TOAST_QUEUE) {
        Log("host: toast queue full, dropped: %s", text.c_str());
        return;
    }
    if (toastCount_ == 0) toastStart_ = now;
    toasts_[toastCount_++] = text;
}

const std::string* HostScreen::toast(int64_t now, float* alpha) {
    // Each toast starts where the one before it ended, so a queue plays out at a steady pace.
    while (toastCount_ > 0 && now - toastStart_ >= TOAST_MS) {
        for (int i = 1; i < toastCount_; ++i) toasts_[i - 1] = std::move(toasts_[i]);
        --toastCount_;
        toastStart_ += TOAST_MS;
    }
    if (toastCount_ == 0) return nullptr;
    if (alpha) {
        const int64_t left = TOAST_MS - (now - toastStart_);
        *alpha = left < kToastFadeMs ? static_cast<float>(left) / kToastFadeMs : 1.0f;
    }
    return &toasts_[0];
}

bool HostScreen::showAd(Ad kind, int64_t durationMs, int64_t now, AdDone done) {
    if (ad_ != Ad::kNone || kind == Ad::kNone) return false;
    ad_ = kind;
    adStart_ = now;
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
    AdDone done = std::move(adDone_);
    ad_ = Ad::kNone;
    adDone_ = nullptr;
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

HostScreen::Control HostScreen::hit(Vec2 point, Size visible) const {
    const HostLayout layout = HostLayout::For(visible);
    // The interstitial covers any dialog, as the advertisement's own window would.
    if (ad_ != Ad::kNone) return Inside(layout.skip, point) ? Control::kSkip : Control::kNone;
    if (dialogOpen_) {
        if (Inside(layout.dialogYes, point)) return Control::kYes;
        if (Inside(layout.dialogNo, point)) return Control::kNo;
    }
    return Control::kNone;
}

bool HostScreen::touchBegan(Vec2 point, Size visible) {
    if (!modal()) return false;
    pressed_ = hit(point, visible);
    return true;
}

bool HostScreen::touchMoved(Vec2, Size) {
    return modal();
}

bool HostScreen::touchEnded(Vec2 point, Size visible) {
    if (!modal()) {
        pressed_ = Control::kNone;
        return false;
    }
    const Control pressed = pressed_;
    pressed_ = Control::kNone;
    if (pressed == Control::kNone || hit(point, visible) != pressed) return true;
    if (pressed == Control::kSkip) {
        endAd(false);
    } else {
        DialogAnswer answer = std::move(dialogAnswer_);
        dialogOpen_ = false;
        dialogAnswer_ = nullptr;
        if (answer) answer(pressed == Control::kYes ? 1 : 0);
    }
    return true;
}

}  // namespace pf
