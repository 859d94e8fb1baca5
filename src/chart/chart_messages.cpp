/*
 * Paints short status texts straight onto the chart picture and keeps a copy of each in MainState,
 * so that a repeat can be refused and a text can be found again for removal. A request passes the
 * composite check, then the clear and remove cases, then the duplicate check, and only then is a
 * row picked and painted. ChooseRow goes by the used flags, while the duplicate check and the
 * removal go by the remembered texts, so a painted row has to set both. ClearChartMessages resets
 * this memory but paints nothing.
 */
#include "chart/chart_messages.h"

#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

namespace {

constexpr uint8_t ciBkChart = 2;  // chart background
constexpr int MessageX = 5;
constexpr int BlankWidth = 26;  // spaces that cover one row

// Rows are spaced h + 3 pixels apart: a text height of 12 puts them at y 5, 20 and 35.
int RowY(int32_t row, int h) { return row == 1 ? 5 : row == 2 ? h + 8 : 2 * h + 11; }

void BlankRow(TCanvas& canvas, int32_t row, int h) {
    canvas.Brush.Color = GetSettingColor(ciBkChart);
    canvas.Brush.Style = bsSolid;
    canvas.TextOut(MessageX, RowY(row, h), Spaces(BlankWidth));
    MainState.ChartMsgRowUsed[row] = false;
    MainState.ChartMsgRowText[row].clear();
}

// Takes away the row whose text contains text; the rows below it move up.
void RemoveMessage(TCanvas& canvas, const std::string& text, int h) {
    std::string* rows = MainState.ChartMsgRowText;
    int32_t first = 0;
    for (int32_t k = 1; k <= 3 && first == 0; ++k)
        if (rows[k].find(text) != std::string::npos) first = k;
    if (first == 0) return;
    for (int32_t k = first; k < 3; ++k) rows[k] = rows[k + 1];
    rows[3].clear();
    for (int32_t k = 1; k <= 3; ++k)
        if (rows[k].empty()) BlankRow(canvas, k, h);
}

// The row a message goes to, or 0 when the wanted rows are all taken.
int32_t ChooseRow(int32_t row, bool fixedRow) {
    if (fixedRow) {
        if (row == 0) return 3;
        return row >= 1 && row <= 3 ? row : 0;
    }
    // The first index is the wanted row, the rest its order of trial: for row 3 with rows 3 and 1
    // taken, the result is 2.
    static const int32_t kOrder[4][3] = {{1, 2, 3}, {1, 2, 3}, {2, 1, 3}, {3, 1, 2}};
    if (row < 0 || row > 3) return 0;
    for (int32_t k : kOrder[row])
        if (!MainState.ChartMsgRowUsed[k]) return k;
    return 0;
}

}  // namespace

void ShowChartMessage(int32_t row, bool fixedRow, TColor colour, const std::string& text) {
    if (text.empty()) return;
    if (MainState.mnThreeChart2 || MainState.mnThreeChart3 || MainState.mnThreeChart4) return;

    TCanvas& canvas = MainState.ChartBox.Canvas();
    // The font is set before h is measured, because the row positions and the width of the
    // blanking spaces both depend on it.
    canvas.Font.Style = fsBold;
    canvas.Font.Size = Settings.FontSize <= 9 ? 8 : 9;
    const int h = canvas.TextHeight("山");

    // Row 9 in the background colour is not a clear request: target 9 is outside 1 to 3, so it
    // goes on to the removal below.
    if (colour == GetSettingColor(ciBkChart)) {
        const int32_t target = row == 0 ? 3 : row;
        if (target >= 1 && target <= 3) {
            BlankRow(canvas, target, h);
            return;
        }
    }
    if (row == 9) {
        RemoveMessage(canvas, text, h);
        return;
    }

    // Rows remember the text as a 255-byte short text, so compare it cut the same way.
    const std::string remembered = ShortText(TrimBlanks(text));
    for (int32_t k = 1; k <= 3; ++k)
        if (MainState.ChartMsgRowText[k] == remembered) return;

    const int32_t target = ChooseRow(row, fixedRow);
    if (target == 0) return;

    if (Settings.DispMode == 3) {  // printing: black on white
        canvas.Pen.Color = clBlack;
        canvas.Font.Color = clBlack;
        canvas.Brush.Color = clWhite;
    }
    canvas.Brush.Color = GetSettingColor(ciBkChart);
    canvas.Brush.Style = bsSolid;
    MainState.ChartMsgRowUsed[target] = true;
    canvas.Font.Color = colour;
    canvas.TextOut(MessageX, RowY(target, h), text);
    MainState.ChartMsgRowText[target] = remembered;
}

void ClearChartMessages() {
    for (int32_t row = 1; row <= 3; ++row) {
        MainState.ChartMsgRowUsed[row] = false;
        MainState.ChartMsgRowText[row].clear();
    }
    MainState.MacroErrorText.clear();
    MainWindowServices().ClearPrintMemo();
}
