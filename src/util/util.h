// CUtil: the one utility object (g_Util): the clock, the frame gate, the pause flag, animation
// phases from the frame counter and a fixed table of pseudo-random numbers.
#pragma once

#include <cstdint>

class CUtil {
public:
    CUtil();
    ~CUtil() = default;

    // --- Clock and pacing ---
    // Wall-clock milliseconds; not monotonic, so callers only take differences.
    int64_t _TimeGetTime();
    // 1 when less than 34 ms passed since the last accepted frame, else 0 (and accepts it).
    int setFPS(unsigned long unused);
    void SetPause();
    void SetResume();

    // --- Animation phases (frames and step at least 1) ---
    // The phase of g_ProcTimer: 0..frames-1 each held `step` frames, or with pingPong a
    // triangle 0..frames..1.
    int GetDelay(int frames, int step, bool pingPong);
    // The same over the caller's own frame count.
    int GetFrame(int time, int frames, int step, bool pingPong);

    // --- The fixed random table, read through three cursors (values 0..1999) ---
    int Rand(int unused);
    int Rand2(int unused);
    int Rand3(int unused);
    // Leaves the table and the cursors as they are.
    void SetSeed(long long seed);

    // --- Motion paths and geometry ---

    // --- List data ---

    // --- Dates, timers and number text ---

    bool KeyDown(int key) { return false; }
    bool KeyUp(int key) { return true; }
    float _absF(float v) { return v < 0 ? -v : v; }
    int _absI(int v) { return v < 0 ? -v : v; }

    static constexpr int RANDOM_TABLE_SIZE = 1024;
    static constexpr int RANDOM_CYCLE = 1000;  // entries the cursors visit

    int angleOffset;
    int64_t lastFrameTime;
    int year, month, day, hour, minute, second, weekDay, yearDay;
    int16_t randomTable[RANDOM_TABLE_SIZE];
    int randPt;
    int rand2Pt;
    int rand3Pt;
};
