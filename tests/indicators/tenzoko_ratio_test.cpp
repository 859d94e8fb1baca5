#include "indicators/tenzoko_ratio.h"

#include "indicators/data_box_columns.h"
#include "indicators/sisu_kinds.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor kAfterTop = RGB(255, 0, 0);
constexpr TColor kAfterBottom = RGB(0, 255, 0);

// Bars one dot wide (bar i at x = i), five pixels a percent around row 200; a top of 250 at
// bar 3, a bar of price 0 at bar 6 and a bottom of 150 at bar 7.
class TenzokoRatioTest : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        SetSettingColor(58, kAfterTop);
        SetSettingColor(59, kAfterBottom);
        const struct {
            float Price;
            uint8_t Kind;
        } bars[] = {{100, TenzokoOther}, {120, TenzokoOther}, {250, TenzokoTop},     {200, TenzokoOther},
                    {190, TenzokoOther}, {0, TenzokoOther},   {150, TenzokoBottom}, {165, TenzokoOther},
                    {180, TenzokoOther}};
        for (int32_t i = 1; i <= 9; ++i) table_->Rec[i] = TTenzokoRec{bars[i - 1].Price, bars[i - 1].Kind};
        for (int32_t i = 10; i <= MaxBarCount; ++i) table_->Rec[i] = TTenzokoRec{0, TenzokoOther};
        out_->Clear();
    }
    void Run(bool computeOnly = false) {
        DispSisuTenzoko(1, 9, *out_, *table_, kIssue, 1, 200, computeOnly, &MainState.SisuBox.Canvas());
    }
    // Whether colour c shows in column x between rows y0 and y1.
    static bool InColumn(TColor c, int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            if (Pixel(x, y) == c) return true;
        return false;
    }

    std::unique_ptr<TTenzokoTable> table_ = std::make_unique<TTenzokoTable>();
    std::unique_ptr<TSisuSeries> out_ = std::make_unique<TSisuSeries>();
};

}  // namespace

TEST_F(TenzokoRatioTest, DistanceFromTheLastTurnInPercent) {
    Run();
    // Nothing before the first turn, the turning bar itself included.
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(0.0f, out_->Value[i]) << i;
    EXPECT_NEAR(-22.222f, out_->Value[4], 0.001f);  // (200 - 250) x 200 / (200 + 250)
    EXPECT_NEAR(-27.273f, out_->Value[5], 0.001f);
    EXPECT_NEAR(-200.0f, out_->Value[6], 0.001f);   // a bar of price 0 still has a value
    EXPECT_NEAR(-50.0f, out_->Value[7], 0.001f);    // the bottom is measured against the top
    EXPECT_NEAR(9.524f, out_->Value[8], 0.001f);    // (165 - 150) x 200 / 315
    EXPECT_NEAR(18.182f, out_->Value[9], 0.001f);
}

TEST_F(TenzokoRatioTest, OneLinePieceAnIntervalInTheColourOfItsTurn) {
    Run();
    // After the top: bar 4 (row 311) to bar 5 (row 336) in line colour 1.
    EXPECT_TRUE(InColumn(kAfterTop, 4, 309, 313));
    EXPECT_TRUE(ColourInRows(kAfterTop, 330, 338));
    EXPECT_FALSE(ColourInRows(kAfterTop, 340, 399));
    // The first bar after a turn starts no piece; the bar of price 0 ends none.
    EXPECT_FALSE(ColourInRows(kAfterTop, 0, 305));
    EXPECT_FALSE(InColumn(kAfterTop, 6, 0, 399));
    // After the bottom: bar 8 (row 152) to bar 9 (row 109) in line colour 2.
    EXPECT_TRUE(InColumn(kAfterBottom, 8, 145, 155));
    EXPECT_TRUE(ColourInRows(kAfterBottom, 105, 115));
    EXPECT_FALSE(ColourInRows(kAfterBottom, 200, 399));
}

TEST_F(TenzokoRatioTest, OutsideTheShownRangeValuesButNoLine) {
    Settings.RangeStartDno = 8;
    Run();
    EXPECT_NEAR(-22.222f, out_->Value[4], 0.001f);
    EXPECT_FALSE(ColourInRows(kAfterTop, 0, 399));
    // x stood still up to the range start: bar 8 at x 1, bar 9 at x 2.
    EXPECT_TRUE(InColumn(kAfterBottom, 1, 145, 155));
    EXPECT_FALSE(InColumn(kAfterBottom, 3, 0, 399));

    Settings.RangeStartDno = 0;
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    Run(true);  // compute only, as the easy screening asks
    EXPECT_NEAR(9.524f, out_->Value[8], 0.001f);
    EXPECT_TRUE(PaneIsBlank());
}

TEST_F(TenzokoRatioTest, KindFifteenFillsItsSeriesAndTheDataBoxReadsIt) {
    const TTenzokoTable saved = TenzokoTable;
    TenzokoTable = *table_;
    Settings.RangeEndDno = 9;
    MainState.MeigaraIndex = kIssue;
    CallSisuEntry(15, SisuKindArgs(15, 1, 9, SisuDrawChart, &MainState.SisuBox.Canvas(), 200, 1));
    EXPECT_NEAR(-22.222f, SisuSeriesSlot(TenzokoRateSeriesSlot).Value[4], 0.001f);
    EXPECT_TRUE(ColourInRows(kAfterTop, 300, 340));
    std::string text;
    FormatDataBoxValue(1, 15, 4, text, 7);
    EXPECT_EQ("  -22.2", text);
    FormatDataBoxValue(1, 15, 6, text, 7);  // no price recorded at the bar: blank
    EXPECT_EQ("       ", text);
    TenzokoTable = saved;
}
