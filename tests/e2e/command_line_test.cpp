// The programs' command lines: help on standard output with every option, and one shape of
// error for bad arguments in every program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/record_env.h"

namespace {

// Runs the three programs through the shell and checks their exit codes and the exact split
// between standard output and standard error. RunProgram sends both streams to files in the
// fixture's temporary folder, waits for the program to end and returns code and texts as one
// Outcome. The tests are mostly tables of cases over that helper, so a new option or error is
// covered by adding a row.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The code stays -1 when the status is not a normal exit, which no expected exit code equals.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// The arguments go to the shell as written, so "--frames 0" arrives as two words and an empty
// string as none. Each call overwrites out.txt and err.txt, so a result has to be read before the
// next run, as is done here.
Outcome RunProgram(const std::string& dir, const std::string& program, const std::string& args) {
    const std::string command = std::string(TAMBLE_BINARY_DIR) + "/bin/" + program + " " + args +
                                " > " + dir + "out.txt 2> " + dir + "err.txt";
    const int status = system(command.c_str());
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = ReadAll(dir + "out.txt");
    o.err = ReadAll(dir + "err.txt");
    return o;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir(); }
    std::string dir;
};

// Both spellings of help must succeed with nothing on standard error, as help that was asked for
// is not an error.
TEST_F(CommandLine, HelpGoesToStandardOutputAndNamesEveryOption) {
    struct Case {
        const char* program;
        std::vector<const char*> options;
    };
    const Case cases[] = {
        {"tamble",
         {"--lang", "--screen", "--data", "--cloud", "--res", "--server", "--seed", "--log",
          "--verbose", "--frames", "--shot", "--headless", "--input", "--dump-state",
          "--unlock-stages"}},
        {"tamble-sim",
         {"--stage", "--map", "--shot", "--speed", "--bot", "--max-turns", "--seed", "--trace",
          "--res", "--recall-after", "--verbose"}},
        {"tamble-assets",
         {"--out", "--only", "--report", "--gallery", "--preview", "--res", "--fonts"}},
    };
    for (const Case& c : cases) {
        for (const char* help : {"--help", "-h"}) {
            const Outcome o = RunProgram(dir, c.program, help);
            EXPECT_EQ(o.code, 0) << c.program;
            EXPECT_EQ(o.err, "") << c.program;
            // The two spaces before and the one after make the option a whole entry in the list: a
            // longer name that begins the same way, or a mention after a single space, does not
            // count.
            for (const char* option : c.options)
                EXPECT_NE(o.out.find(std::string("  ") + option + " "), std::string::npos)
                    << c.program << " " << help << " does not describe " << option << ":\n"
                    << o.out;
        }
    }
}

TEST_F(CommandLine, BadArgumentsGiveOneLineAHintAndExitCodeTwo) {
    struct Case {
        const char* program;
        // A std::string rather than a pointer, because one case builds its arguments from the
        // temporary folder and must own the result.
        std::string args;
        const char* says;  // what the first line must contain after "PROGRAM: "
    };
    // Limits are tried just outside their range: 239 and 8193 against 240 to 8192, one side of the
    // screen at a time, and 301 against 300. The program's own wording is matched only in part.
    const Case cases[] = {
        {"tamble", "--bogus", "unknown option --bogus"},
        {"tamble", "stray", "unexpected argument stray"},
        {"tamble", "--frames", "--frames needs a value"},
        {"tamble", "--frames 0", "from 1 to"},
        {"tamble", "--lang fr", "{ko,en}"},
        {"tamble", "--screen 1080", "W and H from 240 to 8192"},
        {"tamble", "--screen 239x1920", "W and H from 240 to 8192"},
        {"tamble", "--screen 1080x8193", "W and H from 240 to 8192"},
        {"tamble", "--shot 5", "FRAME:FILE.png"},
        {"tamble", "--headless", "--headless needs --frames"},
        {"tamble", "--dump-state state.json", "--dump-state needs --headless"},
        {"tamble", "--unlock-stages 301", "from 1 to 300"},
        {"tamble-sim", "--bogus", "unknown option --bogus"},
        {"tamble-sim", "", "give --stage N or --map FILE"},
        {"tamble-sim", "--stage 1 --speed 3", "{1,2,4}"},
        {"tamble-assets", "--bogus", "unknown option --bogus"},
        {"tamble-assets", "", "nothing to do"},
        {"tamble-assets", "--out " + dir + "res --only bogus",
         "\"bogus\" is not one of sheets,pictures,fonts,sounds,maps"},
        {"tamble-assets", "--only maps", "--only needs --out"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunProgram(dir, c.program, c.args);
        const std::string context = std::string(c.program) + " " + c.args + ":\n" + o.err;
        EXPECT_EQ(o.code, 2) << context;
        EXPECT_EQ(o.out, "") << context;
        const std::string program = std::string(c.program) + ": ";
        const size_t newline = o.err.find('\n');
        // Stops here without a newline, since npos + 1 wraps to 0 and the hint check would then
        // compare the whole text.
        ASSERT_NE(newline, std::string::npos) << context;
        const std::string first = o.err.substr(0, newline);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(first.rfind(program, 0), 0u) << context;
        EXPECT_NE(first.find(c.says), std::string::npos) << context;
        // Comparing the whole remainder makes the message exactly two lines; further output after
        // the hint fails the case.
        EXPECT_EQ(o.err.substr(newline + 1),
                  "Run '" + std::string(c.program) + " --help' for the options.\n")
            << context;
    }
    // A refused --only writes nothing.
    struct stat st;
    // The folder is the one named by --out in the "bogus" case above, and a failing stat shows
    // that it was not created.
    EXPECT_NE(stat((dir + "res").c_str(), &st), 0);
}

// The log's parent folder is never made, so opening the file fails. The exit code is 2 as for bad
// arguments, but the full comparison allows only the reason, with no --help hint after it.
TEST_F(CommandLine, AnUnwritableLogFileIsToldAndNothingRuns) {
    const std::string log = dir + "no-such-folder/game.log";
    const Outcome o = RunProgram(dir, "tamble", "--headless --frames 1 --log " + log);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "tamble: cannot write the log file " + log + ": No such file or directory\n");
}

}  // namespace
