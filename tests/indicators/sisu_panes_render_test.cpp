// The RSI, MACD, MACD signal, stochastics, RCI and MACD histogram panes drawn for an issue
// of the sample program folder, each line found in its own pane.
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
#include "indicators/sisu_kinds.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class SisuPanesRender : public RegistryFolderTest {};

TEST_F(SisuPanesRender, EachLineInItsOwnPane) {
    const TSettingsRec savedSettings = Settings;
    const TSisuPeriodTable savedPeriods = SisuPeriodTable;
    const float savedUnit = SisuStepPixels;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    Settings = TSettingsRec{};
    ReadMainIni("");
    ASSERT_GT(LoadMeigaraList(), 0);
    ASSERT_TRUE(LoadKenriIni());
    LoadPackList();
    int32_t issue = 1;
    for (int32_t i = 1; i <= info.IssueCount; ++i)
        if (MeigaraList->Rec[i].Code == info.KenriCode) issue = i;
    bool ok = false;
    const int32_t bars = LoadKabukaData(0, "", issue, ok);
    ASSERT_TRUE(ok);
    ASSERT_GT(bars, 80);

    // Three dots a bar over the last 150 bars, six panes of 3 x 20 rows.
    constexpr int32_t kDots = 3;
    constexpr int32_t kUnit = 20;
    const int32_t start = std::max(1, bars - 150);
    const int32_t width = kDots * (bars - start + 1) + 40;
    Settings.AshiDot = kDots;
    Settings.DispMode = 0;
    Settings.SisuPaneMode = 1;
    Settings.RangeStartDno = start;
    Settings.RangeEndDno = bars;
    Settings.ReverseChartFlag = false;
    Settings.SisuLineWidth = "111111";
    for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = kDots;
    MainState.MeigaraIndex = issue;
    MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
    MainState.ChildFormCount = 1;
    MainState.SisuRect = TRect{0, 0, width, 6 * 3 * kUnit};
    MainState.ChartRect = TRect{0, 0, width, 400};
    MainState.SisuBox = TBitmap(width, 6 * 3 * kUnit);
    MainState.SisuMemoriBox = TBitmap(60, 6 * 3 * kUnit);
    SisuStepPixels = kUnit;
    SetSettingColor(3, RGB(0, 0, 0));
    MainState.SisuBox.Canvas().Brush.Color = RGB(0, 0, 0);
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, width, 6 * 3 * kUnit});
    const int32_t periods[][3] = {{9, 14, 0}, {12, 26, 9}, {9, 3, 3}, {9, 26, 0}, {12, 26, 9}};
    for (int32_t k = 0; k < 3; ++k) {
        SisuPeriodTable.RsiPeriods[k] = periods[0][k];
        SisuPeriodTable.MacdPeriods[k] = periods[1][k];
        SisuPeriodTable.StcPeriods[k] = periods[2][k];
        SisuPeriodTable.RciPeriods[k] = periods[3][k];
        SisuPeriodTable.MacdHistPeriods[k] = periods[4][k];
    }
    // Pane p, line l gets a colour of its own.
    auto lineColor = [](int32_t p, int32_t l) {
        return RGB(40 * p, 255 - 60 * l, 60 * l + 20 * p);
    };
    for (int32_t p = 1; p <= 6; ++p)
        for (int32_t l = 1; l <= 3; ++l)
            SetSettingColor(static_cast<uint8_t>(58 + 3 * (p - 1) + (l - 1)), lineColor(p, l));

    struct {
        int32_t kind;
        std::vector<int32_t> lines;  // line colours drawn
    } const panes[] = {{7, {1, 2}}, {11, {1, 2}}, {12, {1}}, {8, {1, 2, 3}}, {10, {1, 2}}, {29, {1}}};
    for (int32_t p = 1; p <= 6; ++p) {
        const int32_t paneY = SafeRound(static_cast<float>(3 * p - 1) * kUnit);
        const int32_t kind = panes[p - 1].kind;
        Settings.SisuKinds[p] = kind;
        CallSisuEntry(kind, SisuKindArgs(kind, start, bars, SisuDrawChart,
                                         &MainState.SisuBox.Canvas(), paneY, p));
    }
    const QImage& image = MainState.SisuBox.Image();
    const QString png =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../sisu_panes.png");
    EXPECT_TRUE(MainState.SisuBox.SaveToFile(png.toStdString()));

    for (int32_t p = 1; p <= 6; ++p) {
        SCOPED_TRACE(panes[p - 1].kind);
        const int32_t paneY = SafeRound(static_cast<float>(3 * p - 1) * kUnit);
        for (int32_t l = 1; l <= 3; ++l) {
            const QRgb want = TColorToQRgb(lineColor(p, l));
            // Auto-scaled panes may reach beyond their rows, as the scale rounding allows.
            int inside = 0, anywhere = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((image.pixel(x, y) | 0xFF000000u) == want) {
                        ++anywhere;
                        inside += y >= paneY - 3 * kUnit / 2 && y < paneY + 3 * kUnit / 2;
                    }
            const bool drawn = std::find(panes[p - 1].lines.begin(), panes[p - 1].lines.end(),
                                         l) != panes[p - 1].lines.end();
            if (drawn) {
                EXPECT_GT(inside, 50) << "line " << l;
            } else {
                EXPECT_EQ(0, anywhere) << "line " << l;
            }
        }
    }
    FreeMainState();
    Settings = savedSettings;
    SisuPeriodTable = savedPeriods;
    SisuStepPixels = savedUnit;
}

}  // namespace
