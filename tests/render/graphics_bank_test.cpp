// Screen metrics, the sprite bank with its description format, loose images and frame queries.
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "render/render_env.h"
#include "support/contract_catcher.h"

namespace {

using rendertest::FrameEntry;
using rendertest::GraphicsTest;

// Adds nothing of its own: the graphics object, the picture folder, the recording device and the
// Load helper come from the base classes.
class BankTest : public GraphicsTest {};

TEST_F(BankTest, ScreenOffsetsCentreTheLogicalScreen) {
    // Taller screens: bars above and below. Wider ones: the full height, bars at the sides of
    // (1138 * w / h - 640) / 2 points. 1080 x 1920 is a hair wider than 640 x 1138, too little
    // for a bar.
    struct Case {
        // Offsets drop their fraction. For 1080 x 2340 the height is 640 * 2340 / 1080 = 1386.7
        // points, and (1386.7 - 1138) / 2 = 124.3 gives -124. For 768 x 1024 the width is 1138 *
        // 768 / 1024 = 853.5, and (853.5 - 640) / 2 = 106.75 gives 106. At 1000 x 1770 the excess
        // is just enough for 1.
        int w, h, offsetX, offsetY;
    } const cases[] = {{640, 1138, 0, 0},     {1080, 1920, 0, 0},    {1080, 2340, 0, -124},
                       {1080, 2400, 0, -142}, {1440, 3200, 0, -142}, {768, 1024, 106, 0},
                       {1536, 2048, 106, 0},  {1920, 1080, 691, 0},  {1000, 1776, 0, 0},
                       {1000, 1770, 1, 0}};
    for (const Case& c : cases) {
        // SetScreenRate works from these two globals, so both must hold the new size before it is
        // called.
        EMUL_WIDTH = c.w;
        EMUL_HEIGHT = c.h;
        g->SetScreenRate();
        EXPECT_EQ(g->screenOffsetX, c.offsetX) << c.w << " x " << c.h;
        EXPECT_EQ(g->screenOffsetY, c.offsetY) << c.w << " x " << c.h;
    }
}

TEST_F(BankTest, ReadsAnEntryWithBothBlocks) {
    const std::vector<uint8_t> bytes = {0x00, 0x01, 0x11, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x20,
                                        0x00, 0x10, 0x00, 0x04, 0x00, 0x08, 0x00, 0x01, 0x00,
                                        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Two bytes come ahead of the entries, then one entry at its full length of 29, with both
    // extra blocks, then the spare two.
    ASSERT_EQ(bytes.size(), 2u + 29u + 2u);  // two bytes past the entry are ignored
    ASSERT_TRUE(sheettest::WritePicture(folder + "one.png", 64, 64));
    ASSERT_TRUE(sheettest::WriteBytes(folder + "one.ani", bytes));
    ASSERT_EQ(g->LoadSprite(0, "one"), 1);
    ASSERT_EQ(g->slots[0].frameCount, 1);
    const SpriteFrame& f = g->slots[0].frames[0];
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.y, 20);
    EXPECT_EQ(f.w, 32);
    EXPECT_EQ(f.h, 16);
    EXPECT_EQ(f.cx, 4);
    EXPECT_EQ(f.cy, 8);
    EXPECT_EQ(f.extraA[0], 1);
    EXPECT_EQ(f.extraA[1], 2);
    EXPECT_EQ(f.extraA[2], 0);
    EXPECT_EQ(f.extraB[0], 0);
}

// Entry lengths 13, 21 and 29: each next entry must be read from the right place.
TEST_F(BankTest, EntriesFollowEachOtherByTheirFlags) {
    // The entries carry both blocks, none, only the second, only the first, and none. They are 29,
    // 13, 21, 21 and 13 bytes long, so after the two leading bytes they start at 2, 31, 44, 65 and
    // 86. A wrong length for one would spoil all that follow. The negative values check that
    // centres and extras are read as signed.
    const std::vector<FrameEntry> frames = {
        {1, 2, 3, 4, 5, 6, {7, 8, 9, 10}, {11, 12, 13, 14}},
        {20, 21, 22, 23, 24, 25},
        {30, 31, 5, 6, -7, -8, {}, {40, 41, 42, 43}},
        {50, 51, 4, 4, 1, 1, {-60, 61, 62, 63}},
        {2, 3, 4, 5, 6, 7},
    };
    ASSERT_EQ(Load(3, "chain", 128, 128, frames), 1);
    ASSERT_EQ(g->slots[3].frameCount, 5);
    for (size_t i = 0; i < frames.size(); ++i) {
        const SpriteFrame& f = g->slots[3].frames[i];
        const FrameEntry& e = frames[i];
        EXPECT_EQ(f.x, e.x) << i;
        EXPECT_EQ(f.y, e.y) << i;
        EXPECT_EQ(f.cx, e.cx) << i;
        EXPECT_EQ(f.cy, e.cy) << i;
        // A block the entry does not carry must read as zeros, not as the bytes of the next entry.
        EXPECT_EQ(f.extraA[0], e.extraA.empty() ? 0 : e.extraA[0]) << i;
        EXPECT_EQ(f.extraB[3], e.extraB.empty() ? 0 : e.extraB[3]) << i;
    }
}

TEST_F(BankTest, ClipsFramesToThePictureExceptInTheTwoNameLoad) {
    // The picture is 256 x 64. The first frame starts at x 250, which leaves 6 of its 16 columns;
    // the second starts at y 60, which leaves 4 of its 10 rows.
    const std::vector<FrameEntry> frames = {{250, 0, 16, 8, 0, 0}, {0, 60, 8, 10, 0, 0}};
    ASSERT_EQ(Load(1, "narrow", 256, 64, frames), 1);
    EXPECT_EQ(g->GetSpriteSizeX(1, 0), 6);
    EXPECT_EQ(g->GetSpriteSizeY(1, 0), 8);
    EXPECT_EQ(g->GetSpriteSizeY(1, 1), 4);

    // The same two files again, but this form keeps the sizes as described, even where they reach
    // past the picture.
    ASSERT_EQ(g->LoadSprite(2, "narrow", "narrow"), 1);
    EXPECT_EQ(g->GetSpriteSizeX(2, 0), 16);
    EXPECT_EQ(g->GetSpriteSizeY(2, 1), 10);
}

TEST_F(BankTest, FailedLoadsLeaveTheSlotEmpty) {
    ASSERT_TRUE(sheettest::WritePicture(folder + "pic.png", 16, 16));
    // Long enough for the leading two bytes only, so this description has no entries and must
    // count as a failed load.
    ASSERT_TRUE(sheettest::WriteBytes(folder + "zero.ani", {0x00, 0x00}));
    ASSERT_TRUE(
        sheettest::WriteBytes(folder + "nopic.ani", sheettest::Description({{0, 0, 4, 4, 0, 0}})));
    struct Case {
        const char* picture;
        const char* description;
        bool twoNames;
    } const cases[] = {
        {"pic", "missing", false}, {"pic", "missing", true}, {"pic", "zero", true},
        {"nopic", "nopic", false}, {"gone", "nopic", true},
    };
    // All cases use slot 4 in turn, so each one also shows that the failure before it left nothing
    // behind.
    for (const Case& c : cases) {
        const int loaded = c.twoNames ? g->LoadSprite(4, c.picture, c.description)
                                      : g->LoadSprite(4, c.description);
        EXPECT_EQ(loaded, 0) << c.picture << " / " << c.description;
        EXPECT_EQ(g->slots[4].frameCount, 0);
        EXPECT_EQ(g->slots[4].batch, nullptr);
        // Drawing from a slot that failed to load must do nothing. The check after the loop covers
        // this call for every case.
        g->SpriteBlt(4, 0, 100, 100, 0);
    }
    EXPECT_TRUE(device.draws().empty());
}

TEST_F(BankTest, ReloadingReleasesTheOldFramesAndTexture) {
    ASSERT_EQ(Load(5, "first", 32, 32, {{0, 0, 8, 8, 0, 0}, {8, 0, 8, 8, 0, 0}}), 1);
    // Objects waiting in the pool still hold textures, so it is drained before each count to leave
    // just those the bank keeps.
    pf::AutoreleasePool::get().drain();
    const size_t textures = device.liveTextures();
    ASSERT_EQ(Load(5, "second", 16, 16, {{0, 0, 4, 4, 2, 2}}), 1);
    pf::AutoreleasePool::get().drain();
    // The same count as before: one texture came and one went.
    EXPECT_EQ(device.liveTextures(), textures);
    EXPECT_EQ(g->slots[5].frameCount, 1);
    EXPECT_EQ(g->GetSpriteCenterX(5, 0), 2);
    // Frame 1 existed in the first load but not in the second, so a size other than 0 would mean
    // old frames are still in use.
    EXPECT_EQ(g->GetSpriteSizeX(5, 1), 0);

    g->UnloadSprite(5);
    pf::AutoreleasePool::get().drain();
    EXPECT_EQ(device.liveTextures(), textures - 1);
    EXPECT_EQ(g->slots[5].frames, nullptr);
    g->UnloadSprite(5);  // already empty
}

TEST_F(BankTest, FrameQueriesAnswerZeroForAbsentFrames) {
    ASSERT_EQ(Load(6, "q", 64, 64, {{4, 4, 20, 30, 5, 7}}), 1);
    EXPECT_EQ(g->GetSpriteSizeX(6, 0), 20);
    EXPECT_EQ(g->GetSpriteSizeY(6, 0), 30);
    EXPECT_EQ(g->GetSpriteCenterX(6, 0), 5);
    EXPECT_EQ(g->GetSpriteCenterY(6, 0), 7);
    // The position is the given point less the frame's centre: 100 - 5 = 95 and 50 - 7 = 43.
    const pf::Vec2 pos = g->GetSpritePos(6, 0, 100, 50);
    EXPECT_FLOAT_EQ(pos.x, 95);
    EXPECT_FLOAT_EQ(pos.y, 43);

    for (int frame : {1, -1}) {  // frameCount itself and below zero
        EXPECT_EQ(g->GetSpriteSizeX(6, frame), 0);
        EXPECT_EQ(g->GetSpriteSizeY(6, frame), 0);
        EXPECT_EQ(g->GetSpriteCenterX(6, frame), 0);
        EXPECT_EQ(g->GetSpriteCenterY(6, frame), 0);
        // An absent frame gives (0, 0), not the point passed in.
        const pf::Vec2 none = g->GetSpritePos(6, frame, 100, 50);
        EXPECT_EQ(none.x, 0);
        EXPECT_EQ(none.y, 0);
    }
    EXPECT_EQ(g->GetSpriteSizeX(7, 0), 0);  // an empty slot
}

TEST_F(BankTest, AnchorCodesPlaceTheAnchor) {
    ASSERT_TRUE(sheettest::WritePicture(folder + "pic.png", 10, 10));
    pf::Sprite* image = g->LoadImage("pic");
    ASSERT_NE(image, nullptr);
    // Codes run left to right in rows from the top, with y counted upward: x is (code % 3) / 2 and
    // y is 1 - (code / 3) / 2, where code / 3 is a whole number. Code 5 gives x = 2 / 2 = 1 and y
    // = 1 - 1 / 2 = 0.5.
    const float expected[9][2] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                  {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    for (int code = 0; code < 9; ++code) {
        g->SetAlignPos(image, code);
        EXPECT_FLOAT_EQ(image->anchorPoint().x, expected[code][0]) << code;
        EXPECT_FLOAT_EQ(image->anchorPoint().y, expected[code][1]) << code;
    }
    // Starts from a known anchor, (1, 1), so the loop can show that codes outside 0 to 8 leave it
    // as it was.
    g->SetAlignPos(image, 2);
    for (int code : {9, -1, 100}) {
        g->SetAlignPos(image, code);
        EXPECT_FLOAT_EQ(image->anchorPoint().x, 1) << code;
        EXPECT_FLOAT_EQ(image->anchorPoint().y, 1) << code;
    }
    // A null sprite is accepted and ignored.
    g->SetAlignPos(nullptr, 4);
    g->UnloadImage(image);
}

TEST_F(BankTest, LoadImageGivesNoneForAMissingPicture) {
    EXPECT_EQ(g->LoadImage("absent"), nullptr);
    // LoadImage can give null, so unloading and drawing must both accept it. The draw must record
    // nothing.
    g->UnloadImage(nullptr);
    g->DrawImage(nullptr, 10, 10, 0, 4);
    EXPECT_TRUE(device.draws().empty());
}

TEST_F(BankTest, DownloadedPicturesComeFromTheWritableFolder) {
    const std::string writable = pf::FileUtils::get().writablePath();
    ASSERT_TRUE(sheettest::WritePicture(writable + "pic_my.png", 24, 12));
    ASSERT_TRUE(sheettest::WriteBytes(writable + "broken.png", {1, 2, 3, 4, 5}));
    // The file exists, but in the resource folder. If loading fell back to that folder, the
    // picture in slot 5 would change below.
    ASSERT_TRUE(sheettest::WritePicture(folder + "pic_opp.png", 8, 8));  // resources: not looked at

    g->LoadImage_DownLoads(5, "pic_my.png");
    ASSERT_NE(g_Image[5], nullptr);
    EXPECT_FLOAT_EQ(g_Image[5]->contentSize().width, 24);
    EXPECT_FLOAT_EQ(g_Image[5]->contentSize().height, 12);

    // A good picture is in place first, so there is something to lose: neither a file that is not
    // found nor one that cannot be decoded may replace it.
    pf::Sprite* before = g_Image[5];
    g->LoadImage_DownLoads(5, "pic_opp.png");
    g->LoadImage_DownLoads(5, "broken.png");
    EXPECT_EQ(g_Image[5], before);
    // Created only now, so the count covers just the load below. IMAGE_MAX is one past the last
    // valid index, and using it must be reported exactly once.
    testenv::ContractCatcher contracts;
    g->LoadImage_DownLoads(IMAGE_MAX, "pic_my.png");  // outside the table: ignored
    EXPECT_EQ(contracts.count(), 1);
}

}  // namespace
