/*
 * Draws a line chart of per-stage results and writes it as a PNG: clear rate in the upper panel,
 * median turns in the lower, over one shared stage axis. WriteDifficultyChart fixes the horizontal
 * scale and both value ranges first, then paints back to front: panels with gridlines, stage bands
 * and markers, the series, axis labels and legend. Each Panel turns values into pixel heights, and
 * DrawSeries uses it for both dots and averaged lines. A negative value means no data throughout
 * and is never plotted.
 */
#include "difficulty_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assets {

namespace {

constexpr int kWidth = 1600, kHeight = 1000;
constexpr double kLeft = 110, kRight = 1560;
constexpr int kSmooth = 4;  // stages either side of the moving average

// A vertical scale: lo lands on bottom and hi on top, since y grows downwards. With {104, 500, 0,
// 100}, a value of 50 gives 500 - 0.5 * 396 = 302. hi must differ from lo, or Y divides by zero.
struct Panel {
    double top, bottom;  // pixels
    double lo, hi;       // values
    double Y(double v) const { return bottom - (v - lo) / (hi - lo) * (bottom - top); }
};

// Averages the entries within kSmooth indexes of i, skipping negative ones, and gives -1 when none
// remain. The window is cut short at the ends: i = 2 averages indexes 0 to 6. It counts entries,
// not stage numbers, so gaps in the stage list don't narrow it.
double MovingAverage(const std::vector<double>& v, size_t i) {
    double sum = 0;
    int n = 0;
    // The test comes before the subtraction because size_t would wrap round for i below kSmooth.
    const size_t from = i >= kSmooth ? i - kSmooth : 0;
    for (size_t k = from; k < v.size() && k <= i + kSmooth; ++k)
        if (v[k] >= 0) sum += v[k], ++n;
    return n ? sum / n : -1;
}

TextStyle Label(double size, Align align = Align::kLeft, Color fill = pal::kInkSoft) {
    TextStyle s;
    s.face = Face::kGothicText;
    s.size = size;
    s.fill = fill;
    s.align = align;
    return s;
}

// values runs parallel to chart.stages and must not be longer, as x(i) looks up the stage at the
// same index.
void DrawSeries(cairo_t* cr, const DifficultyChart& chart, const Panel& p, double stageX0,
                double stageW, const std::vector<double>& values, const Color& color) {
    auto x = [&](size_t i) { return stageX0 + (chart.stages[i] - chart.stages[0]) * stageW; };
    // Each stage a faint dot, the moving average a line.
    SetColor(cr, color.withAlpha(0.35));
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] < 0) continue;
        Circle(cr, x(i), p.Y(values[i]), 2.2);
        cairo_fill(cr);
    }
    SetColor(cr, color);
    cairo_set_line_width(cr, 2.5);
    // pen is true while the line has a point to continue from. An empty average lifts it, so the
    // line breaks there; a lone missing stage is bridged by its neighbours' values.
    bool pen = false;
    for (size_t i = 0; i < values.size(); ++i) {
        const double m = MovingAverage(values, i);
        if (m < 0) {
            pen = false;
            continue;
        }
        if (pen)
            cairo_line_to(cr, x(i), p.Y(m));
        else
            cairo_move_to(cr, x(i), p.Y(m));
        pen = true;
    }
    cairo_stroke(cr);
}

void DrawPanel(cairo_t* cr, const DifficultyChart& chart, const Panel& p, const char* name,
               double step, const char* unit) {
    SetColor(cr, pal::kWhite);
    cairo_rectangle(cr, kLeft, p.top, kRight - kLeft, p.bottom - p.top);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    // The small tolerance keeps rounding in the repeated additions from dropping the top gridline.
    for (double v = p.lo; v <= p.hi + 1e-9; v += step) {
        SetColor(cr, Hex(0xDDE1EA));
        // The half pixel centres the one-pixel line on a pixel row, so it isn't smeared over two.
        cairo_move_to(cr, kLeft, std::round(p.Y(v)) + 0.5);
        cairo_line_to(cr, kRight, std::round(p.Y(v)) + 0.5);
        cairo_stroke(cr);
        char text[32];
        std::snprintf(text, sizeof text, "%g%s", v, unit);
        DrawTextCentered(cr, text, kLeft - 40, p.Y(v), Label(18, Align::kCenter));
    }
    TextStyle title = Label(22, Align::kLeft, pal::kInk);
    title.face = Face::kGothic;
    DrawText(cr, name, kLeft + 8, p.top + 6, title);
}

}  // namespace

bool WriteDifficultyChart(const DifficultyChart& chart, const std::string& path) {
    // The empty check must precede front() and back() below.
    if (!InitFonts(TAMBLE_NANUM_DIR) || chart.stages.empty()) return false;
    Surface surface(kWidth, kHeight);
    const double first = chart.stages.front(), last = chart.stages.back();
    // Pixels per stage, with 10 left free at each side. Stages 1 to 144 give 1430 / 143 = 10; the
    // max avoids dividing by zero for a single stage.
    const double stageW = (kRight - kLeft - 20) / std::max(1.0, last - first);
    const double x0 = kLeft + 10;
    double maxTurns = 10;
    for (const DifficultySeries& s : chart.series)
        for (double t : s.turns) maxTurns = std::max(maxTurns, t);
    // Rounds the top of the scale up to a multiple of ten: 43 becomes 50. Starting from 10 keeps
    // the range above zero even without any data.
    maxTurns = std::ceil(maxTurns / 10) * 10;
    const Panel clear{104, 500, 0, 100};
    const Panel turns{560, 900, 0, maxTurns};

    surface.paint([&](cairo_t* cr) {
        SetColor(cr, Hex(0xF3F5F9));
        cairo_paint(cr);
        TextStyle head = Label(28, Align::kLeft, pal::kInk);
        head.face = Face::kGothic;
        DrawText(cr, chart.title, kLeft, 14, head);
        DrawPanel(cr, chart, clear, "Clear rate", 20, "%");
        DrawPanel(cr, chart, turns, "Median turns of a clear", maxTurns > 50 ? 20 : 10, "");

        // Every tenth stage (planned harder) shaded; new mechanics marked.
        for (const Panel* p : {&clear, &turns}) {
            for (int s = static_cast<int>(first); s <= last; ++s) {
                if (s % 10 != 0) continue;
                SetColor(cr, Hex(0xFFE3B3, 0.55));
                // The band is one stage wide and centred on its stage, hence the half-stage shift.
                cairo_rectangle(cr, x0 + (s - first - 0.5) * stageW, p->top, stageW,
                                p->bottom - p->top);
                cairo_fill(cr);
            }
            for (int s : chart.introductions) {
                if (s < first || s > last) continue;
                SetColor(cr, Hex(0x8F5BE8, 0.45));
                cairo_set_line_width(cr, 1);
                const double x = std::round(x0 + (s - first) * stageW) + 0.5;
                cairo_move_to(cr, x, p->top);
                cairo_line_to(cr, x, p->bottom);
                cairo_stroke(cr);
            }
        }
        for (const DifficultySeries& s : chart.series) {
            // Rates come as fractions and the panel's scale is in percent, so a copy is scaled;
            // the chart itself is const.
            std::vector<double> percent = s.clearRate;
            for (double& v : percent)
                if (v >= 0) v *= 100;
            DrawSeries(cr, chart, clear, x0, stageW, percent, s.color);
            DrawSeries(cr, chart, turns, x0, stageW, s.turns, s.color);
        }

        // The stage axis under both panels.
        const double span = last - first;
        // Wider spans get sparser labels: stages 1 to 144 span 143, so every tenth is labelled,
        // plus the first.
        const int tick = span > 150 ? 25 : span > 60 ? 10 : span > 20 ? 5 : 1;
        for (int s = static_cast<int>(first); s <= last; ++s) {
            if (s % tick != 0 && s != first) continue;
            const double x = x0 + (s - first) * stageW;
            for (const Panel* p : {&clear, &turns})
                DrawTextCentered(cr, std::to_string(s), x, p->bottom + 16,
                                 Label(16, Align::kCenter));
        }
        DrawText(cr, "stage", kRight, turns.bottom + 32, Label(18, Align::kRight));

        // The legend.
        double lx = kLeft;
        for (const DifficultySeries& s : chart.series) {
            SetColor(cr, s.color);
            cairo_rectangle(cr, lx, 72, 28, 6);
            cairo_fill(cr);
            DrawText(cr, s.name, lx + 36, 62, Label(20, Align::kLeft, pal::kInk));
            // Entries advance by a fixed step, not by measured text, so a series name has 124
            // pixels before the next swatch.
            lx += 160;
        }
        SetColor(cr, Hex(0x8F5BE8, 0.6));
        cairo_rectangle(cr, lx, 64, 2, 22);
        cairo_fill(cr);
        DrawText(cr, "new mechanic", lx + 10, 62, Label(20, Align::kLeft, pal::kInk));
        lx += 180;
        SetColor(cr, Hex(0xFFE3B3));
        cairo_rectangle(cr, lx, 64, 16, 22);
        cairo_fill(cr);
        DrawText(cr, "every tenth stage", lx + 24, 62, Label(20, Align::kLeft, pal::kInk));
        DrawText(cr, "dots: each stage; lines: average of 9 neighbouring stages", kLeft,
                 kHeight - 50, Label(18));
    });
    return surface.writePng(path);
}

}  // namespace assets
