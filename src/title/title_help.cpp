// The four help pages: whole pictures shown one at a time as loose image 12, turned by a swipe
// or a tap on their dots or arrows, and closed by the close mark drawn on every picture. The back
// key does not close them.
#include <cstdio>
#include <cstdlib>

#include "core/globals.h"
#include "core/resource_list.h"
#include "render/graphics.h"
#include "text/font.h"
#include "title/title.h"
#include "title/title_zones.h"
#include "ui/ui_ctrl.h"

namespace {

using Z = TitleZones;
constexpr int kPages = Z::HELP_PAGES;
constexpr int kSwipeMin = 6;  // pixels of horizontal travel that turn a page

}  // namespace

void CTitle::CreateHelp() {
    helpOpen = true;
    SetHelpPage(0);
}

void CTitle::SetHelpPage(int page) {
    helpPage = page;
    char name[32];
    resources::HelpPageName(page, g_Korean, name, sizeof name);
    g_Grp->UnloadImage(g_Image[HELP_IMAGE]);
    g_Image[HELP_IMAGE] = g_Grp->LoadImage(name);
}

void CTitle::DrawHelp() {
    g_Grp->FillRectAlpha(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT, 0, 0, 0, 200);
    g_Grp->DrawImage(g_Image[HELP_IMAGE], 320, 569, 0, 4);
    uiCtrl->Draw(ID_HELP_CLOSE);
    if (g_Korean) g_Font->DrawText(g_GoogleId, 320, Z::HELP_ID_Y, 1, 255, 255, 255, 255);
}

void CTitle::TouchHelpIn(int x, int y) {
    if (x >= Z::HELP_CLOSE_LEFT && x <= Z::HELP_CLOSE_RIGHT && y >= Z::HELP_CLOSE_TOP &&
        y <= Z::HELP_CLOSE_BOTTOM) {
        DestroyHelp();
        return;
    }
    if (y >= Z::HELP_ARROW_TOP && y <= Z::HELP_ARROW_BOTTOM) {
        if (x >= Z::HELP_PREV_LEFT && x <= Z::HELP_PREV_LEFT + Z::HELP_ARROW_WIDTH) {
            TurnHelpPage(-1);
            return;
        }
        if (x >= Z::HELP_NEXT_LEFT && x <= Z::HELP_NEXT_LEFT + Z::HELP_ARROW_WIDTH) {
            TurnHelpPage(1);
            return;
        }
    }
    if (y >= Z::HELP_DOT_TOP && y <= Z::HELP_DOT_BOTTOM) {
        for (int page = 0; page < kPages; ++page) {
            if (x >= Z::HELP_DOT_LEFT[page] && x <= Z::HELP_DOT_LEFT[page] + Z::HELP_DOT_WIDTH) {
                SetHelpPage(page);
                return;
            }
        }
    }
    touchStartX = x;
    touchStartY = y;
}

void CTitle::TouchHelpMove(int x, int) {
    if (touchStartX < 1 || abs(touchStartX - x) < kSwipeMin) return;
    // A swipe to the right shows the page before, a swipe to the left the one after.
    TurnHelpPage(x > touchStartX ? -1 : 1);
    // One swipe turns one page, however long it is.
    touchStartX = NO_TOUCH;
}

void CTitle::TurnHelpPage(int step) {
    SetHelpPage((helpPage + kPages + step) % kPages);
}

void CTitle::DestroyHelp() {
    helpOpen = false;
}
