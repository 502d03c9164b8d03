/*
 * Builds point lists, and often a heading per point, for movement along lines, Bezier curves and
 * circles. Line paths run a Bresenham walk whose visitor decides which pixels are stored; curve
 * paths evaluate a polynomial at evenly spaced t. The caller owns the output arrays and must size
 * them, since the line and circle builders check no bound on them. The line and circle builders
 * that fill a path also share angleOffset: some add it to their headings, and each resets it to 0,
 * so a value set there lasts for one call.
 */
#include <cmath>

#include "util/util.h"

namespace {

// Slightly below pi, so a quarter turn converts to just over 90 and truncates to 90, not 89.
constexpr float kPi = 3.141592f;  // the path builders' own value, kept for their angles
constexpr int kEdgeScratch = 1000;
constexpr int kNoLimit = 1 << 30;  // the caller's buffer holds the whole walk

int Abs(int v) {
    return v < 0 ? -v : v;
}

// Degrees in 0..359.
int Wrap360(int degrees) {
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Integer heading of the vector (dx, dy), as the Bezier and line paths measure it.
int HeadingOf(float dx, float dy) {
    // Truncates toward zero and gives -180 to 180; callers fold negative results themselves.
    return static_cast<int>(std::atan2(dy, dx) * 180.0f / kPi);
}

// One Bresenham walk from (x0, y0) to (x1, y1): visit(x, y) for every pixel after the start, in
// order, up to and including the end. The visitor returns false to stop early.
template <typename Visit>
void Walk(int x0, int y0, int x1, int y1, Visit visit) {
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const bool xMajor = Abs(dx) >= Abs(dy);
    const int major = xMajor ? Abs(dx) : Abs(dy);
    const int minor = xMajor ? Abs(dy) : Abs(dx);
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    // The error term decides when the minor axis moves too. From (0, 0) to (4, 2) it starts at 2 *
    // 2 - 4 = 0, and the visits are (1, 1), (2, 1), (3, 2), (4, 2). Equal ends give major 0 and no
    // visit.
    int err = 2 * minor - major;
    int x = x0;
    int y = y0;
    for (int i = 0; i < major; ++i) {
        if (xMajor) {
            x += sx;
            if (err >= 0) y += sy, err -= 2 * major;
        } else {
            y += sy;
            if (err >= 0) x += sx, err -= 2 * major;
        }
        err += 2 * minor;
        if (!visit(x, y)) return;
    }
}

Point2D At(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The start, a pixel after `step` pixels and then every `step` + 1, and the end when asked for
// and not stored already; at most `capacity` points. Returns the count.
int SampleLine(Point2D* path, int capacity, int x0, int y0, int x1, int y1, int step,
               bool withEnd) {
    int n = 0;
    // Stored before capacity is looked at, so the buffer must hold at least one point.
    path[n++] = At(x0, y0);
    int counter = 0;
    Walk(x0, y0, x1, y1, [&](int x, int y) {
        if (++counter >= step) {
            if (n >= capacity) return false;
            path[n++] = At(x, y);
            // Restarting at -1 rather than 0 makes the later gaps one pixel longer than the first.
            // From x 0 to 10 with step 2, the stored x are 0, 2, 5 and 8, then 10 when the end is
            // asked for. With step 0 each pixel is stored.
            counter = -1;
        }
        return true;
    });
    const Point2D& last = path[n - 1];
    const bool endStored = last.x == static_cast<float>(x1) && last.y == static_cast<float>(y1);
    if (withEnd && !endStored && n < capacity) path[n++] = At(x1, y1);
    return n;
}

}  // namespace

// Expands the curve into powers of t. The three coefficients add up to cp[3] - cp[0], so t 0 gives
// the first control point and t 1 the last, up to rounding. cp must hold four points.
Point2D CUtil::PointOnCubicBezier(Point2D* cp, float t) {
    const float c1x = 3.0f * (cp[1].x - cp[0].x), c1y = 3.0f * (cp[1].y - cp[0].y);
    const float c2x = 3.0f * (cp[2].x - cp[1].x) - c1x, c2y = 3.0f * (cp[2].y - cp[1].y) - c1y;
    const float c3x = cp[3].x - cp[0].x - c1x - c2x, c3y = cp[3].y - cp[0].y - c1y - c2y;
    const float t2 = t * t, t3 = t2 * t;
    return {cp[0].x + c1x * t + c2x * t2 + c3x * t3, cp[0].y + c1y * t + c2y * t2 + c3y * t3};
}

// The quadratic counterpart: cp holds three points, and q1 + q2 equals cp[2] - cp[0].
Point2D CUtil::PointOnCubicBezier3P(Point2D* cp, float t) {
    const float q1x = 2.0f * (cp[1].x - cp[0].x), q1y = 2.0f * (cp[1].y - cp[0].y);
    const float q2x = cp[2].x - cp[0].x - q1x, q2y = cp[2].y - cp[0].y - q1y;
    const float t2 = t * t;
    return {cp[0].x + q1x * t + q2x * t2, cp[0].y + q1y * t + q2y * t2};
}

namespace {

// Fills n curve points and, when angles is given, their headings. A single point sits at t 0
// and faces 0 (there is no pair to measure).
template <typename Curve>
void SampleCurve(Curve curve, int n, Point2D* out, int* angles) {
    if (n < 1) return;
    const float step = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    for (int i = 0; i < n; ++i) {
        out[i] = curve(static_cast<float>(i) * step);
        if (angles && i >= 1) {
            // Measured from the new point back to the previous one, so a curve running right gives
            // 180, not 0.
            int a = HeadingOf(out[i - 1].x - out[i].x, out[i - 1].y - out[i].y);
            angles[i - 1] = a < 0 ? a + 360 : a;
        }
    }
    // The last point has no successor to measure, so it repeats the heading before it.
    if (angles) angles[n - 1] = n >= 2 ? angles[n - 2] : 0;
}

}  // namespace

void CUtil::ComputeBezier(Point2D* cp, int n, Point2D* out, int* angles) {
    SampleCurve([&](float t) { return PointOnCubicBezier(cp, t); }, n, out, angles);
}

void CUtil::ComputeBezier3P(Point2D* cp, int n, Point2D* out, int* angles) {
    SampleCurve([&](float t) { return PointOnCubicBezier3P(cp, t); }, n, out, angles);
}

void CUtil::ComputeBezier3P(Point2D* cp, int n, Point2D* out) {
    SampleCurve([&](float t) { return PointOnCubicBezier3P(cp, t); }, n, out, nullptr);
}

void CUtil::PointMove(Point2D* path, int x0, int y0, int x1, int y1, int step, int* count) {
    const int n = SampleLine(path, kNoLimit, x0, y0, x1, y1, step, true);
    if (count) *count = n;
    angleOffset = 0;
}

void CUtil::PointMove(Point2D* path, int* angles, int x0, int y0, int x1, int y1, int step,
                      int* count) {
    const int n = SampleLine(path, kNoLimit, x0, y0, x1, y1, step, false);
    for (int k = 0; k + 1 < n; ++k) {
        const int a = HeadingOf(path[k].x - path[k + 1].x, path[k].y - path[k + 1].y);
        // The heading points backwards along the path, and 270 turns it so that up is 0 and angles
        // grow clockwise on a screen with y down: moving right gives 180 + 270 = 450, folded to
        // 90. Only n - 1 angles are written; the entry of the last point keeps what the caller had
        // there.
        angles[k] = Wrap360(angleOffset + a + 270);
    }
    if (count) *count = n;
    angleOffset = 0;
}

void CUtil::PointMove2(Point2D* path, float* angles, int x0, int y0, int x1, int y1, int step,
                       int* count) {
    const int n = SampleLine(path, kNoLimit, x0, y0, x1, y1, step, false);
    for (int k = 0; k + 1 < n; ++k) {
        const float a =
            std::atan2(path[k].y - path[k + 1].y, path[k].x - path[k + 1].x) * 180.0f / kPi;
        float v = static_cast<float>(angleOffset) + a + 270.0f;
        // Folds by a single turn, unlike Wrap360. With angleOffset 0 the sum runs from about 90 to
        // 450, which one fold covers; a large offset would need more.
        if (v < 0.0f) {
            v += 360.0f;
        } else if (v > 360.0f) {
            v -= 360.0f;
        }
        angles[k] = v;
    }
    if (count) *count = n;
    angleOffset = 0;
}

// Stores each pixel after the start, without the start itself, so path needs max(|dx|, |dy|)
// entries. The step argument is ignored. Headings point forward here, so moving right gives 0 and
// down gives 90, and angleOffset is cleared without being added.
void CUtil::PointMoveScreenOut(Point2D* path, int* angles, int x0, int y0, int x1, int y1, int,
                               int* count) {
    int n = 0;
    Walk(x0, y0, x1, y1, [&](int x, int y) {
        path[n++] = At(x, y);
        return true;
    });
    for (int k = 0; k + 1 < n; ++k) {
        const int a = HeadingOf(path[k + 1].x - path[k].x, path[k + 1].y - path[k].y);
        angles[k] = a < 0 ? a + 360 : a;
    }
    if (count) *count = n;
    angleOffset = 0;
}

void CUtil::PointMoveEdge(Point2D* out, int x0, int y0, int x1, int y1, int step) {
    Point2D scratch[kEdgeScratch];
    const int n = SampleLine(scratch, kEdgeScratch, x0, y0, x1, y1, step, true);
    for (int i = 0; i < n; ++i) {
        const Point2D& p = scratch[i];
        // Only sampled points are compared, and exactly. When none lies on one of these lines, out
        // is left untouched.
        if (p.x == -80.0f || p.x == 720.0f || p.y == 329.0f || p.y == 809.0f) {
            *out = p;
            break;
        }
    }
    angleOffset = 0;
}

void CUtil::GetPointMoveDist(int x0, int y0, int x1, int y1, int step, int* count) {
    int n = 1;
    int counter = 0;
    Walk(x0, y0, x1, y1, [&](int, int) {
        // Restarts at 0, so the spacing is an even step, unlike SampleLine: 10 pixels with step 2
        // count 1 + 5 = 6.
        if (++counter >= step) ++n, counter = 0;
        return true;
    });
    if (count) *count = n;
}

void CUtil::PointCycle(Point2D* out, int cx, int cy, int radius, int angle) {
    const float r = static_cast<float>(angle) * kPi / 180.0f;
    out->x = static_cast<float>(cx) + static_cast<float>(radius) * std::cos(r);
    out->y = static_cast<float>(cy) + static_cast<float>(radius) * std::sin(r);
}

void CUtil::PointCycle(Point2D* out, int* facing, int cx, int cy, int radius, int angle) {
    PointCycle(out, cx, cy, radius, angle);
    // Moving clockwise on screen (y down), the motion is a quarter turn ahead of the radius.
    if (facing) *facing = Wrap360(angle + 90);
}

void CUtil::CycleMove(Point2D* path, int* angles, int cx, int cy, int radius, int startAngle,
                      int stepAngle, int count) {
    for (int i = 0; i < count; ++i) {
        const int a = startAngle + i * stepAngle;
        PointCycle(&path[i], cx, cy, radius, a);
        // The facing follows the direction of travel: a negative step looks a quarter turn behind
        // the radius. Start 0 and step -10 give -10 - 90 = -100 at i 1, folded to 260 before any
        // offset. A step of 0 counts as clockwise.
        if (angles) angles[i] = Wrap360((stepAngle < 0 ? a - 90 : a + 90) + angleOffset);
    }
    angleOffset = 0;
}
