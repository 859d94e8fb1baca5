#include "data/market_stats.h"

#include "small_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class MarketStatsTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.TextDir = DirText();
        std::memset(&SijoStatTable, 0, sizeof SijoStatTable);
    }
    void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        Write(SysPath(name), text);
    }
    // Rows of the given dates, A = 10 * their row number.
    static void FillDates(const std::vector<const char*>& dates) {
        std::memset(&SijoStatTable, 0, sizeof SijoStatTable);
        for (std::size_t i = 0; i < dates.size(); ++i) {
            TSijoStatRow& r = SijoStatTable.Row(static_cast<int32_t>(i + 1));
            r.Date = dates[i];
            r.A = 10.0f * static_cast<float>(i + 1);
        }
    }
};

TEST_F(MarketStatsTest, AdvanceDeclineFileKeepsItsLinesAsRows) {
    WriteLines("騰落ﾚｼｵ.csv", {"騰落ﾚｼｵ", "F:DSHLEK", "240104,900,600", "", "240105,700,0",
                                "240109,1200,400"});
    Settings.ChartTorakuRatioHeikatuNum = 0;
    ASSERT_TRUE(LoadTorakuRatioCsv());
    EXPECT_EQ(20, Settings.ChartTorakuRatioHeikatuNum);
    const TSijoStatRow& r3 = SijoStatTable.Row(3);
    EXPECT_EQ("240104", r3.Date.Str());
    EXPECT_EQ(900.0f, float(r3.A));
    EXPECT_EQ(600.0f, float(r3.B));
    EXPECT_FLOAT_EQ(1.5f, float(r3.C));
    EXPECT_EQ("240105", SijoStatTable.Row(4).Date.Str());  // the empty line took no row
    EXPECT_EQ(0.0f, float(SijoStatTable.Row(4).C));               // no fallers: no ratio
    EXPECT_EQ(0, SijoStatTable.Row(6).Date.Length());

    // The name and column lines are no dates: the finders pass over them.
    int32_t row = 1, a = 0, b = 0;
    float c = 0;
    ASSERT_TRUE(FindStatRowByDate("240109", row, a, b, c));
    EXPECT_EQ(5, row);
    EXPECT_EQ(1200, a);
    EXPECT_EQ(400, b);
    EXPECT_FLOAT_EQ(3.0f, c);

    Settings.ChartTorakuRatioHeikatuNum = 5;
    ASSERT_TRUE(LoadTorakuRatioCsv());
    EXPECT_EQ(5, Settings.ChartTorakuRatioHeikatuNum);
}

TEST_F(MarketStatsTest, BalanceAndSignFiles) {
    WriteLines("裁定残.csv", {"日付,a,b,c,d,e", "240105,1,2,4.4,5.5,6", "240112,1,2,9.6,7,8",
                              "240119,1,2,3,4", "x40126,1,2,3,99,99"});
    int32_t max = -1;
    ASSERT_TRUE(LoadZanCsv(1, max));
    EXPECT_EQ(10, max);  // 9.6 rounded
    EXPECT_EQ("240105", SijoStatTable.Row(1).Date.Str());
    EXPECT_FLOAT_EQ(5.5f, float(SijoStatTable.Row(1).A));
    EXPECT_FLOAT_EQ(4.4f, float(SijoStatTable.Row(1).B));
    EXPECT_EQ("240112", SijoStatTable.Row(2).Date.Str());
    EXPECT_EQ(0, SijoStatTable.Row(3).Date.Length());  // five fields and the heading are out

    WriteLines("三市場残.csv", {"三市場残", "240105,100,200,300", "240112,100,250,300,400",
                                "240119,1,2"});
    ASSERT_TRUE(LoadZanCsv(2, max));
    EXPECT_EQ(200, max);
    EXPECT_EQ(300.0f, float(SijoStatTable.Row(1).C));
    EXPECT_EQ(0, SijoStatTable.Row(2).Date.Length());  // only rows of exactly four fields
    ASSERT_TRUE(LoadSanShijoZanCsv());
    EXPECT_EQ("三市場", SijoStatTable.Row(1).Date.Str());  // every line with a field is a row
    EXPECT_EQ(100.0f, float(SijoStatTable.Row(2).A));
    EXPECT_FALSE(LoadZanCsv(3, max));

    // The first value being the larger still gives the max.
    WriteLines("売買ｻｲﾝ.csv", {"240105,12.5,3", "240112,-4,7"});
    float signMax = -1;
    ASSERT_TRUE(LoadBaibaiSignCsv(signMax));
    EXPECT_FLOAT_EQ(12.5f, signMax);
}

TEST_F(MarketStatsTest, MissingFileLeavesTheTableCleared) {
    FillDates({"240105"});
    int32_t max = 7;
    float signMax = 7;
    EXPECT_FALSE(LoadTorakuRatioCsv());
    EXPECT_FALSE(LoadSanShijoZanCsv());
    EXPECT_FALSE(LoadZanCsv(1, max));
    EXPECT_FALSE(LoadBaibaiSignCsv(signMax));
    EXPECT_EQ(0, max);
    EXPECT_EQ(0.0f, signMax);
    EXPECT_EQ(0, SijoStatTable.Row(1).Date.Length());
}

TEST_F(MarketStatsTest, LongFileStopsAtTheLastRow) {
    std::string text;
    for (int i = 0; i < SijoStatRowCount + 5; ++i) text += "240105," + std::to_string(i) + ",1\r\n";
    Write(SysPath("騰落ﾚｼｵ.csv"), text);
    ASSERT_TRUE(LoadTorakuRatioCsv());
    EXPECT_EQ(static_cast<float>(SijoStatRowCount - 1), float(SijoStatTable.Row(SijoStatRowCount).A));
}

TEST_F(MarketStatsTest, TwoDigitYearsOfTwoCenturies) {
    // 1950, 1999, 2000: were 50 read as 2050, the search for 2000 would stop at row 1.
    FillDates({"501231", "991231", "000105"});
    struct Case {
        const char* Date;
        int32_t Start;
        bool Found;
        int32_t Row;
    };
    const Case cases[] = {
        {"000105", 1, true, 3},
        {"991231", 1, true, 2},
        {"501231", 1, true, 1},
        {"991231", 3, false, 3},  // 2000 is a later year
        {"501231", 2, false, 2},  // 1999 is a later year
        {"000100", 1, false, 1},  // day 0
        {"000005", 1, false, 1},  // month 0
    };
    for (const Case& c : cases) {
        int32_t row = c.Start, a = -1;
        EXPECT_EQ(c.Found, FindStatValueByDate(c.Date, row, a)) << c.Date;
        EXPECT_EQ(c.Row, row) << c.Date;
        if (c.Found) {
            EXPECT_EQ(10 * c.Row, a) << c.Date;
        }
    }
}

TEST_F(MarketStatsTest, ValueFinderGoesOnFromThePreviousRow) {
    FillDates({"240105", "240104", "240105", "240108"});
    int32_t row = 0, a = 0;
    EXPECT_FALSE(FindStatValueByDate("240104", row, a));
    row = SijoStatRowCount + 1;
    EXPECT_FALSE(FindStatValueByDate("240104", row, a));
    row = 1;
    ASSERT_TRUE(FindStatValueByDate("240104", row, a));
    EXPECT_EQ(2, row);
    // From row 2 the next date is row 3's, not the earlier row 1 of the same date.
    ASSERT_TRUE(FindStatValueByDate("240105", row, a));
    EXPECT_EQ(3, row);
    EXPECT_EQ(30, a);
    ASSERT_TRUE(FindStatValueByDate("240108", row, a));
    EXPECT_EQ(4, row);
    EXPECT_FALSE(FindStatValueByDate("240109", row, a));  // the empty row ends the search
}

TEST_F(MarketStatsTest, StopRulesOfTheFinders) {
    FillDates({"240131", "240201", "240115", "", "240116"});
    SijoStatTable.Row(3).B = 2.5f;
    SijoStatTable.Row(3).C = 7.5f;
    int32_t row = 1, a = 0, b = 0;
    float c = 0, fa = 0, fb = 0, fc = -1;
    // A later month ends the month-wise search ...
    EXPECT_FALSE(FindStatValueByDate("240115", row, a));
    EXPECT_FALSE(FindStatRowByDate("240115", row, a, b, c));
    // ... but not the search to the first empty row, which starts at row 1 when out of range.
    row = 0;
    ASSERT_TRUE(FindStat3ByDate(1, "240115", row, fa, fb, fc));
    EXPECT_EQ(3, row);
    EXPECT_EQ(30.0f, fa);
    EXPECT_EQ(2.5f, fb);
    EXPECT_EQ(-1.0f, fc);  // c only in mode 2
    row = 1;
    ASSERT_TRUE(FindStat3ByDate(2, "240115", row, fa, fb, fc));
    EXPECT_EQ(7.5f, fc);
    row = -5;
    ASSERT_TRUE(FindStat2ByDate("240201", row, fa, fb));
    EXPECT_EQ(2, row);
    row = 1;
    EXPECT_FALSE(FindStat2ByDate("240116", row, fa, fb));  // beyond the empty row 4
    EXPECT_EQ(1, row);
}

}  // namespace
