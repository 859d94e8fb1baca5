/*
 * Turns the position texts of one commodity into a profit or loss per contract month and keeps
 * them in an ini section named after the commodity's code. Activation runs in a fixed order: the
 * saved cells are loaded, missing heads are filled from the issue list, then the result row is
 * computed from heads and positions. Saving goes the other way, from the cells to the section. All
 * of it works on a TSonekiCells passed in by the caller, while the price loads go through the
 * shared bar array KabukaData, which is why the activation resets the chart's state at its end.
 */
#include "company/soneki_table.h"

#include "chart/gengetu_lines.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/shohin_table.h"
#include "data/text_series_loader.h"
#include "platform/faults.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <vector>

namespace {

constexpr const char* kHeadIndent = "    ";
constexpr const char* kLabelIndent = "  ";

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

bool BeginsWithDigit(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// The value split at "," with every field trimmed.
std::vector<std::string> TrimmedFields(const std::string& value) {
    std::vector<std::string_view> views;
    SplitFieldViews(',', value, views);
    std::vector<std::string> fields;
    fields.reserve(views.size());
    for (std::string_view v : views) fields.push_back(Trimmed(v));
    return fields;
}

std::string SectionOf(int32_t index) {
    // The section depends on the code alone, so issues that share a code share their saved
    // positions.
    return NumToText(static_cast<float>(MeigaraList->Rec[index].Code));
}

bool ShownIssue(int32_t index) {
    // Tests the list for null before callers index it, and refuses index 0 because the records
    // used here start at 1.
    return MeigaraList != nullptr && index >= 1 && index <= MaxMeigaraCount;
}

}  // namespace

const std::string& TSonekiCells::At(int32_t col, int32_t row) const {
    // Static, because At returns a reference that must outlive the call.
    static const std::string empty;
    if (col < 0 || col >= Cols || row < 0 || row >= Rows) return empty;
    return Cells[static_cast<std::size_t>(row) * Cols + col];
}

void TSonekiCells::Set(int32_t col, int32_t row, const std::string& text) {
    if (col < 0 || col >= Cols || row < 0 || row >= Rows) return;
    // Cells lie row by row: column 3 of row 2 is element 2 * 13 + 3 = 29.
    Cells[static_cast<std::size_t>(row) * Cols + col] = text;
}

std::string SonekiIniPath() { return JoinPath(ProgramFolder(), "soneki.ini"); }

void LoadSonekiCells(const TCustomIniFile& ini, const std::string& section, TSonekiCells& cells) {
    const std::vector<std::string> heads = TrimmedFields(ini.ReadString(section, "gengetu", ""));
    // A list of more than twelve heads is passed over whole, not cut. Field 0 belongs to column 1,
    // since column 0 holds the labels.
    if (heads.size() <= TSonekiCells::MonthColumns)
        for (std::size_t k = 0; k < heads.size(); ++k)
            cells.Set(static_cast<int32_t>(k) + 1, 0, k == 0 ? kHeadIndent + heads[k] : heads[k]);
    // A row holds its label and up to one field per month column. Rows without a key are
    // passed over, so that a row saved below one that was not saved is read back too.
    for (int32_t row = 1; row <= TSonekiCells::PositionRows; ++row) {
        const std::string key = "gyoku" + std::to_string(row);
        if (!ini.ValueExists(section, key)) continue;
        const std::vector<std::string> fields = TrimmedFields(ini.ReadString(section, key, ""));
        if (fields.empty() || fields.size() > TSonekiCells::Cols) continue;
        cells.Set(0, row, kLabelIndent + fields[0]);
        for (std::size_t k = 1; k < fields.size(); ++k) cells.Set(static_cast<int32_t>(k), row, fields[k]);
    }
}

bool FillSonekiHeads(int32_t issueIndex, TSonekiCells& cells) {
    // Column 1 alone decides: with a head there, the loaded heads are kept and the issue list is
    // not consulted.
    if (!Trimmed(cells.At(1, 0)).empty()) return true;
    const TGengetuEntries months = FindGengetuEntries(issueIndex);
    if (months.Count() == 0) return false;
    for (int32_t i = months.First, col = 1; i <= months.Last && col <= TSonekiCells::MonthColumns; ++i, ++col)
        cells.Set(col, 0, kHeadIndent + MeigaraList->Rec[i].Name.Str());
    return true;
}

int32_t LastLabelledSonekiRow(const TSonekiCells& cells) {
    // Searching from the bottom makes gaps between labelled rows harmless.
    for (int32_t row = TSonekiCells::PositionRows; row >= 1; --row)
        if (!TrimBlanks(cells.At(0, row)).empty()) return row;
    return 0;
}

int32_t SonekiCellProfit(const std::string& cell, float reference, int32_t unit) {
    const std::string text = Trimmed(UpperShortStr(cell));
    const std::size_t star = text.find('*');
    // At least one character must stand before the star, because the first one is taken as the
    // letter and cut off. "K3450*2" has its star at 5, which gives price 3450 and 2 contracts; at
    // reference 3500 and unit 1000 the result is 50 * 1000 * 2 = 100000, and "U3450*2" gives
    // -100000.
    if (star == std::string::npos || star < 1) return 0;
    const double price = TextToFloat(std::string_view(text).substr(1, star - 1));
    const int32_t contracts = TextToInt(std::string_view(text).substr(star + 1));
    double gain;
    if (text.find('K') != std::string::npos) gain = static_cast<double>(reference) - price;
    else if (text.find('U') != std::string::npos) gain = price - static_cast<double>(reference);
    else return 0;
    // The gain is rounded before it is multiplied, so the order matters: 2.5 becomes 2, and with
    // unit 10 and 3 contracts the result is 60, not 75.
    const int64_t whole = static_cast<int64_t>(RoundHalfEven(gain));
    return CheckedNarrow(CheckedMul64(CheckedMul64(whole, unit), contracts));
}

void ComputeSoneki(int32_t code, TSonekiCells& cells) {
    const int32_t last = LastLabelledSonekiRow(cells);
    if (last == 0) return;
    // One row stays blank between the positions and the result. With row 100 labelled this is row
    // 102, the last one of the table.
    const int32_t resultRow = last + 2;
    for (int32_t col = 1; col <= TSonekiCells::MonthColumns; ++col) {
        const std::string head = Trimmed(cells.At(col, 0));
        if (head.empty()) continue;
        bool found = false;
        const int32_t bars = LoadTextKabuka(0, "", head, 0, code, found);
        // A month whose series can't be loaded is left out without a message, and its result cell
        // stays as it was.
        if (bars <= 0 || KabukaData == nullptr) continue;
        // Bars count from 1, so the number of bars is also the index of the latest one; the
        // minimum keeps it inside the array.
        const float reference = KabukaData->Rec[std::min(bars, MaxBarCount)].Close;
        const int32_t unit = GetShohinUnit(code);
        int32_t sum = 0;
        for (int32_t row = 1; row <= last; ++row) {
            const std::string& cell = cells.At(col, row);
            if (cell.empty()) continue;
            // The checked addition raises a fault on overflow, which ends the calculation with the
            // columns before this one already filled.
            sum = CheckedAdd(sum, SonekiCellProfit(cell, reference, unit));
        }
        if (sum != 0) cells.Set(col, resultRow, FormatCommaNumber(10, sum));
    }
    cells.Set(0, resultRow, SonekiResultLabel);
}

void SonekiFormActivate(TSonekiCells& cells) {
    const int32_t index = MainState.MeigaraIndex;
    // Returning here, before the reload guard exists, leaves the chart's state untouched when no
    // issue is shown.
    if (!ShownIssue(index)) return;
    // The loads use the bar array: the main chart reads its issue again afterwards, also
    // after a fault.
    struct TChartReload {
        int32_t Index;
        ~TChartReload() {
            MainState.MeigaraIndex = Index;
            NowMeigaraNo = 0;
            Settings.RangeStartDno = 0;
        }
    } reload{index};
    {
        TMemIniFile ini(SonekiIniPath());
        LoadSonekiCells(ini, SectionOf(index), cells);
    }
    // Without contract months the loaded positions remain in the table, but no result row is
    // added.
    if (!FillSonekiHeads(index, cells)) return;
    ComputeSoneki(MeigaraList->Rec[index].Code, cells);
}

bool SaveSonekiCells(TCustomIniFile& ini, const std::string& section, const TSonekiCells& cells) {
    std::string heads;
    for (int32_t col = 1; col <= TSonekiCells::MonthColumns; ++col) {
        const std::string& head = cells.At(col, 0);
        if (head.empty()) continue;
        if (!heads.empty()) heads += ",";
        heads += head;
    }
    bool ok = ini.WriteString(section, "gengetu", heads);
    for (int32_t row = 1; row <= TSonekiCells::PositionRows; ++row) {
        // The result row's caption begins with no digit, so the computed row is not saved as a
        // position even when it lies within rows 1..100.
        if (!BeginsWithDigit(TrimBlanks(cells.At(0, row)))) continue;
        // Blanks after the last filled column are dropped, while those between are written as
        // empty fields to hold the column: positions in months 1 and 3 give "1,K3450*2,,U3500*1".
        int32_t lastCol = 0;
        for (int32_t col = 1; col <= TSonekiCells::MonthColumns; ++col)
            if (!cells.At(col, row).empty()) lastCol = col;
        if (lastCol == 0) continue;
        std::string value = cells.At(0, row);
        for (int32_t col = 1; col <= lastCol; ++col) value += "," + cells.At(col, row);
        // The write stands before "&& ok" so that one failed row doesn't keep the later rows from
        // being written.
        ok = ini.WriteString(section, "gyoku" + std::to_string(row), value) && ok;
    }
    // A TMemIniFile holds its changes in memory until UpdateFile, which is therefore called even
    // after a failed write.
    return ini.UpdateFile() && ok;
}

bool SonekiOkClick(const TSonekiCells& cells) {
    const int32_t index = MainState.MeigaraIndex;
    if (!ShownIssue(index)) return false;
    TMemIniFile ini(SonekiIniPath());
    return SaveSonekiCells(ini, SectionOf(index), cells);
}
