// Drawing of buttons (at rest, dimmed, pressed, growing back) and message boxes.
#include "core/contract.h"
#include "core/globals.h"
#include "render/graphics.h"
#include "ui/ui_ctrl.h"

namespace {

constexpr int kBoxTile = 59;   // tile width and height of the message-box pieces
constexpr int kDimAlpha = 50;  // first image of a disabled button

}  // namespace

void CUICtrl::Button_Draw(int index) {
    TAMBLE_ASSERT(index >= 0 && index < CONTROL_MAX);
    if (!g_Grp || index < 0 || index >= CONTROL_MAX) return;
    Graphics& g = *g_Grp;
    const UIControl& c = controls[index];
    if (c.type != UI_BUTTON || !c.show) return;
    const float mx = c.x + static_cast<float>(c.mergeX);
    const float my = c.y + static_cast<float>(c.mergeY);
    const int numberX = static_cast<int>(c.x + static_cast<float>(c.numberX));
    const int numberY = static_cast<int>(c.y + static_cast<float>(c.numberY));
    const bool second = c.secondImage[0] != -1;
    const bool third = c.thirdSheet != -1;

    if (c.state == UI_IDLE && c.enable) {
        g.SpriteBlt(c.image[0], c.image[1], mx, my, 0);
        if (second) g.SpriteBlt(c.secondImage[0], c.secondImage[1], c.x, c.y, 0);
        if (c.numberOn == 1)
            g.DrawImageNumber(c.thirdSheet, c.thirdNormal, numberX, numberY, c.numberAlign);
        else if (third)
            g.SpriteBlt(c.thirdSheet, c.thirdNormal, c.x, c.y, 0);
        return;
    }
    if (c.state == UI_IDLE) {
        // Dimmed: the picture faint, its overlays at full strength, no number.
        g.SpriteBlt2(c.image[0], c.image[1], static_cast<int>(mx), static_cast<int>(my), kDimAlpha,
                     0, 0, 0);
        if (second)
            g.SpriteBlt2(c.secondImage[0], c.secondImage[1], static_cast<int>(c.x),
                         static_cast<int>(c.y), 255, 0, 0, 0);
        if (third && c.numberOn == -1)
            g.SpriteBlt2(c.thirdSheet, c.thirdNormal, static_cast<int>(c.x), static_cast<int>(c.y),
                         255, 0, 0, 0);
        return;
    }

    if (c.state != UI_PRESSED && c.state != UI_RELEASED && c.state != UI_CANCELLED) return;
    // Pressed shows the pressed frames; growing back the normal ones, but the third image
    // keeps its pressed frame until the button is at rest.
    const bool pressed = c.state == UI_PRESSED;
    const float s = c.scale;
    g.SpriteBlt3(c.image[0], pressed ? c.image[2] : c.image[1], mx, my, s, s);
    if (second)
        g.SpriteBlt3(c.secondImage[0], pressed ? c.secondImage[2] : c.secondImage[1], c.x, c.y, s,
                     s);
    if (c.numberOn == 1)
        g.DrawImageNumber(c.thirdSheet, c.thirdNormal, numberX, numberY, 255, 0, 0, s, s,
                          c.numberAlign);
    else if (third)
        g.SpriteBlt3(c.thirdSheet, c.thirdPressed, c.x, c.y, s, s);
}

void CUICtrl::MessageBox_Draw(int index) {
    TAMBLE_ASSERT(index >= 0 && index < CONTROL_MAX);
    if (!g_Grp || index < 0 || index >= CONTROL_MAX) return;
    const UIControl& c = controls[index];
    if (c.type != UI_MESSAGEBOX || !c.show) return;
    const int left = static_cast<int>(c.x - static_cast<float>(c.boxWidth / 2));
    const int top = static_cast<int>(c.y - static_cast<float>(c.boxHeight / 2));
    g_Grp->DrawBox(c.image[0], c.image[1], left, top, c.boxWidth, c.boxHeight, kBoxTile, kBoxTile);
}
