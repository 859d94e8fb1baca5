/*
 * Tests GetRecentPeriodRange, which goes back a number of months (DispMode 8) or years (DispMode
 * 1) from the last loaded bar and returns the first and last bar numbers and a date text. The
 * fixture empties the global price block and gives Settings default values; LoadMonths then fills
 * the bars and sets KabukaCount.
 */
#include "data/recent_period.h"

#include "state/settings_record.h"
#include "data/price_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class RecentPeriod : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
        Settings.DispMode = 8;
        AllocatePriceBlocks();
        ClearBlock(*KabukaData);
        KabukaCount = 0;
    }
    void TearDown() override {
        ClearBlock(*KabukaData);
        KabukaCount = 0;
        Settings = *saved_;
    }

    // Bars on days 1, 10 and 20 of every month from (y1, m1) to (y2, m2), dated YYMMDD.
    static void LoadMonths(int y1, int m1, int y2, int m2) {
        int n = 0;
        // Months are counted in one running number, so year ends need no special case: 2022-11 is
        // 24274, from which 24274 / 12 gives 2022 and 24274 % 12 + 1 gives 11.
        for (int k = y1 * 12 + m1 - 1; k <= y2 * 12 + m2 - 1; ++k) {
            for (int day : {1, 10, 20}) {
                char date[16];
                std::snprintf(date, sizeof date, "%02d%02d%02d", k / 12 % 100, k % 12 + 1, day);
                KabukaData->Rec[++n].Date = date;
            }
        }
        KabukaCount = n;
    }

    static std::string DateOf(int bar) { return KabukaData->Rec[bar].Date.Str(); }

    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(RecentPeriod, NothingLoadedGivesEmptyOutputs) {
    // The outputs start with other values to show that they are reset and not just left alone.
    int32_t first = 7, last = 7;
    std::string text = "old";
    GetRecentPeriodRange(3, first, last, text);
    EXPECT_EQ(0, first);
    EXPECT_EQ(0, last);
    EXPECT_EQ("", text);
}

TEST_F(RecentPeriod, MonthsBackStartAtTheLatestBarOfTheStartMonth) {
    LoadMonths(2022, 11, 2024, 3);
    const struct {
        int n;
        const char* start;
    } cases[] = {
        {3, "231220"},  // 2023-12
        {0, "231220"},  // 0 means 3
        {-5, "231220"},
        {1, "240220"},
        {14, "230120"},  // across a year boundary
        {40, "221101"},  // before the first bar: bar 1
    };
    for (const auto& c : cases) {
        int32_t first = 0, last = 0;
        std::string text;
        GetRecentPeriodRange(c.n, first, last, text);
        EXPECT_EQ(c.start, DateOf(first)) << c.n;
        EXPECT_EQ(KabukaCount, last);
        EXPECT_EQ(std::string(c.start) + "-240320", text) << c.n;
    }
}

TEST_F(RecentPeriod, YearsBackInDisplayModeOneAndAcrossTheCentury) {
    LoadMonths(1998, 1, 2000, 2);
    Settings.DispMode = 1;
    int32_t first = 0, last = 0;
    std::string text;
    GetRecentPeriodRange(1, first, last, text);
    // Compared as plain text, 990220 would come after 000220 and the start would be missed.
    EXPECT_EQ("990220-000220", text);  // 1999-02: the two-digit years are read by century
    EXPECT_EQ(last, KabukaCount);

    Settings.DispMode = 8;
    // The same bars, but 2 now counts months: 2000-02 goes back to 1999-12.
    GetRecentPeriodRange(2, first, last, text);
    EXPECT_EQ("991220-000220", text);
}

TEST_F(RecentPeriod, YearsBackStopAt1979) {
    LoadMonths(1979, 1, 1981, 6);
    Settings.DispMode = 1;
    int32_t first = 0, last = 0;
    std::string text;
    GetRecentPeriodRange(10, first, last, text);  // 1971 is taken as 1979-06
    EXPECT_EQ("790620-810620", text);
}

}  // namespace
