// The simulator program: its JSON result, its trace, replay with the same inputs, the bot, and
// its answers to bad input.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/game_map_format.h"
#include "support/record_env.h"

namespace {

const std::string kSim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ParseJson(const std::string& text, Json::Value* out) {
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    return Json::parseFromStream(builder, in, out, &errors);
}

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::MakeTempDir();
        mkdir((dir + "res").c_str(), 0755);
        mkdir((dir + "res/map").c_str(), 0755);
        Install(1, "open_field");
        Install(2, "fortress");
    }
    // Writes fixture `name` as stage `stage` of the test's resource folder.
    void Install(int stage, const std::string& name) {
        StageMap map;
        std::string error;
        const std::string text =
            ReadAll(std::string(TAMBLE_TEST_DATA_DIR) + "/maps/" + name + ".txt");
        ASSERT_TRUE(ParseStageMapText(text, &map, &error)) << error;
        ASSERT_TRUE(WriteStageMapFile(MapPath(stage), map, &error)) << error;
    }
    std::string MapPath(int stage) const {
        return dir + "res/map/" + std::to_string(stage) + ".map";
    }
    // Runs the simulator; its exit code, and its standard output in `out`.
    int Run(const std::string& args, std::string* out = nullptr) {
        const std::string outPath = dir + "out.json";
        const std::string command =
            kSim + " --res " + dir + "res " + args + " > " + outPath + " 2> " + dir + "err.txt";
        const int status = system(command.c_str());
        if (out) *out = ReadAll(outPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Json::Value RunJson(const std::string& args) {
        std::string out;
        EXPECT_EQ(Run(args, &out), 0) << args << ": " << ReadAll(dir + "err.txt");
        Json::Value v;
        EXPECT_TRUE(ParseJson(out, &v)) << out;
        return v;
    }
    std::string dir;
};

TEST_F(SimTest, AShotPlaysOneTurnAndReportsTheBoard) {
    const Json::Value v = RunJson("--stage 1 --shot 320,400");
    EXPECT_EQ(v["stage"].asInt(), 1);
    EXPECT_EQ(v["turns"].asInt(), 1);
    EXPECT_EQ(v["end"].asString(), "playing");
    EXPECT_GT(v["score"].asInt(), 0);
    EXPECT_GE(v["ballCount"].asInt(), 6);
    EXPECT_GT(v["destroyed"].asInt(), 0);
    EXPECT_EQ(v["total"].asInt(), 24);
    // The intro of 8 rows (60 frames), the volley and the 24-frame advance.
    EXPECT_GT(v["frames"].asInt(), 60 + 24);
    ASSERT_EQ(v["board"].size(), 14u);
    for (const Json::Value& row : v["board"]) {
        ASSERT_EQ(row.size(), 11u);
        for (const Json::Value& cell : row) ASSERT_EQ(cell.size(), 2u);
    }
    int blocks = 0;
    for (const Json::Value& row : v["board"]) {
        for (const Json::Value& cell : row) blocks += cell[0].asInt() >= 1 && cell[0].asInt() <= 5;
    }
    EXPECT_GT(blocks, 0);

    const Json::Value none = RunJson("--stage 1 --shot 320,950");
    EXPECT_EQ(none["turns"].asInt(), 0) << "below the aim zone: no volley";
    EXPECT_EQ(none["destroyed"].asInt(), 0);
}

TEST_F(SimTest, TheSameInputsGiveTheSameResultAndTrace) {
    const std::string args =
        "--stage 1 --shot 200,500 --shot 500,300 --speed 2 --bot "
        "--max-turns 6 --seed 7 --trace ";
    std::string first, second;
    ASSERT_EQ(Run(args + dir + "a.trace", &first), 0);
    ASSERT_EQ(Run(args + dir + "b.trace", &second), 0);
    EXPECT_EQ(first, second);
    const std::string trace = ReadAll(dir + "a.trace");
    EXPECT_EQ(trace, ReadAll(dir + "b.trace"));

    Json::Value result;
    ASSERT_TRUE(ParseJson(first, &result));
    std::istringstream lines(trace);
    std::string line;
    int count = 0, volleyFrames = 0;
    while (std::getline(lines, line)) {
        Json::Value f;
        ASSERT_TRUE(ParseJson(line, &f)) << line;
        EXPECT_EQ(f["frame"].asInt(), ++count);
        ASSERT_TRUE(f["launcher"].isArray());
        if (f["turn"].asInt() == 2) {
            ++volleyFrames;
            ASSERT_GT(f["balls"].size(), 0u);
            EXPECT_EQ(f["balls"][0].size(), 3u) << "x, y and state";
        }
    }
    EXPECT_EQ(count, result["frames"].asInt());
    EXPECT_GT(volleyFrames, 0);
}

TEST_F(SimTest, TheBotClearsAnEasyStageAndLosesAnImpossibleOne) {
    const Json::Value clear = RunJson("--stage 1 --bot --speed 4");
    EXPECT_EQ(clear["end"].asString(), "clear");
    EXPECT_EQ(clear["destroyed"].asInt(), clear["total"].asInt());

    const Json::Value over = RunJson("--stage 2 --bot");
    EXPECT_EQ(over["end"].asString(), "over");
    EXPECT_LT(over["destroyed"].asInt(), over["total"].asInt());

    const Json::Value limited = RunJson("--stage 2 --bot --max-turns 2");
    EXPECT_EQ(limited["turns"].asInt(), 2);
    EXPECT_EQ(limited["end"].asString(), "playing");
}

TEST_F(SimTest, AMapFileInEitherFormNeedsNoResourceFolder) {
    // A copy of the program whose default resource folder (../res beside it) does not exist,
    // run without --res: nothing but the map file can be read.
    const std::string bin = dir + "alone/bin/";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(kSim, bin + "tamble-sim");
    const std::string text = std::string(TAMBLE_TEST_DATA_DIR) + "/maps/fortress.txt";
    for (const std::string& map : {MapPath(2), text}) {
        const std::string command = bin + "tamble-sim --map " + map +
                                    " --stage 9 --shot 320,400 > " + dir + "out.json 2> " + dir +
                                    "err.txt";
        const int status = system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << map << ": " << ReadAll(dir + "err.txt");
        Json::Value v;
        ASSERT_TRUE(ParseJson(ReadAll(dir + "out.json"), &v)) << map;
        EXPECT_EQ(v["stage"].asInt(), 9) << map;
        EXPECT_EQ(v["turns"].asInt(), 1) << map;
        EXPECT_EQ(v["total"].asInt(), 18) << map;
        EXPECT_EQ(ReadAll(dir + "err.txt"), "") << map;
    }
    // Both forms are the same stage, so they play the same.
    std::string binary, fromText;
    ASSERT_EQ(Run("--map " + MapPath(2) + " --bot --max-turns 3", &binary), 0);
    ASSERT_EQ(Run("--map " + text + " --bot --max-turns 3", &fromText), 0);
    EXPECT_EQ(binary, fromText);
}

TEST_F(SimTest, BadInputIsRefusedWithAReason) {
    struct Case {
        const char* args;
        int code;
    };
    const Case cases[] = {
        {"", 2},
        {"--stage", 2},
        {"--stage 1 --speed 3", 2},
        {"--stage 1 --shot 12", 2},
        {"--stage 1 --frobnicate", 2},
        {"--stage 77", 4},  // no such map in the resource folder
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Run(c.args, &out), c.code) << c.args;
        EXPECT_TRUE(out.empty()) << c.args;
        EXPECT_FALSE(ReadAll(dir + "err.txt").empty()) << c.args;
    }
    std::ofstream(dir + "short.map") << "not a map";
    std::string out;
    EXPECT_EQ(Run("--map " + dir + "short.map", &out), 1);
    const std::string err = ReadAll(dir + "err.txt");
    EXPECT_NE(err.find("short.map"), std::string::npos);
    EXPECT_NE(err.find("nor a text map (line 1:"), std::string::npos) << err;
}

// Any change of the game's behaviour, however small, changes what the bot plays: its results and
// traces over a few of the game's own stages are pinned by their hash. A change meant to keep the
// game as it is must leave these alone; one meant to change it updates them, saying why.
uint64_t Fnv1a(const std::string& bytes, uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(SimGolden, TheBotPlaysTheGamesStagesExactlyAsBefore) {
    struct Case {
        const char* args;
        uint64_t hash;  // of the result, then the trace
    };
    const Case cases[] = {
        {"--stage 17 --bot --max-turns 12 --seed 5", 0xafdecefd7cc78987},
        {"--stage 100 --bot --max-turns 12 --seed 5 --speed 4", 0x9180726d1eedb075},
        {"--stage 222 --bot --max-turns 12 --seed 5 --speed 2", 0x85be2d87e5bc5a40},
    };
    const std::string dir = testenv::MakeTempDir();
    for (const Case& c : cases) {
        const std::string command = kSim + " --res " + TAMBLE_BINARY_DIR + "/res " + c.args +
                                    " --trace " + dir + "trace > " + dir + "out.json";
        ASSERT_EQ(system(command.c_str()), 0) << c.args;
        const uint64_t hash = Fnv1a(ReadAll(dir + "trace"), Fnv1a(ReadAll(dir + "out.json")));
        char text[24];
        snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, c.hash) << c.args << ": now " << text;
    }
}

}  // namespace
