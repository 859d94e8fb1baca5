/*
 * Turns company result records into display texts and grid cells, and typed cells back into
 * records. LoadShownKigyoRecords has to run first, since the other steps assume that the shared
 * buffers belong to the issue on show; FillKessanGrid then puts older slots 1-6 in rows 1-6 and
 * newer slots 1-6 in rows 7-12. Row inserts and deletes work on cells alone, so the buffers keep
 * their figures until TakeKessanGrids reads the grids back. That reading goes by row number: a
 * row's position decides its slot, and rows 13-19 are not taken.
 */
#include "company/kessan_editor.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/date_text.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "state/main_state.h"

#include <cstring>

namespace {

std::string Part(std::string_view text, std::size_t at, std::size_t count) {
    return at < text.size() ? std::string(text.substr(at, count)) : std::string();
}

// Both arguments are evaluated before the call, so a false condition hides a text but does not
// stop its computation. Callers that divide therefore test the divisor again inside the argument.
std::string If(bool shown, const std::string& text) { return shown ? text : std::string(); }

// A typed figure: commas of the shown grouping removed, read exactly (a single-precision
// read would change large sales figures on every write).
int32_t CellInt(const std::string& cell) {
    std::string digits;
    for (char c : cell)
        if (c != ',') digits += c;
    return ShortTextToInt(digits);
}

bool UsablePeriod(std::string_view period) { return period.size() == 4 && TextToInt(period) >= 0; }

// Writes columns 0 to 6 and leaves status and date to the caller. TakeRow reads the same seven
// columns back, so a change of their order belongs in both.
void FillRow(std::array<std::string, KessanGridCols>& row, const TKessanSlot& slot, int32_t periodWidth) {
    row[0] = "  " + PadRight(slot.Kessanki.View(), periodWidth);
    row[1] = FormatCommaNumber(12, slot.Uriage);
    row[2] = FormatCommaNumber(12, slot.Eigyo);
    row[3] = FormatCommaNumber(10, slot.Keijo);
    row[4] = FormatCommaNumber(10, slot.Rieki);
    row[5] = FloatToFixedText(8, 1, slot.Hitokabueki);
    row[6] = FloatToFixedText(6, 1, slot.Haito);
}

void TakeRow(const std::array<std::string, KessanGridCols>& row, TKessanSlot& slot) {
    // Trimmed before the cut: "  0103" gives "0103", while cutting first would keep the two blanks
    // and lose the last two digits.
    slot.Kessanki = Part(TrimBlanks(row[0]), 0, 4);
    slot.Uriage = CellInt(row[1]);
    slot.Eigyo = CellInt(row[2]);
    slot.Keijo = CellInt(row[3]);
    slot.Rieki = CellInt(row[4]);
    slot.Hitokabueki = TextToFloat(TrimBlanks(row[5]));
    slot.Haito = TextToFloat(TrimBlanks(row[6]));
}

// The recent chain from rows 7-12; the closed periods keep their stored dates, whose
// column the grid does not show.
void TakeRecentRows(const TKessanGridCells& cells, TKessanSlots& recent) {
    for (int32_t k = 1; k <= 6; ++k) {
        const auto& row = cells[static_cast<std::size_t>(k + 6)];
        TakeRow(row, recent[k]);
        if (k >= 5) recent[k].HakkoDate = Part(row[8], 0, 6);
    }
}

// Moves columns 0-6 and 8 of row from to row to.
void MoveRow(TKessanGridCells& cells, int32_t from, int32_t to) {
    auto& dst = cells[static_cast<std::size_t>(to)];
    const auto& src = cells[static_cast<std::size_t>(from)];
    // Column 7 stays because its label belongs to the row's position, not to the figures passing
    // through it.
    for (std::size_t c = 0; c < KessanGridCols; ++c)
        if (c != 7) dst[c] = src[c];
}

void ClearRow(TKessanGridCells& cells, int32_t row) {
    auto& r = cells[static_cast<std::size_t>(row)];
    for (std::size_t c = 0; c < KessanGridCols; ++c)
        if (c != 7) r[c].clear();
}

}  // namespace

const std::array<const char*, KessanGridCols>& KessanGridTitles() {
    static const std::array<const char*, KessanGridCols> titles = {
        " 決算期", "    売   上", "    営   業", "   経   常", "   利  益", "  1株益", "1株配当", "  区分", "   日付"};
    return titles;
}

std::string CutFeaturesText(std::string_view text) {
    // Searched character by character: a search in byte pairs from the end misses the
    // comma, or cuts inside a character, once a single-byte character stands before it.
    static const std::string_view comma = "、";
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, 2) == comma) last = i;
        // A lead byte takes its trail byte along, so i stands on the start of a character at each
        // turn. A lone lead byte at the end moves i past the size, which also ends the loop.
        i += SjisByteClass(static_cast<unsigned char>(text[i])) == TSjisByteClass::Lead ? 2 : 1;
    }
    return std::string(last == std::string_view::npos ? text : text.substr(0, last));
}

std::vector<std::pair<std::string, std::string>> KigyoPageTexts(const TKigyoRec& r, double close) {
    // Slot 4 is the last closed period, used for the payout ratio; slot 5 is the first forecast,
    // used for the dividend yield and the profit ratio.
    const TKessanSlot& latest = r.Tandoku[4];
    const TKessanSlot& forecast = r.Tandoku[5];
    const std::string date = r.KigyoDate.Str();
    ShortString<20> sijo;
    CopySijoName(r.SijoNo, sijo);
    const bool priced = close != 0;
    // A forecast dividend of 30 at a close of 1,500 yields 2.0 percent; 50,000 thousand shares at
    // 2,000 give 50,000 * 2,000 / 100,000 = 1,000 hundred millions; a dividend of 30 on earnings
    // of 120 pays out 25 percent. A ratio whose divisor is 0 stays empty.
    return {
        {"fmKigyoDate", "  " + SlashedDateText(date)},
        {"fmSihon", If(r.Sihon != 0, FormatCommaNumber(10, r.Sihon))},
        {"fmKabu", If(r.Kabu != 0, FormatCommaNumber(10, r.Kabu))},
        {"fmSisan", If(r.Sisan != 0, FormatCommaNumber(10, r.Sisan))},
        {"fmKabunusiSihon", If(r.KabunusiSihon >= 1, FormatCommaNumber(10, r.KabunusiSihon))},
        {"fmHitokabusisan", If(r.Hitokabusisan > 0, FloatToFixedText(10, 1, r.Hitokabusisan))},
        {"fmSijoNo", sijo.Str()},
        {"fmTorihikiTani", If(r.TorihikiTani >= 1, FormatCommaNumber(5, r.TorihikiTani))},
        {"fmBunkatuyoryoku", If(r.Bunkatuyoryoku > 0, FloatToFixedText(5, 2, r.Bunkatuyoryoku))},
        {"fmSinyoNo", If(r.SinyoKind >= 1, GetSinyoKindText(static_cast<uint8_t>(r.SinyoKind)))},
        {"fmKubunCode", If(r.KubunCode >= 1, FloatToFixedText(5, 0, r.KubunCode))},
        {"fmFudoKabuhiritu", If(r.FudoKabuhiritu > 0, FloatToFixedText(5, 1, r.FudoKabuhiritu))},
        {"fmTjugyoin", If(r.Tjugyoin >= 1, FormatCommaNumber(8, r.Tjugyoin))},
        {"fmRjugyoin", If(r.Rjugyoin >= 1, FormatCommaNumber(8, r.Rjugyoin))},
        {"fmNenrei", If(r.Nenrei > 0, "     " + FloatToText1(static_cast<float>(r.Nenrei)))},
        {"fmShunyu", If(r.Shunyu >= 1, FormatCommaNumber(8, r.Shunyu))},
        {"fmTokushoku", CutFeaturesText(r.Tokushoku.View())},
        {"YoteiEkimawari", If(priced, FloatToFixedText(5, 1, priced ? forecast.Haito / close * 100 : 0))},
        {"JikaSogaku", If(priced, FormatCommaNumber(5, static_cast<double>(r.Kabu) * close / 100000))},
        {"fmJikosihonhiritu",
         If(r.KabunusiSihon >= 1 && r.Sisan != 0,
            " " + FloatToFixedText(3, 1, r.Sisan != 0 ? static_cast<double>(r.KabunusiSihon) / r.Sisan * 100 : 0))},
        {"HaitoSeiko", If(latest.Haito != 0 && latest.Hitokabueki != 0,
                          FloatToFixedText(5, 2, latest.Hitokabueki != 0 ? latest.Haito / latest.Hitokabueki * 100 : 0))},
        {"Urikeiriritu", If(forecast.Uriage != 0,
                            FloatToFixedText(5, 2, forecast.Uriage != 0 ? double(forecast.Keijo) / forecast.Uriage * 100 : 0))},
        {"fmBiko", std::string()},
    };
}

void FillKessanGrid(TKessanGridCells& cells, TKessanSlots& older, TKessanSlots& recent) {
    // Rows 1-19 are wiped so that one cell array can serve both grids in turn, with nothing of the
    // first showing up in the second.
    for (int32_t row = 1; row < KessanGridRows; ++row)
        for (std::string& cell : cells[static_cast<std::size_t>(row)]) cell.clear();
    for (int32_t k = 1; k <= 6; ++k) {
        if (!UsablePeriod(older[k].Kessanki.View())) older[k].Kessanki = "";
        if (!UsablePeriod(recent[k].Kessanki.View())) recent[k].Kessanki = "";
    }
    if (TextToInt(recent[5].Kessanki.View()) >= TextToInt(recent[6].Kessanki.View())) recent[6].Kessanki = "";
    for (int32_t k = 1; k <= 6; ++k) {
        auto& olderRow = cells[static_cast<std::size_t>(k)];
        FillRow(olderRow, older[k], 6);
        olderRow[7] = " 確定";
        auto& row = cells[static_cast<std::size_t>(k + 6)];
        if (k <= 4) {
            FillRow(row, recent[k], 4);
            row[7] = " 確定";
        } else if (!recent[k].Kessanki.Empty()) {
            FillRow(row, recent[k], 4);
            row[7] = k == 5 ? " 予想1" : " 予想2";
            row[8] = recent[k].HakkoDate.Str();
        } else {
            row[0] = "  ";
        }
    }
}

void InsertKessanRow(TKessanGridCells& cells, int32_t row, bool consolidated) {
    if (row < 1 || row >= KessanGridRows - 1) return;
    // From the bottom up, so each row is copied before it is overwritten: for row 5, 18 goes to 19
    // first and 5 to 6 last. The old row 19 is lost.
    for (int32_t r = KessanGridRows - 2; r >= row; --r) MoveRow(cells, r, r + 1);
    if (consolidated)
        for (int32_t r = 1; r <= 6; ++r) {
            // Runs after the shift, so an insert in rows 1-6 has already carried the old row 6
            // into row 7.
            ClearRow(cells, r);
            cells[static_cast<std::size_t>(r)][0] = " ----";
        }
    // Comes last, so the new row is blank even among the dashed ones.
    ClearRow(cells, row);
}

void DeleteKessanRow(TKessanGridCells& cells, int32_t row) {
    if (row < 1 || row >= KessanGridRows) return;
    for (int32_t r = row; r < KessanGridRows - 1; ++r) MoveRow(cells, r + 1, r);
    ClearRow(cells, KessanGridRows - 1);
}

void TakeKessanGrids(const TKessanGridCells& parent, const TKessanGridCells& consolidated) {
    for (int32_t k = 1; k <= 6; ++k) TakeRow(parent[static_cast<std::size_t>(k)], Kigyo2Rec.Slots[k]);
    TakeRecentRows(parent, KigyoRec.Tandoku);
    TakeRecentRows(consolidated, KigyoRec.Renketu);
}

bool LoadShownKigyoRecords(int32_t index) {
    if (index < 1 || index > MaxMeigaraCount || MeigaraInfo->Rec[index].KigyoRecNo <= 0) {
        // A record made for this issue must not start from another issue's profile.
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        std::memset(&Kigyo2Rec, 0, sizeof Kigyo2Rec);
        std::memset(&Kigyo3Rec, 0, sizeof Kigyo3Rec);
        // Valid indexes start at 1, so 0 matches no issue and the next call for one with a record
        // reads it.
        KigyoIndex = 0;
        return true;
    }
    return KigyoIndex == index || ReadKigyoData(index, 1);
}
