/*
 * Keeps one installed drawing entry and hands it, for each checked slot, the visible bar range and
 * five consecutive series.
 */
#include "chart/user_chart_stage.h"

#include "state/main_state.h"
#include "state/user_chart_outputs.h"

#include <cstring>

namespace {
TUserChartPaneEntry PaneEntry = nullptr;
}

void SetUserChartPaneEntry(TUserChartPaneEntry entry) { PaneEntry = entry; }

void DrawCheckedUserCharts(TCanvas* chart, TCanvas* date, int32_t issueIndex) {
    if (UserSisuData == nullptr) return;
    for (int32_t k = 1; k <= 5; ++k) {
        if (!MainState.mnUserChart[k]) continue;
        TSisuSeries* s = &UserSisuData[UserSisuSlot(k, 1)];
        if (PaneEntry != nullptr)
            PaneEntry(k, MainState.DispStartDno, MainState.DispEndDno, chart, date, issueIndex, &s[0], &s[1], &s[2],
                      &s[3], &s[4]);
        // Each checked slot overwrites the same five series: with slots 2 and 4 checked, those of
        // 4 remain.
        if (LastUserChartSeries != nullptr) std::memcpy(LastUserChartSeries, s, 5 * sizeof(TSisuSeries));
    }
}
