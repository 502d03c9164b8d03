// Whole headless runs of the game in both languages: boot to the title, every panel, stage 1,
// the game and back, read from the screenshots by structure. The phone is 640 x 1138, so a
// pixel of a shot is a logical pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "screens_e2e/shot.h"
#include "support/record_env.h"

namespace {

using shottest::Box;
using shottest::Rgb;
using shottest::Shot;

const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";

constexpr Box kWhole{0, 0, 640, 1138};
constexpr Box kPlayButton{160, 570, 320, 120};
constexpr Box kHelpPanel{60, 150, 520, 700};
constexpr Box kLeftEdge{0, 300, 16, 500};  // outside every panel
constexpr Box kSelectTitle{120, 30, 400, 90};

// One scripted visit of every screen. Events are given relative to the first frame of the
// title, which the boot screen reaches at a different frame in each language.
struct Tour {
    std::string script;
    std::map<std::string, int> shots;  // name -> frame
    int frames = 0;
};

Tour MakeTour(int title) {
    Tour t;
    char line[64];
    auto at = [&](int r, const char* what, int x = -1, int y = -1) {
        if (x < 0)
            snprintf(line, sizeof line, "%d %s\n", title + r, what);
        else
            snprintf(line, sizeof line, "%d %s %d %d\n", title + r, what, x, y);
        t.script += line;
    };
    auto tap = [&](int r, int x, int y) {
        at(r, "down", x, y);
        at(r + 1, "up", x, y);
    };
    auto swipe = [&](int r, int fromX, int toX) {
        at(r, "down", fromX, 500);
        at(r + 1, "move", toX, 500);
        at(r + 2, "up", toX, 500);
    };
    auto shot = [&](const char* name, int r) { t.shots[name] = title + r; };
    shot("lobby", 10);
    tap(14, 320, 780);  // help
    shot("help1", 24);
    swipe(29, 400, 300);
    shot("help2", 34);
    tap(39, 332, 950);  // third dot
    shot("help3", 44);
    tap(49, 358, 950);  // fourth dot
    shot("help4", 54);
    swipe(59, 400, 300);  // left on page 4: page 1
    shot("help1again", 64);
    swipe(69, 300, 400);  // right on page 1: page 4
    shot("help4again", 74);
    tap(79, 556, 66);  // the close mark
    shot("lobbyAfterHelp", 84);
    tap(89, 472, 64);  // coin panel
    shot("coins", 99);
    at(104, "back");
    shot("exitOverCoins", 109);
    at(114, "back");
    tap(119, 536, 234);  // close the coin panel
    shot("lobbyAfterCoins", 129);
    at(134, "back");
    shot("exit", 139);
    tap(144, 435, 820);  // stay
    shot("lobbyAfterExit", 154);
    tap(159, 320, 630);  // play
    shot("select", 169);
    tap(174, 81, 215);  // stage 1
    shot("game", 190);
    at(200, "down", 320, 820);  // aim and fire
    at(204, "move", 260, 760);
    at(208, "move", 200, 700);
    at(212, "up", 200, 700);
    shot("volley", 245);
    at(250, "back");
    shot("gameAfterBack", 256);
    tap(262, 182, 764);  // the pause menu's home button: an advertisement, then the title
    shot("homeAd", 280);
    shot("home", 400);
    t.frames = title + 405;
    return t;
}

class TitleTour : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir(); }
    // The shots and logs stay for a look when a check failed.
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }

    // Runs the tour on a phone of that language; false when the program failed.
    bool Run(const char* lang, int titleFrame) {
        const Tour tour = MakeTour(titleFrame);
        const std::string script = dir + lang + ".txt";
        std::ofstream(script) << tour.script;
        std::string command = kGame + " --headless --screen 640x1138 --lang " + lang + " --data " +
                              dir + lang + "-data --frames " + std::to_string(tour.frames) +
                              " --input " + script + " --shot 60:" + dir + lang + "-boot.png";
        for (const auto& [name, frame] : tour.shots)
            command += " --shot " + std::to_string(frame) + ":" + dir + lang + "-" + name + ".png";
        // The desktop host signs a Korean player in under this id; the game's own server keeps
        // the account.
        command = "TAMBLE_PLAYER_ID=tour-player TAMBLE_PLAYER_KEY=tour-key " + command + " >" +
                  dir + lang + ".log 2>&1";
        if (system(command.c_str()) != 0) return false;
        shots.clear();
        for (const std::string& name : Names()) {
            if (!shots[name].Load(dir + lang + "-" + name + ".png")) return false;
        }
        return true;
    }
    static std::vector<std::string> Names() {
        return {"boot",          "lobby",           "help1",         "help2",          "help3",
                "help4",         "help1again",      "help4again",    "lobbyAfterHelp", "coins",
                "exitOverCoins", "lobbyAfterCoins", "exit",          "lobbyAfterExit", "select",
                "game",          "volley",          "gameAfterBack", "homeAd",         "home"};
    }
    const Shot& S(const std::string& name) { return shots[name]; }

    void CheckTour();

    std::string dir;
    std::map<std::string, Shot> shots;
};

void TitleTour::CheckTour() {
    // Boot: the logo on black, nothing else.
    const Shot& boot = S("boot");
    ASSERT_EQ(boot.Width(), 640);
    ASSERT_EQ(boot.Height(), 1138);
    EXPECT_GT(boot.Lit({40, 404, 560, 330}), 0.05);
    EXPECT_EQ(boot.Lit({0, 0, 640, 380}), 0);
    EXPECT_EQ(boot.Lit({0, 760, 640, 378}), 0);

    // The lobby fills the screen, and each panel closed gives it back.
    const Shot& lobby = S("lobby");
    EXPECT_GT(lobby.Lit(kWhole), 0.99);
    EXPECT_GT(lobby.Diff(boot, kWhole), 30);
    for (const char* again : {"lobbyAfterHelp", "lobbyAfterCoins", "lobbyAfterExit"})
        EXPECT_LT(S(again).Diff(lobby, kPlayButton), 2) << again;

    // Help: four different pages over the darkened lobby, its dot marked, turning round.
    const char* pages[] = {"help1", "help2", "help3", "help4"};
    for (int a = 0; a < 4; ++a) {
        const Shot& page = S(pages[a]);
        EXPECT_LT(page.Mean(kLeftEdge).Light(), lobby.Mean(kLeftEdge).Light() * 0.35) << a;
        for (int b = a + 1; b < 4; ++b)
            EXPECT_GT(page.Diff(S(pages[b]), kHelpPanel), 8) << a << " " << b;
        for (int dot = 0; dot < 4; ++dot) {
            if (dot == a) continue;
            EXPECT_LT(page.At(280 + 26 * a, 950).Light() + 40, page.At(280 + 26 * dot, 950).Light())
                << "page " << a + 1 << " dot " << dot + 1;
        }
    }
    EXPECT_LT(S("help1again").Diff(S("help1"), kHelpPanel), 1);
    EXPECT_LT(S("help4again").Diff(S("help4"), kHelpPanel), 1);

    // The coin panel darkens the lobby around it; the exit confirmation darkens what it covers.
    const Shot& coins = S("coins");
    EXPECT_NEAR(coins.Mean(kLeftEdge).Light(), lobby.Mean(kLeftEdge).Light() * 80 / 255, 6);
    EXPECT_GT(coins.Diff(lobby, {60, 200, 520, 600}), 30);
    const Shot& exitOverCoins = S("exitOverCoins");
    EXPECT_NEAR(exitOverCoins.Mean(kLeftEdge).Light(), coins.Mean(kLeftEdge).Light() * 80 / 255, 4);
    EXPECT_GT(exitOverCoins.Diff(coins, {80, 580, 480, 300}), 30);
    const Shot& exitShot = S("exit");
    EXPECT_NEAR(exitShot.Mean(kLeftEdge).Light(), lobby.Mean(kLeftEdge).Light() * 80 / 255, 6);
    EXPECT_LT(exitShot.Diff(exitOverCoins, {80, 580, 480, 300}), 3);  // the same panel on top

    // The stage selection: stage 1 current, its neighbours locked alike.
    const Shot& select = S("select");
    EXPECT_GT(select.Diff(lobby, kWhole), 30);
    const Box cell1{30, 150, 100, 130}, cell2{151, 150, 100, 130}, cell3{272, 150, 100, 130};
    const Rgb c1 = select.Mean(cell1), c2 = select.Mean(cell2), c3 = select.Mean(cell3);
    EXPECT_GT(std::abs(c1.r - c2.r) + std::abs(c1.g - c2.g) + std::abs(c1.b - c2.b), 60);
    EXPECT_LT(std::abs(c2.r - c3.r) + std::abs(c2.g - c3.g) + std::abs(c2.b - c3.b), 10);

    // Stage 1 starts the game screen.
    const Shot& game = S("game");
    EXPECT_GT(game.Diff(select, kWhole), 30);
    EXPECT_GT(game.Diff(lobby, kWhole), 30);
}

TEST_F(TitleTour, EnglishBootTitleEveryPanelStageOneAndBack) {
    ASSERT_TRUE(Run("en", 96)) << "see " << dir << "en.log";
    // The title's first frame is 96: the boot screen's frame 35 plus 2000 ms and one frame.
    EXPECT_GT(S("lobby").Diff(S("boot"), kWhole), 30);
    CheckTour();
}

TEST_F(TitleTour, KoreanBootSignsInAndShowsTheKoreanPanels) {
    ASSERT_TRUE(Run("ko", 142)) << "see " << dir << "ko.log";
    CheckTour();
    const std::map<std::string, Shot> korean = shots;
    ASSERT_TRUE(Run("en", 96));
    // The text sheet and the help pictures follow the language; the pictures beneath do not.
    EXPECT_GT(korean.at("select").Diff(S("select"), kSelectTitle), 10);
    EXPECT_GT(korean.at("help1").Diff(S("help1"), kHelpPanel), 5);
    EXPECT_LT(korean.at("lobby").Diff(S("lobby"), kPlayButton), 2);
    std::ifstream log(dir + "ko.log");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("signed in as"), std::string::npos);
}

// Back from the game to the title through its pause menu, past the full-screen advertisement
// that going home shows.
TEST_F(TitleTour, TheGamesPauseMenuLeadsHome) {
    ASSERT_TRUE(Run("en", 96));
    const Box menu{70, 300, 500, 560};
    EXPECT_GT(S("gameAfterBack").Diff(S("volley"), menu), 30) << "the pause menu is up";
    EXPECT_GT(S("homeAd").Diff(S("gameAfterBack"), kWhole), 30) << "the advertisement shows";
    EXPECT_GT(S("homeAd").Diff(S("lobby"), kWhole), 30);
    EXPECT_LT(S("home").Diff(S("lobby"), kPlayButton), 2);
}

}  // namespace
