/*
 * Checks the free drawing functions by reading back the draws they leave on a recording device.
 * Draw colour, line width and scissor are global state that outlives a call, so the fixture sets
 * them to known values before each test. A draw takes its state at the moment of the call: colour
 * goes premultiplied into the vertices, while line width and scissor are stored beside them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/record/record_device.h"
#include "platform/director.h"
#include "platform/primitives.h"
#include "platform/scissor.h"

namespace {

class PrimitivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Director::get().setDevice(&dev_);
        pf::SetDrawColor4F(1, 1, 1, 1);
        pf::SetLineWidth(1);
        pf::SetScissor(false, {});
    }
    void TearDown() override {
        // The scissor is global, so it is switched off again for whatever runs next.
        pf::SetScissor(false, {});
        pf::Director::get().setDevice(nullptr);
    }
    pf::RecordDevice dev_;
};

// Compares every vertex, since colour is stored per vertex; the number of vertices is checked
// separately where it matters.
void ExpectColor(const pf::RecordedDraw& d, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (const pf::Vertex& v : d.vertices) {
        EXPECT_EQ(v.color.r, r);
        EXPECT_EQ(v.color.g, g);
        EXPECT_EQ(v.color.b, b);
        EXPECT_EQ(v.color.a, a);
    }
}

TEST(PremultipliedColor, MultipliesAndClamps) {
    struct Case {
        pf::Color4F in;
        pf::Color4B out;
    };
    // Results are rounded: 0.5 * 255 = 127.5 gives 128 and 0.5 * 0.5 * 255 = 63.75 gives 64. In
    // the last case alpha is clamped to 1 before the multiplication, so blue is 128; with 1.5 it
    // would be 191.
    const std::vector<Case> cases = {
        {{1, 0.5f, 0, 0.5f}, {128, 64, 0, 128}},
        {{1, 1, 1, 1}, {255, 255, 255, 255}},
        {{1, 1, 1, 0}, {0, 0, 0, 0}},
        {{2, -1, 0.5f, 1.5f}, {255, 0, 128, 255}},
    };
    for (const Case& c : cases) {
        const pf::Color4B got = pf::PremultipliedColor(c.in);
        EXPECT_EQ(got.r, c.out.r);
        EXPECT_EQ(got.g, c.out.g);
        EXPECT_EQ(got.b, c.out.b);
        EXPECT_EQ(got.a, c.out.a);
    }
}

TEST_F(PrimitivesTest, DrawColourAndLineWidthPersistUntilChanged) {
    pf::SetDrawColor4B(255, 0, 0, 128);
    pf::SetLineWidth(3);
    pf::DrawLine({0, 0}, {10, 10});
    pf::DrawSolidRect({0, 0}, {5, 5}, {0, 0, 1, 1});  // its own colour, not the draw colour
    // Drawn after the solid rectangle to show that its blue did not replace the draw colour.
    pf::DrawRect({1, 2}, {3, 4});
    pf::SetDrawColor4F(0, 1, 0, 1);
    pf::DrawLine({0, 0}, {1, 1});
    const auto& d = dev_.draws();
    ASSERT_EQ(d.size(), 4u);
    ExpectColor(d[0], 128, 0, 0, 128);
    ExpectColor(d[1], 0, 0, 255, 255);
    ExpectColor(d[2], 128, 0, 0, 128);
    ExpectColor(d[3], 0, 255, 0, 255);
    for (const pf::RecordedDraw& draw : d) {
        EXPECT_FLOAT_EQ(draw.lineWidth, 3);
        EXPECT_EQ(draw.blend, pf::kBlendAlphaPremultiplied);
        EXPECT_EQ(draw.program, dev_.colorProgram());
    }
}

TEST_F(PrimitivesTest, ShapesBecomeTheirPrimitives) {
    const pf::Vec2 tri[3] = {{0, 0}, {10, 0}, {5, 8}};
    pf::SetDrawColor4F(1, 1, 1, 0.5f);
    pf::DrawPoly(tri, 3, true);
    pf::DrawPoly(tri, 3, false);
    pf::DrawSolidPoly(tri, 3, {1, 0, 0, 1});
    // The second point is the opposite corner, not a size: (2, 3) to (12, 8) is 10 wide and 5
    // high.
    pf::DrawSolidRect({2, 3}, {12, 8}, {1, 1, 1, 1});
    const auto& d = dev_.draws();
    ASSERT_EQ(d.size(), 4u);

    // A line loop closes itself, so the first point is not repeated.
    EXPECT_EQ(d[0].primitive, pf::Primitive::kLineLoop);
    ASSERT_EQ(d[0].vertices.size(), 3u);
    ExpectColor(d[0], 128, 128, 128, 128);
    EXPECT_FLOAT_EQ(d[0].vertices[2].y, 8);

    // An open outline: segment pairs (0,1), (1,2).
    EXPECT_EQ(d[1].primitive, pf::Primitive::kLines);
    // Three points make two segments with two vertices each; the middle point appears twice.
    ASSERT_EQ(d[1].vertices.size(), 4u);
    EXPECT_FLOAT_EQ(d[1].vertices[1].x, 10);
    EXPECT_FLOAT_EQ(d[1].vertices[2].x, 10);
    EXPECT_FLOAT_EQ(d[1].vertices[3].x, 5);

    EXPECT_EQ(d[2].primitive, pf::Primitive::kTriangleFan);
    EXPECT_EQ(d[2].vertices.size(), 3u);

    EXPECT_EQ(d[3].primitive, pf::Primitive::kTriangleFan);
    ASSERT_EQ(d[3].vertices.size(), 4u);
    const pf::Rect b = d[3].bounds();
    EXPECT_FLOAT_EQ(b.x, 2);
    EXPECT_FLOAT_EQ(b.y, 3);
    EXPECT_FLOAT_EQ(b.w, 10);
    EXPECT_FLOAT_EQ(b.h, 5);
}

TEST_F(PrimitivesTest, TooFewPointsDrawNothing) {
    const pf::Vec2 pts[2] = {{0, 0}, {1, 1}};
    // Each count is one short of the minimum: three points for a fill, two for an outline. A null
    // array is refused whatever the count says.
    pf::DrawSolidPoly(pts, 2, {1, 1, 1, 1});
    pf::DrawSolidPoly(nullptr, 5, {1, 1, 1, 1});
    pf::DrawPoly(pts, 1, true);
    pf::DrawPoly(nullptr, 4, false);
    EXPECT_TRUE(dev_.draws().empty());
    pf::Director::get().setDevice(nullptr);
    pf::DrawLine({0, 0}, {1, 1});  // no device: nothing to do, no crash
}

TEST_F(PrimitivesTest, ScissorStateFollowsTheLastSet) {
    EXPECT_FALSE(pf::IsScissorOn());
    pf::SetScissor(true, {10, 20, 30, 40});
    EXPECT_TRUE(pf::IsScissorOn());
    EXPECT_FLOAT_EQ(pf::ScissorRect().w, 30);
    pf::DrawLine({0, 0}, {1, 1});
    pf::SetScissor(false, {1, 2, 3, 4});
    EXPECT_FALSE(pf::IsScissorOn());
    // Switching off discards the rectangle passed along with it, so the width reads 0 and not 3.
    EXPECT_FLOAT_EQ(pf::ScissorRect().w, 0);
    pf::DrawLine({0, 0}, {1, 1});
    const auto& d = dev_.draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0].scissorOn);
    EXPECT_FLOAT_EQ(d[0].scissor.x, 10);
    EXPECT_FLOAT_EQ(d[0].scissor.h, 40);
    EXPECT_FALSE(d[1].scissorOn);
}

}  // namespace
