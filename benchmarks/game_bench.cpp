// The game logic's worst frame: 1000 balls in flight at the top speed (40 motion sub-steps and
// collision passes a frame) over a board whose first eleven rows are all taken, blocks in a
// checkerboard and items between them, the balls flying among them. It must stay well under a
// frame's 33 ms; the goal is 2 ms on one core. And the saved stage's write at a turn's start.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_bot.h"
#include "game/hint.h"
#include "platform/file_utils.h"
#include "save/run_file.h"
#include "worst_case.h"

namespace {

void BM_GameFrameWorstCase(benchmark::State& state) {
    auto start = std::make_unique<CGame>();
    BuildWorstCase(*start);
    auto game = std::make_unique<CGame>(*start);
    long flying = 0;
    long frames = 0;
    for (auto _ : state) {
        // Every frame starts from the same full flight, so none of it lands or settles.
        state.PauseTiming();
        *game = *start;
        state.ResumeTiming();
        game->Process();
        state.PauseTiming();
        for (const CGame::Ball& b : game->balls) flying += b.state == CGame::BALL_FLYING;
        ++frames;
        state.ResumeTiming();
    }
    state.counters["balls_in_flight"] = frames ? static_cast<double>(flying) / frames : 0;
    state.counters["sub_steps"] = 40;
    // The time of one ball's motion step and collision pass, comparable across ball counts.
    state.counters["per_ball_step"] =
        benchmark::Counter(40.0 * CGame::BALL_MAX, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameFrameWorstCase)->Unit(benchmark::kMillisecond);

// One frame's share of a hint's search (HINT_PROBES_A_FRAME probes of the bot) on the worst
// case's board, ready to aim. Arg 0: blocks that never break, so every probe's twelve balls fly
// the whole 3000 sub-steps; arg 1: blocks of 5 hit points, which open up as the balls go.
void BM_HintSearchFrame(benchmark::State& state) {
    auto game = std::make_unique<CGame>();
    BuildWorstCase(*game);
    for (int r = 1; r <= kWorstCaseRows; ++r) {
        for (CGame::Cell& cell : game->board[r]) {
            if (cell.kind >= 1 && cell.kind <= 5 && state.range(0) == 1) cell.hp = 5;
        }
    }
    game->turnState = CGame::TURN_READY;
    game->ballCount = 40;
    game->volleyCount = game->inAir = game->launched = 0;
    game->launchX = 320;
    game->SetGameButton(true);
    Bot bot;
    bot.Begin(*game);
    for (auto _ : state) {
        if (bot.Search(*game, HINT_PROBES_A_FRAME)) {
            state.PauseTiming();
            bot.Begin(*game);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_HintSearchFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// What the start of every aiming turn costs for the saved stage: the turn's bytes (the full
// board with its undo) and the file written whole and synced, on the folder of TMPDIR.
void BM_SaveTurn(benchmark::State& state) {
    auto game = std::make_unique<CGame>();
    BuildWorstCase(*game);
    game->TakeUndo();
    char folder[] = "/tmp/tamble-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    pf::FileUtils::get().setWritablePath(std::string(folder) + "/");
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> body = game->SnapshotTurn();
        bytes = body.size();
        if (!CRunFile::Write({1, 1, 0}, body)) state.SkipWithError("cannot write");
    }
    CRunFile::Remove();
    rmdir(folder);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveTurn)->Unit(benchmark::kMicrosecond);
