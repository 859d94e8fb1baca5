/*
 * Draws an issue's memo straight onto the chart bitmap, one line under the other. The position is
 * kept as percentages, repaired when out of range and then turned into pixels of the current
 * image, so the block keeps its relative place at any image size. The size measured while drawing
 * ends up in MainState.
 */
#include "chart/memo_box.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "state/string_list.h"
#include "data/meigara_list.h"
#include "data/memo_files.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <cmath>

namespace {

constexpr TColor MemoGrey = 0x808080;
constexpr int32_t DefaultMemoX = 65;
constexpr int32_t DefaultMemoY = 15;

// Stored positions that cannot be right take the defaults (and are stored so).
template <typename T>
void FixPosition(T& x, T& y) {
    if (x < 1 || x > 98) x = DefaultMemoX;
    if (y == 0 || y > 98) y = DefaultMemoY;
}

// Rounds to the nearest pixel, ties to even: 15 percent of 30 is 4.5 and gives 4.
int32_t Percent(int32_t size, int32_t percent) {
    return CheckedNarrow(static_cast<int64_t>(std::nearbyint(static_cast<double>(size) * percent / 100.0)));
}

}  // namespace

void DrawMemoBox(int32_t issueIndex) {
    try {
        if (!Settings.MemoInChartFlag || MainState.mnKasoTrade) return;
        TStringList lines;
        if (!LoadMemoFile(issueIndex, lines) || lines.Empty()) return;

        TBitmap& chart = MainState.ChartBox;
        TCanvas& c = chart.Canvas();
        TColor color = GetSettingColor(ciChartMemoStr);
        // Text in the background colour could not be seen, so grey replaces it.
        if (color == GetSettingColor(ciChartBk)) color = MemoGrey;
        c.Font.Size = Settings.MemoFontSize;

        int32_t px = 0;
        int32_t py = 0;
        if (Settings.MemoSamePosFlag) {
            FixPosition(Settings.MemoPosX, Settings.MemoPosY);
            px = Settings.MemoPosX;
            py = Settings.MemoPosY;
        } else {
            TMeigaraRec& rec = MeigaraList->Rec[CheckedIndex(issueIndex, 1, MaxMeigaraCount)];
            int16_t rx = rec.MemoPosX;
            int16_t ry = rec.MemoPosY;
            FixPosition(rx, ry);
            rec.MemoPosX = rx;
            rec.MemoPosY = ry;
            px = rx;
            py = ry;
        }
        int32_t x = Percent(chart.Width(), px);
        int32_t y = Percent(chart.Height(), py);
        // An image too small for the percentage: fixed fallbacks, not stored.
        if (x == 0) x = chart.Width() / 3 * 2;
        // A height of 40 at 1 percent rounds to 0, so y becomes 40 / 8 = 5.
        if (y == 0) y = chart.Height() / 8;

        // The loop adds to the height and raises the width, so both start from 0; the early
        // returns above leave the previous size as it was.
        MainState.TextBoxWidth = 0;
        MainState.TextBoxHeight = 0;
        c.Font.Color = color;
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string line = lines.Get(i);
            // Blank lines are skipped without moving y, so the block closes up over them.
            if (line.empty()) continue;
            c.TextOut(x, y, line);
            const TSize size = c.TextExtent(line);
            y += size.cy;
            MainState.TextBoxHeight += size.cy;
            if (size.cx > MainState.TextBoxWidth) MainState.TextBoxWidth = size.cx;
        }
        c.Font.Size = Settings.FontSize;
    } catch (...) {
    }
}
