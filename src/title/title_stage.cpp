// The stage selection: a grid of 300 stages, five to a row, on a vertical sling. Stages below
// g_CurPlaySlot are cleared, g_CurPlaySlot is the one to play next, the rest are locked; a tap
// on a cleared or the current stage starts the game on it. The mouse wheel scrolls it a row a
// notch.
#include <algorithm>
#include <cstdlib>

#include "core/globals.h"
#include "core/resource_list.h"
#include "render/graphics.h"
#include "title/title.h"
#include "title/title_zones.h"
#include "ui/ui_ctrl.h"

namespace {

using Z = TitleZones;
constexpr int kScrollPerRow = 140;
constexpr int kScrollMax = 8165;    // the sling's range: 0 down to -8165
constexpr int kScrollLimit = 8167;  // how far an opening may scroll to the current row
constexpr int kTapSlop = 4;         // pixels a tap may wander before it is a drag

// Frames of the three cell kinds: sheet 9 picture, sheet 17 label, image-number font.
struct CellLook {
    int frame, label, font;
};
constexpr CellLook kCleared{103, 11, 9};
constexpr CellLook kCurrent{104, 12, 8};
constexpr CellLook kLocked{105, 13, 7};

// The index of the stage to play next, as far as the selection is concerned: the developer
// option may reach further than the player has.
int ReachedSlot() {
    // The save is brought into range on load, but a server's reply may still set any slot.
    const int slot = std::clamp(g_CurPlaySlot, 0, STAGE_COUNT);
    if (g_UnlockedStages > 0 && slot < g_UnlockedStages - 1) return g_UnlockedStages - 1;
    return slot;
}

}  // namespace

void CTitle::CreateSelectStage() {
    stageSelectOpen = true;
    static_assert(resources::kStageSelectSheet.slot == SHEET_BG_STAGE, "drawn where it is made");
    if (!g_Grp->HasSheet(SHEET_BG_STAGE))
        g_Grp->LoadSprite(SHEET_BG_STAGE, resources::kStageSelectSheet.name);
    // A stage is a tap away.
    g_Grp->PrefetchGamePictures();
    CUICtrl& ui = *uiCtrl;
    ui.Create(UI_SLING, ID_SELECT_SLING, Z::GRID_X, Z::GRID_Y, Z::GRID_W, Z::GRID_H);
    ui.SetSlingDir(ID_SELECT_SLING, 1);
    ui.SetSlingMin(ID_SELECT_SLING, 1, 0);
    ui.SetSlingAccelSpeed(ID_SELECT_SLING, 20);
    ui.SetSlingMax(ID_SELECT_SLING, 1, kScrollMax);
    ui.SetSlingPos(ID_SELECT_SLING, 1, 0);
    ui.Create(UI_BUTTON, ID_SELECT_CLOSE, 320, 569, -1, -1);
    ui.SetImage(ID_SELECT_CLOSE, SHEET_IMAGE, 136);
    // Open on the current stage's row.
    int position = -kScrollPerRow * (ReachedSlot() / Z::GRID_COLUMNS);
    if (position < -kScrollLimit) position = -kScrollLimit;
    ui.SetSlingPos(ID_SELECT_SLING, 1, position);
}

void CTitle::DrawSelectStage() {
    Graphics* g = g_Grp;
    g->SpriteBlt(SHEET_BG_STAGE, 0, 320, 569, 0);
    g->SpriteBlt(SHEET_TEXT, 14, 320, 569, 0);
    g->SetClip(Z::GRID_X, Z::GRID_Y, Z::GRID_W, Z::GRID_H);
    const int p = static_cast<int>(uiCtrl->GetSlingPos(ID_SELECT_SLING, 1));
    const int reached = ReachedSlot();
    for (int i = 0; i < STAGE_COUNT; ++i) {
        const int c = i % Z::GRID_COLUMNS, r = i / Z::GRID_COLUMNS;
        const int cy = Z::CellDrawY(r, p);
        if (cy < 0 || cy >= 1708) continue;
        const CellLook& look = i == reached ? kCurrent : i > reached ? kLocked : kCleared;
        const int cx = Z::CellDrawX(c);
        g->SetFillZeroNumber(3);
        g->SpriteBlt(SHEET_IMAGE, look.frame, cx, cy, 0);
        g->SpriteBlt(SHEET_TEXT, look.label, cx, cy, 0);
        g->DrawImageNumber(look.font, i + 1, Z::NumberX(c), Z::NumberY(r, p, i == g_CurPlaySlot),
                           1);
    }
    g->EndClip();
    uiCtrl->Draw(ID_SELECT_CLOSE);
}

void CTitle::TouchSelectStage(int x, int y) {
    if (x < 9 || x > 631 || y < 133 || y > 1039) return;
    if (abs(touchStartX - x) > kTapSlop || abs(touchStartY - y) > kTapSlop) return;
    const int p = static_cast<int>(uiCtrl->GetSlingPos(ID_SELECT_SLING, 1));
    // With every stage cleared the slot is 300, which names no stage.
    const int reached = ReachedSlot();
    const int last = reached < STAGE_COUNT - 1 ? reached : STAGE_COUNT - 1;
    for (int i = 0; i <= last; ++i) {
        const int c = i % Z::GRID_COLUMNS, r = i / Z::GRID_COLUMNS;
        const int left = Z::CellTouchLeft(c), top = Z::CellTouchTop(r, p);
        if (left < x && x < left + Z::CELL_TOUCH_W && top < y && y < top + Z::CELL_TOUCH_H) {
            g_SelectStage = i + 1;
            SetProcess(PROC_GAME);
            return;
        }
    }
}

void CTitle::WheelSelectStage(int steps) {
    if (!stageSelectOpen) return;
    // Turned away from the player the grid moves down, showing the stages before.
    uiCtrl->ScrollSling(ID_SELECT_SLING, static_cast<float>(steps * Z::CELL_PITCH_Y));
}

void CTitle::DestroySelectStage() {
    stageSelectOpen = false;
    uiCtrl->Destroy(ID_SELECT_CLOSE);
    uiCtrl->Destroy(ID_SELECT_SLING);
}
