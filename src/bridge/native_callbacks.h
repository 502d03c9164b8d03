// The host activity's native callbacks. The host calls them on the main thread between frames.
#pragma once

void Native_BackKey();
int Native_GetProcState();
void Native_setpause();
void Native_startAD();
void Native_SkippAd();
void Native_endAD();
void Native_nativeNotifyFinish();
void Native_FinishGame();
