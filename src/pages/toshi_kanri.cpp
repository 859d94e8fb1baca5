/*
 * Keeps two grids, the holdings valued at their latest close and the history of finished trades,
 * and moves them between the screen, two comma-separated text files and the clipboard. The cell
 * texts are the only store: a calculation parses them, works out the profit and writes formatted
 * numbers back. Row 0 is the header and a row counts as data when its code cell is filled. Loading
 * fills a grid and then calculates it; edits and buttons change cells, and some of them calculate
 * again. The grids must have been set up before use, which LoadToshiKanri does when one is empty.
 * Valuing holdings loads other issues into the shared price bars.
 */
#include "pages/toshi_kanri.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/date_weekday.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/settings_record.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <memory>

TToshiKanriState ToshiKanri;

namespace {

constexpr const char* kHyokaFile = "Hyoka.Txt";
constexpr const char* kRirekiFile = "Rireki.Txt";
constexpr const char* kTotalName = "評価額";

// The code addresses columns by number. Columns 0 to 6 and 13 mean the same in both grids, but 7
// to 12 do not: here 7 is the price now, 11 the rate and 12 the profit, while in the history 7 is
// the closing date, 11 the profit and 12 the rate.
const std::array<std::string, KanriColCount> kHyokaHeader = {
    " No.", " Code", "  銘柄名", "  約定日", " 区", "   株  価", "  株 数",
    "  終  値", "  株 数", "  経 費", "  差 引", "   率", "   損  益", "桁補正"};
const std::array<std::string, KanriColCount> kRirekiHeader = {
    " No.", " Code", "   銘柄名", "  約定日", "区", "   株  価", "  株  数",
    "  仕切日", "  仕切値", "  株 数", "  経  費", "   損  益", "   率", "桁補正"};

// The row count must be at least 1, because row 0 takes the header.
void ResetGrid(TKanriGrid& grid, const std::array<std::string, KanriColCount>& header, int32_t rows) {
    grid.Rows.assign(static_cast<std::size_t>(rows), {});
    grid.Rows[0] = header;
}

int32_t Num(const TKanriGrid& g, int32_t col, int32_t row) { return TextToInt(g.Cell(col, row)); }

// Only a truly empty cell means no code; one holding spaces counts as filled.
bool HasCode(const TKanriGrid& g, int32_t row) { return !g.Cell(1, row).empty(); }

// The last row with a code, searching from the bottom; 0 when none has one.
int32_t LastCodeRow(const TKanriGrid& g) {
    // Going upwards means blank rows between entries do not cut the list short. Row 0 is left out
    // because its header text would count as a code.
    for (int32_t r = g.RowCount() - 1; r >= 1; --r)
        if (HasCode(g, r)) return r;
    return 0;
}

// The trade kind's sign: 2 is a short sale, anything else a purchase.
int32_t KindSign(const TKanriGrid& g, int32_t row) { return Num(g, 4, row) == 2 ? -1 : 1; }

std::string RateText(int32_t price, int32_t entry, int32_t sign) {
    // The entry price must not be 0, which callers check. The difference is taken in 64 bits so it
    // cannot overflow. Entry 1000 and price 1100 give 10.0 for a purchase and -10.0 for a short
    // sale.
    const double rate = static_cast<double>(price - static_cast<int64_t>(entry)) / entry * sign * 100;
    return FloatToFixedText(5, 1, rate) + "%  ";
}

// ((shares now x price now) - (shares x entry)) x sign - costs, times the digit
// correction when there is one; integer overflow raises.
int32_t Profit(int32_t price, int32_t nowShares, int32_t entry, int32_t shares, int32_t sign, int32_t costs,
               int32_t correction) {
    // Costs come off after the sign, so they reduce the result of either kind. Buying 100 at 1000
    // and valuing them at 1100 with costs of 500 gives 10000 - 500 = 9500; the same figures as a
    // short sale give -10000 - 500 = -10500. A correction of 10 turns 9500 into 95000.
    int32_t profit = CheckedSub(CheckedMul(price, nowShares), CheckedMul(entry, shares));
    profit = CheckedSub(CheckedMul(profit, sign), costs);
    if (correction > 0) profit = CheckedMul(profit, correction);
    return profit;
}

// The close of the last bar with one, rounded; 0 when the issue has none.
int32_t LatestClose(int32_t index) {
    bool ok = false;
    // This replaces the contents of the shared KabukaData, which the chart's issue may have been
    // using; SaveToshiKanri resets NowMeigaraNo for that reason.
    const int32_t count = LoadKabukaData(1, "", index, ok);
    for (int32_t i = count; i >= 1; --i) {
        const float close = KabukaData->Rec[i].Close;
        // In the default rounding mode halves go to the even number: 100.5 becomes 100 and 101.5
        // becomes 102.
        if (close != 0) return CheckedNarrow(static_cast<int64_t>(std::nearbyint(close)));
    }
    return 0;
}

// This also wipes an earlier total row, so it has to run before WriteTotalRow.
void ClearRowsAfter(TKanriGrid& g, int32_t rows) {
    for (int32_t r = rows + 1; r < g.RowCount(); ++r) g.Rows[static_cast<std::size_t>(r)] = {};
}

// The total row rows + 5 (at most the last row), when its code cell is free.
void WriteTotalRow(TKanriGrid& g, int32_t rows, int32_t totalCol, int32_t total) {
    // Three rows put the total in row 8; in a grid of six rows it goes to row 5, the last one. The
    // total row gets no code, so LastCodeRow and GridFileText pass over it.
    const int32_t t = std::min(rows + 5, g.RowCount() - 1);
    if (t < 1 || HasCode(g, t)) return;
    g.Cell(2, t) = kTotalName;
    g.Cell(totalCol, t) = FormatCommaNumber(10, total);
    g.Cell(5, t) = " (" + std::string(TrimBlanks(FormatCommaNumber(10, total))) + ")";
}

int32_t RowsToValue(const TKanriGrid& g, int32_t rows) {
    // A count of 0 asks for everything down to the last row with a code; other counts are cut to
    // the grid's size.
    return rows == 0 ? LastCodeRow(g) : std::min(rows, g.RowCount() - 1);
}

std::string RowNumber(int32_t row) { return FloatToFixedText(3, 0, row); }

// A date cell of a file field: "YYMMDD" (slashes dropped) shown as "YY/MM/DD".
std::string DateCell(const std::string& field) {
    const std::string rest = StripNumberText(field);
    if (TrimBlanks(rest).empty()) return std::string();
    // A short field gives empty parts instead of an out-of-range substr: "2401" is shown as
    // "24/01/".
    const auto part = [&rest](std::size_t at) { return at < rest.size() ? rest.substr(at, 2) : std::string(); };
    return part(0) + "/" + part(2) + "/" + part(4);
}

std::string PositiveComma(const std::string& field, int32_t width) {
    const int32_t v = TextToInt(field);
    // Zero and negative values leave the cell blank.
    return v > 0 ? FormatCommaNumber(width, v) : std::string();
}

std::string Correction(const std::string& field) {
    const int32_t v = TextToInt(field);
    return v > 0 ? FloatToFixedText(5, 0, v) : std::string();
}

// The fields of one file line into the next row; the grid grows by a row when needed.
using TRowFiller = void (*)(std::array<std::string, KanriColCount>& cells, const TFieldTable& f, int32_t n);

void FillHyokaRow(std::array<std::string, KanriColCount>& c, const TFieldTable& f, int32_t n) {
    static const int32_t widths[] = {9, 8, 9, 8, 8, 8};
    // One field table serves all lines of a file, so fields past this line's count read as empty
    // and nothing from an earlier, longer line can slip in.
    const auto field = [&f, n](int32_t k) { return k <= n ? f[k] : std::string_view(); };
    c[1] = field(1);
    c[2] = field(2);
    c[3] = DateCell(std::string(field(3)));
    c[4] = field(4);
    // Column 12, the profit, is not taken from the file; CalcHyokaGrid works it out for rows whose
    // code is known.
    for (int32_t col = 5; col <= 10; ++col) c[col] = PositiveComma(std::string(field(col)), widths[col - 5]);
    const float rate = TextToFloat(field(11));
    c[11] = rate > 0 ? FloatToFixedText(5, 1, rate) : std::string();
    c[13] = Correction(std::string(field(13)));
}

void FillRirekiRow(std::array<std::string, KanriColCount>& c, const TFieldTable& f, int32_t n) {
    const auto field = [&f, n](int32_t k) { return std::string(k <= n ? f[k] : std::string_view()); };
    c[1] = field(1);
    c[2] = field(2);
    c[3] = DateCell(field(3));
    c[4] = field(4);
    // The count decides here, not the value: a short line leaves the cell blank, while a 0 in the
    // file is shown as a number.
    if (n >= 5) c[5] = FormatCommaNumber(9, TextToInt(field(5)));
    if (n >= 6) c[6] = FormatCommaNumber(8, TextToInt(field(6)));
    c[7] = DateCell(field(7));
    c[8] = PositiveComma(field(8), 9);
    c[9] = PositiveComma(field(9), 8);
    c[10] = PositiveComma(field(10), 8);
    const int32_t profit = TextToInt(field(11));
    c[11] = profit > 0 ? FloatToFixedText(10, 0, profit) : std::string();
    const float rate = TextToFloat(field(12));
    c[12] = rate > 0 ? FloatToFixedText(5, 1, rate) + "%  " : std::string();
    c[13] = Correction(field(13));
}

// Opens the file (created empty when missing) and fills the grid; the number of rows read,
// or -1 when the file can be neither read nor created.
int32_t LoadGrid(TKanriGrid& g, const char* name, TRowFiller fill, const char* failText) {
    const std::string path = JoinPath(Settings.DataDir.View(), name);
    std::string text;
    std::error_code ec;
    const bool exists = std::filesystem::exists(SysPath(path), ec);
    // A file that exists but cannot be read is never replaced by an empty one.
    if (exists ? !ReadWholeFile(SysPath(path), text) : !WriteFileAtomically(SysPath(path), "")) {
        ShowMsgBox(failText, "ﾊﾟﾗﾒｰﾀｰのﾄﾞﾗｲﾌﾞ名を確認して下さい。", 3);
        return -1;
    }
    // The old rows are cleared only once the file has been read, so a failed read leaves the grid
    // as it was.
    for (int32_t r = 1; r < g.RowCount(); ++r) g.Rows[static_cast<std::size_t>(r)] = {};
    auto fields = std::make_unique<TFieldTable>();
    int32_t r = 0;
    Guarded([&] {
        for (const std::string& line : SplitTextLines(text)) {
            const int32_t n = SplitFields(',', line, *fields);
            // Lines without a code take no row, so the entries close up: with the second of three
            // lines blank, the third lands in row 2.
            if (n < 1 || (*fields)[1].empty()) continue;
            ++r;
            // The row number rises by one at a time, so one added row is always enough. The
            // reference to the cells is taken after the growth, because growing may move the rows
            // in memory.
            if (r >= g.RowCount()) g.Rows.emplace_back();
            auto& cells = g.Rows[static_cast<std::size_t>(r)];
            cells[0] = RowNumber(r);
            fill(cells, *fields, n);
        }
    });
    return r;
}

// One file line per row with a code: the 13 columns, numbers without their separators,
// and no field with a "," or a line break of its own (it would shift every later field).
std::string GridFileText(const TKanriGrid& g, int32_t rateCol) {
    std::string out;
    for (int32_t r = 1; r < g.RowCount(); ++r) {
        // Rows without a code, the total row among them, are not written.
        if (!HasCode(g, r)) continue;
        for (int32_t col = 1; col <= 13; ++col) {
            const std::string& cell = g.Cell(col, r);
            // Code, name, correction and rate are kept as shown; the rate is column 11 for the
            // holdings and 12 for the history. The others lose their separators: "24/01/15"
            // becomes "240115" and "1,234" becomes "1234".
            std::string field = (col == 1 || col == 2 || col == 13 || col == rateCol) ? cell : StripNumberText(cell);
            for (char& c : field)
                if (c == ',' || c == '\r' || c == '\n') c = ' ';
            if (col > 1) out += ',';
            out += field;
        }
        out += "\r\n";
    }
    return out;
}

bool SaveGrid(const TKanriGrid& g, const char* name, int32_t rateCol, const char* failText) {
    const std::string path = JoinPath(Settings.DataDir.View(), name);
    if (WriteFileAtomically(SysPath(path), GridFileText(g, rateCol))) return true;
    ShowMessage(failText);
    return false;
}

bool DeleteRow(TKanriGrid& g, int32_t sel) {
    if (sel < 1 || sel >= g.RowCount()) {
        ShowMessage("先に削除する行を選んでください。");
        return false;
    }
    // The rows below move up by one and the last is blanked, so the grid keeps its size. Only rows
    // that already had a number get a new one, so blank rows stay unnumbered.
    for (int32_t r = sel; r < g.RowCount() - 1; ++r) {
        g.Rows[static_cast<std::size_t>(r)] = g.Rows[static_cast<std::size_t>(r + 1)];
        if (!g.Cell(0, r).empty()) g.Cell(0, r) = RowNumber(r);
    }
    g.Rows.back() = {};
    return true;
}

bool InsertRow(TKanriGrid& g, int32_t sel) {
    if (sel < 1 || sel >= g.RowCount()) {
        ShowMessage("先に挿入する行を選んでください。");
        return false;
    }
    // The new row takes the selected position, and the selected row and those below move down. The
    // grid grows by one, and the selection now points at the blank row.
    g.Rows.insert(g.Rows.begin() + sel, std::array<std::string, KanriColCount>{});
    return true;
}

}  // namespace

void InitToshiKanriGrids() {
    ResetGrid(ToshiKanri.Hyoka, kHyokaHeader, HyokaGridRows);
    ResetGrid(ToshiKanri.Rireki, kRirekiHeader, RirekiGridRows);
    // 0 means that no row is selected; the delete and insert buttons then show a message and
    // change nothing.
    ToshiKanri.HyokaSelRow = 0;
    ToshiKanri.RirekiSelRow = 0;
}

int32_t FindMeigaraByCode(int32_t code) {
    // Code 0 is refused, so it cannot match a list entry that holds 0. With duplicate codes the
    // lowest index wins.
    if (code == 0 || MeigaraList == nullptr) return 0;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == code) return i;
    return 0;
}

std::string StripNumberText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    int32_t slashes = 0;
    int32_t commas = 0;
    for (char c : text) {
        // Only the first three slashes and the first five commas are dropped, later ones stay:
        // "1,234,567" becomes "1234567", but "1/2/3/4/5" becomes "1234/5".
        if (c == '/' && slashes < 3) {
            ++slashes;
            continue;
        }
        if (c == ',' && commas < 5) {
            ++commas;
            continue;
        }
        out += c;
    }
    return out;
}

void CalcHyokaGrid(int32_t rows, bool refresh) {
    TKanriGrid& g = ToshiKanri.Hyoka;
    if (g.RowCount() < 2) return;
    rows = RowsToValue(g, rows);
    if (rows == 0) return;
    // A fault (an overflowing product) ends the valuation where it stands, without a total.
    Guarded([&] {
        int32_t total = 0;
        for (int32_t r = 1; r <= rows; ++r) {
            const int32_t index = FindMeigaraByCode(Num(g, 1, r));
            // A row whose code is not in the list keeps its cells and adds nothing to the total.
            if (index == 0) continue;
            const int32_t s = KindSign(g, r);
            const int32_t entry = Num(g, 5, r);
            const int32_t shares = Num(g, 6, r);
            int32_t price = Num(g, 7, r);
            int32_t nowShares = Num(g, 8, r);
            // A blank share count now means it has not changed since the purchase. When it has,
            // both counts matter: 100 bought at 1000 and now 200 at 600 give 120000 - 100000 =
            // 20000 before costs.
            if (nowShares == 0) nowShares = shares;
            const int32_t costs = Num(g, 9, r);
            // A price already in the cell, typed or loaded, is kept unless a refresh is asked for;
            // bars are loaded only when needed.
            if (price == 0 || refresh) price = LatestClose(index);
            const int32_t profit = Profit(price, nowShares, entry, shares, s, costs, Num(g, 13, r));
            g.Cell(5, r) = FormatCommaNumber(9, entry);
            g.Cell(6, r) = FormatCommaNumber(8, shares);
            g.Cell(7, r) = FormatCommaNumber(9, price);
            g.Cell(8, r) = FormatCommaNumber(8, nowShares);
            g.Cell(10, r) = FormatCommaNumber(8, CheckedSub(price, entry));
            // The entry price is the divisor, so without one the rate cell is left alone. The rate
            // compares prices only and takes no account of share counts, costs or correction.
            if (entry != 0) g.Cell(11, r) = RateText(price, entry, s);
            g.Cell(12, r) = FormatCommaNumber(10, profit);
            total = CheckedAdd(total, profit);
        }
        ClearRowsAfter(g, rows);
        WriteTotalRow(g, rows, 12, total);
    });
}

void CalcRirekiGrid(int32_t rows) {
    TKanriGrid& g = ToshiKanri.Rireki;
    if (g.RowCount() < 2) return;
    rows = RowsToValue(g, rows);
    if (rows == 0) return;
    Guarded([&] {
        int32_t total = 0;
        for (int32_t r = 1; r <= rows; ++r) {
            if (FindMeigaraByCode(Num(g, 1, r)) == 0) continue;
            const int32_t s = KindSign(g, r);
            const int32_t entry = Num(g, 5, r);
            const int32_t shares = Num(g, 6, r);
            // The closing price and shares come from the cells alone; no bars are loaded, and a
            // blank closing share count is not filled from the entry.
            const int32_t exit = Num(g, 8, r);
            const int32_t exitShares = Num(g, 9, r);
            const int32_t costs = Num(g, 10, r);
            const int32_t profit = Profit(exit, exitShares, entry, shares, s, costs, Num(g, 13, r));
            g.Cell(5, r) = FormatCommaNumber(9, entry);
            g.Cell(6, r) = FormatCommaNumber(8, shares);
            g.Cell(8, r) = FormatCommaNumber(9, exit);
            g.Cell(9, r) = FormatCommaNumber(8, exitShares);
            // Costs of 0 leave the cell as it is, so a blank one stays blank.
            if (costs > 0) g.Cell(10, r) = FormatCommaNumber(8, costs);
            g.Cell(11, r) = FormatCommaNumber(10, profit);
            if (entry != 0) g.Cell(12, r) = RateText(exit, entry, s);
            total = CheckedAdd(total, profit);
        }
        ClearRowsAfter(g, rows);
        WriteTotalRow(g, rows, 11, total);
    });
}

bool LoadToshiKanri(bool refresh) {
    TToshiKanriState& k = ToshiKanri;
    if (k.Hyoka.Rows.empty() || k.Rireki.Rows.empty()) InitToshiKanriGrids();
    const int32_t hyokaRows = LoadGrid(k.Hyoka, kHyokaFile, FillHyokaRow, "持株評価ﾌｧｲﾙが作成出来ません。");
    if (hyokaRows < 0) return false;
    // Only the holdings use the refresh flag. If their file fails, the history is not loaded
    // either.
    CalcHyokaGrid(hyokaRows, refresh);
    const int32_t rirekiRows = LoadGrid(k.Rireki, kRirekiFile, FillRirekiRow, "投資履歴ﾌｧｲﾙが作成出来ません。");
    if (rirekiRows < 0) return false;
    CalcRirekiGrid(rirekiRows);
    return true;
}

bool SaveToshiKanri() {
    // The holdings are written first, and if that fails the history file is not touched.
    if (!SaveGrid(ToshiKanri.Hyoka, kHyokaFile, 11, "投資管理ﾌｧｲﾙへ書き込み出来ませんでした。")) return false;
    if (!SaveGrid(ToshiKanri.Rireki, kRirekiFile, 12, "履歴ﾌｧｲﾙへ書き込み出来ませでした。")) return false;
    // The valuation may have loaded other issues into the shared bars.
    NowMeigaraNo = 0;
    return true;
}

bool TakeToshiKanriRefresh() {
    const std::string today = TodayYYMMDD();
    // True at most once per weekday date: the date is stored as the refresh is granted, so a
    // second call on the same day returns false.
    if (!IsWeekdayDate(TodayYYYYMMDD()) || Settings.ToshiKanriDate == today) return false;
    Settings.ToshiKanriDate = today;
    return true;
}

// Unlike the history buttons, the two holdings buttons do not calculate again; ReCalcHyokaBtnClick
// does that on request.
void HyokaDelBtnClick() { DeleteRow(ToshiKanri.Hyoka, ToshiKanri.HyokaSelRow); }
void HyokaInsBtnClick() { InsertRow(ToshiKanri.Hyoka, ToshiKanri.HyokaSelRow); }

void RirekiDelBtnClick() {
    // The old total row has moved with the others, so the calculation clears it and writes a new
    // one below the last entry.
    if (DeleteRow(ToshiKanri.Rireki, ToshiKanri.RirekiSelRow)) CalcRirekiGrid(0);
}

void RirekiInsBtnClick() {
    if (InsertRow(ToshiKanri.Rireki, ToshiKanri.RirekiSelRow)) CalcRirekiGrid(0);
}

void AddToRirekiBtnClick() {
    TKanriGrid& h = ToshiKanri.Hyoka;
    TKanriGrid& rk = ToshiKanri.Rireki;
    const int32_t sel = ToshiKanri.HyokaSelRow;
    if (sel < 1 || sel >= h.RowCount() || !HasCode(h, sel)) return;
    int32_t row = 1;
    while (row < rk.RowCount() && HasCode(rk, row)) ++row;
    // With no free row the grid grows by two, one for the entry and one for the total. From 20
    // rows the entry goes to row 20 and the total to row 21.
    if (row >= rk.RowCount()) {
        row = rk.RowCount();
        rk.Rows.resize(rk.Rows.size() + 2);
    }
    for (int32_t col = 1; col <= 6; ++col) rk.Cell(col, row) = h.Cell(col, sel);
    // The price now, shares now and costs become the closing price, shares and costs, one column
    // further right. Column 7, the closing date, is not written, and the holding itself stays in
    // its grid.
    rk.Cell(8, row) = h.Cell(7, sel);
    rk.Cell(9, row) = h.Cell(8, sel);
    rk.Cell(10, row) = h.Cell(9, sel);
    rk.Cell(13, row) = h.Cell(13, sel);
    // The free row may be the old total row, whose column 11 holds the total, so both result cells
    // are emptied before the calculation.
    rk.Cell(11, row).clear();
    rk.Cell(12, row).clear();
    CalcRirekiGrid(0);
}

// A row count of 0 covers all entries, and the refresh replaces even typed prices by the latest
// close.
void ReCalcHyokaBtnClick() { CalcHyokaGrid(0, true); }
void ReCalcRirekiBtnClick() { CalcRirekiGrid(0); }

void HyokaGridSetEditText(int32_t col, int32_t row, const std::string& text) {
    TKanriGrid& g = ToshiKanri.Hyoka;
    if (row < 0 || row >= g.RowCount() || col < 0 || col >= KanriColCount) return;
    g.Cell(col, row) = text;
    // The name is looked up only once the code has exactly four characters, so a half-typed code
    // changes nothing. An unknown code leaves the old name in place.
    if (row < 1 || g.Cell(1, row).size() != 4) return;
    const int32_t index = FindMeigaraByCode(TextToInt(g.Cell(1, row)));
    if (index > 0) g.Cell(2, row) = MeigaraList->Rec[index].Name.Str();
}

void RirekiGridSetEditText(int32_t col, int32_t row, const std::string& text) {
    TKanriGrid& g = ToshiKanri.Rireki;
    if (row < 0 || row >= g.RowCount() || col < 0 || col >= KanriColCount) return;
    g.Cell(col, row) = text;
    RirekiCheckCode(row);
}

void RirekiCheckCode(int32_t row) {
    TKanriGrid& g = ToshiKanri.Rireki;
    if (row < 1 || row >= g.RowCount()) return;
    // This is a reference to the cell itself, so clear() below empties the code in the grid.
    std::string& code = g.Cell(1, row);
    if (code.size() > 4) {
        WarningBeep();
        code.clear();
        return;
    }
    int32_t index = 0;
    // The index is checked against the list's range before it is used, and an empty or unknown
    // code leaves the name as it is.
    if (!code.empty() && MeigaraCodeToIndex(code, index) && index >= 1 && index <= MaxMeigaraCount)
        g.Cell(2, row) = MeigaraList->Rec[index].Name.Str();
}

void KanriGridMouseDown(bool hyoka, int32_t col, int32_t row) {
    const TKanriGrid& g = hyoka ? ToshiKanri.Hyoka : ToshiKanri.Rireki;
    // Clicks on the header, the number column or a blank cell keep the earlier selection.
    if (col < 1 || col >= KanriColCount || row < 1 || row >= g.RowCount() || g.Cell(col, row).empty()) return;
    (hyoka ? ToshiKanri.HyokaSelRow : ToshiKanri.RirekiSelRow) = row;
}

void HyokaGridSelectCell(int32_t row) {
    // Blank rows are accepted here, unlike in KanriGridMouseDown.
    if (row >= 1 && row < ToshiKanri.Hyoka.RowCount()) ToshiKanri.HyokaSelRow = row;
}

std::string KanriClipboardText(const TKanriGrid& grid) {
    std::string out;
    bool first = true;
    for (int32_t r = 1; r < grid.RowCount(); ++r) {
        // Rows are chosen by their name, not their code, so the total row is copied too. The line
        // break is written ahead of each row but the first, which leaves none at the end.
        if (TrimBlanks(grid.Cell(2, r)).empty()) continue;
        if (!first) out += "\r\n";
        first = false;
        for (int32_t col = 1; col <= 13; ++col) {
            if (col > 1) out += ',';
            out += TrimBlanks(grid.Cell(col, r));
        }
    }
    return out;
}
