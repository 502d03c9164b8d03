// Rectangles, lines and the clip rectangle in logical coordinates, with the letterbox bar.
#include <vector>

#include "platform/primitives.h"
#include "platform/scissor.h"
#include "render/render_env.h"

namespace {

// Checks the shapes Graphics sends to the device as primitives rather than as textured quads, and
// the clip it sets through the platform scissor. Inputs are logical, with y down and the bar
// offset added; expected values are engine ones, so a top edge is 1138 - (y + bar). The scissor,
// draw colour and line width live outside the Graphics object and persist between calls, which
// some tests rely on and the fixture has to tidy up.
constexpr float kEps = 1e-3f;

class PrimitivesTest : public rendertest::GraphicsTest {
protected:
    // Keeps the drawing order, so an index into the result matches the order of the calls in the
    // test.
    std::vector<pf::RecordedDraw> Primitives() const {
        std::vector<pf::RecordedDraw> out;
        for (const pf::RecordedDraw& d : device.draws())
            if (d.kind == pf::RecordedDraw::kPrimitive) out.push_back(d);
        return out;
    }
    void TearDown() override {
        // The scissor is platform state that outlasts a frame, so a clip left on would carry over
        // into the next test.
        pf::SetScissor(false, {});
        GraphicsTest::TearDown();
    }
};

// A negative height extends upward from y. With bar -124 and y 0 the start edge is 1138 + 124 =
// 1262, and height -124 takes the fill up to 1386. With y 1262 the start edge is 0 and the fill
// ends at 124.
TEST_F(PrimitivesTest, FillsCoverTheLogicalRectangleShiftedByTheBar) {
    struct Case {
        int bar, x, y, w, h;
        float bottom, top;  // engine
    } const cases[] = {
        {0, 0, 0, 640, 10, 1128, 1138},
        {-124, 0, 0, 640, -124, 1262, 1386},  // the bar above the logical screen
        {-124, 0, 1262, 640, -124, 0, 124},   // and the one below it
        {142, 0, 0, 640, 20, 976, 996},
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->screenOffsetY = c.bar;
        g->FillRect(c.x, c.y, c.w, c.h, 0, 0, 0, 255);
        const std::vector<pf::RecordedDraw> p = Primitives();
        // Stops the test before p[0] is read if nothing was drawn.
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].primitive, pf::Primitive::kTriangleFan);
        const pf::Rect b = p[0].bounds();
        EXPECT_NEAR(b.x, 0, kEps);
        EXPECT_NEAR(b.w, 640, kEps);
        EXPECT_NEAR(b.y, c.bottom, kEps) << c.bar << " " << c.y;
        EXPECT_NEAR(b.y + b.h, c.top, kEps) << c.bar << " " << c.y;
    }
}

// Each colour channel is multiplied by alpha / 255 on its way to the vertex: white at alpha 51
// gives 255 x 51 / 255 = 51. Both fill calls must agree on this, hence the same white row for
// each. Values above 255 wrap instead of clamping: 0x1C8 keeps 0xC8, which is 200.
TEST_F(PrimitivesTest, FillColoursReachTheDevicePremultiplied) {
    struct Case {
        bool alphaFill;
        int r, g, b, a;
        pf::Color4B vertex;
    } const cases[] = {
        {true, 0, 0, 0, 175, {0, 0, 0, 175}},  // the dimming veil: keeps 80/255 of the picture
        {false, 200, 100, 50, 255, {200, 100, 50, 255}},
        {true, 255, 255, 255, 51, {51, 51, 51, 51}},
        {false, 255, 255, 255, 51, {51, 51, 51, 51}},
        {false, 0x1C8, 0x164, 0x132, 0x1FF, {200, 100, 50, 255}},  // only the low 8 bits
    };
    for (const Case& c : cases) {
        device.clearDraws();
        if (c.alphaFill) {
            g->FillRectAlpha(0, 0, 640, 1138, c.r, c.g, c.b, c.a);
        } else {
            g->FillRect(0, 0, 640, 1138, c.r, c.g, c.b, c.a);
        }
        // The at(0) call throws if the fill drew nothing, so the test fails instead of reading
        // past the end.
        const pf::Color4B v = Primitives().at(0).vertices[0].color;
        EXPECT_EQ(v.r, c.vertex.r) << c.r << " " << c.a;
        EXPECT_EQ(v.g, c.vertex.g);
        EXPECT_EQ(v.b, c.vertex.b);
        EXPECT_EQ(v.a, c.vertex.a);
    }
}

TEST_F(PrimitivesTest, OutlinesAndLinesUseOpaqueColoursAndLeaveTheirWidth) {
    g->DrawRect(10, 20, 100, 50, 255, 0, 0);
    g->DrawRect(10, 20, 100, 50, 0, 255, 0, 5);
    g->DrawLine(0, 0, 640, 1138, 0, 0, 255);
    const std::vector<pf::RecordedDraw> p = Primitives();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].primitive, pf::Primitive::kLineLoop);
    EXPECT_EQ(p[0].vertices.size(), 4u);
    // No width was passed here, so 2 is the default for outlines; the second rectangle passes 5,
    // and a line uses 1.
    EXPECT_FLOAT_EQ(p[0].lineWidth, 2);
    EXPECT_EQ(p[0].vertices[0].color.r, 255);
    EXPECT_EQ(p[0].vertices[0].color.a, 255);
    const pf::Rect b = p[0].bounds();
    EXPECT_NEAR(b.x, 10, kEps);
    // The bottom edge is the logical y plus the height, flipped: 1138 - (20 + 50) = 1068.
    EXPECT_NEAR(b.y, 1138 - 70, kEps);
    EXPECT_NEAR(b.w, 100, kEps);
    EXPECT_NEAR(b.h, 50, kEps);
    EXPECT_FLOAT_EQ(p[1].lineWidth, 5);
    EXPECT_EQ(p[2].primitive, pf::Primitive::kLines);
    EXPECT_FLOAT_EQ(p[2].lineWidth, 1);
    EXPECT_NEAR(p[2].vertices[0].y, 1138, kEps);
    EXPECT_NEAR(p[2].vertices[1].x, 640, kEps);
    EXPECT_NEAR(p[2].vertices[1].y, 0, kEps);
    // The colour and width stay set for later primitives.
    EXPECT_FLOAT_EQ(pf::LineWidth(), 1);
    // The last call drew in blue 255, which the platform colour holds as 1.0.
    EXPECT_FLOAT_EQ(pf::DrawColor().b, 1);
}

// The scissor rectangle is given by its bottom-left corner, so y is 1138 - (y + bar + h): 1138 -
// (100 + 0 + 200) = 838, and with the bar 1138 - (128 - 124 + 790) = 344. The bar leaves x alone.
TEST_F(PrimitivesTest, ClipHandsTheViewItsRectangleUntilEndClip) {
    struct Case {
        int bar, x, y, w, h;
        pf::Rect rect;
    } const cases[] = {
        {0, 0, 100, 640, 200, {0, 838, 640, 200}},
        {0, 8, 132, 624, 908, {8, 98, 624, 908}},
        {-124, 10, 128, 620, 790, {10, 344, 620, 790}},
    };
    for (const Case& c : cases) {
        g->screenOffsetY = c.bar;
        // There is no EndClip between the cases, so each call must replace the rectangle set
        // before it rather than narrow it.
        g->SetClip(c.x, c.y, c.w, c.h);
        EXPECT_TRUE(pf::IsScissorOn());
        const pf::Rect r = pf::ScissorRect();
        EXPECT_FLOAT_EQ(r.x, c.rect.x);
        EXPECT_FLOAT_EQ(r.y, c.rect.y);
        EXPECT_FLOAT_EQ(r.w, c.rect.w);
        EXPECT_FLOAT_EQ(r.h, c.rect.h);
    }
    // It lasts into the next frame, and the draws carry it.
    device.beginFrame(640, 1138, 640, 1138);
    g->FillRect(0, 0, 10, 10, 0, 0, 0, 255);
    EXPECT_TRUE(device.draws().back().scissorOn);
    // 344 comes from the last case above, so the order of the cases matters here.
    EXPECT_FLOAT_EQ(device.draws().back().scissor.y, 344);
    g->EndClip();
    EXPECT_FALSE(pf::IsScissorOn());
    g->FillRect(0, 0, 10, 10, 0, 0, 0, 255);
    EXPECT_FALSE(device.draws().back().scissorOn);
}

}  // namespace
