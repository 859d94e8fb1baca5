/*
 * Runs the page's comparison views against small series files and reads back what they leave in
 * shared globals: the chart slots in SihyoSeries and the grid in SihyoPageState. Slots and points
 * count from 1 with the newest value at the last point, so a short series leaves blank points in
 * front. The fixtures prepare files, settings and bars before a view is called and clear the
 * globals afterwards, because these outlive a test. The last class repeats the views on the sample
 * folder.
 */
#include "pages/sihyo_compare.h"

#include "chart/page_handlers.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/small_file_fixture.h"
#include "data/sinyo_records.h"
#include "data/text_series_loader.h"
#include "fixtures/sample_folder_test.h"
#include "pages/sihyo_page_widget.h"
#include "fixtures/sinyo_fixture.h"
#include "pages/sihyo_page_state.h"
#include "pages/sihyo_toraku.h"
#include "state/sihyo_series.h"
#include "pages/sihyo_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A series file: name and layout lines, then days 1..n of March 2024 with the prices
// open = base + day, high + 2, low - 1, close + 1 (fractions kept).
std::string SeriesFile(double base, int n) {
    std::string text = "x\r\nF:DSHLEK\r\n";
    for (int d = 1; d <= n; ++d) {
        char line[96];
        // SeriesFile(10.25, 12) ends with 240312,22.25,24.25,21.25,23.25,0. Only the day changes,
        // so n must not exceed 31.
        std::snprintf(line, sizeof line, "2403%02d,%.2f,%.2f,%.2f,%.2f,0\r\n", d, base + d, base + d + 2,
                      base + d - 1, base + d + 1);
        text += line;
    }
    return text;
}

// Puts what the views read into a known state: a text folder, ten points per slot, a visible page
// and no comparison values.
class SihyoCompareTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        AllocatePriceBlocks();
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        SihyoPageState.GridClientWidth = 600;
        Settings.DataKind = 3;
        Settings.TextDir = DirText();
        Settings.MaxOtherDataNum = 10;
        MainState.OtherDataImage.SetSize(800, 360);
        MainState.SihyoPageActive = true;
        // FillCompSlot ends its series at the last non-zero bar, so a value left by another test
        // would move that end.
        std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    }
    void TearDown() override {
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        MainState.SihyoPageActive = false;
        // A test's ranking hook captures a local counter by reference and must not outlive that
        // test.
        SetSectorRankingHooks({});
        ClearPageHooks();
        std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
        ClearBlock(*KabukaData);
        SmallFileTest::TearDown();
    }
    void WriteText(const std::string& name, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomically(SysPath(DirText() + "/" + name), text));
    }
    // The shown issue's bars 1..bars dated, and CompSeries (what the Nikkei average's load
    // leaves, list entry 2 holding no issue) with value(bar) up to bar `last`.
    static void CompValues(int32_t bars, int32_t last, float (*value)(int32_t)) {
        for (int32_t b = 1; b <= bars; ++b) {
            char date[8];
            // Months of 28 days keep the dates real, distinct and rising up to bar 335: bar 1 is
            // 240102, bar 28 is 240201 and bar 30 is 240203.
            std::snprintf(date, sizeof date, "24%02d%02d", 1 + b / 28, 1 + b % 28);
            KabukaData->Rec[b].Date = date;
        }
        // Bars above `last` keep what they held, so callers zero CompSeries before a second
        // series.
        for (int32_t b = 1; b <= last; ++b) CompSeries[b] = value(b);
    }
};

TEST_F(SihyoCompareTest, TheBarFillingEndsAtTheLastNonZeroBarAndRebases) {
    // Bars 21..30 have a date but no value, so the series ends at bar 20. Ten points take bars
    // 11..20: 111 at point 1 and 120 at point 10, unchanged because rebasing is off.
    CompValues(30, 20, [](int32_t b) { return 100.0f + b; });
    std::string name = "日経平均";
    float last = 0;
    ASSERT_TRUE(FillCompSlot(1, 10, false, name, last));
    EXPECT_FLOAT_EQ(120, last);
    EXPECT_FLOAT_EQ(120, SihyoSeries[1][10].Value);
    EXPECT_FLOAT_EQ(111, SihyoSeries[1][1].Value);
    EXPECT_EQ(KabukaData->Rec[11].Date.Str(), SihyoSeries[1][1].Date.Str());

    // Over 25 points only 20 have bars: the slot's first point is 0, so it cannot be
    // rebased and loses its name.
    std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    CompValues(30, 20, [](int32_t b) { return 50.0f + b / 2.0f; });
    name = "8951:見本";
    ASSERT_TRUE(FillCompSlot(2, 25, true, name, last));
    EXPECT_EQ("", name);
    // Points 6..25 take bars 1..20, so point 5 is the last blank one and point 25 keeps bar 20's
    // own 50 + 20 / 2 = 60.
    EXPECT_FLOAT_EQ(0, SihyoSeries[2][5].Value);
    EXPECT_FLOAT_EQ(60, SihyoSeries[2][25].Value);

    std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    // Bars 11..20 now hold 61..70. Slot 1 still starts at 111 from the first call, so the factor
    // is 111 / 61 and point 10 becomes about 127.38.
    CompValues(30, 20, [](int32_t b) { return 50.0f + b; });
    name = "x";
    ASSERT_TRUE(FillCompSlot(2, 10, true, name, last));
    EXPECT_FLOAT_EQ(SihyoSeries[1][1].Value, SihyoSeries[2][1].Value);
    EXPECT_FLOAT_EQ(70.0f / 61.0f * 111.0f, SihyoSeries[2][10].Value);

    std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    EXPECT_FALSE(FillCompSlot(3, 10, false, name, last));
}

TEST_F(SihyoCompareTest, ExchangeRatesEachInTheirOwnRowAndAMissingFileLeavesItsRowEmpty) {
    const char* files[6] = {"USD_JPY.csv", "EUR_JPY.csv", "AUD_JPY.csv", "GBP_JPY.csv", "CHF_JPY.csv", "ZAR_JPY.csv"};
    // The Australian dollar file is left out. The bases lie 10.25 apart, so a rate in the wrong
    // row would show other prices.
    for (int r = 0; r < 6; ++r)
        if (r != 2) WriteText(files[r], SeriesFile(10.25 * (r + 1), 12));
    RegisterSihyoPageViews();
    ASSERT_TRUE(RunSihyoView(10));

    EXPECT_EQ(10, Settings.OtherDataPageNo);
    EXPECT_EQ("KawaseBtn", SihyoPageState.RedViewButton);
    const TSihyoGridModel& g = SihyoPageState.Grid;
    ASSERT_EQ(6, g.ColCount);
    ASSERT_EQ(7, g.RowCount);
    EXPECT_EQ((std::vector<std::string>{"", " 日 付", "  始値", "  高値", "  安値", "  終値"}), g.Cells[0]);
    EXPECT_EQ((std::vector<std::string>{" ドル円", " 3月12日", "  22.25", "  24.25", "  21.25", "  23.25"}), g.Cells[1]);
    EXPECT_EQ((std::vector<std::string>{" ユーロ円", " 3月12日", "  32.50", "  34.50", "  31.50", "  33.50"}), g.Cells[2]);
    EXPECT_EQ((std::vector<std::string>{" 豪ドル円", "", "", "", "", ""}), g.Cells[3]);
    EXPECT_EQ((std::vector<std::string>{" 南ランド", " 3月12日", "  73.50", "  75.50", "  72.50", "  74.50"}), g.Cells[6]);
    EXPECT_EQ(std::vector<int32_t>({70, 75, 115, 115, 115, 115}), g.ColWidths);
    // The slots hold the last ten closes of each file; the missing one stays empty.
    EXPECT_FLOAT_EQ(23.25f, SihyoSeries[1][10].Value);
    EXPECT_TRUE(SihyoSeries[3][1].Date.Empty());
    // Twelve days go into ten points: point 1 is day 3 and point 10 is day 12, with a close of
    // 61.5 + 12 + 1 = 74.5.
    EXPECT_FLOAT_EQ(74.5f, SihyoSeries[6][10].Value);
}

TEST_F(SihyoCompareTest, SectorRowsWithTheirLastPricesAndAnEmptyRowForAMissingFile) {
    // Chosen sectors take rows in rising order from row 2, below the header and the Nikkei
    // average: sector 2 gets row 2, sector 15 row 3 and sector 17 row 4. A row's chart slot has
    // the same number.
    for (int32_t k = 1; k <= 41; ++k) Settings.SelectGyoshuFlags[k] = k == 2 || k == 15 || k == 17;
    // Sector 2 has no file; 15 and 17 have. List entry 2 holds no issue, so there is no
    // Nikkei average to rebase on.
    WriteText(GyoshuNames[15].Str() + ".csv", SeriesFile(1000, 12));
    WriteText(GyoshuNames[17].Str() + ".csv", SeriesFile(2000, 12));
    CompSeries[5] = 123;  // a comparison left from before is not the Nikkei average
    int rankings = 0;
    SetSectorRankingHooks({[&rankings] { ++rankings; }, nullptr});

    ShowSihyoGyoshu(12);
    // The hook is set, but this test has not yet turned on UpAllwayRateFlag, so it must stay
    // uncalled.
    EXPECT_EQ(0, rankings);
    EXPECT_EQ("Gyoshubtn", SihyoPageState.RedViewButton);
    const TSihyoGridModel& g = SihyoPageState.Grid;
    ASSERT_EQ(5, g.RowCount);
    EXPECT_EQ((std::vector<int32_t>{125, 82, 98, 98, 98, 98}), g.ColWidths);
    EXPECT_EQ((std::vector<std::string>{" 業種", "  日 付", " 始値", " 高値", " 安値", " 終値"}), g.Cells[0]);
    EXPECT_EQ((std::vector<std::string>{"", " 3月12日", "", "", "", ""}), g.Cells[1]);
    EXPECT_EQ((std::vector<std::string>{" ", "", "", "", "", ""}), g.Cells[2]);
    const std::string s17 = GyoshuNames[17].Str();
    EXPECT_EQ((std::vector<std::string>{" " + s17, " 3月12日", "  2012", "  2014", "  2011", "  2013"}), g.Cells[4]);
    EXPECT_TRUE(SihyoSeries[1][1].Date.Empty());
    EXPECT_TRUE(SihyoSeries[2][1].Date.Empty());
    EXPECT_FALSE(SihyoSeries[4][10].Date.Empty());

    // The ranking selection runs when the window's hook is there.
    Settings.UpAllwayRateFlag = true;
    ShowSihyoGyoshu(12);
    EXPECT_EQ(1, rankings);
    // Nothing happens while the page is not shown.
    MainState.SihyoPageActive = false;
    // The 1 is a marker: a view that ran would store 12 over it.
    Settings.OtherDataPageNo = 1;
    ShowSihyoGyoshu(12);
    EXPECT_EQ(1, Settings.OtherDataPageNo);

    // Twenty-five sectors: twenty shown, all counted in the rows.
    MainState.SihyoPageActive = true;
    Settings.UpAllwayRateFlag = false;
    for (int32_t k = 1; k <= 41; ++k) Settings.SelectGyoshuFlags[k] = k <= 25;
    ShowSihyoGyoshu(12);
    EXPECT_EQ(27, SihyoPageState.Grid.RowCount);
    // Cell takes the column first, while Cells is indexed by row first. Row 21 is the twentieth
    // sector, where the missing file leaves a single space; row 22 is beyond the twenty shown,
    // though it counts in 1 + 1 + 25 = 27 rows.
    EXPECT_EQ(" ", SihyoPageState.Grid.Cell(0, 21));
    EXPECT_EQ("", SihyoPageState.Grid.Cell(0, 22));
}

// Adds the margin files and makes code 1301, at list entry 1, the shown issue.
class SihyoSinyoViewTest : public SihyoCompareTest {
protected:
    void SetUp() override {
        SihyoCompareTest::SetUp();
        std::filesystem::create_directory(Dir() / "sinyo");
        Settings.SinyoDir = DirText() + "/sinyo";
        for (const char* f : {"Sinyo.Dat", "Sinyo1.Dat", "Sinyo2.Dat"}) Write(std::filesystem::path("sinyo") / f, "");
        MeigaraList->Rec[1].Code = 1301;
        MainState.MeigaraIndex = 1;
        // MainState outlives the test, so TearDown puts back the value found here.
        savedOpen_ = MainState.SinyoDataOpen;
        MainState.SinyoDataOpen = true;
    }
    void TearDown() override {
        MainState.SinyoDataOpen = savedOpen_;
        MainState.MeigaraIndex = 0;
        SihyoCompareTest::TearDown();
    }
    // The three records of 100 weekly entries each, the sell balance of the newest `top`.
    static void WriteMargins(int32_t top) {
        TSinyoRec* recs[3] = {&SinyoRec, &Sinyo1Rec, &Sinyo2Rec};
        for (int32_t r = 0; r < 3; ++r) {
            std::vector<TSinyoFixtureEntry> entries;
            for (int32_t e = 1; e <= 100; ++e) {
                char date[8];
                // Record r gets the year 20 - r, so SinyoRec is the newest and Sinyo2Rec the
                // oldest. Within a record the dates rise with e, from 0102 for entry 1 to 0417 for
                // entry 100.
                std::snprintf(date, sizeof date, "%02d%02d%02d", 20 - r, 1 + e / 28 % 12, 1 + e % 28);
                // The buy balance comes before the sell balance. The other sell balances reach
                // 1100 at most, so a larger `top` decides the scale.
                entries.push_back({date, 5000 + e, r == 0 && e == 100 ? top : 1000 + e});
            }
            *recs[r] = MakeSinyoFixtureRec(1301, entries);
        }
        ASSERT_TRUE(WriteSinyoData(1));
    }

private:
    bool savedOpen_ = false;
};

TEST_F(SihyoSinyoViewTest, TheLargestSellBalanceChoosesTheScale) {
    const struct {
        int32_t Top;
        int32_t Exponent;
    } cases[] = {{150000, -3}, {50000, -2}, {10000, 0}};
    // The order of the cases matters: the checks after the loop read the slots that the last one,
    // 10000, leaves behind.
    for (const auto& c : cases) {
        WriteMargins(c.Top);
        ShowSihyoSinyo(15);
        EXPECT_EQ(c.Exponent, MainState.SihyoScaleExponent) << c.Top;
    }
    // Slot 1 the sell balance, slot 2 the buy balance, the newest at the last point.
    EXPECT_FLOAT_EQ(10000, SihyoSeries[1][10].Value);
    EXPECT_FLOAT_EQ(5100, SihyoSeries[2][10].Value);
    EXPECT_FLOAT_EQ(1099, SihyoSeries[1][9].Value);
    const TSihyoGridModel& g = SihyoPageState.Grid;
    EXPECT_EQ((std::vector<std::string>{"", " 日 付", "  売り残", "  買い残", "", ""}), g.Cells[0]);
    EXPECT_EQ("SinyoZanBtn", SihyoPageState.RedViewButton);
}

TEST_F(SihyoSinyoViewTest, FourHundredPointsTakeAllThreeRecords) {
    WriteMargins(9000);
    Settings.MaxOtherDataNum = 400;
    ShowSihyoSinyo(15);
    // Three records of 100 entries end at point 400, which leaves 400 - 300 = 100 blank points in
    // front.
    for (int32_t p = 101; p <= 400; ++p) EXPECT_FALSE(SihyoSeries[1][p].Date.Empty()) << p;
    for (int32_t p = 1; p <= 100; ++p) EXPECT_TRUE(SihyoSeries[1][p].Date.Empty()) << p;
    EXPECT_FLOAT_EQ(1001, SihyoSeries[1][101].Value);  // the oldest entry of Sinyo2.Dat

    // No margin record: the view number is kept and nothing else happens.
    ClearSeries();
    // A record number of 0 marks an issue without margin data. The button name is cleared too,
    // since the run above set it and a second write would otherwise go unnoticed.
    MeigaraInfo->Rec[1].SinyoRecNo = 0;
    SihyoPageState.RedViewButton.clear();
    ShowSihyoSinyo(15);
    EXPECT_EQ(15, Settings.OtherDataPageNo);
    EXPECT_EQ("", SihyoPageState.RedViewButton);
}

// The views on the sample program folder, as a new user first sees them.
class SihyoCompareSampleTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        // A failed ASSERT in the base's SetUp leaves only that function, so without this check the
        // setup would go on without its sample data.
        if (HasFatalFailure()) return;
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        MainState.OtherDataImage.SetSize(800, 360);
        MainState.SihyoPageActive = true;
        MainState.SinyoDataOpen = true;
        Settings.MaxOtherDataNum = 100;
        bool ok = false;
        ASSERT_GT(LoadKabukaData(1, "", 1, ok), 100);
    }
    void TearDown() override {
        MainState.SihyoPageActive = false;
        MainState.SinyoDataOpen = false;
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        SampleFolderTest::TearDown();
    }
};

TEST_F(SihyoCompareSampleTest, SectorsRatesAndMarginsOfTheSample) {
    ShowSihyoGyoshu(12);
    const TSihyoGridModel& g = SihyoPageState.Grid;
    ASSERT_EQ(7, g.RowCount);
    EXPECT_EQ(" 日経平均", g.Cell(0, 1));
    EXPECT_NE("", g.Cell(5, 1));
    const char* sectors[5] = {" 機械", " 電気機器", " 自動車", " 銀行", " 証券"};
    for (int32_t r = 2; r <= 6; ++r) {
        EXPECT_EQ(sectors[r - 2], g.Cell(0, r));
        EXPECT_NE("", g.Cell(1, r)) << r;
        EXPECT_NE("", g.Cell(5, r)) << r;
        // Every line starts at the Nikkei average's first value of the period.
        EXPECT_NE(0.0f, float(SihyoSeries[1][1].Value));
        // Two zeros would compare equal as well, which is why the line above rules out 0.
        EXPECT_FLOAT_EQ(SihyoSeries[1][1].Value, SihyoSeries[r][1].Value) << r;
        EXPECT_FALSE(SihyoSeries[r][100].Date.Empty()) << r;
    }
    EXPECT_EQ(SihyoSeries[1][100].Date.Str(), SihyoSeries[2][100].Date.Str());

    ShowSihyoKawase(10);
    for (int32_t r = 1; r <= 6; ++r) EXPECT_NE("", SihyoPageState.Grid.Cell(2, r)) << r;

    // The first issue's three margin files: 300 weeks reach back to point 101 of 400.
    Settings.MaxOtherDataNum = 400;
    ShowSihyoSinyo(15);
    EXPECT_EQ(-2, MainState.SihyoScaleExponent);
    EXPECT_FALSE(SihyoSeries[1][101].Date.Empty());
    EXPECT_GT(float(SihyoSeries[2][101].Value), 0.0f);
    int32_t sony = 0;
    // `sony` stays 0 if no list entry has the code.
    for (int32_t i = 1; i <= MeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == 6758) sony = i;
    MainState.MeigaraIndex = sony;
    ShowSihyoSinyo(15);
    // The exponent follows the shown issue's balances: the scale test gets -2 for 50000 and -3 for
    // 150000.
    EXPECT_EQ(-3, MainState.SihyoScaleExponent);
}

}  // namespace
