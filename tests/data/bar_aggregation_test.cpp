/*
 * Checks the calendar arithmetic behind weekly, monthly and yearly price bars, then the
 * aggregation itself. Dates become day numbers, the period tests decide from two neighbouring days
 * whether a new bar begins, and AggregateKabukaBars folds the daily bars into longer ones inside
 * the same block and returns their count. The fixture fills the block from a short table and
 * compares the folded bars with a second one.
 */
#include "data/bar_aggregation.h"

#include "data/price_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(DateStrToDayNo, CountsFromTheFirstOfJanuaryOfTheBaseYear) {
    struct Case {
        int32_t Base;
        const char* Date;
        int32_t Want;
    };
    // Day 1 is 1 January of the base year, and 0 stands for a date that is not six or eight
    // characters long. From 1945 to the end of 2043 there are 99 years, 24 of them leap years, so
    // 1 January 2044 is day 99 * 365 + 24 + 1.
    const Case cases[] = {
        {1945, "450101", 1},
        {1945, "450108", 8},
        {1945, "19450101", 1},
        {1945, "450301", 31 + 28 + 1},
        {1945, "461231", 365 + 365},
        {1945, "490101", 3 * 365 + 366 + 1},  // 1948 has 366 days
        {2000, "000301", 31 + 29 + 1},        // and so has 2000
        {1945, "440101", 99 * 365 + 24 + 1},  // 44 is 2044
        {1945, "20440101", 99 * 365 + 24 + 1},
        {1945, "", 0},
        {1945, "4501", 0},
        {1945, "4501011", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DateStrToDayNo(c.Base, c.Date), c.Want) << c.Date;
    // Day numbers of consecutive days step by one across month and year ends.
    EXPECT_EQ(DateStrToDayNo(WeekBaseYear, "240301") - DateStrToDayNo(WeekBaseYear, "240229"), 1);
    EXPECT_EQ(DateStrToDayNo(WeekBaseYear, "250101") - DateStrToDayNo(WeekBaseYear, "241231"), 1);
}

TEST(DateStrToDayNo, MonthsBeyondTwelveCountThirtyDays) {
    // The twelve real months of 1945 give 365 days, month 13 counts 30, and day 1 of month 14
    // makes 396.
    EXPECT_EQ(DateStrToDayNo(1945, "451401"), 365 + 30 + 1);
    EXPECT_EQ(DaysInMonth(1945, 13), 30);
}

TEST(DaysInMonth, FebruaryFollowsTheCalendar) {
    struct Case {
        int32_t Year, Month, Want;
    };
    // 1900 and 2000 cover the century rule: only the one divisible by 400 has a 29 February. Month
    // 0 counts 30 days, like month 13.
    const Case cases[] = {{2000, 2, 29}, {1900, 2, 28}, {2024, 2, 29}, {2023, 2, 28},
                          {2023, 1, 31}, {2023, 4, 30}, {2023, 12, 31}, {2023, 0, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.Year, c.Month), c.Want) << c.Year << "/" << c.Month;
}

TEST(PeriodTests, WeeksMonthsAndYears) {
    const int32_t monday = DateStrToDayNo(WeekBaseYear, "240304");
    // The week tests rely on Mondays leaving remainder 1 when divided by 7, so this is asserted
    // before the offsets below are used.
    ASSERT_EQ(monday % 7, 1);  // 4 March 2024 was a Monday
    EXPECT_TRUE(IsNewWeekPack(1, 8));                    // Monday to the next Monday
    EXPECT_TRUE(IsNewWeekPack(monday + 4, monday + 7));  // Friday to Monday
    EXPECT_FALSE(IsNewWeekPack(monday, monday + 1));
    EXPECT_FALSE(IsNewWeekPack(monday + 1, monday + 4));
    // Comparing weekdays alone would not do: Tuesday follows Monday in the week, yet these two
    // days are eight apart. A gap of seven days or more has to count as a new week too.
    EXPECT_TRUE(IsNewWeekPack(monday, monday + 8));      // Tuesday of the week after next
    EXPECT_TRUE(IsNewWeekPack(monday + 4, monday + 11));  // Friday to Friday

    EXPECT_TRUE(IsNewMonthPack("240131", "240201"));
    EXPECT_FALSE(IsNewMonthPack("240101", "240131"));
    // An empty date on either side never opens a new period, so undated bars cannot split a month
    // or year.
    EXPECT_FALSE(IsNewMonthPack("", "240201"));
    EXPECT_TRUE(IsNewYearPack("231229", "240104"));
    EXPECT_FALSE(IsNewYearPack("240104", "241230"));
    EXPECT_FALSE(IsNewYearPack("240104", ""));
}

// A daily input bar, with the volume as traded.
struct TDay {
    const char* Date;
    float Open, High, Low, Close, Volume;
};

// An expected folded bar; its volume is in thousands, unlike that of TDay.
struct TWant {
    const char* Date;
    float Open, High, Low, Close, Volume;
};

// Holds one block per test and the two helpers that load and compare it. Bars are counted from 1,
// so slot 0 is left alone on both sides.
class Aggregation : public ::testing::Test {
protected:
    std::unique_ptr<TKabukaDataBlock> block = std::make_unique<TKabukaDataBlock>();

    int32_t Fill(const std::vector<TDay>& days) {
        int32_t i = 0;
        for (const TDay& d : days) {
            TKabukaRec& bar = block->Rec[++i];
            bar.Date = d.Date;
            bar.Open = d.Open;
            bar.High = d.High;
            bar.Low = d.Low;
            bar.Close = d.Close;
            bar.Dekidaka = d.Volume;
            // A filled KenriDate lets Expect() prove that folding clears it.
            bar.KenriDate = d.Date;
        }
        return i;
    }

    void Expect(int32_t count, const std::vector<TWant>& want) {
        // The sizes must match before the loop reads want and the block side by side; on a
        // mismatch the helper returns here, but the calling test goes on.
        ASSERT_EQ(count, static_cast<int32_t>(want.size()));
        for (std::size_t k = 0; k < want.size(); ++k) {
            const TKabukaRec& bar = block->Rec[k + 1];
            SCOPED_TRACE(want[k].Date);
            EXPECT_EQ(bar.Date.Str(), want[k].Date);
            // Prices are picked from daily bars and not calculated, so exact comparison holds;
            // only the volume is summed and divided.
            EXPECT_EQ(bar.Open, want[k].Open);
            EXPECT_EQ(bar.High, want[k].High);
            EXPECT_EQ(bar.Low, want[k].Low);
            EXPECT_EQ(bar.Close, want[k].Close);
            EXPECT_FLOAT_EQ(bar.Dekidaka, want[k].Volume);
            EXPECT_TRUE(bar.KenriDate.Empty());
        }
    }
};

TEST_F(Aggregation, WeeklyBarsTakeFirstOpenLastCloseExtremesAndVolumeInThousands) {
    // In the second week the volumes 2000 + 4000 + 500 + 1500 make 8000, stored as 8. Its high of
    // 140 and low of 90 both come from the Tuesday, and its date is that of the last day, Friday
    // the 8th.
    const int32_t n = Fill({
        {"240229", 100, 110, 95, 105, 1000},   // Thursday
        {"240301", 105, 120, 100, 115, 3000},  // Friday
        {"240304", 116, 125, 112, 118, 2000},  // Monday: the known week
        {"240305", 118, 140, 90, 130, 4000},
        {"240306", 130, 135, 120, 122, 500},
        {"240308", 121, 128, 119, 126, 1500},  // Friday (Thursday a holiday)
        {"240312", 0, 0, 0, 0, 0},             // Tuesday, no trading
        {"240313", 127, 129, 125, 128, 2000},
    });
    Expect(AggregateKabukaBars(1, *block, n), {
        {"240301", 100, 120, 95, 115, 4},
        {"240308", 116, 140, 90, 126, 8},
        // A week begun by a day without trading takes the next open but keeps low 0.
        {"240313", 127, 129, 0, 128, 2},
    });
    // Eight daily bars became three, and the slots behind them must be emptied, or old daily bars
    // would follow the weekly ones.
    EXPECT_TRUE(block->Rec[4].Date.Empty());
    EXPECT_EQ(block->Rec[8].Close, 0.0f);
}

TEST_F(Aggregation, WeeklySeriesBeginsWithTheFirstDatedBarAndSkipsUndatedOnes) {
    // The undated middle bar would show at once if it were counted: high 99 and a volume of 101
    // instead of 2.
    Fill({{"240305", 10, 12, 9, 11, 1000}, {"", 99, 99, 99, 99, 99000}, {"240306", 11, 13, 8, 12, 1000}});
    Expect(AggregateKabukaBars(1, *block, 3), {{"240306", 10, 13, 8, 12, 2}});
}

TEST_F(Aggregation, WeeksRunAcrossMonthAndYearEnds) {
    const int32_t n = Fill({
        {"231229", 10, 11, 9, 10, 1000},   // Friday
        {"240102", 10, 12, 9, 11, 1000},   // Tuesday of the week of New Year's Day
        {"240105", 11, 13, 10, 12, 1000},  // Friday
        {"240108", 12, 14, 11, 13, 1000},  // Monday
        {"240131", 13, 15, 12, 14, 1000},  // Wednesday
        {"240202", 14, 16, 13, 15, 1000},  // Friday of the same week
    });
    // 2 and 5 January share a week, and so do 31 January and 2 February, so neither a month nor a
    // year end cuts a weekly bar.
    Expect(AggregateKabukaBars(1, *block, n), {
        {"231229", 10, 11, 9, 10, 1},
        {"240105", 10, 13, 9, 12, 2},
        {"240108", 12, 14, 11, 13, 1},
        {"240202", 13, 16, 12, 15, 2},
    });
}

TEST_F(Aggregation, MonthlyAndYearlyBarsAreDatedWithTheirLastDay) {
    const std::vector<TDay> days = {
        {"231228", 50, 60, 45, 55, 2000},
        {"240105", 56, 70, 52, 65, 1000},
        {"240131", 65, 66, 40, 44, 1000},
        {"240201", 44, 48, 43, 47, 3000},
    };
    // Each bar carries the date of the last bar in its month, 28 December here, not the calendar's
    // month end.
    Expect(AggregateKabukaBars(2, *block, Fill(days)), {
        {"231228", 50, 60, 45, 55, 2},
        {"240131", 56, 70, 40, 44, 2},
        {"240201", 44, 48, 43, 47, 3},
    });
    // The monthly run has overwritten the daily bars, so Fill() loads them again first. The three
    // days of 2024 give volume 1000 + 1000 + 3000, stored as 5.
    Expect(AggregateKabukaBars(3, *block, Fill(days)), {
        {"231228", 50, 60, 45, 55, 2},
        {"240201", 56, 70, 40, 47, 5},
    });
}

TEST_F(Aggregation, FirstMonthWithoutLowsKeepsTheStartingLow) {
    // The low of the first bar starts at 65535 and a daily low of 0 does not replace it, so a
    // month made up of zeros ends with 65535. February has a real low and shows 43.
    const int32_t n = Fill({{"240105", 56, 70, 0, 65, 1000}, {"240110", 60, 72, 0, 66, 1000},
                            {"240201", 44, 48, 43, 47, 3000}});
    Expect(AggregateKabukaBars(2, *block, n), {{"240110", 56, 72, 65535, 66, 2}, {"240201", 44, 48, 43, 47, 3}});
}

TEST_F(Aggregation, OtherPeriodsLeaveTheBarsAlone) {
    const int32_t n = Fill({{"240105", 56, 70, 50, 65, 1000}});
    // Kind 0 returns the count it was given, and the volume stays 1000 instead of becoming 1.
    EXPECT_EQ(AggregateKabukaBars(0, *block, n), n);
    EXPECT_EQ(block->Rec[1].Dekidaka, 1000.0f);
    EXPECT_EQ(AggregateKabukaBars(1, *block, 0), 0);
}

}  // namespace
