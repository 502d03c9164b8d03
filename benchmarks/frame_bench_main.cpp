// tamble-frame-bench: the worst game frame (worst_case.h) timed without Google Benchmark, so that
// the same source runs natively and compiled to WebAssembly under Node. Prints one line:
// {"frames":N,"ms_per_frame":T,"best_ms":B}.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "game/game.h"
#include "platform/log.h"
#include "worst_case.h"

int main(int argc, char** argv) {
    pf::SetLogQuiet(true);
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    auto start = std::make_unique<CGame>();
    BuildWorstCase(*start);
    auto game = std::make_unique<CGame>(*start);
    using Clock = std::chrono::steady_clock;
    double total = 0, best = 1e9;
    long flying = 0;
    // A few untimed frames first: the WebAssembly engine compiles its hot code on first use.
    for (int i = -5; i < frames; ++i) {
        *game = *start;
        const auto t0 = Clock::now();
        game->Process();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        for (const CGame::Ball& b : game->balls) flying += b.state == CGame::BALL_FLYING;
        if (i < 0) continue;
        total += ms;
        best = std::min(best, ms);
    }
    printf("{\"frames\":%d,\"ms_per_frame\":%.4f,\"best_ms\":%.4f,\"balls_in_flight\":%.1f}\n",
           frames, total / frames, best, static_cast<double>(flying) / (frames + 5));
    return 0;
}
