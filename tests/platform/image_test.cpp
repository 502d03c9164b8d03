/*
 * Saves pictures as PNG files and reads them back, then checks that decoding files ahead of time
 * gives the same result as loading them directly. Both tests work in a fresh folder under /tmp.
 * The prefetch test also makes that folder the shared resource root, so it can load by bare name,
 * and clears the root at its end. It loads every file directly first and keeps those results as
 * the reference for what the prefetched loads return.
 */
#include "platform/image.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_utils.h"

namespace {

// mkdtemp writes the final name over the X's, so the pattern has to be a writable array. The
// result ends in a slash, ready for a file name to be appended, and is empty on failure, which the
// tests assert against before building a path.
std::string MakeTempDir() {
    char pattern[] = "/tmp/tamble-image-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? std::string(dir) + "/" : "";
}

TEST(Image, SavedPicturesReadBackAsTheyWere) {
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    struct Case {
        const char* name;
        uint8_t alpha;  // 255: saved without its alpha channel
    };
    for (const Case& c : {Case{"opaque", 255}, Case{"translucent", 77}}) {
        pf::Image picture;
        picture.width = 37;
        picture.height = 11;
        // The 37 x 11 = 407 pixels run past 255, so the casts wrap: pixel 300 gets red 44, green
        // 132 and blue 211. Each fifth pixel, from pixel 0 on, takes the case's alpha, and its
        // colours must come back unchanged too.
        for (int i = 0; i < picture.width * picture.height; ++i)
            picture.rgba.insert(
                picture.rgba.end(),
                {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                 static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i % 5 ? 255 : c.alpha)});
        const std::string path = dir + c.name + ".png";
        ASSERT_TRUE(pf::SavePng(path, picture)) << c.name;
        pf::Image back;
        ASSERT_TRUE(pf::LoadImageFile(path, &back)) << c.name;
        EXPECT_EQ(back.width, picture.width);
        EXPECT_EQ(back.height, picture.height);
        EXPECT_TRUE(back.rgba == picture.rgba) << c.name;
        std::remove(path.c_str());
    }
    // A picture without pixels is refused, and so is a path whose folder does not exist: saving
    // creates no folders.
    pf::Image empty;
    EXPECT_FALSE(pf::SavePng(dir + "empty.png", empty));
    EXPECT_FALSE(pf::SavePng(dir + "no/such/folder.png", {2, 2, std::vector<uint8_t>(16, 9)}));
}

TEST(Image, PrefetchedFilesLoadAsFilesLoadedOnTheSpot) {
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    pf::FileUtils::get().setResourceRoot(dir);
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        pf::Image picture;
        // Widths 40 to 45 tell the pictures apart, so one handed out under another's name is
        // noticed.
        picture.width = 40 + i;
        picture.height = 30;
        picture.rgba.assign(static_cast<size_t>(picture.width) * 30 * 4, static_cast<uint8_t>(i));
        names.push_back("p" + std::to_string(i) + ".png");
        ASSERT_TRUE(pf::SavePng(dir + names.back(), picture));
    }
    names.push_back("missing.png");
    // Sized up front because each load writes into its own element. The entry for the missing file
    // stays an empty picture.
    std::vector<pf::Image> direct(names.size());
    std::vector<bool> directOk;
    for (size_t i = 0; i < names.size(); ++i)
        directOk.push_back(pf::LoadPremultipliedImageFile(names[i], &direct[i]));
    EXPECT_FALSE(directOk.back());

    // Twice in one prefetch, and taken out of order.
    std::vector<std::string> twice = names;
    twice.push_back(names[0]);
    pf::PrefetchImageFiles(twice);
    // Asked again while still on their way: each is still decoded, and taken, once.
    pf::PrefetchImageFiles({names[1], names[0]});
    for (size_t k = 0; k < names.size(); ++k) {
        // Counts down from the last name: with seven names, k = 0 takes index 6, the missing file,
        // whose load must still fail after a prefetch.
        const size_t i = names.size() - 1 - k;
        pf::Image image;
        EXPECT_EQ(pf::LoadPremultipliedImageFile(names[i], &image), directOk[i]) << names[i];
        EXPECT_EQ(image.width, direct[i].width) << names[i];
        EXPECT_TRUE(image.rgba == direct[i].rgba) << names[i];
    }
    // A file missing when it was decoded ahead is read when it is there.
    pf::PrefetchImageFiles({"late.png"});
    // The next prefetch waits for that decode to end; its own file is then taken.
    pf::PrefetchImageFiles({names[0]});
    pf::Image late;
    ASSERT_TRUE(pf::LoadPremultipliedImageFile(names[0], &late));
    // Saved only after the early decode has found no file, so the load below must go to the disk
    // instead of repeating that failure. The picture is 40 + 2 = 42 wide.
    ASSERT_TRUE(pf::SavePng(dir + "late.png", direct[2]));
    ASSERT_TRUE(pf::LoadPremultipliedImageFile("late.png", &late));
    EXPECT_EQ(late.width, direct[2].width);
    std::remove((dir + "late.png").c_str());
    // Taken once: a file changed since is read anew.
    pf::Image changed{3, 3, std::vector<uint8_t>(36, 200)};
    // Both files were prefetched more than once above. A decode left over from then would give
    // width 40 or 41 here instead of 3.
    for (int i : {0, 1}) {
        ASSERT_TRUE(pf::SavePng(dir + names[i], changed));
        pf::Image image;
        ASSERT_TRUE(pf::LoadPremultipliedImageFile(names[i], &image));
        EXPECT_EQ(image.width, 3) << names[i];
    }
    for (const std::string& name : names) std::remove((dir + name).c_str());
    pf::FileUtils::get().setResourceRoot("");
}

}  // namespace
