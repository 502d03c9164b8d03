// Command-line options of the game program.
#pragma once

#include <string>
#include <vector>

struct Shot {
    int frame = 0;
    std::string path;
};

struct AppOptions {
    bool headless = false;
    int frames = 0;  // headless: frames to run
    std::string inputPath;
    std::vector<Shot> shots;
    std::string lang;  // "ko" or "en"; empty: from the environment
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::string dataDir;      // writable folder; empty: the default
    std::string cloudDir;     // the cloud's slots; empty: the setting, else the default
    std::string resourceDir;  // built assets; empty: next to the program
    std::string server;       // game server address; empty: settings.cfg, else the own server
    std::string match;        // match relay's server; empty: TAMBLE_MATCH or settings.cfg
    std::string room;         // match room; empty: the next free opponent
    bool seedGiven = false;
    unsigned seed = 0;
    std::string logPath;
    bool verbose = false;
    int unlockStages = 0;  // developer: stages 1 to N can be chosen in this run; 0 off
    std::string dumpStatePath;
    std::string replayPath;  // play this replay
    bool help = false;
};

// False with a one-line message in `error` when the arguments are wrong; --help sets `help`.
bool ParseOptions(const std::vector<std::string>& args, AppOptions* options, std::string* error);
// Every option with what it does, for --help.
std::string HelpText();
