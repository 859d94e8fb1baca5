/*
 * Turns the text rows of the trade list into summary figures. One pass in row order feeds the
 * totals, the run counter and the drawdown tracker, and FillAnalysGrid then formats the results
 * into the analysis grid. The rows must stand in trade order, since runs and drawdown depend on
 * what came before.
 */
#include "signals/sim_analysis.h"

#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr int32_t AnalysRows = 16;

// Loss is a positive sum, so net profit is Profit - Loss.
struct TTradeStats {
    int32_t Wins = 0, Losses = 0, Even = 0;
    double Profit = 0, Loss = 0;
    int32_t MaxWinRun = 0, MaxLossRun = 0;
    double Drawdown = 0;
};

// Runs of wins and losses. A trade without profit or loss repeats the step of the last
// decisive trade and leaves the run state as it was.
class TRunCounter {
public:
    void Add(int32_t p) {
        // 1 is a win step, 2 a loss step and 0 means no decisive trade yet, in which case an even
        // trade counts nothing.
        const int32_t t = p > 0 ? 1 : p < 0 ? 2 : last_;
        // An even trade is compared with the same predecessor as the trade before it. Win, win,
        // even gives a win run of 3; loss, win, even restarts the run at 1.
        const int32_t g = p == 0 ? before_ : last_;
        if (t == 1) {
            if (g == 2) {
                maxW_ = std::max({maxW_, w_, 1});
                l_ = 0;
                w_ = 1;
            } else {
                maxW_ = std::max(maxW_, ++w_);
            }
        } else if (t == 2) {
            if (g == 1) {
                maxL_ = std::max({maxL_, l_, 1});
                l_ = 1;
                w_ = 0;
            } else {
                maxL_ = std::max(maxL_, ++l_);
            }
        }
        before_ = g;
        last_ = t;
    }
    int32_t MaxWins() const { return maxW_; }
    int32_t MaxLosses() const { return maxL_; }

private:
    int32_t w_ = 0, l_ = 0, maxW_ = 0, maxL_ = 0, last_ = 0, before_ = 0;
};

// The largest fall of the cumulative profit from a peak above 0 to a later trough.
class TDrawdown {
public:
    // With cumulative values 100, 60, 80, 40, 120 the peak is 100, the fall grows from 40 to 60,
    // 80 changes nothing, and 120 starts a new peak with no trough.
    void Add(int32_t row, double c) {
        if (!trough_ && c > peak_) {
            peak_ = c;
            peakRow_ = row;
        }
        if (peakRow_ != 0 && peakRow_ < row && (!trough_ || c < *trough_) && (!trough_ || *trough_ < peak_)) {
            max_ = std::max(max_, peak_ - c);
            trough_ = c;
        }
        if (trough_ && c > peak_) {
            trough_.reset();
            peak_ = c;
            peakRow_ = row;
        }
    }
    double Max() const { return max_; }

private:
    double peak_ = 0, max_ = 0;
    int32_t peakRow_ = 0;
    std::optional<double> trough_;
};

TTradeStats TradeStats() {
    const TTextGrid& g = TradeOutGrid;
    TTradeStats s;
    TRunCounter runs;
    TDrawdown drawdown;
    for (int32_t r = 1; r < g.RowCount(); ++r) {
        if (TrimBlanks(g.At(1, r)).empty() || TrimBlanks(g.At(5, r)).empty()) continue;
        const int32_t p = TextToInt(g.At(8, r));
        if (p > 0) {
            ++s.Wins;
            s.Profit += p;
        } else if (p < 0) {
            ++s.Losses;
            s.Loss -= p;
        } else if (TextToInt(g.At(3, r)) != 0 && TextToInt(g.At(6, r)) != 0) {
            // Counts as even only when both prices are nonzero, although the run and drawdown
            // trackers still get the row.
            ++s.Even;
        }
        runs.Add(p);
        drawdown.Add(r, TextToInt(g.At(10, r)));
    }
    s.MaxWinRun = runs.MaxWins();
    s.MaxLossRun = runs.MaxLosses();
    s.Drawdown = drawdown.Max();
    return s;
}

// "20" or "19" and the two-digit year of bar dno; 50 and below are this century.
std::string BarYear(int32_t dno, bool& recent) {
    recent = true;
    if (KabukaData == nullptr || dno < 0 || dno > MaxBarCount) return std::string();
    const std::string yy(KabukaData->Rec[dno].Date.View().substr(0, 2));
    recent = TextToInt(yy) < 51;
    return (recent ? "20" : "19") + yy;
}

std::string TradePeriodText() {
    bool recent = true;
    const std::string first = BarYear(MainState.DispStartDno, recent);
    // Built before the second BarYear call overwrites recent, so the start year alone picks the
    // dash: "2003 - 2005" but "1998-2005".
    const std::string from = first + (recent ? " - " : "-");
    return "   " + from + BarYear(MainState.DispEndDno, recent);
}

std::string Amount(double v) { return FormatCommaNumber(std::fabs(v) > 10000000 ? 13 : 10, v); }
std::string Count(double v) { return FormatCommaNumber(10, v); }
std::string Ratio(double v) { return FloatToFixedText(12, 1, v); }

}  // namespace

void FillAnalysGrid() {
    TTextGrid& a = AnalysGrid;
    if (a.RowCount() < AnalysRows) a.SetRowCount(AnalysRows);
    const TTradeStats s = TradeStats();
    // Averages are rounded to whole numbers first, ties to even: a profit of 5 over 2 wins gives
    // 2. The ratio in row 14 is taken from these rounded values.
    const double avgWin = s.Wins > 0 ? RoundHalfEven(s.Profit / s.Wins) : 0;
    const double avgLoss = s.Losses > 0 ? RoundHalfEven(s.Loss / s.Losses) : 0;
    a.Cell(1, 0) = TradePeriodText();
    a.Cell(1, 1) = Count(s.Wins + s.Losses + s.Even);
    a.Cell(1, 2) = Count(s.Wins);
    a.Cell(1, 3) = Count(s.Losses);
    a.Cell(1, 4) = Count(s.Even);
    // Even trades stay out of the rate: 3 wins, 1 loss and 2 evens give 75. A positive profit
    // implies a win, so the divisor is not 0.
    a.Cell(1, 5) = s.Profit > 0 ? Ratio(100.0 * s.Wins / (s.Wins + s.Losses)) + "％" : std::string();
    a.Cell(1, 6) = Amount(s.Profit - s.Loss);
    a.Cell(1, 7) = Amount(s.Profit);
    a.Cell(1, 8) = Amount(s.Loss);
    a.Cell(1, 9) = s.Loss > 0 ? Ratio(s.Profit / s.Loss) : std::string();
    a.Cell(1, 10) = Count(avgWin);
    a.Cell(1, 11) = Count(avgLoss);
    a.Cell(1, 12) = Count(s.MaxWinRun);
    a.Cell(1, 13) = Count(s.MaxLossRun);
    a.Cell(1, 14) = Ratio(avgLoss != 0 ? std::fabs(avgWin / avgLoss) : 0);
    a.Cell(1, 15) = FloatToFixedText(s.Drawdown > 10000000 ? 13 : 10, 0, s.Drawdown);
    a.Row = AnalysRows;
}
