// Replays: how one stage was played, as a short text that plays it again exactly.
//
// The game logic depends only on its inputs, the frames and rand(), so a stage is its number,
// where the generator stood when it began (a seed and the draws made since), and what the
// player did at which frame: each release's point with the draws made by then, each press of
// the speed and recall buttons, each paid item used. Frames count the game screen's logic
// frames from its Init (paused frames do not count), so a frame number means the same in the
// window, headless and in the simulator.
//
// The text, one record a line, lines before the first one ignored (so that a shared message
// with its invitation reads as it came):
//
//   tamble-replay 1
//   stage 5
//   seed 3 2000                 seed, draws made before the stage began
//   shot 40 322 610 2000        frame, x, y (the touch's logical point), draws made by then
//   speed 40                    frame
//   recall 1840                 frame
//   item 300 43                 frame, control: 43 lightning, 44 extra balls, 45 power ball,
//                               51 continue after game over
//   end clear 3470 6            how it ended: clear, over or playing; score; volleys fired
#pragma once

#include <cstdint>
#include <string>

class CGame;

struct ReplayEvent {
    enum Kind : int8_t { SHOT, SPEED, RECALL, ITEM };
    int32_t frame = 0;
    Kind kind = SHOT;
    int32_t x = 0, y = 0;  // a shot's touch point; an item's control id in x
    int64_t draws = 0;     // a shot's draws of the generator by its release
};

struct Replay {
    static constexpr int VERSION = 1;
    static constexpr int EVENT_MAX = 1000;  // a longer stage is not recorded whole
    static constexpr int FRAME_MAX = 100000000;
    static constexpr int64_t POINT_MAX = 100000;  // the simulator aims anywhere
    static constexpr int64_t DRAWS_MAX = 1000000000000LL;
    static constexpr size_t TEXT_MAX = 65536;  // the longest text a parse reads
    enum End { PLAYING = 0, CLEAR = 1, OVER = 3 };

    int stage = 1;
    unsigned seed = 1;
    int64_t startDraws = 0;
    int count = 0;
    bool full = false;  // an event was refused: the replay does not hold the whole stage
    int end = PLAYING;
    int score = 0;
    int turns = 0;
    ReplayEvent events[EVENT_MAX];

    // False, with `full` set, when the table is full.
    bool Add(const ReplayEvent& event);
};

// The text of a replay; empty for one that is not whole.
std::string FormatReplay(const Replay& replay);
// False with a one-line reason when the text is not a replay this game plays: another
// version, a record it does not know, numbers out of range or out of order.
bool ParseReplay(const std::string& text, Replay* replay, std::string* error);
// Reads and parses a replay file; the reason names the file.
bool ReadReplayFile(const std::string& path, Replay* replay, std::string* error);
// "a clear with 3470 points in 6 volleys", for messages.
std::string ReplayEndText(int end, int score, int turns);

// --- The stage on the game screen: its recording and the replay it plays, if any ---

// Plays `replay` in the next game screen of its stage (and again at a retry of it), with the
// player's own aiming, speed, recall and item buttons shut while it plays.
void PlayReplay(const Replay& replay);
void StopReplay();
// A replay is being played back in the current stage.
bool ReplayPlaying();
// It has moves left to play.
bool ReplayPending();
// A replay's shot that the game could not play (it was not ready to aim): the replay stopped.
// Empty while nothing went wrong.
const std::string& ReplayFault();
// What has been recorded of the current (or last) stage.
const Replay& RecordedReplay();

// The game screen tells the replay desk of its life; these record and play back.
void ReplayStageStart(CGame& game);
// Once a logic frame, before its turn logic: plays the events of this frame, counts it.
void ReplayFrame(CGame& game);
void ReplayShot(int x, int y);
void ReplayPress(ReplayEvent::Kind kind);
void ReplayItem(int control);
void ReplayEnd(const CGame& game, int end);
