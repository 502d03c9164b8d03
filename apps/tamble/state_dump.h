// What a headless run leaves for tests and bots (--dump-state): the state every screen shares
// and, on the game screen, the game's own fields as tamble-sim prints them.
#pragma once

#include <string>

class IProcess;

// Follows the game screen from frame to frame: the frames it has run and the volleys it fired,
// counted from the frame it began, as the simulator counts them.
class GameScreenWatch {
public:
    // After each frame.
    void AfterFrame();
    int turns() const { return turns_; }
    long frames() const { return frames_; }

private:
    const IProcess* game_ = nullptr;  // the game process seen after the last frame
    int turns_ = 0;
    long frames_ = 0;
};

// {"process","selectedStage","coins","highestStage","sound","vibration","language","game",
// "match"}; "game" is null off the game screen, "match" ({"opponent","opponentScore",
// "opponentEnd","opponentLeft"}) outside a match.
std::string StateJson(const GameScreenWatch& watch);
// False with a reason when the file cannot be written.
bool WriteStateDump(const std::string& path, const GameScreenWatch& watch, std::string* error);
