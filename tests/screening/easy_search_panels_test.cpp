#include "screening/easy_search_kabuka_ido.h"
#include "screening/easy_search_kigyo.h"
#include "screening/easy_search_volume_margin.h"

#include "core/sisu_periods.h"
#include "easy_search_env.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

class EasySearchPanels : public EasySearchEnv {
protected:
    void Check(std::initializer_list<int32_t> boxes) {
        for (int32_t b = 1; b <= KabuIdoBoxCount; ++b) C.ChkKabuIdo[b] = false;
        for (int32_t b : boxes) C.ChkKabuIdo[b] = true;
    }
};

TEST_F(EasySearchPanels, AveragePanelPassFailAndSkip) {
    Bars({100, 100, 100, 130});
    Average(1, {0, 0, 0, 110});  // no short average before the test bar
    Average(2, {0, 0, 100, 105});
    Average(3, {0, 0, 100, 101});

    Check({1});
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 0));  // skipped only
    Check({1, 5});
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));   // 130 above all three lines
    C.BuySell = EasySearchSell;
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 0));  // the sell side wants it below
    C.BuySell = 2;
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 0));  // box 5 not judged, box 1 skipped
    C.BuySell = EasySearchBuy;
    Check({3, 5});
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));
    W->Average(3)[3] = 0;
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 0));  // box 3 fails without the line before
    Check({19});
    W->Average(1)[3] = 100;  // short equal to medium at the bar before, above it now
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));
    Check({21});
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 0));
    Check({5});
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 9));  // a test bar before the bars: a fault
}

TEST_F(EasySearchPanels, TurnBoxesForceTheSide) {
    Bars({100, 100, 100, 100, 100, 100});
    Average(1, {10, 20, 30, 25, 25, 27});  // turned up at 6
    Average(2, {10, 20, 30, 31, 32, 31});  // turned down at 6
    Average(3, {10, 10, 10, 10, 10, 10});

    C.BuySell = EasySearchSell;
    Check({10});
    EXPECT_EQ(EasySearchBuy, EasySearchForcedSide(C));
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));
    Check({10, 14});
    EXPECT_EQ(EasySearchSell, EasySearchForcedSide(C));
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 0));  // box 10 now wants the short line down
    W->Average(1)[5] = 26;  // 30, 25, 26, 20: turned down at 6
    W->Average(1)[6] = 20;
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));

    C.BuySell = EasySearchBuy;
    EXPECT_TRUE(ApplyEasySearchSide(C));
    EXPECT_EQ(EasySearchSell, C.BuySell);
    EXPECT_FALSE(ApplyEasySearchSide(C));  // the same side whenever it runs
    Check({});
    EXPECT_EQ(EasySearchSell, EasySearchForcedSide(C));
}

TEST_F(EasySearchPanels, HighAndLowWindowsOfTheCloses) {
    Bars({500, 0, 100, 120, 105});
    Average(1, {0, 0, 0, 0, 0});
    C.KabuIdo8 = "3";
    C.KabuIdo8Rate = "5";
    Check({8});
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 0));  // lowest 100, not 0: 105 is not above 105
    KabukaData->Rec[5].Close = 106;
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));

    C.KabuIdo7 = "4";
    C.kabuIdo7Rate = "75";
    Check({7});
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));   // 106 below 25 % of 500
    C.KabuIdo7 = "5";
    EXPECT_FALSE(CheckKabukaIdoJoken(C, *W, 0));  // N beyond the bars before t: skipped
    Check({7, 8});
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));
}

TEST_F(EasySearchPanels, AveragesComputedOncePerIssue) {
    MainState.mnKabukaido = true;  // the averages as the chart computes them
    SisuPeriodTable.IdoKind = 1;
    SisuPeriodTable.KabukaIdoPeriod1 = 2;
    SisuPeriodTable.KabukaIdoPeriod2 = 3;
    SisuPeriodTable.KabukaIdoPeriod3 = 4;
    Bars({100, 102, 104, 106, 108, 110, 112, 114, 116, 118});
    Check({1, 2, 3, 5});
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 1));
    EXPECT_EQ(1, W->CalcRuns);
    EXPECT_GT(W->Average(1)[10], W->Average(1)[9]);
    W->BeginIssue(kIssue, KabukaData, 10, 1);
    EXPECT_TRUE(CheckKabukaIdoJoken(C, *W, 0));
    EXPECT_EQ(2, W->CalcRuns);
}

TEST_F(EasySearchPanels, VolumePanel) {
    Bars({100, 100, 100, 100});
    const float before[] = {900, 1000, 1100};
    for (int32_t i = 1; i <= 3; ++i) KabukaData->Rec[i].Dekidaka = before[i - 1];
    C.chkDeki1 = true;
    C.Deki1Ido = "3";
    C.Deki1Rate = "40";
    C.BuySell = EasySearchSell;
    KabukaData->Rec[4].Dekidaka = 600;
    EXPECT_TRUE(CheckDekidakaJoken(C, *W, 0));
    KabukaData->Rec[4].Dekidaka = 601;
    EXPECT_FALSE(CheckDekidakaJoken(C, *W, 0));
    C.Deki1Ido = "4";  // the window reaches before the first bar
    KabukaData->Rec[4].Dekidaka = 600;
    EXPECT_FALSE(CheckDekidakaJoken(C, *W, 0));
    C.Deki1Ido = "";
    EXPECT_FALSE(CheckDekidakaJoken(C, *W, 0));

    C.chkDeki1 = false;
    C.chkDeki2 = true;
    C.Deki2Rate = "2.5";
    C.BuySell = EasySearchBuy;
    KabukaData->Rec[4].Dekidaka = 25000;
    EXPECT_TRUE(CheckDekidakaJoken(C, *W, 0));
    KabukaData->Rec[4].Dekidaka = 24999;
    EXPECT_FALSE(CheckDekidakaJoken(C, *W, 0));
    C.BuySell = EasySearchSell;
    EXPECT_TRUE(CheckDekidakaJoken(C, *W, 0));
}

TEST_F(EasySearchPanels, MarginPanelOnTheLatestEntry) {
    Bars({100});
    W->SinyoReadFlag = true;
    W->SinyoRec.Entries[100].UriZan = 450;  // sell
    W->SinyoRec.Entries[100].KaiZan = 500;  // buy: ratio 0.9
    C.chkSinyo1 = true;
    C.sinyo1Rate = "0.8";
    EXPECT_TRUE(CheckSinyoJoken(C, *W));
    C.chkSinyo2 = true;
    C.Sinyo2Rate = "0.5";
    EXPECT_FALSE(CheckSinyoJoken(C, *W));
    C.Sinyo2Rate = "";  // skipped
    EXPECT_TRUE(CheckSinyoJoken(C, *W));
    W->SinyoRec.Entries[100].KaiZan = 0;
    EXPECT_FALSE(CheckSinyoJoken(C, *W));
    W->SinyoRec.Entries[100].KaiZan = 500;
    C.chkSinyo1 = false;
    EXPECT_FALSE(CheckSinyoJoken(C, *W));  // box 2 alone with an empty rate

    // An issue whose margin data cannot be read has zero balances.
    MainState.SinyoDataOpen = false;
    W->BeginIssue(kIssue, KabukaData, 1, 1);
    C.chkSinyo1 = true;
    EXPECT_FALSE(CheckSinyoJoken(C, *W));
    EXPECT_TRUE(W->SinyoReadFlag);
}

class EasySearchKigyo : public EasySearchPanels {
protected:
    void SetUp() override {
        EasySearchPanels::SetUp();
        Bars({1000, 1200});
        W->KigyoReadFlag = true;
        C.tandokurenketu = 0;
    }
    void Profits(int32_t p2, int32_t p1, int32_t c) {
        W->KigyoRec.Tandoku[3].Keijo = p2;
        W->KigyoRec.Tandoku[4].Keijo = p1;
        W->KigyoRec.Tandoku[5].Keijo = c;
    }
    void Only(int32_t box) {
        for (int32_t b = 1; b <= 9; ++b) C.chkKigyo[b] = b == box;
    }
};

TEST_F(EasySearchKigyo, ProfitBoxes) {
    Only(1);
    C.kigyo1Rate = "50";
    Profits(0, 200, 300);
    EXPECT_FALSE(CheckKigyoJoken(C, *W));
    Profits(0, 200, 301);
    EXPECT_TRUE(CheckKigyoJoken(C, *W));
    C.kigyo1Rate = "100";
    Profits(0, 30000000, 2000000000);  // 200 x 30,000,000 leaves 32 bits
    EXPECT_FALSE(CheckKigyoJoken(C, *W));
    C.kigyo1Rate = "";
    EXPECT_FALSE(CheckKigyoJoken(C, *W));  // skipped

    Only(3);
    Profits(100, 100, 120);
    EXPECT_FALSE(CheckKigyoJoken(C, *W));  // no strict rise
    Profits(90, 100, 120);
    EXPECT_TRUE(CheckKigyoJoken(C, *W));
    Only(2);
    Profits(0, 0, 10);
    EXPECT_FALSE(CheckKigyoJoken(C, *W));
    Only(9);
    Profits(0, 0, -10);
    EXPECT_TRUE(CheckKigyoJoken(C, *W));
    Only(7);
    C.kigyo7Rate = "5";
    EXPECT_FALSE(CheckKigyoJoken(C, *W));  // equity 0: skipped
    W->KigyoRec.KabunusiSihon = 100;
    Profits(0, 0, 5);
    EXPECT_TRUE(CheckKigyoJoken(C, *W));
}

TEST_F(EasySearchKigyo, PerBasisAndRecord) {
    Only(4);
    C.kigyo4Rate = "15";
    W->KigyoRec.Tandoku[5].Hitokabueki = 100.0;  // PER 1200 / 100 = 12
    EXPECT_TRUE(CheckKigyoJoken(C, *W));
    W->KigyoRec.Tandoku[5].Hitokabueki = 0.0;
    EXPECT_FALSE(CheckKigyoJoken(C, *W));

    // 連結 with parent figures only: the consolidated block is all zeros.
    W->KigyoRec.Tandoku[5].Hitokabueki = 100.0;
    Profits(-15, -10, 20);
    C.tandokurenketu = 1;
    for (int32_t box : {2, 3, 8}) {
        Only(box);
        EXPECT_FALSE(CheckKigyoJoken(C, *W)) << box;
        C.tandokurenketu = 0;
        EXPECT_EQ(box != 8, CheckKigyoJoken(C, *W)) << box;
        C.tandokurenketu = 1;
    }
    Only(1);
    C.kigyo1Rate = "10";
    EXPECT_FALSE(CheckKigyoJoken(C, *W));  // skipped alone
    C.chkKigyo[5] = true;
    C.kigyo5Rate = "0";
    EXPECT_TRUE(CheckKigyoJoken(C, *W));   // box 1 skipped, box 5 passes

    // No record number: false whatever the boxes, and nothing read.
    W->BeginIssue(kIssue, KabukaData, 2, 1);
    MeigaraInfo->Rec[kIssue].KigyoRecNo = 0;
    EXPECT_FALSE(ReadKigyoRecord(*W));
    EXPECT_FALSE(CheckKigyoJoken(C, *W));
}

}  // namespace
