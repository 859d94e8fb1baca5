/*
 * Checks how the simulated trade reveals one more bar: the chart picture is shifted left by a
 * candle and only the new bar is drawn at the right edge. ScrollChartOneBar decides whether the
 * present scale still suits and StepKasoData then does the step; RightArrowClick is the key press
 * that leads to it. The current record and the settings both hold the shown range and move
 * together. Smaller tests cover the month mark, the moving average segment and the image shift by
 * themselves. Results are read back from the bitmaps, so the fixture paints a known background and
 * a marker line first.
 */
#include "chart/display_commands.h"
#include "chart/kaso_step.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "platform/message_handler.h"
#include "state/kaso_trade.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Marker = 0x123456;

// Ends any open painting before reading the image, then rebuilds the colour with red in the lowest
// byte, so that it compares directly with TColor constants.
TColor At(TBitmap& b, int x, int y) {
    b.Canvas().EndPaint();
    const QRgb c = b.Image().pixel(x, y);
    return static_cast<TColor>(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
}

// 500 flat bars at 250 on the 300-row price pane, six dots a bar; record 1 shows bars 405
// to 498, so the next bar lands at x = 6 x 94 = 564.
class KasoStepTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        *saved_ = KasoTradeState;
        KasoTradeState = TKasoTradeState{};
        for (int32_t i = 1; i <= 500; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            r.Open = r.High = r.Low = r.Close = 250;
            r.Dekidaka = 500;
        }
        // Bar 499 is the first one to be revealed. It alone rises, from 240 to 260, so its candle
        // has a body that the flat bars lack.
        TKabukaRec& next = KabukaData->Rec[499];
        next.Open = 240;
        next.Low = 238;
        next.Close = 260;
        next.High = 262;
        UseThreeHundredRowPanes();
        DataMaxVolume = 1000;
        SetSettingColor(2, White);
        SetSettingColor(37, 0x00FF00);
        MainState.mnKasoTrade = true;
        // Fills the body of a rising candle, so a pixel in its middle differs from the white
        // background.
        Settings.UpFillAshiFlag = true;
        KasoTradeState.NowCode = 1301;
        KasoTradeState.NowDno = 1;
        SetRecord(405, 498);
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush = TBrush{White, bsSolid};
        c.FillRect(0, 0, 600, 500);
        c.Pen.Color = Marker;
        // A short upright line at column 300, below the panes. Whether it is later found at 294 or
        // still at 300 tells if the picture was shifted.
        c.MoveTo(300, 470);
        c.LineTo(300, 490);
    }
    // The scale and the largest volume are globals that the tests change, so they are cleared
    // along with the restored trade state.
    void TearDown() override {
        KasoTradeState = *saved_;
        DataMaxVolume = 0;
        ScaleLow = ScaleHigh = ScaleRange = 0;
        ChartFixture::TearDown();
    }
    // Writes the range into the record and the settings alike, since a step is expected to advance
    // both.
    static void SetRecord(int32_t start, int32_t end) {
        TKasoTradeRec& r = KasoTradeState.Trades[1];
        r.Code = 1301;
        r.StartDno = start;
        r.EndDno = end;
        Settings.RangeStartDno = start;
        Settings.RangeEndDno = end;
    }
    static const TKasoTradeRec& Record() { return KasoTradeState.Trades[1]; }

    TRecordingMessageHandler Messages;
    // Declared after Messages because it holds its address; members are destroyed in reverse
    // order, so the scope ends while the handler still exists.
    TScopedMessageHandler MessagesScope{&Messages};

private:
    std::unique_ptr<TKasoTradeState> saved_ = std::make_unique<TKasoTradeState>();
};

}  // namespace

TEST_F(KasoStepTest, PressRevealsTheNextBarAndRefusesPastTheData) {
    RightArrowClick();
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_EQ(406, Record().StartDno);
    EXPECT_EQ(499, Record().EndDno);
    EXPECT_EQ(406, Settings.RangeStartDno);
    EXPECT_EQ(499, Settings.RangeEndDno);
    TBitmap& chart = MainState.ChartBox;
    // The old picture moved one candle left; the strip it left is background.
    EXPECT_EQ(Marker, At(chart, 294, 480));
    EXPECT_EQ(White, At(chart, 300, 480));
    EXPECT_EQ(White, At(chart, 593, 480));
    // The new candle's body between the rows of 260 and 240, at the right edge.
    EXPECT_EQ(150, PriceToY(260));
    // One price unit is one row here, so the body covers rows 150 to 170 and the low of 238 ends
    // at row 172. Row 160 is inside the body and row 180 below the whole candle.
    EXPECT_NE(White, At(chart, 564, 160));
    EXPECT_EQ(White, At(chart, 564, 180));

    // Bar 500 is never revealed: the refused press beeps, tells and changes nothing.
    Messages.Clear();
    RightArrowClick();
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ(std::vector<std::string>{"この銘柄の最大データ数を超えました。\r\n新規銘柄で実行して下さい。"},
              Messages.Texts());
    EXPECT_EQ(499, Record().EndDno);
    EXPECT_EQ(406, Record().StartDno);
    EXPECT_EQ(499, Settings.RangeEndDno);
    // The marker is still where the first press moved it, so the refused press did not shift the
    // picture.
    EXPECT_EQ(Marker, At(chart, 294, 480));
}

// Without a current record the scroll check still answers true, and the step itself reports the
// problem. One message appears, and picture and record stay as they were.
TEST_F(KasoStepTest, NoRecordOnlyTells) {
    KasoTradeState.NowDno = 0;
    EXPECT_TRUE(ScrollChartOneBar());
    StepKasoData();
    EXPECT_EQ(std::vector<std::string>{"NowCode/NowNoがゼロです。"}, Messages.Texts());
    EXPECT_EQ(Marker, At(MainState.ChartBox, 300, 480));
    EXPECT_EQ(498, Record().EndDno);
}

// The check looks at bar 498, the last one shown, not at the bar about to be revealed. A volume of
// 1200 is exactly 1.2 x 1000 and still allows the step; 1300 does not. When the answer is false
// the range must remain unchanged.
TEST_F(KasoStepTest, LastBarNearTheScaleEdgesRedrawsInstead) {
    // The limits: 400 - 300/14 = 378.6 at the top, 100 - 3.5 x 300/14 = 25 at the foot, and
    // 1.2 times the largest volume.
    const struct {
        float Close;
        float Volume;
        bool Steps;
    } cases[] = {{370, 500, true}, {380, 500, false}, {30, 500, true},
                 {20, 500, false}, {250, 1200, true}, {250, 1300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Close + c.Volume);
        SetRecord(405, 498);
        KabukaData->Rec[498].Close = c.Close;
        KabukaData->Rec[498].Dekidaka = c.Volume;
        DataMaxVolume = 1000;
        // A step may alter the scale, so the panes and the largest volume are set anew for each
        // case.
        UseThreeHundredRowPanes();
        EXPECT_EQ(c.Steps, ScrollChartOneBar());
        if (c.Steps) StepKasoData();
        EXPECT_EQ(c.Steps ? 499 : 498, Record().EndDno);
    }
}

// For the month opening at bar 477, kind 0 gives either a dotted line or a date label, depending
// on mnKasoDispData, and kind 1 gives the line. Bar 449 also opens a month but gets no mark with
// kind 1, and bar 471 lies within a month.
TEST_F(KasoStepTest, MonthMarkAtTheNewMonth) {
    // Bar 477 opens month 6 of the fixture's dates, bar 449 month 5.
    const struct {
        int32_t End;
        uint8_t Ashi;
        bool Labels;
        bool Line;
        bool Label;
    } cases[] = {{476, 0, false, true, false}, {476, 0, true, false, true}, {476, 1, false, true, false},
                 {448, 1, false, false, false}, {448, 1, true, false, false}, {470, 0, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.End * 10 + c.Ashi);
        TBitmap& chart = MainState.ChartBox;
        chart.Canvas().Brush = TBrush{White, bsSolid};
        chart.Canvas().FillRect(0, 0, 600, 500);
        TBitmap& dates = MainState.YYMMDateBox;
        dates.Canvas().Brush = TBrush{White, bsSolid};
        dates.Canvas().FillRect(0, 0, 600, 20);
        Settings.AshiKind = c.Ashi;
        MainState.mnKasoDispData = c.Labels;
        // Shows 94 bars whatever the end, so the new bar lands at x = 6 x 94 = 564 in every case,
        // the column examined below.
        SetRecord(c.End - 93, c.End);
        StepKasoData();
        ASSERT_EQ(c.End + 1, Record().EndDno);
        int lineDots = 0, labelDots = 0;
        for (int y = 351; y < 450; ++y) lineDots += At(chart, 564, y) == 0x00FF00;
        for (int x = 550; x < 580; ++x)
            for (int y = 0; y < 20; ++y) labelDots += At(dates, x, y) != White;
        if (c.Line) {
            EXPECT_GT(lineDots, 10);
            EXPECT_LT(lineDots, 99);  // dotted, not solid
        } else {
            EXPECT_EQ(0, lineDots);
        }
        EXPECT_EQ(c.Label, labelDots > 0);
    }
}

TEST_F(KasoStepTest, AverageSegment) {
    TBitmap b(100, 400);
    b.Canvas().Brush = TBrush{White, bsSolid};
    b.Canvas().FillRect(0, 0, 100, 400);
    auto series = std::make_unique<TSisuSeries>();
    series->Clear();
    // A period longer than the bars before: nothing.
    DrawIdoSegment(10, 11, 50, series.get(), b.Canvas(), 0xFF, 6);
    // Column 47 is halfway between the segment's ends at 44 and 50, and row 160 is the price 250.
    EXPECT_EQ(White, At(b, 47, 160));
    // No series values: the averages of the closes (all 250).
    DrawIdoSegment(10, 5, 50, series.get(), b.Canvas(), 0xFF, 6);
    EXPECT_EQ(0xFFu, At(b, 47, 160));
    // The series where it holds both values.
    (*series)[20] = 200;
    (*series)[21] = 300;
    // Bars 20 and 21 now have series values, which take precedence over the average of the closes.
    // The segment runs from column 74, row 210 to column 80, row 110.
    DrawIdoSegment(21, 5, 80, series.get(), b.Canvas(), 0xFF00, 6);
    // From the row of 200 at x - 6 up to the row of 300 at x.
    auto lit = [&b](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += At(b, x, y) == 0xFF00u;
        return n;
    };
    // A climb of 100 rows needs roughly as many pixels, so more than 90 means an unbroken line.
    // The checks that follow look at its two ends and at the empty space to its left.
    EXPECT_GT(lit(70, 85, 100, 220), 90);
    EXPECT_GT(lit(73, 75, 205, 212), 0);
    EXPECT_GT(lit(79, 81, 108, 116), 0);
    EXPECT_EQ(0, lit(60, 72, 100, 220));
}

TEST_F(KasoStepTest, ScrollKeepsTheFrameColumns) {
    TBitmap b(20, 4);
    // Each column gets its own number as colour, so a pixel read after the shift names the column
    // it came from.
    for (int x = 0; x < 20; ++x) b.Canvas().SetPixel(x, 1, static_cast<TColor>(x));
    b.Canvas().Brush.Color = White;
    // Only columns 2 to 15 take part: column 5 moves to 2 and 15 to 12, and the vacated 13 to 15
    // take the brush colour. Columns 0, 1 and 16 keep their pixels, as the frame must not move
    // with the chart.
    ScrollImage(b, -3);
    EXPECT_EQ(0u, At(b, 0, 1));
    EXPECT_EQ(1u, At(b, 1, 1));
    EXPECT_EQ(5u, At(b, 2, 1));
    EXPECT_EQ(15u, At(b, 12, 1));
    EXPECT_EQ(White, At(b, 13, 1));
    EXPECT_EQ(White, At(b, 15, 1));
    EXPECT_EQ(16u, At(b, 16, 1));
}
