// The result chart of the sign passes: statistics, summary, trade rows and the comment
// panel.
#include "signals/sim_result_chart.h"

#include "core/sjis_text.h"
#include "state/sim_grids.h"
#include "sign_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets both conditions the chart depends on, the macro editor and the user signal switch, and
// paints the graph white so that a changed pixel shows that something was drawn.
class SimResultChartTest : public SignFixture {
public:
    void SetUp() override {
        SignFixture::SetUp();
        MacroEditorExists = true;
        ResetTradeOutGrid();
        Settings.SgnUser1Flag = true;
        Settings.SimTesuryo = 0;
        MainState.ClientWidth = 1200;
        MainState.GraphBox.SetSize(300, 200);
        MainState.GraphBox.Canvas().Brush.Color = clWhite;
        MainState.GraphBox.Canvas().FillRect(0, 0, 300, 200);
        MainState.CalcStartDno = 1;
        MainState.CalcEndDno = 100;
        AnalysGrid.ClearRows(0);
    }
    void TearDown() override {
        // The flag is a global outside the main state, so it is put back here or it would carry
        // over into later tests.
        MacroEditorExists = false;
        SignFixture::TearDown();
    }
    // Record k: side 1 long, 2 short; exit 0 = still open.
    static void Trade(int32_t k, uint8_t side, double entry, double exit, const char* date = "240510") {
        // The profit is a percentage of the entry, with the sign turned for a short, and an entry
        // of 0 skips the division. SignTradeNo is set to the record just written, so trades have
        // to be entered in order.
        TSignTradeRec& r = SignTradeTable.Rec[k];
        r.Side = side;
        r.EntryPrice = entry;
        r.ExitPrice = exit;
        r.Profit = entry == 0 ? 0 : (side == 1 ? exit - entry : entry - exit) / entry * 100;
        r.EntryDate = date;
        r.ExitDate = date;
        r.TradeNo = k;
        SignTradeNo = k;
    }
    static std::string Panel() { return MainState.CommentPanel.Text; }
    // Samples one pixel in the middle of the 300 x 200 graph, which the setup painted white.
    static bool GraphTouched() { return MainState.GraphBox.Image().pixel(150, 100) != qRgb(255, 255, 255); }
};

TEST_F(SimResultChartTest, OnlyAnOpenOrderIsNoTrade) {
    Trade(1, 1, 1000, 0);
    DrawSimResultChart(1);
    EXPECT_NE(Panel().find("シミュレーション 取り引きなし"), std::string::npos) << Panel();
    EXPECT_EQ(TrimBlanks(AnalysGrid.At(1, 1)), "0");
    EXPECT_EQ(AnalysGrid.At(1, 0), "   ﾁｬｰﾄ表示期間");
    EXPECT_FALSE(GraphTouched());
    EXPECT_EQ(MainState.CommentPanel.Font.Color, clSilver);
}

TEST_F(SimResultChartTest, ResultsAddingUpToZeroDrawButSayNoTrade) {
    Trade(1, 1, 1000, 1100);
    // A short from 1,000 to 1,100 loses the 100 that the long before it gained. The empty summary
    // comes from the total of 0, not from a lack of trades, and the graph and rows are still
    // filled.
    Trade(2, 2, 1000, 1100);
    DrawSimResultChart(1);
    EXPECT_TRUE(SimResultSummary().empty());
    EXPECT_NE(Panel().find("シミュレーション 取り引きなし"), std::string::npos);
    EXPECT_TRUE(GraphTouched());
    EXPECT_EQ(TrimBlanks(TradeOutGrid.At(10, 2)), "0");
    EXPECT_EQ(TrimBlanks(TradeOutGrid.At(2, 1)), "買");
}

TEST_F(SimResultChartTest, SummaryStatisticsAndRows) {
    // -50, +200, -100, +30, then an open order: peak 150 after the second, drawdown 100.
    Trade(1, 1, 1000, 950, "231010");
    Trade(2, 2, 1000, 800, "240110");
    Trade(3, 1, 900, 800, "240510");
    Trade(4, 2, 500, 470, "240610");
    Trade(5, 1, 480, 0, "240710");
    DrawSimResultChart(1);
    // Results are shown times 1,000: -50 + 200 - 100 + 30 = 80 appears as 80,000, from gains of
    // 230 and losses of 150.
    EXPECT_EQ(SimResultSummary(),
              "ﾄﾚｰﾄﾞ数=4(勝=2 負=2 勝率=50%)  総損益=80,000(利益=230,000 損失=150,000)  最大ﾄﾞﾛｰﾀﾞｳﾝ=100,000");
    EXPECT_EQ(SignTradeNo, 4);  // the open last order is not counted
    // The running total is written back into the trade records: -50 + 200 - 100 = 50.
    EXPECT_DOUBLE_EQ(SignTradeTable.Rec[3].Cumulative, 50);
    EXPECT_EQ(MainState.CommentPanel.Font.Color, clBlue);
    EXPECT_EQ(Panel().find("極洋(0)  ﾄﾚｰﾄﾞ数=4"), 0u) << Panel();
    // The head holds five blanks and a 12-letter name whole.
    MeigaraList->Rec[1].Name = "ABCDEFGHIJKL";
    DrawSimResultChart(1);
    EXPECT_EQ(Panel().find("ABCDEFGHIJKL(0)  ﾄﾚｰﾄﾞ数=4"), 0u) << Panel();
    MeigaraList->Rec[1].Name = "極洋";
    EXPECT_EQ(TrimBlanks(TradeOutGrid.At(8, 2)), "200");
    EXPECT_EQ(TrimBlanks(TradeOutGrid.At(10, 3)), "50");
    EXPECT_EQ(TrimBlanks(TradeOutGrid.At(6, 5)), "");
    // A narrow window leaves the drawdown out.
    MainState.ClientWidth = 999;
    // Enters record 4 again with the same values, which also sets SignTradeNo to 4 for the next
    // drawing.
    Trade(4, 2, 500, 470, "240610");
    DrawSimResultChart(1);
    EXPECT_EQ(SimResultSummary().find("最大ﾄﾞﾛｰﾀﾞｳﾝ"), std::string::npos);
}

TEST_F(SimResultChartTest, FirstLossSetsThePeakAndCommissionOfWeeklyF1) {
    Trade(1, 1, 1000, 900);
    Trade(2, 1, 1000, 950);
    Trade(3, 1, 1000, 1010);
    DrawSimResultChart(1);
    // Peak -100 after the first; the second loss makes the drawdown 50, not 150.
    EXPECT_NE(SimResultSummary().find("最大ﾄﾞﾛｰﾀﾞｳﾝ=50,000"), std::string::npos) << SimResultSummary();
    // The total of -140 includes one winning trade, which gives red; a test with no win at all
    // gives silver, as the next check shows.
    EXPECT_EQ(MainState.CommentPanel.Font.Color, clRed);
    // Only losses: nothing won, silver.
    ClearSimResults();
    Trade(1, 1, 1000, 900);
    DrawSimResultChart(1);
    EXPECT_EQ(MainState.CommentPanel.Font.Color, clSilver);
    // Weekly F1 with 0.5 %: bought 1,000, sold 1,005 loses 0.025.
    Settings.SgnUser1Flag = false;
    Settings.AshiKind = 1;
    Settings.SignFlags[0] = true;
    // The commission is taken on the sale: 0.5 % of 1,005 is 5.025, more than the gain of 5. The
    // remaining -0.025 times 1,000 is shown as -25.
    Settings.SimTesuryo = 0.5f;
    ClearSimResults();
    Trade(1, 1, 1000, 1005);
    DrawSimResultChart(1);
    EXPECT_NE(SimResultSummary().find("負=1"), std::string::npos);
    EXPECT_NE(SimResultSummary().find("総損益=-25(利益=0 損失=25.0)"), std::string::npos) << SimResultSummary();
}

TEST_F(SimResultChartTest, NothingWithoutEditorOrSwitch) {
    Trade(1, 1, 1000, 1100);
    // The two conditions are switched off one at a time, so each is shown to stop the drawing by
    // itself.
    MacroEditorExists = false;
    DrawSimResultChart(1);
    EXPECT_FALSE(GraphTouched());
    MacroEditorExists = true;
    Settings.SgnUser1Flag = false;
    DrawSimResultChart(1);
    EXPECT_FALSE(GraphTouched());
    EXPECT_TRUE(Panel().empty());
}

}  // namespace
