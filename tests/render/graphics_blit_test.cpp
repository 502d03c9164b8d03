// Placement of the sheet blits: hot spots, mirroring, the one-shot rotation and pivot, shake,
// scale, parts of frames and the members that skip the screen offsets.
#include <vector>

#include "render/render_env.h"

namespace {

using rendertest::FrameEntry;

constexpr float kEps = 1e-3f;

// Frames of slot 0: 32 x 32 with the hot spot in its centre, 32 x 16 centred, and 40 x 20 with
// an off-centre hot spot and a rotation centre moved by extraA.
class BlitTest : public rendertest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_EQ(Load(0, "blit", 128, 128,
                       {{0, 0, 32, 32, 16, 16},
                        {32, 0, 32, 16, 16, 8},
                        {0, 32, 40, 20, 4, 6, {2, 3, 0, 0}}}),
                  1);
    }
    // Top-left corner of an unrotated quad in logical coordinates (y down, no offsets).
    static pf::Vec2 LogicalTopLeft(const pf::RecordedDraw& d) {
        const pf::Rect b = d.bounds();
        return {b.x, LOGICAL_HEIGHT - (b.y + b.h)};
    }
    static pf::Vec2 Centre(const pf::RecordedDraw& d) {
        const pf::Rect b = d.bounds();
        return {b.x + b.w / 2, b.y + b.h / 2};
    }
};

TEST_F(BlitTest, TheHotSpotLandsOnThePosition) {
    struct Case {
        int frame, flags;
        float left, top;  // logical
        bool mirrorX, mirrorY;
    } const cases[] = {
        {0, 0, 84, 184, false, false},     {0, 0x01, 84, 184, true, false},
        {0, 0x10, 84, 184, false, true},   {0, 0x11, 84, 184, true, true},
        {2, 0, 96, 194, false, false},     {2, 0x01, 64, 194, true, false},  // w - cx = 36
        {0, 0x100, 84, 184, false, false},  // other bits are ignored
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->SpriteBlt(0, c.frame, 100, 200, c.flags);
        const pf::RecordedDraw d = OnlyQuad();
        const pf::Vec2 tl = LogicalTopLeft(d);
        EXPECT_NEAR(tl.x, c.left, kEps) << c.frame << " flags " << c.flags;
        EXPECT_NEAR(tl.y, c.top, kEps) << c.frame << " flags " << c.flags;
        EXPECT_EQ(MirroredX(d), c.mirrorX);
        EXPECT_EQ(MirroredY(d), c.mirrorY);
    }
    // The engine position of the first case, as the renderer's placement promises.
    device.clearDraws();
    g->SpriteBlt(0, 0, 100, 200, 0);
    const pf::Rect b = OnlyQuad().bounds();
    EXPECT_NEAR(b.x, 84, kEps);
    EXPECT_NEAR(b.y + b.h, 954, kEps);
    // The sprite is put back: the next plain blit is not mirrored.
    device.clearDraws();
    g->SpriteBlt(0, 0, 100, 200, 0x11);
    g->SpriteBlt(0, 0, 100, 200, 0);
    EXPECT_FALSE(MirroredX(Quads()[1]));
    EXPECT_FALSE(MirroredY(Quads()[1]));
}

TEST_F(BlitTest, MirroringTurnsTheOneShotRotationTheOtherWay) {
    // Frame 1 is 32 x 16 turning about its centre at engine (100, 939); its bottom-left corner
    // (-16, -8) from the centre goes to (8, -16) at 270 degrees and to (-8, 16) at 90.
    g->rotate = 90;
    g->SpriteBlt(0, 1, 100, 200, 0x01);
    g->rotate = 90;
    g->SpriteBlt(0, 1, 100, 200, 0);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_NEAR(q[0].vertices[0].x, 108, kEps);
    EXPECT_NEAR(q[0].vertices[0].y, 923, kEps);
    EXPECT_NEAR(q[1].vertices[0].x, 92, kEps);
    EXPECT_NEAR(q[1].vertices[0].y, 955, kEps);
    EXPECT_EQ(g->rotate, 0);
    EXPECT_EQ(g->pivotX, NO_PIVOT);
    EXPECT_EQ(g->pivotY, NO_PIVOT);
    EXPECT_FLOAT_EQ(g->slots[0].frames[1].sprite->rotation(), 0);
}

TEST_F(BlitTest, AnAbsentFrameKeepsTheOneShotRotation) {
    g->rotate = 45;
    g->pivotX = g->pivotY = 3;
    g->SpriteBlt(0, 3, 100, 200, 0);   // frameCount
    g->SpriteBlt(0, -1, 100, 200, 0);  // below zero
    g->SpriteBlt(8, 0, 100, 200, 0);   // an empty slot
    EXPECT_TRUE(device.draws().empty());
    EXPECT_EQ(g->rotate, 45);
    EXPECT_EQ(g->pivotX, 3);
    g->SpriteBlt(0, 0, 100, 200, 0);
    EXPECT_EQ(g->rotate, 0);
    EXPECT_EQ(g->pivotX, NO_PIVOT);
}

// Every sheet member: an absent frame draws nothing and leaves the one-shot rotation and pivot
// for the next blit; a present one draws once, spends the rotation, and spends the pivot only in
// the members that honour it.
TEST_F(BlitTest, EveryMemberSpendsTheOneShotSettingsOnlyWhenItDraws) {
    struct Case {
        const char* member;
        void (*blit)(Graphics*, int frame);
        bool clearsPivot;
    } const cases[] = {
        {"SpriteBlt", [](Graphics* gr, int f) { gr->SpriteBlt(0, f, 100, 200, 0); }, true},
        {"SpriteBltAdd", [](Graphics* gr, int f) { gr->SpriteBltAdd(0, f, 100, 200, 0); }, true},
        {"SpriteBltH", [](Graphics* gr, int f) { gr->SpriteBltH(0, f, 100, 200); }, true},
        {"SpriteBlt rgb", [](Graphics* gr, int f) { gr->SpriteBlt(0, f, 100, 200, 9, 9, 9); },
         true},
        {"SpriteBlt rgba", [](Graphics* gr, int f) { gr->SpriteBlt(0, f, 100, 200, 9, 9, 9, 99); },
         true},
        {"SpriteBlt angle",
         [](Graphics* gr, int f) { gr->SpriteBlt(0, f, 100, 200, 9, 9, 9, 99, 30); }, true},
        {"SpriteBlt2", [](Graphics* gr, int f) { gr->SpriteBlt2(0, f, 100, 200, 255, 0, 0, 0); },
         false},
        {"SpriteBlt5", [](Graphics* gr, int f) { gr->SpriteBlt5(0, f, 100, 200, 30, 0); }, false},
        {"SpriteBlt6",
         [](Graphics* gr, int f) { gr->SpriteBlt6(0, f, 100, 200, 255, 0, 0, 30, 0); }, false},
        {"SpriteBlt3", [](Graphics* gr, int f) { gr->SpriteBlt3(0, f, 100, 200, 2, 2); }, false},
        {"SpriteBlt3 mode",
         [](Graphics* gr, int f) { gr->SpriteBlt3(0, f, 100, 200, 2, 2, 255, 0, 0, 0); }, false},
        {"SpriteBlt4",
         [](Graphics* gr, int f) { gr->SpriteBlt4(0, f, 100, 200, 0, 0, 8, 8, 255, 0, 0, 0); },
         false},
        {"SpriteBltSize", [](Graphics* gr, int f) { gr->SpriteBltSize(0, f, 100, 200, 2, 2); },
         false},
        {"SpriteBltSize mode",
         [](Graphics* gr, int f) { gr->SpriteBltSize(0, f, 100, 200, 2, 2, 255, 0, 0); }, false},
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->rotate = 45;
        g->pivotX = g->pivotY = 3;
        c.blit(g, 3);  // frameCount: absent
        EXPECT_TRUE(device.draws().empty()) << c.member;
        EXPECT_EQ(g->rotate, 45) << c.member;
        EXPECT_EQ(g->pivotX, 3) << c.member;
        c.blit(g, 1);
        EXPECT_EQ(Quads().size(), 1u) << c.member;
        EXPECT_EQ(g->rotate, 0) << c.member;
        EXPECT_EQ(g->pivotX, c.clearsPivot ? NO_PIVOT : 3) << c.member;
        EXPECT_EQ(g->pivotY, c.clearsPivot ? NO_PIVOT : 3) << c.member;
        EXPECT_FLOAT_EQ(g->slots[0].frames[1].sprite->rotation(), 0) << c.member;
    }
}

TEST_F(BlitTest, ThePivotMovesTheRotationCentre) {
    // Pivot (16, 16) on a frame whose hot spot is (16, 16) puts the centre on the frame's top-left
    // corner, which the rotated placement puts at engine (84, 1138 - (184 - 1)).
    g->rotate = 90;
    g->pivotX = g->pivotY = 16;
    g->SpriteBlt(0, 0, 100, 200, 0);
    const pf::RecordedDraw d = OnlyQuad();
    EXPECT_NEAR(d.vertices[2].x, 84, kEps);  // the frame's top-left corner
    EXPECT_NEAR(d.vertices[2].y, 955, kEps);
    EXPECT_NEAR(d.vertices[3].x, 84, kEps);  // its top-right corner, turned to point down
    EXPECT_NEAR(d.vertices[3].y, 955 - 32, kEps);

    // Without a pivot the centre is the hot spot moved by extraA, (6, 9) from frame 2's corner,
    // placed at engine (cx, cy); half a turn puts the box's middle (20, 10) on the other side.
    device.clearDraws();
    g->rotate = 180;
    g->SpriteBlt(0, 2, 100, 200, 0);
    const pf::Vec2 c = Centre(OnlyQuad());
    const float cx = 100 - 4 + 6, cy = LOGICAL_HEIGHT - (200 - 6 + 9 - 1);
    EXPECT_NEAR(c.x, cx - (20 - 6), kEps);
    EXPECT_NEAR(c.y, cy + (10 - 9), kEps);
}

// Frame 2 turned by half a turn about (6, 9) from its top-left corner, placed at engine
// (102, 936): its middle (20, 10) lands at (88, 937). The common blit mirrors the anchor, so the
// mirrored picture turns about (34, 9) and its middle lands at (116, 937); the additive and
// colour-mode blits keep the anchor.
TEST_F(BlitTest, MirroredRotationsAndTheirAnchors) {
    struct Case {
        const char* member;
        void (*blit)(Graphics*);
        float x, y;
    } const cases[] = {
        {"SpriteBlt", [](Graphics* gr) { gr->SpriteBlt(0, 2, 100, 200, 0); }, 88, 937},
        {"SpriteBlt mirrored", [](Graphics* gr) { gr->SpriteBlt(0, 2, 100, 200, 0x01); }, 116, 937},
        {"SpriteBltAdd mirrored", [](Graphics* gr) { gr->SpriteBltAdd(0, 2, 100, 200, 0x01); }, 88,
         937},
        {"SpriteBlt2 mirrored",
         [](Graphics* gr) { gr->SpriteBlt2(0, 2, 100, 200, 255, 0, 0, 0x01); }, 88, 937},
        {"SpriteBltH", [](Graphics* gr) { gr->SpriteBltH(0, 2, 100, 200); }, 88 - 32, 937},
    };
    for (const Case& c : cases) {
        device.clearDraws();
        g->rotate = 180;
        c.blit(g);
        const pf::Vec2 centre = Centre(OnlyQuad());
        EXPECT_NEAR(centre.x, c.x, kEps) << c.member;
        EXPECT_NEAR(centre.y, c.y, kEps) << c.member;
        EXPECT_EQ(g->rotate, 0) << c.member;
    }
}

TEST_F(BlitTest, ShakeMovesByTheFrameCounter) {
    g_ProcTimer = 5;  // d = 5 mod 4 - 2 = -1
    struct Case {
        int mode;
        float dx, dy;          // the common blit
        float sizeDx, sizeDy;  // SpriteBltSize honours only modes 1 and 2
    } const cases[] = {{0, 0, 0, 0, 0}, {1, -1, 0, -1, 0}, {2, 0, -1, 0, -1}, {3, -1, -1, 0, 0}};
    for (const Case& c : cases) {
        g->shakeMode = c.mode;
        device.clearDraws();
        g->SpriteBlt(0, 0, 100, 200, 0);
        g->SpriteBltSize(0, 0, 100, 200, 1, 1);
        const std::vector<pf::RecordedDraw> q = Quads();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_NEAR(LogicalTopLeft(q[0]).x, 84 + c.dx, kEps) << c.mode;
        EXPECT_NEAR(LogicalTopLeft(q[0]).y, 184 + c.dy, kEps) << c.mode;
        EXPECT_NEAR(LogicalTopLeft(q[1]).x, 84 + c.sizeDx, kEps) << c.mode;
        EXPECT_NEAR(LogicalTopLeft(q[1]).y, 184 + c.sizeDy, kEps) << c.mode;
    }
    g->SetShake();
    EXPECT_EQ(g->shakeMode, 3);
    EXPECT_EQ(g->shakeTime, 20);
}

TEST_F(BlitTest, SpriteBltSizeSkipsTheScreenOffsets) {
    g->screenOffsetY = -124;
    g->SpriteBlt(0, 0, 0, 0, 0);
    g->SpriteBltSize(0, 0, 0, 0, 1, 1);
    g->SpriteBltSize(0, 0, 0, 0, 2, 0.5f);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 3u);
    const pf::Rect plain = q[0].bounds(), size = q[1].bounds(), scaled = q[2].bounds();
    EXPECT_NEAR(plain.y - size.y, 124, kEps);
    EXPECT_NEAR(size.x, -16, kEps);
    EXPECT_NEAR(size.y + size.h, 1138 + 16, kEps);
    // Scaled about its top-left corner.
    EXPECT_NEAR(scaled.x, -16, kEps);
    EXPECT_NEAR(scaled.y + scaled.h, 1138 + 16, kEps);
    EXPECT_NEAR(scaled.w, 64, kEps);
    EXPECT_NEAR(scaled.h, 16, kEps);
    EXPECT_FLOAT_EQ(g->slots[0].frames[0].sprite->scaleX(), 1);
}

TEST_F(BlitTest, SpriteBlt3KeepsTheCentreOfTheUnscaledBox) {
    g->SpriteBlt3(0, 0, 100, 200, 2, 3);
    const pf::Rect b = OnlyQuad().bounds();
    EXPECT_NEAR(b.w, 64, kEps);
    EXPECT_NEAR(b.h, 96, kEps);
    EXPECT_NEAR(b.x + b.w / 2, 100, kEps);
    EXPECT_NEAR(b.y + b.h / 2, LOGICAL_HEIGHT - 200, kEps);
    EXPECT_FLOAT_EQ(g->slots[0].frames[0].sprite->scaleY(), 1);
}

TEST_F(BlitTest, ColourMultipliedBlitsTintForTheirVisitOnly) {
    g->SpriteBlt(0, 0, 100, 200, 255, 128, 0);
    g->SpriteBlt(0, 0, 100, 200, 255, 255, 255, 51);
    g->SpriteBlt(0, 0, 100, 200, 0);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 3u);
    const pf::Color4B tint = q[0].vertices[0].color;
    EXPECT_EQ(tint.r, 255);
    EXPECT_EQ(tint.g, 128);
    EXPECT_EQ(tint.b, 0);
    EXPECT_EQ(tint.a, 255);
    const pf::Color4B faded = q[1].vertices[0].color;  // premultiplied by the opacity
    EXPECT_EQ(faded.r, 51);
    EXPECT_EQ(faded.a, 51);
    const pf::Color4B plain = q[2].vertices[0].color;
    EXPECT_EQ(plain.g, 255);
    EXPECT_EQ(plain.a, 255);
    // The r, g, b blits do not mirror and do place by the hot spot.
    EXPECT_NEAR(LogicalTopLeft(q[0]).x, 84, kEps);
}

TEST_F(BlitTest, TheAngleFormTurnsAboutTheFrameCentre) {
    // With extraA zero the frame's centre lands on (x - cx, y + cy - 1), whatever the angle.
    for (int angle : {0, 90, 33}) {
        device.clearDraws();
        g->rotate = 45;  // not used, cleared all the same
        g->SpriteBlt(0, 0, 100, 200, -1, 0, 0, 255, angle);
        const pf::RecordedDraw d = OnlyQuad();
        const pf::Vec2 c = Centre(d);
        EXPECT_NEAR(c.x, 100 - 16, 1e-2f) << angle;
        EXPECT_NEAR(c.y, LOGICAL_HEIGHT - (200 + 16 - 1), 1e-2f) << angle;
        EXPECT_EQ(d.vertices[0].color.g, 255) << "r below 0 keeps the colour";
        EXPECT_EQ(g->rotate, 0);
    }
}

TEST_F(BlitTest, AdditiveAndAlwaysMirroredMembers) {
    g->SpriteBltAdd(0, 2, 100, 200, 0);
    g->SpriteBltH(0, 2, 100, 200);
    g->SpriteBlt(0, 2, 100, 200, 0);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].blend.src, static_cast<uint32_t>(pf::kBlendSrcAlpha));
    EXPECT_EQ(q[0].blend.dst, static_cast<uint32_t>(pf::kBlendOne));
    EXPECT_NEAR(LogicalTopLeft(q[0]).x, 96, kEps);
    EXPECT_TRUE(MirroredX(q[1]));
    EXPECT_NEAR(LogicalTopLeft(q[1]).x, 64, kEps);
    EXPECT_EQ(q[2].blend, pf::kBlendAlphaPremultiplied);
    EXPECT_FALSE(MirroredX(q[2]));
}

TEST_F(BlitTest, SpriteBlt5TurnsAboutTheCentrePutOnTheHotSpotPosition) {
    g->pivotX = g->pivotY = 2;
    g->rotate = 10;
    g->SpriteBlt5(0, 0, 100, 200, 90, 0x01);
    const pf::RecordedDraw d = OnlyQuad();
    const pf::Vec2 c = Centre(d);
    EXPECT_NEAR(c.x, 84, kEps);
    EXPECT_NEAR(c.y, LOGICAL_HEIGHT - 184, kEps);
    EXPECT_TRUE(MirroredX(d));
    EXPECT_EQ(g->rotate, 0);
    EXPECT_EQ(g->pivotX, 2) << "only the rotation is cleared";
}

TEST_F(BlitTest, SpriteBlt6AndSpriteBlt4IgnoreTheMirroredHotSpot) {
    g->SpriteBlt6(0, 2, 100, 200, 255, 0, 0, 0, 0x01);
    g->SpriteBlt4(0, 2, 100, 200, 5, 2, 10, 8, 255, 0, 0, 0x01);
    g->SpriteBlt(0, 2, 100, 200, 0);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_NEAR(LogicalTopLeft(q[0]).x, 96, kEps);
    EXPECT_NEAR(LogicalTopLeft(q[0]).y, 194, kEps);
    EXPECT_TRUE(MirroredX(q[0]));
    // The part (5, 2, 10, 8) of frame 2 (at 0, 32 in the sheet), its corner where the frame's is.
    const pf::Rect part = TexRect(q[1]);
    EXPECT_NEAR(part.x, 5, kEps);
    EXPECT_NEAR(part.y, 34, kEps);
    EXPECT_NEAR(part.w, 10, kEps);
    EXPECT_NEAR(part.h, 8, kEps);
    EXPECT_NEAR(LogicalTopLeft(q[1]).x, 96, kEps);
    EXPECT_NEAR(LogicalTopLeft(q[1]).y, 194, kEps);
    // The frame's own rectangle is back.
    const pf::Rect whole = TexRect(q[2]);
    EXPECT_NEAR(whole.w, 40, kEps);
    EXPECT_NEAR(whole.h, 20, kEps);
}

TEST_F(BlitTest, SpriteBlt6TurnsAboutItsTopLeftCorner) {
    g->SpriteBlt6(0, 0, 100, 200, 255, 0, 0, 90, 0);
    const pf::RecordedDraw d = OnlyQuad();
    EXPECT_NEAR(d.vertices[2].x, 84, kEps);
    EXPECT_NEAR(d.vertices[2].y, LOGICAL_HEIGHT - 184, kEps);
}

}  // namespace
