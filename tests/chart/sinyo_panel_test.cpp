#include "chart/sinyo_panel.h"

#include "chart/sign_stages.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "data/date_text.h"
#include "fixtures/sinyo_fixture.h"
#include "state/sinyo_entry_index.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// The walk as a plain scan of the entries in order, for comparison: a record answers
// while the key is not before its first entry, with the first entry from start on whose
// date matches the bar's.
struct TWalkState {
    bool Sinyo2Active = false;
    bool Sinyo1Active = false;
    int32_t Start = 0;
};
bool ReferenceFind(TWalkState& w, std::string_view date, float& sell, float& buy) {
    const TSinyoRec* recs[3] = {&SinyoRec, &Sinyo1Rec, &Sinyo2Rec};
    const std::string_view key = date.substr(0, 10);
    auto earlier = [&](int t) {
        const std::string_view first = recs[t]->Entries[1].Date.View();
        return !first.empty() && CompareDateStr(key, first) == -1;
    };
    auto scan = [&](int t, const TSinyoDate& k) {
        for (int32_t e = std::max(w.Start, 1); e <= 100; ++e) {
            const TSinyoEntry& entry = recs[t]->Entries[e];
            const TSinyoDate d = entry.Date.Empty() ? TSinyoDate{0, 0, 0} : ReadSinyoDate(entry.Date.View());
            if (!SinyoDatesMatch(d, k)) continue;
            w.Start = e;
            sell = static_cast<float>(entry.UriZan);
            buy = static_cast<float>(entry.KaiZan);
            return true;
        }
        return false;
    };
    if (w.Sinyo2Active && earlier(2)) return false;
    sell = buy = 0;
    const TSinyoDate k = ReadSinyoDate(key.substr(0, 6));
    if (k.Year <= 0 || k.Month <= 0 || k.Day <= 0) return false;
    if (w.Sinyo2Active && scan(2, k)) return true;
    if (earlier(1)) return false;
    if (w.Sinyo2Active) {
        w.Sinyo2Active = false;
        w.Start = 1;
    }
    if (w.Sinyo1Active && scan(1, k)) return true;
    if (earlier(0)) return false;
    if (w.Sinyo1Active) {
        w.Sinyo1Active = false;
        w.Start = 1;
    }
    return scan(0, k);
}

}  // namespace

TEST_F(SinyoLookupTest, TheLookupFindsWhatAScanOfTheEntriesInOrderFinds) {
    // Entries out of order, repeated, blank, unreadable and at month ends; keys of both
    // date forms across them.
    const char* const pool[] = {"230829", "230831", "230901", "230902", "230903", "230905", "230830",
                                "230901", "",       "23 905", "2309",   "230900", "239905", "20230904",
                                "231001", "230930", "231003", "221231", "230101", "230102"};
    const char* const keys[] = {"230828", "230830", "230831", "230901", "230902", "230903", "230904",
                                "230907", "20230901", "20230905", "2309", "230900", "231002", "230929",
                                "221230", "230101", "230103", "231005", "230901", "231231"};
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int trial = 0; trial < 60; ++trial) {
        for (TSinyoRec* rec : {&SinyoRec, &Sinyo1Rec, &Sinyo2Rec}) {
            std::memset(rec, 0, sizeof *rec);
            const int n = 1 + next() % 30;
            for (int e = 1; e <= n; ++e) {
                rec->Entries[e].Date = pool[next() % std::size(pool)];
                rec->Entries[e].KaiZan = static_cast<int32_t>(next());
                rec->Entries[e].UriZan = static_cast<int32_t>(next());
            }
        }
        Settings.AshiKind = static_cast<uint8_t>(trial % 3);
        const TSinyoOlderFiles older{trial % 4 != 0, trial % 5 != 0};
        TSinyoLookup lookup = MakeSinyoLookup(older);
        TWalkState w{older.Sinyo2, older.Sinyo1, static_cast<int32_t>(next() % 4)};
        int32_t start = w.Start;
        for (int step = 0; step < 40; ++step) {
            const char* key = keys[next() % std::size(keys)];
            float sell = -1, buy = -1, refSell = -1, refBuy = -1;
            const bool found = FindSinyoByDate(lookup, key, start, sell, buy);
            ASSERT_EQ(ReferenceFind(w, key, refSell, refBuy), found) << trial << " " << step << " " << key;
            ASSERT_EQ(w.Start, start) << trial << " " << step << " " << key;
            ASSERT_EQ(refSell, sell);
            ASSERT_EQ(refBuy, buy);
            ASSERT_EQ(w.Sinyo1Active, lookup.Sinyo1Active);
            ASSERT_EQ(w.Sinyo2Active, lookup.Sinyo2Active);
        }
    }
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

TEST_F(SinyoPanelTest, ARedrawOfSettledFilesDrawsWhatAFreshReadDrawsAndAChangedFileShows) {
    // Files written a day ago, so that the panel keeps what it read.
    const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    const std::filesystem::path folder = Settings.SinyoDir.Str();
    std::filesystem::last_write_time(folder / "Sinyo.Dat", earlier);
    std::filesystem::last_write_time(folder, earlier);
    auto draw = [] {
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush = TBrush{Bk, bsSolid};
        c.FillRect(0, 0, 600, 500);
        std::memset(SinyoEntryIndex, 0, sizeof SinyoEntryIndex);
        DrawSinyoPanel(&c, false, 1, SinyoEntryIndex);
        c.EndPaint();
        return MainState.ChartBox.Image().copy();
    };
    const QImage fresh = draw();
    for (int round = 0; round < 3; ++round) {
        std::memset(&SinyoRec, 0, sizeof SinyoRec);  // whatever the buffers hold meanwhile
        EXPECT_TRUE(draw() == fresh) << round;
        EXPECT_EQ(1, SinyoEntryIndex[59]);
    }
    // The buy balances raised to 2.5 million and more: the line moves up.
    std::vector<TSinyoFixtureEntry> entries;
    for (int32_t i = 3; i <= 60; i += 7) entries.push_back({KabukaData->Rec[i].Date.Str(), 2500000 + 1000 * i, 600000});
    Write(MakeSinyoFixtureRec(1301, entries));
    const QImage changed = draw();
    EXPECT_FALSE(changed == fresh);
    EXPECT_EQ(0, Count(Kai, 380, 405));
    EXPECT_GT(Count(Kai, 360, 379), 40);
}
