/*
 * Shows the page that sets two US series against the Nikkei average, first over the sample folder
 * and then over US files the tests write themselves. Slot 1 is the base: the first point of a US
 * series is scaled to Value(1, 1), so most expected values are built from it. Series table, page
 * state and Settings are shared globals, which is why SetUp clears the first two and sets the
 * period before a test shows the page.
 */
#include "pages/sihyo_usa.h"

#include "chart/page_handlers.h"
#include "core/number_format.h"
#include "data/data_paths.h"
#include "fixtures/sample_folder_test.h"
#include "pages/sihyo_page_state.h"
#include "pages/sihyo_toraku.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/sihyo_series.h"
#include "pages/sihyo_test_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int32_t kPeriod = 100;

// A US series file: the given head lines, then `days` rows of March..May 2024 with the
// close firstClose + day.
std::string UsFile(const std::string& head, int days, float firstClose) {
    std::string text = head;
    for (int d = 0; d < days; ++d) {
        char row[96];
        // A month has 28 rows, so d = 29 gives 240402. The first row closes at firstClose and row
        // d after it at 200 + d, so 30 rows end at 229.
        std::snprintf(row, sizeof row, "24%02d%02d,1,1,1,%.2f,100\r\n", 3 + d / 28, 1 + d % 28,
                      d == 0 ? firstClose : 200.0f + d);
        text += row;
    }
    return text;
}

class SihyoUsaTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function; without this check
        // the rest would run on a half-prepared folder.
        if (HasFatalFailure()) return;
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        MainState.OtherDataImage.SetSize(800, 360);
        Settings.MaxOtherDataNum = kPeriod;
        bool ok = false;
        ASSERT_GT(LoadKabukaData(1, "", 1, ok), kPeriod);
    }
    void TearDown() override {
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        SampleFolderTest::TearDown();
    }
    void WriteUs(const char* file, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomically(SysPath(JoinPath(Settings.UsaDir.View(), file)), text));
    }
    const std::string& Cell(int32_t col, int32_t row) const { return SihyoPageState.Grid.Cell(col, row); }
};

TEST_F(SihyoUsaTest, TheSampleSetsBothUsSeriesAgainstTheNikkeiAverage) {
    RegisterSihyoPageViews();
    ASSERT_TRUE(RunSihyoView(13));
    EXPECT_EQ(13, Settings.OtherDataPageNo);
    EXPECT_EQ("kabukaSisuBtn", SihyoPageState.RedViewButton);
    ASSERT_EQ(7, SihyoPageState.Grid.ColCount);
    EXPECT_EQ("  種別", Cell(0, 0));
    EXPECT_EQ("日経平均", Cell(0, 1));
    EXPECT_EQ("MSFT", Cell(0, 2));
    EXPECT_EQ("ＮＹダウ", Cell(0, 3));
    // With a base of 0 the comparison of the starts below would also pass for empty series.
    ASSERT_NE(0.0f, Value(1, 1));
    for (int32_t r = 1; r <= 3; ++r) {
        EXPECT_FALSE(SihyoSeries[r][kPeriod].Date.Empty()) << r;
        EXPECT_NE("", Cell(1, r)) << r;
        EXPECT_EQ(FloatToFixedText(5, 0, Value(r, kPeriod)), Cell(5, r)) << r;
        EXPECT_FLOAT_EQ(Value(1, 1), Value(r, 1)) << r;  // all three start together
    }
    EXPECT_GT(PixelsOf(qRgb(255, 0, 0)), 50);
    EXPECT_GT(PixelsOf(qRgb(0, 0, 255)), 50);
}

TEST_F(SihyoUsaTest, ShortZeroStartedAndMissingFiles) {
    // 1 name line and 30 rows for a period of 100: points 70..99.
    WriteUs("msft.csv", UsFile("MSFT\r\n", 30, 150));
    // The first row used has the close 0: the row is kept with the unrebased close.
    WriteUs("^DJI.csv", UsFile("^DJI\r\nF:DSHLEK\r\n", 40, 0));
    ShowSihyoUsa(13);
    EXPECT_TRUE(SihyoSeries[2][69].Date.Empty());
    // The first close, 150, is scaled to the base's first value, so the last one, 229, ends at
    // 229/150 of it.
    EXPECT_FLOAT_EQ(Value(1, 1), Value(2, 70));
    EXPECT_EQ("240402", SihyoSeries[2][99].Date.Str());
    // The rows end at 100 less the one head line; the other file has two head lines and ends at
    // 98.
    EXPECT_TRUE(SihyoSeries[2][kPeriod].Date.Empty());
    EXPECT_FLOAT_EQ(229.0f / 150.0f * Value(1, 1), Value(2, 99));
    EXPECT_EQ("4月2日", Cell(1, 2));
    EXPECT_EQ("ＮＹダウ", Cell(0, 3));
    EXPECT_EQ(FloatToFixedText(5, 0, 239.0f), Cell(5, 3));
    EXPECT_FLOAT_EQ(239.0f, Value(3, 98));
    EXPECT_GT(PixelsOf(qRgb(255, 0, 0)), 50);

    std::filesystem::remove(SysPath(JoinPath(Settings.UsaDir.View(), "^DJI.csv")));
    WriteUs("msft.csv", "MSFT\r\nF:DSHLEK\r\n");
    // The grid still holds the first showing, so the empty cells below also prove that its old
    // rows were taken away.
    ShowSihyoUsa(13);
    EXPECT_EQ("MSFT", Cell(0, 2));  // a file without rows: its name alone
    EXPECT_EQ("", Cell(5, 2));
    EXPECT_EQ("", Cell(0, 3));
    EXPECT_EQ(0.0f, Value(3, kPeriod));
    EXPECT_GT(PixelsOf(qRgb(255, 0, 0)), 50);
}

}  // namespace
