/*
 * Checks how hits reach the result page: the row for a hit, the counter text, the watch-list entry
 * that may go with it, and the clearing of the pages around a run. In the hit tests one grid and
 * one tally are handed to AddResultRow on each call, so an expectation depends on the hits entered
 * before it. The page tests write leftovers first, so that a cell found empty afterwards was
 * really cleared.
 */
#include "screening/easy_search_results.h"

#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "easy_search_env.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Issues 1..60 with codes 1001.. in sector 1 on 東証1部; the run's tally and the pages.
class EasySearchHits : public EasySearchEnv {
protected:
    void SetUp() override {
        EasySearchEnv::SetUp();
        for (int32_t n = 1; n <= 60; ++n) {
            MeigaraList->Rec[n].Code = static_cast<int16_t>(1000 + n);
            MeigaraList->Rec[n].Name = "Name";
            MeigaraList->Rec[n].GyoshuCode = 1;
            MeigaraInfo->Rec[n].Sijo = 0;
        }
    }
    void Hit(int32_t n, int32_t scanned = 1, float close = 500) {
        AddResultRow(R, C, scanned, n, close, Tally);
    }

    TEasySearchResults R;
    TEasySearchHitTally Tally;
};

TEST_F(EasySearchHits, OneRowPerIssueWithItsCells) {
    int32_t repaints = 0;
    R.ResultNumChanged = [&] { ++repaints; };
    Hit(7, 10, 10000000);  // passes on two offsets of the window: listed once
    Hit(7, 10, 10000000);
    MeigaraList->Rec[9].FormalName = "Formal";
    // The close cell gives up its trailing blank at eight digits: 10000000 fills the cell, while
    // 9999999 still ends in a blank.
    Hit(9, 12, 9999999);
    const std::vector<std::vector<std::string>> rows = {
        {"    1", " 1007", "東１ ", "水産 ", " 10000000", "Name"},
        {"    2", " 1009", "東１ ", "水産 ", "   9999999 ", "Formal"},
    };
    for (int32_t r = 1; r <= 2; ++r)
        for (int32_t col = 0; col < EasySearchResultCols; ++col)
            EXPECT_EQ(rows[r - 1][col], R.ResultGrid.At(col, r)) << r << "," << col;
    EXPECT_TRUE(R.ResultGrid.At(1, 3).empty());
    EXPECT_EQ(2, Tally.Hits);
    EXPECT_EQ(9, Tally.LastAdded);
    EXPECT_EQ(2, R.ResultGrid.Row);
    // 12 is the scanned count passed with the latest hit, not a sum over the calls.
    EXPECT_EQ("検出数 : 2/12", R.ResultNum);
    EXPECT_EQ(2, repaints);
    EXPECT_EQ("コード", R.ResultGrid.At(1, 0));
    EXPECT_EQ("   業 種", R.ResultGrid.At(3, 0));
}

TEST_F(EasySearchHits, CounterAndGrowth) {
    for (int32_t n = 1; n <= 5; ++n) Hit(n, 8 * n);
    EXPECT_EQ("検出数 : 5/40", R.ResultNum);
    // Alternating issues keep each call different from the one before, so all 96 add a row (5 + 96
    // = 101) although issues 1 and 2 are already listed: a repeat is dropped only when it follows
    // directly.
    for (int32_t h = 6; h <= 101; ++h) Hit(h % 2 + 1, 200);  // issues 1 and 2 by turns
    EXPECT_EQ(101, Tally.Hits);
    EXPECT_EQ("  101", R.ResultGrid.At(0, 101));
    EXPECT_GT(R.ResultGrid.RowCount(), 101);  // the grid grew past its 100 rows
}

TEST_F(EasySearchHits, WatchListOutput) {
    // The letter counts in lower case too, so "e" means list 5, whose flag is bit 4 (list minus
    // 1). The mask check shows that no other list was marked.
    C.chkOutChumoku = true;
    C.OutChumoku = "e";
    Hit(3);
    EXPECT_TRUE(IsChumokuMeigara(3, 5));
    ASSERT_EQ(1, MainState.PopupMenuChumoku[5].Count());
    EXPECT_EQ(0, MeigaraList->Rec[3].ChumokuFlags & ~(1 << 4));

    // K is the eleventh letter and there is no list 11; the row is still added, so the tally
    // reaches 2.
    C.OutChumoku = "K";  // listed, no list touched
    Hit(4);
    EXPECT_EQ(0, static_cast<int>(MeigaraList->Rec[4].ChumokuFlags));
    EXPECT_EQ(2, Tally.Hits);
    C.OutChumoku = "";
    Hit(5);
    EXPECT_EQ(0, static_cast<int>(MeigaraList->Rec[5].ChumokuFlags));
    C.chkOutChumoku = false;
    C.OutChumoku = "A";
    Hit(6);
    EXPECT_FALSE(IsChumokuMeigara(6, 1));

    MainState.PopupMenuChumoku[1].Add("x");
    for (int32_t list : {0, 11}) ClearChumokuPopup(list);  // no such list
    EXPECT_EQ(1, MainState.PopupMenuChumoku[5].Count());
    ClearChumokuPopup(5);
    EXPECT_TRUE(MainState.PopupMenuChumoku[5].Empty());
    EXPECT_EQ(1, MainState.PopupMenuChumoku[1].Count());
}

TEST(EasySearchResultPages, PreparedForARun) {
    TEasySearchResults r;
    r.ResultGrid.Cell(3, 0) = "  上　昇";
    r.ResultGrid.Cell(5, 60) = "x";
    r.ResultGrid2.Cell(1, 7) = " 1301";
    PrepareEasySearchPages(r, true);
    for (const TTextGrid* grid : {&r.ResultGrid, &r.ResultGrid2}) {
        EXPECT_EQ("   1", grid->At(0, 1));
        EXPECT_EQ("  50", grid->At(0, 50));
        EXPECT_TRUE(grid->At(0, 51).empty());
        EXPECT_TRUE(grid->At(1, 7).empty());
    }
    EXPECT_TRUE(r.ResultGrid.At(5, 60).empty());
    EXPECT_TRUE(r.Result2Visible);
    EXPECT_EQ("  上　昇", r.ResultCaption);
    EXPECT_EQ("  下　落", r.Result2Caption);

    // The same object goes from a ranking run to a hit run, so the row numbers, the rising heading
    // and the second page's visibility must all be undone.
    PrepareEasySearchPages(r, false);
    EXPECT_TRUE(r.ResultGrid.At(0, 1).empty());
    EXPECT_EQ("   業 種", r.ResultGrid.At(3, 0));
    EXPECT_FALSE(r.Result2Visible);
    EXPECT_EQ("検索結果", r.ResultCaption);
    EXPECT_EQ("検索結果", r.Result2Caption);
}

TEST(EasySearchResultPages, ResetKeepsOnlyTheHeadings) {
    TEasySearchResults r;
    r.ResultGrid.SetRowCount(140);
    r.ResultGrid.Cell(1, 120) = " 1301";
    r.ResultGrid2.Cell(3, 0) = "  下　落";
    r.ResultGrid2.Cell(5, 50) = "x";
    r.ResultGrid.Row = 120;
    r.ResultNum = "検出数 : 1/1";
    ResetEasySearchResults(r);
    for (const TTextGrid* grid : {&r.ResultGrid, &r.ResultGrid2}) {
        EXPECT_EQ(EasySearchResultRows, grid->RowCount());
        EXPECT_EQ(0, grid->Row);
        EXPECT_EQ("   業 種", grid->At(3, 0));
        EXPECT_EQ("　  銘    柄    名", grid->At(5, 0));
        EXPECT_TRUE(grid->At(5, 50).empty());
    }
    EXPECT_TRUE(r.ResultNum.empty());
    EXPECT_EQ(&EasySearchResults(), &EasySearchResults());
}

}  // namespace
