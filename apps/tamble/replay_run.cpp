/*
 * Drives a replay through the game's global process state and compares the outcome with what the
 * replay claims. Load arms it, AfterFrame picks the stage from the title and then waits for the
 * end, and Check judges the result while the game still exists.
 */
#include "replay_run.h"

#include "core/globals.h"
#include "core/process.h"
#include "game/game.h"
#include "game/replay.h"
#include "options.h"

namespace {

Replay& Loaded() {
    static Replay replay;
    return replay;
}

// Null whenever the game is not the current process; both callers test for it.
const CGame* CurrentGame() {
    return g_ProcState == PROC_GAME ? dynamic_cast<const CGame*>(g_Proc) : nullptr;
}

int EndOf(const CGame& game) {
    return game.endState == CGame::END_CLEAR  ? Replay::CLEAR
           : game.endState == CGame::END_OVER ? Replay::OVER
                                              : Replay::PLAYING;
}

}  // namespace

bool ReplayRun::Load(const AppOptions& options, std::string* error) {
    if (options.replayPath.empty()) return true;
    if (!ReadReplayFile(options.replayPath, &Loaded(), error)) return false;
    PlayReplay(Loaded());
    active_ = true;
    return true;
}

void ReplayRun::AfterFrame() {
    if (!active_) return;
    if (!started_) {
        // Tried again after each frame until the title is up and NextState is -1.
        if (g_ProcState != PROC_TITLE || NextState != -1) return;
        g_SelectStage = Loaded().stage;
        SetProcess(PROC_GAME);
        started_ = true;
        return;
    }
    const CGame* game = CurrentGame();
    const bool over = !ReplayFault().empty() ||
                      (game && !ReplayPending() && game->turnState == CGame::TURN_READY &&
                       game->endState != CGame::END_PLAYING);
    // Once begun, the count goes on even if `over` turns false: an end first seen after frame 100
    // makes it 1, and after frame 129 it reaches 30.
    if (over || settled_ > 0) ++settled_;
}

bool ReplayRun::Check(std::string* error) const {
    if (!active_) return true;
    // A fault explains more than a differing score, so it is reported first.
    if (!ReplayFault().empty()) {
        *error = ReplayFault();
        return false;
    }
    const CGame* game = CurrentGame();
    if (!game) {
        *error = "the run ended off the replay's stage";
        return false;
    }
    const Replay& r = Loaded();
    const int turns = RecordedReplay().turns;
    if (ReplayPending() || EndOf(*game) != r.end || game->score != r.score || turns != r.turns) {
        *error = "it says " + ReplayEndText(r.end, r.score, r.turns) + " but played " +
                 (ReplayPending() ? std::string("only part of it")
                                  : ReplayEndText(EndOf(*game), game->score, turns));
        return false;
    }
    return true;
}
