/*
 * Paints the waiting card or the find button and turns taps on that button into the join and
 * cancel callbacks. What is up is not stored: shown() works it out from the match phase whenever
 * asked, and drawing, hit testing and release all go by it. pressed_ carries a touch from
 * touchBegan to touchEnded.
 */
#include "backends/host/match_overlay.h"

#include "platform/director.h"
#include "platform/label_ttf.h"
#include "platform/primitives.h"

namespace pf {

namespace {

const Color4F kCard{0.10f, 0.11f, 0.16f, 1};
const Color4F kCancel{0.85f, 0.30f, 0.32f, 1};
const Color4F kFind{0.18f, 0.62f, 0.42f, 1};
const Color3B kWhite{255, 255, 255};
const Color3B kSoft{190, 196, 210};

// The labels are not added as children, so this retain keeps them alive past the autorelease pool;
// the destructor gives it back.
LabelTTF* MakeLabel(float size) {
    LabelTTF* label = LabelTTF::create("", "", size, {0, 0}, TextHAlign::kLeft, TextVAlign::kTop);
    label->retain();
    return label;
}

// y is the middle of the text; anchorX 0 puts its left edge at x and 0.5 centres it there. The
// text is set only when it differs from what the label already holds.
void Show(LabelTTF* label, const std::string& text, float x, float y, float anchorX,
          Color3B color) {
    if (label->string() != text) label->setString(text);
    label->setAnchorPoint(anchorX, 0.5f);
    label->setPosition(x, y);
    label->setColor(color);
    label->visit();
}

bool Inside(Rect r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

}  // namespace

MatchOverlayLayout MatchOverlayLayout::For(Size visible) {
    MatchOverlayLayout layout;
    // On a 960 by 640 view the card is {20, 536, 920, 84} and the button {756, 550, 170, 56},
    // which leaves 14 points above, below and to the right of the button.
    layout.card = {20, visible.height - 20 - 84, visible.width - 40, 84};
    layout.button = {layout.card.x + layout.card.w - 14 - 170, layout.card.y + 14, 170, 56};
    return layout;
}

MatchOverlay* MatchOverlay::create(Actions actions, DesktopMatch* match) {
    auto* overlay = new MatchOverlay(std::move(actions), match ? match : &DesktopMatch::get());
    overlay->autorelease();
    return overlay;
}

MatchOverlay::MatchOverlay(Actions actions, DesktopMatch* match)
    : actions_(std::move(actions)),
      match_(match),
      line_(MakeLabel(26)),
      detail_(MakeLabel(20)),
      button_(MakeLabel(26)) {}

MatchOverlay::~MatchOverlay() {
    for (LabelTTF* label : {line_, detail_, button_}) label->release();
}

// A missing offerJoin counts as no offer. Otherwise it is called each time this runs, several
// times a frame while the button shows.
MatchOverlay::Shown MatchOverlay::shown() const {
    if (!match_->enabled()) return Shown::kNothing;
    switch (match_->phase()) {
        case DesktopMatch::Phase::kJoining:
        case DesktopMatch::Phase::kWaiting:
            return Shown::kWaiting;
        case DesktopMatch::Phase::kMatched:
            return Shown::kNothing;
        default:
            return actions_.offerJoin && actions_.offerJoin() ? Shown::kFind : Shown::kNothing;
    }
}

Rect MatchOverlay::Button() const {
    const MatchOverlayLayout layout = MatchOverlayLayout::For(Director::get().visibleSize());
    const Rect& find = actions_.findButton;
    // The caller's rectangle applies only to the find button and only when it has an area; cancel
    // stays on the card.
    return shown() == Shown::kFind && find.w > 0 && find.h > 0 ? find : layout.button;
}

bool MatchOverlay::OnButton(Vec2 point) const {
    return shown() != Shown::kNothing && Inside(Button(), point);
}

bool MatchOverlay::touchBegan(Vec2 point) {
    pressed_ = OnButton(point);
    return pressed_;
}

bool MatchOverlay::touchEnded(Vec2 point) {
    if (!pressed_) return false;
    pressed_ = false;
    // A release off the button, or after the button has gone, is still taken because its press
    // was, but runs no callback.
    if (!OnButton(point)) return true;
    // The state at release picks the callback, not the state at the press.
    if (shown() == Shown::kWaiting) {
        if (actions_.cancel) actions_.cancel();
    } else if (actions_.join) {
        actions_.join();
    }
    return true;
}

void MatchOverlay::draw(const Affine&) {
    const Shown what = shown();
    if (what == Shown::kNothing) return;
    const bool ko = actions_.korean;
    const std::string room = match_->room();
    const std::string where = room.empty() ? (ko ? "누구든 먼저 오는 상대" : "whoever comes first")
                                           : (ko ? "방 " : "room ") + room;
    if (what == Shown::kFind) {
        // Only the button, where the screen has room for it, and why the last try failed.
        const Rect b = Button();
        DrawSolidRect({b.x, b.y}, {b.x + b.w, b.y + b.h}, kFind);
        Show(button_, ko ? "상대 찾기" : "Find an opponent", b.x + b.w / 2, b.y + b.h / 2, 0.5f,
             kWhite);
        const std::string detail =
            match_->phase() == DesktopMatch::Phase::kFailed
                ? (ko ? "연결하지 못했습니다: " : "Could not join: ") + match_->error()
                : where;
        // Centred 16 points below the button's lower edge, since y grows upward.
        Show(detail_, detail, b.x + b.w / 2, b.y - 16, 0.5f, kWhite);
        return;
    }
    const MatchOverlayLayout layout = MatchOverlayLayout::For(Director::get().visibleSize());
    const Rect& c = layout.card;
    const Rect& b = layout.button;
    DrawSolidRect({c.x, c.y}, {c.x + c.w, c.y + c.h}, kCard);
    DrawSolidRect({b.x, b.y}, {b.x + b.w, b.y + b.h}, kCancel);
    const float left = c.x + 18;
    Show(line_, ko ? "상대를 기다리는 중..." : "Waiting for an opponent...", left,
         c.y + c.h * 0.66f, 0, kWhite);
    Show(detail_, where, left, c.y + c.h * 0.28f, 0, kSoft);
    Show(button_, ko ? "취소" : "Cancel", b.x + b.w / 2, b.y + b.h / 2, 0.5f, kWhite);
}

}  // namespace pf
