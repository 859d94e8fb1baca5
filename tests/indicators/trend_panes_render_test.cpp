// The momentum, deviation, volume-ratio, P/V, psychological, relative-average, DMI and
// rate-of-change panes and the Ichimoku overlay drawn for an issue of the sample program
// folder, each line found where its pane (or the price area) lies.
#include "chart/chart_globals.h"
#include "core/color_table.h"
#include "core/main_ini.h"
#include "core/rounding.h"
#include "core/settings_record.h"
#include "core/sisu_periods.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "indicators/ichimoku.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/sisu_kinds.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kDots = 3;
constexpr int32_t kUnit = 20;

class TrendPanesRender : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        savedSettings = Settings;
        savedPeriods = SisuPeriodTable;
        savedUnit = SisuStepPixels;
        saved = {ScaleLow, ScaleHigh, ScaleRange, PricePaneHeight, PriceAreaMargin};
        savedBottom = PricePaneBottom;
        InitMainState();
    }
    void TearDown() override {
        FreeMainState();
        Settings = savedSettings;
        SisuPeriodTable = savedPeriods;
        SisuStepPixels = savedUnit;
        ScaleLow = saved[0], ScaleHigh = saved[1], ScaleRange = saved[2];
        PricePaneHeight = saved[3], PriceAreaMargin = saved[4];
        PricePaneBottom = savedBottom;
        RegistryFolderTest::TearDown();
    }

    // Loads the sample issue with the rights-off record; returns its bar count.
    int32_t LoadSampleIssue() {
        TSampleDataInfo info;
        std::string error;
        EXPECT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
        Settings = TSettingsRec{};
        ReadMainIni("");
        EXPECT_GT(LoadMeigaraList(), 0);
        EXPECT_TRUE(LoadKenriIni());
        LoadPackList();
        int32_t issue = 1;
        for (int32_t i = 1; i <= info.IssueCount; ++i)
            if (MeigaraList->Rec[i].Code == info.KenriCode) issue = i;
        bool ok = false;
        const int32_t bars = LoadKabukaData(0, "", issue, ok);
        EXPECT_TRUE(ok);
        MainState.MeigaraIndex = issue;
        return bars;
    }

    static QRgb LineRgb(int32_t p, int32_t l) {
        return TColorToQRgb(RGB(40 * p, 255 - 60 * l, 60 * l + 20 * p));
    }

    std::array<float, 5> saved{};
    int32_t savedBottom = 0;
    TSettingsRec savedSettings{};
    TSisuPeriodTable savedPeriods{};
    float savedUnit = 0;
};

TEST_F(TrendPanesRender, EachLineInItsPaneAndTheIchimokuOverThePrices) {
    const int32_t bars = LoadSampleIssue();
    ASSERT_GT(bars, 80);
    const int32_t start = std::max(1, bars - 150);
    const int32_t width = kDots * (bars - start + 1) + 40;
    const int32_t height = 6 * 3 * kUnit;
    Settings.AshiDot = kDots;
    Settings.DispMode = 0;
    Settings.SisuPaneMode = 1;
    Settings.ChartKind = 0;
    Settings.RangeStartDno = start;
    Settings.RangeEndDno = bars;
    Settings.ReverseChartFlag = false;
    Settings.SisuLineWidth = "111111";
    for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = kDots;
    MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
    MainState.ChildFormCount = 1;
    MainState.mnKabukaido = true;
    MainState.SisuRect = TRect{0, 0, width, height};
    MainState.ChartRect = TRect{0, 0, width, 400};
    MainState.SisuMemoriBox = TBitmap(60, height);
    SisuStepPixels = kUnit;
    SetSettingColor(3, RGB(0, 0, 0));
    for (int32_t p = 1; p <= 6; ++p)
        for (int32_t l = 1; l <= 3; ++l)
            SetSettingColor(static_cast<uint8_t>(58 + 3 * (p - 1) + (l - 1)),
                            QRgbToTColor(LineRgb(p, l)));

    TSisuPeriodTable& t = SisuPeriodTable;
    const int32_t two[2] = {10, 21};
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t v = k < 2 ? two[k] : 0;
        t.PvPeriods[k] = v;
        t.KairiPeriods[k] = k < 2 ? 13 + 12 * k : 0;
        t.KairiIdoHeikatu[k] = 3;
        t.VrPeriods[k] = k < 2 ? 9 + 17 * k : 0;
        t.Momentum2Periods[k] = k < 2 ? 10 + 10 * k : 0;
        t.IdoRatePeriods[k] = k < 2 ? 7 + 6 * k : 0;
        t.IdoRateHeikatu[k] = 8;
    }
    t.MomentumPeriods[0] = 4, t.MomentumPeriods[1] = 13, t.MomentumPeriods[2] = 26;
    t.CycoloPeriod = 12;
    t.SotaiIdoPeriod = 6;
    t.IdoKind = 1;
    t.DmiPeriod = 14;
    t.KabukaIdoPeriod1 = 25, t.KabukaIdoPeriod2 = 13, t.KabukaIdoPeriod3 = 9;
    t.KabukaIdoPeriod4 = t.KabukaIdoPeriod5 = t.KabukaIdoPeriod6 = 0;
    DispKabukaIdo(KabukaIdoGlobalArgs(1, bars, SisuDrawMacroFill, nullptr));

    struct TPane {
        int32_t kind;
        std::vector<int32_t> lines;  // line colours drawn
    };
    const std::vector<TPane> images[2] = {
        {{1, {1, 2}}, {2, {1, 2}}, {3, {1, 2}}, {4, {1, 2}}, {5, {1}}, {6, {1, 2}}},
        {{9, {1}}, {14, {1}}, {17, {1, 2, 3}}, {18, {1, 2, 3}}, {21, {1, 2}}, {22, {1, 2}}},
    };
    const char* const names[2] = {"/../trend_panes_1.png", "/../trend_panes_2.png"};
    for (int32_t n = 0; n < 2; ++n) {
        MainState.SisuBox = TBitmap(width, height);
        MainState.SisuBox.Canvas().Brush.Color = RGB(0, 0, 0);
        MainState.SisuBox.Canvas().FillRect(TRect{0, 0, width, height});
        for (int32_t p = 1; p <= 6; ++p) {
            const int32_t kind = images[n][p - 1].kind;
            Settings.SisuKinds[p] = kind;
            const int32_t paneY = SafeRound(static_cast<float>(3 * p - 1) * kUnit);
            CallSisuEntry(kind, SisuKindArgs(kind, start, bars, SisuDrawChart,
                                             &MainState.SisuBox.Canvas(), paneY, p));
        }
        const QImage& image = MainState.SisuBox.Image();
        EXPECT_TRUE(MainState.SisuBox.SaveToFile(
            (QCoreApplication::applicationDirPath() + QString::fromLatin1(names[n]))
                .toStdString()));
        for (int32_t p = 1; p <= 6; ++p) {
            const TPane& pane = images[n][p - 1];
            SCOPED_TRACE(pane.kind);
            const int32_t paneY = SafeRound(static_cast<float>(3 * p - 1) * kUnit);
            for (int32_t l = 1; l <= 3; ++l) {
                int inside = 0, anywhere = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if ((image.pixel(x, y) | 0xFF000000u) == LineRgb(p, l)) {
                            ++anywhere;
                            inside += y >= paneY - 3 * kUnit && y < paneY + 3 * kUnit;
                        }
                if (std::find(pane.lines.begin(), pane.lines.end(), l) != pane.lines.end()) {
                    EXPECT_GT(inside, 30) << "line " << l;
                } else {
                    EXPECT_EQ(0, anywhere) << "line " << l;
                }
            }
        }
    }

    // Ichimoku over the price area: rows 30..380 for the shown range's prices.
    float low = 1e30f, high = 0;
    for (int32_t i = start; i <= bars; ++i) {
        low = std::min(low, KabukaData->Rec[i].Low);
        high = std::max(high, KabukaData->Rec[i].High);
    }
    ScaleLow = low, ScaleHigh = high, ScaleRange = high - low;
    PricePaneHeight = 350, PriceAreaMargin = 0, PricePaneBottom = 380;
    MainState.ChartTopY = 0;
    Settings.DispLogChartFlag = false;
    const TColor ichimoku[5] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 128, 0),
                                RGB(0, 255, 255)};
    for (int32_t c = 0; c < 5; ++c) SetSettingColor(static_cast<uint8_t>(22 + c), ichimoku[c]);
    int32_t* ip = SisuPeriodTable.IchimokuPeriods;
    ip[0] = 9, ip[1] = 26, ip[2] = 52, ip[3] = 26, ip[4] = 26;
    MainState.ChartBox = TBitmap(width + 30 * kDots, 400);
    MainState.ChartBox.Canvas().Brush.Color = RGB(0, 0, 0);
    MainState.ChartBox.Canvas().FillRect(TRect{0, 0, width + 30 * kDots, 400});
    DispIchimoku(IchimokuGlobalArgs(start, bars, SisuDrawChart, &MainState.ChartBox.Canvas()));
    const QImage& chart = MainState.ChartBox.Image();
    EXPECT_TRUE(MainState.ChartBox.SaveToFile(
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../ichimoku.png"))
            .toStdString()));
    for (int32_t c = 0; c < 5; ++c) {
        int inside = 0;
        for (int y = 30; y <= 380; ++y)
            for (int x = 0; x < chart.width(); ++x)
                inside += (chart.pixel(x, y) | 0xFF000000u) == TColorToQRgb(ichimoku[c]);
        // The falling-cloud colour shows only where span A runs below span B.
        if (c != 3) {
            EXPECT_GT(inside, 30) << "Ichimoku colour " << 22 + c;
        }
    }
}

}  // namespace
