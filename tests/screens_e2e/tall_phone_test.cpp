// The title on a phone taller than the design: black bars above and below the lobby, touches
// landing where the script puts them, and the same script giving the same pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/image.h"
#include "support/record_env.h"

namespace {

const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";

struct Pixel {
    int r, g, b;
    int Light() const { return (r + g + b) / 3; }
};

Pixel At(const pf::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TallPhone : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir(); }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }
    // The lobby at frame 100, then the help page that a tap on its button opens.
    bool Run(const std::string& tag) {
        const std::string script = dir + "help.txt";
        std::ofstream(script) << "110 down 320 780\n111 up 320 780\n";
        const std::string command =
            kGame + " --headless --lang en --screen 1080x2340 --frames 130 --data " + dir + tag +
            "-data --input " + script + " --shot 100:" + dir + tag +
            "-lobby.png --shot 125:" + dir + tag + "-help.png" + " >/dev/null 2>&1";
        return system(command.c_str()) == 0;
    }
    std::string dir;
};

TEST_F(TallPhone, BarsFrameTheLobbyAndTheHelpButtonAnswersThroughThem) {
    ASSERT_TRUE(Run("a"));
    pf::Image lobby, help;
    ASSERT_TRUE(pf::LoadImageFile(dir + "a-lobby.png", &lobby));
    ASSERT_TRUE(pf::LoadImageFile(dir + "a-help.png", &help));
    ASSERT_EQ(lobby.width, 1080);
    ASSERT_EQ(lobby.height, 2340);
    // Bars of 124 points, about 209 pixels each.
    for (int y : {0, 100, 200, 2140, 2339})
        for (int x : {0, 540, 1079}) EXPECT_LT(At(lobby, x, y).Light(), 4) << x << "," << y;
    for (int y : {215, 1170, 2125}) EXPECT_GT(At(lobby, 540, y).Light(), 20) << y;
    // The help page darkens the lobby at the screen's left edge (outside the page).
    for (int y : {800, 1300, 1800})
        EXPECT_LT(At(help, 8, y).Light() * 3, At(lobby, 8, y).Light()) << y;
}

TEST_F(TallPhone, TheSameScriptGivesTheSamePictures) {
    ASSERT_TRUE(Run("a"));
    ASSERT_TRUE(Run("b"));
    for (const char* shot : {"-lobby.png", "-help.png"}) {
        const std::string first = ReadAll(dir + "a" + shot);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, ReadAll(dir + "b" + shot)) << shot;
    }
}

}  // namespace
