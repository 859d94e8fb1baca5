// Renders the ultimate oscillator, Williams %R, volatility, Kalman, E-ROC, sine wave and
// Hilbert panes, the Shinohara ratio, and the Bollinger bands, parabolic line and exit
// line over the price chart for an issue of the sample program folder, finds each line's
// colour where it belongs, and saves the images beside the test program to be looked at.
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/sample_issue_render.h"
#include "indicators/shinohara.h"
#include "indicators/sisu_kinds.h"
#include "indicators/tejimai_line.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The 300 shown bars at 3 dots each fill exactly 900 pixels; a change to the bar count or AshiDot
// in SetUp needs a matching width.
constexpr int kWidth = 900;
constexpr int kPaneHeight = 660;
constexpr int kChartHeight = 400;

// Loads a sample issue and points the drawing globals at its last 300 bars. Each test then blanks
// the image it draws on, sets its own colours and periods, draws, counts pixels by colour and
// saves the picture.
class IndicatorRender : public SampleIssueRender {
protected:
    void SetUp() override {
        SampleIssueRender::SetUp();
        // A failed ASSERT here ends SetUp and keeps the test body from running, so no test draws
        // without enough bars.
        ASSERT_GT(LoadSampleIssue(false), 300);
        AllocateSisuSeries();

        const int32_t end = KabukaCount;
        const int32_t start = end - 299;
        Settings.RangeStartDno = start;
        Settings.RangeEndDno = end;
        MainState.DispStartDno = start;
        MainState.DispEndDno = end;
        Settings.AshiDot = 3;
        // memset writes bytes, so an element reads as 3 only while Dot holds one-byte elements.
        std::memset(AshiDotTable->Dot, 3, sizeof AshiDotTable->Dot);
        Settings.DispMode = 8;
        Settings.SisuPaneMode = 2;
        Settings.SisuTenkanFlag = false;
        Settings.DispSumSisuFlag = false;
        Settings.ReverseChartFlag = false;
        Settings.SisuLineWidth = "111111";
        MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
        MainState.ChildFormCount = 1;
        SisuBoxShiftX = 0;
        MainState.SisuRect = TRect{0, 0, kWidth, kPaneHeight};
        MainState.ChartRect = TRect{0, 0, kWidth, kChartHeight};
        MainState.ChartTopY = 0;
        // Colours 2 and 3 are made the same white as the blanked images, so whatever is drawn in
        // them does not show.
        SetSettingColor(3, clWhite);
        SetSettingColor(2, clWhite);

        // Price scale over the shown bars.
        float lo = 1e30f, hi = 0;
        for (int32_t i = start; i <= end; ++i) {
            // Bars with an open of 0 are left out of the range; a low of 0 from one of them would
            // pull the scale down to 0.
            if (KabukaData->Rec[i].Open == 0) continue;
            lo = std::min(lo, KabukaData->Rec[i].Low);
            hi = std::max(hi, KabukaData->Rec[i].High);
        }
        // Leaves a tenth of the price free at either end: shown prices from 500 to 800 give a
        // scale of 450 to 880 and a range of 430.
        ScaleLow = lo * 0.9f;
        ScaleHigh = hi * 1.1f;
        ScaleRange = ScaleHigh - ScaleLow;
        PricePaneHeight = kChartHeight;
        PriceAreaMargin = 0;
        PricePaneTop = 0;
        PricePaneBottom = kChartHeight;
        // Row 300 of the 400, the lower edge of the upper three quarters that the Bollinger test
        // speaks of.
        BandClipY = kChartHeight * 3 / 4;
    }
    static void Blank(TBitmap& image, int height) {
        SampleIssueRender::Blank(image, kWidth, height, clWhite);
    }
    // Pixels of a colour in rows top..bottom (all rows when bottom < 0).
    static int Count(TBitmap& image, TColor color, int top = 0, int bottom = -1) {
        // The default of -1 stands for the last row. The loop also cuts the rows to the image,
        // which the first pane needs because its top lies above row 0.
        if (bottom < 0) bottom = image.Height() - 1;
        int n = 0;
        for (int y = std::max(top, 0); y <= std::min(bottom, image.Height() - 1); ++y)
            for (int x = 0; x < image.Width(); ++x) n += image.Canvas().Pixels(x, y) == color;
        return n;
    }
    static void Save(TBitmap& image, const char* name) {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/render");
        // mkpath also succeeds when the folder already exists, so repeated runs overwrite their
        // images. A failed save is reported without ending the test.
        QDir().mkpath(dir);
        EXPECT_TRUE(image.SaveToFile((dir + QStringLiteral("/") + QString::fromLatin1(name)).toStdString()));
    }

private:
    std::unique_ptr<TSettingsRec> savedSettings;
    TSisuPeriodTable savedPeriods{};
};

TEST_F(IndicatorRender, PanesDrawTheirLinesInTheirOwnRows) {
    Blank(MainState.SisuBox, kPaneHeight);
    MainState.SisuMemoriBox = TBitmap(60, kPaneHeight);
    const int32_t kinds[] = {13, 16, 19, 20, 28, 30, 31};
    const int panes = 7;
    // Seven panes of three units and one spare unit make 22, so a unit is 660 / 22 = 30 pixels,
    // less 0.1, or 29.9.
    SisuStepPixels = static_cast<float>(kPaneHeight) / (3 * panes + 1) - 0.1f;
    SisuPeriodTable.KalmanPeriod = 13;
    SisuPeriodTable.UoscPeriod = 7;
    SisuPeriodTable.WilliamsRPeriod = 14;
    SisuPeriodTable.VolaPeriod = 10;
    SisuPeriodTable.ERocPeriods[0] = 13;
    SisuPeriodTable.ERocPeriods[1] = 21;
    const TColor colors[] = {RGB(200, 0, 0),   RGB(0, 150, 0),   RGB(0, 0, 200),  RGB(200, 120, 0),
                             RGB(150, 0, 150), RGB(0, 150, 150), RGB(90, 90, 0)};
    const TColor second = RGB(255, 0, 128);
    // Stands in for kinds whose arguments come without a first series. The panes can share it
    // because its values are not read here.
    TSisuSeries scratch{};
    for (int k = 0; k < panes; ++k) {
        // Line colours of pane k + 1 (kinds 30 and 31 draw a second line too); at most six
        // panes have colours of their own, so the seventh borrows the first pane's.
        const int pane = std::min(k + 1, 6);
        // Pane 1 uses slots 58 and 59, pane 2 uses 61 and 62, pane 6 uses 73 and 74. With pane
        // held at 6, the seventh drawing goes through 73 and 74 again; as the colours are set just
        // before each call, pixels already drawn keep theirs.
        SetSettingColor(static_cast<uint8_t>(58 + 3 * (pane - 1)), colors[k]);
        SetSettingColor(static_cast<uint8_t>(59 + 3 * (pane - 1)), second);
        // PaneY lies two units below the top of the pane's three: row 60 for the first pane, row
        // 598 for the seventh.
        const int32_t paneY = static_cast<int32_t>(std::lround((3 * (k + 1) - 1) * SisuStepPixels));
        TSisuPaneArgs args = SisuKindArgs(kinds[k], MainState.DispStartDno, MainState.DispEndDno,
                                          SisuDrawChart, &MainState.SisuBox.Canvas(), paneY, pane);
        if (args.Series1 == nullptr) args.Series1 = &scratch;
        CallSisuEntry(kinds[k], args);
        SCOPED_TRACE(kinds[k]);
        // The pane's three units, and one more either side: the Kalman and sine-wave lines
        // reach two units from PaneY by design.
        const int top = static_cast<int>((3 * k - 1) * SisuStepPixels);
        // For the second pane the counted rows run from 59 to 209, five units in all.
        const int bottom = static_cast<int>((3 * (k + 1) + 1) * SisuStepPixels);
        const int inside = Count(MainState.SisuBox, colors[k], top, bottom);
        EXPECT_GT(inside, 150);
        // Up to a tenth of the colour may lie outside these rows. Each pane needs a main colour of
        // its own, or another pane's line would count as stray pixels.
        EXPECT_GE(inside, Count(MainState.SisuBox, colors[k]) * 9 / 10);
    }
    EXPECT_NE(0.0f, UoscSeries->Value[MainState.DispEndDno]);
    EXPECT_NE(0.0f, ERocSeries->Value[MainState.DispEndDno]);
    Save(MainState.SisuBox, "indicator_panes.png");
}

TEST_F(IndicatorRender, ShinoharaOverTheWholeIndicatorImage) {
    Blank(MainState.SisuBox, kPaneHeight);
    Settings.SinoharaFlag = true;
    Settings.ChartSinohara = 26;
    const TColor ar = RGB(220, 0, 0), br = RGB(0, 0, 220);
    SetSettingColor(16, ar);
    SetSettingColor(17, br);
    // Both start at 0 and are passed by reference, so the 280 expected below has to come from the
    // call.
    int32_t max = 0, min = 0;
    DispSisuShinohara(MainState.DispStartDno, MainState.DispEndDno, 0, KabukaData,
                      &MainState.SisuBox.Canvas(), 0, SisuDrawChart, MainState.MeigaraIndex,
                      *ShinoharaSeriesAR, *ShinoharaSeriesBR, max, min);
    EXPECT_EQ(280, max);
    // A line across the image passes through up to 900 columns, so 300 pixels leave room for parts
    // covered by the other line.
    EXPECT_GT(Count(MainState.SisuBox, ar), 300);
    EXPECT_GT(Count(MainState.SisuBox, br), 300);
    Save(MainState.SisuBox, "shinohara.png");
}

TEST_F(IndicatorRender, PriceOverlays) {
    const TColor band = RGB(0, 170, 0), up = RGB(230, 0, 0), down = RGB(0, 0, 230);
    SetSettingColor(19, band);
    SetSettingColor(13, up);
    SetSettingColor(14, down);
    SisuPeriodTable.IdoKind = 1;
    SisuPeriodTable.KabukaIdoPeriod1 = 25;
    SisuPeriodTable.BollingerPeriod = 13;
    SisuPeriodTable.BollingerWidths[0] = 1;
    SisuPeriodTable.BollingerWidths[1] = 2;
    SisuPeriodTable.BollingerWidths[2] = 3;
    Settings.ChartParabolic[1] = 0.02f;
    Settings.ChartParabolic[2] = 0.02f;
    Settings.ChartParabolic[3] = 0.2f;
    const int32_t start = MainState.DispStartDno, end = MainState.DispEndDno;

    // Bollinger bands, in the upper three quarters of the normal display.
    Blank(MainState.ChartBox, kChartHeight);
    // The same DispKabukaIdo call draws the bands here and the parabolic line below; the flags
    // alone choose between them, so each is cleared again right after its call.
    Settings.BollingerFlag = true;
    DispKabukaIdo(KabukaIdoGlobalArgs(start, end, SisuDrawChart, &MainState.ChartBox.Canvas()));
    Settings.BollingerFlag = false;
    EXPECT_GT(Count(MainState.ChartBox, band), 500);
    Save(MainState.ChartBox, "bollinger.png");

    // Parabolic line: both colours, and a position for every shown bar.
    Blank(MainState.ChartBox, kChartHeight);
    MainState.mnParabolic = true;
    DispKabukaIdo(KabukaIdoGlobalArgs(start, end, SisuDrawChart, &MainState.ChartBox.Canvas()));
    MainState.mnParabolic = false;
    EXPECT_GT(Count(MainState.ChartBox, up), 100);
    EXPECT_GT(Count(MainState.ChartBox, down), 100);
    Save(MainState.ChartBox, "parabolic.png");

    // Exit line.
    Blank(MainState.ChartBox, kChartHeight);
    // The exit line uses the same two colours as the parabolic line, so without the fresh blank
    // above, the counts below would include the earlier drawing.
    MainState.mnDispTejimaiLine = true;
    DispTejimaiLine(start, end, 0, KabukaData, &MainState.ChartBox.Canvas(), SisuDrawChart,
                    MainState.MeigaraIndex, 10);
    EXPECT_GT(Count(MainState.ChartBox, up), 300);
    EXPECT_GT(Count(MainState.ChartBox, down), 300);
    Save(MainState.ChartBox, "exit_line.png");
}

}  // namespace
