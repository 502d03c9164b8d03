// Command-line options of the simulator.
#pragma once

#include <string>
#include <vector>

struct SimShot {
    int x = 0;
    int y = 0;
};

struct SimOptions {
    int stage = 1;  // g_SelectStage; with --map only the stage number (coins of a clear)
    bool stageGiven = false;
    std::string mapFile;      // a map file instead of the resource folder's "map/<stage>.map"
    std::string resourceDir;  // empty: ../res beside the program
    std::vector<SimShot> shots;
    int speed = 1;  // 1, 2 or 4: the speed button pressed after each release
    bool bot = false;
    std::string player;  // "casual" or "good": the player model plays, not the bot
    int coins = 0;       // the player's coins at the start
    int maxTurns = 500;
    unsigned seed = 1;
    std::string tracePath;
    std::string replayPath;  // play this replay instead of shots or the bot
    std::string recordPath;  // write the replay of what was played here
    int recallAfter = 1800;  // frames of a volley before the recall button is pressed
    bool verbose = false;
    // The difficulty report: every stage of [firstStage, lastStage] with each player model
    // over `seeds` seeds, `jobs` runs at a time, into `outDir`.
    bool difficulty = false;
    // Also print what the driver counted (warnings, recalls, items used, coins earned): the
    // difficulty report reads them; a replay cannot know them, so they stay out by default.
    bool stats = false;
    int firstStage = 1, lastStage = 300;
    int seeds = 5;
    int jobs = 0;  // 0: the processors there are
    std::string outDir = "difficulty";
    bool help = false;
};

// False with a one-line message in `error` when the arguments are wrong; --help sets `help`.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions* options, std::string* error);
// Every option with what it does, for --help.
std::string SimHelpText();
