/*
 * Checks what LoadKabukaData returns and what it does to the shared state around it: the bar
 * count, the loaded issue's number, the forecast days and the text column spec. Each test puts
 * known values into these globals, loads from pack or text files it has written itself, and looks
 * at what was reset. A load that brings bars makes its issue the current one, while the failed
 * pack loads leave the earlier issue's number in place.
 */
#include "data/price_loader.h"

#include "data/text_series_loader.h"
#include "pack_series_fixture.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PriceLoader : public PackSeriesTest {
protected:
    // The forecast days and the column spec get leftover values, so a test can tell a reset from a
    // value that was empty all along.
    void SetUp() override {
        PackSeriesTest::SetUp();
        MainState.YosoDays = 7;
        TextSpec = "DSHLECK";
    }
};

TEST_F(PriceLoader, PackKindsLoadTheIssueAndMakeItTheLoadedOne) {
    struct Case {
        uint8_t Kind;
        const char* List;
    };
    for (const Case& c : {Case{3, "Q01-Q02"}, Case{5, "K01-K02"}}) {
        SCOPED_TRACE(int(c.Kind));
        FileKind = c.Kind;
        Settings.DataKind = c.Kind;
        Settings.QpacDayFile = c.Kind == 3 ? c.List : "";
        Settings.DpacDir = DirText();
        Settings.DpacDayFile = c.Kind == 5 ? c.List : "";
        Settings.PackNo = 0;
        TFixtureDay day{2024, 5, 1};
        // Written after FileKind is set, so the files are of the kind this pass loads.
        WriteSeriesFile(1, NextDates(day, 3));
        WriteSeriesFile(2, NextDates(day, 2), {}, 3);
        NowMeigaraNo = 2;
        // Set again because the first pass has already brought it to 0.
        MainState.YosoDays = 7;

        bool ok = false;
        EXPECT_EQ(LoadKabukaData(1, "", kIssue, ok), 5);
        EXPECT_TRUE(ok);
        EXPECT_EQ(KabukaCount, 5);
        EXPECT_EQ(NowMeigaraNo, kIssue);
        EXPECT_EQ(MainState.YosoDays, 0);
        EXPECT_TRUE(TextSpec.Empty());
        EXPECT_EQ(KabukaData->Rec[5].Date.Str(), "240505");
        // The fixture numbers its bars from 0 and the second file starts at 3, so bar 5 is
        // FixtureBar(4).
        EXPECT_EQ(KabukaData->Rec[5].Close, FixtureBar(4).Close);
    }
}

TEST_F(PriceLoader, LoadsThatBringNoBarsLeaveTheLoadedIssue) {
    TFixtureDay day{2024, 5, 1};
    WriteSeriesFile(1, NextDates(day, 3));
    Settings.QpacDayFile = "Q01";
    bool ok = false;
    ASSERT_EQ(LoadKabukaData(1, "", 2, ok), 3);  // the other issue of the file
    ASSERT_EQ(NowMeigaraNo, 2);

    struct Case {
        const char* What;
        uint8_t Kind;
        int32_t Issue;
        int32_t WantYoso;  // forecast bars after the call
        int32_t WantCount;
    };
    // The rows show how far a load gets. A number out of range returns before anything is touched.
    // An unknown kind has already dropped the forecast days but keeps the count. A search that
    // finds no block has also set the count to 0.
    const Case cases[] = {
        {"issue 0", 3, 0, 7, 3},
        {"issue 8001", 3, 8001, 7, 3},
        {"issue not in the file", 3, 3, 0, 0},
        {"a kind without a loader", 2, 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Settings.DataKind = c.Kind;
        // Count and forecast days are set again for each row, since earlier rows clear them.
        KabukaCount = 3;
        MainState.YosoDays = 7;
        MeigaraList->Rec[3].Code = 4005;
        EXPECT_EQ(LoadKabukaData(1, "", c.Issue, ok), 0);
        EXPECT_EQ(NowMeigaraNo, 2);
        EXPECT_EQ(MainState.YosoDays, c.WantYoso);
        EXPECT_EQ(KabukaCount, c.WantCount);
    }

    Settings.DataKind = 3;
    std::filesystem::remove(Dir() / "Q01");
    EXPECT_EQ(LoadKabukaData(1, "", kIssue, ok), 0);
    EXPECT_EQ(NowMeigaraNo, 2);
}

TEST_F(PriceLoader, TextKindsLoadFromTheIssueFile) {
    Settings.DataKind = 7;
    Settings.TextDir = DirText();
    MeigaraList->Rec[4].Name = "SERIES";
    // Starts as true, so the false below must come from the load.
    bool ok = true;
    EXPECT_EQ(LoadKabukaData(1, "", 4, ok), 0);
    EXPECT_FALSE(ok);  // no file
    EXPECT_EQ(NowMeigaraNo, 0);

    // The issue's name picks the file. The first line gives one letter to each of the six columns,
    // and the fifth, E, is read as Close: 118 in the second row.
    Write("SERIES.csv", "F:DSHLEK\r\n2024/05/01,100,110,90,105,1000\r\n2024/05/02,105,120,101,118,2000\r\n");
    EXPECT_EQ(LoadKabukaData(1, "", 4, ok), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(NowMeigaraNo, 4);
    EXPECT_EQ(KabukaData->Rec[2].Close, 118.0f);
}

}  // namespace
