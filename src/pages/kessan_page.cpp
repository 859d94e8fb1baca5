/*
 * Fills and edits the state of the financial statements page without touching a widget.
 * ShowKessanPage reads the issue's records into the shared buffers KigyoRec, Kigyo2Rec and
 * Kigyo3Rec, then runs the fillers, which turn those buffers into grid texts. Edits and the period
 * buttons change the grid texts in KessanPageState, not the buffers; kessanLabelClick is the way
 * back, parsing the texts into the buffers before the record is written. So a fill needs the
 * buffers read first, and a write needs the grids filled first.
 */
#include "pages/kessan_page.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

TKessanPageState KessanPageState;

namespace {

// Nine characters, the width of columns 3 and 4, so the dash stands under the last digit there.
constexpr const char* kZeroMark = "        -";
constexpr const char* kDefaultPrompt1 = "データはユーザー自身で確認の上使ってください(表示がない項目の単位は100万です)";
constexpr const char* kDefaultPrompt2 = "マクロを使って財務データの自由検索が可能です";
constexpr TColor kPromptRed = clRed;
constexpr TColor kPromptMaroon = clMaroon;
// Columns the period buttons move: all but the kind column 7.
constexpr int32_t kMovedCols[8] = {0, 1, 2, 3, 4, 5, 6, 8};

// The local static is built on first use, so fillers can be registered during start-up without
// depending on the order in which files are initialised.
TKessanSubPageFillers& Fillers() {
    static TKessanSubPageFillers fillers;
    return fillers;
}

// One filler; an error inside it ends that filler only.
void RunFiller(const std::function<void(int32_t)>& filler, int32_t index) {
    if (!filler) return;
    try {
        filler(index);
    } catch (const std::exception&) {
    }
}
void RunFiller(void (*filler)(int32_t), int32_t index) { RunFiller(std::function<void(int32_t)>(filler), index); }

std::string PadRight(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The slot's period, empty when it is not four characters or reads as a negative number.
std::string ValidPeriod(const TKessanSlot& slot) {
    const std::string p = slot.Kessanki.Str();
    // Both tests are needed: "25" fails on its length, while "-123" has four characters and fails
    // on its sign.
    return p.size() == 4 && TextToInt(p) >= 0 ? p : std::string();
}

// Eigyo is not consulted: a slot whose sole figure is Eigyo counts as empty.
bool HasFigures(const TKessanSlot& s) { return s.Uriage != 0 || s.Keijo != 0 || s.Rieki != 0; }

// A figure with thousands commas, right-aligned to width (a longer text keeps its last
// width characters). Exact for every 32-bit figure: the general comma format goes through
// single precision, and these texts are written back into the record.
std::string WholeCommaText(int32_t width, int32_t v) {
    // Widened before the absolute value is taken, because the magnitude of the smallest 32-bit
    // number does not fit in 32 bits.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(v)));
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in front of a digit when the digits left, this one included, are a multiple
        // of three. For 1234567 that holds at i = 1 (6 left) and i = 4 (3 left), which gives
        // 1,234,567; at width 12 three blanks then go in front.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    if (v < 0) text.insert(0, 1, '-');
    const size_t w = static_cast<size_t>(std::max(width, 0));
    return text.size() < w ? std::string(w - text.size(), ' ') + text : text.substr(text.size() - w);
}

// The index is the grid column, so element 0 stays empty and PutFigures can copy by column number.
struct TFigureTexts {
    std::string Cols[7];  // [1..6] used
};

// Columns 1..6 of a slot; zeroMarks puts the marker in place of every zero figure.
TFigureTexts FigureTexts(const TKessanSlot& s, bool zeroMarks) {
    TFigureTexts t;
    const int32_t whole[4] = {s.Uriage, s.Eigyo, s.Keijo, s.Rieki};
    const int32_t widths[4] = {12, 10, 9, 9};
    for (int i = 0; i < 4; ++i)
        t.Cols[i + 1] = zeroMarks && whole[i] == 0 ? kZeroMark : WholeCommaText(widths[i], whole[i]);
    const double eps = s.Hitokabueki.Value();
    const double haito = s.Haito.Value();
    // Columns 5 and 6 mark a zero whatever zeroMarks says.
    t.Cols[5] = eps == 0 ? kZeroMark : FloatToFixedText(8, 1, eps);
    t.Cols[6] = haito == 0 ? kZeroMark : FloatToFixedText(6, 1, haito);
    return t;
}

void PutFigures(TTextGrid& g, int32_t row, const TFigureTexts& t) {
    for (int32_t col = 1; col <= 6; ++col) g.Cell(col, row) = t.Cols[col];
}

// Rows 7..12 from the six periods of the company record. consolidated: zero figures marked.
void FillRecentRows(TTextGrid& g, TKessanSlots& chain, bool consolidated) {
    for (int32_t k = 1; k <= 6; ++k) {
        // Slot 1 goes to row 7 and slot 6 to row 12; kessanLabelClick reverses this with row - 6.
        const int32_t row = 6 + k;
        TKessanSlot& s = chain[k];
        std::string period = ValidPeriod(s);
        g.Cell(0, row) = "  " + PadRight(period, 4);
        // Row 11 was written by the pass for k = 5, so the loop must run upwards. With 2503 in row
        // 11, a slot 6 of 2503 is dropped and one of 2603 stays. The period is cleared in the
        // record buffer too, which is why the chain is not const.
        if (k == 6 && TextToInt(TrimBlanks(g.Cell(0, 11))) >= TextToInt(period)) {
            // A further forecast not after the company forecast is dropped.
            s.Kessanki.Clear();
            period.clear();
            g.Cell(0, row).clear();
        }
        // A forecast slot without a period leaves its row blank, whereas slots 1 to 4 still show
        // their figures beside an empty period.
        if (k >= 5 && period.empty()) continue;
        if (!HasFigures(s)) continue;
        TFigureTexts t = FigureTexts(s, consolidated);
        // Parent-only rows show an empty cell here in place of the mark that FigureTexts set.
        if (!consolidated && s.Haito.Value() == 0) t.Cols[6].clear();
        PutFigures(g, row, t);
        if (k <= 4) g.Cell(7, row) = " 確定";
        else if (k == 5) g.Cell(7, row) = s.Shusei == 0 ? " 予想" : " 修正";
        else g.Cell(7, row) = " 予想";
        if (k >= 5) g.Cell(8, row) = s.HakkoDate.Str();
    }
}

// Rows 1..6 from the older file's six periods.
void FillOlderRows(TTextGrid& g, const TKessanSlots& chain, bool consolidated) {
    for (int32_t k = 1; k <= 6; ++k) {
        const TKessanSlot& s = chain[k];
        g.Cell(0, k) = "  " + PadRight(ValidPeriod(s), 6);
        // A parent-only row without figures keeps just its period; a consolidated one goes on and
        // shows the zero marks and the kind.
        if (!consolidated && !HasFigures(s)) continue;
        PutFigures(g, k, FigureTexts(s, consolidated));
        g.Cell(7, k) = " 確定";
    }
}

// A whole number of a grid cell, exact for large figures (commas and blanks skipped).
int32_t CellInt(const std::string& text) { return ShortTextToInt(TrimBlanks(text)); }
double CellReal(const std::string& text) { return ShortTextToReal(TrimBlanks(text)); }

void ReadRow(const TTextGrid& g, int32_t row, TKessanSlot& s, bool withDate) {
    // Trimming removes the two blanks and the padding that the fills put around the period. Column
    // 7 is not read back, so editing the kind does not reach the record.
    s.Kessanki = std::string(TrimBlanks(g.At(0, row)).substr(0, 4));
    s.Uriage = CellInt(g.At(1, row));
    s.Eigyo = CellInt(g.At(2, row));
    s.Keijo = CellInt(g.At(3, row));
    s.Rieki = CellInt(g.At(4, row));
    s.Hitokabueki = CellReal(g.At(5, row));
    s.Haito = CellReal(g.At(6, row));
    if (withDate) s.HakkoDate = std::string(TrimBlanks(g.At(8, row)).substr(0, 6));
}

void ClearMovedCols(TTextGrid& g, int32_t row) {
    for (int32_t col : kMovedCols) g.Cell(col, row).clear();
}

void MoveRowsDown(TTextGrid& g, int32_t from) {
    // Runs from the bottom so that a row is copied before it is overwritten. With from = 3, rows 3
    // to 11 land in 4 to 12, the old row 12 is lost, and row 3 keeps its old texts until the
    // caller clears it.
    for (int32_t r = g.RowCount() - 2; r >= from; --r)
        for (int32_t col : kMovedCols) g.Cell(col, r + 1) = g.At(col, r);
}

void MoveRowsUp(TTextGrid& g, int32_t from) {
    // Runs from the top for the same reason. With from = 3, rows 4 to 12 land in 3 to 11 and row
    // 12 is emptied; with from = 12 nothing moves and row 12 is just emptied.
    for (int32_t r = from; r + 1 < g.RowCount(); ++r)
        for (int32_t col : kMovedCols) g.Cell(col, r) = g.At(col, r + 1);
    ClearMovedCols(g, g.RowCount() - 1);
}

void SetPrompts(bool red) {
    TKessanPageState& p = KessanPageState;
    p.Prompt1.Color = p.Prompt2.Color = red ? kPromptRed : kPromptMaroon;
    p.Prompt1.Size = p.Prompt2.Size = red ? 11 : 10;
}

int32_t KigyoRecNoOf(int32_t index) {
    // 0 means no company record. A list that is not loaded and an index outside 1..MaxMeigaraCount
    // give it too, so the array is not read out of range.
    if (MeigaraInfo == nullptr || index < 1 || index > MaxMeigaraCount) return 0;
    return MeigaraInfo->Rec[index].KigyoRecNo;
}

void WriteHeaders(TTextGrid& g, bool consolidated) {
    const char* heads[9] = {"決算期", "   売   上", "   営   業", "  経   常", "  利  益",
                            "  1株益", " 1株配当", " 区分", consolidated ? " 日付" : "  日付"};
    for (int32_t col = 0; col < 9; ++col) g.Cell(col, 0) = heads[col];
}

}  // namespace

// Replaces the whole set: a member left empty in the new one drops the filler registered before.
void SetKessanSubPageFillers(TKessanSubPageFillers fillers) { Fillers() = std::move(fillers); }

void ShowKessanPage() {
    TKessanPageState& p = KessanPageState;
    const int32_t index = MainState.MeigaraIndex;
    // Counted ahead of the early returns, so a call that ends with just a prompt counts as well.
    ++p.Fills;
    p.KessanSelRow = 0;
    const bool developer = IsDeveloperRun();
    p.PeriodButtonsVisible = developer;
    p.SheetVisible.fill(true);
    if (!developer)
        for (TKessanSheet sheet : {TKessanSheet::KigyoData, TKessanSheet::Search, TKessanSheet::Soneki,
                                   TKessanSheet::Taishaku, TKessanSheet::Cash})
            p.SheetVisible[static_cast<size_t>(sheet)] = false;
    if (p.Prompt1.Text.empty()) p.Prompt1.Text = kDefaultPrompt1;
    if (p.Prompt2.Text.empty()) p.Prompt2.Text = kDefaultPrompt2;
    if (MainState.ZaimuDataOpen && KigyoRecNoOf(index) == 0) {
        SetPrompts(true);
        return;
    }
    p.WriteButtonVisible = false;
    p.ActiveSheet = static_cast<int32_t>(TKessanSheet::KihonJoho);

    // The page shows the records whatever the chart's company-data switches are; buffers
    // that cannot be read are left empty rather than showing the issue shown before.
    std::memset(&KigyoRec, 0, sizeof KigyoRec);
    std::memset(&Kigyo2Rec, 0, sizeof Kigyo2Rec);
    std::memset(&Kigyo3Rec, 0, sizeof Kigyo3Rec);
    // KigyoIndex tells which issue the company buffers hold; 0 says that the read failed.
    if (ReadKigyoRecords(index, 1)) KigyoIndex = index;
    else KigyoIndex = 0;
    if (!ReadZaimuData(index)) {
        p.Prompt1.Color = kPromptRed;
        p.Prompt1.Size = 11;
        p.Prompt1.Text = "財務データがないか、更新されています(再ＤＬ必要)。";
        return;
    }
    SetPrompts(false);
    // An earlier call may have left the failure text here, and the empty check above would not
    // replace it.
    p.Prompt1.Text = kDefaultPrompt1;
    if (!MainState.KigyoDataOpen || KigyoRecNoOf(index) < 1) return;
    const TKessanSubPageFillers& f = Fillers();
    RunFiller(f.KigyoDataSheet, index);
    RunFiller(FillKessanGrid, index);
    RunFiller(FillRenketuGrid, index);
    RunFiller(f.Soneki, index);
    RunFiller(f.Taishaku, index);
    RunFiller(f.Cash, index);
    RunFiller(f.KihonJoho, index);
    RunFiller(f.ZaimuTandoku, index);
    RunFiller(f.ZaimuRenketu, index);
}

// The index is ignored: the rows come from the record buffers as they stand, so these must already
// hold the issue.
void FillKessanGrid(int32_t) {
    TTextGrid& g = KessanPageState.KessanGrid;
    WriteHeaders(g, false);
    g.ClearRows(1);
    FillOlderRows(g, Kigyo2Rec.Slots, false);
    FillRecentRows(g, KigyoRec.Tandoku, false);
}

void FillRenketuGrid(int32_t) {
    TTextGrid& g = KessanPageState.RenketuGrid;
    WriteHeaders(g, true);
    g.ClearRows(1);
    FillOlderRows(g, Kigyo3Rec.Slots, true);
    FillRecentRows(g, KigyoRec.Renketu, true);
}

void kessanLabelClick() {
    try {
        const TTextGrid& kessan = KessanPageState.KessanGrid;
        const TTextGrid& renketu = KessanPageState.RenketuGrid;
        // The consolidated grid is read for rows 7 to 12 alone, so Kigyo3Rec keeps its contents.
        for (int32_t row = 1; row <= 6; ++row) ReadRow(kessan, row, Kigyo2Rec.Slots[row], false);
        for (int32_t row = 7; row <= 12; ++row) {
            ReadRow(kessan, row, KigyoRec.Tandoku[row - 6], true);
            ReadRow(renketu, row, KigyoRec.Renketu[row - 6], true);
        }
        WriteKigyoData(MainState.MeigaraIndex);
    } catch (const std::exception&) {
    }
}

void InsertKessankiBtnClick() {
    const int32_t sel = KessanPageState.KessanSelRow;
    if (sel < 1 || sel > 12) return;
    TTextGrid& kessan = KessanPageState.KessanGrid;
    MoveRowsDown(kessan, sel);
    ClearMovedCols(kessan, sel);
    TTextGrid& renketu = KessanPageState.RenketuGrid;
    // The move comes before rows 1 to 6 are blanked, so for a selected row up to 6 the old row 6
    // still reaches row 7.
    MoveRowsDown(renketu, sel);
    for (int32_t row = 1; row <= 6; ++row) {
        for (int32_t col = 0; col < 9; ++col) renketu.Cell(col, row).clear();
        renketu.Cell(0, row) = " ----";
    }
    // For a selected row up to 6 this also removes the dashes just written, leaving that row
    // empty.
    ClearMovedCols(renketu, sel);
    ++KessanPageState.Fills;
}

void DeleteKessankiBtnClick() {
    const int32_t sel = KessanPageState.KessanSelRow;
    if (sel < 1 || sel > 12) return;
    MoveRowsUp(KessanPageState.KessanGrid, sel);
    MoveRowsUp(KessanPageState.RenketuGrid, sel);
    ++KessanPageState.Fills;
}

TKessanLayout KessanScrollBoxResize(int32_t boxClientWidth, int32_t boxClientHeight, int32_t pageClientWidth) {
    TKessanLayout l;
    l.PageControlWidth = std::max(boxClientWidth, 755);
    l.PageControlHeight = std::max(boxClientHeight - 62, 0);
    const int32_t w = pageClientWidth;
    // Column widths at a client width of 739, scaled to the actual width. At 739 they come out
    // unchanged and add up to 662, so column 8 gets 77.
    static const int32_t shares[8] = {61, 115, 101, 85, 86, 74, 74, 66};
    int32_t used = 0;
    for (int i = 0; i < 8; ++i) {
        l.KessanCols[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(w * shares[i] / 739.0));
        used += l.KessanCols[static_cast<size_t>(i)];
    }
    // The last column takes the remainder, so rounding in the other eight cannot make the sum
    // differ from w.
    l.KessanCols[8] = w - used;
    l.KihonCol1 = w - 240;
    // Takes off the 300 of InfoCol0 and 40 more before dividing by four: w = 1000 gives 165.
    l.InfoCols = (w - 340) / 4;
    // A side effect beyond the returned layout: the fillers align their values to this width, so
    // the last call before a fill decides it.
    KessanPageState.ZaimuValueWidth = ZaimuValueWidthFor(l.InfoCols);
    return l;
}

// The limits are exclusive: 150 gives 16, and 151 gives 18.
int32_t ZaimuValueWidthFor(int32_t c) { return c > 150 ? 18 : c > 130 ? 16 : c > 110 ? 14 : 11; }

TColor KessanRowBackground(int32_t row) {
    if (row == 0) return 0xD3D3D3;
    // Row 11 holds slot 5, the company forecast; being odd, it would otherwise be white.
    if (row == 11) return 0xCCFFCC;
    if (row >= 2 && row % 2 == 0) return 0xEDEDED;
    return clWhite;
}

// Row 0 is left out because it holds the headings.
bool KessanCellIsNegative(int32_t row, const std::string& text) { return row >= 1 && TextToInt(text) < 0; }
