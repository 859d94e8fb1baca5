/*
 * Runs the simulation macro on one issue and turns its trades into a history grid, a profit curve
 * and statistics. RunBackTest looks up the code, loads the prices, sets the bar range, runs the
 * macro, and only then copies, draws and analyses. The steps share their data mainly through
 * globals such as MainState and the grids, so the order matters and a run overwrites what they
 * held. FormatResultSimGrid works on the history grid on its own.
 */
#include "macroui/macro_back_test.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/issue_lookup.h"
#include "data/price_loader.h"
#include "data/recent_period.h"
#include "macro/sim_macro_runner.h"
#include "platform/message_handler.h"
#include "signals/sim_analysis.h"
#include "signals/sim_profit_curve.h"
#include "state/main_state.h"
#include "state/sim_grids.h"
#include "state/sisu_series.h"

#include <algorithm>

namespace {

constexpr TColor PictureColor = 0xE8E8E8;

void ShowCalculating(TBitmap& soneki) {
    TCanvas& c = soneki.Canvas();
    c.Brush.Color = PictureColor;
    c.Brush.Style = bsSolid;
    c.FillRect(0, 0, soneki.Width(), soneki.Height());
    c.Font.Color = clBlue;
    c.Font.Size = 13;
    c.Font.Style = 0;
    c.TextOut(soneki.Width() / 2 - 50, soneki.Height() / 2, "計算中．．．");
}

// The shown columns of the trade list from row 1 on, as the history keeps them.
void CopyTradesToHistory() {
    const TTextGrid& from = TradeOutGrid;
    TTextGrid& to = ResultSimGrid;
    // The row count is taken over first, so that there is a row for each trade. Row 0 is neither
    // cleared nor copied and keeps the history's own headings.
    to.SetRowCount(from.RowCount());
    to.ClearRows(1);
    for (int32_t r = 1; r < from.RowCount(); ++r)
        for (int32_t c = 0; c < to.ColCount(); ++c) to.Cell(c, r) = from.At(c, r);
    to.Row = to.RowCount() - 1;
}

}  // namespace

bool RunBackTest(TBitmap& soneki, const std::string& codeText, int32_t calcPriod) {
    TMainState& m = MainState;
    ShowCalculating(soneki);
    TradeOutGrid.ClearRows(0);
    TradeOutGrid.Row = 0;
    // The steps below work on the tested issue, so the one on display is remembered and put back
    // at the end. The exit for an unknown code comes before MeigaraIndex changes and needs no
    // restoring.
    const int32_t shown = m.MeigaraIndex;
    int32_t index = 0;
    if (!MeigaraCodeToIndex(TrimBlanks(codeText), index)) {
        ShowMessage("このコードは存在しません。");
        return false;
    }
    m.MeigaraIndex = index;
    bool ok = false;
    LoadKabukaData(1, std::string(), index, ok);
    m.MacroRunState.CalcPriod = calcPriod;
    // The last calcPriod years (the test runs in display mode 1).
    std::string period;
    GetRecentPeriodRange(calcPriod, m.DispStartDno, m.DispEndDno, period);
    m.CalcStartDno = m.DispStartDno;
    m.CalcEndDno = m.DispEndDno;
    // Without UserSisuData the five pointers stay null and are passed on like that.
    TSisuSeries* s[5] = {};
    if (UserSisuData != nullptr)
        for (int32_t j = 0; j < 5; ++j) s[j] = &UserSisuData[UserSisuSlot(1, j + 1)];
    RunSimMacro(m.MacroSlot, 1, &m.ChartBox.Canvas(), index, s[0], s[1], s[2], s[3], s[4]);
    CopyTradesToHistory();
    DrawSimProfitCurve(true, m.DispStartDno, m.DispEndDno, soneki.Canvas());
    FillAnalysGrid();
    // Only the issue index goes back; the display and calculation ranges remain those of the test.
    m.MeigaraIndex = shown;
    return true;
}

void FormatResultSimGrid(bool useComma) {
    TTextGrid& g = ResultSimGrid;
    const std::pair<int32_t, int32_t> columns[] = {{3, 11}, {6, 11}, {8, 11}, {10, 11}, {7, 8}};
    for (int32_t r = 1; r < g.RowCount(); ++r) {
        // Rows without a trade and cells not yet filled (an open trade's exit) stay empty.
        if (TrimBlanks(g.At(2, r)).empty()) continue;
        for (const auto& [col, width] : columns) {
            // The reference points into the grid, so the cell is rewritten in place. The number is
            // read back from the cell's own text, as no separate value is kept.
            std::string& cell = g.Cell(col, r);
            if (TrimBlanks(cell).empty()) continue;
            const int32_t value = TextToInt(cell);
            cell = AlignRightNoSpaces(useComma ? FormatCommaNumber(width, value) : NumToText(static_cast<float>(value)), width);
        }
    }
}
