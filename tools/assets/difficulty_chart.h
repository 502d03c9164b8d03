// The difficulty curve as a picture a designer reads: the clear rate and the median turns of
// each player model against the stage, with the stages that bring a new mechanic marked.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace assets {

struct DifficultySeries {
    std::string name;
    Color color;
    // One value a stage of the chart, in its order; a negative value is a stage without one
    // (turns of a stage never cleared).
    std::vector<double> clearRate;  // 0 to 1
    std::vector<double> turns;
};

struct DifficultyChart {
    std::vector<int> stages;
    std::vector<DifficultySeries> series;
    std::vector<int> introductions;  // stages that bring a new mechanic
    std::string title;
};

// Writes the chart as a PNG; false when it cannot (the fonts or the file).
bool WriteDifficultyChart(const DifficultyChart& chart, const std::string& path);

}  // namespace assets
