// The game logic's worst frame: 1000 balls in flight at the top speed (40 motion sub-steps and
// collision passes a frame) over a board whose first eleven rows are all taken, blocks in a
// checkerboard and items between them, the balls flying among them. It must stay well under a
// frame's 33 ms; the goal is 2 ms on one core.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "core/globals.h"
#include "game/game.h"
#include "game/game_bot.h"
#include "game/hint.h"

namespace {

constexpr int kFilledRows = 11;
// The cells between the blocks: lasers, shields, deflectors, bombs, coins and inert items.
constexpr int kItems[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15};

void BuildWorstCase(CGame& g) {
    srand(1);
    g.ClearEffects();
    g.turnState = CGame::TURN_VOLLEY;
    g.speedStep = 4;
    g.moveMode = 1;
    g.ballCount = CGame::BALL_MAX;
    g.volleyCount = CGame::BALL_MAX;
    g.inAir = CGame::BALL_MAX;
    g.launched = CGame::BALL_MAX;
    g.launchDelay = -1;
    g.launcherState = 0;
    g.collectX = g.fireOriginX = 320;
    g.collectY = g.fireOriginY = 910;
    g.combo = 1;
    g.SetGameButton(false);
    int items = 0;
    for (int r = 1; r <= kFilledRows; ++r) {
        for (int c = 0; c < CGame::COLS; ++c) {
            CGame::Cell& cell = g.board[r][c];
            cell = CGame::Cell{};
            cell.row = static_cast<int16_t>(r);
            cell.col = static_cast<int16_t>(c);
            cell.x = CGame::LEFT + CGame::CELL * c;
            cell.y = CGame::TOP + CGame::CELL * r;
            if ((r + c) % 2 == 0) {
                cell.kind = static_cast<int16_t>(1 + (r * 3 + c) % 5);
                cell.hp = 1000000;  // nothing breaks: the board stays full
            } else {
                cell.kind = static_cast<int16_t>(kItems[items++ % 11]);
            }
        }
    }
    g_TotalInvader = 1 << 30;
    g_CurInvader = 0;

    // Balls in the item cells, each heading its own way at the ball speed.
    for (int i = 0; i < CGame::BALL_MAX; ++i) {
        int r, c;
        do {
            r = 1 + rand() % kFilledRows;
            c = rand() % CGame::COLS;
        } while ((r + c) % 2 == 0);
        CGame::Ball& b = g.balls[i];
        b = CGame::Ball{};
        b.state = CGame::BALL_FLYING;
        b.x = static_cast<float>(CGame::LEFT + CGame::CELL * c + 18 + rand() % 20);
        b.y = static_cast<float>(CGame::TOP + CGame::CELL * r + 18 + rand() % 20);
        const float t = static_cast<float>(rand() % 2001) / 1000.0f - 1.0f;
        if (rand() % 2) {
            b.dx = rand() % 2 ? 2.0f : -2.0f, b.dy = 2.0f * t;
        } else {
            b.dy = rand() % 2 ? 2.0f : -2.0f, b.dx = 2.0f * t;
        }
        b.prevX = b.x - b.dx;
        b.prevY = b.y - b.dy;
        b.lastPass = -2;
        b.lastCell = -2;
        b.side = -1;
    }
}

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
    for (int r = 1; r <= kFilledRows; ++r) {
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
