// CLogo: the boot process. Until the artwork and the boot sequence exist it shows a test card:
// the logical screen's frame and grid, a sweep driven by the frame counter, and the touches.
#pragma once

#include "shell/process.h"

namespace pf {
class LabelTTF;
}

class CLogo : public IProcess {
public:
    CLogo();
    ~CLogo() override;
    void Draw() override;
    void Process() override;
    void Init() override {}
    void Free() override {}
    void BackKey() override {}
    void TouchIn(int x, int y, int id) override;
    void TouchOut(int x, int y, int id) override;
    void TouchMove(int x, int y, int id) override;
    void SendMess(int type, int a, int b, int c) override {}

    int frames;  // frames of logic run
    int touchX, touchY;
    bool touching;

private:
    void DrawLabel(pf::LabelTTF* label, int x, int y);
    pf::LabelTTF* title;
    pf::LabelTTF* caption;
};
