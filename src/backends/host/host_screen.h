// What the desktop host shows over the game, as a phone's host would in its own windows:
// toasts (two seconds each, one after another), one advertisement interstitial with a skip
// control, one yes/no dialog, and the host's own menu behind a corner control. Pure state on
// the clock; HostOverlay draws it.
//
// Positions are engine points (origin bottom-left, y up) of a visible area of `visible` size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/types.h"

namespace pf {

struct HostLayout {
    Rect skip;  // the advertisement's skip or close control
    Rect dialogPanel;
    Rect dialogYes;
    Rect dialogNo;
    Rect menuButton;  // the corner control that opens the host's menu
    Rect menuPanel;
    Rect menuUpload;
    Rect menuLoad;

    static HostLayout For(Size visible);
};

class HostScreen {
public:
    static constexpr int64_t TOAST_MS = 2000;
    static constexpr int TOAST_QUEUE = 4;

    enum class Ad { kNone, kRewarded, kFullScreen };
    // completed: the interstitial ran to its end (false: skipped or closed early).
    using AdDone = std::function<void(bool completed)>;
    // answer: 1 yes, 0 no.
    using DialogAnswer = std::function<void(int answer)>;

    void reset();
    void setKorean(bool korean) { korean_ = korean; }
    bool korean() const { return korean_; }

    // Queued behind the toasts still to show; a full queue drops the text with a log line.
    void showToast(const std::string& text, int64_t now);
    // The toast on screen at `now` and its opacity 0..1 (it fades in its last quarter second);
    // nullptr when none.
    const std::string* toast(int64_t now, float* alpha);

    // False (and nothing shown) while another interstitial is up.
    bool showAd(Ad kind, int64_t durationMs, int64_t now, AdDone done);
    Ad ad() const { return ad_; }
    // 0..1 of the interstitial's time gone; 0 with none.
    float adProgress(int64_t now) const;
    int64_t adRemainingMs(int64_t now) const;
    // Ends an interstitial whose time is up (done(true)).
    void update(int64_t now);

    // False while another dialog is open.
    bool showDialog(int kind, const std::string& title, const std::string& text,
                    DialogAnswer answer);
    bool dialogOpen() const { return dialogOpen_; }
    int dialogKind() const { return dialogKind_; }
    const std::string& dialogTitle() const { return dialogTitle_; }
    const std::string& dialogText() const { return dialogText_; }
    // Answers the open dialog as its button would (1 yes, 0 no); false with none open.
    bool answerDialog(int answer);

    // The host's menu: "Upload to cloud" and "Load from cloud". Offered once a choice is set,
    // and then while `offered` says so (none: always).
    enum class MenuItem { kUpload, kLoad };
    using MenuChoice = std::function<void(MenuItem item)>;
    void setMenu(MenuChoice choice, std::function<bool()> offered);
    bool menuOffered() const;
    bool menuOpen() const { return menuOpen_; }
    // Opens or closes the menu (its key); false, and closed, when it is not offered.
    bool toggleMenu();
    // The player picked the item: the menu closes and the choice runs; false when not offered.
    bool chooseMenu(MenuItem item);

    // An interstitial, a dialog or the open menu takes every touch while it shows.
    bool modal() const { return ad_ != Ad::kNone || dialogOpen_ || menuOpen_; }
    // Each returns true when the touch was taken: every touch while modal, else one on the menu's
    // corner control. A control fires when the touch ends on the control it began on; with the
    // menu open, a tap outside its panel closes it.
    bool touchBegan(Vec2 point, Size visible);
    bool touchMoved(Vec2 point, Size visible);
    bool touchEnded(Vec2 point, Size visible);

private:
    enum class Control { kNone, kSkip, kYes, kNo, kMenuButton, kUpload, kLoad, kOutside };
    Control hit(Vec2 point, Size visible) const;
    void endAd(bool completed);

    bool korean_ = false;
    std::string toasts_[TOAST_QUEUE];
    int toastCount_ = 0;
    int64_t toastStart_ = 0;  // when the front toast appeared

    Ad ad_ = Ad::kNone;
    int64_t adStart_ = 0;
    int64_t adDuration_ = 0;
    AdDone adDone_;

    bool dialogOpen_ = false;
    int dialogKind_ = 0;
    std::string dialogTitle_;
    std::string dialogText_;
    DialogAnswer dialogAnswer_;

    MenuChoice menuChoice_;
    std::function<bool()> menuOffered_;
    bool menuOpen_ = false;

    Control pressed_ = Control::kNone;
};

}  // namespace pf
