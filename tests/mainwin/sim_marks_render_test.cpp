// The HL band on the first sample issue through the window's own redraw: the band's three
// lines and trade marks on the chart, the trades in the list and the profit curve in the
// graph area.
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/data_paths.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "signals/sim_trades.h"
#include "state/hl_band_series.h"
#include "state/sisu_series.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int32_t CountColor(const TBitmap& image, TColor color) {
    const QImage& img = image.Image();
    const QColor want = TColorToQColor(color);
    int32_t n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == want) ++n;
    return n;
}

class SimMarksRender : public SampleWindowTest {};

TEST_F(SimMarksRender, HlBandLinesMarksAndProfitCurve) {
    const TSisuPeriodTable savedPeriods = SisuPeriodTable;
    Settings = TSettingsRec{};
    {
        TMainForm form;
        // The sample's simulation A would take the trade list.
        Settings.SgnUser1Flag = false;
        form.LoadStartIssue();
        ASSERT_EQ(Settings.DispMode, 8);
        MacroEditorExists = true;
        Settings.HLBandFlag = true;
        Settings.SisuTenkanFlag = true;
        SisuPeriodTable.HlBandPeriods[0] = 10;
        MainState.mnHLBand1 = true;
        MainState.mnDispSimSonekizu = true;
        // The graph area is laid out while the profit chart and an own sign are on.
        Settings.SimSonekiZuFlag = true;
        Settings.SignFlags[0] = true;
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        form.grab();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR")) {
            MainState.ChartBox.SaveToFile(std::string(dir) + "/hl_band_chart.png");
            MainState.GraphBox.SaveToFile(std::string(dir) + "/hl_band_graph.png");
        }
        const int32_t end = MainState.DispEndDno;
        ASSERT_GT(end, 20);
        EXPECT_GT(HLBandHigh.Value[end], 0);
        EXPECT_GE(HLBandHigh.Value[end], HLBandLow.Value[end]);
        EXPECT_GT(TradeOutGrid.Row, 0);
        EXPECT_GT(CountClosedTrades(), 0);
        // The middle line in colour 38, trade mark letters over the bars.
        EXPECT_GT(CountColor(MainState.ChartBox, GetSettingColor(38)), 100);
        // The curve in blue on the graph area.
        ASSERT_GT(MainState.GraphBox.Width(), 100);
        EXPECT_GT(CountColor(MainState.GraphBox, clBlue), 50);
        form.close();
    }
    MacroEditorExists = false;
    ResetTradeOutGrid();
    SisuPeriodTable = savedPeriods;
}

}  // namespace

namespace {

// The other systems for every user on the same chart: the moving-average cross books its
// trades, the unified sign and the triple momentum draw their marks and line.
TEST_F(SimMarksRender, CrossUnifiedAndTripleMomentum) {
    Settings = TSettingsRec{};
    {
        TMainForm form;
        Settings.SgnUser1Flag = false;
        form.LoadStartIssue();
        MacroEditorExists = true;
        Settings.DispCrossIdoHeikinFlag = true;
        Settings.CrossIdoHeikin[1] = 5;
        Settings.CrossIdoHeikin[2] = 20;
        Settings.UnifySign = "11111111";
        Settings.DispUnifySignFlag = true;
        Settings.DispTripleMomentumFlag = true;
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        form.grab();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            MainState.ChartBox.SaveToFile(std::string(dir) + "/systems_chart.png");
        EXPECT_GT(TradeOutGrid.Row, 0);
        EXPECT_NE(SumSisuSeries->Value[MainState.DispEndDno], 0);
        form.close();
    }
    MacroEditorExists = false;
    ResetTradeOutGrid();
}

}  // namespace

namespace {

// Simulation A of the sample folder: its header names the macro and draws its series in
// blue two pixels wide, the 10-bar average along the candles. An unknown colour in the
// header stops the macro with the checker's message and draws no line.
TEST_F(SimMarksRender, SampleSimulationDrawsItsAverage) {
    Settings = TSettingsRec{};
    {
        TMainForm form;
        form.LoadStartIssue();
        ASSERT_TRUE(Settings.SgnUser1Flag);
        // The sample's user chart A draws a blue line of its own.
        Settings.UserChart1Flag = MainState.mnUserChart[1] = false;
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        form.grab();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            MainState.ChartBox.SaveToFile(std::string(dir) + "/sample_simulation.png");
        bool named = false;
        for (int row = 1; row <= 3; ++row) named = named || MainState.ChartMsgRowText[row].rfind("ﾏｸﾛ:(A)AVG10", 0) == 0;
        EXPECT_TRUE(named);
        EXPECT_EQ(MainState.MacroErrorText, "");
        // Columns the line crosses hold two blue pixels or more, for the pen's width.
        const QImage& img = MainState.ChartBox.Image();
        const QColor blue = TColorToQColor(clBlue);
        int thin = 0, wide = 0;
        for (int x = 0; x < img.width(); ++x) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y) n += img.pixelColor(x, y) == blue;
            if (n == 1) ++thin;
            if (n >= 2) ++wide;
        }
        EXPECT_GT(wide, 300);
        EXPECT_LT(thin, wide / 10);

        const std::string file = JoinPath(Settings.DataDir.View(), "JokenA.sim");
        ASSERT_TRUE(WriteFileAtomically(SysPath(file), "SisuColor1:=orange;\r\nbegin\r\nUserSisu1[Dno] := Close[Dno];\r\nend;"));
        form.ShowMeigaraChart();
        QApplication::processEvents();
        EXPECT_EQ(CountColor(MainState.ChartBox, clBlue), 0);
        EXPECT_NE(MainState.MacroErrorText.find("未定義の色指定です(ORANGE)。"), std::string::npos) << MainState.MacroErrorText;
        form.close();
    }
    ResetTradeOutGrid();
}

}  // namespace
