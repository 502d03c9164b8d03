/*
 * Draws a sprite as a clock-like sweep and checks the geometry, texture coordinates and colours of
 * the recorded quads. A partial sweep arrives as several triangles stored as quads, a full one as
 * a single quad, so the tests compare the union of the bounds and the summed area instead of exact
 * vertices. The sprites are opaque and sit with their corner at a fixed point, which makes the
 * expected numbers easy to derive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/record/record_device.h"
#include "platform/director.h"
#include "platform/progress_timer.h"

namespace {

class ProgressTimerTest : public ::testing::Test {
protected:
    void SetUp() override { pf::Director::get().setDevice(&dev_); }
    void TearDown() override {
        pf::Director::get().reset();
        pf::Director::get().setDevice(nullptr);
    }
    // A timer of a w x h sprite with its bottom-left corner at (100, 200).
    pf::ProgressTimer* timer(int w, int h) {
        pf::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        pf::Sprite* sprite = pf::Sprite::createWithTexture(pf::Texture::createWithImage(image));
        pf::ProgressTimer* t = pf::ProgressTimer::create(sprite);
        // With the anchor at the corner, the position is the corner itself and not the centre.
        t->setAnchorPoint(0, 0);
        t->setPosition(100, 200);
        return t;
    }

    pf::RecordDevice dev_;
};

struct Sweep {
    pf::Rect bounds;
    float area = 0;
};

// Union of all quads and the area they cover: each is a triangle with its last corner doubled,
// or the one quad of a full sweep.
Sweep Measure(const std::vector<pf::RecordedDraw>& draws) {
    Sweep s;
    // The first draw replaces all four infinities. Without a draw the bounds would not be finite,
    // so the caller asserts first that something was drawn.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const pf::RecordedDraw& d : draws) {
        const pf::Rect b = d.bounds();
        x0 = std::min(x0, b.x);
        y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w);
        y1 = std::max(y1, b.y + b.h);
        // Four vertices are read from each draw, so this suits quads only.
        const pf::Vertex* v = d.vertices.data();
        if (v[2].x != v[3].x || v[2].y != v[3].y) {  // the whole sprite as one quad
            EXPECT_EQ(draws.size(), 1u);
            s.area += b.w * b.h;
            continue;
        }
        // Half the cross product of two edges; the absolute value makes the winding irrelevant.
        // For (120, 220), (120, 240), (140, 240) it is |0 * 20 - 20 * 20| / 2 = 200, the 12.5%
        // case of the 40 x 40 sprite. Overlapping triangles would count twice and show up as too
        // much area.
        s.area += std::fabs((v[1].x - v[0].x) * (v[2].y - v[0].y) -
                            (v[2].x - v[0].x) * (v[1].y - v[0].y)) /
                  2;
    }
    s.bounds = {x0, y0, x1 - x0, y1 - y0};
    return s;
}

TEST_F(ProgressTimerTest, SweepsClockwiseFromTwelveOClock) {
    struct Case {
        float percent;
        bool reverse;
        int w, h;
        pf::Rect bounds;  // engine points
        float area;
    };
    // The area is the percentage of w * h, so 37.5% of 1600 is 600. The bounds grow in steps as
    // the sweep enters another quadrant around the centre (120, 220).
    const std::vector<Case> cases = {
        {12.5f, false, 40, 40, {120, 220, 20, 20}, 200},
        {25, false, 40, 40, {120, 220, 20, 20}, 400},  // the top-right quarter
        {37.5f, false, 40, 40, {120, 200, 20, 40}, 600},
        {50, false, 40, 40, {120, 200, 20, 40}, 800},
        {75, false, 40, 40, {100, 200, 40, 40}, 1200},
        {99.9f, false, 40, 40, {100, 200, 40, 40}, 1598},
        {100, false, 40, 40, {100, 200, 40, 40}, 1600},
        {250, false, 40, 40, {100, 200, 40, 40}, 1600},  // clamped
        {25, true, 40, 40, {100, 220, 20, 20}, 400},     // the top-left quarter
        {50, true, 40, 40, {100, 200, 20, 40}, 800},
        {25, false, 40, 20, {120, 210, 20, 10}, 200},  // not square: still a quarter turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.percent << "% reverse " << c.reverse << " " << c.w << "x" << c.h);
        // The cases share one device, so the draws of the previous case have to go first.
        dev_.clearDraws();
        pf::ProgressTimer* t = timer(c.w, c.h);
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        t->visit();
        ASSERT_FALSE(dev_.draws().empty());
        const Sweep s = Measure(dev_.draws());
        EXPECT_NEAR(s.bounds.x, c.bounds.x, 1e-3);
        EXPECT_NEAR(s.bounds.y, c.bounds.y, 1e-3);
        EXPECT_NEAR(s.bounds.w, c.bounds.w, 1e-3);
        EXPECT_NEAR(s.bounds.h, c.bounds.h, 1e-3);
        EXPECT_NEAR(s.area, c.area, 1.0f);
    }
}

TEST_F(ProgressTimerTest, NothingAtZeroAndTheWholeSpriteAtFull) {
    pf::ProgressTimer* t = timer(40, 40);
    // Visited before any percentage is set, which shows that a new timer starts at zero.
    t->visit();
    t->setPercentage(-5);
    t->visit();
    EXPECT_TRUE(dev_.draws().empty());
    // The size stays that of the sprite even while nothing is drawn, so layout does not depend on
    // progress.
    EXPECT_FLOAT_EQ(t->contentSize().width, 40);
    t->setPercentage(100);
    t->visit();
    ASSERT_EQ(dev_.draws().size(), 1u);
    const pf::Rect b = dev_.draws()[0].bounds();
    EXPECT_FLOAT_EQ(b.x, 100);
    EXPECT_FLOAT_EQ(b.y, 200);
    EXPECT_FLOAT_EQ(b.w, 40);
    EXPECT_FLOAT_EQ(b.h, 40);
}

TEST_F(ProgressTimerTest, SamplesTheSpriteWhereItIsDrawn) {
    pf::ProgressTimer* t = timer(40, 40);
    t->sprite()->setFlipX(true);
    t->sprite()->setColor({255, 0, 255});
    t->setOpacity(128);
    // 60% is 216 degrees, past the corners at 45 and 135 but short of 225, so the sweep needs at
    // least three triangles.
    t->setPercentage(60);
    t->visit();
    ASSERT_GE(dev_.draws().size(), 3u);
    for (const pf::RecordedDraw& d : dev_.draws()) {
        EXPECT_EQ(d.texture, t->sprite()->texture()->id());
        EXPECT_EQ(d.program, dev_.textureColorProgram());
        for (const pf::Vertex& v : d.vertices) {
            // Turns the position back into a fraction of the sprite. The top-right vertex (140,
            // 240) gives fx = 1 and fy = 1, hence u = 0 and v = 0: the flip shows the texture's
            // top-left there.
            const float fx = (v.x - 100) / 40, fy = (v.y - 200) / 40;
            EXPECT_NEAR(v.u, 1 - fx, 1e-5);  // flipped
            EXPECT_NEAR(v.v, 1 - fy, 1e-5);  // v = 0 at the top row
            // The colour comes from the sprite and the opacity from the timer; 255 at opacity 128
            // is premultiplied to 128.
            EXPECT_EQ(v.color.r, 128);
            EXPECT_EQ(v.color.g, 0);
            EXPECT_EQ(v.color.a, 128);
        }
    }
}

}  // namespace
