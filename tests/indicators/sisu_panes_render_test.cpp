// The RSI, MACD, MACD signal, stochastics, RCI and MACD histogram panes drawn for an issue
// of the sample program folder, each line found in its own pane.
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "indicators/sample_issue_render.h"
#include "indicators/sisu_kinds.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class SisuPanesRender : public SampleIssueRender {};

TEST_F(SisuPanesRender, EachLineInItsOwnPane) {
    const int32_t bars = LoadSampleIssue(true);
    ASSERT_GT(bars, 80);

    // Three dots a bar over the last 150 bars, six panes of 3 x 20 rows.
    constexpr int32_t kDots = 3;
    constexpr int32_t kUnit = 20;
    const auto [start, width] = ShowLastBarsInSixPanes(bars, kDots, kUnit);
    Blank(MainState.SisuBox, width, 6 * 3 * kUnit, RGB(0, 0, 0));
    const int32_t periods[][3] = {{9, 14, 0}, {12, 26, 9}, {9, 3, 3}, {9, 26, 0}, {12, 26, 9}};
    for (int32_t k = 0; k < 3; ++k) {
        SisuPeriodTable.RsiPeriods[k] = periods[0][k];
        SisuPeriodTable.MacdPeriods[k] = periods[1][k];
        SisuPeriodTable.StcPeriods[k] = periods[2][k];
        SisuPeriodTable.RciPeriods[k] = periods[3][k];
        SisuPeriodTable.MacdHistPeriods[k] = periods[4][k];
    }
    SetPaneLineColors();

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
            // Auto-scaled panes may reach beyond their rows, as the scale rounding allows.
            const TColourCount n = CountColour(image, PaneLineColor(p, l),
                                               paneY - 3 * kUnit / 2, paneY + 3 * kUnit / 2);
            const bool drawn = std::find(panes[p - 1].lines.begin(), panes[p - 1].lines.end(),
                                         l) != panes[p - 1].lines.end();
            if (drawn) {
                EXPECT_GT(n.inside, 50) << "line " << l;
            } else {
                EXPECT_EQ(0, n.anywhere) << "line " << l;
            }
        }
    }
}

}  // namespace
