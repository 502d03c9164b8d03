// Whole headless runs of the game program: screenshot size, letterbox bars, touches, replay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/image.h"
#include "support/record_env.h"

namespace {

const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";

int RunGame(const std::string& args) {
    const std::string command = kGame + " " + args + " 2>/dev/null";
    return system(command.c_str());
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Pixel {
    int r, g, b;
};

Pixel At(const pf::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

bool IsBlack(Pixel p) {
    return p.r < 4 && p.g < 4 && p.b < 4;
}

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir(); }
    std::string dir;
};

TEST_F(HeadlessRun, TallPhoneShotHasTheScreenSizeAndBlackBarsAboveAndBelow) {
    const std::string boot = dir + "boot.png", shot = dir + "out.png";
    // Frame 2 is the boot screen's black; the English title is up by frame 96 (boot frame 35
    // plus its 2000 ms).
    ASSERT_EQ(RunGame("--headless --lang en --frames 106 --screen 1080x2340 --shot 2:" + boot +
                      " --shot 105:" + shot),
              0);
    pf::Image image;
    ASSERT_TRUE(pf::LoadImageFile(boot, &image));
    EXPECT_EQ(image.width, 1080);
    EXPECT_EQ(image.height, 2340);
    ASSERT_TRUE(pf::LoadImageFile(shot, &image));
    EXPECT_EQ(image.width, 1080);
    EXPECT_EQ(image.height, 2340);
    // Bars of 124 points each, 2340 / (640 * 2340 / 1080) pixels a point: about 209 pixels.
    for (int y : {0, 100, 200, 2140, 2339}) {
        for (int x : {0, 540, 1079}) EXPECT_TRUE(IsBlack(At(image, x, y))) << x << "," << y;
    }
    for (int y : {215, 1170, 2125}) EXPECT_FALSE(IsBlack(At(image, 540, y))) << y;
}

TEST_F(HeadlessRun, TheSameScriptGivesTheSamePictures) {
    const std::string script = dir + "touches.txt";
    std::ofstream(script) << "100 down 320 620 1\n104 up 320 620 1\n";
    const std::string a = dir + "a.png", b = dir + "b.png";
    const std::string args = "--headless --lang en --frames 130 --input " + script + " --shot 129:";
    ASSERT_EQ(RunGame(args + a), 0);
    ASSERT_EQ(RunGame(args + b), 0);
    const std::string first = ReadAll(a);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadAll(b));
}

TEST_F(HeadlessRun, BadArgumentsAndScriptsFailWithAMessage) {
    EXPECT_NE(RunGame("--headless"), 0);
    const std::string script = dir + "bad.txt";
    std::ofstream(script) << "1 tap 3 4\n";
    EXPECT_NE(RunGame("--headless --frames 2 --input " + script), 0);
    EXPECT_NE(RunGame("--headless --frames 2 --shot 5:" + dir + "late.png"), 0);
}

// The window path for real, on a virtual X display: the window takes the phone's aspect and
// its frames carry the same bars.
TEST_F(HeadlessRun, TheWindowRunsOnAVirtualDisplay) {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    const std::string shot = dir + "window.png";
    // D-Bus and the X driver that SDL unloads at exit keep allocations that LeakSanitizer
    // reports as ours; the headless runs above check our own code for leaks.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 sh " +
                                std::string(TAMBLE_TEST_DATA_DIR) + "/with_xvfb.sh " + kGame +
                                " --frames 10 --shot 9:" + shot + " --screen 1080x2340 --data " +
                                dir + "data >" + dir + "window.log 2>&1";
    // The game is the fresh server's only client: were it to let go of its connection between
    // the desktop-size query and the window, the server would reset and the window fail.
    const int status = system(command.c_str());
    std::ifstream log(dir + "window.log");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    ASSERT_EQ(status, 0) << text;
    pf::Image image;
    ASSERT_TRUE(pf::LoadImageFile(shot, &image));
    EXPECT_NEAR(static_cast<double>(image.height) / image.width, 2340.0 / 1080, 0.01);
    EXPECT_TRUE(IsBlack(At(image, image.width / 2, 2)));
    EXPECT_FALSE(IsBlack(At(image, image.width / 2, image.height / 2)));
}

}  // namespace
