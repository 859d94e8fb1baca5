/*
 * Keeps the two result grids with their captions and fills them for a plain search or a ranking.
 * PrepareEasySearchPages sets the pages up for the kind of run before rows come in; AddResultRow
 * then appends hits to ResultGrid, while InsertRankingRow places a row by its value in either
 * grid. Ranked values are kept as cell text, which the next insertion reads back. An empty code
 * cell marks a free row, so a row in use must have column 1 filled.
 */
#include "screening/easy_search_results.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/sector_names.h"
#include "data/watch_lists.h"
#include "lists/chumoku_menus.h"
#include "screening/kensaku_scan.h"
#include "state/main_state.h"

const char* const EasySearchSectorHeading = "   業 種";
const char* const RankingRisingCaption = "  上　昇";
const char* const RankingFallingCaption = "  下　落";

namespace {
const char* const ResultCaption = "検索結果";
}  // namespace

namespace {

const char* const Headings[EasySearchResultCols] = {
    "", "コード", " 市場", EasySearchSectorHeading, "    株  価", "　  銘    柄    名"};

// Columns 1, 2, 4 and 5 of a row (the code, market, close and name of issue n); column 3
// is the caller's.
void WriteIssueCells(TTextGrid& grid, int32_t row, int32_t n, float close) {
    const TMeigaraRec& rec = MeigaraList->Rec[n];
    grid.Cell(1, row) = FloatToFixedText(5, 0, rec.Code);
    grid.Cell(2, row) = GetSijoShortName(MeigaraInfo->Rec[n].Sijo) + " ";
    grid.Cell(4, row) = ResultCloseText(close);
    grid.Cell(5, row) = !rec.FormalName.Empty() ? rec.FormalName.Str() : rec.Name.Str();
}

bool Occupied(const TTextGrid& grid, int32_t row) { return !grid.At(1, row).empty(); }

// The row value x takes in a ranking list, 0 when it ranks past the last row. A row is
// taken by its code cell; its value is the one it shows, read back in single precision,
// so x is compared in single precision too (7.3 equals a shown 7.30).
int32_t RankingPosition(const TTextGrid& grid, bool rising, double value) {
    const float x = static_cast<float>(value);
    for (int32_t r = 1; r < RankingListRows; ++r) {
        // Can only be true for row 1, as the last test in the loop has already caught an empty row
        // further down.
        if (!Occupied(grid, r)) return r;
        const float v = TextToFloat(grid.At(3, r));
        // Equality puts the newcomer above: with 7.30 and 5.10 shown in the rising list, 7.3 takes
        // row 1 and 6 takes row 2.
        if (rising ? x >= v : x <= v) return r;
        if (!Occupied(grid, r + 1)) return r + 1;
    }
    return 0;
}

}  // namespace

TEasySearchResults::TEasySearchResults() { ResetEasySearchResults(*this); }

TEasySearchResults& EasySearchResults() {
    static TEasySearchResults results;
    return results;
}

void ResetEasySearchResults(TEasySearchResults& r) {
    for (TTextGrid* grid : {&r.ResultGrid, &r.ResultGrid2}) {
        grid->SetRowCount(EasySearchResultRows);
        grid->ClearRows(0);
        for (int32_t col = 0; col < EasySearchResultCols; ++col) grid->Cell(col, 0) = Headings[col];
        grid->Row = 0;
    }
    r.ResultNum.clear();
    r.ResultCaption = r.Result2Caption = ResultCaption;
    r.Result2Visible = false;
}

void PrepareEasySearchPages(TEasySearchResults& r, bool ranking) {
    for (TTextGrid* grid : {&r.ResultGrid, &r.ResultGrid2}) {
        grid->ClearRows(1);
        grid->Row = 0;
        // Ranks are written once here, as InsertRankingRow leaves column 0 in place. A plain run
        // restores the heading of column 3, which a ranking run replaces with its measure's.
        if (ranking)
            for (int32_t row = 1; row <= RankingListRows; ++row) grid->Cell(0, row) = FloatToFixedText(4, 0, row);
        else
            grid->Cell(3, 0) = EasySearchSectorHeading;
    }
    r.Result2Visible = ranking;
    r.ResultCaption = ranking ? RankingRisingCaption : ResultCaption;
    r.Result2Caption = ranking ? RankingFallingCaption : ResultCaption;
}

std::string ResultCloseText(float close) {
    if (close > 9999999) return " " + NumToText(close);
    return FloatToFixedText(10, 0, close) + " ";
}

void AddResultRow(TEasySearchResults& r, const TKensaku2Conditions& c, int32_t scanned, int32_t n,
                  float close, TEasySearchHitTally& tally) {
    // Hits of one issue at several day offsets make one row, provided they arrive in succession,
    // because only the last issue added is remembered.
    if (n == tally.LastAdded) return;
    if (c.chkOutChumoku) {
        // SetChumokuFlag leaves letters past J alone, so only A..J have a list.
        if (const int32_t list = KensakuListOfText(c.OutChumoku)) {
            SetChumokuFlag(n, list);
            AddChumokuMenuItem(n, list);
        }
    }
    const int32_t h = ++tally.Hits;
    r.ResultNum = "検出数 : " + NumToText(static_cast<float>(h)) + "/" +
                  NumToText(static_cast<float>(scanned));
    if (r.ResultNumChanged) r.ResultNumChanged();

    TTextGrid& grid = r.ResultGrid;
    // Keeps an empty row below the newest hit: with 10 rows, hit 9 makes it 11, leaving row 10
    // free.
    if (h >= grid.RowCount() - 1) grid.SetRowCount(h + 2);
    grid.Cell(0, h) = FloatToFixedText(5, 0, h);
    WriteIssueCells(grid, h, n, close);
    std::string sector;
    GetGyoshuName(n, sector);
    grid.Cell(3, h) = sector + " ";
    tally.LastAdded = n;
    grid.Row = h;
}

void ClearChumokuPopup(int32_t list) {
    if (list >= 1 && list <= ChumokuListCount) MainState.PopupMenuChumoku[list].Clear();
}

void InsertRankingRow(TEasySearchResults& r, int32_t list, int32_t n, double x, float close) {
    TTextGrid& grid = r.Grid(list);
    const int32_t pos = RankingPosition(grid, list != RankingFalling, x);
    if (pos == 0) return;
    // Copies from the bottom up so that each row is read before it is overwritten: with pos 3, row
    // 50 takes row 49, and so on until row 4 takes row 3. What stood in row 50 drops out.
    for (int32_t row = RankingListRows; row > pos; --row)
        for (int32_t col = 1; col < EasySearchResultCols; ++col) grid.Cell(col, row) = grid.At(col, row - 1);
    grid.Cell(3, pos) = FloatToFixedText(8, 2, x);
    WriteIssueCells(grid, pos, n, close);
}
