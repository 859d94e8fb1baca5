/*
 * Shapes the common table and puts the Nikkei average into its row 1 and series slot 1.
 * ShapeNikkeiGrid must run before FillNikkeiRow, which writes into cells that exist only after the
 * reset.
 */
#include "pages/sihyo_nikkei_row.h"

#include "core/number_format.h"
#include "data/price_model.h"
#include "pages/sihyo_chart.h"
#include "pages/sihyo_compare.h"
#include "pages/sihyo_page_state.h"
#include "state/settings_record.h"
#include "state/sihyo_series.h"

#include <algorithm>

namespace {
constexpr int32_t kDateWidth = 82;
constexpr int32_t kColumns = 7;
}  // namespace

int32_t SihyoPeriod() { return std::clamp(Settings.MaxOtherDataNum, 5, SihyoSeriesPoints); }

void ShapeNikkeiGrid(int32_t rows, int32_t labelWidth, const char* label0) {
    TSihyoGridModel& g = SihyoPageState.Grid;
    g.Reset(kColumns, rows);
    // A client width of 600 with a label of 130 leaves 388, so the four price columns get 97 each;
    // column 6 keeps its default width.
    const int32_t rest = (SihyoPageState.GridClientWidth - labelWidth - kDateWidth) / 4;
    g.ColWidths = {labelWidth, kDateWidth, rest, rest, rest, rest, g.ColWidths[6]};
    const char* const heads[6] = {label0, "  日 付", " 始値", " 高値", " 安値", " 終値"};
    for (int32_t col = 0; col < 6; ++col) g.Cell(col, 0) = heads[col];
    g.Cell(0, 1) = "日経平均";
}

int32_t FillNikkeiRow(int32_t n) {
    std::string name;
    float last = 0;
    if (!LoadNikkeiSlot(n, name, last)) return 0;
    TSihyoGridModel& g = SihyoPageState.Grid;
    g.Cell(5, 1) = FloatToFixedText(5, 0, last);
    // The date cell stays empty unless KabukaCount is a valid bar index.
    if (KabukaData != nullptr && KabukaCount >= 1 && KabukaCount <= MaxBarCount)
        g.Cell(1, 1) = DateToMonthDayText(KabukaData->Rec[KabukaCount].Date.Str());
    return n;
}
