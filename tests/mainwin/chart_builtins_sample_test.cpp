// The window's interpreter runs macros with the chart built-ins on the sample folder's
// first issue: the range statistics, crosses and turns against the loaded bars and series,
// and a trading macro whose trades land in the trade list.
#include "mainwin/main_form.h"

#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "sample_window_fixture.h"
#include "signals/sim_trades.h"
#include "state/main_state.h"
#include "state/sim_grids.h"
#include "state/sisu_series.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines;

void OutHandler(TBaseBiML*, TArgs* args, TValue*) {
    std::string line;
    for (int64_t i = 0; i < BuiltinArgCount(args); ++i) line += (i ? " " : "") + BuiltinText(args, i);
    Lines.push_back(line);
}

class ChartBuiltinsSampleTest : public SampleWindowTest {
protected:
    void TearDown() override {
        ResetTradeOutGrid();
        SimResultTable = TSimResultTable{};
        SampleWindowTest::TearDown();
    }
    // Runs source on the window's interpreter: the lines out() wrote, or the error text.
    static std::vector<std::string> Run(TMainForm& form, const std::string& source) {
        Lines.clear();
        form.BiMLp1->Run(source);
        if (!form.BiMLp1->ErrorText.empty()) return {form.BiMLp1->ErrorText};
        return Lines;
    }
};

std::string Text(double x) {
    TBiMLp biml;
    biml.AllowPause = false;
    biml.AddFunction("out", OutHandler);
    Lines.clear();
    biml.Run("begin out(" + std::to_string(x) + ") end");
    return Lines.empty() ? std::string() : Lines[0];
}

}  // namespace

TEST_F(ChartBuiltinsSampleTest, BuiltinsReadTheFirstIssue) {
    TMainForm form;
    form.resize(900, 640);
    Settings.SgnUser1Flag = false;  // the sample simulation's trades would share the trade list
    form.LoadStartIssue();
    MainState.MeigaraIndex = 1;
    form.ShowMeigaraChart();
    QApplication::processEvents();
    const int32_t n = KabukaCount;
    ASSERT_GT(n, 40);
    form.BiMLp1->AllowPause = false;
    form.BiMLp1->AddFunction("out", OutHandler);

    // Sums and counts of the closes worked out here from the loaded bars.
    const TKabukaRec* bar = KabukaData->Rec;
    float sum = 0;
    int ups = 0;
    for (int i = 10; i <= 20; ++i) {
        sum += bar[i].Close;
        ups += bar[i].Close > bar[i - 1].Close;
    }
    EXPECT_EQ(Run(form, "begin out(CalcSum('Close', 10, 20), CalcSumUp('Close', 10, 20)) end"),
              std::vector<std::string>{Text(sum) + " " + std::to_string(ups)});

    // Crosses of the first two moving averages and turns of RSI1 over every bar, as the
    // stored series give them.
    const float* ma1 = KabukaIdoSeries1->Value;
    const float* ma2 = KabukaIdoSeries2->Value;
    int crosses = 0;
    for (int d = 1; d <= n; ++d) crosses += ma1[d - 1] < ma2[d - 1] && ma1[d] > ma2[d];
    EXPECT_EQ(Run(form, "var c = 0; begin for Dno := 1 to MaxDataNum do c := c + CrossSisu('KabuIdo1', 'KabuIdo2'); out(c) end"),
              std::vector<std::string>{std::to_string(crosses)});

    // A macro that trades the crosses: long above, short below; every reversal but the
    // last is closed.
    const std::vector<std::string> traded =
        Run(form, "var c = 0; begin ClearMacroVar; for Dno := 1 to MaxDataNum do begin "
                  "if CrossSisu('KabuIdo1', 'KabuIdo2') = 1 then begin BuyDoten; c := c + 1 end; "
                  "if CrossSisu('KabuIdo2', 'KabuIdo1') = 1 then begin SellDoten; c := c + 1 end end; "
                  "out(c, MaxRecord, MarketPos) end");
    const int32_t closed = CountClosedTrades();
    EXPECT_EQ(SimResultTable.SimRecordCount, 1);
    EXPECT_GT(TradeOutGrid.Row, 1);
    EXPECT_EQ(closed, TradeOutGrid.Row - 1);
    const char* const lastSide = FindOpenTrade(0) == 1 ? " 122" : " 123";
    EXPECT_EQ(traded, std::vector<std::string>{std::to_string(TradeOutGrid.Row) + " " + std::to_string(closed) + lastSide});
}
