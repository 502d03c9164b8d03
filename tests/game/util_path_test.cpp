// The segment-crossing test that the ball flight relies on, and the path builders.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "util/util.h"

namespace {

// Touching an end counts as a crossing, except when both segments begin at the same point.
// Segments on one line give 0 even where they overlap.
TEST(GetCrossPoint, CrossingsParallelsEndsAndSharedStarts) {
    struct Case {
        const char* what;
        Point2D a, b, c, d;
        int crosses;
        Point2D at;
    };
    const Case cases[] = {
        {"an X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {}},
        {"an end of the second", {0, 0}, {10, 0}, {10, -5}, {10, 5}, 1, {10, 0}},
        {"an end of the first", {5, -5}, {5, 0}, {0, 0}, {10, 0}, 1, {5, 0}},
        {"only the first points shared", {0, 0}, {10, 10}, {0, 0}, {10, -10}, 0, {}},
        {"past the end of the first", {0, 0}, {4, 4}, {0, 10}, {10, 0}, 0, {}},
        {"past the end of the second", {0, 0}, {10, 10}, {0, 10}, {4, 6}, 0, {}},
        {"collinear", {0, 0}, {10, 0}, {5, 0}, {20, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        // A marker that no expected crossing uses, so an untouched result can be told from a
        // written one.
        Point2D out{-1, -1};
        EXPECT_EQ(CUtil::GetCrossPoint(c.a, c.b, c.c, c.d, &out), c.crosses) << c.what;
        if (c.crosses) {
            EXPECT_FLOAT_EQ(out.x, c.at.x) << c.what;
            EXPECT_FLOAT_EQ(out.y, c.at.y) << c.what;
        } else {
            EXPECT_EQ(out.x, -1) << c.what << ": out is left alone";
        }
    }
}

// Each test gets its own CUtil, which matters because angleOffset is state that a call can leave
// behind for the next.
class PathTest : public ::testing::Test {
protected:
    CUtil util;
};

// Coordinates are cut to whole pixels, so the lists below compare pixels and not fractions.
std::vector<std::pair<int, int>> Points(const Point2D* p, int n) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) out.push_back({static_cast<int>(p[i].x), static_cast<int>(p[i].y)});
    return out;
}

TEST_F(PathTest, PointMoveStoresTheStartThenEveryStepPlusOneThenTheEnd) {
    struct Case {
        int x0, y0, x1, y1, step;
        std::vector<std::pair<int, int>> points;
    };
    // A step of s stores a point every s + 1 pixels, the first one s pixels from the start. Step 2
    // over 7 pixels gives 2 and 5, then the end at 7. An end that falls on a stored point is not
    // repeated, as the path to 9 shows, and step 0 stores every pixel.
    const Case cases[] = {
        {0, 0, 10, 0, 1, {{0, 0}, {1, 0}, {3, 0}, {5, 0}, {7, 0}, {9, 0}, {10, 0}}},
        {0, 0, 9, 0, 1, {{0, 0}, {1, 0}, {3, 0}, {5, 0}, {7, 0}, {9, 0}}},
        {4, 4, 4, 4, 3, {{4, 4}}},
        {0, 0, 3, 3, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, -4, 2, 0, {{0, 0}, {-1, 1}, {-2, 1}, {-3, 2}, {-4, 2}}},
        {0, 0, 0, 7, 2, {{0, 0}, {0, 2}, {0, 5}, {0, 7}}},
    };
    for (const Case& c : cases) {
        Point2D path[64];
        // Starts at -1 so that a count left unset cannot pass for an empty path.
        int count = -1;
        util.PointMove(path, c.x0, c.y0, c.x1, c.y1, c.step, &count);
        EXPECT_EQ(Points(path, count), c.points)
            << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " step " << c.step;
    }
}

TEST_F(PathTest, AnglesOfLinePathsAddTheOffsetOnceAndDropTheEnd) {
    Point2D path[64];
    int angles[64];
    int count = 0;
    // Used up by the next path call, which sets it back to 0. The PointMove2 call further down
    // therefore gets a plain 90 and not 100.
    util.angleOffset = 10;
    util.PointMove(path, angles, 0, 0, 0, 10, 1, &count);
    EXPECT_EQ(util.angleOffset, 0);
    ASSERT_EQ(count, 6) << "the end (0, 10) is not added";
    // Moving down the screen: atan2(-dy, 0) is -90, plus 270 and the offset.
    for (int k = 0; k + 1 < count; ++k) EXPECT_EQ(angles[k], 190) << k;

    float fangles[64];
    util.PointMove2(path, fangles, 0, 0, 10, 0, 1, &count);
    EXPECT_NEAR(fangles[0], 90.0f, 0.01f) << "moving right: 180 + 270 taken back by 360";

    // This builder leaves out the start but keeps the end, and its angles do not get the 270
    // added: moving right is 0 here.
    util.PointMoveScreenOut(path, angles, 0, 0, 3, 0, 99, &count);
    EXPECT_EQ(Points(path, count), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(angles[0], 0);
    util.PointMoveScreenOut(path, angles, 0, 0, 0, -2, 0, &count);
    EXPECT_EQ(angles[0], 270) << "upwards on screen: -90 brought into 0..359";
}

TEST_F(PathTest, DistanceCountsAndEdgePoints) {
    int count = 0;
    // Here the step is the plain distance between points, both ends counted: 0 to 10 by 1 gives 11
    // points, and by 5 it gives 0, 5 and 10.
    util.GetPointMoveDist(0, 0, 10, 0, 1, &count);
    EXPECT_EQ(count, 11);
    util.GetPointMoveDist(0, 0, 10, 3, 5, &count);
    EXPECT_EQ(count, 3);

    Point2D out{1, 1};
    // The way from x 700 to 760 leaves the screen at x 720, and the crossing with that edge is
    // returned.
    util.PointMoveEdge(&out, 700, 500, 760, 500, 0);
    EXPECT_EQ(out.x, 720);
    EXPECT_EQ(out.y, 500);
    out = {1, 1};
    util.PointMoveEdge(&out, 100, 400, 200, 420, 0);
    EXPECT_EQ(out.x, 1) << "no edge on the way: out stays";
}

TEST_F(PathTest, CurvesRunFromTheFirstToTheLastControlPoint) {
    Point2D cubic[4] = {{0, 0}, {10, 40}, {60, 40}, {100, 0}};
    Point2D p = util.PointOnCubicBezier(cubic, 0);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    p = util.PointOnCubicBezier(cubic, 1);
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 0);
    Point2D quad[3] = {{0, 0}, {50, 100}, {100, 0}};
    // Halfway, the weights are 1/4, 1/2 and 1/4: x is 25 + 25 = 50 and y is 100 / 2 = 50, so the
    // curve passes below its middle control point's value of 100.
    p = util.PointOnCubicBezier3P(quad, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.y, 50);

    Point2D out[5];
    int angles[5];
    util.ComputeBezier3P(quad, 5, out, angles);
    EXPECT_FLOAT_EQ(out[4].x, 100);
    for (int a : angles) EXPECT_TRUE(a >= 0 && a < 360) << a;
    // An angle is taken from a point and the one after it. The last point has no successor and
    // repeats the angle before it.
    EXPECT_EQ(angles[4], angles[3]);
    // The first pair heads down-right on screen, so the vector back to the earlier point points
    // up-left: its heading lies between 180 and 270.
    EXPECT_GT(angles[0], 180);
    EXPECT_LT(angles[0], 270);

    Point2D one[1] = {{-7, -7}};
    int oneAngle[1] = {-7};
    // With a single point there is no pair to take an angle from and no span to divide, so the
    // result is the first control point with angle 0.
    util.ComputeBezier(cubic, 1, one, oneAngle);
    EXPECT_FLOAT_EQ(one[0].x, 0) << "a single point sits at the start";
    EXPECT_EQ(oneAngle[0], 0);
    util.ComputeBezier(cubic, 0, one, oneAngle);
    EXPECT_FLOAT_EQ(one[0].x, 0) << "n 0 writes nothing";
}

TEST_F(PathTest, CirclePointsAndFacing) {
    Point2D p;
    int facing = -1;
    // Centre, radius, then the angle in degrees: y is 100 + 50 * sin 90 = 150. The facing is the
    // angle plus 90, along the circle.
    util.PointCycle(&p, &facing, 100, 100, 50, 90);
    EXPECT_NEAR(p.x, 100, 0.01);
    EXPECT_NEAR(p.y, 150, 0.01) << "90 degrees is down on screen";
    EXPECT_EQ(facing, 180);
    Point2D path[4];
    int angles[4];
    // Four points from 0 degrees in steps of 90. The third lies at 180, so x is -10. The fourth
    // lies at 270, and its facing of 360 is brought back to 0.
    util.CycleMove(path, angles, 0, 0, 10, 0, 90, 4);
    EXPECT_NEAR(path[2].x, -10, 0.01);
    EXPECT_EQ(angles[3], 0);
}

}  // namespace
