#include "stage_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace assets {

namespace {

// splitmix64: a stage's own generator, so no stage depends on another's draws.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % uint64_t(hi - lo + 1)); }

private:
    uint64_t state_;
};

// The stage on which each mechanic is first met: every other stage, never a tenth (harder)
// one, so that each new thing is followed by a stage that rests on what is known.
namespace intro {
constexpr int kCoin = 2, kTriangle = 4, kLaserCol = 6, kLaserRow = 8, kBomb = 12;
constexpr int kSlideRight = 14, kLaserCross = 16, kShield = 18, kDouble = 22, kSlideLeft = 24;
constexpr int kDeflector = 26, kBlink = 28, kTrap = 32, kSlideAlternate = 34, kInert = 36;
}  // namespace intro

const char* IntroName(int s) {
    switch (s) {
        case 1:
            return "squares, extra balls";
        case intro::kCoin:
            return "coins";
        case intro::kTriangle:
            return "triangles";
        case intro::kLaserCol:
            return "column laser";
        case intro::kLaserRow:
            return "row laser";
        case intro::kBomb:
            return "bomb";
        case intro::kSlideRight:
            return "rows slide right";
        case intro::kLaserCross:
            return "cross laser";
        case intro::kShield:
            return "shield";
        case intro::kDouble:
            return "double blocks";
        case intro::kSlideLeft:
            return "rows slide left";
        case intro::kDeflector:
            return "deflector";
        case intro::kBlink:
            return "blinking blocks";
        case intro::kTrap:
            return "trap";
        case intro::kSlideAlternate:
            return "rows slide both ways";
        case intro::kInert:
            return "inert rings";
        default:
            return "";
    }
}

// The pressure curve over the game (see MakeParams), tuned with the difficulty report of the
// simulator's player models.
constexpr double kPressureBase = 0.8, kPressureRise = 3.0, kPressureShape = 0.3;
constexpr double kPressureLate = 0.4;   // a late climb, where players have seen everything
constexpr double kHarderStage = 1.2;    // every tenth stage
constexpr double kTeachingStage = 0.8;  // a stage that brings a mechanic
constexpr double kRestStage = 0.9;      // the stage after it
constexpr double kOneWaySlide = 0.92;
// Each trap takes a ball for the volley; with more than two a stage became a wall.
constexpr int kMaxTraps = 2;

// The first stage teaches the squares and the extra balls.
bool IsIntroduction(int s) {
    return IntroName(s)[0] != 0;
}

enum class Pattern { kRandom, kSymmetric, kPillars, kDiagonal, kWaves, kChecker, kWalls, kDiamond };
constexpr int kPatternCount = 8;

using Mask = std::array<bool, 9>;

Mask PatternRow(Pattern p, int j, double density, int phase, Rng& rng) {
    Mask m{};
    density = std::clamp(density, 0.15, 0.85);
    switch (p) {
        case Pattern::kRandom:
            for (bool& b : m) b = rng.chance(density);
            break;
        case Pattern::kSymmetric:
            for (int i = 0; i <= 4; ++i) m[i] = m[8 - i] = rng.chance(density);
            break;
        case Pattern::kPillars:
            if (j % 6 == 5) break;  // a breathing row
            for (int i = 0; i < 9; ++i)
                m[i] = (i + phase) % 2 == 0 && rng.chance(std::min(1.0, density * 1.9));
            break;
        case Pattern::kDiagonal: {
            const int period = 4 + phase % 2;
            const int width = std::max(1, static_cast<int>(std::lround(density * period)));
            for (int i = 0; i < 9; ++i) m[i] = (i + j + phase) % period < width && rng.chance(0.92);
            break;
        }
        case Pattern::kWaves: {
            const double centre = 4 + 3.4 * std::sin(j * 0.55 + phase);
            const double half = density * 4.6;
            for (int i = 0; i < 9; ++i) m[i] = std::fabs(i - centre) <= half && rng.chance(0.9);
            break;
        }
        case Pattern::kChecker:
            for (int i = 0; i < 9; ++i)
                m[i] = (i + j) % 2 == 0 && rng.chance(std::min(1.0, density * 2.0));
            break;
        case Pattern::kWalls:
            if (j % 4 == 3) {
                m.fill(true);
                m[rng.range(0, 8)] = false;
                m[rng.range(0, 8)] = false;
            } else {
                for (bool& b : m) b = rng.chance(density * 0.55);
            }
            break;
        case Pattern::kDiamond: {
            const double y = (j + phase) % 8 - 3.5;
            for (int i = 0; i < 9; ++i) {
                const double d = std::fabs(i - 4.0) + std::fabs(y);
                m[i] = (d >= 2.5 && d <= 4.0) || rng.chance(density * 0.25);
            }
            break;
        }
    }
    return m;
}

struct Params {
    int rows, startBalls, moveMode;
    double perRow;         // blocks a row aims for
    double pointsPerBall;  // a block's points per ball the player has by then
    double pExtra, pSpecial, pCoin, pTrap, pInert, pTriangle, pDouble, pBlink, pHeavy;
    Pattern pattern;
    int phase;
    int forcedItem;  // an item the stage introduces, placed every other row; 0 none
};

Params MakeParams(int s, Rng& rng) {
    Params p{};
    const double t = (s - 1) / double(kStageCount - 1);
    const bool boss = s % 10 == 0;
    p.rows = 10 + static_cast<int>(std::lround(32 * std::pow(t, 0.85))) + (boss ? 3 : 0);
    p.startBalls = 4 + static_cast<int>(std::lround(26 * t));
    p.perRow = 3.0 + 3.2 * t;
    // Points entering per row per ball: the stage's pressure. It climbs fastest early, where
    // a player learns quickly, and every tenth stage is a harder one.
    double pressure =
        kPressureBase + kPressureRise * std::pow(t, kPressureShape) + kPressureLate * t * t * t;
    if (boss) pressure *= kHarderStage;
    if (IsIntroduction(s)) pressure *= kTeachingStage;
    if (s > 1 && IsIntroduction(s - 1)) pressure *= kRestStage;
    p.pointsPerBall = pressure / p.perRow;
    p.pExtra = 0.85 - 0.25 * t;
    p.pSpecial = s >= intro::kLaserCol ? 0.12 + 0.14 * t : 0;
    p.pCoin = s >= intro::kCoin ? (s == intro::kCoin ? 0.35 : 0.08) : 0;
    p.pTrap = s >= intro::kTrap ? (s == intro::kTrap ? 0.2 : 0.02 + 0.05 * t) : 0;
    p.pInert = s >= intro::kInert ? (s == intro::kInert ? 0.25 : 0.025) : 0;
    p.pTriangle = s >= intro::kTriangle ? (s == intro::kTriangle ? 0.4 : 0.08 + 0.17 * t) : 0;
    p.pDouble = s >= intro::kDouble ? (s == intro::kDouble ? 0.25 : 0.04 + 0.08 * t) : 0;
    p.pBlink = s >= intro::kBlink ? (s == intro::kBlink ? 0.25 : 0.03 + 0.07 * t) : 0;
    p.pHeavy = s >= 20 ? 0.06 : 0;
    switch (s) {
        case intro::kLaserCol:
            p.forcedItem = cell::kLaserCol;
            break;
        case intro::kLaserRow:
            p.forcedItem = cell::kLaserRow;
            break;
        case intro::kBomb:
            p.forcedItem = cell::kBomb;
            break;
        case intro::kLaserCross:
            p.forcedItem = cell::kLaserCross;
            break;
        case intro::kShield:
            p.forcedItem = cell::kShield;
            break;
        case intro::kDeflector:
            p.forcedItem = cell::kDeflector;
            break;
        default:
            p.forcedItem = 0;
    }
    // Sliding is met one direction at a time, then mixed.
    if (s < intro::kSlideRight)
        p.moveMode = 1;
    else if (s == intro::kSlideRight)
        p.moveMode = 2;
    else if (s < intro::kSlideLeft)
        p.moveMode = rng.chance(0.5) ? 1 : 2;
    else if (s == intro::kSlideLeft)
        p.moveMode = 3;
    else if (s < intro::kSlideAlternate)
        p.moveMode = rng.range(1, 3);
    else if (s == intro::kSlideAlternate)
        p.moveMode = 0;
    else {
        const double u = rng.unit();
        p.moveMode = u < 0.45 ? 1 : u < 0.65 ? 0 : u < 0.825 ? 2 : 3;
    }
    // Rows that all slide one way carry the blocks away from where the balls gather: the
    // report's players lost such stages clearly more often than their neighbours.
    if (p.moveMode == 2 || p.moveMode == 3) p.pointsPerBall *= kOneWaySlide;
    if (s <= intro::kInert)
        p.pattern = s % 2 ? Pattern::kRandom : Pattern::kSymmetric;
    else if (boss)
        p.pattern = rng.chance(0.5) ? Pattern::kWalls : Pattern::kDiamond;
    else
        p.pattern = static_cast<Pattern>(rng.range(0, kPatternCount - 1));
    p.phase = rng.range(0, 7);
    return p;
}

// A triangle whose slope faces the open side of its run of blocks.
int TriangleKind(const Mask& m, int i, Rng& rng) {
    const bool leftOpen = i == 0 || !m[i - 1], rightOpen = i == 8 || !m[i + 1];
    const bool up = rng.chance(0.6);
    if (rightOpen && !leftOpen) return up ? cell::kTriBL : cell::kTriTL;
    if (leftOpen && !rightOpen) return up ? cell::kTriBR : cell::kTriTR;
    return rng.range(cell::kTriBL, cell::kTriTR);
}

int PickSpecial(int s, Rng& rng) {
    struct W {
        int kind, from;
        double weight;
    };
    const W table[] = {
        {cell::kLaserCol, intro::kLaserCol, 1.0}, {cell::kLaserRow, intro::kLaserRow, 1.0},
        {cell::kBomb, intro::kBomb, 1.0},         {cell::kLaserCross, intro::kLaserCross, 0.6},
        {cell::kShield, intro::kShield, 0.6},     {cell::kDeflector, intro::kDeflector, 0.6}};
    double total = 0;
    for (const W& w : table)
        if (s >= w.from) total += w.weight;
    double u = rng.unit() * total;
    for (const W& w : table) {
        if (s < w.from) continue;
        if ((u -= w.weight) < 0) return w.kind;
    }
    return cell::kLaserCol;
}

int EntryVolley(int j) {
    return std::max(0, j - 5);
}

}  // namespace

bool IsBlock(int kind) {
    return kind >= cell::kSquare && kind <= cell::kTriTR;
}

int LoadedHp(const StageCell& c) {
    if (c.sub == cell::kSubBlink) return static_cast<int>(static_cast<float>(c.hp) * 1.5f);
    if (c.sub == cell::kSubDouble) return c.hp * 2;
    return c.hp;
}

// Stages whose first draw play testing found unfair (a lone block left where the volleys do
// not reach it, or a wall: the difficulty report's players clearing it far less often than
// its neighbours): they take a later draw of their generator instead.
int Redraws(int s) {
    static const int table[][2] = {{156, 1}, {188, 1}, {192, 1}, {217, 1}, {232, 1},
                                   {252, 2}, {269, 1}, {271, 2}, {276, 1}};
    for (const auto& t : table)
        if (t[0] == s) return t[1];
    return 0;
}

StageDesign DesignStage(int s) {
    Rng rng(static_cast<uint64_t>(s) + 1000003ull * Redraws(s));
    const Params p = MakeParams(s, rng);
    StageDesign d;
    d.number = s;
    d.startBalls = p.startBalls;
    d.moveMode = p.moveMode;
    d.introduces = IntroName(s);

    // Rows in the order they enter: entering[0] comes first.
    std::vector<std::array<StageCell, 9>> entering(p.rows);
    std::vector<int> extras(p.rows, 0);
    const double density = p.perRow / 9.0;
    int traps = 0;
    for (int j = 0; j < p.rows; ++j) {
        Mask m = PatternRow(p.pattern, j, density, p.phase, rng);
        int count = static_cast<int>(std::count(m.begin(), m.end(), true));
        if (j == 0 && count < 2) {
            m[2] = m[6] = true;
            count = static_cast<int>(std::count(m.begin(), m.end(), true));
        }
        if (count == 9) {
            m[rng.range(0, 8)] = false;  // always a way through
            --count;
        }
        // The balls the player has while this row is on the board: the start balls and the
        // extra balls of rows that entered at least two volleys earlier.
        int balls = p.startBalls;
        for (int k = 0; k < j; ++k)
            if (EntryVolley(k) + 2 <= EntryVolley(j)) balls += extras[k];
        std::array<StageCell, 9>& row = entering[j];
        for (int i = 0; i < 9; ++i) {
            if (!m[i]) continue;
            StageCell& c = row[i];
            c.kind = rng.chance(p.pTriangle) ? static_cast<int16_t>(TriangleKind(m, i, rng))
                                             : static_cast<int16_t>(cell::kSquare);
            // A row carries the stage's pressure whatever its pattern: sparse rows get stronger
            // blocks, dense rows weaker ones.
            const double share = std::clamp(p.perRow / std::max(count, 1), 0.6, 1.8);
            double hp = p.pointsPerBall * balls * share * (0.75 + 0.5 * rng.unit());
            if (rng.chance(p.pHeavy)) hp *= 1.6;
            int points = std::clamp(static_cast<int>(std::lround(hp)), 1, 999);
            if (rng.chance(p.pDouble)) {
                c.sub = cell::kSubDouble;
                points = std::clamp(static_cast<int>(std::lround(points * 0.8)), 1, 499);
            } else if (rng.chance(p.pBlink)) {
                c.sub = cell::kSubBlink;
                points = std::clamp(static_cast<int>(std::lround(points / 1.5)), 1, 666);
            }
            c.hp = points;
        }
        // Items go into empty cells.
        std::vector<int> free;
        for (int i = 0; i < 9; ++i)
            if (!m[i]) free.push_back(i);
        auto place = [&](int kind) {
            if (free.empty()) return false;
            const int pick = rng.range(0, static_cast<int>(free.size()) - 1);
            row[free[pick]].kind = static_cast<int16_t>(kind);
            free.erase(free.begin() + pick);
            return true;
        };
        if (rng.chance(p.pExtra) && place(cell::kExtraBall)) extras[j] = 1;
        if (p.forcedItem && j % 2 == 1)
            place(p.forcedItem);
        else if (rng.chance(p.pSpecial))
            place(PickSpecial(s, rng));
        if (rng.chance(p.pCoin)) place(cell::kCoin);
        if (rng.chance(p.pTrap) && traps < kMaxTraps && place(cell::kTrap)) ++traps;
        if (rng.chance(p.pInert)) place(cell::kInert);
    }
    d.rows.assign(entering.rbegin(), entering.rend());

    // The score bar fills at about what a steady player scores: k blocks a volley give
    // 10 (1 + ... + k) points.
    int blocks = 0;
    for (const auto& row : d.rows)
        for (const StageCell& c : row) blocks += IsBlock(c.kind);
    const double volleys = std::max(1, p.rows - 3);
    const double k = blocks / volleys;
    const double estimate = volleys * 10 * k * (k + 1) / 2 * 0.6;
    d.targetScore = std::max(100, static_cast<int>(std::lround(estimate / 50)) * 50);
    return d;
}

const std::vector<StageDesign>& DesignAllStages() {
    static const std::vector<StageDesign> stages = [] {
        std::vector<StageDesign> v;
        for (int s = 1; s <= kStageCount; ++s) v.push_back(DesignStage(s));
        return v;
    }();
    return stages;
}

StageSummary Summarize(const StageDesign& d) {
    StageSummary m;
    m.stage = d.number;
    m.rows = static_cast<int>(d.rows.size());
    m.startBalls = d.startBalls;
    m.moveMode = d.moveMode;
    m.targetScore = d.targetScore;
    for (const auto& row : d.rows)
        for (const StageCell& c : row) {
            if (IsBlock(c.kind)) {
                ++m.blocks;
                const int hp = LoadedHp(c);
                m.hpTotal += hp;
                m.hpMax = std::max(m.hpMax, hp);
                if (c.kind != cell::kSquare) ++m.triangles;
                if (c.sub == cell::kSubDouble) ++m.doubles;
                if (c.sub == cell::kSubBlink) ++m.blinks;
            } else if (c.kind >= cell::kExtraBall && c.kind <= cell::kTrap) {
                ++m.items[c.kind];
            }
        }
    return m;
}

const std::vector<std::string>& ReportColumns() {
    static const std::vector<std::string> columns = {
        "stage",     "rows",        "blocks", "balls",     "mode",  "hp_max",
        "hp_total",  "triangles",   "double", "blink",     "extra", "laser_col",
        "laser_row", "laser_cross", "shield", "deflector", "bomb",  "coin",
        "inert",     "trap",        "target", "new"};
    return columns;
}

std::string StageReport() {
    std::ostringstream out;
    const auto& cols = ReportColumns();
    for (size_t i = 0; i < cols.size(); ++i) out << (i ? " " : "") << cols[i];
    out << "\n";
    for (const StageDesign& d : DesignAllStages()) {
        const StageSummary m = Summarize(d);
        const auto& it = m.items;
        out << m.stage << " " << m.rows << " " << m.blocks << " " << m.startBalls << " "
            << m.moveMode << " " << m.hpMax << " " << m.hpTotal << " " << m.triangles << " "
            << m.doubles << " " << m.blinks << " " << it[cell::kExtraBall] << " "
            << it[cell::kLaserCol] << " " << it[cell::kLaserRow] << " " << it[cell::kLaserCross]
            << " " << it[cell::kShield] << " " << it[cell::kDeflector] << " " << it[cell::kBomb]
            << " " << it[cell::kCoin] << " " << it[cell::kInert] + it[cell::kInert2] << " "
            << it[cell::kTrap] << " " << m.targetScore << " ";
        std::string intro = d.introduces.empty() ? "-" : d.introduces;
        std::replace(intro.begin(), intro.end(), ' ', '_');
        out << intro << "\n";
    }
    return out.str();
}

}  // namespace assets
