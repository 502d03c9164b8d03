// CLogo: the boot process (state 0). It fades the logo in, loads the sheets the title opens on
// and every sound, waits for the game-service sign-in on Korean phones, and
// hands over to the title no sooner than 2000 ms after the resources were loaded.
#pragma once

#include <cstdint>

#include "core/process.h"

// Sign-in polls made so far; counted for the whole run, never reset.
extern int reset;

class CLogo : public IProcess {
public:
    // step values.
    static constexpr int STEP_SIGN_IN = 35;   // sheet 9 loaded, waiting for the sign-in
    static constexpr int STEP_LOAD = 36;      // signed in (or none needed): load this frame
    static constexpr int STEP_FAILED = 37;    // the failure popup is up; the app waits for ever
    static constexpr int STEP_LOADED = 50;    // waiting for the minimum time, then the title
    static constexpr int MIN_SHOW_MS = 2000;  // after the resources were loaded
    static constexpr int SIGN_IN_POLLS_MAX = 60000;

    CLogo();
    void Draw() override;
    void Process() override;
    void Init() override { step = 0; }
    void Free() override;
    void BackKey() override {}
    void TouchIn(int x, int y, int id) override {}
    void TouchOut(int x, int y, int id) override {}
    void TouchMove(int x, int y, int id) override {}
    void SendMess(int type, int a, int b, int c) override;
    void Load() {}

    int step;
    int64_t startTime;  // ms, when sheet 9 and then the resources were loaded

private:
    void MakeFirstPictures();
    void WaitForSignIn();
    void SignInFailed();
    void LoadResources();
};
