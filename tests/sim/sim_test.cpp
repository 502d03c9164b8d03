// The simulator program: its JSON result, its trace, replay with the same inputs, the bot, the
// player models, the difficulty report, and its answers to bad input.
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

// The tests start the built program as a separate process and see only its exit code, its two
// output streams and the files it writes.
const std::string kSim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";

// Reads the bytes unchanged, so texts can be compared exactly. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns false for text that does not parse; the parser's own message is dropped, so callers
// print the text instead.
bool ParseJson(const std::string& text, Json::Value* out) {
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    return Json::parseFromStream(builder, in, out, &errors);
}

// Gives each test a temporary resource folder with two small stages and runs the simulator on it
// through the shell. Run is the base: it leaves out.json and err.txt in the folder and returns the
// exit code, and RunJson adds the parsing. Both files are overwritten by the next run, so they
// must be read before it.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::MakeTempDir();
        // mkdir makes one level at a time, so res comes before res/map. The folder name is joined
        // without a slash, so it must already end in one.
        mkdir((dir + "res").c_str(), 0755);
        mkdir((dir + "res/map").c_str(), 0755);
        // Stage 1 is the easy map and stage 2 the one that cannot be won; the tests below count on
        // these numbers.
        Install(1, "open_field");
        Install(2, "fortress");
    }
    // Writes fixture `name` as stage `stage` of the test's resource folder.
    void Install(int stage, const std::string& name) {
        StageMap map;
        std::string error;
        const std::string text =
            ReadAll(std::string(TAMBLE_TEST_DATA_DIR) + "/maps/" + name + ".txt");
        // The fixture is kept as readable text and stored in the binary form the game loads. A
        // failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(ParseStageMapText(text, &map, &error)) << error;
        ASSERT_TRUE(WriteStageMapFile(MapPath(stage), map, &error)) << error;
    }
    std::string MapPath(int stage) const {
        return dir + "res/map/" + std::to_string(stage) + ".map";
    }
    // Runs the simulator; its exit code, and its standard output in `out`.
    int Run(const std::string& args, std::string* out = nullptr) {
        const std::string outPath = dir + "out.json";
        // args is pasted in as it stands and the shell splits it at spaces. The two streams go to
        // separate files, so a message cannot end up inside the JSON.
        const std::string command =
            kSim + " --res " + dir + "res " + args + " > " + outPath + " 2> " + dir + "err.txt";
        const int status = system(command.c_str());
        if (out) *out = ReadAll(outPath);
        // -1 stands for a command that did not exit normally, a value no exit code can have.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // failure the test goes on with whatever was parsed.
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
    // The board is 14 rows of 11 cells, and each cell is a pair of numbers. Sizes are asserted
    // before the cells are read below.
    ASSERT_EQ(v["board"].size(), 14u);
    for (const Json::Value& row : v["board"]) {
        ASSERT_EQ(row.size(), 11u);
        for (const Json::Value& cell : row) ASSERT_EQ(cell.size(), 2u);
    }
    int blocks = 0;
    for (const Json::Value& row : v["board"]) {
        // A cell counts as a block when its first number is 1 to 5; the comparison adds 0 or 1 to
        // the sum.
        for (const Json::Value& cell : row) blocks += cell[0].asInt() >= 1 && cell[0].asInt() <= 5;
    }
    EXPECT_GT(blocks, 0);

    // A shot outside the aim zone is not an error: the run still exits with 0, but no turn is used
    // and nothing is hit.
    const Json::Value none = RunJson("--stage 1 --shot 320,950");
    EXPECT_EQ(none["turns"].asInt(), 0) << "below the aim zone: no volley";
    EXPECT_EQ(none["destroyed"].asInt(), 0);
}

TEST_F(SimTest, TheSameInputsGiveTheSameResultAndTrace) {
    // Mixes fixed shots, a speed change, the bot and a seed, so a difference from any of them
    // would show. The text ends in "--trace " so that each run can add its own file name.
    const std::string args =
        "--stage 1 --shot 200,500 --shot 500,300 --speed 2 --bot "
        "--max-turns 6 --seed 7 --trace ";
    std::string first, second;
    ASSERT_EQ(Run(args + dir + "a.trace", &first), 0);
    ASSERT_EQ(Run(args + dir + "b.trace", &second), 0);
    // The two runs differ only in the trace's path, so the result must not depend on where the
    // trace goes.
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
        // Frames are numbered from 1 without gaps, and each line of the trace is a complete JSON
        // value of its own.
        EXPECT_EQ(f["frame"].asInt(), ++count);
        ASSERT_TRUE(f["launcher"].isArray());
        // During turn 2 at least one ball must be listed in each frame; this is asserted before
        // the first ball is looked at.
        if (f["turn"].asInt() == 2) {
            ++volleyFrames;
            ASSERT_GT(f["balls"].size(), 0u);
            EXPECT_EQ(f["balls"][0].size(), 3u) << "x, y and state";
        }
    }
    // The trace has one line for each frame the result counts. The next check makes sure the turn
    // 2 branch was entered at all.
    EXPECT_EQ(count, result["frames"].asInt());
    EXPECT_GT(volleyFrames, 0);
}

// Covers the three endings: clear needs the destroyed count to reach the total, over leaves blocks
// standing, and a run cut short by --max-turns is still "playing".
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

// The same seed must repeat the whole output and a neighbouring seed must change it, so the
// comparison is made on the raw text.
TEST_F(SimTest, APlayerClearsAnEasyStageWithAimThatVariesWithTheSeed) {
    std::string first, again, other;
    ASSERT_EQ(Run("--stage 1 --player casual --seed 3", &first), 0);
    ASSERT_EQ(Run("--stage 1 --player casual --seed 3", &again), 0);
    ASSERT_EQ(Run("--stage 1 --player casual --seed 4", &other), 0);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other) << "the aim error comes from the seed";
    // These runs give no seed and so use the program's default, which keeps them repeatable.
    for (const char* model : {"casual", "good"}) {
        const Json::Value v = RunJson(std::string("--stage 1 --stats --player ") + model);
        EXPECT_EQ(v["end"].asString(), "clear") << model;
        EXPECT_EQ(v["warnings"].asInt(), 0) << model;
        EXPECT_EQ(v["extraBallUses"].asInt(), 0) << model << ": no warning, no item";
        EXPECT_EQ(v["coinsEarned"].asInt(), 1) << model << ": stage 1 pays one coin";
    }
}

TEST_F(SimTest, AtTheWarningAPlayerTakesTheFreeBallsAndLightningItCanPay) {
    struct Case {
        // coins is what the player starts with, lightnings how many it should buy with them.
        int coins, lightnings;
    };
    // 99 coins buy nothing and 250 buy one, so a lightning costs more than 99 and no more than
    // 250.
    for (const Case c : {Case{0, 0}, Case{99, 0}, Case{250, 1}}) {
        const Json::Value v =
            RunJson("--stage 2 --stats --player good --coins " + std::to_string(c.coins));
        EXPECT_EQ(v["end"].asString(), "over") << c.coins;
        EXPECT_GE(v["warnings"].asInt(), 1) << c.coins;
        // Exactly one, although there may be several warnings: the free balls are not offered to
        // the player again.
        EXPECT_EQ(v["extraBallUses"].asInt(), 1) << c.coins << ": the free use, once";
        EXPECT_EQ(v["lightnings"].asInt(), c.lightnings) << c.coins;
        // Coins brought in with --coins do not count as earned, and a lost stage pays none.
        EXPECT_EQ(v["coinsEarned"].asInt(), 0) << c.coins << ": spending is not earning";
    }
}

TEST_F(SimTest, TheDifficultyReportHasALineAStageAndAPicture) {
    std::string out;
    ASSERT_EQ(Run("--difficulty --stages 1-2 --seeds 2 --jobs 2 --out " + dir + "report", &out), 0)
        << ReadAll(dir + "err.txt");
    const std::string table = ReadAll(dir + "report/difficulty.txt");
    // The position must be 0: standard output starts with the very text that was written to the
    // file.
    EXPECT_EQ(out.find(table), 0u) << "the table is printed too";
    std::istringstream lines(table);
    std::string header, one, two, more;
    std::getline(lines, header);
    std::getline(lines, one);
    std::getline(lines, two);
    // A header and two stages, so a fourth read has to fail.
    EXPECT_FALSE(std::getline(lines, more));
    // rfind with start 0 tests for a beginning only, so further columns may follow without
    // breaking this check.
    EXPECT_EQ(header.rfind("stage casual_clear casual_turns casual_warn casual_recall", 0), 0u)
        << header;
    // The easy stage is cleared every time, the fortress never.
    EXPECT_EQ(one.rfind("1 1.00 ", 0), 0u) << one;
    // Read against the header: stage 2, cleared in 0.00 of the games, a dash because there are no
    // winning turns to average, and a warning in 1.00 of them.
    EXPECT_EQ(two.rfind("2 0.00 - 1.00 ", 0), 0u) << two;
    EXPECT_NE(one.find("squares,_extra_balls"), std::string::npos) << "the new column: " << one;
    // A rough check that a picture was really drawn; its contents are not looked at.
    EXPECT_GT(std::filesystem::file_size(dir + "report/difficulty.png"), 10000u);
    // A missing map anywhere in the range stops the report, with the same code 4 as a single stage
    // without a map.
    EXPECT_EQ(Run("--difficulty --stages 1-3 --seeds 1", &out), 4) << "stage 3 has no map";
}

TEST_F(SimTest, AMapFileInEitherFormNeedsNoResourceFolder) {
    // A copy of the program whose default resource folder (../res beside it) does not exist,
    // run without --res: nothing but the map file can be read.
    const std::string bin = dir + "alone/bin/";
    std::filesystem::create_directories(bin);
    // The copy keeps the file's permissions, so it can be executed.
    std::filesystem::copy_file(kSim, bin + "tamble-sim");
    const std::string text = std::string(TAMBLE_TEST_DATA_DIR) + "/maps/fortress.txt";
    for (const std::string& map : {MapPath(2), text}) {
        // Built by hand because Run would add --res. --stage 9 only sets the number the result
        // reports; the blocks come from the map file, 18 for the fortress.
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
        // An empty error file shows that the absent resource folder was not even complained about.
        EXPECT_EQ(ReadAll(dir + "err.txt"), "") << map;
    }
    // Both forms are the same stage, so they play the same.
    std::string binary, fromText;
    ASSERT_EQ(Run("--map " + MapPath(2) + " --bot --max-turns 3", &binary), 0);
    ASSERT_EQ(Run("--map " + text + " --bot --max-turns 3", &fromText), 0);
    EXPECT_EQ(binary, fromText);
}

// Three steps for each play: record it, play the file back to the same result, then record the
// playback to the same text.
TEST_F(SimTest, ARecordedStagePlaysBackToTheSameResult) {
    // Fixed shots with the speed and recall buttons, and the bot, whose probes draw from the
    // generator between the volleys.
    const char* plays[] = {"--stage 1 --shot 100,400 --shot 520,300 --speed 4 --recall-after 20",
                           "--stage 1 --seed 9 --bot", "--stage 2 --seed 4 --bot --max-turns 12"};
    for (const char* play : plays) {
        const std::string replay = dir + "replay.txt";
        std::string played, replayed;
        ASSERT_EQ(Run(std::string(play) + " --record " + replay, &played), 0) << play;
        const std::string text = ReadAll(replay);
        EXPECT_EQ(text.rfind("tamble-replay 1\n", 0), 0u) << text;
        // No stage, seed or speed is given here, so the replay file must hold all that the run
        // depends on.
        EXPECT_EQ(Run("--replay " + replay, &replayed), 0)
            << play << ": " << ReadAll(dir + "err.txt");
        EXPECT_EQ(replayed, played) << play;
        // Played back and recorded again, it is the same text.
        ASSERT_EQ(Run("--replay " + replay + " --record " + dir + "again.txt"), 0);
        // If the text drifted, a replay recorded from a replay would no longer describe the first
        // game.
        EXPECT_EQ(ReadAll(dir + "again.txt"), text) << play;
    }
}

TEST_F(SimTest, AReplayThatDoesNotPlayAsItSaysIsRefused) {
    const std::string replay = dir + "replay.txt";
    ASSERT_EQ(Run("--stage 1 --shot 100,400 --record " + replay), 0);
    std::string text = ReadAll(replay);
    const size_t end = text.find("end playing ");
    ASSERT_NE(end, std::string::npos) << text;
    // Only the closing line is replaced, so the shots stay valid and the claimed outcome is wrong.
    // The temporary stream closes at the end of the statement, before the program reads the file.
    std::ofstream(replay) << text.substr(0, end) << "end playing 1 1\n";
    EXPECT_EQ(Run("--replay " + replay), 1);
    EXPECT_NE(ReadAll(dir + "err.txt").find("it says a stage unfinished with 1 points"),
              std::string::npos)
        << ReadAll(dir + "err.txt");
    std::ofstream(replay) << "tamble-replay 7\nstage 1\n";
    std::string out;
    // The format number is checked before anything is played, and no partial result may reach
    // standard output.
    EXPECT_EQ(Run("--replay " + replay, &out), 1);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(ReadAll(dir + "err.txt").find("version 7; this game plays version 1"),
              std::string::npos);
    // A replay brings its own moves, so asking for the bot as well is a command line error, 2,
    // while a bad replay file gives 1.
    EXPECT_EQ(Run("--replay " + replay + " --bot"), 2);
}

TEST_F(SimTest, BadInputIsRefusedWithAReason) {
    struct Case {
        const char* args;
        int code;
    };
    // Code 2 means the command line itself is wrong: a missing or malformed value, an unknown
    // option or name, a reversed range, or options that exclude each other. Code 4 means the line
    // is fine but the map is not there.
    const Case cases[] = {
        {"", 2},
        {"--stage", 2},
        {"--stage 1 --speed 3", 2},
        {"--stage 1 --shot 12", 2},
        {"--stage 1 --frobnicate", 2},
        {"--stage 77", 4},  // no such map in the resource folder
        {"--stage 1 --player expert", 2},
        {"--stage 1 --bot --player good", 2},
        {"--difficulty --stages 5-2", 2},
        {"--stage 1 --player good --coins 100 --record r.txt", 2},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Run(c.args, &out), c.code) << c.args;
        // Scripts that read the JSON must get nothing on failure; the reason goes to the error
        // stream.
        EXPECT_TRUE(out.empty()) << c.args;
        EXPECT_FALSE(ReadAll(dir + "err.txt").empty()) << c.args;
    }
    std::ofstream(dir + "short.map") << "not a map";
    std::string out;
    EXPECT_EQ(Run("--map " + dir + "short.map", &out), 1);
    const std::string err = ReadAll(dir + "err.txt");
    EXPECT_NE(err.find("short.map"), std::string::npos);
    // The file is tried as a binary map and then as text, and the message has to report both, with
    // the line where the text reading stopped.
    EXPECT_NE(err.find("nor a text map (line 1:"), std::string::npos) << err;
}

// Any change of the game's behaviour, however small, changes what the bot plays: its results and
// traces over a few of the game's own stages are pinned by their hash. A change meant to keep the
// game as it is must leave these alone; one meant to change it updates them, saying why.
uint64_t Fnv1a(const std::string& bytes, uint64_t h = 14695981039346656037ull) {
    // The byte must be unsigned: a signed one above 127 would extend its sign into the upper bits
    // of h and change the hash. The multiplication wraps at 64 bits, as the hash requires. Passing
    // an earlier hash as h continues it over more bytes.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Uses no fixture, because it plays the stages in the build's own resource folder instead of the
// small test maps.
TEST(SimGolden, TheBotPlaysTheGamesStagesExactlyAsBefore) {
    struct Case {
        const char* args;
        uint64_t hash;  // of the result, then the trace
    };
    const Case cases[] = {
        // Stages retuned for the players' difficulty curve: the maps changed, the play did not
        // (the maps before give the hashes before).
        {"--stage 17 --bot --max-turns 12 --seed 5", 0x34af79a4a7ab50ea},
        {"--stage 100 --bot --max-turns 12 --seed 5 --speed 4", 0x63896634e5e4fff7},
        {"--stage 222 --bot --max-turns 12 --seed 5 --speed 2", 0x203a9de3cd0f7a98},
    };
    const std::string dir = testenv::MakeTempDir();
    for (const Case& c : cases) {
        // The error stream is not redirected, so the program's complaints appear in the test
        // output. Each row overwrites the files of the row before.
        const std::string command = kSim + " --res " + TAMBLE_BINARY_DIR + "/res " + c.args +
                                    " --trace " + dir + "trace > " + dir + "out.json";
        ASSERT_EQ(system(command.c_str()), 0) << c.args;
        // The inner call hashes the result and its value starts the hash of the trace. Swapping
        // the two would change each pinned number.
        const uint64_t hash = Fnv1a(ReadAll(dir + "trace"), Fnv1a(ReadAll(dir + "out.json")));
        char text[24];
        // The cast matches %llx on platforms where uint64_t is a plain unsigned long. The text
        // needs 2 + 16 characters and the end mark, so 24 is enough.
        snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
        // Prints the new hash in the form used in the table, ready to be copied there after an
        // intended change.
        EXPECT_EQ(hash, c.hash) << c.args << ": now " << text;
    }
}

}  // namespace
