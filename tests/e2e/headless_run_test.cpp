// Whole headless runs of the game program: screenshot size, letterbox bars, touches, replay.
#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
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

TEST_F(HeadlessRun, AWheelNotchInTheScriptScrollsTheStageSelectionOneRow) {
    const std::string script = dir + "wheel.txt";
    std::ofstream(script) << "110 down 320 630\n111 up 320 630\n126 wheel -1\n";
    const std::string before = dir + "before.png", after = dir + "after.png";
    ASSERT_EQ(RunGame("--headless --lang en --screen 640x1138 --frames 131 --input " + script +
                      " --shot 125:" + before + " --shot 130:" + after),
              0);
    pf::Image a, b;
    ASSERT_TRUE(pf::LoadImageFile(before, &a));
    ASSERT_TRUE(pf::LoadImageFile(after, &b));
    // The cards of rows 1 to 4 now lie a row (151 pixels) higher; only their numbers tell rows
    // apart, so inside the cards the shifted pictures are alike and the unshifted ones are not.
    auto difference = [&](int shift) {
        long sum = 0, n = 0;
        for (int r = 1; r <= 4; ++r)
            for (int c = 0; c < 5; ++c)
                for (int y = 147 + 151 * r; y < 277 + 151 * r; ++y)
                    for (int x = 26 + 121 * c; x < 130 + 121 * c; ++x) {
                        const Pixel p = At(a, x, y), q = At(b, x, y - shift);
                        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                        ++n;
                    }
        return static_cast<double>(sum) / static_cast<double>(n);
    };
    EXPECT_LT(difference(151), 0.05);
    EXPECT_GT(difference(0), 1.0);
}

TEST_F(HeadlessRun, BadArgumentsAndScriptsFailWithAMessage) {
    EXPECT_NE(RunGame("--headless"), 0);
    const std::string script = dir + "bad.txt";
    std::ofstream(script) << "1 tap 3 4\n";
    EXPECT_NE(RunGame("--headless --frames 2 --input " + script), 0);
    EXPECT_NE(RunGame("--headless --frames 2 --shot 5:" + dir + "late.png"), 0);
    const int status = RunGame("--headless --frames 2 --dump-state " + dir + "missing/state.json");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
        << "an unwritable dump fails the run";
}

TEST_F(HeadlessRun, ATouchScriptAndAShotNamedFromTheWorkingFolderAreFound) {
    std::ofstream(dir + "tap.txt") << "1 down 320 630\n2 up 320 630\n";
    const std::string command = "cd " + dir + " && " + kGame +
                                " --headless --lang en --frames 3 --input tap.txt --shot 2:here.png"
                                " 2>/dev/null";
    EXPECT_EQ(system(command.c_str()), 0);
    EXPECT_FALSE(ReadAll(dir + "here.png").empty());
}

Json::Value ParseJsonFile(const std::string& path) {
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(ReadAll(path));
    Json::Value value;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << path << ": " << errors;
    return value;
}

// Play on the lobby, a tap on the stage grid at (x, y), one volley fired up the middle.
std::string StageScript(int x, int y) {
    return "110 down 320 630\n111 up 320 630\n125 down " + std::to_string(x) + " " +
           std::to_string(y) + "\n126 up " + std::to_string(x) + " " + std::to_string(y) +
           "\n210 down 320 700\n211 up 320 500\n";
}

TEST_F(HeadlessRun, TheStateDumpShowsTheSharedStateAndTheGameAsTheSimulatorDoes) {
    const std::string title = dir + "title.json";
    ASSERT_EQ(RunGame("--headless --lang en --frames 120 --dump-state " + title), 0);
    Json::Value v = ParseJsonFile(title);
    EXPECT_EQ(v["process"].asString(), "title");
    EXPECT_EQ(v["selectedStage"].asInt(), 0);
    EXPECT_EQ(v["coins"].asInt(), 0);
    EXPECT_EQ(v["highestStage"].asInt(), 0);
    EXPECT_TRUE(v["sound"].asBool());
    EXPECT_EQ(v["language"].asString(), "en");
    EXPECT_TRUE(v.isMember("game") && v["game"].isNull());

    const std::string script = dir + "stage1.txt", game = dir + "game.json";
    std::ofstream(script) << StageScript(81, 215);
    ASSERT_EQ(
        RunGame("--headless --lang en --frames 300 --input " + script + " --dump-state " + game),
        0);
    v = ParseJsonFile(game);
    EXPECT_EQ(v["process"].asString(), "game");
    EXPECT_EQ(v["selectedStage"].asInt(), 1);
    const Json::Value& g = v["game"];
    EXPECT_EQ(g["stage"].asInt(), 1);
    EXPECT_EQ(g["turns"].asInt(), 1);
    EXPECT_EQ(g["end"].asString(), "playing");
    // The tap's frame 126 switches to the game at its end; frames 127 to 299 are the game's.
    EXPECT_EQ(g["frames"].asInt(), 300 - 127);
    ASSERT_EQ(g["board"].size(), 14u);
    for (const Json::Value& row : g["board"]) EXPECT_EQ(row.size(), 11u);

    // The simulator's output on the same stage: the same fields, the same stage size.
    const std::string sim = dir + "sim.json";
    ASSERT_EQ(system((std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim --stage 1 > " + sim +
                      " 2>/dev/null")
                         .c_str()),
              0);
    const Json::Value s = ParseJsonFile(sim);
    EXPECT_EQ(g.getMemberNames(), s.getMemberNames());
    EXPECT_EQ(g["total"].asInt(), s["total"].asInt());
}

TEST_F(HeadlessRun, UnlockedStagesCanBeChosenWithoutBeingSaved) {
    // With stages 1 to 10 open the grid opens on its second row; (200, 220) is stage 7 there,
    // and stage 2, still locked, on a fresh grid.
    const std::string script = dir + "stage7.txt";
    std::ofstream(script) << StageScript(200, 220);
    struct Case {
        const char* unlock;
        const char* process;
        int stage;
    };
    const Case cases[] = {{"", "title", 0}, {"--unlock-stages 10", "game", 7}};
    for (const Case& c : cases) {
        const std::string dump = dir + "state.json";
        ASSERT_EQ(RunGame("--headless --lang en --frames 300 --input " + script + " " + c.unlock +
                          " --dump-state " + dump),
                  0);
        const Json::Value v = ParseJsonFile(dump);
        EXPECT_EQ(v["process"].asString(), c.process) << c.unlock;
        EXPECT_EQ(v["selectedStage"].asInt(), c.stage) << c.unlock;
        EXPECT_EQ(v["highestStage"].asInt(), 0) << c.unlock;
    }
}

TEST_F(HeadlessRun, AReplayOfTheSimulatorClearsItsStageWithTheSameScore) {
    const std::string sim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";
    // Stage 64's bot probes draw from the generator between its volleys. Under the sanitizers,
    // whose runs take many times as long, that stage alone.
#ifdef __SANITIZE_ADDRESS__
    const int stages[] = {64};
#else
    const int stages[] = {3, 5, 64};
#endif
    for (int stage : stages) {
        const std::string replay = dir + "replay.txt", played = dir + "sim.json",
                          dump = dir + "state.json";
        ASSERT_EQ(system((sim + " --stage " + std::to_string(stage) + " --seed 3 --bot --record " +
                          replay + " > " + played + " 2>/dev/null")
                             .c_str()),
                  0);
        const Json::Value s = ParseJsonFile(played);
        ASSERT_EQ(s["end"].asString(), "clear") << stage;
        ASSERT_EQ(RunGame("--headless --lang en --screen 270x480 --replay " + replay +
                          " --dump-state " + dump),
                  0)
            << stage;
        const Json::Value v = ParseJsonFile(dump);
        EXPECT_EQ(v["process"].asString(), "game") << stage;
        EXPECT_EQ(v["highestStage"].asInt(), 0) << "watching a replay unlocks nothing";
        EXPECT_EQ(v["coins"].asInt(), 0) << "and earns nothing";
        const Json::Value& g = v["game"];
        EXPECT_EQ(g["end"].asString(), "clear") << stage;
        EXPECT_EQ(g["score"].asInt(), s["score"].asInt()) << stage;
        EXPECT_EQ(g["turns"].asInt(), s["turns"].asInt()) << stage;
        EXPECT_EQ(g["board"], s["board"]) << stage;
    }
    std::ofstream(dir + "broken.txt") << "tamble-replay 1\nstage 5\nseed 1 0\nshot 1 2\n";
    EXPECT_NE(RunGame("--headless --replay " + dir + "broken.txt"), 0);
}

TEST_F(HeadlessRun, TheClearScreensShareSendsTheInvitationWithTheReplay) {
    const std::string sim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";
    const std::string replay = dir + "replay.txt", script = dir + "share.txt", log = dir + "log";
    ASSERT_EQ(system((sim + " --stage 5 --bot --record " + replay + " >/dev/null 2>&1").c_str()),
              0);
    // The stage clears near frame 2610; (504, 708) is the share button.
    std::ofstream(script) << "2680 down 504 708\n2681 up 504 708\n";
#ifdef __SANITIZE_ADDRESS__
    const char* const langs[] = {"ko"};  // the sanitizers' runs are slow; English runs in plain
#else
    const char* const langs[] = {"en", "ko"};
#endif
    for (const char* lang : langs) {
        ASSERT_EQ(
            RunGame(std::string("--headless --lang ") + lang + " --screen 270x480 --frames 2700 " +
                    "--replay " + replay + " --input " + script + " --log " + log),
            0);
        const std::string text = ReadAll(log);
        const size_t share = text.find("share: ");
        ASSERT_NE(share, std::string::npos) << text;
        const std::string shared = text.substr(share + 7);
        EXPECT_EQ(shared.rfind(std::string(lang) == "en" ? "Invite Vorel Tamble! https://"
                                                         : "보렐 탬블에 초대합니다! https://",
                               0),
                  0u)
            << shared;
        EXPECT_NE(shared.find(ReadAll(replay)), std::string::npos)
            << "the replay, as the simulator wrote it:\n"
            << shared;
        remove(log.c_str());
    }
}

TEST_F(HeadlessRun, AStagePlayedByTouchesPlaysAgainInTheSimulatorFromItsSharedMessage) {
    const std::string script = std::string(TAMBLE_TEST_DATA_DIR) + "/play_stage1.txt";
    const std::string log = dir + "log", dump = dir + "state.json", replay = dir + "replay.txt",
                      played = dir + "sim.json";
    ASSERT_EQ(RunGame("--headless --lang en --screen 270x480 --frames 7700 --input " + script +
                      " --log " + log + " --dump-state " + dump),
              0);
    const std::string text = ReadAll(log);
    const size_t share = text.find("share: ");
    ASSERT_NE(share, std::string::npos) << text;
    std::ofstream(replay) << text.substr(share + 7);  // the invitation and the replay, as sent
    const std::string sim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";
    ASSERT_EQ(system((sim + " --replay " + replay + " > " + played + " 2>/dev/null").c_str()), 0);
    const Json::Value g = ParseJsonFile(dump)["game"], s = ParseJsonFile(played);
    EXPECT_EQ(g["end"].asString(), "clear");
    EXPECT_EQ(s["score"], g["score"]);
    EXPECT_EQ(s["turns"], g["turns"]);
    EXPECT_EQ(s["board"], g["board"]);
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
