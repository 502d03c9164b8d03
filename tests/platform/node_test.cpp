// Placement of sprites on recorded quads: anchor, rotation, scale, flips, children.
#include <cmath>

#include "platform/node.h"
#include "platform/sprite.h"
#include "support/record_env.h"

namespace {

// RecordEnv's device keeps each draw as data, so the tests read positions, texture coordinates and
// colours from recorded vertices and compare no pixels.
class NodeTest : public testenv::RecordEnv {
protected:
    // Every byte is 255, so the picture is opaque white and the vertex colours come from the
    // sprite alone. The sprite belongs to the autorelease pool: a test that drains the pool must
    // retain it first.
    pf::Sprite* MakeSprite(int w, int h) {
        pf::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        return pf::Sprite::createWithTexture(pf::Texture::createWithImage(image));
    }
    // Needs at least one recorded draw, so call it only after a visit that drew something.
    const pf::RecordedDraw& Last() { return device.draws().back(); }
};

// The small tolerance absorbs the rounding that rotation brings into the corners.
void ExpectCorner(const pf::Vertex& v, float x, float y) {
    EXPECT_NEAR(v.x, x, 1e-3);
    EXPECT_NEAR(v.y, y, 1e-3);
}

TEST_F(NodeTest, AnchorPutsThatPointOnThePosition) {
    struct Case {
        float ax, ay, left, bottom;
    };
    // The anchor's y counts from the bottom edge: with (0, 1) the top of the 32-point sprite sits
    // at 200 and its bottom at 168. With (0.5, 0.5) the left edge is 100 - 16 = 84.
    const Case cases[] = {
        {0, 0, 100, 200},
        {0.5f, 0.5f, 84, 184},
        {0, 1, 100, 168},
        {1, 0, 68, 200},
    };
    for (const Case& c : cases) {
        pf::Sprite* s = MakeSprite(32, 32);
        s->setAnchorPoint(c.ax, c.ay);
        s->setPosition(100, 200);
        s->visit();
        const pf::Rect b = Last().bounds();
        EXPECT_FLOAT_EQ(b.x, c.left) << c.ax << "," << c.ay;
        EXPECT_FLOAT_EQ(b.y, c.bottom) << c.ax << "," << c.ay;
        EXPECT_FLOAT_EQ(b.w, 32);
        EXPECT_FLOAT_EQ(b.h, 32);
    }
}

TEST_F(NodeTest, RotationIsClockwiseAboutTheAnchor) {
    // Width and height differ, so swapping them in the rotation would move the corners checked
    // below.
    pf::Sprite* s = MakeSprite(40, 20);
    s->setAnchorPoint(0, 0);
    s->setPosition(100, 100);
    s->setRotation(90);
    s->visit();
    // Bottom-right corner (40, 0) turns clockwise to (0, -40) about the anchor.
    ExpectCorner(Last().vertices[1], 100, 60);
    // Top-left (0, 20) turns to (20, 0).
    ExpectCorner(Last().vertices[2], 120, 100);
}

TEST_F(NodeTest, ScaleStretchesAboutTheAnchor) {
    pf::Sprite* s = MakeSprite(40, 20);
    s->setAnchorPoint(0.5f, 0.5f);
    s->setPosition(100, 100);
    s->setScaleX(2);
    s->setScaleY(0.5f);
    s->visit();
    // Width is 40 * 2 = 80, half on each side of 100, so the left edge is at 60. Height is 20 *
    // 0.5 = 10, so the bottom is at 95.
    const pf::Rect b = Last().bounds();
    EXPECT_FLOAT_EQ(b.x, 60);
    EXPECT_FLOAT_EQ(b.w, 80);
    EXPECT_FLOAT_EQ(b.y, 95);
    EXPECT_FLOAT_EQ(b.h, 10);
}

TEST_F(NodeTest, FlipsSwapTextureCoordinatesNotCorners) {
    pf::Image image;
    image.width = 100;
    image.height = 50;
    image.rgba.assign(100 * 50 * 4, 255);
    // The rectangle is in pixels from the picture's top-left: u runs from 10/100 to 30/100 and v
    // from 5/50 to 15/50. As v grows downward, the bottom-left corner holds the larger v, 0.3.
    pf::Sprite* s =
        pf::Sprite::createWithTexture(pf::Texture::createWithImage(image), {10, 5, 20, 10});
    s->setAnchorPoint(0, 0);
    s->visit();
    const pf::Vertex plain = Last().vertices[0];  // bottom-left
    EXPECT_FLOAT_EQ(plain.u, 0.1f);
    EXPECT_FLOAT_EQ(plain.v, 0.3f);  // the rectangle's bottom row
    s->setFlipX(true);
    s->setFlipY(true);
    s->visit();
    // The same corner, still at the same x, now takes the opposite edges of the rectangle: u =
    // 30/100 and v = 5/50.
    const pf::Vertex flipped = Last().vertices[0];
    EXPECT_FLOAT_EQ(flipped.x, plain.x);
    EXPECT_FLOAT_EQ(flipped.u, 0.3f);
    EXPECT_FLOAT_EQ(flipped.v, 0.1f);
}

TEST_F(NodeTest, OpacityAndColourArePremultipliedIntoTheVertices) {
    pf::Sprite* s = MakeSprite(4, 4);
    s->setColor({255, 128, 0});
    s->setOpacity(128);
    s->visit();
    // Each colour is scaled by opacity / 255: green is 128 * 128 / 255 = 64.25, stored as 64,
    // while full red becomes 128. Alpha is the opacity itself.
    const pf::Color4B c = Last().vertices[0].color;
    EXPECT_EQ(c.r, 128);
    EXPECT_EQ(c.g, 64);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 128);
}

TEST_F(NodeTest, ChildrenDrawByZOrderAroundTheirParentInItsSpace) {
    pf::Sprite* parent = MakeSprite(100, 100);
    parent->setAnchorPoint(0, 0);
    parent->setPosition(200, 300);
    // The sizes differ so that the width of a recorded draw tells which sprite it was.
    pf::Sprite* below = MakeSprite(10, 10);
    pf::Sprite* above = MakeSprite(20, 20);
    pf::Sprite* aboveToo = MakeSprite(30, 30);
    for (pf::Sprite* child : {below, above, aboveToo}) child->setAnchorPoint(0, 0);
    below->setPosition(5, 5);
    parent->addChild(above, 1);
    parent->addChild(aboveToo, 1);
    // Added last but drawn first: a negative z goes before the parent itself, whatever the order
    // of adding.
    parent->addChild(below, -1);
    parent->visit();
    ASSERT_EQ(device.draws().size(), 4u);
    const float widths[4] = {10, 100, 20, 30};  // below, parent, then equal z in arrival order
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(device.draws()[i].bounds().w, widths[i]);
    // The child's position counts from the parent's bottom-left corner: 200 + 5 and 300 + 5.
    EXPECT_FLOAT_EQ(device.draws()[0].bounds().x, 205);
    EXPECT_FLOAT_EQ(device.draws()[0].bounds().y, 305);
}

TEST_F(NodeTest, InvisibleNodesDrawNothingAndChildrenAreReleasedWithTheParent) {
    pf::Sprite* parent = MakeSprite(8, 8);
    pf::Sprite* child = MakeSprite(8, 8);
    // Our own reference keeps the child alive after the parent lets go, so its parent and count
    // can still be read.
    child->retain();
    parent->addChild(child);
    EXPECT_EQ(child->referenceCount(), 3);  // ours, the pool's, the parent's
    parent->setVisible(false);
    // Hiding the parent hides the child too, although the child itself is still visible.
    parent->visit();
    EXPECT_TRUE(device.draws().empty());
    parent->removeAllChildren();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->referenceCount(), 2);
    child->release();
}

TEST_F(NodeTest, TexturesLeaveTheDeviceWithTheirLastReference) {
    // Compared against a starting count, so textures the environment may already hold do not
    // matter.
    const size_t before = device.liveTextures();
    {
        pf::Sprite* s = MakeSprite(8, 8);
        s->retain();
        // With the pool's references gone, ours is the last one on the sprite, and the sprite
        // alone keeps its texture. The release below therefore ends both.
        pf::AutoreleasePool::get().drain();
        EXPECT_EQ(device.liveTextures(), before + 1);
        s->release();
    }
    EXPECT_EQ(device.liveTextures(), before);
}

}  // namespace
