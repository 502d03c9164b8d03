// CPopupCtrl (g_PopupCtrl): the stack of modal popups drawn over every screen. The top popup
// takes the touches; its buttons report to the current process as control events 9000 + i
// (confirm) and 9010 + i (close), which every process hands back to Excute(id - 9000).
// Coordinates are logical pixels (640 x 1138, origin top-left, y down).
#pragma once

#include <cstdint>

class CUICtrl;

class CPopupCtrl {
public:
    static constexpr int POPUP_MAX = 10;
    static constexpr int TEXT_LEN = 100;  // title and caption, with the terminating zero
    static constexpr int LAYOUT_TWO_BUTTONS = 1;
    static constexpr int LAYOUT_ONE_BUTTON = 2;

    struct Popup {
        int layout;  // 1 two buttons, 2 one button, else none
        int kind;    // sent back on confirm (PopupKind)
        int value;
        char title[TEXT_LEN];
        char caption[TEXT_LEN];  // the body instead for kind 3
        int16_t x, y;            // centre
        int16_t width, height;
    };

    CPopupCtrl();
    ~CPopupCtrl();
    CPopupCtrl(const CPopupCtrl&) = delete;
    CPopupCtrl& operator=(const CPopupCtrl&) = delete;

    // Opens a popup on top (an eleventh is dropped). w -1 gives 461 x 240. The body is laid out
    // into text-field list i of g_Font, black, at textSize; r, g, b are not used. Titles and
    // captions are cut at 99 bytes.
    void Create(int kind, const char* title, const char* text, const char* caption, int layout,
                int x, int y, int w, int h, int r, int g, int b, int textSize, int value);
    void Process();
    void Draw();
    bool isPopCtrl() const { return popupCount > 0; }
    // 1 when a button of the top popup was pressed; no other popup's buttons answer.
    int touchIn(int x, int y);
    // 1 when the popups' buttons took the move or the release; 0 lets the screen have it.
    int touchMove(int x, int y);
    int touchOut(int x, int y);
    int GetCurPopupValue() const;
    // n <= 9 confirms the top popup (SendMess(MESS_POPUP, kind, value, 0)); a negative kind
    // then closes it, others wait for the screen's Destroy(). n > 9 (the no of a two-button
    // popup) closes it and then, for a kind of 0 or more, sends SendMess(MESS_POPUP, kind,
    // value, POPUP_ANSWER_NO).
    void Excute(int n);
    void Destroy();
    // Closes the top popups of that kind, down to the first of another kind: the stack only
    // shortens from the top.
    void Destroy(int kind);
    // Kept for callers; the popups always draw the board (9, 152) and their fixed buttons.
    void SetBoardImage(int slot, int frame);
    void SetButtonImage(int a, int b, int c);
    // A nine-piece box of frames frame .. frame + 8 of slot.
    void DrawBox(int slot, int frame, int x, int y, int w, int h);

    int popupCount = 0;
    Popup popups[POPUP_MAX] = {};
    CUICtrl* uiCtrl = nullptr;
    int boardSlot = 9, boardFrame = 152;
    int buttonImage[3] = {9, 153, 153};

private:
    void CloseTop();
};
