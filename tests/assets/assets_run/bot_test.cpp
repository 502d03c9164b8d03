// Plays every stage with the game-play simulator's bot and reports the share cleared and the
// turns taken. The test program is built after the simulator; a missing simulator fails it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "process_output.h"

namespace {

const std::string kSim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";
const std::string kRes = std::string(TAMBLE_BINARY_DIR) + "/res";

// Under the sanitizers a bot run takes many times as long: there a sample of the stages, spread
// over the whole curve, is checked, and the plain build plays every one.
#ifdef __SANITIZE_ADDRESS__
constexpr int kStageStep = 10;
#else
constexpr int kStageStep = 1;
#endif
constexpr int kStages = (300 + kStageStep - 1) / kStageStep;
// Stage k of the run: 1, 1 + kStageStep, ...
int StageAt(int k) {
    return 1 + k * kStageStep;
}

struct Result {
    int stage;
    bool cleared;
    int turns;
};

TEST(StageBot, TheBotClearsEveryStageWithTurnsRisingWithTheStage) {
    struct stat st;
    ASSERT_EQ(stat(kSim.c_str(), &st), 0) << kSim << " is missing: build the tamble-sim target";
    // One simulator a stage, several at a time.
    std::vector<Result> results(kStages);
    std::vector<std::string> outputs(kStages);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    const unsigned threads = std::max(2u, std::min(16u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < threads; ++w)
        workers.emplace_back([&] {
            for (int i = next++; i < kStages; i = next++)
                outputs[i] = CaptureOutput(kSim + " --bot --stage " + std::to_string(StageAt(i)) +
                                           " --res " + kRes + " 2>/dev/null");
        });
    for (std::thread& t : workers) t.join();
    for (int i = 0; i < kStages; ++i) {
        const Json::Value r = ParseSimResult(outputs[i]);
        ASSERT_TRUE(r["end"].isString() && r["turns"].isInt())
            << "stage " << StageAt(i) << ": " << outputs[i];
        results[i] = {StageAt(i), r["end"].asString() == "clear", r["turns"].asInt()};
    }
    int cleared = 0;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const Result& r : results) {
        cleared += r.cleared;
        EXPECT_TRUE(r.cleared) << "stage " << r.stage << " not cleared in " << r.turns << " turns";
        sx += r.stage, sy += r.turns, sxx += double(r.stage) * r.stage;
        syy += double(r.turns) * r.turns, sxy += double(r.stage) * r.turns;
    }
    const double n = results.size();
    const double corr = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    std::printf("bot: %d of %d stages cleared (%.1f%%); turns by stage correlation %.2f\n", cleared,
                kStages, 100.0 * cleared / n, corr);
    for (int from = 1; from <= 300; from += 30) {
        double turns = 0;
        int played = 0;
        for (const Result& r : results) {
            if (r.stage < from || r.stage >= from + 30) continue;
            turns += r.turns;
            ++played;
        }
        std::printf("bot: stages %3d-%3d: %.1f turns on average\n", from, from + 29,
                    turns / played);
    }
    EXPECT_GT(corr, 0.5);
}

}  // namespace
