// tamble-sim: plays a stage with the game's own logic, no screen and no sound, and prints the
// outcome as one JSON object; for level design, bots and tests.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "difficulty.h"
#include "game/replay.h"
#include "platform/log.h"
#include "sim_options.h"
#include "simulator.h"

// Handles help and the difficulty report first, since both end the program. Otherwise it loads a
// replay if one is given, checks the resources, plays, and prints the result before it writes a
// record.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(args, &options, &error))
        return cli::ReportBadArguments("tamble-sim", error);
    if (options.help) {
        fputs(SimHelpText().c_str(), stdout);
        return 0;
    }
    pf::SetLogVerbose(options.verbose);
    if (options.difficulty) {
        char self[4096];
        // readlink does not end the text with a zero, so one byte is kept free and the zero is
        // added below. The report needs this path to start the program again for its runs.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) {
            fprintf(stderr, "tamble-sim: cannot find its own program file\n");
            return 1;
        }
        self[n] = 0;
        return RunDifficultyReport(options, self);
    }
    static Replay replay;
    if (!options.replayPath.empty()) {
        if (!ReadReplayFile(options.replayPath, &replay, &error)) {
            fprintf(stderr, "tamble-sim: %s\n", error.c_str());
            return 1;
        }
        // The replay's stage and seed replace those of the command line, and must do so before the
        // resource check and Start use the options.
        options.stage = replay.stage;
        options.seed = replay.seed;
        PlayReplay(replay);
    }
    if (const int code = CheckSimResources(options)) return code;
    Simulator sim;
    if (!sim.Start(options, &error)) {
        fprintf(stderr, "tamble-sim: %s\n", error.c_str());
        return 1;
    }
    int code = 0;
    if (options.replayPath.empty()) {
        // Without a replay the options decide the play. A replay that is refused or ends
        // differently sets code 1, yet the result is still printed below.
        sim.Run();
    } else if (!sim.RunReplay(replay, &error)) {
        fprintf(stderr, "tamble-sim: %s: %s\n", options.replayPath.c_str(), error.c_str());
        code = 1;
    }
    printf("%s\n", sim.ResultJson().c_str());
    // A record that cannot be written changes the exit code only; the JSON line is already out.
    if (!options.recordPath.empty() && !sim.WriteRecord(options.recordPath, &error)) {
        fprintf(stderr, "tamble-sim: %s\n", error.c_str());
        code = 1;
    }
    return code;
}
