// --replay: the game goes from the title to the replay's stage once, and the replay plays its
// moves there; headless runs end when it is over.
#pragma once

#include <string>

struct AppOptions;

class ReplayRun {
public:
    // Reads and arms options.replayPath (nothing without one); false with the reason when the
    // file is not a replay this game plays.
    bool Load(const AppOptions& options, std::string* error);
    bool active() const { return active_; }
    // After each frame: from the title to the stage, once; then watches it to its end.
    void AfterFrame();
    // The stage is over (cleared, lost, or the replay stopped) and 30 frames have shown it.
    bool Finished() const { return active_ && settled_ >= kSettleFrames; }
    // After the run: false with the reason when the replay did not play as it says.
    bool Check(std::string* error) const;

private:
    static constexpr int kSettleFrames = 30;
    bool active_ = false;
    bool started_ = false;
    int settled_ = 0;
};
