/*
 * Checks the rank correlation index of closes against time, on a scale of -100 to 100, with short
 * series whose results can be worked out by hand. A test fills the bars with SetCloses, puts the
 * periods in the shared table through RciArgs, then runs DispSisuRCI. The use value decides where
 * the outcome is read: in the series, the composite, the return value or the pane image.
 * CalcRCISeries is also called directly, for its ranks and its range error.
 */
#include "indicators/rci.h"

#include "sisu_pane_env.h"

#include <gtest/gtest.h>

namespace {

class Rci : public SisuPaneEnv {
protected:
    // Omitted periods are written as 0, so none from an earlier call stays in the table. Since the
    // table is shared, only the latest call's periods count.
    TSisuPaneArgs RciArgs(uint8_t use, int32_t endDno, int32_t p1, int32_t p2 = 0,
                          int32_t p3 = 0) {
        SisuPeriodTable.RciPeriods[0] = p1;
        SisuPeriodTable.RciPeriods[1] = p2;
        SisuPeriodTable.RciPeriods[2] = p3;
        TSisuPaneArgs a = Args(use, 1, endDno);
        a.Series1 = RciSeries1;
        a.Series2 = RciSeries2;
        a.Series3 = RciSeries3;
        return a;
    }
};

TEST_F(Rci, RisingFallingAndEqualClosesFromBarNPlus2) {
    struct {
        const char* name;
        float step;
        // Equal closes give 50, not 0: with period 9 each rank is 5, D is 60, and 100 x (1 - 6 x
        // 60 / 720) = 50.
        float value;
    } const cases[] = {{"rising", 10, 100}, {"falling", -10, -100}, {"equal", 0, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> closes;
        for (int32_t i = 0; i < 40; ++i) closes.push_back(1000 + c.step * static_cast<float>(i));
        SetCloses(closes);
        DispSisuRCI(RciArgs(SisuDrawSeriesFill, 40, 9));
        for (int32_t i = 1; i <= 10; ++i) EXPECT_EQ(0, (*RciSeries1)[i]) << i;
        for (int32_t i = 11; i <= 40; ++i) EXPECT_FLOAT_EQ(c.value, (*RciSeries1)[i]) << i;
    }
}

TEST_F(Rci, TiesShareTheirMeanPlaceAndZeroClosesTakeTheCloseBefore) {
    // Period 3, factor 6 / 24: bar 5 ranks 1 3 2 (D 2), bar 6 30 20 20 ranks 3 1.5 1.5
    // (D 6.5), bar 7 20 20 (0 -> 20) all equal, bar 8 20 (0 -> 20) 40 (D 0.5), bar 9 starts
    // on the 0, which has no close before it in the window: 0 40 50.
    SetCloses({5, 6, 10, 30, 20, 20, 0, 40, 50});
    DispSisuRCI(RciArgs(SisuDrawSeriesFill, 9, 3));
    const float expected[] = {0, 0, 0, 0, 0, 50, -62.5f, 50, 87.5f, 100};
    for (int32_t i = 1; i <= 9; ++i) EXPECT_FLOAT_EQ(expected[i], (*RciSeries1)[i]) << i;

    TRciRanks ranks{};
    // The window is bars 6 to 8, closes 20, 0 and 40; ranks start at index 1 with the oldest bar.
    CalcRCISeries(ranks, KabukaData->Rec, 3, 6, 8);
    EXPECT_EQ(1.5f, ranks[1]);
    EXPECT_EQ(1.5f, ranks[2]);
    EXPECT_EQ(3.0f, ranks[3]);
    EXPECT_THROW(CalcRCISeries(ranks, KabukaData->Rec, 1001, 1, 1001), ERangeError);
}

TEST_F(Rci, PeriodsComeFromTheTableNotTheCaller) {
    std::vector<float> closes;
    for (int32_t i = 0; i < 30; ++i) closes.push_back(1000.0f + static_cast<float>(i % 7) * 3);
    SetCloses(closes);
    TSisuPaneArgs a = RciArgs(SisuDrawChart, 30, 9);
    // Period 5 would give its first value at bar 7; the zero at bar 10 shows that the table's 9
    // was used.
    a.Period1 = 5;
    a.Period2 = 7;
    // A marker that clearing or computing the second series would overwrite.
    RciSeries2->Value[20] = 1;
    DispSisuRCI(a);
    EXPECT_EQ(0, (*RciSeries1)[10]);
    EXPECT_NE(0, (*RciSeries1)[11]);
    EXPECT_EQ(1, (*RciSeries2)[20]);  // no second line

    // Nothing set in the table: the period message, whatever the caller passes.
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    a = RciArgs(SisuDrawChart, 30, 0);
    a.Period1 = 9;
    DispSisuRCI(a);
    EXPECT_EQ(MessageImage(200, "ＲＣＩの計算に必要な計算周期の設定がありません。"),
              MainState.SisuBox.Image());
}

TEST_F(Rci, FaultsOfThePeriodShowInThePaneAtPaneY) {
    std::vector<float> closes(1100, 500.0f);
    // Enough bars for a full window of 1001, so that case does not fail for lack of data.
    SetCloses(closes);
    struct {
        int32_t period;
        const char* text;
    } const cases[] = {{1, "ＲＣＩの計算エラー：その外エラー"},
                       {1001, "ＲＣＩの計算エラー：範囲エラー"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
        DispSisuRCI(RciArgs(SisuDrawChart, 1100, c.period));
        EXPECT_EQ(MessageImage(200, c.text), MainState.SisuBox.Image());
    }
}

TEST_F(Rci, BarsUpToARightsOffAreRescaledForTheWindowsAfterIt) {
    // Bar 10 is the last bar before a 1:2 split; halved, the closes rise throughout.
    std::vector<float> closes;
    for (int32_t i = 0; i < 10; ++i) closes.push_back(1000.0f + 10 * static_cast<float>(i));
    for (int32_t i = 0; i < 10; ++i) closes.push_back(550.0f + 5 * static_cast<float>(i));
    SetCloses(closes);
    KabukaData->Rec[10].KenriDate = "050301";
    MainState.KenriList.Add("1301=20050301:1:100");
    DispSisuRCI(RciArgs(SisuDrawSeriesFill, 20, 5));
    // Unscaled, bar 11 would rank its window 2 3 4 5 1 (D 20) and give 0 instead of 100.
    for (int32_t i = 7; i <= 20; ++i) EXPECT_FLOAT_EQ(100, (*RciSeries1)[i]) << i;
    EXPECT_EQ(1090.0f, KabukaData->Rec[10].Close);  // the caller's bars are untouched
}

TEST_F(Rci, LevelTestCompositeAndDrawing) {
    std::vector<float> closes;
    for (int32_t i = 0; i < 60; ++i) closes.push_back(1000.0f + 10 * static_cast<float>(i));
    SetCloses(closes);
    SisuHighLevelText = "100";
    // The value is exactly 100, so reaching the high level counts as a hit.
    EXPECT_EQ(2, DispSisuRCI(RciArgs(SisuDrawLevelTest, 60, 9)));
    SisuHighLevelText = "";
    SisuLowLevelText = "99";
    EXPECT_EQ(0, DispSisuRCI(RciArgs(SisuDrawLevelTest, 60, 9)));

    DispSisuRCI(RciArgs(SisuDrawPrecalc, 60, 9));
    EXPECT_EQ(0, (*SumSisuSeries)[10]);
    EXPECT_FLOAT_EQ(100, (*SumSisuSeries)[11]);  // the value itself

    // +100 lies two units (100 pixels) above PaneY.
    SetSettingColor(58, RGB(0, 200, 0));
    DispSisuRCI(RciArgs(SisuDrawChart, 60, 9));
    EXPECT_EQ(RGB(0, 200, 0), Pixel(40, 100));
    // The warm-up zeros are not drawn either: a line through them would colour row 200.
    EXPECT_FALSE(ColourInRows(RGB(0, 200, 0), 101, 399));
}

}  // namespace
