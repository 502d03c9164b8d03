// The stage selection: a grid of 300 stages, five to a row, on a vertical sling. Stages below
// g_CurPlaySlot are cleared, g_CurPlaySlot is the one to play next, the rest are locked; a tap
// on a cleared or the current stage starts the game on it. The mouse wheel scrolls it a row a
// notch.
#include <cstdlib>

#include "render/graphics.h"
#include "shell/globals.h"
#include "title/title.h"
#include "ui/ui_ctrl.h"

namespace {

constexpr int kColumns = 5;
constexpr int kCellPitchX = 121;
constexpr int kCellPitchY = 151;
constexpr int kScrollPerRow = 140;
constexpr int kScrollMax = 8165;    // the sling's range: 0 down to -8165
constexpr int kScrollLimit = 8167;  // how far an opening may scroll to the current row
// The sling's touch rectangle, also the clip of the grid.
constexpr int kGridX = 8, kGridY = 132, kGridW = 624, kGridH = 908;
constexpr int kTapSlop = 4;  // pixels a tap may wander before it is a drag

// Frames of the three cell kinds: sheet 9 picture, sheet 17 label, image-number font, and the
// number's y offset from the scroll position.
struct CellLook {
    int frame, label, font, numberY;
};
constexpr CellLook kCleared{103, 11, 9, 201};
constexpr CellLook kCurrent{104, 12, 8, 223};
constexpr CellLook kLocked{105, 13, 7, 201};

}  // namespace

void CTitle::CreateSelectStage() {
    stageSelectOpen = true;
    CUICtrl& ui = *uiCtrl;
    ui.Create(UI_SLING, ID_SELECT_SLING, kGridX, kGridY, kGridW, kGridH);
    ui.SetSlingDir(ID_SELECT_SLING, 1);
    ui.SetSlingMin(ID_SELECT_SLING, 1, 0);
    ui.SetSlingAccelSpeed(ID_SELECT_SLING, 20);
    ui.SetSlingMax(ID_SELECT_SLING, 1, kScrollMax);
    ui.SetSlingPos(ID_SELECT_SLING, 1, 0);
    ui.Create(UI_BUTTON, ID_SELECT_CLOSE, 320, 569, -1, -1);
    ui.SetImage(ID_SELECT_CLOSE, SHEET_IMAGE, 136);
    // Open on the current stage's row.
    int position = -kScrollPerRow * (g_CurPlaySlot / kColumns);
    if (position < -kScrollLimit) position = -kScrollLimit;
    ui.SetSlingPos(ID_SELECT_SLING, 1, position);
}

void CTitle::DrawSelectStage() {
    Graphics* g = g_Grp;
    g->SpriteBlt(SHEET_BG_STAGE, 0, 320, 569, 0);
    g->SpriteBlt(SHEET_TEXT, 14, 320, 569, 0);
    g->SetClip(kGridX, kGridY, kGridW, kGridH);
    const int p = static_cast<int>(uiCtrl->GetSlingPos(ID_SELECT_SLING, 1));
    for (int i = 0; i < STAGE_COUNT; ++i) {
        const int c = i % kColumns, r = i / kColumns;
        const int cy = p + 569 + kCellPitchY * r;
        if (cy < 0 || cy >= 1708) continue;
        const CellLook& look = i == g_CurPlaySlot  ? kCurrent
                               : i > g_CurPlaySlot ? kLocked
                                                   : kCleared;
        const int cx = 320 + kCellPitchX * c;
        g->SetFillZeroNumber(3);
        g->SpriteBlt(SHEET_IMAGE, look.frame, cx, cy, 0);
        g->SpriteBlt(SHEET_TEXT, look.label, cx, cy, 0);
        g->DrawImageNumber(look.font, i + 1, 78 + kCellPitchX * c,
                           p + look.numberY + kCellPitchY * r, 1);
    }
    g->EndClip();
    uiCtrl->Draw(ID_SELECT_CLOSE);
}

void CTitle::TouchSelectStage(int x, int y) {
    if (x < 9 || x > 631 || y < 133 || y > 1039) return;
    if (abs(touchStartX - x) > kTapSlop || abs(touchStartY - y) > kTapSlop) return;
    const int p = static_cast<int>(uiCtrl->GetSlingPos(ID_SELECT_SLING, 1));
    // With every stage cleared g_CurPlaySlot is 300, which names no stage.
    const int last = g_CurPlaySlot < STAGE_COUNT - 1 ? g_CurPlaySlot : STAGE_COUNT - 1;
    for (int i = 0; i <= last; ++i) {
        const int c = i % kColumns, r = i / kColumns;
        const int left = kCellPitchX * c + 22, top = p + 143 + kCellPitchY * r;
        if (left < x && x < left + 118 && top < y && y < top + 144) {
            g_SelectStage = i + 1;
            SetProcess(PROC_GAME);
            return;
        }
    }
}

void CTitle::WheelSelectStage(int steps) {
    if (!stageSelectOpen) return;
    // Turned away from the player the grid moves down, showing the stages before.
    uiCtrl->ScrollSling(ID_SELECT_SLING, static_cast<float>(steps * kCellPitchY));
}

void CTitle::DestroySelectStage() {
    stageSelectOpen = false;
    uiCtrl->Destroy(ID_SELECT_CLOSE);
    uiCtrl->Destroy(ID_SELECT_SLING);
}
