// CTitle: the title screen. Its screens and logic arrive with their own subsystems; until then it
// only takes part in the process switch.
#pragma once

#include "shell/process.h"

class CTitle : public IProcess {
public:
    void Draw() override {}
    void Process() override { ++frames; }
    void Init() override { ++inits; }
    void Free() override { ++frees; }
    void BackKey() override {}
    void TouchIn(int x, int y, int id) override {}
    void TouchOut(int x, int y, int id) override {}
    void TouchMove(int x, int y, int id) override {}
    void SendMess(int type, int a, int b, int c) override {}

    int frames = 0;
    int inits = 0;
    int frees = 0;
};
