/*
 * Edits the holdings of the current issue, which are kept as lines of kind 4 (buy) and 5 (sell) in
 * LineTable among the chart's other lines. FillMotikabuGrid copies them into the grid,
 * DeleteMotikabuRow and ImportHyokaHoldings change the grid alone, and StoreMotikabuGrid checks
 * the rows, replaces the holdings and saves the line file. Dates are checked against the loaded
 * bars, so the series of MainState.MeigaraIndex must be loaded when storing or importing.
 */
#include "lists/motikabu_entries.h"

#include "chart/line_store.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/line_files.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int32_t kBuyKind = 4;
constexpr int32_t kSellKind = 5;
constexpr int32_t kIndexSijo = 5;
constexpr int32_t kHoldingColor = 255;
constexpr int32_t kHoldingStyle = 1;
constexpr char kBuyText[] = "買い";
constexpr char kSellText[] = "売り";

bool IsHolding(const TLineRec& r) { return r.Kind == kBuyKind || r.Kind == kSellKind; }

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

// "　　１" .. "　２０": the row number in double-byte digits, right-aligned in three.
std::string RowNumberText(int32_t row) {
    static const char* const kDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    // Row 5 becomes two wide blanks and "５", row 12 one wide blank and "１２", which keeps the
    // column aligned.
    const std::string tens = row >= 10 ? kDigits[(row / 10) % 10] : "　";
    return "　" + tens + kDigits[row % 10];
}

// The dates of the first and the last bar of the loaded series; false without any.
bool BarDateRange(std::string& first, std::string& last) {
    first.clear();
    last.clear();
    if (KabukaData == nullptr) return false;
    // Searches inwards from both ends, so bars with an empty date at the start or end do not spoil
    // the range.
    for (int32_t i = 1; i <= MaxBarCount; ++i)
        if (!KabukaData->Rec[i].Date.View().empty()) {
            first = KabukaData->Rec[i].Date.Str();
            break;
        }
    for (int32_t i = std::min(KabukaCount, MaxBarCount); i >= 1; --i)
        if (!KabukaData->Rec[i].Date.View().empty()) {
            last = KabukaData->Rec[i].Date.Str();
            break;
        }
    return !first.empty() && !last.empty();
}

bool OutsideRange(const std::string& date, const std::string& first, const std::string& last) {
    // Both ends belong to the range: a date equal to the first or last bar is accepted.
    return CompareDateStr(date, first) == -1 || CompareDateStr(date, last) == 1;
}

bool IsBarDate(const std::string& date) {
    const int32_t count = std::min(KabukaCount, MaxBarCount);
    // Reads KabukaData without a null test. StoreMotikabuGrid calls BarDateRange first, and that
    // fails when there is no data.
    for (int32_t i = 1; i <= count; ++i)
        if (KabukaData->Rec[i].Date == date) return true;
    return false;
}

// The digit corrections the chart can use: -4..5 (values below 2 count as none) and the
// multipliers 10, 100 and 1000 that the label asks for and the import brings.
bool IsValidKetaHosei(int32_t keta) {
    return (keta > -5 && keta <= 5) || keta == 10 || keta == 100 || keta == 1000;
}

int32_t ShownIssueCode() {
    const int32_t index = MainState.MeigaraIndex;
    if (MeigaraList == nullptr || index < 1 || index > MaxMeigaraCount) return 0;
    return MeigaraList->Rec[index].Code;
}

// The first message of a faulty row; empty when the row may be stored.
std::string RowFault(const TTextGrid& grid, int32_t row) {
    // The checks run in column order of importance to the user's message: date, price, side,
    // shares, digit correction. The first fault ends the test, so a row yields one message at a
    // time.
    const std::string date = Trimmed(grid.At(MotikabuDateCol, row));
    if (date.size() != 6) {
        WarningBeep();
        return "日付入力に不正があります。(" + grid.At(MotikabuDateCol, row) + ")";
    }
    // Being inside the range is not enough: a date between two bars, such as a day without
    // trading, is refused here.
    if (!IsBarDate(date)) return "指定の日付は、データ内にありません。(" + date + ")";
    // A holding without a price is never saved with the lines, so it is refused here.
    const std::string& price = grid.At(MotikabuPriceCol, row);
    if (TextToInt(price) < 1) {
        WarningBeep();
        return "株価入力に不正があります。(" + price + ")";
    }
    const std::string side = Trimmed(grid.At(MotikabuSideCol, row));
    if (side != kBuyText && side != kSellText) {
        WarningBeep();
        return "買い・売り指定が不正です。(" + grid.At(MotikabuSideCol, row) + ")";
    }
    if (TextToInt(grid.At(MotikabuSharesCol, row)) < 1) return "株数が不正です。(" + grid.At(MotikabuSharesCol, row) + ")";
    if (!IsValidKetaHosei(TextToInt(grid.At(MotikabuKetaCol, row)))) return "桁入力に不正があります。(-5から5の間)";
    return {};
}

void RemoveHoldings() {
    // Runs from the last record down, so a removal cannot shift a record that is still to be
    // visited.
    for (int32_t n = LineTable->Count; n >= 1; --n)
        if (IsHolding(LineTable->Lines[n])) RemoveLineRecord(n);
}

void StoreRow(const TTextGrid& grid, int32_t row) {
    if (LineTable->Count >= MaxLineCount) return;
    const std::string date = Trimmed(grid.At(MotikabuDateCol, row));
    // RowFault has already refused any other side text, so whatever is not a buy here is a sell.
    const int32_t kind = Trimmed(grid.At(MotikabuSideCol, row)) == kBuyText ? kBuyKind : kSellKind;
    const int32_t shares = TextToInt(grid.At(MotikabuSharesCol, row));
    // A holding belongs to a single day, so the same date is passed for both ends of the line
    // record.
    AddLineRecord(kind, MainState.MeigaraIndex, TPoint(), TPoint(), date, date,
                  static_cast<float>(TextToInt(grid.At(MotikabuPriceCol, row))), static_cast<float>(shares), "",
                  kHoldingColor, kHoldingStyle, 0, 0);
    // Relies on AddLineRecord having appended the record at Count; the table is counted from 1.
    // The fields the call does not cover are filled in here.
    TLineRec& r = LineTable->Lines[LineTable->Count];
    r.Shares = shares;
    r.PriceScale = TextToInt(grid.At(MotikabuKetaCol, row));
}

// "Hyoka.txt" in the data folder, found whatever the case of its name; empty when missing.
std::string FindHyokaFile() {
    const std::string exact = JoinPath(Settings.DataDir.View(), "Hyoka.txt");
    std::error_code ec;
    // The exact name is tried first, and the folder is listed only when that fails, as can happen
    // where file names are case-sensitive.
    if (std::filesystem::is_regular_file(SysPath(exact), ec)) return exact;
    for (const auto& entry : std::filesystem::directory_iterator(SysPath(Settings.DataDir.Str()), ec)) {
        std::string name = PathText(entry.path().filename());
        // Folds ASCII letters only, which is enough to compare with "hyoka.txt".
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (name == "hyoka.txt" && entry.is_regular_file(ec)) return JoinPath(Settings.DataDir.View(), PathText(entry.path().filename()));
    }
    return {};
}

// One position line; false when it was not taken.
bool TakePosition(TTextGrid& grid, const std::vector<std::string_view>& f, int32_t code, const std::string& first,
                  const std::string& last) {
    // Fields 0..5 must be present and filled. Those used are the code in 0, the date in 2, the
    // side in 3, the price in 4 and the shares in 5; field 12 is an optional digit correction.
    if (f.size() < 6) return false;
    for (std::size_t k = 0; k < 6; ++k)
        if (f[k].empty()) return false;
    if (TextToInt(f[0]) != code) return false;
    const std::string date(f[2]);
    const char side = f[3].front();
    const int32_t row = FindHoldingsRow(grid, date, TextToInt(f[4]), TextToInt(f[5]), side);
    // Covers both a position already in the grid and a grid without a free row. Coming before the
    // range test, it passes over such lines without a message.
    if (row == 0) return false;
    if (OutsideRange(Trimmed(date), first, last)) {
        ShowMessage("データ範囲外の日付があります。(" + date + ")");
        return false;
    }
    grid.Cell(MotikabuDateCol, row) = date;
    // A side other than '1' or '2' leaves the cell empty, and RowFault refuses the row on storing
    // until the user fills it in.
    grid.Cell(MotikabuSideCol, row) = side == '1' ? kBuyText : side == '2' ? kSellText : "";
    grid.Cell(MotikabuPriceCol, row) = FormatCommaNumber(11, TextToFloat(f[4]));
    grid.Cell(MotikabuSharesCol, row) = FormatCommaNumber(8, TextToFloat(f[5]));
    const int32_t keta = f.size() >= 13 ? TextToInt(f[12]) : 0;
    grid.Cell(MotikabuKetaCol, row) = keta > 10 ? FormatCommaNumber(3, keta) : "";
    return true;
}

}  // namespace

void FillMotikabuGrid(TTextGrid& grid) {
    if (grid.RowCount() < MotikabuGridRows) grid.SetRowCount(MotikabuGridRows);
    grid.ClearRows(0);
    const char* const titles[MotikabuGridCols] = {"", " 約定月日", "  買・売", "　 株   価", "    株数", "桁補正"};
    for (int32_t c = 0; c < MotikabuGridCols; ++c) grid.Cell(c, 0) = titles[c];
    for (int32_t row = 1; row < MotikabuGridRows; ++row) grid.Cell(0, row) = RowNumberText(row);
    if (LineTable == nullptr) return;
    int32_t row = 0;
    // Other lines are skipped without using up a row, so holdings stand together from row 1: lines
    // of kinds 4, 1, 5 fill rows 1 and 2.
    for (int32_t n = 1; n <= LineTable->Count && row + 1 < MotikabuGridRows; ++n) {
        const TLineRec& r = LineTable->Lines[n];
        if (!IsHolding(r)) continue;
        ++row;
        grid.Cell(MotikabuDateCol, row) = r.Date1.Str();
        grid.Cell(MotikabuSideCol, row) = r.Kind == kBuyKind ? kBuyText : kSellText;
        grid.Cell(MotikabuPriceCol, row) = FormatCommaNumber(11, r.Price1);
        grid.Cell(MotikabuSharesCol, row) = FormatCommaNumber(8, r.Shares);
        // Values below 2 mean no correction and leave the cell blank.
        if (r.PriceScale > 1) grid.Cell(MotikabuKetaCol, row) = FormatCommaNumber(3, r.PriceScale);
    }
}

std::string LossCutRateText() { return FloatToText1(Settings.LossCutRate); }

bool DeleteMotikabuRow(TTextGrid& grid, int32_t clickedRow) {
    if (clickedRow < 1 || clickedRow >= grid.RowCount()) {
        ShowMessage("先に削除する行を選んで下さい。");
        return false;
    }
    // Moves the rows below up by one, starting at the deleted one: deleting row 3 puts row 4 into
    // 3, row 5 into 4 and so on. Column 0 is left out because it holds the fixed row numbers.
    for (int32_t row = clickedRow; row + 1 < grid.RowCount(); ++row)
        for (int32_t c = 1; c < MotikabuGridCols; ++c) grid.Cell(c, row) = grid.At(c, row + 1);
    // The last row has nothing below it to copy, so it is emptied; without this its holding would
    // appear twice.
    for (int32_t c = 1; c < MotikabuGridCols; ++c) grid.Cell(c, grid.RowCount() - 1).clear();
    return true;
}

bool StoreMotikabuGrid(const TTextGrid& grid, const std::string& lossCutText) {
    std::string first, last;
    if (!BarDateRange(first, last) || LineTable == nullptr) return false;
    std::vector<int32_t> rows;
    // The date decides whether a row is in use. A row with a blank date is ignored even if its
    // other cells are filled.
    for (int32_t row = 1; row < std::min(grid.RowCount(), MotikabuGridRows); ++row)
        if (!Trimmed(grid.At(MotikabuDateCol, row)).empty()) rows.push_back(row);
    // Every row is checked before anything is removed, so a refused grid leaves the stored
    // holdings and the loss-cut rate as they were. The range is tested for all rows first, so its
    // message comes ahead of any other fault, even one in an earlier row.
    for (int32_t row : rows) {
        const std::string date = Trimmed(grid.At(MotikabuDateCol, row));
        if (OutsideRange(date, first, last)) {
            ShowMessage("日付がデータの範囲外です。(" + date + ")");
            return false;
        }
    }
    for (int32_t row : rows) {
        const std::string fault = RowFault(grid, row);
        if (!fault.empty()) {
            ShowMessage(fault);
            return false;
        }
    }
    // The old holdings go first, which also frees their places in the table for the new rows.
    RemoveHoldings();
    for (int32_t row : rows) StoreRow(grid, row);
    Settings.LossCutRate = TextToFloat(lossCutText);
    SaveLineFile(MainState.MeigaraIndex);
    return true;
}

int32_t FindHoldingsRow(const TTextGrid& grid, const std::string& date, int32_t price, int32_t shares,
                        char side) {
    const std::string wanted = Trimmed(date);
    // An unknown side gives no text to compare, so such a position is not tested for duplicates
    // and just gets a free row.
    const char* const sideText = side == '1' ? kBuyText : side == '2' ? kSellText : nullptr;
    const int32_t rows = std::min(grid.RowCount(), MotikabuGridRows);
    for (int32_t row = 1; row < rows; ++row) {
        if (Trimmed(grid.At(MotikabuDateCol, row)) != wanted) continue;
        if (TextToInt(grid.At(MotikabuPriceCol, row)) != price) continue;
        if (TextToInt(grid.At(MotikabuSharesCol, row)) != shares) continue;
        // A duplicate must agree in date, price, shares and side; a buy and a sell with equal
        // numbers are separate holdings. The result 0 stands for a duplicate as well as for a full
        // grid.
        if (sideText != nullptr && Trimmed(grid.At(MotikabuSideCol, row)) == sideText) return 0;
    }
    for (int32_t row = 1; row < rows; ++row)
        if (Trimmed(grid.At(MotikabuDateCol, row)).empty()) return row;
    return 0;
}

// Adds positions to the grid only; they become holdings when StoreMotikabuGrid is called.
void ImportHyokaHoldings(TTextGrid& grid) {
    const std::string path = FindHyokaFile();
    if (path.empty()) {
        ShowMessage("投資管理ファイル(Hyoka.txt)がありません。");
        return;
    }
    std::string first, last;
    if (!BarDateRange(first, last)) return;
    std::vector<std::string> lines;
    const bool read = ReadTextLines(path, lines);
    // A file that was read but has no lines ends the import without a message.
    if (read && lines.empty()) return;
    int32_t taken = 0;
    if (!read) {
        ShowMessage("投資管理データの読み込みに失敗しました。");
    } else {
        const int32_t code = ShownIssueCode();
        std::vector<std::string_view> fields;
        for (const std::string& line : lines) {
            // The fields are views into line, so they must be used before the loop moves on.
            SplitFieldViews(',', line, fields);
            // Rows taken earlier in this loop take part in the duplicate search, so a buy or sell
            // repeated in the file is added once.
            if (TakePosition(grid, fields, code, first, last)) ++taken;
        }
    }
    ShowMessage(taken > 0 ? NumToText(static_cast<float>(taken)) + "銘柄を追加しました。" : std::string("追加銘柄はありません。"));
}
