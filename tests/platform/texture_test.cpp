// Textures made from files: premultiplied on upload, and made ahead of their first use.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backends/record/record_device.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "platform/texture.h"

namespace {

// Gives an empty string when the folder cannot be made. SetUp stops on that before it builds any
// path from it.
std::string MakeTempDir() {
    char pattern[] = "/tmp/tamble-texture-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? std::string(dir) + "/" : "";
}

// Gives each test a recording device and a folder holding one small picture. The device, resource
// root and log setting are shared state, so TearDown has to put back what SetUp changed.
class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director keeps a pointer to a member of this fixture, so TearDown must clear it
        // before the fixture is destroyed.
        pf::Director::get().setDevice(&dev_);
        pf::SetLogQuiet(true);
        dir_ = MakeTempDir();
        ASSERT_FALSE(dir_.empty());
        pf::FileUtils::get().setResourceRoot(dir_);
        // Half-transparent red: premultiplied, red is halved.
        pf::Image picture{2, 2, std::vector<uint8_t>(16, 0)};
        for (int i = 0; i < 4; ++i) {
            picture.rgba[i * 4] = 200;
            picture.rgba[i * 4 + 3] = 128;
        }
        ASSERT_TRUE(pf::SavePng(dir_ + "red.png", picture));
    }
    void TearDown() override {
        // Textures made ahead and those in the pool are let go first, while the director still has
        // the device they live on.
        pf::Texture::dropMadeAhead();
        pf::AutoreleasePool::get().drain();
        std::remove((dir_ + "red.png").c_str());
        // A folder can be removed only when empty, so the picture has to go before it.
        std::remove(dir_.c_str());
        pf::FileUtils::get().setResourceRoot("");
        pf::SetLogQuiet(false);
        pf::Director::get().reset();
        pf::Director::get().setDevice(nullptr);
    }
    pf::RecordDevice dev_;
    std::string dir_;
};

TEST_F(TextureFileTest, AFileIsUploadedPremultiplied) {
    pf::Texture* texture = pf::Texture::createWithFile("red.png");
    ASSERT_NE(texture, nullptr);
    const auto* info = dev_.texture(texture->id());
    ASSERT_NE(info, nullptr);
    // 200 * 128 + 127 = 25727, and divided by 255 that gives 100: half of the red, rounded to
    // nearest. Alpha is left as it was.
    EXPECT_EQ(info->rgba[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(info->rgba[3], 128);
    EXPECT_EQ(pf::Texture::createWithFile("missing.png"), nullptr);
}

TEST_F(TextureFileTest, ATextureMadeAheadIsHandedOutOnceAndDroppedIfNeverAskedFor) {
    pf::Texture::makeAhead("red.png");
    pf::Texture::makeAhead("red.png");  // once is enough
    pf::Texture::makeAhead("missing.png");
    // The texture made ahead survives the drain, so it is not the pool that keeps it. The repeated
    // request and the missing file add nothing to the count.
    pf::AutoreleasePool::get().drain();
    EXPECT_EQ(dev_.liveTextures(), 1u);

    pf::Texture* first = pf::Texture::createWithFile("red.png");
    ASSERT_NE(first, nullptr);
    // Being handed out ends the early texture's special hold. Without this reference the drain
    // below would take it along with the second one.
    first->retain();
    pf::Texture* second = pf::Texture::createWithFile("red.png");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->id(), first->id()) << "handed out twice";
    pf::AutoreleasePool::get().drain();
    EXPECT_EQ(dev_.liveTextures(), 1u) << "the one asked for lives on, the fresh one went";
    first->release();
    // Ours was the last reference, so nothing is still kept ahead for that name.
    EXPECT_EQ(dev_.liveTextures(), 0u);

    pf::Texture::makeAhead("red.png");
    pf::AutoreleasePool::get().drain();
    EXPECT_EQ(dev_.liveTextures(), 1u);
    // Nobody asked for this one, so the drain left it alive and only the explicit drop frees it.
    pf::Texture::dropMadeAhead();
    EXPECT_EQ(dev_.liveTextures(), 0u);
}

}  // namespace
