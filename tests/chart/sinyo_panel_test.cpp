#include "chart/sinyo_panel.h"

#include "chart/sign_stages.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "fixtures/sinyo_fixture.h"
#include "state/sinyo_entry_index.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

TEST(SinyoScale, LeadingFigureRoundedUpAndItsLabels) {
    const TSinyoScale s = CalcSinyoScale(2345678);
    EXPECT_EQ(6, s.D);
    EXPECT_EQ(3, s.R);
    EXPECT_EQ(3000000.0, s.Top);
    EXPECT_EQ(4, CalcSinyoScale(3000000).R);  // an exact figure rounds to the even one above
    EXPECT_EQ(4, CalcSinyoScale(4000000).R);
    EXPECT_EQ(0, CalcSinyoScale(0).R);
    EXPECT_EQ(0, SinyoToY(CalcSinyoScale(0), 100));
    // The two scale lines of a top of 3,000,000: 2,000,000 and 1,000,000.
    EXPECT_EQ("2kk", SinyoScaleText(static_cast<float>(s.Top / 1.5)));
    EXPECT_EQ("1kk", SinyoScaleText(1000000));
    EXPECT_EQ("300k", SinyoScaleText(300000));
    EXPECT_EQ("500", SinyoScaleText(500));
}

namespace {

// One margin record of three weekly entries, no older files.
class SinyoLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Settings.AshiKind;
        savedDir_ = Settings.SinyoDir;
        ASSERT_TRUE(dir_.isValid());
        Settings.SinyoDir = dir_.path().toStdString();
        std::memset(&Sinyo1Rec, 0, sizeof Sinyo1Rec);
        std::memset(&Sinyo2Rec, 0, sizeof Sinyo2Rec);
        SinyoRec = MakeSinyoFixtureRec(1301, {{"230830", 100, 10}, {"230906", 200, 20}, {"230913", 300, 30}});
    }
    void TearDown() override {
        Settings.AshiKind = saved_;
        Settings.SinyoDir = savedDir_;
        std::memset(&SinyoRec, 0, sizeof SinyoRec);
        std::memset(&Sinyo1Rec, 0, sizeof Sinyo1Rec);
    }
    // Looks the date up afresh; the buy balance found, -1 for none.
    static float Buy(const std::string& date, bool older = false) {
        TSinyoLookup lookup = MakeSinyoLookup(TSinyoOlderFiles{});
        lookup.Sinyo1Active = older;
        int32_t start = 0;
        float sell = 0, buy = 0;
        return FindSinyoByDate(lookup, date, start, sell, buy) ? buy : -1;
    }

private:
    uint8_t saved_ = 0;
    decltype(Settings.SinyoDir) savedDir_{};
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(SinyoLookupTest, WeeklyBarsMatchWithinTwoDaysOfTheSameMonth) {
    Settings.AshiKind = 1;
    EXPECT_EQ(300, Buy("230915"));
    EXPECT_EQ(300, Buy("230911"));
    EXPECT_EQ(-1, Buy("230901"));  // 230830 lies in another month
    EXPECT_EQ(-1, Buy("230903"));
    EXPECT_EQ(-1, Buy("230820"));  // before the first entry
}

TEST_F(SinyoLookupTest, DailyBarsMatchOnlyTheirDateOtherPeriodsNever) {
    Settings.AshiKind = 0;
    EXPECT_EQ(200, Buy("230906"));
    EXPECT_EQ(-1, Buy("230907"));
    Settings.AshiKind = 2;
    EXPECT_EQ(-1, Buy("230906"));
}

TEST_F(SinyoLookupTest, TheWalkGoesForwardAndTheOlderRecordAnswersFirst) {
    Settings.AshiKind = 0;
    Sinyo1Rec = MakeSinyoFixtureRec(1301, {{"230809", 7, 1}, {"230816", 8, 2}});
    EXPECT_EQ(8, Buy("230816", true));
    EXPECT_EQ(-1, Buy("230816"));  // the older record only while its file takes part
    TSinyoLookup lookup = MakeSinyoLookup(TSinyoOlderFiles{});
    lookup.Sinyo1Active = true;
    int32_t start = 0;
    float sell = 0, buy = 0;
    ASSERT_TRUE(FindSinyoByDate(lookup, "230816", start, sell, buy));
    EXPECT_EQ(2, start);
    EXPECT_EQ(2.0f, sell);
    // A key past the older record leaves it for the rest of the walk, which restarts at 1.
    ASSERT_TRUE(FindSinyoByDate(lookup, "230906", start, sell, buy));
    EXPECT_FALSE(lookup.Sinyo1Active);
    EXPECT_EQ(2, start);
    // Only forward from there.
    EXPECT_FALSE(FindSinyoByDate(lookup, "230830", start, sell, buy));
}

namespace {

constexpr TColor Bk = 0xFFFFFF;
constexpr TColor Uri = 0x0000C0;
constexpr TColor Kai = 0xC00000;

// Issue 1 with 60 daily bars from 2023-07-03 (one a day, weekends too) and a weekly margin
// record of every Wednesday, in a temporary margin folder.
class SinyoPanelTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        Settings.SinyoDir = dir_.path().toStdString();
        Settings.AshiKind = 0;
        Settings.AshiDot = 6;
        SetSettingColor(2, Bk);
        SetSettingColor(43, Uri);
        SetSettingColor(44, Kai);
        MainState.SinyoDataOpen = true;
        UseThreeHundredRowPanes();
        VolumeStepPixels = 100.0f / 3;
        for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = 6;
        MainState.ChartBox.Canvas().Brush = TBrush{Bk, bsSolid};
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
        ClearBlock(*KabukaData);
        std::vector<TSinyoFixtureEntry> entries;
        for (int32_t i = 1; i <= 60; ++i) {
            const int day = i + 2;  // July 3rd, a Monday, is bar 1
            char date[8];
            std::snprintf(date, sizeof date, "23%02d%02d", day > 31 ? 8 : 7, day > 31 ? day - 31 : day);
            TKabukaRec& r = KabukaData->Rec[i];
            r.Date = date;
            r.Open = r.High = r.Low = r.Close = 1000;
            r.Dekidaka = 100;
            if (i % 7 == 3) entries.push_back({date, 1500000 + 10000 * i, 600000});
        }
        KabukaCount = 60;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 60;
        Write(MakeSinyoFixtureRec(1301, entries));
        MeigaraInfo->Rec[1].SinyoRecNo = 1;
        std::memset(SinyoEntryIndex, 0, sizeof SinyoEntryIndex);
    }
    void TearDown() override {
        std::memset(SinyoEntryIndex, 0, sizeof SinyoEntryIndex);
        ChartFixture::TearDown();
    }
    void Write(const TSinyoRec& rec) {
        QFile f(dir_.filePath(QStringLiteral("Sinyo.Dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    // The files of the margin folder.
    QStringList MarginFiles() const { return QDir(dir_.path()).entryList(QDir::Files); }
    static int Count(TColor c, int y0 = 0, int y1 = 499) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < 600; ++x) n += MainState.ChartBox.Canvas().Pixels(x, y) == c;
        return n;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(SinyoPanelTest, TwoLinesOverTheVolumeAreaFromTheTenthBar) {
    DrawSinyoPanel(&MainState.ChartBox.Canvas(), false, 1, SinyoEntryIndex);
    // Buy balances 1.53 to 2.09 million under a top of 3,000,000: rows 399 to 380 of the
    // volume area (350..450); sell balances of 600,000 at row 430.
    EXPECT_GT(Count(Kai, 370, 405), 40);
    EXPECT_GT(Count(Uri, 425, 435), 40);
    EXPECT_EQ(0, Count(Kai, 0, 340));
    // Bars with margin data are marked with the record's first entry; the lines start at
    // the first entry after bar 10 (a line piece from bar 10 on).
    EXPECT_EQ(1, SinyoEntryIndex[3]);
    EXPECT_EQ(1, SinyoEntryIndex[59]);
    EXPECT_EQ(0, SinyoEntryIndex[4]);
    // Nothing is written beside the margin file: no trace of the balances.
    EXPECT_EQ(QStringList{QStringLiteral("Sinyo.Dat")}, MarginFiles());
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 6 * 10; ++x) ASSERT_NE(Kai, MainState.ChartBox.Canvas().Pixels(x, y)) << x << "," << y;
}

TEST_F(SinyoPanelTest, ComputeOnlyDrawsTheScaleButNoLine) {
    DrawSinyoPanel(&MainState.ChartBox.Canvas(), true, 1, SinyoEntryIndex);
    EXPECT_EQ(0, Count(Kai));
    EXPECT_EQ(0, Count(Uri));
    EXPECT_EQ(0, SinyoEntryIndex[3]);
    EXPECT_LT(Count(Bk), 600 * 500);  // the dotted scale lines and their values
}

TEST_F(SinyoPanelTest, EarlierBalancesFollowARightsOffAsAFloatFactor) {
    // A 1:1.5 split (kind 1, rate 50) marked on bar 40: the buy balances before it grow by
    // half, so the line keeps its level across the split.
    KabukaData->Rec[40].KenriDate = "230811";
    MainState.KenriList.Add("1301=20230811:1:50");
    MeigaraList->Rec[1].Code = 1301;
    DrawSinyoPanel(&MainState.ChartBox.Canvas(), false, 1, SinyoEntryIndex);
    // 1.6 million before the split shown as 2.4 million (row 370 under the top of 3 million).
    EXPECT_GT(Count(Kai, 365, 375), 10);
}

TEST_F(SinyoPanelTest, NoRecordOrNoPositiveBuyBalanceDrawsNothing) {
    MeigaraInfo->Rec[1].SinyoRecNo = 0;
    DrawSinyoPanel(&MainState.ChartBox.Canvas(), false, 1, SinyoEntryIndex);
    EXPECT_EQ(600 * 500, Count(Bk));
    Write(MakeSinyoFixtureRec(1301, {{"230705", 0, 100}}));
    MeigaraInfo->Rec[1].SinyoRecNo = 1;
    DrawSinyoPanel(&MainState.ChartBox.Canvas(), false, 1, SinyoEntryIndex);
    EXPECT_EQ(600 * 500, Count(Bk));
}

TEST_F(SinyoPanelTest, TheCompanyAndMarginStageDrawsItForDailyAndWeeklyStockCharts) {
    MainState.mnSinyoZan = true;
    MainState.MacroRunState.OrgChart = true;
    MainState.MacroRunState.OrgAllChart = true;
    TSignStageArgs args;
    args.IssueIndex = 1;
    args.Chart = &MainState.ChartBox.Canvas();
    Settings.AshiKind = 2;  // monthly bars: no panel
    CompanyPanelStage(args);
    EXPECT_EQ(600 * 500, Count(Bk));
    Settings.AshiKind = 0;
    CompanyPanelStage(args);
    EXPECT_EQ(1, SinyoEntryIndex[59]);
    EXPECT_GT(Count(Kai), 100);
}
