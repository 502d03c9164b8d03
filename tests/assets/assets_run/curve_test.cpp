// The difficulty curve for people: the simulator's difficulty report over every stage, with the
// casual and the good player, held to the figures the stages were tuned for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kSim = std::string(TAMBLE_BINARY_DIR) + "/bin/tamble-sim";
const std::string kRes = std::string(TAMBLE_BINARY_DIR) + "/res";

// The figures. Runs are deterministic, so these hold or fail the same each time; they have a
// margin over what the tuned stages measure (in the comments) for the noise of six runs.
constexpr double kCasualEarlyClear = 0.95;  // stages 1-20, casual (measured 1.00)
constexpr double kMaxNeighbourStep = 0.84;  // |clear rate difference| of neighbours (0.67)
constexpr double kMaxDip = 0.67;            // a stage under the mean of its four neighbours (0.56)
constexpr double kMaxBlockStep = 0.05;      // a block of 30 stages above the one before (none)
constexpr double kLateCasualClear = 0.85;   // each block of 30 from stage 151, at most (0.78)
constexpr double kMaxRecallRate = 0.01;     // recalled volleys over the game (0.21%, 0.34%)
constexpr double kMaxStageRecallRate = 0.05;  // on any one stage (2.8%)
constexpr int kSeeds = 6;

struct Stage {
    int stage;
    std::map<std::string, double> v;  // column name to value; "-" as -1
};

std::vector<Stage> ReadReport(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> columns;
    std::vector<Stage> stages;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        if (w[0] == "stage") {
            columns = w;
            continue;
        }
        if (columns.empty() || w.size() != columns.size()) continue;
        Stage s{std::atoi(w[0].c_str()), {}};
        for (size_t i = 1; i + 1 < w.size(); ++i)
            s.v[columns[i]] = w[i] == "-" ? -1 : std::atof(w[i].c_str());
        stages.push_back(s);
    }
    return stages;
}

class Curve : public ::testing::Test {
protected:
    void SetUp() override {
        struct stat st;
        ASSERT_EQ(stat(kSim.c_str(), &st), 0) << kSim << " is missing: build tamble-sim";
        char pattern[] = "/tmp/tamble-curve-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::vector<Stage> Report(const std::string& stages) {
        const unsigned jobs = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
        const std::string command = kSim + " --difficulty --stages " + stages + " --seeds " +
                                    std::to_string(kSeeds) + " --jobs " + std::to_string(jobs) +
                                    " --res " + kRes + " --out " + dir + " > " + dir +
                                    "/log.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        struct stat st;
        EXPECT_EQ(stat((dir + "/difficulty.png").c_str(), &st), 0) << "no picture";
        return ReadReport(dir + "/difficulty.txt");
    }
    std::string dir;
};

double Mean(const std::vector<Stage>& stages, const std::string& column, int from, int to) {
    double sum = 0;
    int n = 0;
    for (const Stage& s : stages)
        if (s.stage >= from && s.stage <= to) sum += s.v.at(column), ++n;
    return n ? sum / n : 0;
}

bool Harder(int stage) {
    return stage % 10 == 0;
}

TEST_F(Curve, TheCasualPlayerClearsTheFirstStagesAlmostAlways) {
    const std::vector<Stage> stages = Report("1-20");
    ASSERT_EQ(stages.size(), 20u);
    EXPECT_GE(Mean(stages, "casual_clear", 1, 20), kCasualEarlyClear);
    EXPECT_GE(Mean(stages, "good_clear", 1, 20), kCasualEarlyClear);
    for (const Stage& s : stages) EXPECT_GT(s.v.at("casual_clear"), 0.5) << "stage " << s.stage;
}

// The whole game, each player six times a stage: a few minutes on two cores, many times that
// under the sanitizers, where the first stages above are played and this is left out.
TEST_F(Curve, TheClearRateFallsSmoothlyWithoutWallsOrTrivialLateStages) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the whole curve is played in the plain build";
#endif
    const std::vector<Stage> stages = Report("1-300");
    ASSERT_EQ(stages.size(), 300u);
    for (const std::string model : {"casual", "good"}) {
        SCOPED_TRACE(model);
        const std::string clear = model + "_clear";
        // Outside the tenth stages, which are planned harder. Six runs a stage leave a noise
        // of about 0.2 on each rate: the figures catch walls, not that noise.
        for (size_t i = 2; i + 2 < stages.size(); ++i) {
            if (Harder(stages[i].stage)) continue;
            double sum = 0;
            int n = 0;
            for (size_t k : {i - 2, i - 1, i + 1, i + 2})
                if (!Harder(stages[k].stage)) sum += stages[k].v.at(clear), ++n;
            EXPECT_LE(sum / n - stages[i].v.at(clear), kMaxDip)
                << "stage " << stages[i].stage << " is a wall";
        }
        for (size_t i = 1; i < stages.size(); ++i) {
            if (Harder(stages[i].stage) || Harder(stages[i - 1].stage)) continue;
            EXPECT_LE(std::fabs(stages[i].v.at(clear) - stages[i - 1].v.at(clear)),
                      kMaxNeighbourStep + 1e-9)
                << "a wall between stages " << stages[i - 1].stage << " and " << stages[i].stage;
        }
        double before = 1.0, recalls = 0;
        for (int from = 1; from <= 271; from += 30) {
            const double block = Mean(stages, clear, from, from + 29);
            EXPECT_LE(block, before + kMaxBlockStep) << "stages " << from << "-" << from + 29;
            before = block;
        }
        for (const Stage& s : stages) {
            recalls += s.v.at(model + "_recall");
            EXPECT_LE(s.v.at(model + "_recall"), kMaxStageRecallRate) << "stage " << s.stage;
        }
        EXPECT_LE(recalls / stages.size(), kMaxRecallRate);
        std::printf("%s: clear rate by 30 stages:", model.c_str());
        for (int from = 1; from <= 271; from += 30)
            std::printf(" %.2f", Mean(stages, clear, from, from + 29));
        std::printf("; recalled volleys %.2f%%\n", 100 * recalls / stages.size());
    }
    // Late stages are a challenge for a casual player, and the good player does better.
    for (int from = 151; from <= 271; from += 30)
        EXPECT_LE(Mean(stages, "casual_clear", from, from + 29), kLateCasualClear) << from;
    EXPECT_GT(Mean(stages, "good_clear", 151, 300), Mean(stages, "casual_clear", 151, 300) + 0.1);
}

}  // namespace
