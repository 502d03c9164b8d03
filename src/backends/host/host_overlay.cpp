/*
 * Paints the host's own screens from the state of a HostScreen: one of the advertisement, the
 * dialog, the menu or the menu's button, then the toast on top. Touches go the other way, to the
 * same HostScreen with the same visible size, so the areas that react match the rectangles drawn
 * from HostLayout. The labels are made once, held for the overlay's life, and given their text,
 * place and colour again in each draw that uses them. Touches change the HostScreen, not the
 * overlay, and the next draw shows the result.
 */
#include "backends/host/host_overlay.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "backends/host/desktop_host.h"
#include "platform/clock.h"
#include "platform/director.h"
#include "platform/label_ttf.h"
#include "platform/primitives.h"

namespace pf {

namespace {

constexpr int kCornerSegments = 8;
constexpr float kPi = 3.14159265f;

const Color4F kBackdrop{0.05f, 0.06f, 0.09f, 1};
const Color4F kRewardCard{0.18f, 0.45f, 0.90f, 1};
const Color4F kFullCard{0.90f, 0.42f, 0.20f, 1};
const Color4F kPanel{0.98f, 0.98f, 0.99f, 1};
const Color4F kAccent{0.18f, 0.45f, 0.90f, 1};
const Color4F kQuiet{0.90f, 0.91f, 0.93f, 1};
const Color3B kInk{25, 27, 33};
const Color3B kSoftInk{70, 74, 84};
const Color3B kWhite{255, 255, 255};
const Color4F kWhite4{1, 1, 1, 1};

// A filled rectangle with round corners (a convex polygon, so one fan draws it).
void RoundRect(Rect r, float radius, Color4F color) {
    // Half the shorter side is the limit, or the corner arcs would cross. Callers use this to get
    // a pill by passing half the height, and a very narrow bar simply gets a smaller radius.
    radius = std::fmin(radius, std::fmin(r.w, r.h) / 2);
    Vec2 points[4 * (kCornerSegments + 1)];
    // Top right, top left, bottom left, bottom right, with y pointing up. The order must match the
    // quarter turns below, so that the outline runs counter-clockwise without crossing itself.
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius},
                             {r.x + r.w - radius, r.y + radius}};
    int n = 0;
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kCornerSegments; ++i) {
            // Each corner sweeps its own quarter circle. For corner 1 and i = 4 this is (1 + 0.5)
            // * 90 = 135 degrees, the middle of the top left corner. Both ends of each arc are
            // included, and the straight sides are the gaps between one arc's last point and the
            // next one's first.
            const float a = (corner + static_cast<float>(i) / kCornerSegments) * kPi / 2;
            points[n++] = {centres[corner].x + radius * std::cos(a),
                           centres[corner].y + radius * std::sin(a)};
        }
    }
    DrawSolidPoly(points, n, color);
}

void Fill(Rect r, Color4F color) {
    DrawSolidRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, color);
}

// create() returns an autoreleased label, and these are never added to a parent that would hold
// them. The retain keeps each one alive between frames and is paired with the release in the
// destructor.
LabelTTF* MakeLabel(float size, Size dimensions = {0, 0}, TextHAlign align = TextHAlign::kCenter) {
    LabelTTF* label = LabelTTF::create("", "", size, dimensions, align, TextVAlign::kTop);
    label->retain();
    return label;
}

// Draws the label at once through visit(), since it is no child of the overlay. What is placed
// later therefore lies on top, and a background has to be drawn before its text.
void Place(LabelTTF* label, float x, float y, float anchorX, float anchorY, Color3B color,
           uint8_t opacity = 255) {
    label->setAnchorPoint(anchorX, anchorY);
    label->setPosition(x, y);
    label->setColor(color);
    label->setOpacity(opacity);
    label->visit();
}

Vec2 Centre(Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

void Disc(Vec2 c, float radius, Color4F color) {
    constexpr int kSegments = 24;
    Vec2 points[kSegments];
    for (int i = 0; i < kSegments; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / kSegments;
        points[i] = {c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
    }
    DrawSolidPoly(points, kSegments, color);
}

// A cloud of three puffs on a flat base, `unit` points to the puff of the middle.
void CloudGlyph(Vec2 c, float unit, Color4F color) {
    RoundRect({c.x - 1.6f * unit, c.y - 0.9f * unit, 3.2f * unit, 1.1f * unit}, 0.55f * unit,
              color);
    Disc({c.x - 0.85f * unit, c.y - 0.25f * unit}, 0.65f * unit, color);
    Disc({c.x + 0.15f * unit, c.y + 0.15f * unit}, unit, color);
    Disc({c.x + 1.0f * unit, c.y - 0.3f * unit}, 0.6f * unit, color);
}

// An arrow up (or down) centred on c, `size` points tall: the way the save goes.
void Arrow(Vec2 c, float size, bool up, Color4F color) {
    const float s = up ? size : -size;
    // The sign of s turns the whole shape over. With a size of 12 the tip is 6 above c and the
    // tail 6 below it; pointing down, the tip is 6 below and the tail 6 above.
    const float headBase = c.y + 0.02f * s, tip = c.y + 0.5f * s;
    Vec2 head[3] = {{c.x - 0.45f * size, headBase}, {c.x + 0.45f * size, headBase}, {c.x, tip}};
    if (!up) std::swap(head[0], head[1]);  // counter-clockwise either way
    DrawSolidPoly(head, 3, color);
    const float tail = c.y - 0.5f * s;
    // The shaft runs between tail and head base, whichever is lower, because the rectangle needs
    // its bottom edge and a positive height in both directions.
    Fill({c.x - 0.13f * size, std::fmin(tail, headBase), 0.26f * size, std::fabs(headBase - tail)},
         color);
}

}  // namespace

HostOverlay* HostOverlay::create(HostScreen* screen) {
    auto* overlay = new HostOverlay(screen ? screen : &DesktopHostScreen());
    overlay->autorelease();
    return overlay;
}

// The dialog text has a fixed box so that it wraps inside the panel: 476 is the panel's 540 less
// 32 on each side. In height, the panel's 330 less the 84 above the text and its 150 leaves 96,
// just over the buttons, whose top is at 28 + 64 = 92.
HostOverlay::HostOverlay(HostScreen* screen)
    : screen_(screen),
      adTitle_(MakeLabel(44)),
      adLine_(MakeLabel(26)),
      adCount_(MakeLabel(26)),
      skip_(MakeLabel(26)),
      dialogTitle_(MakeLabel(30, {0, 0}, TextHAlign::kLeft)),
      dialogText_(MakeLabel(24, {476, 150}, TextHAlign::kLeft)),
      yes_(MakeLabel(26)),
      no_(MakeLabel(26)),
      toast_(MakeLabel(26)),
      menuTitle_(MakeLabel(24, {0, 0}, TextHAlign::kLeft)),
      menuUpload_(MakeLabel(27, {0, 0}, TextHAlign::kLeft)),
      menuLoad_(MakeLabel(27, {0, 0}, TextHAlign::kLeft)) {}

HostOverlay::~HostOverlay() {
    for (LabelTTF* label : {adTitle_, adLine_, adCount_, skip_, dialogTitle_, dialogText_, yes_,
                            no_, toast_, menuTitle_, menuUpload_, menuLoad_})
        label->release();
}

// The visible size is read afresh for every touch, as it is for every draw, so a resized window
// moves the reacting areas together with the picture.
bool HostOverlay::touchBegan(Vec2 point) {
    return screen_->touchBegan(point, Director::get().visibleSize());
}

bool HostOverlay::touchMoved(Vec2 point) {
    return screen_->touchMoved(point, Director::get().visibleSize());
}

bool HostOverlay::touchEnded(Vec2 point) {
    return screen_->touchEnded(point, Director::get().visibleSize());
}

bool HostOverlay::modal() const {
    return screen_->modal();
}

void HostOverlay::SetText(LabelTTF* label, const std::string& text) {
    if (label->string() != text) label->setString(text);
}

// The transform is not used: everything is laid out in points of the visible area. The order of
// the cases must stay the same as in HostScreen::hit(), or a touch would reach something other
// than what is shown.
void HostOverlay::draw(const Affine&) {
    const Size visible = Director::get().visibleSize();
    const int64_t now = NowMilliseconds();
    // A dialog under an interstitial stays hidden until the advertisement is gone.
    if (screen_->ad() != HostScreen::Ad::kNone) {
        drawAd(visible, now);
    } else if (screen_->dialogOpen()) {
        drawDialog(visible);
    } else if (screen_->menuOpen()) {
        drawMenu(visible);
    } else if (screen_->menuOffered()) {
        drawMenuButton(visible);
    }
    drawToast(visible, now);
}

void HostOverlay::drawAd(Size visible, int64_t now) {
    const bool ko = screen_->korean();
    const bool rewarded = screen_->ad() == HostScreen::Ad::kRewarded;
    Fill({0, 0, visible.width, visible.height}, kBackdrop);

    // The card reaches from 160 below the middle of the screen to 240 above it, so its centre is
    // 40 above. The countdown goes in the space left beneath it.
    const Rect card{48, visible.height / 2 - 160, visible.width - 96, 400};
    RoundRect(card, 28, rewarded ? kRewardCard : kFullCard);
    const Vec2 c = Centre(card);
    SetText(adTitle_, rewarded ? (ko ? "보상형 광고" : "Rewarded video")
                               : (ko ? "전면 광고" : "Advertisement"));
    SetText(adLine_, rewarded ? (ko ? "끝까지 보면 보상을 받아요" : "Watch to the end for a reward")
                              : (ko ? "데스크톱에서 보여 주는 광고 자리"
                                    : "A stand-in for a full-screen ad"));
    Place(adTitle_, c.x, c.y + 60, 0.5f, 0.5f, kWhite);
    Place(adLine_, c.x, c.y - 10, 0.5f, 0.5f, kWhite, 220);

    const Rect track{card.x + 40, card.y + 44, card.w - 80, 12};
    RoundRect(track, 6, {1, 1, 1, 0.3f});
    const float progress = screen_->adProgress(now);
    // At zero there is no bar to draw, and the outline would shrink to a line. Just after the
    // start the radius is cut to half the width, so a bar 10 wide gets a radius of 5 in place of
    // 6.
    if (progress > 0)
        RoundRect({track.x, track.y, track.w * progress, track.h}, 6, {1, 1, 1, 0.95f});

    // Rounded up, so the count reaches 0 only when no time is left: 4001 ms shows 5, 4000 shows 4
    // and 1 shows 1.
    const int seconds = static_cast<int>((screen_->adRemainingMs(now) + 999) / 1000);
    char count[64];
    if (rewarded) {
        // The format is picked by language, so both strings must take exactly one int. The same
        // holds for the pair below.
        snprintf(count, sizeof count, ko ? "%d초 후 보상" : "Reward in %d s", seconds);
    } else {
        snprintf(count, sizeof count, ko ? "%d초 후 닫힘" : "Closes in %d s", seconds);
    }
    SetText(adCount_, count);
    Place(adCount_, visible.width / 2, card.y - 48, 0.5f, 0.5f, kWhite, 200);

    const HostLayout layout = HostLayout::For(visible);
    RoundRect(layout.skip, layout.skip.h / 2, {1, 1, 1, 0.18f});
    SetText(skip_, rewarded ? (ko ? "건너뛰기" : "Skip") : (ko ? "닫기" : "Close"));
    const Vec2 s = Centre(layout.skip);
    Place(skip_, s.x, s.y, 0.5f, 0.5f, kWhite);
}

void HostOverlay::drawDialog(Size visible) {
    const bool ko = screen_->korean();
    Fill({0, 0, visible.width, visible.height}, {0, 0, 0, 0.55f});
    const HostLayout layout = HostLayout::For(visible);
    const Rect& p = layout.dialogPanel;
    RoundRect(p, 18, kPanel);
    SetText(dialogTitle_, screen_->dialogTitle());
    SetText(dialogText_, screen_->dialogText());
    Place(dialogTitle_, p.x + 32, p.y + p.h - 28, 0, 1, kInk);
    Place(dialogText_, p.x + 32, p.y + p.h - 84, 0, 1, kSoftInk);

    RoundRect(layout.dialogNo, 14, kQuiet);
    RoundRect(layout.dialogYes, 14, kAccent);
    SetText(no_, ko ? "아니요" : "No");
    SetText(yes_, ko ? "예" : "Yes");
    const Vec2 n = Centre(layout.dialogNo), y = Centre(layout.dialogYes);
    Place(no_, n.x, n.y, 0.5f, 0.5f, kInk);
    Place(yes_, y.x, y.y, 0.5f, 0.5f, kWhite);
}

void HostOverlay::drawToast(Size visible, int64_t now) {
    float alpha = 1;
    // Asking for the toast also retires those whose time is over, so drawing is what moves the
    // queue along. The pointer leads into the queue itself and is used only within this call.
    const std::string* text = screen_->toast(now, &alpha);
    if (!text) return;
    // Leaves room for the 28 of padding on each side and 60 beyond it: on a screen 720 wide the
    // text may take 544 and the box 600.
    const float maxText = visible.width - 176;
    if (toast_->string() != *text) {
        // Long toasts wrap; short ones keep a snug pill.
        toast_->setDimensions({0, 0});
        // The fixed width of an earlier long toast has to be cleared before this text is measured,
        // or a short one would keep that width. All this is done only when the text changes, not
        // in every frame of the fade.
        toast_->setString(*text);
        if (toast_->contentSize().width > maxText) toast_->setDimensions({maxText, 0});
    }
    const Size size = toast_->contentSize();
    // Centred on the same point as the text, 150 above the bottom edge, whatever the number of
    // lines; longer texts grow both up and down.
    const Rect box{(visible.width - size.width) / 2 - 28, 150 - size.height / 2 - 16,
                   size.width + 56, size.height + 32};
    RoundRect(box, 28, {0.13f, 0.13f, 0.15f, 0.9f * alpha});
    Place(toast_, visible.width / 2, 150, 0.5f, 0.5f, kWhite, static_cast<uint8_t>(255 * alpha));
}

}  // namespace pf

namespace pf {

void HostOverlay::drawMenuButton(Size visible) {
    const HostLayout layout = HostLayout::For(visible);
    const Rect& b = layout.menuButton;
    RoundRect(b, b.h / 2, {0.11f, 0.12f, 0.16f, 0.62f});
    CloudGlyph(Centre(b), 11, {1, 1, 1, 0.95f});
}

void HostOverlay::drawMenu(Size visible) {
    const bool ko = screen_->korean();
    Fill({0, 0, visible.width, visible.height}, {0, 0, 0, 0.35f});
    const HostLayout layout = HostLayout::For(visible);
    const Rect& p = layout.menuPanel;
    RoundRect(p, 18, kPanel);
    SetText(menuTitle_, ko ? "클라우드 저장" : "Cloud save");
    Place(menuTitle_, p.x + 24, p.y + p.h - 20, 0, 1, kSoftInk);

    struct Item {
        // Refers into the local layout, which therefore has to outlive the list of items.
        const Rect& rect;
        LabelTTF* label;
        const char* text;
        bool up;
    };
    const Item items[] = {
        {layout.menuUpload, menuUpload_, ko ? "클라우드에 업로드" : "Upload to cloud", true},
        {layout.menuLoad, menuLoad_, ko ? "클라우드에서 불러오기" : "Load from cloud", false},
    };
    for (const Item& item : items) {
        const Rect& r = item.rect;
        const Vec2 icon{r.x + 36, r.y + r.h / 2};
        Disc(icon, 24, kAccent);
        CloudGlyph({icon.x, icon.y + 2}, 9, kWhite4);
        // The arrow has the colour of the disc behind the white cloud, so it looks cut out of the
        // cloud. It must be drawn after it.
        Arrow({icon.x, icon.y + 2}, 12, item.up, kAccent);
        SetText(item.label, item.text);
        Place(item.label, r.x + 76, r.y + r.h / 2, 0, 0.5f, kInk);
    }
    // A hairline between the two items.
    Fill({layout.menuLoad.x + 76, layout.menuLoad.y + layout.menuLoad.h, layout.menuLoad.w - 76, 1},
         kQuiet);
    // The corner control stays where it was, pressed in, so a second tap there closes the menu.
    const Rect& b = layout.menuButton;
    RoundRect(b, b.h / 2, {0.98f, 0.98f, 0.99f, 1});
    CloudGlyph(Centre(b), 11, kAccent);
}

}  // namespace pf
