// The game screen in whole headless runs of the app, in both languages, read from the
// screenshots by structure. One run clears a small stage of three stacked blocks (in the place
// of stage 1) with one straight volley at double speed and goes on to the next stage;
// the other plays the real stage 1 with volleys recalled at once, until the warning, a pause
// and the game over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "screens_e2e/shot.h"
#include "support/column_stage.h"
#include "support/record_env.h"

namespace {

using shottest::Box;
using shottest::Shot;

const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";

constexpr Box kBoard{14, 143, 612, 780};
constexpr Box kMiddleColumn{294, 143, 56, 780};  // the small stage's blocks
constexpr Box kGuide{240, 480, 100, 420};        // where the guide runs to the straight aim
constexpr Box kFastBadge{20, 96, 120, 36};
constexpr Box kLeftEdge{0, 300, 8, 500};  // outside every panel
constexpr Box kClearPanel{60, 270, 520, 640};
constexpr Box kClearTitle{80, 335, 480, 80};
constexpr Box kOverPanel{60, 200, 520, 680};
constexpr Box kOverTitle{80, 220, 480, 90};
constexpr Box kPauseMenu{70, 300, 500, 560};
constexpr Box kWarningSign{572, 761, 48, 44};  // column 10: no stage puts a block there

// A touch script whose frames count from the title's first frame.
class Script {
public:
    explicit Script(int title) : title_(title) {}
    void At(int r, const char* what, int x, int y) {
        char line[64];
        snprintf(line, sizeof line, "%d %s %d %d\n", title_ + r, what, x, y);
        text_ += line;
    }
    void Back(int r) { text_ += std::to_string(title_ + r) + " back\n"; }
    void Tap(int r, int x, int y) {
        At(r, "down", x, y);
        At(r + 1, "up", x, y);
    }
    void Shot(const std::string& name, int r) { shots_[name] = title_ + r; }
    // The lobby's play button, then stage 1 on the stage selection.
    void ToStageOne() {
        Tap(14, 320, 630);
        Tap(29, 81, 215);
    }
    const std::string& Text() const { return text_; }
    const std::map<std::string, int>& Shots() const { return shots_; }
    int Frame(int r) const { return title_ + r; }

private:
    int title_;
    std::string text_;
    std::map<std::string, int> shots_;
};

class GameTour : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir(); }
    // The shots and logs stay for a look when a check failed.
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }

    // Runs the script on a phone of that language; false when the program failed.
    bool Run(const std::string& name, const char* lang, const Script& script, int frames,
             const std::string& res = "") {
        const std::string prefix = dir + name + "-" + lang;
        std::ofstream(prefix + ".txt") << script.Text();
        std::string command = kGame + " --headless --screen 640x1138 --lang " + lang + " --data " +
                              prefix + "-data --frames " + std::to_string(script.Frame(frames)) +
                              " --input " + prefix + ".txt";
        if (!res.empty()) command += " --res " + res;
        for (const auto& [shot, frame] : script.Shots())
            command += " --shot " + std::to_string(frame) + ":" + prefix + "-" + shot + ".png";
        command = "TAMBLE_PLAYER_ID=tour-player TAMBLE_PLAYER_KEY=tour-key " + command + " >" +
                  prefix + ".log 2>&1";
        if (system(command.c_str()) != 0) return false;
        for (const auto& [shot, frame] : script.Shots()) {
            if (!shots[name + "-" + shot].Load(prefix + "-" + shot + ".png")) return false;
        }
        return true;
    }
    const Shot& S(const std::string& name) { return shots.at(name); }

    // Stage 1 cleared with one straight volley at double speed, then the next stage.
    void RunClear(const char* lang, int title) {
        Script s(title);
        s.ToStageOne();
        s.Shot("intro", 44);
        s.Shot("ready", 80);
        s.At(84, "down", 250, 700);
        s.At(88, "move", 250, 500);
        s.Shot("aim", 90);
        s.At(94, "move", 320, 500);
        s.At(96, "up", 320, 500);
        s.Tap(104, 436, 1002);  // speed
        s.Shot("volley", 119);
        s.Shot("clear", 304);
        s.Tap(310, 440, 822);  // next stage: an advertisement, then stage 2
        s.Shot("nextAd", 330);
        s.Shot("stage2", 450);
        ASSERT_TRUE(Run("clear", lang, s, 455, testenv::ColumnStageResources(dir)))
            << "see " << dir;
    }
    // The real stage 1, every volley recalled at once: the warning, a pause, the game over,
    // and a continue that the coins do not pay for.
    void RunLoss(const char* lang, int title) {
        Script s(title);
        s.ToStageOne();
        for (int k = 0; k < 7; ++k) {
            const int t = 114 + 45 * k;
            s.At(t, "down", 320, 700);
            s.At(t + 1, "up", 320, 500);
            s.Tap(t + 3, 204, 1002);  // recall
        }
        s.Shot("beforeWarning", 300);
        s.Shot("warning", 364);
        s.Back(366);
        s.Shot("pause", 374);
        s.Back(378);
        s.Shot("over", 430);
        s.Tap(440, 197, 625);  // continue for 200 coins, with none
        s.Shot("overAfter", 450);
        ASSERT_TRUE(Run("loss", lang, s, 455)) << "see " << dir;
    }

    void CheckClear() {
        const Shot& ready = S("clear-ready");
        EXPECT_GT(S("clear-intro").Diff(ready, kMiddleColumn), 10) << "the intro scrolls the map";
        EXPECT_GT(S("clear-aim").Diff(ready, kGuide), 2) << "the guide";
        EXPECT_GT(S("clear-volley").Diff(ready, kFastBadge), 30) << "the fast-forward picture";
        const Shot& clear = S("clear-clear");
        EXPECT_NEAR(clear.Mean(kLeftEdge).Light(), ready.Mean(kLeftEdge).Light() * 80 / 255, 6);
        EXPECT_GT(clear.Diff(ready, kClearPanel), 30);
        EXPECT_GT(S("clear-nextAd").Diff(clear, kClearPanel), 30);
        EXPECT_GT(S("clear-stage2").Diff(S("clear-nextAd"), kBoard), 30);
        EXPECT_GT(S("clear-stage2").Diff(clear, kClearPanel), 30);
    }
    void CheckLoss() {
        const Shot& warning = S("loss-warning");
        EXPECT_GT(warning.Diff(S("loss-beforeWarning"), kWarningSign), 30) << "the warning sign";
        const Shot& pause = S("loss-pause");
        EXPECT_NEAR(pause.Mean(kLeftEdge).Light(), warning.Mean(kLeftEdge).Light() * 80 / 255, 6);
        EXPECT_GT(pause.Diff(warning, kPauseMenu), 30);
        const Shot& over = S("loss-over");
        EXPECT_GT(over.Diff(warning, kOverPanel), 30);
        EXPECT_GT(over.Diff(pause, kOverPanel), 10);
        EXPECT_LT(S("loss-overAfter").Diff(over, kOverPanel), 1) << "no coins, no continue";
    }

    std::string dir;
    std::map<std::string, Shot> shots;
};

TEST_F(GameTour, EnglishClearAndNextStage) {
    RunClear("en", 96);
    CheckClear();
    // The clear saved the progress and the reward: stage 1 cleared, 1 coin.
    std::ifstream save(dir + "clear-en-data/blck2", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(save)), {});
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(bytes.substr(3), std::string("\x01\0\0\0\x01\0\0\0", 8));
}

TEST_F(GameTour, EnglishWarningPauseAndGameOver) {
    RunLoss("en", 96);
    CheckLoss();
}

TEST_F(GameTour, KoreanScreensCarryTheKoreanTexts) {
    RunClear("ko", 142);
    RunLoss("ko", 142);
    CheckClear();
    CheckLoss();
    const std::map<std::string, Shot> korean = shots;
    RunClear("en", 96);
    RunLoss("en", 96);
    EXPECT_GT(korean.at("clear-clear").Diff(S("clear-clear"), kClearTitle), 5);
    EXPECT_GT(korean.at("loss-over").Diff(S("loss-over"), kOverTitle), 5);
}

}  // namespace
