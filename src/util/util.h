// CUtil: the one utility object (g_Util): the clock, the frame gate, the pause flag, animation
// phases from the frame counter and a fixed table of pseudo-random numbers.
#pragma once

#include <cstdint>
#include <string>

// A broken-down local date: years since 1900 (low 8 bits), month 0..11, day, hour, minute,
// second.
struct _TIMERDATA {
    uint8_t year, month, day, hour, minute, second;
};

// The text of the last MakeCommaNumber, MakeCurTimeString or MakeCurTimeString2.
constexpr int COMMA_NUM_BUFF_LEN = 100;
extern char commanumbuff[COMMA_NUM_BUFF_LEN];

// A list-data text split at ";": field i is fields[i], zero-terminated. Callers start with
// count 0 and fields null; the slots belong to the record until CUtil::ParseListFree.
constexpr int LISTDATA_FIELD_LEN = 200;
struct _LISTDATA {
    int32_t count;
    char (*fields)[LISTDATA_FIELD_LEN];
};

// A point in screen pixels (y grows downwards in the game's coordinates).
struct Point2D {
    float x;
    float y;
};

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
    // Clears the pause, then runs the resume hook: what the layers above need on resuming (the
    // server client's balance request), registered by the frame loop at start-up.
    void SetResume();
    using ResumeHook = void (*)();
    void SetResumeHook(ResumeHook hook) { resumeHook = hook; }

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
    // 1 and the crossing point of segments a-b and c-d in out (ends included), else 0; segments
    // that only share their first points (a == c) do not cross. 32-bit float arithmetic.
    // Inline: every collision test of the ball flight runs through it.
    static int GetCrossPoint(Point2D a, Point2D b, Point2D c, Point2D d, Point2D* out) {
        const float rx = b.x - a.x, ry = b.y - a.y;
        const float sx = d.x - c.x, sy = d.y - c.y;
        const float wx = a.x - c.x, wy = a.y - c.y;
        const float den = rx * sy - ry * sx;
        if (den == 0.0f) return 0;
        const float uNum = rx * wy - ry * wx;
        const float u = uNum / den;
        if (u > 1.0f || u < 0.0f) return 0;
        const float tNum = wy * sx - wx * sy;
        const float t = tNum / den;
        if (t < 0.0f || t > 1.0f) return 0;
        if (uNum == 0.0f && tNum == 0.0f) return 0;
        if (out) {
            out->x = a.x + rx * t;
            out->y = a.y + ry * t;
        }
        return 1;
    }
    // The point at t (0..1) of the cubic curve of control points cp[0..3], or the quadratic
    // curve of cp[0..2].
    Point2D PointOnCubicBezier(Point2D* cp, float t);
    Point2D PointOnCubicBezier3P(Point2D* cp, float t);
    // n points of the curve, t evenly from 0 to 1, and n facing angles in degrees 0..359 (the
    // last repeats the one before). out and angles hold n entries.
    void ComputeBezier(Point2D* cp, int n, Point2D* out, int* angles);
    void ComputeBezier3P(Point2D* cp, int n, Point2D* out, int* angles);
    void ComputeBezier3P(Point2D* cp, int n, Point2D* out);
    // Line paths in whole pixels (Bresenham). path holds max(|dx|, |dy|) + 2 points; count gets
    // the number stored. The start, then a point every `step` + 1 pixels (the first after
    // `step`), then the end unless it is last already.
    void PointMove(Point2D* path, int x0, int y0, int x1, int y1, int step, int* count);
    // The same without the end point, with the facing angle (angleOffset + 270 added, 0..359)
    // of each pair of consecutive points.
    void PointMove(Point2D* path, int* angles, int x0, int y0, int x1, int y1, int step,
                   int* count);
    // The same with float angles in 0..360.
    void PointMove2(Point2D* path, float* angles, int x0, int y0, int x1, int y1, int step,
                    int* count);
    // Every pixel after the start up to the end, with the heading of each pair (0..359).
    void PointMoveScreenOut(Point2D* path, int* angles, int x0, int y0, int x1, int y1, int unused,
                            int* count);
    // The first point of the walk (up to 1000 points) on the edge lines x -80 or 720, y 329 or
    // 809, into out; out is left as it is when the walk meets none.
    void PointMoveEdge(Point2D* out, int x0, int y0, int x1, int y1, int step);
    // How many points a walk would store: 1 plus one per `step` pixels of the major axis.
    void GetPointMoveDist(int x0, int y0, int x1, int y1, int step, int* count);
    // `count` points on the circle of `radius` around (cx, cy), from `startAngle` degrees on in
    // steps of `stepAngle`, each with the facing angle of the motion along the circle.
    void CycleMove(Point2D* path, int* angles, int cx, int cy, int radius, int startAngle,
                   int stepAngle, int count);
    // The point at `angle` degrees (0 to the right, 90 down) on the circle.
    void PointCycle(Point2D* out, int cx, int cy, int radius, int angle);
    // The same and the facing angle of the motion there (clockwise on screen).
    void PointCycle(Point2D* out, int* facing, int cx, int cy, int radius, int angle);

    // --- List data ---
    // Splits the first len bytes of text (-1: all of it) into fields ended by ";"; bytes after
    // the last ";" are no field. Fields longer than 199 bytes are cut.
    void ParseListData(_LISTDATA* list, char* text, int len);
    // The same with the four-character separator "+e/_".
    void ParseListData2(_LISTDATA* list, char* text, int len);
    // Splits the first 1024 bytes of a data file like ParseListData, fields cut at 99 bytes;
    // a missing file gives 0 fields.
    void LoadListData(_LISTDATA* list, char* path);
    // atoi of field index; 0 when there is no such field.
    int GetParseValue(_LISTDATA* list, int index);
    void ParseListFree(_LISTDATA* list);

    // --- Dates, timers and number text ---
    // The local date from the clock (_TimeGetTime) into the date fields; returns 0.
    int GetDate();
    // The same, and the record filled.
    void GetDate(_TIMERDATA* out);
    // Milliseconds to hours, minutes and seconds; a null pointer is skipped.
    void MakeTimeFormat(unsigned long long ms, int* hours, int* minutes, int* seconds);
    // Now on the simplified calendar (30-day months, year ignored), seconds.
    long long MakeCurDatelong();
    // Recharges since `last` (simplified calendar, s) every `period` s, and the ms to the next.
    int AccountTicket(long long* remainMs, long long last, long long period);
    // The same with a period in ms, added to `current` and capped at `maximum` (then the time
    // left is the whole period).
    void AccountTicketTimer(int* count, long long* remainMs, unsigned long long last,
                            unsigned long long periodMs, int current, int maximum);
    // "05:30" and "01:02:03": each part two digits at least.
    std::string MakeTimeString(int a, int b);
    std::string MakeTimeString(int a, int b, int c);
    // commanumbuff with "03-05 09:07:02" (month 1..12).
    char* MakeCurTimeString();
    // commanumbuff with "02_05_09_07_02" (month 0..11), safe in a file name.
    char* MakeCurTimeString2();
    // commanumbuff with the value grouped by commas; shorten divides large values and appends
    // K, M, B or T.
    char* MakeCommaNumber(long long value, bool shorten);

    // Part of the class's interface with no key input behind it: no key is ever down, every key
    // is up. Nothing in this system calls them.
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
    ResumeHook resumeHook = nullptr;
};
