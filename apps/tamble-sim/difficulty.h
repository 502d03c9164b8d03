// The difficulty report: every stage played by each player model over several seeds, one
// simulator process a run, several at a time; a line a stage and the curve as a picture.
#pragma once

#include <string>
#include <vector>

#include "sim_options.h"

struct ModelStage {
    int runs = 0, clears = 0;
    double medianTurns = -1;  // of the clears; -1 with none
    double warnRate = 0;      // share of runs in which the warning showed
    double recallRate = 0;    // share of all volleys that were recalled
    double coins = 0;         // earned a run, on average
};

struct StageLine {
    int stage = 0;
    std::string introduces;
    std::vector<ModelStage> models;  // as kReportModels
};

// The player models of the report, in their columns' order.
extern const std::vector<std::string> kReportModels;

// The coins a player brings to stage s: what the stages before paid until the first items are
// bought, then about one lightning's worth kept in hand.
int WalletAtStage(int stage);

// Sums the runs' result objects of one stage and model.
ModelStage Summarize(const std::vector<std::string>& results);

// The report's table: a header and a line a stage.
std::string DifficultyTable(const std::vector<StageLine>& lines);

// Plays the report, writes difficulty.txt and difficulty.png in options.outDir and prints the
// table and a summary. The exit code.
int RunDifficultyReport(const SimOptions& options, const std::string& self);
