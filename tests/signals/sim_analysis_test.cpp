// The back-test statistics: counts, sums, averages, runs, drawdown and the trade period
// worked out by hand from short trade lists.
#include "signals/sim_analysis.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "sign_fixture.h"
#include "state/sim_grids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the trade list. The cumulative value is given, not computed, so it has to agree with
// the profits before it. An Exit of 0 leaves the exit price blank, and Closed = false leaves out
// the exit date.
struct TTrade {
    int32_t P;           // profit or loss
    int32_t C;           // cumulative
    int32_t Entry = 1000, Exit = 1000;
    bool Closed = true;
};

class SimAnalysisTest : public SignFixture {
public:
    void SetUp() override {
        SignFixture::SetUp();
        ResetTradeOutGrid();
        AnalysGrid.SetRowCount(17);
        AnalysGrid.ClearRows(0);
    }
    // Writes the trades straight into the grid that the statistics read. The size leaves room for
    // the heading row 0 and one blank row below, and the cursor ends on the last trade.
    static void Trades(const std::vector<TTrade>& trades) {
        ResetTradeOutGrid();
        TTextGrid& g = TradeOutGrid;
        g.SetRowCount(static_cast<int32_t>(trades.size()) + 2);
        int32_t r = 0;
        for (const TTrade& t : trades) {
            ++r;
            g.Cell(1, r) = " 02/01/04";
            g.Cell(2, r) = " 買";
            g.Cell(3, r) = FormatCommaNumber(11, t.Entry);
            if (t.Closed) g.Cell(5, r) = " 02/02/04";
            g.Cell(6, r) = t.Exit == 0 ? std::string() : FormatCommaNumber(11, t.Exit);
            g.Cell(8, r) = FormatCommaNumber(11, t.P);
            g.Cell(10, r) = FormatCommaNumber(11, t.C);
        }
        g.Row = r;
    }
    static std::string V(int32_t row) { return std::string(TrimBlanks(AnalysGrid.At(1, row))); }
};

TEST_F(SimAnalysisTest, StatisticsOfMixedTrades) {
    Trades({{60, 60}, {-20, 40}, {-20, 20}, {40, 60}});
    KabukaData->Rec[1].Date = "020104";
    KabukaData->Rec[100].Date = "061229";
    MainState.DispStartDno = 1;
    MainState.DispEndDno = 100;
    FillAnalysGrid();
    EXPECT_EQ(AnalysGrid.At(1, 0), "   2002 - 2006");
    // Worked from +60, -20, -20, +40: gains 100 against losses 40 give a factor of 2.5, the
    // averages are 50 and 20, the longest runs one win and two losses, and the drop from 60 to 20
    // a drawdown of 40.
    const std::vector<std::string> expected = {"4",  "2",   "2",  "0",  "50.0％", "60", "100", "40",
                                               "2.5", "50", "20", "1", "2",      "2.5", "40"};
    for (int32_t row = 1; row <= 15; ++row) EXPECT_EQ(V(row), expected[row - 1]) << "row " << row;
    EXPECT_EQ(AnalysGrid.At(1, 5), FloatToFixedText(12, 1, 50) + "％");
    EXPECT_EQ(AnalysGrid.Row, 16);
}

TEST_F(SimAnalysisTest, AveragesRunsAndRatio) {
    Trades({{100, 100}, {50, 150}, {-30, 120}, {20, 140}});
    FillAnalysGrid();
    // 170 / 3 = 56.7 rounds to 57; 57 / 30 = 1.9; profit factor 170 / 30 = 5.7.
    EXPECT_EQ(V(5), "75.0％");
    EXPECT_EQ(V(6), "140");
    EXPECT_EQ(V(9), "5.7");
    EXPECT_EQ(V(10), "57");
    EXPECT_EQ(V(11), "30");
    // The run of 100 and 50 is ended by the loss of 30, and the later single win does not beat it.
    EXPECT_EQ(V(12), "2");
    EXPECT_EQ(V(13), "1");
    EXPECT_EQ(V(14), "1.9");
}

TEST_F(SimAnalysisTest, DrawdownFromPeakToLaterTrough) {
    struct TCase {
        std::vector<int32_t> Cumulative;
        const char* Drawdown;
    };
    const TCase cases[] = {
        {{100, 160, 90, 200, 150}, "70"},  // the new high 200 starts a new peak: 50 is less
        {{100, 160, 90, 200, 100}, "100"},
        {{-10, -40, -20, 0}, "0"},  // never above 0
    };
    for (const TCase& c : cases) {
        std::vector<TTrade> trades;
        int32_t before = 0;
        for (int32_t cum : c.Cumulative) {
            // The profit is the step between cumulative values, which keeps both columns in
            // agreement: 100, 160, 90 gives 100, 60, -70.
            trades.push_back({cum - before, cum});
            before = cum;
        }
        Trades(trades);
        FillAnalysGrid();
        EXPECT_EQ(V(15), c.Drawdown) << c.Drawdown;
    }
}

TEST_F(SimAnalysisTest, EvenTradesOpenTradesAndOneSidedTests) {
    // An even trade counts only with both prices; it still repeats the last run step. The
    // open trade at the end is not read.
    Trades({{-10, -10}, {20, 10}, {0, 10, 0, 0}, {0, 10}, {30, 40}, {99, 139, 1000, 0, false}});
    FillAnalysGrid();
    // Counted are -10, +20, the even trade with prices, and +30. The even rows between +20 and +30
    // do not break the winning run, which reaches 2.
    EXPECT_EQ(V(1), "4");
    EXPECT_EQ(V(4), "1");
    EXPECT_EQ(V(12), "2");
    EXPECT_EQ(V(13), "1");

    // Earlier values of the win rate and profit factor do not survive a one-sided test.
    AnalysGrid.Cell(1, 5) = "old";
    // Both cells are filled beforehand because a one-sided test may have nothing to show there:
    // without a win the rate is blanked, and without a loss the factor has no divisor and is
    // blanked too.
    AnalysGrid.Cell(1, 9) = "old";
    Trades({{-10, -10}, {-20, -30}});
    FillAnalysGrid();
    EXPECT_EQ(V(5), "");
    EXPECT_EQ(V(9), "0.0");
    Trades({{10, 10}, {20, 30}});
    FillAnalysGrid();
    EXPECT_EQ(V(5), "100.0％");
    EXPECT_EQ(V(9), "");
    EXPECT_EQ(V(14), "0.0");
}

TEST_F(SimAnalysisTest, CenturyOfTheTradePeriod) {
    KabukaData->Rec[1].Date = "980105";
    KabukaData->Rec[100].Date = "051230";
    MainState.DispStartDno = 1;
    MainState.DispEndDno = 100;
    FillAnalysGrid();
    // Two-digit years are placed in their century one by one, 98 in 1998 and 05 in 2005. A period
    // that crosses the century is written without blanks around the dash.
    EXPECT_EQ(AnalysGrid.At(1, 0), "   1998-2005");
}

}  // namespace
