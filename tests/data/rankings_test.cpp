/*
 * Checks the day rankings kept in global tables: insertion in order of rate or volume, rounding,
 * division by the trading unit, and saving to and loading from Rank.ini. Slots count from 1 and a
 * Code of 0 ends a table, so the helpers walk a table until they meet one. Because the tables and
 * MainState are shared by the tests, the fixture clears the tables before and after a test and
 * puts back the MainState members it saved. The round-trip test saves, clears, loads and only then
 * compares, so the values can come only from the file.
 */
#include "data/rankings.h"

#include "data/kigyo_records.h"
#include "platform/ini_file.h"
#include "small_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class RankingsTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        ClearDayRankings();
        savedDate_ = MainState.NowDateCaption;
        savedMenu_ = MainState.mnRankingCaption;
        savedDirty_ = MainState.ListDirty;
        savedIndex_ = MainState.MeigaraIndex;
    }
    void TearDown() override {
        ClearDayRankings();
        MainState.NowDateCaption = savedDate_;
        MainState.mnRankingCaption = savedMenu_;
        MainState.ListDirty = savedDirty_;
        MainState.MeigaraIndex = savedIndex_;
        SmallFileTest::TearDown();
    }
    // Inserts issues code = 1000 + rate * 10 (rates given in percent).
    static void InsertRates(TRankTable& t, const std::vector<float>& rates) {
        // The change is derived from the rate so that both have the same sign. A rate of 0 would
        // give a change of 0, which the insert refuses. The rate -7.5 gives code 925 and change
        // -37.5.
        for (float r : rates)
            InsertRankingEntry(t, 1000 + static_cast<int32_t>(r * 10), 0, 500, r * 5, 1000, r);
    }
    static std::vector<float> Rates(const TRankTable& t) {
        std::vector<float> v;
        for (int i = 1; i <= 50 && t[i].Code != 0; ++i) v.push_back(t[i].Rate);
        return v;
    }

private:
    std::string savedDate_, savedMenu_;
    bool savedDirty_ = false;
    int32_t savedIndex_ = 0;
};

TEST_F(RankingsTest, InsertKeepsTheOrderOfTheRateSize) {
    TRankTable& up = RankTables[RankAllUp];
    InsertRates(up, {3.0f});
    EXPECT_EQ(std::vector<float>{3.0f}, Rates(up));  // an empty table takes it in slot 1
    EXPECT_EQ(1030, up[1].Code);

    // With 3 already in the table, 5 goes in front, 1 to the end, 4 between 5 and 3, and 2 between
    // 3 and 1.
    InsertRates(up, {5.0f, 1.0f, 4.0f, 2.0f});
    EXPECT_EQ((std::vector<float>{5, 4, 3, 2, 1}), Rates(up));

    // An equal size goes to that slot, the old one moves down.
    InsertRankingEntry(up, 7777, 0, 500, 15, 1000, 3.0f);
    EXPECT_EQ(7777, up[3].Code);
    EXPECT_EQ(1030, up[4].Code);

    // Nothing without a close, a change or a code.
    InsertRankingEntry(up, 8888, 0, 0, 15, 1000, 9.0f);
    InsertRankingEntry(up, 8888, 0, 500, 0, 1000, 9.0f);
    InsertRankingEntry(up, 0, 0, 500, 15, 1000, 9.0f);
    // A rate of 9 would have led the table, so a size still at 6 shows that none of the three
    // calls got in.
    EXPECT_EQ(6u, Rates(up).size());

    // A fall table lists the largest fall first.
    TRankTable& dn = RankTables[RankAllDn];
    // Ranking by size without the sign puts -7.5 first; a plain descending comparison would begin
    // with -1.
    InsertRates(dn, {-1.0f, -7.5f, -3.0f});
    EXPECT_EQ((std::vector<float>{-7.5f, -3.0f, -1.0f}), Rates(dn));
}

TEST_F(RankingsTest, FullTableDropsItsLastSlot) {
    TRankTable& t = RankTables[RankTosho1Up];
    // The rates fall from 99 for code 2001 to 50 for code 2050, so slot i ends up holding code
    // 2000 + i.
    for (int i = 1; i <= 50; ++i) InsertRankingEntry(t, 2000 + i, 0, 100, 1, 10, 100.0f - i);
    ASSERT_EQ(50u, Rates(t).size());
    InsertRankingEntry(t, 3000, 0, 100, 1, 10, 0.5f);  // below all 50: not taken
    EXPECT_EQ(2050, t[50].Code);
    // Slot 51 can be read but must stay empty; an entry pushed one place too far would show up
    // here.
    EXPECT_EQ(0, t[51].Code);
    InsertRankingEntry(t, 3001, 0, 100, 1, 10, 200.0f);  // above all: first, slot 50 drops
    EXPECT_EQ(3001, t[1].Code);
    EXPECT_EQ(2049, t[50].Code);
    EXPECT_EQ(0, t[51].Code);
}

// The volume ranking orders by the volume as it is (no absolute value), on 50 entries.
TEST_F(RankingsTest, VolumeRankingOrdersByVolume) {
    const auto codes = [] {
        std::vector<int32_t> v;
        for (int i = 1; i <= 50 && RankDekiTable[i].Code != 0; ++i) v.push_back(RankDekiTable[i].Code);
        return v;
    };
    // The volume comes before close and change here, while InsertRankingEntry takes it after them.
    InsertVolumeRanking(1001, 0, 300, 500.5f, 10.4f);
    InsertVolumeRanking(1002, 0, 100, 500, -3);
    InsertVolumeRanking(1003, 6, 200, 500, 1);
    InsertVolumeRanking(1004, 0, 200, 500, 1);  // before the equal volume already there
    InsertVolumeRanking(1005, 0, 0, 500, 1);    // no volume, no code: nothing
    InsertVolumeRanking(0, 0, 400, 500, 1);
    EXPECT_EQ((std::vector<int32_t>{1001, 1004, 1003, 1002}), codes());
    // The volume ranking keeps the close as given, 500.5, and rounds only the change, from 10.4 to
    // 10; InsertRankingEntry rounds both.
    EXPECT_EQ(500.5f, RankDekiTable[1].Close);
    EXPECT_EQ(10.0f, RankDekiTable[1].Change);
    EXPECT_EQ(6, RankDekiTable[3].Sijo);

    ClearDayRankings();
    for (int i = 1; i <= 50; ++i) InsertVolumeRanking(2000 + i, 0, 1000.0 - i, 100, 1);
    InsertVolumeRanking(3000, 0, 1, 100, 1);  // below all 50: not taken
    EXPECT_EQ(2050, RankDekiTable[50].Code);
    // 5e9 does not fit a 32-bit integer, so this also shows that the volume is held in a wider
    // type.
    InsertVolumeRanking(3001, 0, 5e9, 100, 1);  // first; the 50th falls off
    EXPECT_EQ(3001, RankDekiTable[1].Code);
    EXPECT_EQ(5e9, RankDekiTable[1].Volume);
    EXPECT_EQ(2049, RankDekiTable[50].Code);
}

TEST_F(RankingsTest, EntryRoundsCloseAndChange) {
    TRankTable& t = RankTables[RankJasdaqUp];
    InsertRankingEntry(t, 1301, 3, 1234.6f, 56.4f, 9000, 4.8f);
    EXPECT_EQ(1301, t[1].Code);
    EXPECT_EQ(3, t[1].Sijo);
    EXPECT_EQ(1235.0f, t[1].Close);
    EXPECT_EQ(56.0f, t[1].Change);
    EXPECT_EQ(9000.0f, t[1].Volume);  // no trading-unit setting: as given
}

// The volume in trading units is divided by the unit of the issue ranked, whatever issue the
// main window shows.
TEST_F(RankingsTest, TradingUnitIsTheRankedIssuesOwn) {
    std::filesystem::create_directory(Dir() / "gyoseki");
    Settings.GyosekiDir = DirText() + "/gyoseki";
    Settings.DataKind = 3;
    Settings.TanikabuDekidakaFlag = true;
    MeigaraCount = 2;
    MeigaraList->Rec[1].Code = 1301;
    MeigaraList->Rec[2].Code = 7203;
    MeigaraInfo->Rec[1].KigyoRecNo = 1;
    MeigaraInfo->Rec[2].KigyoRecNo = 2;
    std::string bytes;
    // The order matters: record 1 gets unit 1000 and record 2 unit 100, matching the KigyoRecNo
    // values above, so 7203 leads to 100.
    for (int16_t unit : {1000, 100}) {
        TKigyoRec rec{};
        rec.TorihikiTani = unit;
        bytes.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    Write("gyoseki/Kigyo.Dat", bytes);
    bool kigyo2 = false, kigyo3 = false;
    const bool wasOpen = MainState.KigyoDataOpen;
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    ASSERT_TRUE(MainState.KigyoDataOpen);
    MainState.MeigaraIndex = 1;  // the window shows 1301, unit 1000

    TRankTable& t = RankTables[RankAllUp];
    // 50000 / 100 gives 500; with the unit of the issue shown in the window it would be 50.
    InsertRankingEntry(t, 7203, 0, 500, 10, 50000, 2.0f);
    InsertRankingEntry(t, 9999, 0, 500, 10, 50000, 1.0f);  // not in the list: as given
    EXPECT_EQ(500.0f, t[1].Volume);
    EXPECT_EQ(50000.0f, t[2].Volume);
    CloseKigyoFiles();
    // KigyoDataOpen is not among the members the fixture restores, so the test puts it back
    // itself.
    MainState.KigyoDataOpen = wasOpen;
}

TEST_F(RankingsTest, FileGivesTheTablesBack) {
    InsertRankingEntry(RankTables[RankTosho1Up], 7203, 0, 2500, 100, 123456, 4.17f);
    InsertRankingEntry(RankTables[RankSinkoDn], 4385, 4, 980, -130, 5000, -11.72f);
    InsertRankingEntry(RankTables[RankAllDn], 4385, 4, 980, -130, 5000, -11.72f);
    // Volumes just above 3e9 exceed a 32-bit integer, and a float would lose their last digit, so
    // they show whether the file keeps the volume in full.
    for (int i = 1; i <= 3; ++i) RankDekiTable[i] = {1300 + i, 0, 100.0f * i, 1, 3e9 + i};
    RankSum.Total = 3800;
    RankSum.JasdaqTraded = 600;
    RankSum.Jasdaq = 700;
    RankSum.Up[0] = 1200;
    RankSum.Down[0] = 500;
    RankSum.Same[0] = 80;
    RankSum.NoTrade[9] = 4;
    // Set beforehand so that the save can be seen to clear it.
    MainState.ListDirty = true;
    ASSERT_TRUE(SaveRankIni("20240105"));
    EXPECT_FALSE(MainState.ListDirty);

    TIniFile ini(DirText() + "/Rank.ini");
    EXPECT_EQ((std::vector<std::string>{"date", "東証1up", "東証2up", "JAQup", "全銘柄up",
                                        "新興市場up", "東証1dn", "東証2dn", "JAQdn", "全銘柄dn",
                                        "新興市場dn", "rankdeki", "ranksum"}),
              ini.ReadSections());
    // The fields are code, Sijo, close, change, rate and volume. The rate is written with one
    // decimal, so -11.72 becomes -11.7.
    EXPECT_EQ("4385,4,980,-130,-11.7,5000", ini.ReadString("新興市場dn", "1", ""));
    EXPECT_EQ("7203,0,2500,100,4.2,123456", ini.ReadString("東証1up", "1", ""));
    // Nothing was inserted into this table, yet its section has 50 keys. The volume section has
    // only 4: three entries and the empty one after them.
    EXPECT_EQ(50u, ini.ReadSection("東証2up").size());
    EXPECT_EQ(4u, ini.ReadSection("rankdeki").size());  // up to the first empty entry
    EXPECT_EQ("1302,0,200,1,3000000002", ini.ReadString("rankdeki", "2", ""));

    ClearDayRankings();
    LoadRankIni();
    EXPECT_EQ(7203, RankTables[RankTosho1Up][1].Code);
    // The second decimal was lost in the file, so 4.17 comes back as 4.2.
    EXPECT_FLOAT_EQ(4.2f, RankTables[RankTosho1Up][1].Rate);
    EXPECT_EQ(4385, RankTables[RankSinkoDn][1].Code);
    EXPECT_EQ(4, RankTables[RankSinkoDn][1].Sijo);
    EXPECT_EQ(-130.0f, RankTables[RankSinkoDn][1].Change);
    EXPECT_FLOAT_EQ(-11.7f, RankTables[RankSinkoDn][1].Rate);
    EXPECT_EQ(0, RankTables[RankSinkoDn][2].Code);
    EXPECT_EQ(1303, RankDekiTable[3].Code);
    EXPECT_EQ(3e9 + 3, RankDekiTable[3].Volume);
    EXPECT_EQ(0, RankDekiTable[4].Code);
    EXPECT_EQ(3800, RankSum.Total);
    EXPECT_EQ(600, RankSum.JasdaqTraded);
    EXPECT_EQ(700, RankSum.Jasdaq);
    EXPECT_EQ(1200, RankSum.Up[0]);
    EXPECT_EQ(500, RankSum.Down[0]);
    EXPECT_EQ(80, RankSum.Same[0]);
    EXPECT_EQ(4, RankSum.NoTrade[9]);

    // The save was given only 20240105; the weekday in the caption is worked out from it, and that
    // day was a Friday.
    EXPECT_EQ("1月5日(金)", MainState.NowDateCaption);
    EXPECT_EQ("今日のランキング(1月5日)", MainState.mnRankingCaption);
    EXPECT_EQ("1月5日", Settings.RankingDate.Str());
}

TEST_F(RankingsTest, FileWithoutDateHasNoRanking) {
    // The section holds a valid row, which must be ignored because the date is empty.
    Write("Rank.ini", "[date]\r\ndate=\r\n[全銘柄up]\r\n1=7203,0,2500,100,4.2,1\r\n");
    Settings.RankingDate = "1月4日";
    // Something must be in the table before the load, or an empty slot 1 afterwards would prove
    // nothing.
    InsertRates(RankTables[RankAllUp], {1.0f});
    LoadRankIni();
    EXPECT_EQ(0, RankTables[RankAllUp][1].Code);
    EXPECT_EQ("ランキング・データなし", MainState.NowDateCaption);
    EXPECT_EQ("今日のランキング(なし)", MainState.mnRankingCaption);
    EXPECT_EQ(0, Settings.RankingDate.Length());

    // No file at all: the tables are cleared and nothing else changes.
    std::filesystem::remove(Dir() / "Rank.ini");
    InsertRates(RankTables[RankAllUp], {1.0f});
    // A marker that the load would overwrite if it set the caption without a file.
    MainState.mnRankingCaption = "x";
    LoadRankIni();
    EXPECT_EQ(0, RankTables[RankAllUp][1].Code);
    EXPECT_EQ("x", MainState.mnRankingCaption);
}

}  // namespace
