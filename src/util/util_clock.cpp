/*
 * Gives the game its clock, a frame gate, animation frame numbers and cheap random values. Time
 * comes from _TimeGetTime in milliseconds. The constructor stamps the first frame time and fills
 * one table of random values. The three Rand methods then only read that table, each through its
 * own cursor, so a draw from one leaves the sequences of the others in place.
 */
#include <cstdlib>

#include "core/contract.h"
#include "core/globals.h"
#include "core/random.h"
#include "platform/clock.h"
#include "util/util.h"

CUtil::CUtil()
    : angleOffset(0),
      lastFrameTime(0),
      year(0),
      month(0),
      day(0),
      hour(0),
      minute(0),
      second(0),
      weekDay(0),
      yearDay(0),
      randPt(0),
      rand2Pt(999),
      rand3Pt(500) {
    lastFrameTime = _TimeGetTime();
    for (int i = 0; i < RANDOM_TABLE_SIZE; ++i)
        randomTable[i] = static_cast<int16_t>(Random() % 2000);
}

int64_t CUtil::_TimeGetTime() {
    return pf::NowMilliseconds();
}

int CUtil::setFPS(unsigned long) {
    // The unsigned cast turns a clock that stepped back into a huge elapsed time, so the gate
    // opens and takes a new stamp instead of waiting for the clock to catch up.
    const uint64_t elapsed = static_cast<uint64_t>(_TimeGetTime() - lastFrameTime);
    if (elapsed < 34) return 1;
    lastFrameTime = _TimeGetTime();
    return 0;
}

void CUtil::SetPause() {
    g_bPause = true;
}

void CUtil::SetResume() {
    g_bPause = false;
    if (resumeHook) resumeHook();
}

int CUtil::GetDelay(int frames, int step, bool pingPong) {
    return GetFrame(g_ProcTimer, frames, step, pingPong);
}

int CUtil::GetFrame(int time, int frames, int step, bool pingPong) {
    TAMBLE_ASSERT(frames >= 1 && step >= 1);
    if (frames < 1 || step < 1) return 0;
    const int period = frames * step;
    if (!pingPong) return (time % period) / step;
    const int a = (time % (2 * period)) / step;
    const int b = (time % period) / step;
    return a <= b ? a : 2 * frames - a;
}

int CUtil::Rand(int) {
    const int value = randomTable[randPt];
    randPt = randPt >= RANDOM_CYCLE - 1 ? 0 : randPt + 1;
    return value;
}

int CUtil::Rand2(int) {
    const int value = randomTable[rand2Pt];
    rand2Pt = rand2Pt >= RANDOM_CYCLE - 1 ? 0 : rand2Pt + 1;
    return value;
}

int CUtil::Rand3(int) {
    const int value = randomTable[rand3Pt];
    rand3Pt = rand3Pt - 1 < 0 ? RANDOM_CYCLE - 1 : rand3Pt - 1;
    return value;
}

void CUtil::SetSeed(long long) {}
