// A stage left in the middle and continued at the next start: two headless runs on one data
// folder, compared through --dump-state; giving up the saved stage; a broken saved stage. And
// the undo button pressed between volleys.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/record_env.h"

namespace {

const std::string kGame = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble";

// Stage 2 from the stage grid, then a volley at frame 300; the next turn begins by frame 520.
constexpr const char* kPlayStage2 =
    "110 down 320 630\n111 up 320 630\n"
    "125 down 231 215\n126 up 231 215\n"
    "300 down 320 700\n301 up 200 500\n";
// The second volley, left in flight when the run ends at frame 560.
constexpr const char* kSecondVolley = "530 down 320 700\n531 up 420 460\n";
// The title's question is up when the title is (frame 96); its two buttons.
constexpr const char* kContinue = "110 down 216 686\n111 up 216 686\n";
constexpr const char* kGiveUp = "110 down 424 686\n111 up 424 686\n";

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class ContinueRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::MakeTempDir();
        data = dir + "data/";
        mkdir(data.c_str(), 0755);
    }
    // A run of `frames` frames on the data folder; its state dump.
    Json::Value Run(const std::string& script, int frames, const std::string& extra = "") {
        const std::string input = dir + "touches.txt", dump = dir + "state.json";
        std::ofstream(input) << script;
        remove(dump.c_str());
        const std::string command = kGame + " --headless --lang en --frames " +
                                    std::to_string(frames) + " --data " + data + " --input " +
                                    input + " --dump-state " + dump + " " + extra + " 2>/dev/null";
        EXPECT_EQ(system(command.c_str()), 0) << command;
        std::ifstream in(dump);
        Json::Value state;
        Json::Reader reader;
        EXPECT_TRUE(reader.parse(in, state)) << command;
        return state;
    }
    std::string dir, data;
};

TEST_F(ContinueRun, AStageLeftMidVolleyContinuesWhereItsTurnBegan) {
    // Where the second turn begins, from a run of its own.
    const Json::Value turnStart = Run(kPlayStage2, 520, "--unlock-stages 2");
    ASSERT_EQ(turnStart["process"].asString(), "game");
    ASSERT_EQ(turnStart["game"]["turns"].asInt(), 1);
    ASSERT_GT(turnStart["game"]["score"].asInt(), 0);
    system(("rm -rf " + data + "*").c_str());

    // The same play, left while the second volley flies.
    const Json::Value left =
        Run(std::string(kPlayStage2) + kSecondVolley, 560, "--unlock-stages 2");
    ASSERT_EQ(left["game"]["turns"].asInt(), 2);
    ASSERT_TRUE(Exists(data + "blck2run"));

    const Json::Value continued = Run(kContinue, 200);
    ASSERT_EQ(continued["process"].asString(), "game");
    EXPECT_EQ(continued["selectedStage"].asInt(), 2);
    const Json::Value& a = turnStart["game"];
    const Json::Value& b = continued["game"];
    for (const char* field : {"stage", "turns", "end", "score", "ballCount", "destroyed", "total"})
        EXPECT_EQ(a[field], b[field]) << field;
    EXPECT_EQ(a["board"], b["board"]);
    EXPECT_TRUE(Exists(data + "blck2run")) << "the continued turn is saved again";
}

TEST_F(ContinueRun, GivingUpRemovesTheSavedStageAndTheNextStartAsksNothing) {
    Run(kPlayStage2, 520, "--unlock-stages 2");
    ASSERT_TRUE(Exists(data + "blck2run"));
    const Json::Value gaveUp = Run(kGiveUp, 200);
    EXPECT_EQ(gaveUp["process"].asString(), "title");
    EXPECT_FALSE(Exists(data + "blck2run"));
    // With no question, the same tap lands on the lobby and nothing starts.
    const Json::Value next = Run(kContinue, 200);
    EXPECT_EQ(next["process"].asString(), "title");
}

TEST_F(ContinueRun, ABrokenSavedStageIsSetAsideAndTheGameStartsAsUsual) {
    std::ofstream(data + "blck2run") << "not a saved stage";
    const Json::Value state = Run(kContinue, 200);
    EXPECT_EQ(state["process"].asString(), "title");
    EXPECT_FALSE(Exists(data + "blck2run"));
    std::ifstream aside(data + "blck2run.bad-1");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "not a saved stage");
}

TEST_F(ContinueRun, TheUndoButtonBetweenVolleysTakesTheVolleyBackForItsPrice) {
    // An English save with 500 coins: options, highest stage 0, coins.
    std::ofstream(data + "blck2", std::ios::binary)
        .write("\x01\x01\x01\x00\x00\x00\x00\xF4\x01\x00\x00", 11);
    const Json::Value played = Run(kPlayStage2, 520, "--unlock-stages 2");
    ASSERT_EQ(played["game"]["turns"].asInt(), 1);
    ASSERT_GT(played["game"]["score"].asInt(), 0);
    system(("rm -f " + data + "blck2run").c_str());
    // Its button beside the pause button.
    const Json::Value undone = Run(std::string(kPlayStage2) + "525 down 500 80\n526 up 500 80\n",
                                   560, "--unlock-stages 2");
    EXPECT_EQ(undone["coins"].asInt(), 500 - 150);
    EXPECT_EQ(undone["game"]["score"].asInt(), 0);
    EXPECT_EQ(undone["game"]["turns"].asInt(), 0);
    EXPECT_EQ(undone["game"]["destroyed"].asInt(), 0);
    // As the stage stood before its first volley.
    system(("rm -f " + data + "blck2run").c_str());
    const Json::Value before =
        Run(std::string(kPlayStage2).substr(0, 64), 290, "--unlock-stages 2");
    EXPECT_EQ(undone["game"]["ballCount"], before["game"]["ballCount"]);
    EXPECT_EQ(undone["game"]["board"], before["game"]["board"]);
}

}  // namespace
