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

namespace {

const std::string kSim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";
const std::string kRes = std::string(TAMBLE_BINARY_DIR) + "/res";

std::string Capture(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

// The value after "key": in a JSON text; empty when absent.
std::string JsonValue(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\"");
    if (at == std::string::npos) return "";
    size_t i = json.find(':', at);
    if (i == std::string::npos) return "";
    ++i;
    while (i < json.size() && (json[i] == ' ' || json[i] == '"')) ++i;
    size_t end = i;
    while (end < json.size() && json[end] != ',' && json[end] != '}' && json[end] != '"' &&
           json[end] != '\n')
        ++end;
    return json.substr(i, end - i);
}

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
                outputs[i] = Capture(kSim + " --bot --stage " + std::to_string(StageAt(i)) +
                                     " --res " + kRes + " 2>/dev/null");
        });
    for (std::thread& t : workers) t.join();
    for (int i = 0; i < kStages; ++i) {
        const std::string end = JsonValue(outputs[i], "end");
        const std::string turns = JsonValue(outputs[i], "turns");
        ASSERT_FALSE(end.empty() || turns.empty()) << "stage " << StageAt(i) << ": " << outputs[i];
        results[i] = {StageAt(i), end == "clear", std::stoi(turns)};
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
