// The 300 stage maps: read back through the game's own data-file reader, within the format's
// and the board's rules, with mechanics introduced one at a time and a rising curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "map_file.h"
#include "save/data_file.h"
#include "stage_design.h"
#include "support/record_env.h"

namespace {

using assets::StageCell;
using assets::StageDesign;
namespace cell = assets::cell;

// What CGame::LoadMap reads: the header, the rows of columns 1 to 9, the trailer's last value.
struct LoadedMap {
    int rows = 0, startBalls = 0, targetScore = 0, moveMode = 0;
    std::vector<StageCell> cells;
};

LoadedMap ReadLikeTheGame(const std::string& path) {
    DataFileCtrl file;
    LoadedMap m;
    EXPECT_EQ(file.Open(path.c_str()), 1) << path;
    int header[21];
    for (int& v : header) v = file.ReadInt();
    m.rows = header[0];
    m.startBalls = header[6];
    m.targetScore = header[8];
    for (int i = 0; i < m.rows * 9; ++i) {
        StageCell c;
        c.kind = file.ReadShort();
        c.sub = file.ReadShort();
        c.hp = file.ReadInt();
        m.cells.push_back(c);
    }
    for (int i = 0; i <= m.rows; ++i) m.moveMode = file.ReadInt();
    EXPECT_EQ(file.pos, file.size) << path << ": bytes left after the trailer";
    file.Close();
    return m;
}

class StageMaps : public testenv::RecordEnv {};

TEST_F(StageMaps, EveryStageReadsBackThroughTheGamesReader) {
    for (const StageDesign& d : assets::DesignAllStages()) {
        const std::vector<uint8_t> bytes = assets::EncodeMap(d);
        const std::string name = std::to_string(d.number) + ".map";
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const LoadedMap m = ReadLikeTheGame(name);
        ASSERT_EQ(m.rows, static_cast<int>(d.rows.size())) << d.number;
        EXPECT_EQ(m.startBalls, d.startBalls);
        EXPECT_EQ(m.targetScore, d.targetScore);
        EXPECT_EQ(m.moveMode, d.moveMode);
        for (size_t r = 0; r < d.rows.size(); ++r)
            for (int c = 0; c < 9; ++c) {
                const StageCell& a = d.rows[r][c];
                const StageCell& b = m.cells[r * 9 + c];
                EXPECT_TRUE(a.kind == b.kind && a.sub == b.sub && a.hp == b.hp)
                    << d.number << " row " << r << " col " << c;
            }
        StageDesign again;
        ASSERT_TRUE(assets::DecodeMap(bytes, &again));
        EXPECT_EQ(again.rows.size(), d.rows.size());
    }
}

TEST(StageDesign, ShortOrTruncatedMapsDoNotDecode) {
    std::vector<uint8_t> bytes = assets::EncodeMap(assets::DesignStage(5));
    StageDesign out;
    bytes.resize(bytes.size() - 4);  // the trailer's last value is the move mode
    EXPECT_FALSE(assets::DecodeMap(bytes, &out));
    bytes.resize(40);
    EXPECT_FALSE(assets::DecodeMap(bytes, &out));
}

TEST(StageDesign, CellsFollowTheRulesOfTheBoard) {
    for (const StageDesign& d : assets::DesignAllStages()) {
        SCOPED_TRACE(d.number);
        EXPECT_GE(d.rows.size(), 10u);
        EXPECT_GE(d.startBalls, 1);
        EXPECT_GE(d.targetScore, 100);
        EXPECT_GE(d.moveMode, 0);
        EXPECT_LE(d.moveMode, 3);
        int blocks = 0;
        for (const auto& row : d.rows)
            for (const StageCell& c : row) {
                EXPECT_GE(c.kind, 0);
                EXPECT_LE(c.kind, 16);
                // Kind 15 would show the ball's picture on the cell's corner.
                EXPECT_NE(c.kind, cell::kInert2);
                if (assets::IsBlock(c.kind)) {
                    ++blocks;
                    EXPECT_GE(c.hp, 1);
                    EXPECT_LE(assets::LoadedHp(c), 999);  // three digits fit a block
                    EXPECT_TRUE(c.sub == 0 || c.sub == cell::kSubDouble ||
                                c.sub == cell::kSubBlink);
                } else {
                    EXPECT_EQ(c.hp, 0);
                    EXPECT_EQ(c.sub, 0);
                }
            }
        EXPECT_GE(blocks, static_cast<int>(d.rows.size()));
        // The first row to enter (the map's last) has blocks, and no row is closed wall to
        // wall.
        int first = 0;
        for (const StageCell& c : d.rows.back()) first += assets::IsBlock(c.kind);
        EXPECT_GE(first, 2);
        for (const auto& row : d.rows) {
            int n = 0;
            for (const StageCell& c : row) n += assets::IsBlock(c.kind);
            EXPECT_LT(n, 9);
        }
    }
}

// The stage on which a mechanic first shows.
int FirstStage(bool (*has)(const StageDesign&)) {
    for (const StageDesign& d : assets::DesignAllStages())
        if (has(d)) return d.number;
    return 0;
}

template <int Kind>
bool HasKind(const StageDesign& d) {
    for (const auto& row : d.rows)
        for (const StageCell& c : row)
            if (Kind == 2 ? c.kind >= 2 && c.kind <= 5 : c.kind == Kind) return true;
    return false;
}
template <int Sub>
bool HasSub(const StageDesign& d) {
    for (const auto& row : d.rows)
        for (const StageCell& c : row)
            if (c.sub == Sub) return true;
    return false;
}
template <int Mode>
bool HasMode(const StageDesign& d) {
    return d.moveMode == Mode;
}

TEST(StageDesign, MechanicsArriveOneAtATimeOverTheFirstStages) {
    struct Intro {
        const char* what;
        bool (*has)(const StageDesign&);
        int stage;
    };
    const Intro intros[] = {
        {"extra ball", HasKind<cell::kExtraBall>, 1},
        {"no sliding", HasMode<1>, 1},
        {"coin", HasKind<cell::kCoin>, 2},
        {"triangle", HasKind<2>, 4},
        {"column laser", HasKind<cell::kLaserCol>, 6},
        {"row laser", HasKind<cell::kLaserRow>, 8},
        {"bomb", HasKind<cell::kBomb>, 12},
        {"slide right", HasMode<2>, 14},
        {"cross laser", HasKind<cell::kLaserCross>, 16},
        {"shield", HasKind<cell::kShield>, 18},
        {"double", HasSub<cell::kSubDouble>, 22},
        {"slide left", HasMode<3>, 24},
        {"deflector", HasKind<cell::kDeflector>, 26},
        {"blinking", HasSub<cell::kSubBlink>, 28},
        {"trap", HasKind<cell::kTrap>, 32},
        {"slide both ways", HasMode<0>, 34},
        {"inert ring", HasKind<cell::kInert>, 36},
    };
    std::map<int, int> perStage;
    for (const Intro& i : intros) {
        EXPECT_EQ(FirstStage(i.has), i.stage) << i.what;
        // The report's `new` column names it on that stage.
        EXPECT_FALSE(assets::DesignAllStages()[i.stage - 1].introduces.empty()) << i.what;
        ++perStage[i.stage];
    }
    for (const auto& p : perStage)
        if (p.first > 1) {
            EXPECT_EQ(p.second, 1) << "stage " << p.first;
            // A new mechanic never comes on a harder tenth stage, nor right after another.
            EXPECT_NE(p.first % 10, 0) << "stage " << p.first;
            EXPECT_EQ(perStage.count(p.first + 1), 0u) << "stage " << p.first;
        }
}

// A stage that brings a mechanic is easier than the stages around it; every tenth stage is
// harder.
TEST(StageDesign, TeachingStagesAreEasierAndTenthStagesHarder) {
    auto pressure = [](int s) {
        const StageDesign& d = assets::DesignAllStages()[s - 1];
        const auto m = assets::Summarize(d);
        return double(m.hpTotal) / m.rows / (d.startBalls + m.items[cell::kExtraBall] / 2.0);
    };
    // Over the stages, since a stage's own draws blur its figure: the trend is the mean of the
    // stages three before and three after.
    double teaching = 0;
    const int intros[] = {4, 6, 8, 12, 14, 16, 18, 22, 24, 26, 28, 32, 34, 36};
    for (int s : intros) {
        teaching += pressure(s) / ((pressure(s - 3) + pressure(s + 3)) / 2);
    }
    EXPECT_LT(teaching / std::size(intros), 0.95);
    int harder = 0;
    for (int s = 20; s <= 300; s += 10)
        harder += pressure(s) > (pressure(s - 2) + pressure(s + 2)) / 2;
    EXPECT_GE(harder, 25) << "of 29 tenth stages";
}

// Mean over stages [from, to] of a per-stage number.
template <typename F>
double Mean(int from, int to, F f) {
    double sum = 0;
    for (int s = from; s <= to; ++s) sum += f(assets::DesignAllStages()[s - 1]);
    return sum / (to - from + 1);
}

TEST(StageDesign, TheCurveRisesDecadeByDecade) {
    auto rows = [](const StageDesign& d) { return double(d.rows.size()); };
    auto balls = [](const StageDesign& d) { return double(d.startBalls); };
    // Points a row brings per ball the player has on the way (his start balls and, on
    // average, half of the stage's extra balls): the stage's pressure.
    auto pressure = [](const StageDesign& d) {
        const auto m = assets::Summarize(d);
        return double(m.hpTotal) / m.rows / (d.startBalls + m.items[cell::kExtraBall] / 2.0);
    };
    double lastRows = 0, lastBalls = 0, lastPressure = 0;
    for (int from = 1; from <= 291; from += 30) {
        const double r = Mean(from, from + 29, rows), b = Mean(from, from + 29, balls),
                     p = Mean(from, from + 29, pressure);
        EXPECT_GT(r, lastRows) << from;
        EXPECT_GT(b, lastBalls) << from;
        EXPECT_GT(p, lastPressure * 0.97) << from;
        lastRows = r, lastBalls = b, lastPressure = p;
    }
    EXPECT_GT(Mean(271, 300, pressure), 2 * Mean(1, 30, pressure));
}

TEST(StageDesign, EveryStageIsTheSameEachTimeItIsDesigned) {
    for (int s : {1, 16, 150, 300}) {
        const std::vector<uint8_t> a = assets::EncodeMap(assets::DesignStage(s));
        const std::vector<uint8_t> b = assets::EncodeMap(assets::DesignStage(s));
        EXPECT_EQ(a, b) << s;
    }
}

}  // namespace
