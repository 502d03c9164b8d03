// The popup stack: opening, buttons, confirming and closing, and drawing.
#include "ui/popup_ctrl.h"

#include <cstring>

#include "core/globals.h"
#include "core/process.h"
#include "render/graphics.h"
#include "text/font.h"
#include "text/text_copy.h"
#include "ui/ui_ctrl.h"

namespace {

// Keeps the popups as an array used as a stack, where popupCount is both the depth and the index
// of the next free record. That index also picks a popup's text list in g_Font and its button ids,
// so the three stay in step as long as popups open and close at the top only. Buttons live in the
// class's own control table; a press goes to the current process, which passes it to Excute, and
// Excute sends the popup's kind and value back as MESS_POPUP. Drawing covers the whole stack,
// while touchIn and Excute deal with the top popup alone.
constexpr int kDefaultWidth = 461;  // the size a width of -1 asks for
constexpr int kDefaultHeight = 240;
constexpr int kBodyMargin = 86;         // box width minus the body's line width
// Equal to POPUP_MAX, so the confirm offsets 0 to 9 and the close offsets 10 to 19 never meet. A
// deeper stack would need a larger offset here and a matching limit in Excute.
constexpr int kCloseButtonOffset = 10;  // close button id = confirm id + 10

// Button frames (slot, frame): one button, or the yes and no of a popup that asks, each with
// its word from the text sheet.
constexpr int kOneButton[2] = {9, 153};
constexpr int kConfirmButton[2] = {9, 172};
constexpr int kCloseButton[2] = {9, 173};
constexpr int kConfirmLabel[2] = {17, 24};
constexpr int kCloseLabel[2] = {17, 25};
constexpr int kBoardSlot = 9;
constexpr int kBoardFrame = 152;

}  // namespace

// A control table apart from the screens' own, so popup buttons take no records from the screen
// underneath.
CPopupCtrl::CPopupCtrl() : uiCtrl(new CUICtrl()) {}

CPopupCtrl::~CPopupCtrl() {
    delete uiCtrl;
}

void CPopupCtrl::Create(int kind, const char* title, const char* text, const char* caption,
                        int layout, int x, int y, int w, int h, int, int, int, int textSize,
                        int value) {
    if (popupCount >= POPUP_MAX) return;
    const int i = popupCount;
    // A width of -1 replaces the height as well, whatever h was passed.
    if (w == -1) {
        w = kDefaultWidth;
        h = kDefaultHeight;
    }
    // Without a font the popup still opens and its buttons still work; only the text is missing.
    // At the default width a line has 461 - 86 = 375 pixels.
    if (g_Font)
        g_Font->CreateTextFiledList(i, text ? text : "", w - kBodyMargin, 0, 0, 0, textSize, 255);

    Popup& p = popups[i];
    p.layout = layout;
    p.kind = kind;
    p.value = value;
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    p.width = static_cast<int16_t>(w);
    p.height = static_cast<int16_t>(h);
    CopyText(p.title, sizeof p.title, title);
    CopyText(p.caption, sizeof p.caption, caption);

    // The id follows from the depth: the third popup has i = 2, so its confirm button is
    // POPUP_BUTTON_FIRST + 2 and its close button POPUP_BUTTON_FIRST + 12. Any other layout gets
    // no button and stays until code closes it.
    const int confirm = POPUP_BUTTON_FIRST + i;
    if (layout == LAYOUT_ONE_BUTTON) {
        uiCtrl->Create(UI_BUTTON, confirm, x, y, -1, -1);
        uiCtrl->SetImage(confirm, kOneButton[0], kOneButton[1]);
    } else if (layout == LAYOUT_TWO_BUTTONS) {
        uiCtrl->Create(UI_BUTTON, confirm, x, y, -1, -1);
        uiCtrl->SetImage(confirm, kConfirmButton[0], kConfirmButton[1]);
        uiCtrl->SetSecondImage(confirm, kConfirmLabel[0], kConfirmLabel[1]);
        uiCtrl->Create(UI_BUTTON, confirm + kCloseButtonOffset, x, y, -1, -1);
        uiCtrl->SetImage(confirm + kCloseButtonOffset, kCloseButton[0], kCloseButton[1]);
        uiCtrl->SetSecondImage(confirm + kCloseButtonOffset, kCloseLabel[0], kCloseLabel[1]);
    }
    // Raised last, once the record and its buttons are complete.
    ++popupCount;
}

void CPopupCtrl::Process() {
    if (popupCount > 0) uiCtrl->Process();
}

void CPopupCtrl::Draw() {
    if (popupCount <= 0 || !g_Grp) return;
    Graphics& g = *g_Grp;
    g.FillRectAlpha(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0, 0, 0, 180);
    for (int i = 0; i < popupCount; ++i) {
        const Popup& p = popups[i];
        // x and y are the centre. A default popup at (320, 569) gets left = 320 - 230 = 90 and top
        // = 569 - 120 = 449, which puts its title at x 120, its body at y 529 and its caption at y
        // 649.
        const int left = p.x - p.width / 2;
        const int top = p.y - p.height / 2;
        g.SpriteBlt3(kBoardSlot, kBoardFrame, p.x, p.y, 1.0f, 1.0f);
        if (g_Font) {
            g_Font->SetConvertUTF8(true);
            if (p.title[0]) {
                g_Font->SetSize(18);
                g_Font->DrawText(p.title, left + 30, top, 0, 193, 119, 41, 255);
            }
            if (p.kind == POPUP_SIGNED_OUT) {
                // Kind 3 has no body text: its caption takes the body's place.
                g_Font->SetSize(24);
                g_Font->DrawText(p.caption, left + 30, top + 110, 0, 0, 0, 0, 255);
            } else {
                g_Font->DrawTextFiledList(i, left + 30, top + 80, 6);
                g_Font->SetSize(20);
                g_Font->DrawText(p.caption, p.x, p.y + p.height / 2 - 40, 1, 240, 203, 162, 255);
            }
            g_Font->SetSize(16);
        }
        uiCtrl->Draw(POPUP_BUTTON_FIRST + i);
        if (p.layout == LAYOUT_TWO_BUTTONS)
            uiCtrl->Draw(POPUP_BUTTON_FIRST + kCloseButtonOffset + i);
    }
}

int CPopupCtrl::touchIn(int x, int y) {
    if (popupCount <= 0) return 0;
    const int top = popupCount - 1;
    if (uiCtrl->TouchIn(POPUP_BUTTON_FIRST + top, x, y)) return 1;
    return uiCtrl->TouchIn(POPUP_BUTTON_FIRST + kCloseButtonOffset + top, x, y);
}

int CPopupCtrl::touchMove(int x, int y) {
    return popupCount > 0 ? uiCtrl->TouchMove(x, y) : 0;
}

int CPopupCtrl::touchOut(int x, int y) {
    return popupCount > 0 ? uiCtrl->TouchOut(x, y) : 0;
}

// An empty stack gives 0, which cannot be told from a popup whose value is 0.
int CPopupCtrl::GetCurPopupValue() const {
    return popupCount > 0 ? popups[popupCount - 1].value : 0;
}

void CPopupCtrl::Excute(int n) {
    if (popupCount <= 0) return;
    const Popup& p = popups[popupCount - 1];
    // 10 and up are the close buttons, by kCloseButtonOffset. Kind and value are copied before the
    // popup closes, because the receiver may open another popup into the same record.
    if (n > 9) {
        // A popup that asks hears its no as well, after it has closed.
        const int kind = p.kind, value = p.value;
        CloseTop();
        if (kind >= 0 && g_Proc) g_Proc->SendMess(MESS_POPUP, kind, value, POPUP_ANSWER_NO);
        return;
    }
    // Copied because the receiver may close this popup and open another during SendMess, after
    // which p would describe the new one.
    const int kind = p.kind;
    if (g_Proc) g_Proc->SendMess(MESS_POPUP, kind, p.value, 0);
    if (kind < 0) CloseTop();
}

// The record's contents stay behind until the next Create overwrites them; only the count says
// which records are in use. The buttons must go too, since CUICtrl::Create ignores an id that
// still exists.
void CPopupCtrl::CloseTop() {
    if (popupCount <= 0) return;
    const int i = popupCount - 1;
    uiCtrl->Destroy(POPUP_BUTTON_FIRST + i);
    if (popups[i].layout == LAYOUT_TWO_BUTTONS)
        uiCtrl->Destroy(POPUP_BUTTON_FIRST + kCloseButtonOffset + i);
    --popupCount;
}

void CPopupCtrl::Destroy() {
    CloseTop();
}

void CPopupCtrl::Destroy(int kind) {
    while (popupCount > 0 && popups[popupCount - 1].kind == kind) CloseTop();
}

void CPopupCtrl::SetBoardImage(int slot, int frame) {
    boardSlot = slot;
    boardFrame = frame;
}

void CPopupCtrl::SetButtonImage(int a, int b, int c) {
    buttonImage[0] = a;
    buttonImage[1] = b;
    buttonImage[2] = c;
}

void CPopupCtrl::DrawBox(int slot, int frame, int x, int y, int w, int h) {
    if (!g_Grp) return;
    Graphics& g = *g_Grp;
    const int ew = g.GetSpriteSizeX(slot, frame + 1);
    const int th = g.GetSpriteSizeY(slot, frame + 1);
    const int mh = g.GetSpriteSizeY(slot, frame + 4);
    if (ew <= 0) return;  // no edge piece to stretch
    // The edge piece is stretched to the full width: a 20 pixel piece in a box 400 wide is scaled
    // by 20.
    const float sx = static_cast<float>(w) / static_cast<float>(ew);
    const float cx = static_cast<float>(x + w / 2);

    if (mh - 1 > 0) {
        // Rows step one pixel less than their height, so neighbours overlap and leave no seam.
        // With mh = 41 and h = 240 that is 6 rows, 40 apart; a remainder is dropped. The test
        // above also keeps the divisor from being 0.
        const int rows = h / (mh - 1);
        for (int r = 0; r < rows; ++r) {
            const float ry = static_cast<float>(y + th - 1 + r * (mh - 1));
            g.SpriteBlt3(slot, frame + 4, cx, ry, sx, 1.0f);
            g.SpriteBlt(slot, frame + 3, static_cast<float>(x), ry, 0);
            g.SpriteBlt(slot, frame + 5, static_cast<float>(x + w), ry, 0);
        }
    }
    // The top and bottom pieces are drawn after the rows, so they lie over the rows' ends.
    g.SpriteBlt3(slot, frame + 1, cx, static_cast<float>(y), sx, 1.0f);
    g.SpriteBlt(slot, frame + 0, static_cast<float>(x), static_cast<float>(y), 0);
    g.SpriteBlt(slot, frame + 2, static_cast<float>(x + w), static_cast<float>(y), 0);
    g.SpriteBlt3(slot, frame + 7, cx, static_cast<float>(y + h), sx, 1.0f);
    g.SpriteBlt(slot, frame + 6, static_cast<float>(x), static_cast<float>(y + h), 0);
    g.SpriteBlt(slot, frame + 8, static_cast<float>(x + w), static_cast<float>(y + h), 0);
}
