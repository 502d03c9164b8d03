// The four help pages: whole pictures shown one at a time as loose image 12, turned by a swipe
// or a tap on their dots and closed by the close mark drawn on every picture. The back key
// does not close them.
#include <cstdio>
#include <cstdlib>

#include "render/graphics.h"
#include "shell/globals.h"
#include "shell/resource_list.h"
#include "text/font.h"
#include "title/title.h"
#include "ui/ui_ctrl.h"

namespace {

constexpr int kPages = resources::kHelpPages;
// The close mark and the page dots on the pictures; bounds included.
constexpr int kCloseLeft = 532, kCloseRight = 580, kCloseTop = 42, kCloseBottom = 91;
constexpr int kDotTop = 908, kDotBottom = 993;
constexpr int kDotLeft[kPages] = {271, 297, 323, 349};
constexpr int kDotWidth = 18;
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
    if (g_Korean) g_Font->DrawText(g_GoogleId, 320, 989, 1, 255, 255, 255, 255);
}

void CTitle::TouchHelpIn(int x, int y) {
    if (x >= kCloseLeft && x <= kCloseRight && y >= kCloseTop && y <= kCloseBottom) {
        DestroyHelp();
        return;
    }
    if (y >= kDotTop && y <= kDotBottom) {
        for (int page = 0; page < kPages; ++page) {
            if (x >= kDotLeft[page] && x <= kDotLeft[page] + kDotWidth) {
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
    SetHelpPage(x > touchStartX ? (helpPage + kPages - 1) % kPages : (helpPage + 1) % kPages);
    // One swipe turns one page, however long it is.
    touchStartX = NO_TOUCH;
}

void CTitle::DestroyHelp() {
    helpOpen = false;
}
