#include "indicators/sisu_pass.h"

#include "core/sisu_periods.h"
#include "indicators/sisu_kinds.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

class SisuPass : public SisuPaneEnv {};

TEST_F(SisuPass, FirstXLosesTheGraphAreaOnlyWithoutAChildWindow) {
    SisuBoxShiftX = 30;
    MainState.ScaleX = 1.5f;
    MainState.ChildFormCount = 1;
    EXPECT_EQ(10, SisuPassFirstX(10));
    MainState.ChildFormCount = 0;
    EXPECT_EQ(10 - 45, SisuPassFirstX(10));
}

TEST_F(SisuPass, XStepsFromTheFirstShownBarOnAndRowsComeFromPaneY) {
    Settings.RangeStartDno = 5;
    for (int32_t i = 0; i <= 20; ++i) AshiDotTable->Dot[i] = 3;
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 20);
    TSisuPass pass(args, 7);
    for (int32_t i = 1; i <= 5; ++i) pass.Advance(i);
    EXPECT_EQ(10, pass.X());  // only bar 5 (= RangeStartDno) moved it
    Settings.AshiDot = -2;    // two bars share one step
    pass.Advance(6);
    pass.Advance(7);
    EXPECT_EQ(13, pass.X());
    Settings.AshiDot = 0;
    pass.Advance(8);
    EXPECT_EQ(13, pass.X());

    EXPECT_EQ(200 - 25, pass.Row(12.5f, 2.0f));  // not moved by 2 units
    Settings.ReverseChartFlag = true;
    EXPECT_EQ(200 + 25, pass.Row(12.5f, 2.0f));

    Settings.RangeStartDno = 5;
    Settings.RangeEndDno = 9;
    EXPECT_FALSE(TSisuPass::Shown(6));
    EXPECT_TRUE(TSisuPass::Shown(7));
    EXPECT_TRUE(TSisuPass::Shown(9));
    EXPECT_FALSE(TSisuPass::Shown(10));
}

TEST_F(SisuPass, LevelTestEndsAtItsFirstBarAndTurnTestCoversTheWindow) {
    TSisuSeries s{};
    uint8_t direction = 0;
    SisuLowLevelText = "30";
    TSisuPaneArgs level = Args(SisuDrawLevelTest, 1, 20);
    level.Window = 3;
    TSisuPass pass(level, 0);
    EXPECT_TRUE(pass.Test(16, 10, 0, 0, 0, s, direction));  // before the window
    EXPECT_EQ(0, pass.Result);
    EXPECT_FALSE(pass.Test(17, 40, 0, 0, 0, s, direction));  // EndDno - 3: tested, ends
    EXPECT_EQ(0, pass.Result);
    TSisuPass hit(level, 0);
    EXPECT_FALSE(hit.Test(17, 30, 0, 0, 0, s, direction));
    EXPECT_EQ(1, hit.Result);

    // A trough at bar 18 below the buy level marks bar 19.
    const float values[] = {0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
                            50, 50, 50, 50, 40, 30, 20, 10, 20, 30};
    for (int32_t i = 1; i <= 20; ++i) s[i] = values[i];
    TSisuPaneArgs turn = Args(SisuDrawTurnTest, 1, 20);
    turn.Window = 2;
    TSisuPass turns(turn, 50);
    for (int32_t i = 10; i <= 20; ++i) EXPECT_TRUE(turns.Test(i, s[i], 100, 80, 15, s, direction));
    EXPECT_EQ(1, turns.Result);
    TSisuPaneArgs late = turn;
    late.Window = 0;  // bar 20 alone: no turn there
    TSisuPass none(late, 50);
    for (int32_t i = 10; i <= 20; ++i) none.Test(i, s[i], 100, 80, 15, s, direction);
    EXPECT_EQ(0, none.Result);
}

TEST_F(SisuPass, SegmentsAndSticksOnlyWhenDrawing) {
    SetSettingColor(58, RGB(0, 200, 0));
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 20);
    TSisuPass pass(args, 0);
    pass.Segment(RGB(0, 200, 0), {10, 100}, {30, 100});
    pass.Stick(RGB(200, 0, 0), 50, 150);
    EXPECT_EQ(RGB(0, 200, 0), Pixel(20, 100));
    EXPECT_EQ(RGB(200, 0, 0), Pixel(50, 180));  // between 150 and PaneY
    EXPECT_NE(RGB(200, 0, 0), Pixel(50, 140));

    Settings.DispMode = 3;  // printing: black
    pass.Segment(RGB(0, 200, 0), {10, 300}, {30, 300});
    EXPECT_EQ(clBlack, Pixel(20, 300));

    TSisuPaneArgs fill = Args(SisuDrawMacroFill, 1, 20);
    TSisuPass quiet(fill, 0);
    EXPECT_FALSE(quiet.Drawing());
    quiet.Segment(RGB(0, 200, 0), {10, 350}, {30, 350});
    EXPECT_EQ(kPaneBack, Pixel(20, 350));
}

// Queued segments, drawn a colour run at a time, give the pixels of the segments drawn
// one by one: connected and loose segments, upright, flat and single-point ones, ones
// that leave the image, colour changes and a flush in between, at pen widths 1 and 3.
TEST_F(SisuPass, BatchedSegmentsDrawTheSamePixelsAsOneByOne) {
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 20);
    const TColor colours[3] = {RGB(0, 200, 0), RGB(200, 0, 0), RGB(250, 250, 0)};
    for (const char* width : {"111111", "333333"}) {
        SCOPED_TRACE(width);
        Settings.SisuLineWidth = width;
        QImage images[2];
        for (const bool batched : {true, false}) {
            SetSisuSegmentBatching(batched);
            TCanvas& c = MainState.SisuBox.Canvas();
            c.Brush.Color = kPaneBack;
            c.FillRect(TRect{0, 0, 400, 400});
            std::mt19937 random(7);
            std::uniform_int_distribution<int> dy(-40, 40), dx(0, 3), pick(0, 99);
            {
                TSisuPass pass(args, 0);
                pass.BatchSegments();
                TPoint prev{0, 200};
                int32_t colour = 0;
                for (int32_t k = 0; k < 2000; ++k) {
                    TPoint next{(prev.X + dx(random)) % 420, prev.Y + dy(random)};
                    if (next.Y < -30 || next.Y > 430) next.Y = 200;
                    const int roll = pick(random);
                    if (roll < 3) colour = (colour + 1) % 3;
                    if (roll == 3) next = prev;
                    if (roll == 4) next.Y = prev.Y;
                    if (roll == 5) next.Y = -20000;  // far outside: clipped
                    if (roll == 6) pass.Flush();
                    if (roll == 7) {
                        pass.Flush();
                        c.Pen.Color = clWhite;  // something else drawn in between
                        c.Pen.Width = 1;
                        c.MoveTo(next.X - 3, next.Y);
                        c.LineTo(next.X + 3, next.Y + 2);
                    }
                    pass.Segment(colours[colour], prev, next);
                    prev = next;
                }
            }
            images[batched ? 0 : 1] = MainState.SisuBox.Image().copy();
        }
        SetSisuSegmentBatching(true);
        const TImageComparison compared = CompareImages(images[0], images[1], 0x000060);
        EXPECT_EQ(0, compared.Differ);
        EXPECT_GT(compared.Drawn, 5000);
    }
}

// A batched one-pixel segment one column wide: every rise and fall the pane can hold,
// from rows at the image's edges and next to them, gives the pixels of the line Qt draws.
TEST_F(SisuPass, OneColumnStepsGiveTheLinesPixels) {
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 20);
    Settings.SisuLineWidth = "111111";
    for (int32_t first = -400; first <= 400; first += 200) {
        SCOPED_TRACE(first);
        QImage images[2];
        for (const bool batched : {true, false}) {
            SetSisuSegmentBatching(batched);
            TCanvas& c = MainState.SisuBox.Canvas();
            c.Brush.Color = kPaneBack;
            c.FillRect(TRect{0, 0, 400, 400});
            TSisuPass pass(args, 0);
            pass.BatchSegments();
            for (int32_t k = 0; k < 200; ++k) {
                const int32_t dy = first + k;
                const int32_t y = dy >= 0 ? k % 3 : 399 - k % 3;  // some ends leave the image
                pass.Segment(RGB(0, 200, 0), {2 * k, y}, {2 * k + 1, y + dy});
            }
            pass.Flush();
            images[batched ? 0 : 1] = MainState.SisuBox.Image().copy();
        }
        SetSisuSegmentBatching(true);
        EXPECT_TRUE(images[0] == images[1]);
    }
}

// The panes that queue their segments (P/V, VR, WVR, psychological line, relative
// average) draw the same image as with each segment drawn at once, at pen widths 1 and 2
// and with the turn marks drawn between the segments.
TEST_F(SisuPass, PanesDrawTheSameImageWithTheirSegmentsQueued) {
    constexpr int32_t kBars = 380;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> step(-9, 9), volume(0, 9000);
    float close = 1000.0f;
    for (int32_t i = 1; i <= kBars; ++i) {
        TKabukaRec& b = KabukaData->Rec[i];
        close = std::max(100.0f, close + step(random));
        b.Date = "050301";
        b.Open = close + step(random);
        b.High = std::max(b.Open, close) + 3;
        b.Low = std::min(b.Open, close) - 3;
        b.Close = close;
        b.Dekidaka = i % 31 == 0 ? 0.0f : float(volume(random));
    }
    KabukaCount = kBars;
    TSisuPeriodTable& t = SisuPeriodTable;
    t.PvPeriods[0] = 10, t.PvPeriods[1] = 21, t.PvPeriods[2] = 0;
    t.VrPeriods[0] = 9, t.VrPeriods[1] = 26, t.VrPeriods[2] = 0;
    t.CycoloPeriod = 12;
    t.SotaiIdoPeriod = 6;
    t.KabukaIdoPeriod1 = 25;
    MainState.mnKabukaido = true;
    Settings.ChartKind = 0;
    SisuStepPixels = 20.0f;
    for (const int32_t kind : {1, 3, 4, 5, 14}) {
        for (const int32_t mode : {0, 1, 2}) {  // one-pixel pen, wide pen, turn marks
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", mode " << mode);
            Settings.SisuLineWidth = mode == 0 ? "111111" : "222222";
            Settings.SisuTenkanFlag = mode == 2;
            QImage images[2];
            for (const bool batched : {true, false}) {
                SetSisuSegmentBatching(batched);
                TCanvas& c = MainState.SisuBox.Canvas();
                c.Brush.Color = kPaneBack;
                c.FillRect(TRect{0, 0, 400, 400});
                CallSisuEntry(kind, SisuKindArgs(kind, 1, kBars, SisuDrawChart, &c, 200));
                images[batched ? 0 : 1] = MainState.SisuBox.Image().copy();
            }
            SetSisuSegmentBatching(true);
            const TImageComparison compared = CompareImages(images[0], images[1], 0x000060);
            EXPECT_EQ(0, compared.Differ);
            EXPECT_GT(compared.Drawn, 300);
        }
    }
}

}  // namespace
