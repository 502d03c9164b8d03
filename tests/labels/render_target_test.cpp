/*
 * Checks drawing into offscreen targets on a recording device: where draws go, what the target's
 * sprite shows, when device objects die and which requests are refused. Draws made between begin
 * and end carry the target's id, others carry 0. Objects from create are held by the autorelease
 * pool, so draining it destroys a target unless the test has retained it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/record/record_device.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/render_target.h"

namespace {

class RenderTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Director::get().setDevice(&dev_);
        pf::SetLogQuiet(true);
    }
    void TearDown() override {
        pf::SetLogQuiet(false);
        // Done while dev_ is still set, so that whatever the director lets go of still has its
        // device.
        pf::Director::get().reset();
        pf::Director::get().setDevice(nullptr);
    }
    pf::Sprite* someSprite() {
        pf::Image image;
        image.width = image.height = 4;
        image.rgba.assign(4 * 4 * 4, 255);
        return pf::Sprite::createWithTexture(pf::Texture::createWithImage(image));
    }
    pf::RecordDevice dev_;
};

TEST_F(RenderTargetTest, RoutesDrawsBetweenBeginAndEnd) {
    pf::RenderTarget* rt = pf::RenderTarget::create(64, 32);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width(), 64);
    EXPECT_EQ(rt->height(), 32);
    pf::Sprite* sprite = someSprite();
    sprite->visit();
    // begin also clears the target to the given colour, which the next check reads back through
    // its alpha.
    rt->begin({1, 0, 0, 0.5f});
    EXPECT_TRUE(rt->isActive());
    EXPECT_FLOAT_EQ(dev_.lastClear().a, 0.5f);
    sprite->visit();
    rt->begin({});  // no nesting: refused, still drawing into the same target
    sprite->visit();
    rt->end();
    // One end more than the begins that took effect; the draw that follows must still land on
    // target 0.
    rt->end();
    sprite->visit();
    const auto& d = dev_.draws();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].target, 0u);
    EXPECT_EQ(d[1].target, rt->id());
    EXPECT_EQ(d[2].target, rt->id());
    EXPECT_EQ(d[3].target, 0u);
}

TEST_F(RenderTargetTest, SpriteShowsTheTargetTexture) {
    pf::RenderTarget* rt = pf::RenderTarget::create(64, 32);
    ASSERT_NE(rt, nullptr);
    pf::Sprite* sprite = rt->sprite();
    ASSERT_NE(sprite, nullptr);
    const pf::TextureId texture = dev_.targetTexture(rt->id());
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(sprite->texture()->id(), texture);
    EXPECT_FLOAT_EQ(sprite->contentSize().width, 64);
    EXPECT_FLOAT_EQ(sprite->contentSize().height, 32);
    sprite->setPosition(100, 100);
    sprite->visit();
    ASSERT_EQ(dev_.draws().size(), 1u);
    EXPECT_EQ(dev_.draws()[0].texture, texture);
    // The sprite is placed by its centre: 100 - 64 / 2 = 68.
    EXPECT_FLOAT_EQ(dev_.draws()[0].bounds().x, 68);

    // The target owns the texture: the sprite's wrapper must not destroy it.
    rt->retain();
    pf::AutoreleasePool::get().drain();
    EXPECT_NE(dev_.texture(texture), nullptr);
    rt->release();
    EXPECT_EQ(dev_.texture(texture), nullptr);
}

TEST_F(RenderTargetTest, ReleaseDestroysTheDeviceTarget) {
    pf::RenderTarget* rt = pf::RenderTarget::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // Both ids are copied now because rt is a dangling pointer after the drain.
    const pf::TargetId id = rt->id();
    const pf::TextureId texture = dev_.targetTexture(id);
    rt->begin();
    pf::AutoreleasePool::get().drain();  // the last reference, while drawing into it
    EXPECT_EQ(dev_.targetTexture(id), 0u);
    EXPECT_EQ(dev_.texture(texture), nullptr);
    // end was not called for the destroyed target, yet later draws must go back to target 0 and
    // not to a dead id.
    someSprite()->visit();
    EXPECT_EQ(dev_.draws().back().target, 0u);
}

TEST_F(RenderTargetTest, RefusesBadSizesAndSavingWithoutPixels) {
    EXPECT_EQ(pf::RenderTarget::create(0, 10), nullptr);
    EXPECT_EQ(pf::RenderTarget::create(10, -1), nullptr);
    pf::RenderTarget* rt = pf::RenderTarget::create(4, 4);
    ASSERT_NE(rt, nullptr);
    const std::string path =
        (std::filesystem::temp_directory_path() / "render_target_test_none.png").string();
    // The recording device has no rendered pixels to save, so the call has to report failure and
    // leave no file behind.
    EXPECT_FALSE(rt->saveToPng(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    pf::Director::get().setDevice(nullptr);
    EXPECT_EQ(pf::RenderTarget::create(4, 4), nullptr);
    // The 4 x 4 target still waits in the pool, so the device is put back before TearDown.
    pf::Director::get().setDevice(&dev_);
}

}  // namespace
