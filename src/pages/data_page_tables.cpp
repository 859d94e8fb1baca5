/*
 * Formats price bars, margin records and indicator values as grid text, and price bars as CSV. The
 * functions read shared global data, so the loads must have run before. Row 0 is the header in all
 * three grids. In the price table the row number equals the bar number, while FillSisuRows lists
 * just the dated bars of the displayed range without gaps and returns the column widths and count
 * as a TSisuGridShape.
 */
#include "pages/data_page_tables.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "core/sjis_text.h"
#include "data/date_text.h"
#include "data/pack_series.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "indicators/data_box_columns.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"
#include "state/tenzoko_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

// The row counts given here are starting sizes; the fills below enlarge a grid when needed and do
// not shrink it.
TTextGrid DataGrid(DataGridCols, 500);
TTextGrid SinyoGrid(SinyoGridCols, SinyoGridRows);
TTextGrid SisuGrid(SisuGridCols, 100);

namespace {

const char* const kKabukaHeader[DataGridCols] = {" No",         " Q**",       "  日 付",
                                                 "     始 値", "     高 値", "     安 値",
                                                 "     終 値", "  前日比",   "   出 来 高"};
const char* const kSinyoHeader[SinyoGridCols] = {" No", "  日 付", "   売 り 残", "   買 い 残", "   倍率"};

// Checks neither pointer nor range. Callers test KabukaData themselves or stay within
// LastDatedBar, which is 0 without data.
const TKabukaRec& Bar(int32_t b) { return KabukaData->Rec[b]; }

// The grid emptied and made at least rows long, header in row 0.
template <int N>
void StartGrid(TTextGrid& grid, int32_t rows, const char* const (&header)[N]) {
    // Clearing comes first, because a shorter series would otherwise leave rows of the longer one
    // before it.
    grid.ClearRows(0);
    if (grid.RowCount() < rows) grid.SetRowCount(rows);
    for (int c = 0; c < N; ++c) grid.Cell(c, 0) = header[c];
}

// The number of the first pack file of the series: characters 2 and 3 of the pack list.
int32_t FirstPackNumber() {
    const std::string list = GetPackListText();
    // A list beginning with "Q05" gives 5; one shorter than three characters gives 0.
    return list.size() >= 3 ? TextToInt(list.substr(1, 2)) : 0;
}

// NumToText of a bar value: whole values straight to digits, the rest through the
// general routine.
void AppendWhole(std::string& out, float x) {
    // The size limit keeps the cast within long long and sends infinity to the general routine; a
    // NaN fails the first comparison and goes there too.
    if (std::trunc(x) == x && std::fabs(x) < 1e15f) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(x)).ptr;
        out.append(digits, end);
    } else {
        out += NumToText(x);
    }
}

}  // namespace

std::string CommaCell(int32_t width, double x) {
    // Whole values (nearly every price and volume) are grouped here directly; the general
    // routine builds several texts per cell, which a 12,000-row table feels.
    if (std::trunc(x) != x || !(std::fabs(x) < 1e12) || width < 1 || width > 40) return FormatCommaNumber(width, x);
    char digits[24];
    // The general routine writes whole values in single precision.
    const long long v = static_cast<long long>(static_cast<float>(x));
    const auto end = std::to_chars(digits, digits + sizeof digits, v < 0 ? -v : v).ptr;
    const int n = static_cast<int>(end - digits);
    char out[48];
    int k = static_cast<int>(sizeof out);
    // Fills the buffer from its end. A comma is set only when a fourth digit follows, so 123456
    // gives "123,456" without a leading comma.
    for (int i = n - 1, group = 0; i >= 0; --i, ++group) {
        if (group == 3) {
            out[--k] = ',';
            group = 0;
        }
        out[--k] = digits[i];
    }
    if (v < 0) out[--k] = '-';
    const int len = static_cast<int>(sizeof out) - k;
    // A text too long for the cell loses its left part: 1234567 in width 5 shows "4,567".
    if (len >= width) return std::string(out + sizeof out - width, static_cast<std::size_t>(width));
    std::string cell(static_cast<std::size_t>(width - len), ' ');
    cell.append(out + k, static_cast<std::size_t>(len));
    return cell;
}

int32_t LastDatedBar() {
    if (KabukaData == nullptr) return 0;
    // Searches from the end, so undated bars inside the series do not cut it short.
    for (int32_t b = MaxBarCount; b >= 1; --b)
        if (!Bar(b).Date.Empty()) return b;
    return 0;
}

int32_t FillKabukaRows(TTextGrid& grid) {
    const int32_t last = LastDatedBar();
    // The two extra rows are the header and one blank row after the last bar, which
    // FillKabukaDataGrid makes the current row.
    StartGrid(grid, std::max(500, last + 2), kKabukaHeader);
    if (last == 0) return 0;
    const int32_t first = FirstPackNumber();
    for (int32_t b = 1; b <= last; ++b) {
        const TKabukaRec& bar = Bar(b);
        if (bar.Date.Empty()) continue;
        grid.Cell(0, b) = " " + FloatToFixedText(4, 0, b);
        const int32_t k = FindPackNoByDate(b);
        // A bar that belongs to no pack file shows its number and nothing else.
        if (k <= 0) continue;
        // k counts from 1, so with first = 12 the third pack file is 12 + 3 - 1 = 14.
        grid.Cell(1, b) = " Q" + FloatToZeroFixedText(2, 0, static_cast<float>(k + first - 1));
        grid.Cell(2, b) = " " + SlashedDateText(bar.Date.View());
        grid.Cell(3, b) = CommaCell(10, bar.Open);
        grid.Cell(4, b) = CommaCell(10, bar.High);
        grid.Cell(5, b) = CommaCell(10, bar.Low);
        grid.Cell(6, b) = CommaCell(10, bar.Close);
        // Needs a close on both sides; with a zero close the whole price would appear as the day's
        // change. A close of 980 after 1000 gives -20.
        if (b > 1 && bar.Close != 0 && Bar(b - 1).Close != 0)
            grid.Cell(7, b) = CommaCell(8, static_cast<double>(bar.Close) - Bar(b - 1).Close);
        grid.Cell(8, b) = CommaCell(12, bar.Dekidaka);
    }
    return last;
}

bool WriteKabukaCsvFile(const std::string& path) {
    if (KabukaData == nullptr) return false;
    try {
        std::string text;
        // An estimate of 48 bytes per line that saves reallocations; longer lines still fit, as
        // the string grows.
        text.reserve(static_cast<std::size_t>(LastDatedBar()) * 48);
        for (int32_t b = 1; b <= MaxBarCount; ++b) {
            const TKabukaRec& bar = Bar(b);
            const std::string_view date = bar.Date.View();
            if (date.empty()) continue;
            // Two-digit years up to 50 belong to the 2000s, so "240105" is written as 20240105 and
            // "870105" as 19870105.
            const int32_t yy = TextToInt(std::string(date.substr(0, 2)));
            AppendWhole(text, static_cast<float>(yy <= 50 ? 2000 + yy : 1900 + yy));
            text.append(date.substr(2, 4));
            for (float v : {bar.Open, bar.High, bar.Low, bar.Close, bar.Dekidaka}) {
                text += ',';
                AppendWhole(text, v);
            }
            text += "\r\n";
        }
        return WriteFileAtomically(SysPath(path), text);
    } catch (...) {
        return false;
    }
}

void FillSinyoRows(TTextGrid& grid) {
    StartGrid(grid, SinyoGridRows, kSinyoHeader);
    const TSinyoRec* blocks[3] = {&Sinyo2Rec, &Sinyo1Rec, &SinyoRec};
    for (int32_t row = 1; row <= 300; ++row) {
        // Entries count from 1: row 101 is Entries[1] of Sinyo1Rec and row 300 is Entries[100] of
        // SinyoRec. SaveSinyoBtnClick relies on the same split.
        const TSinyoEntry& e = blocks[(row - 1) / 100]->Entries[(row - 1) % 100 + 1];
        grid.Cell(0, row) = FloatToFixedText(5, 0, row);
        if (e.Date.Empty()) continue;
        grid.Cell(1, row) = " " + SlashedDateText(e.Date.View());
        // The oldest block shows its balances without separators.
        const bool plain = row <= 100;
        grid.Cell(2, row) = plain ? FloatToFixedText(12, 0, e.UriZan) : FormatCommaNumber(12, e.UriZan);
        grid.Cell(3, row) = plain ? FloatToFixedText(12, 0, e.KaiZan) : FormatCommaNumber(12, e.KaiZan);
        // The ratio is left blank when UriZan is 0, which avoids the division. KaiZan 3000 over
        // UriZan 1200 shows 2.50.
        if (e.UriZan != 0)
            grid.Cell(4, row) = FloatToFixedText(6, 2, static_cast<double>(e.KaiZan) / e.UriZan);
    }
}

TSisuGridShape FillSisuRows(TTextGrid& grid) {
    TSisuGridShape shape;
    grid.ClearRows(0);
    const TSettingsRec& s = Settings;
    // The count comes from a separate setting when AshiKind is not 0; the clamp bounds both the
    // reads of SisuKinds and the number of columns.
    const int32_t panes = std::clamp(s.AshiKind == 0 ? s.MaxSisu : s.ShuashiMaxSisu, 0, 6);
    grid.Cell(0, 0) = "  No.";
    grid.Cell(1, 0) = "   日  付";
    grid.Cell(2, 0) = "   終 値";
    shape.Width[1] = 100;
    shape.Width[2] = 90;
    // Without price data this is 0, so the loop below collects nothing and no bar is touched.
    const int32_t last = std::min(LastDatedBar(), s.RangeEndDno);
    const int32_t from = std::max(1, s.RangeStartDno);
    // The rows of the displayed range: every column lists the same bars.
    std::vector<int32_t> bars;
    for (int32_t b = from; b <= last; ++b)
        if (!Bar(b).Date.Empty()) bars.push_back(b);
    // Room for the header, the bars and five spare rows; the spare ones are added only when the
    // grid has to grow.
    if (grid.RowCount() < static_cast<int32_t>(bars.size()) + 1) grid.SetRowCount(static_cast<int32_t>(bars.size()) + 6);
    for (std::size_t r = 0; r < bars.size(); ++r) {
        const int32_t row = static_cast<int32_t>(r) + 1;
        grid.Cell(0, row) = FloatToFixedText(5, 0, bars[r]);
        grid.Cell(1, row) = "  " + SlashedDateText(Bar(bars[r]).Date.View());
        grid.Cell(2, row) = FormatCommaNumber(8, Bar(bars[r]).Close);
    }
    int32_t col = 3;
    for (int32_t i = 1; i <= panes; ++i, ++col) {
        const int32_t kind = s.SisuKinds[i];
        // n is the number of values in one cell. It sets the column width, 90, 135 or 180, and the
        // characters per value: 9 for a single one, 7 for two or three.
        const int32_t n = std::clamp(GetDataBoxValue(kind), 1, 3);
        shape.Width[col] = 45 * (n + 1);
        std::string caption;
        GetSisuShortName(kind, 5, caption);
        grid.Cell(col, 0) = "  " + PadRight(TrimBlanks(caption), 5);
        const int32_t width = n == 1 ? 9 : 7;
        for (std::size_t r = 0; r < bars.size(); ++r) {
            std::string text;
            FormatDataBoxValue(n, kind, bars[r], text, width);
            // Removes the first two commas at most; a third would remain in the cell.
            for (int cut = 0; cut < 2; ++cut) {
                const std::size_t comma = text.find(',');
                if (comma == std::string::npos) break;
                text.erase(comma, 1);
            }
            grid.Cell(col, static_cast<int32_t>(r) + 1) = text;
        }
        if (!bars.empty()) {
            const std::string& lastText = grid.At(col, static_cast<int32_t>(bars.size()));
            if (!TrimBlanks(lastText).empty()) {
                // Width 0 comes with the last row's text in WidthText; when that cell is blank,
                // the fixed width from above stays.
                shape.Width[col] = 0;
                shape.WidthText[col] = lastText;
            }
        }
    }
    // The optional columns take the next free number. With four panes the total is column 7 and
    // the top and bottom marks are column 8, or 7 when the total is off.
    if (MainState.mnSumSisu && SumSisuSeries != nullptr) {
        shape.Width[col] = 90;
        grid.Cell(col, 0) = "   指数計";
        for (std::size_t r = 0; r < bars.size(); ++r)
            grid.Cell(col, static_cast<int32_t>(r) + 1) = FloatToFixedText(8, 1, (*SumSisuSeries)[bars[r]]);
        ++col;
    }
    if (MainState.mnDispTenzokoData && s.RangeStartDno > 0) {
        shape.Width[col] = 90;
        grid.Cell(col, 0) = "   " + PadRight("天底", 6);
        for (std::size_t r = 0; r < bars.size(); ++r) {
            // The table is indexed by bar number, not by grid row. A bar that is neither top nor
            // bottom leaves its cell blank.
            const TTenzokoRec& t = TenzokoTable.Rec[bars[r]];
            const char* mark = t.Kind == TenzokoTop ? " T:" : t.Kind == TenzokoBottom ? " B:" : nullptr;
            if (mark) grid.Cell(col, static_cast<int32_t>(r) + 1) = mark + FloatToFixedText(7, 1, Bar(bars[r]).Close);
        }
        ++col;
    }
    // col is one past the last column used, which makes it the count including column 0.
    shape.Cols = col;
    return shape;
}
