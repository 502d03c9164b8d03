// Child sprites: placement in the parent's space, turning and mirroring, drawing through the
// parent, and detaching.
#include <vector>

#include "render/render_env.h"

namespace {

constexpr float kEps = 1e-3f;

// Slot 1: frame 0 is a 40 x 40 parent with its hot spot (20, 20), frame 1 a 10 x 10 child with
// (5, 5), frame 2 a 20 x 10 child with (2, 3) whose rotation centre extraA moves by (8, 2).
class ChildTest : public rendertest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_EQ(Load(1, "figure", 64, 64,
                       {{0, 0, 40, 40, 20, 20},
                        {40, 0, 10, 10, 5, 5},
                        {40, 20, 20, 10, 2, 3, {8, 2, 0, 0}}}),
                  1);
        parent = g->slots[1].frames[0].sprite;
        child = g->slots[1].frames[1].sprite;
        other = g->slots[1].frames[2].sprite;
    }
    pf::Sprite* parent = nullptr;
    pf::Sprite* child = nullptr;
    pf::Sprite* other = nullptr;
};

TEST_F(ChildTest, TheChildsHotSpotSitsOnTheParents) {
    g->AddChild(1, 0, 1, 1, 1);
    ASSERT_EQ(child->parent(), parent);
    EXPECT_FLOAT_EQ(child->position().x, 15);
    EXPECT_FLOAT_EQ(child->position().y, 25);
    EXPECT_FLOAT_EQ(child->anchorPoint().x, 0);
    EXPECT_FLOAT_EQ(child->anchorPoint().y, 1);

    // One blit of the parent draws both; the child's centre is on the parent's hot spot.
    g->SpriteBlt(1, 0, 100, 200, 0);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 2u);
    const pf::Rect b = q[1].bounds();
    EXPECT_NEAR(b.x + b.w / 2, 100, kEps);
    EXPECT_NEAR(b.y + b.h / 2, LOGICAL_HEIGHT - 200, kEps);

    // Moved: dx to the right, dy below.
    g->AddChild(1, 0, 1, 1, 1, 7, 3);
    EXPECT_FLOAT_EQ(child->position().x, 22);
    EXPECT_FLOAT_EQ(child->position().y, 22);
    EXPECT_EQ(parent->children().size(), 1u) << "attached once";
}

TEST_F(ChildTest, NegativeZDrawsBelowTheParent) {
    g->AddChild(1, 0, 1, 1, -1);
    g->AddChild(1, 0, 1, 2, 2);
    g->SpriteBlt(1, 0, 100, 200, 0);
    const std::vector<pf::RecordedDraw> q = Quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_NEAR(q[0].bounds().w, 10, kEps);
    EXPECT_NEAR(q[1].bounds().w, 40, kEps);
    EXPECT_NEAR(q[2].bounds().w, 20, kEps);
}

TEST_F(ChildTest, TheTenArgumentFormTurnsFadesAndMirrors) {
    struct Case {
        int angle;
        bool mirror;
        float rotation;
    } const cases[] = {{-30, false, 330},
                       {30, true, 330},
                       {0, true, 0},
                       {400, false, 40},
                       {-400, false, -40}};  // one correction each way
    for (const Case& c : cases) {
        g->AddChild(1, 0, 1, 1, 0, 0, 0, c.angle, 128, c.mirror);
        EXPECT_FLOAT_EQ(child->rotation(), c.rotation) << c.angle << " " << c.mirror;
        EXPECT_EQ(child->isFlipX(), c.mirror);
        EXPECT_EQ(child->opacity(), 128);
    }
    // With no pivot set it turns about its hot spot, which stays on the parent's.
    g->AddChild(1, 0, 1, 1, 0, 0, 0, 90, 255, false);
    EXPECT_FLOAT_EQ(child->anchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(child->anchorPoint().y, 0.5f);
    EXPECT_FLOAT_EQ(child->position().x, 20);
    EXPECT_FLOAT_EQ(child->position().y, 20);
    // The pivot was set to 0 and stays so until a blit that clears it.
    EXPECT_EQ(g->pivotX, 0);
    EXPECT_EQ(g->pivotY, 0);
    g->SpriteBlt2(1, 1, 0, 0, 255, 0, 0, 0);
    EXPECT_EQ(g->pivotX, 0);
    g->SpriteBlt(1, 1, 0, 0, 0);
    EXPECT_EQ(g->pivotX, NO_PIVOT);
}

TEST_F(ChildTest, MirroredChildrenMoveLeft) {
    // Frame 2: 20 wide, hot spot x 2; mirrored, its hot spot is 18 from its left edge.
    g->AddChild(1, 0, 1, 2, 0, 4, 1, 0, 255, true);
    EXPECT_FLOAT_EQ(other->anchorPoint().x, 0.9f);  // 1 - 2 / 20
    EXPECT_FLOAT_EQ(other->position().x, 20 - 20 + 2 + 0.9f * 20 - 4);
    EXPECT_FLOAT_EQ(other->position().y, 40 - 20 + 3 - 0.3f * 10 - 1);
}

TEST_F(ChildTest, SetChildRotateTurnsAboutTheRotationCentre) {
    g->AddChild(1, 0, 1, 2, 0);
    g->SetChildRotate(1, 0, 1, 2, 45);
    // tx = (2 + 8) / 20, ty = (3 + 2) / 10.
    EXPECT_FLOAT_EQ(other->anchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(other->anchorPoint().y, 0.5f);
    EXPECT_FLOAT_EQ(other->position().x, 20 - 2 + 10);
    EXPECT_FLOAT_EQ(other->position().y, 40 - 20 + 3 - 5);
    EXPECT_FLOAT_EQ(other->rotation(), 45);
    g->SetChildRotate(1, 0, 1, 2, 45, 3, 4);  // here dy moves it up
    EXPECT_FLOAT_EQ(other->position().x, 31);
    EXPECT_FLOAT_EQ(other->position().y, 22);
}

TEST_F(ChildTest, ResetChildDetachesAndBadNumbersDoNothing) {
    g->AddChild(1, 0, 1, 1, 0);
    g->AddChild(1, 0, 1, 2, 0);
    g->ResetChild(-1, 0);
    g->ResetChild(1, -1);
    g->ResetChild(1, 9);
    EXPECT_EQ(parent->children().size(), 2u);
    g->ResetChild(1, 0);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_EQ(child->parent(), nullptr);

    g->AddChild(1, 0, 1, 9, 0);  // absent child
    g->AddChild(1, 9, 1, 1, 0);  // absent parent
    g->AddChild(1, 0, 1, 0, 0);  // itself
    g->AddChild(1, 0, 1, 1, 0);
    g->AddChild(1, 1, 1, 0, 0);  // its own parent: a loop
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(parent->children().size(), 1u);
    g->SpriteBlt(1, 0, 100, 100, 0);
    EXPECT_EQ(Quads().size(), 2u);
}

TEST_F(ChildTest, UnloadingASheetDetachesItsFrames) {
    ASSERT_EQ(Load(2, "extra", 16, 16, {{0, 0, 8, 8, 4, 4}}), 1);
    g->AddChild(1, 0, 2, 0, 0);
    EXPECT_EQ(parent->children().size(), 1u);
    g->UnloadSprite(2);
    EXPECT_TRUE(parent->children().empty());
    g->SpriteBlt(1, 0, 100, 100, 0);
    EXPECT_EQ(Quads().size(), 1u);
}

}  // namespace
