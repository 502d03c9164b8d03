// CPopupCtrl (g_PopupCtrl): the stack of modal popups drawn over every screen.
#pragma once

class CPopupCtrl {
public:
    CPopupCtrl() = default;

    void Process() {}
    void Draw() {}
    bool isPopCtrl() const { return popupCount > 0; }
    // Touches while a popup is open; the move and end handlers report whether they took it.
    void touchIn(int x, int y) {}
    bool touchMove(int x, int y) { return isPopCtrl(); }
    bool touchOut(int x, int y) { return isPopCtrl(); }
    void Excute(int button) {}

    int popupCount = 0;
};
