/*
 * Feeds single day results into AddDayStatistics and checks what they leave in the global
 * rankings: the rise and fall tables, the volume ranking and the counts and turnovers of RankSum.
 * Which of these a call touches depends on the rank and ratio flags, the market of the day, the
 * market stored in the issue list and the mode. Calls add up, so the rankings are cleared between
 * cases and around each test.
 */
#include "data/day_statistics.h"

#include "data/rankings.h"
#include "data/small_file_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class DayStatisticsTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        ClearDayRankings();
        // Listed issues by stored market: 7203 東証1部, 6758 JASDAQ, 4385 マザーズ, 9433 東証2部.
        const std::pair<int16_t, int8_t> issues[] = {{7203, 0}, {6758, 3}, {4385, 4}, {9433, 6}};
        for (int i = 0; i < 4; ++i) {
            MeigaraList->Rec[i + 1].Code = issues[i].first;
            MeigaraInfo->Rec[i + 1].Sijo = issues[i].second;
        }
        MeigaraCount = 4;
    }
    void TearDown() override {
        ClearDayRankings();
        SmallFileTest::TearDown();
    }
    // The tables that hold anything, in the order of TRankTableNo.
    static std::vector<TRankTableNo> FilledTables() {
        // Entry 1 is the first place of a table, so a code there means that the table holds
        // something. Expected lists must follow the order of TRankTableNo to compare equal.
        std::vector<TRankTableNo> filled;
        for (int t = 0; t < RankTableCount; ++t)
            if (RankTables[t][1].Code != 0) filled.push_back(static_cast<TRankTableNo>(t));
        return filled;
    }
};

TEST_F(DayStatisticsTest, RiseOfAFirstSectionIssue) {
    Settings.RankFlag = true;
    AddDayStatistics(0, 1100, 1000, 50000, 7203, 1);

    EXPECT_EQ((std::vector<TRankTableNo>{RankTosho1Up, RankAllUp}), FilledTables());
    for (TRankTableNo t : {RankAllUp, RankTosho1Up}) {
        const TRankEntry& e = RankTables[t][1];
        EXPECT_EQ(7203, e.Code);
        EXPECT_EQ(0, e.Sijo);
        EXPECT_EQ(1100.0f, e.Close);
        EXPECT_EQ(100.0f, e.Change);
        EXPECT_FLOAT_EQ(10.0f, e.Rate);
        EXPECT_EQ(50000.0f, e.Volume);
    }
    EXPECT_EQ(1, RankSum.Total);
    EXPECT_EQ(1, RankSum.Issues[0]);
    EXPECT_EQ(1, RankSum.Up[0]);
    EXPECT_EQ(0, RankSum.Down[0] + RankSum.Same[0] + RankSum.NoTrade[0]);
    // Turnover is close times volume in thousands: 1100 * 50000 / 1000 = 55000. The volume ranking
    // likewise holds 50000 / 1000 = 50, while the entries of the rise tables keep the full 50000.
    EXPECT_EQ(55000.0, RankSum.UpTurnover[0]);
    EXPECT_EQ(0.0, RankSum.DownTurnover[0]);
    EXPECT_EQ(7203, RankDekiTable[1].Code);
    EXPECT_EQ(50.0, RankDekiTable[1].Volume);
    EXPECT_EQ(100.0f, RankDekiTable[1].Change);
    EXPECT_EQ(1100.0f, RankDekiTable[1].Close);
    EXPECT_EQ(50.0, RankSum.Tosho1Volume);
    EXPECT_EQ(55000.0, RankSum.Tosho1Value);

    // A fall of the same market: the dn tables and the falling value.
    AddDayStatistics(0, 950, 1000, 2000, 7203, 1);
    // Falls keep their sign: (950 - 1000) / 1000 gives a rate of -5 percent.
    EXPECT_EQ(-5.0f, RankTables[RankAllDn][1].Rate);
    EXPECT_EQ(-50.0f, RankTables[RankTosho1Dn][1].Change);
    EXPECT_EQ(1, RankSum.Down[0]);
    EXPECT_EQ(1900.0, RankSum.DownTurnover[0]);
    EXPECT_EQ(2, RankSum.Issues[0]);
}

TEST_F(DayStatisticsTest, CountsAndTablesPerCase) {
    struct Case {
        std::string Label;
        bool Rank, Toraku;
        int32_t Sijo;
        float C, P;
        double V;
        int32_t Code, Index;
        // An import picks the section tables by the market stored for the issue: 7203 lands in
        // RankTosho1Up even when the day's market is 5. Index 0, for an issue outside the list,
        // fills no table, yet the issue is still counted and ranked by volume.
        std::vector<TRankTableNo> Tables;
        // An issue without volume counts under NoTrade and not under Up, even when its close rose.
        // With volume but no previous close it raises Total and none of the four counts after it.
        int32_t Total, Up, Down, Same, NoTrade;  // counts of the case's market
        bool Deki;                               // in the volume ranking
        TDayStatsMode Mode = TDayStatsMode::Import;
    };
    constexpr TDayStatsMode kLocal = TDayStatsMode::LocalAdd;
    // With only the ratio flag set, the first-section issue is counted and the second-section one
    // is not; neither enters a ranking.
    const Case cases[] = {
        {"unchanged", true, false, 0, 1000, 1000, 100, 7203, 1, {}, 1, 0, 0, 1, 0, true},
        {"no previous day", true, false, 0, 1000, 0, 100, 7203, 1, {}, 1, 0, 0, 0, 0, true},
        {"untraded riser", true, false, 0, 1100, 1000, 0, 7203, 1,
         {RankTosho1Up, RankAllUp}, 1, 0, 0, 0, 1, false},
        {"untraded, no previous day", true, false, 0, 0, 0, 0, 7203, 1, {}, 1, 0, 0, 0, 1, false},
        {"jasdaq", true, false, 3, 1100, 1000, 100, 6758, 2,
         {RankJasdaqUp, RankSinkoUp, RankAllUp}, 1, 1, 0, 0, 0, false},
        {"mothers", true, false, 4, 900, 1000, 100, 4385, 3,
         {RankSinkoDn, RankAllDn}, 1, 0, 1, 0, 0, false},
        {"second section", true, false, 6, 1100, 1000, 100, 9433, 4,
         {RankTosho2Up, RankAllUp}, 1, 1, 0, 0, 0, true},
        {"indexes are not counted", true, false, 5, 1100, 1000, 100, 7203, 1,
         {RankTosho1Up, RankAllUp}, 0, 0, 0, 0, 0, false},
        {"not in the list", true, false, 0, 1100, 1000, 100, 1301, 0, {}, 1, 1, 0, 0, 0, true},
        {"ratio only, first section", false, true, 0, 1100, 1000, 100, 7203, 1, {}, 1, 1, 0, 0, 0, false},
        {"ratio only, second section", false, true, 6, 1100, 1000, 100, 9433, 4, {}, 0, 0, 0, 0, 0, false},
        {"nothing set", false, false, 0, 1100, 1000, 100, 7203, 1, {}, 0, 0, 0, 0, 0, false},
        // The local add: the section tables by the day's market, 新興市場 by the stored one;
        // markets 0..8 counted.
        {"local, second section", true, false, 6, 1100, 1000, 100, 7203, 1,
         {RankTosho2Up, RankAllUp}, 1, 1, 0, 0, 0, true, kLocal},
        {"local, stored jasdaq", true, false, 0, 1100, 1000, 100, 6758, 2,
         {RankTosho1Up, RankSinkoUp, RankAllUp}, 1, 1, 0, 0, 0, true, kLocal},
        {"local, indexes counted", true, false, 5, 1100, 1000, 100, 7203, 1, {RankAllUp}, 1, 1,
         0, 0, 0, false, kLocal},
        {"local, foreign not counted", true, false, 9, 1100, 1000, 100, 7203, 1, {RankAllUp}, 0,
         0, 0, 0, 0, false, kLocal},
    };
    for (const Case& c : cases) {
        ClearDayRankings();
        Settings.RankFlag = c.Rank;
        Settings.UseTorakuRatioFlag = c.Toraku;
        AddDayStatistics(c.Sijo, c.C, c.P, c.V, c.Code, c.Index, c.Mode);
        EXPECT_EQ(c.Tables, FilledTables()) << c.Label;
        EXPECT_EQ(c.Total, RankSum.Total) << c.Label;
        EXPECT_EQ(c.Up, RankSum.Up[c.Sijo]) << c.Label;
        EXPECT_EQ(c.Down, RankSum.Down[c.Sijo]) << c.Label;
        EXPECT_EQ(c.Same, RankSum.Same[c.Sijo]) << c.Label;
        EXPECT_EQ(c.NoTrade, RankSum.NoTrade[c.Sijo]) << c.Label;
        EXPECT_EQ(c.Deki, RankDekiTable[1].Code != 0) << c.Label;
        // A result of another market must leave the first-section totals at zero.
        if (c.Sijo != 0) {
            EXPECT_EQ(0.0, RankSum.Tosho1Volume) << c.Label;
            EXPECT_EQ(0, RankSum.Issues[0]) << c.Label;
        }
        // Without a previous close there is neither rise nor fall, so the turnover goes to neither
        // side.
        if (c.P == 0) {
            EXPECT_EQ(0.0, RankSum.UpTurnover[0] + RankSum.DownTurnover[0]) << c.Label;
        }
    }
    // JASDAQ counts its issues and those with a close.
    ClearDayRankings();
    Settings.RankFlag = true;
    AddDayStatistics(3, 1100, 1000, 100, 6758, 2);
    // With close 0 this result raises Jasdaq to 2 but leaves JasdaqTraded at 1.
    AddDayStatistics(3, 0, 1000, 0, 6758, 2);
    EXPECT_EQ(2, RankSum.Jasdaq);
    EXPECT_EQ(1, RankSum.JasdaqTraded);
}

}  // namespace
