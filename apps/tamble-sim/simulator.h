// One simulated stage: the game screen's own CGame run frame by frame with no screen and
// silent audio, driven by touches in logical coordinates.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "sim_options.h"

class CGame;
struct Replay;

// --res, else beside the program or where it is installed.
std::string SimResourceFolder(const SimOptions& options);
// 0 when the stage map the run reads from the resource folder is there and whole (or it reads
// none: --map); otherwise the fault is printed and the exit code returned.
int CheckSimResources(const SimOptions& options);

class Simulator {
public:
    Simulator();
    ~Simulator();

    // Installs what the game needs (silent audio, the virtual clock, the seed of rand(), the
    // utilities and the sound bank), loads the stage and plays its intro.
    bool Start(const SimOptions& options, std::string* error);
    // Plays out the shots, then the bot or the player model when asked for, within the turn
    // limit.
    void Run();
    // Plays the replay handed to PlayReplay before Start to the end of its moves and the turn
    // after; false, with the reason, when it did not play or did not end as it says.
    bool RunReplay(const Replay& replay, std::string* error);
    // The replay of what was played, ending as the game stands now.
    bool WriteRecord(const std::string& path, std::string* error) const;
    // The result object, one line: the game's result, and with --stats what the driver
    // counted.
    std::string ResultJson() const;

private:
    void Frame();
    // Aims and releases at (x, y) and runs frames until the game is ready to aim again. False
    // when the game did not fire (the point lies outside the aim zone).
    // A volley is recalled after the --recall-after frames, or once `patience` frames have
    // passed with nothing hit (0: no such limit).
    bool Turn(int x, int y, int patience = 0);
    // A person's items at the ready, once the warning shows: the free extra balls while they
    // are free, and lightning when the coins suffice.
    void UseItems();
    void PressAndWait(int control);
    void PlayAsPerson();
    bool Playing() const;
    void TraceFrame();

    SimOptions options_;
    std::unique_ptr<CGame> game_;
    FILE* trace_ = nullptr;
    std::string temporaryMap_;  // the binary copy of a text map, removed at the end
    int turns_ = 0;
    long frames_ = 0;
    int warnings_ = 0;  // turns begun with the warning showing
    int recalls_ = 0;   // volleys recalled
    int lightnings_ = 0;
    int extraBallUses_ = 0;
    int coinsSpent_ = 0;
    int startCoins_ = 0;
};
