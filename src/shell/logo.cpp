#include "shell/logo.h"

#include "platform/label_ttf.h"
#include "render/graphics.h"
#include "shell/globals.h"

CLogo::CLogo()
    : frames(0), touchX(-1), touchY(-1), touching(false), title(nullptr), caption(nullptr) {
    title = pf::LabelTTF::create("Vorel Tamble", "", 72);
    title->retain();
    caption = pf::LabelTTF::create("테스트 화면  ·  test card", "", 30);
    caption->retain();
}

CLogo::~CLogo() {
    pf::SafeRelease(title);
    pf::SafeRelease(caption);
}

void CLogo::DrawLabel(pf::LabelTTF* label, int x, int y) {
    label->setPosition(static_cast<float>(x),
                       static_cast<float>(LOGICAL_HEIGHT - y - g_Grp->screenOffsetY));
    label->visit();
}

void CLogo::Process() {
    ++frames;
}

void CLogo::Draw() {
    Graphics* g = g_Grp;
    if (!g) return;
    // Background bands, top to bottom.
    static const int kBands[6][3] = {{38, 30, 74},  {52, 40, 104},  {70, 52, 132},
                                     {92, 66, 156}, {118, 84, 176}, {150, 108, 196}};
    const int bandHeight = LOGICAL_HEIGHT / 6 + 1;
    for (int i = 0; i < 6; ++i)
        g->FillRect(0, i * bandHeight, LOGICAL_WIDTH, bandHeight, kBands[i][0], kBands[i][1],
                    kBands[i][2], 255);
    // A grid every 100 logical pixels, and the logical screen's border.
    for (int x = 100; x < LOGICAL_WIDTH; x += 100)
        g->FillRect(x, 0, 1, LOGICAL_HEIGHT, 200, 200, 255, 90);
    for (int y = 100; y < LOGICAL_HEIGHT; y += 100)
        g->FillRect(0, y, LOGICAL_WIDTH, 1, 200, 200, 255, 90);
    g->FillRect(0, 0, LOGICAL_WIDTH, 4, 255, 214, 64, 255);
    g->FillRect(0, LOGICAL_HEIGHT - 4, LOGICAL_WIDTH, 4, 255, 214, 64, 255);
    g->FillRect(0, 0, 4, LOGICAL_HEIGHT, 255, 214, 64, 255);
    g->FillRect(LOGICAL_WIDTH - 4, 0, 4, LOGICAL_HEIGHT, 255, 214, 64, 255);
    // Twelve block colours in a row, as the board will tint them.
    for (int i = 0; i < 12; ++i)
        g->FillRect(32 + i * 48, 520, 44, 44, colorTable[i][0], colorTable[i][1], colorTable[i][2],
                    255);
    title->setColor({255, 230, 140});
    DrawLabel(title, 320, 260);
    DrawLabel(caption, 320, 340);
    // A sweep that moves one step a frame, so that a still picture shows the frame it is.
    const int sweep = (g_ProcTimer * 8) % (LOGICAL_WIDTH - 40);
    g->FillRect(20 + sweep, 620, 40, 40, 255, 255, 255, 255);
    if (touchX >= 0) {
        const int c = touching ? 255 : 120;
        g->FillRect(touchX - 30, touchY - 2, 60, 4, c, 80, 80, 255);
        g->FillRect(touchX - 2, touchY - 30, 4, 60, c, 80, 80, 255);
    }
}

void CLogo::TouchIn(int x, int y, int) {
    touchX = x;
    touchY = y;
    touching = true;
}

void CLogo::TouchMove(int x, int y, int) {
    touchX = x;
    touchY = y;
}

void CLogo::TouchOut(int x, int y, int) {
    touchX = x;
    touchY = y;
    touching = false;
}
