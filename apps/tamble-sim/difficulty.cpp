/*
 * Plays a range of stages with each report model by starting this same program once for each
 * stage, model and seed, several at a time. Worker threads store the printed JSON by run index,
 * and after they have joined, the main thread cuts the results into groups in that same order.
 * Summarize turns a group into figures, which feed the text table, the printed summary and the
 * chart. A single missing result stops the report before it writes the table or the chart.
 */
#include "difficulty.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "difficulty_chart.h"
#include "process_output.h"
#include "simulator.h"
#include "stage_design.h"

const std::vector<std::string> kReportModels = {"casual", "good"};

namespace {

// Single quotes around a path for the shell, its own quotes escaped.
std::string Quoted(const std::string& text) {
    // Inside single quotes the shell expands nothing, so only the quote itself needs care: it
    // closes the string, adds an escaped quote and opens it again. it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Multiples of ten; the summary leaves them out when it compares neighbouring stages.
bool IsHarderStage(int s) {
    return s % 10 == 0;
}

}  // namespace

int WalletAtStage(int stage) {
    // The first term is the sum of 1 to stage - 1, the second a cap. Stage 10 gives 45 and stage
    // 15 gives 105; from stage 16 on the cap is lower, with 116 there instead of 120.
    return std::min(stage * (stage - 1) / 2, 100 + stage);
}

ModelStage Summarize(const std::vector<std::string>& results) {
    ModelStage m;
    std::vector<int> turns;
    int volleys = 0, recalls = 0, warned = 0;
    double coins = 0;
    for (const std::string& text : results) {
        const Json::Value r = ParseSimResult(text);
        // A run that failed or printed no object is skipped and not counted in runs, so the caller
        // can find failures by comparing runs with the number of results.
        if (!r.isMember("end")) continue;
        ++m.runs;
        const int t = r["turns"].asInt();
        if (r["end"].asString() == "clear") {
            ++m.clears;
            // Only cleared runs enter the median; volleys, recalls, warnings and coins below count
            // lost runs as well.
            turns.push_back(t);
        }
        volleys += t;
        recalls += r["recalls"].asInt();
        warned += r["warnings"].asInt() > 0;
        coins += r["coinsEarned"].asInt();
    }
    if (!turns.empty()) {
        std::sort(turns.begin(), turns.end());
        const size_t n = turns.size();
        // An even count takes the mean of the middle two: 7, 9, 12, 14 gives 10.5. Dividing by 2.0
        // keeps the half.
        m.medianTurns = n % 2 ? turns[n / 2] : (turns[n / 2 - 1] + turns[n / 2]) / 2.0;
    }
    if (m.runs) {
        m.warnRate = double(warned) / m.runs;
        m.coins = coins / m.runs;
    }
    // Taken over the volleys of all counted runs together, so a long run weighs more than a short
    // one: 3 recalls in 60 volleys give 0.05.
    if (volleys) m.recallRate = double(recalls) / volleys;
    return m;
}

std::string DifficultyTable(const std::vector<StageLine>& lines) {
    std::string out = "stage";
    for (const std::string& m : kReportModels)
        for (const char* c : {"clear", "turns", "warn", "recall", "coins"})
            out += " " + m + "_" + c;
    out += " new\n";
    char cell[64];
    for (const StageLine& l : lines) {
        out += std::to_string(l.stage);
        for (const ModelStage& m : l.models) {
            const double clear = m.runs ? double(m.clears) / m.runs : 0;
            // A negative median means that no run was cleared. A dash takes its place so that the
            // row keeps as many columns as the header.
            if (m.medianTurns < 0)
                snprintf(cell, sizeof cell, " %.2f - %.2f %.3f %.0f", clear, m.warnRate,
                         m.recallRate, m.coins);
            else
                snprintf(cell, sizeof cell, " %.2f %g %.2f %.3f %.0f", clear, m.medianTurns,
                         m.warnRate, m.recallRate, m.coins);
            out += cell;
        }
        std::string intro = l.introduces.empty() ? "-" : l.introduces;
        // Columns are separated by spaces, so the spaces within a text become underscores to keep
        // it one column.
        std::replace(intro.begin(), intro.end(), ' ', '_');
        out += " " + intro + "\n";
    }
    return out;
}

// Checks the stages, runs the simulations, sums them up, then writes the table and the picture.
// Returns 2 for an empty range and 1 when a run or the picture fails; a failed resource check
// returns its own code.
int RunDifficultyReport(const SimOptions& options, const std::string& self) {
    const std::string res = SimResourceFolder(options);
    const int first = options.firstStage, last = std::min(options.lastStage, assets::kStageCount);
    if (first > last) {
        fprintf(stderr, "tamble-sim: no stage in %d-%d\n", first, last);
        return 2;
    }
    // Resources are checked for the whole range first, so a missing one ends the report before any
    // simulation is started.
    for (int s = first; s <= last; ++s) {
        SimOptions one = options;
        one.stage = s;
        if (const int code = CheckSimResources(one)) return code;
    }
    // mkdir also reports failure for a folder that already exists, so its result does not decide
    // anything here.
    mkdir(options.outDir.c_str(), 0777);

    struct Run {
        int stage, model;
        unsigned seed;
    };
    std::vector<Run> runs;
    for (int s = first; s <= last; ++s)
        for (int m = 0; m < static_cast<int>(kReportModels.size()); ++m)
            for (int k = 1; k <= options.seeds; ++k) runs.push_back({s, m, unsigned(k)});
    // Sized before the workers start, so the vector does not move while they run. Each worker
    // writes only the elements whose index it drew, which needs no lock.
    std::vector<std::string> outputs(runs.size());
    std::atomic<size_t> next{0};
    // hardware_concurrency may return 0 when the count is unknown; the max keeps at least one
    // worker.
    const unsigned jobs = options.jobs > 0 ? unsigned(options.jobs)
                                           : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < jobs; ++w)
        workers.emplace_back([&] {
            // The atomic increment hands out each index once. A worker that draws an index past
            // the end stops.
            for (size_t i = next++; i < runs.size(); i = next++) {
                const Run& r = runs[i];
                // The child's error output is discarded, so a failure is noticed later as a result
                // without "end". --stats asks for the warning, recall and coin counts that
                // Summarize reads.
                outputs[i] = CaptureOutput(
                    Quoted(self) + " --stage " + std::to_string(r.stage) + " --stats --player " +
                    kReportModels[r.model] + " --seed " + std::to_string(r.seed) +
                    " --speed 4 --coins " + std::to_string(WalletAtStage(r.stage)) + " --res " +
                    Quoted(res) + " 2>/dev/null");
            }
        });
    for (std::thread& t : workers) t.join();

    std::vector<StageLine> lines;
    size_t at = 0;
    for (int s = first; s <= last; ++s) {
        StageLine line;
        line.stage = s;
        line.introduces = assets::DesignStage(s).introduces;
        for (size_t m = 0; m < kReportModels.size(); ++m) {
            // Relies on the runs being queued by stage, then model, then seed. With 5 seeds and
            // two models, the first stage uses outputs 0-4 and 5-9, and the second stage starts at
            // 10. Changing the order of the queueing loops would mix up the groups.
            std::vector<std::string> results(outputs.begin() + at,
                                             outputs.begin() + at + options.seeds);
            at += options.seeds;
            line.models.push_back(Summarize(results));
            // Beyond this point runs equals the number of seeds, which the option check keeps at 1
            // or more, so the divisions by runs below are not by zero.
            if (line.models.back().runs < options.seeds) {
                fprintf(stderr, "tamble-sim: stage %d: a run of the %s player failed\n", s,
                        kReportModels[m].c_str());
                return 1;
            }
        }
        lines.push_back(line);
    }

    const std::string table = DifficultyTable(lines);
    fputs(table.c_str(), stdout);
    const std::string tablePath = options.outDir + "/difficulty.txt";
    std::ofstream(tablePath) << table;

    // The summary: the figures the curve is held to.
    for (size_t m = 0; m < kReportModels.size(); ++m) {
        double early = 0, volleys = 0, recalls = 0, worstStep = 0;
        int earlyN = 0, worstAt = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const ModelStage& ms = lines[i].models[m];
            const double rate = double(ms.clears) / ms.runs;
            if (lines[i].stage <= 20) early += rate, ++earlyN;
            // Counts stages, not single volleys. The printed figure is therefore the mean of the
            // stages' recall rates, with the same weight for each stage.
            volleys += 1;
            recalls += ms.recallRate;
            // A step into or out of a multiple of ten is skipped: 9 to 10 and 10 to 11 do not
            // count, 11 to 12 does. The step is credited to the later stage, and worstAt stays 0
            // when no step is above zero.
            if (i > 0 && !IsHarderStage(lines[i].stage) && !IsHarderStage(lines[i - 1].stage)) {
                const ModelStage& prev = lines[i - 1].models[m];
                const double step = std::fabs(rate - double(prev.clears) / prev.runs);
                if (step > worstStep) worstStep = step, worstAt = lines[i].stage;
            }
        }
        printf(
            "# %s: stages 1-20 cleared %.1f%%; largest step between neighbours %.2f (stage %d); "
            "recalled volleys %.2f%% on average\n",
            kReportModels[m].c_str(), earlyN ? 100 * early / earlyN : 0.0, worstStep, worstAt,
            100 * recalls / std::max(1.0, volleys));
    }

    assets::DifficultyChart chart;
    chart.title = "Vorel Tamble: stages " + std::to_string(first) + "-" + std::to_string(last) +
                  ", " + std::to_string(options.seeds) + " runs a stage and player";
    const assets::Color colors[] = {assets::Hex(0x2E86DE), assets::Hex(0xE8590C)};
    for (size_t m = 0; m < kReportModels.size(); ++m) {
        assets::DifficultySeries series;
        series.name = kReportModels[m];
        // There are two colours, so a third model would share the first one's.
        series.color = colors[m % 2];
        for (const StageLine& l : lines) {
            series.clearRate.push_back(double(l.models[m].clears) / l.models[m].runs);
            // Is -1 for a stage that no run cleared, and goes to the chart as it is.
            series.turns.push_back(l.models[m].medianTurns);
        }
        chart.series.push_back(series);
    }
    for (const StageLine& l : lines) {
        chart.stages.push_back(l.stage);
        if (!l.introduces.empty() && l.stage > 1) chart.introductions.push_back(l.stage);
    }
    const std::string picture = options.outDir + "/difficulty.png";
    if (!assets::WriteDifficultyChart(chart, picture)) {
        fprintf(stderr, "tamble-sim: cannot write %s\n", picture.c_str());
        return 1;
    }
    printf("# wrote %s and %s\n", tablePath.c_str(), picture.c_str());
    return 0;
}
