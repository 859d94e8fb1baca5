#include "download/add_date_list.h"

#include "data/price_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The series holds bars up to `newest`; a few empty bars after it are passed over.
std::vector<std::string> DatesAfter(const std::string& newest, const std::string& today) {
    AllocatePriceBlocks();
    ClearBlock(*KabukaData);
    KabukaData->Rec[1].Date = "240101";
    KabukaData->Rec[2].Date = newest;
    KabukaCount = 4;  // bars 3 and 4 carry no date
    int32_t count = -1;
    TAddDateRows dates;
    for (std::string& date : dates) date = "stale";
    BuildAddDateListUntil(today, count, dates);
    std::vector<std::string> listed;
    for (int32_t i = 1; i <= count; ++i) listed.push_back(dates[i]);
    for (int32_t i = count + 1; i <= TAddDateRows::HighIndex; ++i) EXPECT_EQ(dates[i], "") << i;
    KabukaCount = 0;
    return listed;
}

TEST(AddDateList, WeekdaysAfterTheNewestBarUpToToday) {
    // Friday 10 May 2024, today Monday 13 May.
    EXPECT_EQ(DatesAfter("240510", "24/05/13"), std::vector<std::string>{"20240513"});
    EXPECT_TRUE(DatesAfter("240513", "24/05/13").empty());
    EXPECT_TRUE(DatesAfter("240511", "24/05/12").empty());  // only the weekend between

    // Leap day: Wednesday 28 February 2024 to Saturday 2 March gives 29 Feb and 1 Mar.
    EXPECT_EQ(DatesAfter("240228", "24/03/02"),
              (std::vector<std::string>{"20240229", "20240301"}));
    // Across the end of April, a month of 30 days.
    EXPECT_EQ(DatesAfter("240428", "24/05/01"),
              (std::vector<std::string>{"20240429", "20240430", "20240501"}));

    // More than six weeks back: the 31 oldest weekdays, holidays included (20 March).
    const auto many = DatesAfter("240315", "24/05/31");
    ASSERT_EQ(many.size(), 31u);
    EXPECT_EQ(many.front(), "20240318");
    EXPECT_EQ(many[2], "20240320");
    EXPECT_EQ(many.back(), "20240429");

    // Year 99 is 1999: Thursday 30 December 1999, then Friday 31 December and on into 2000.
    const auto old = DatesAfter("991230", "24/05/13");
    ASSERT_EQ(old.size(), 31u);
    EXPECT_EQ(old[0], "19991231");
    EXPECT_EQ(old[1], "20000103");
}

TEST(AddDateList, DatesItCannotReadListNothing) {
    for (const char* newest : {"240010", "240500", "241310", "ab"})
        EXPECT_TRUE(DatesAfter(newest, "24/05/13").empty()) << newest;
    EXPECT_TRUE(DatesAfter("240510", "24/00/13").empty());
    // No dated bar at all.
    AllocatePriceBlocks();
    ClearBlock(*KabukaData);
    KabukaCount = 3;
    int32_t count = 5;
    TAddDateRows dates;
    BuildAddDateListUntil("24/05/13", count, dates);
    EXPECT_EQ(count, 0);
    KabukaCount = 0;
}

}  // namespace
