// The title on screens wider than 9:16: the whole lobby at its own shape between black bars at
// the sides, matching the lobby of a 1080 x 1920 phone, and its help button answering a tap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "screens_e2e/shot.h"
#include "support/record_env.h"

namespace {

const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";

// Where the logical screen lies in a shot of w x h pixels, worked out from the screen's shape:
// the full height, and (1138 * w / h - 640) / 2 points of bar on the left, whole points.
struct Placement {
    double pixelsPerPoint;
    int left;  // pixels

    Placement(int w, int h) : pixelsPerPoint(h / 1138.0) {
        const int bar = static_cast<int>((1138.0 * w / h - 640) / 2);
        left = static_cast<int>(std::lround(bar * pixelsPerPoint));
    }
    shottest::Box Of(shottest::Box logical) const {
        return {left + static_cast<int>(logical.x * pixelsPerPoint),
                static_cast<int>(logical.y * pixelsPerPoint),
                static_cast<int>(logical.w * pixelsPerPoint),
                static_cast<int>(logical.h * pixelsPerPoint)};
    }
};

class WideScreen : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir(); }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }
    // The lobby at frame 106; with `help`, the help page that a tap on its button opens.
    bool Run(const std::string& screen, bool help = false) {
        const std::string script = dir + "help.txt";
        std::ofstream(script) << "110 down 320 780\n111 up 320 780\n";
        const std::string command = kGame + " --headless --lang en --screen " + screen +
                                    " --frames 126 --data " + dir + screen + "-data" +
                                    (help ? " --input " + script : std::string()) +
                                    " --shot 106:" + dir + screen + "-lobby.png --shot 125:" + dir +
                                    screen + "-late.png >/dev/null 2>&1";
        return system(command.c_str()) == 0;
    }
    std::string dir;
};

TEST_F(WideScreen, TheWholeLobbySitsBetweenBlackBarsAtTheSides) {
    ASSERT_TRUE(Run("1080x1920"));
    shottest::Shot phone;
    ASSERT_TRUE(phone.Load(dir + "1080x1920-lobby.png"));
    const Placement onPhone(1080, 1920);
    ASSERT_EQ(onPhone.left, 0);
    // The lobby's buttons (play, help, coin panel, sound, share, sign out, free coins) and the
    // whole width of the bottom panel.
    const shottest::Box buttons[] = {{150, 560, 340, 140}, {220, 730, 200, 100}, {428, 20, 88, 88},
                                     {532, 20, 88, 88},    {20, 20, 88, 88},     {40, 952, 140, 96},
                                     {300, 948, 260, 104}, {0, 900, 640, 238}};
    for (const char* screen : {"1536x2048", "1920x1080"}) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(Run(screen));
        shottest::Shot wide;
        ASSERT_TRUE(wide.Load(dir + screen + "-lobby.png"));
        const int w = wide.Width(), h = wide.Height();
        ASSERT_EQ(std::to_string(w) + "x" + std::to_string(h), screen);
        const Placement place(w, h);
        ASSERT_GT(place.left, 100);
        const int right = place.left + static_cast<int>(640 * place.pixelsPerPoint);
        // The bars, all their height, stop a pixel short of the game on either side.
        EXPECT_LT(wide.Mean({0, 0, place.left - 1, h}).Light(), 1.0);
        EXPECT_LT(wide.Mean({right + 2, 0, w - right - 2, h}).Light(), 1.0);
        // The game's edges are lit from top to bottom.
        EXPECT_GT(wide.Lit({place.left + 2, 0, 4, h}), 0.99);
        EXPECT_GT(wide.Lit({right - 6, 0, 4, h}), 0.99);
        // Each button where the phone has it, looking as it does there.
        for (const shottest::Box& b : buttons) {
            const shottest::Rgb there = phone.Mean(onPhone.Of(b)), here = wide.Mean(place.Of(b));
            EXPECT_NEAR(here.r, there.r, 6) << b.x << "," << b.y;
            EXPECT_NEAR(here.g, there.g, 6) << b.x << "," << b.y;
            EXPECT_NEAR(here.b, there.b, 6) << b.x << "," << b.y;
        }
    }
}

TEST_F(WideScreen, TheHelpButtonAnswersATapBetweenTheBars) {
    ASSERT_TRUE(Run("1920x1080", true));
    shottest::Shot lobby, help;
    ASSERT_TRUE(lobby.Load(dir + "1920x1080-lobby.png"));
    ASSERT_TRUE(help.Load(dir + "1920x1080-late.png"));
    const Placement place(1920, 1080);
    // The help page darkens the lobby at the game's left edge (outside the page); the bars
    // stay black.
    const shottest::Box edge = place.Of({2, 200, 10, 800});
    EXPECT_LT(help.Mean(edge).Light() * 3, lobby.Mean(edge).Light());
    EXPECT_LT(help.Mean({0, 0, place.left - 1, 1080}).Light(), 1.0);
}

}  // namespace
