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
