/*
 * Writes small rising/falling files, shows the ratio page over them and checks what it leaves in
 * the series table, the grid model and the image. These are globals, as is Settings, so the
 * fixture presets them before a test and clears the table and the page state again afterwards. The
 * last test needs no fixture, since it hands two series of its own straight to the ratio function.
 */
#include "pages/sihyo_toraku.h"

#include "chart/page_handlers.h"
#include "data/small_file_fixture.h"
#include "pages/sihyo_page_state.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "pages/sihyo_test_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// "騰落ﾚｼｵ.csv": the name and layout lines, then one line per (rising, falling) day.
std::string RatioFile(const std::vector<std::pair<int, int>>& days) {
    std::string text = "騰落ﾚｼｵ,東証1部\r\nF:DSHLEK\r\n";
    for (std::size_t i = 0; i < days.size(); ++i) {
        char line[64];
        // Dates run from 240301 to 240328 and then start over, so a file of 60 days repeats its
        // dates.
        std::snprintf(line, sizeof line, "2403%02d,%d,%d\r\n", static_cast<int>(i % 28) + 1, days[i].first,
                      days[i].second);
        text += line;
    }
    return text;
}

// The canvas colour has red in its low byte, so red is 0x0000FF here, unlike the QRgb order that
// PixelsOf compares.
int RedPixels(TBitmap& image) {
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Canvas().GetPixel(x, y) == 0x0000FF) ++n;
    return n;
}

class SihyoTorakuTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        Settings.DataKind = 3;
        Settings.TextDir = DirText();
        Settings.MaxOtherDataNum = 100;
        // Differs from the 6 the tests ask for, which shows whether the page took over the page
        // number.
        Settings.OtherDataPageNo = 15;
        MainState.OtherDataImage.SetSize(800, 360);
    }
    void TearDown() override {
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        ClearPageHooks();
        SmallFileTest::TearDown();
    }
    // Day i of n: rising 52 and falling 40 (a ratio of 130), with the given exceptions.
    static std::vector<std::pair<int, int>> Days(int n) { return std::vector<std::pair<int, int>>(n, {52, 40}); }
};

TEST_F(SihyoTorakuTest, RatiosFromThe26thPointWithTheGridOfTheLastLines) {
    ASSERT_TRUE(WriteFileAtomically(SysPath(DirText() + "/騰落ﾚｼｵ.csv"), RatioFile(Days(28))));
    ASSERT_TRUE(WriteFileAtomically(SysPath(DirText() + "/騰落店頭.csv"),
                                    "騰落店頭,JASDAQ\r\nF:DSHLEK\r\n240328,700,320,330,6,2\r\n"));

    RegisterSihyoPageViews();
    ASSERT_TRUE(RunSihyoView(6));

    EXPECT_EQ(Settings.OtherDataPageNo, 6);
    EXPECT_EQ(SihyoPageState.RedViewButton, "TorakuRatioBtn");
    for (int32_t p = 1; p <= 25; ++p) EXPECT_TRUE(SihyoSeries[1][p].Date.Empty()) << p;
    // 25 days of 52 and 40 sum to 1,300 over 1,000, so the ratio is 130. The page starts one point
    // later than TorakuRatioAt itself could.
    for (int32_t p = 26; p <= 28; ++p) EXPECT_FLOAT_EQ(SihyoSeries[1][p].Value, 130.0f) << p;
    EXPECT_TRUE(SihyoSeries[1][29].Date.Empty());
    EXPECT_GT(RedPixels(MainState.OtherDataImage), 20);

    // Cell takes the column first, while Cells is indexed by row.
    const TSihyoGridModel& g = SihyoPageState.Grid;
    ASSERT_EQ(g.ColCount, 7);
    ASSERT_EQ(g.RowCount, 4);
    EXPECT_EQ(g.Cell(0, 0), " 3月28日");
    EXPECT_EQ(g.Cell(0, 1), "東証1部");
    EXPECT_EQ(g.Cell(2, 0), " 値上り");
    // The first section's file has rising and falling only: under their own headers.
    const std::vector<std::string> first = {"東証1部", "", "    52", "    40", "", "", ""};
    EXPECT_EQ(g.Cells[1], first);
    // Five numbers fill columns 1 to 5; the two of the first file go to columns 2 and 3.
    const std::vector<std::string> second = {"JASDAQ", "   700", "   320", "   330", "     6", "     2", ""};
    EXPECT_EQ(g.Cells[2], second);
    const std::vector<std::string> third = {"ﾍﾗｸﾚｽ", "", "", "", "", "", ""};
    EXPECT_EQ(g.Cells[3], third);  // no "騰落ﾍﾗ.csv"
}

TEST_F(SihyoTorakuTest, AShortPeriodOnlyWritesTheNote) {
    ASSERT_TRUE(WriteFileAtomically(SysPath(DirText() + "/騰落ﾚｼｵ.csv"), RatioFile(Days(60))));
    SihyoPageState.Grid.Reset(2, 2);
    SihyoPageState.Grid.Cell(1, 1) = "kept";
    Settings.MaxOtherDataNum = 39;
    ShowSihyoToraku(6);
    EXPECT_EQ(Settings.OtherDataPageNo, 15);
    EXPECT_EQ(SihyoPageState.Grid.Cell(1, 1), "kept");
    EXPECT_GT(RedPixels(MainState.OtherDataImage), 20);  // the note
    // Sixty rows would be enough for a ratio at point 26, so the empty date shows that no series
    // was filled.
    EXPECT_TRUE(SihyoSeries[1][26].Date.Empty());
}

TEST(TorakuRatio, TwentyFiveUsableDaysBackFromThePoint) {
    TSihyoSeries up{}, down{};
    for (int32_t i = 1; i <= 30; ++i) {
        up[i].Value = 52;
        down[i].Value = 40;
    }
    float ratio = 0;
    ASSERT_TRUE(TorakuRatioAt(up, down, 25, ratio));
    EXPECT_FLOAT_EQ(ratio, 130.0f);  // 1,300 rising over 1,000 falling
    // Point 24 has only 24 days to sum, one too few.
    EXPECT_FALSE(TorakuRatioAt(up, down, 24, ratio));

    // A day without falling issues is passed over, so the window reaches one day further.
    down[10].Value = 0;
    EXPECT_FALSE(TorakuRatioAt(up, down, 25, ratio));
    // The odd 77 proves that the window reaches back to day 1: 24 * 52 + 77 = 1,325 over 1,000
    // gives 132.5.
    up[1].Value = 77;
    down[1].Value = 40;
    ASSERT_TRUE(TorakuRatioAt(up, down, 26, ratio));
    EXPECT_FLOAT_EQ(ratio, (24 * 52 + 77) / 1000.0f * 100);
}

}  // namespace
