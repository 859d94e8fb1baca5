#include "screening/easy_search_ranking.h"
#include "screening/easy_search_results.h"

#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "easy_search_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Five bars closing 100, 100, 110, 120, 90 with volumes 1000, 2000, 1000, 3000, 4000, and
// a margin and company record held by the worker.
class EasySearchRanking : public EasySearchEnv {
protected:
    void SetUp() override {
        EasySearchEnv::SetUp();
        Bars({100, 100, 110, 120, 90});
        const float volumes[] = {1000, 2000, 1000, 3000, 4000};
        for (int32_t i = 1; i <= 5; ++i) KabukaData->Rec[i].Dekidaka = volumes[i - 1];
        W->SinyoReadFlag = true;
        W->SinyoRec.Entries[100].UriZan = 600;
        W->SinyoRec.Entries[100].KaiZan = 300;
        W->SinyoRec.Entries[99].UriZan = 100;  // no buy balance
        W->KigyoReadFlag = true;
        TKigyoRec& k = W->KigyoRec;
        k.Tandoku[4].Keijo = 100;
        k.Tandoku[5].Keijo = 150;
        k.Tandoku[5].Hitokabueki = 4.5;
        k.Renketu[4].Keijo = 100;
        k.Renketu[5].Keijo = 90;
        k.Kabu = 2000;  // thousand shares
        k.Sisan = 1;
        k.KabunusiSihon = 600;
        k.Tjugyoin = 1200;
        k.Rjugyoin = 5000;
        k.Nenrei = 41.5;
        k.Shunyu = 6500;
        SisuPeriodTable.KabukaIdoPeriod3 = 2;
        C.Rank1 = "2";
        C.Rank3 = "1";
        C.Rank4 = "2";
    }
    void Choose(std::initializer_list<int32_t> boxes) {
        for (int32_t b = 1; b <= RankBoxCount; ++b) C.chkRank[b] = false;
        for (int32_t b : boxes) C.chkRank[b] = true;
    }
    // Codes shown in rows 1..50 of list 1 or 2.
    std::vector<std::string> Codes(int32_t list) {
        std::vector<std::string> codes;
        for (int32_t r = 1; r <= RankingListRows; ++r)
            if (!R.Grid(list).At(1, r).empty()) codes.push_back(R.Grid(list).At(1, r));
        return codes;
    }

    TEasySearchResults R;
};

TEST_F(EasySearchRanking, MeasuresAndTheirRefusals) {
    const double none = NAN;  // no entry
    const struct {
        std::vector<int32_t> Boxes;
        int32_t Back;
        int32_t Measure;  // the box used, 0 none
        double Value;
        const char* Note;
    } cases[] = {
        {{1}, 0, 1, (90.0 - 110) / 110 * 100, "close change over 2 bars"},
        {{1}, 1, 1, (120.0 - 100) / 100 * 100, "from the test bar of offset 1"},
        {{1}, 3, 0, 0, "t - N = 0: passed over, nothing else checked"},
        {{1, 10}, 3, 10, 1200, "passed over to the parent-only employees"},
        {{2}, 0, 2, (90.0 - 105) / 105 * 100, "deviation from the long average of 2"},
        {{3}, 0, 3, (4000.0 - 3000) / 3000 * 100, "volume change over 1 bar"},
        {{4}, 0, 4, (4000.0 - 3500) / 3500 * 100, "volume deviation from its 2-bar mean"},
        {{4, 9}, 3, 9, 150.0 / 600 * 100, "volume window too long: ROE"},
        {{5}, 0, 5, 2.0, "sell / buy of the latest entry"},
        {{5}, 1, 5, none, "no buy balance in entry 99"},
        {{5}, 120, 5, none, "an offset of 100 or more"},
        {{6}, 0, 6, 50, "ordinary profit 100 -> 150"},
        {{7}, 0, 7, 90 / 4.5, "close / earnings per share"},
        {{8}, 0, 8, 90.0 / (600 / 2.0), "close / equity per thousand shares"},
        {{9, 1}, 0, 1, (90.0 - 110) / 110 * 100, "the lowest checked box wins"},
        {{11}, 0, 11, 5000, "consolidated employees"},
        {{12}, 0, 12, 41.5, "average age"},
        {{13}, 0, 13, 6500, "average salary"},
        {{}, 0, 0, 0, "no box"},
    };
    for (const auto& c : cases) {
        Choose({});
        for (int32_t b : c.Boxes) C.chkRank[b] = true;
        const TRankingEntry e = MeasureRanking(C, *W, c.Back);
        EXPECT_EQ(c.Measure, e.Measure) << c.Note;
        if (c.Measure == 0) continue;
        EXPECT_EQ(!std::isnan(c.Value), e.Valued) << c.Note;
        if (e.Valued) {
            EXPECT_NEAR(c.Value, e.Value, 1e-4) << c.Note;
            EXPECT_EQ(KabukaData->Rec[5 - c.Back].Close, e.Close) << c.Note;
        }
    }
}

TEST_F(EasySearchRanking, CompanyFaultsGiveNoEntry) {
    TKigyoRec& k = W->KigyoRec;
    const auto valued = [&](int32_t box) {
        Choose({box});
        return MeasureRanking(C, *W, 0);
    };
    C.tandokurenketu = 1;  // consolidated: 100 -> 90
    EXPECT_NEAR(-10, valued(6).Value, 1e-9);
    k.Renketu[5].Keijo = 2000000000;
    k.Renketu[4].Keijo = -2000000000;  // the difference needs more than 32 bits
    EXPECT_FALSE(valued(6).Valued);
    k.Renketu[4].Keijo = 0;
    EXPECT_FALSE(valued(6).Valued);
    C.tandokurenketu = 0;

    k.KabunusiSihon = 0;  // equity 0: the division by zero of the book value per share
    EXPECT_FALSE(valued(8).Valued);
    EXPECT_FALSE(valued(9).Valued);
    k.KabunusiSihon = 600;
    k.Sisan = 0;
    EXPECT_FALSE(valued(8).Valued);
    k.Tandoku[5].Hitokabueki = 0;
    EXPECT_FALSE(valued(7).Valued);

    // No record to read: no entry even for the plain figures, heading still chosen.
    W->KigyoReadFlag = false;
    MeigaraInfo->Rec[kIssue].KigyoRecNo = 0;
    const TRankingEntry e = valued(10);
    EXPECT_EQ(10, e.Measure);
    EXPECT_FALSE(e.Valued);

    SisuPeriodTable.KabukaIdoPeriod3 = 0;  // a mean over no bars
    EXPECT_FALSE(valued(2).Valued);
}

TEST_F(EasySearchRanking, EntriesGoToTheirListsUnderTheirHeadings) {
    Choose({1});
    C.Rank1 = "3";
    KabukaData->Rec[1].Close = 120;  // bar 4 against bar 1: unchanged
    EXPECT_FALSE(CheckRanking(C, *W, R, 1));
    EXPECT_TRUE(Codes(RankingRising).empty());
    EXPECT_TRUE(Codes(RankingFalling).empty());
    EXPECT_EQ("  上　昇", R.ResultGrid.At(3, 0));
    EXPECT_EQ("  下　落", R.ResultGrid2.At(3, 0));

    C.Rank1 = "1";
    CheckRanking(C, *W, R, 1);  // 110 -> 120: rising only
    EXPECT_EQ(std::vector<std::string>{" 1301"}, Codes(RankingRising));
    EXPECT_TRUE(Codes(RankingFalling).empty());
    CheckRanking(C, *W, R, 0);  // 120 -> 90: falling only
    EXPECT_EQ(1u, Codes(RankingRising).size());
    EXPECT_EQ("  -25.00", R.ResultGrid2.At(3, 1));

    Choose({10});
    CheckRanking(C, *W, R, 0);
    EXPECT_EQ("  従業員数(単独)", R.ResultGrid.At(3, 0));
    EXPECT_EQ("  従業員数(単独)", R.ResultGrid2.At(3, 0));
    EXPECT_EQ(2u, Codes(RankingRising).size());  // every other measure goes to both lists
    EXPECT_EQ(2u, Codes(RankingFalling).size());
    EXPECT_EQ(" 1200.00", R.ResultGrid.At(3, 1));
    EXPECT_EQ(" 1200.00", R.ResultGrid2.At(3, 2));
}

// Issues 11.. with codes 2001.. and names; list rows written by InsertRankingRow.
class RankingLists : public EasySearchRanking {
protected:
    int32_t Issue(int32_t k) {
        const int32_t n = 10 + k;
        MeigaraList->Rec[n].Code = static_cast<int16_t>(2000 + k);
        MeigaraList->Rec[n].Name = "Short";
        return n;
    }
    void Insert(int32_t list, int32_t k, double x) { InsertRankingRow(R, list, Issue(k), x, 500); }
    // The codes' last digits of rows 1.. of a list (issue numbers k).
    std::vector<int32_t> Order(int32_t list) {
        std::vector<int32_t> order;
        for (const std::string& code : Codes(list)) order.push_back(std::stoi(code) - 2000);
        return order;
    }
};

TEST_F(RankingLists, ValuesFindTheirRows) {
    Insert(RankingRising, 1, 30);
    Insert(RankingRising, 2, 5.25);
    Insert(RankingRising, 3, 7.5);   // between them
    Insert(RankingRising, 4, 5.25);  // above the equal value
    Insert(RankingRising, 5, -1);    // after the last
    EXPECT_EQ((std::vector<int32_t>{1, 3, 4, 2, 5}), Order(RankingRising));
    EXPECT_EQ("    7.50", R.ResultGrid.At(3, 2));

    Insert(RankingFalling, 1, 2);
    Insert(RankingFalling, 2, 8);
    Insert(RankingFalling, 3, 2);  // equal: above as well
    Insert(RankingFalling, 4, 1);
    EXPECT_EQ((std::vector<int32_t>{4, 3, 1, 2}), Order(RankingFalling));

    Insert(RankingRising, 6, 7.3);
    Insert(RankingRising, 7, 7.3);  // equal to the shown 7.30: above it, not below
    EXPECT_EQ((std::vector<int32_t>{1, 3, 7, 6, 4, 2, 5}), Order(RankingRising));
}

TEST_F(RankingLists, ZeroValuesAreEntriesLikeAnyOther) {
    Insert(RankingRising, 1, 0);
    Insert(RankingRising, 2, 5);
    EXPECT_EQ((std::vector<int32_t>{2, 1}), Order(RankingRising));
    EXPECT_EQ("    0.00", R.ResultGrid.At(3, 2));
    Insert(RankingRising, 3, -2);  // appended after the 0.00
    EXPECT_EQ((std::vector<int32_t>{2, 1, 3}), Order(RankingRising));

    Insert(RankingFalling, 1, 0);
    Insert(RankingFalling, 2, 3);  // a list starting with 0 takes a second
    Insert(RankingFalling, 3, 0);  // and an equal 0 goes above
    EXPECT_EQ((std::vector<int32_t>{3, 1, 2}), Order(RankingFalling));
}

TEST_F(RankingLists, AFullListKeepsFifty) {
    for (int32_t k = 1; k <= 49; ++k) Insert(RankingRising, k, 100 - k);  // 99 .. 51
    Insert(RankingRising, 50, 10);  // below the 49th: row 50 is free
    EXPECT_EQ(50, Order(RankingRising).back());
    Insert(RankingRising, 51, 5);  // below the 49th, row 50 taken: not entered
    EXPECT_EQ(50u, Order(RankingRising).size());
    EXPECT_EQ(50, Order(RankingRising).back());
    Insert(RankingRising, 52, 20);  // above the 50th but below the 49th: not entered either
    EXPECT_EQ(50, Order(RankingRising).back());
    Insert(RankingRising, 53, 1000);  // above the first: the 50th drops out
    const std::vector<int32_t> order = Order(RankingRising);
    EXPECT_EQ(50u, order.size());
    EXPECT_EQ(53, order.front());
    EXPECT_EQ(49, order.back());
    EXPECT_TRUE(R.ResultGrid.At(1, 51).empty());  // never past row 50
}

TEST_F(RankingLists, RowCells) {
    const int32_t n = Issue(7);
    MeigaraInfo->Rec[n].Sijo = 0;
    MeigaraList->Rec[n].FormalName = "Formal Name";
    InsertRankingRow(R, RankingRising, n, 12.345, 12345678);
    const int32_t m = Issue(8);  // no formal name: the short one
    InsertRankingRow(R, RankingRising, m, 1, 980);
    const std::vector<std::vector<std::string>> rows = {
        {" 2007", "東１ ", "   12.35", " 12345678", "Formal Name"},
        {" 2008", "東１ ", "    1.00", "       980 ", "Short"},
    };
    for (int32_t r = 1; r <= 2; ++r)
        for (int32_t col = 1; col <= 5; ++col)
            EXPECT_EQ(rows[r - 1][col - 1], R.ResultGrid.At(col, r)) << r << "," << col;
    EXPECT_TRUE(R.ResultGrid.At(0, 1).empty());  // the rank numbers are the run's
}

TEST_F(RankingLists, MenusOfTheLists) {
    Settings.DataKind = 3;
    MeigaraInfo->Rec[Issue(1)].Sijo = 0;
    Insert(RankingRising, 1, 3.5);
    for (int32_t k = 2; k <= 45; ++k) Insert(RankingRising, k, 3 - k);
    R.ResultGrid.Cell(1, 45) = " 9999";  // names no issue of the list
    TMenuModel menu;
    menu.Add("old");
    FillRankingMenu(R.ResultGrid, menu);
    ASSERT_EQ(44, menu.Count());
    EXPECT_EQ("2001/東１/ 3.50/Short", menu.Items[0].Caption);
    EXPECT_EQ("2004/東１/-1.00/Short", menu.Items[3].Caption);
    for (int32_t i = 0; i < menu.Count(); ++i)
        EXPECT_EQ(i == 19 || i == 39 ? TMenuBreak::BarColumn : TMenuBreak::None, menu.Items[i].Break) << i;
}

}  // namespace
