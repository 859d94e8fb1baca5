/*
 * Checks figures that are drawn over a chart and removed by drawing them again in an XOR pen mode,
 * which restores the picture only if both calls touch exactly the same pixels. The fixture paints
 * a pattern and keeps a snapshot; a test draws, sees a difference, draws again and compares with
 * the snapshot. Tests that repaint the background must take a new snapshot before they compare.
 * The day-count set is also checked for its pixels, labels and edited day list, and the canvas for
 * drawing many segments in one call.
 */
#include "chart/xor_drawing.h"

#include "chart/chart_colors.h"
#include "chart/higara_set_drawing.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "platform/message_handler.h"
#include "state/line_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A chart image with something drawn on it, so that XOR figures cross a real picture.
class XorDrawingTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SetSettingColor(ciChartBk, 0xE8E8E8);
        SetSettingColor(76, 0xFF);
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush.Color = 0xE8E8E8;
        c.FillRect(0, 0, 600, 500);
        c.Pen.Color = 0x336699;
        for (int x = 0; x < 600; x += 7) {
            c.MoveTo(x, 0);
            c.LineTo(600 - x, 500);
        }
        before_ = Snapshot();
    }
    // The deep copy keeps the baseline apart from later drawing on the box's own image.
    static QImage Snapshot() { return MainState.ChartBox.Image().copy(); }
    bool Unchanged() const { return Snapshot() == before_; }

    QImage before_;
};

TEST_F(XorDrawingTest, SegmentsAndFramesVanishWhenDrawnAgain) {
    for (int style : {1, 2, 3}) {
        DrawChartSegment(pmXor, {10, 20}, {400, 300}, 0xFF, style, 1);
        EXPECT_FALSE(Unchanged());
        EXPECT_EQ(MainState.ChartBox.Canvas().Pen.Mode, pmCopy);
        DrawChartSegment(pmXor, {10, 20}, {400, 300}, 0xFF, style, 1);
        EXPECT_TRUE(Unchanged()) << style;
    }
    // A point at {0, 0} stands for no point, at either end. The two calls name different segments,
    // so they could not cancel each other: an unchanged picture means that neither drew.
    DrawChartSegment(pmXor, {0, 0}, {400, 300}, 0xFF, 3, 1);
    DrawChartSegment(pmXor, {10, 20}, {0, 0}, 0xFF, 3, 1);
    EXPECT_TRUE(Unchanged());

    TCanvas& c = MainState.ChartBox.Canvas();
    // A width of 4 is replaced by 1 in the setting itself, and the erasing call then draws with
    // that same width. The later call with a corner at {0, 0} returns without touching the
    // setting, which stays 2.
    Settings.PlusCursorPenWidth = 4;
    DrawXorFrame(pmNotXor, c, {550, 450}, {20, 30});
    EXPECT_EQ(Settings.PlusCursorPenWidth, 1);
    EXPECT_FALSE(Unchanged());
    DrawXorFrame(pmNotXor, c, {550, 450}, {20, 30});
    EXPECT_TRUE(Unchanged());
    Settings.PlusCursorPenWidth = 2;
    DrawXorFrame(pmXor, c, {0, 0}, {20, 30});
    EXPECT_TRUE(Unchanged());
    EXPECT_EQ(Settings.PlusCursorPenWidth, 2);
}

TEST_F(XorDrawingTest, EditMarkIsRedOnTheBackgroundAndVanishes) {
    TCanvas& c = MainState.ChartBox.Canvas();
    // On the line pattern XOR would give a colour that depends on what lies below, so the exact
    // pixel check needs one known background colour.
    c.FillRect(0, 0, 600, 500);  // plain background
    before_ = Snapshot();
    DrawEditMark(1, pmXor, 0x123456, {300, 250});
    EXPECT_EQ(c.GetPixel(300, 250), 0x0000FFu);
    DrawEditMark(1, pmXor, 0x123456, {300, 250});
    EXPECT_TRUE(Unchanged());
    // A zero in either coordinate is enough to suppress the mark.
    DrawEditMark(1, pmXor, 0, {0, 250});
    DrawEditMark(1, pmXor, 0, {300, 0});
    EXPECT_TRUE(Unchanged());
}

TEST_F(XorDrawingTest, StrokeTextSkipsUnknownCharactersButAdvances) {
    TBitmap a(100, 30);
    TBitmap b(100, 30);
    // "A" has no glyph but still takes its 9 pixels, so "A1" from 10 must put the "1" where a lone
    // "1" from 19 goes.
    DrawStrokeText(pmCopy, a.Canvas(), 10, "A1", 1.1, 5);
    DrawStrokeText(pmCopy, b.Canvas(), 19, "1", 1.1, 5);  // round(8 x 1.1) = 9
    EXPECT_EQ(a.Image(), b.Image());
    TBitmap blank(100, 30);
    // Without this check two empty bitmaps would also pass as equal.
    EXPECT_NE(a.Image(), blank.Image());
    // Every glyph draws something of its own.
    for (char ch : std::string("()-/0123456789")) {
        TBitmap g(20, 20);
        DrawStrokeText(pmCopy, g.Canvas(), 0, std::string(1, ch), 1.1, 0);
        EXPECT_NE(g.Image(), blank.Image().copy(0, 0, 20, 20)) << ch;
    }
    DrawStrokeText(pmXor, MainState.ChartBox.Canvas(), 40, "12/34(5)-6789", 1.1, 40);
    DrawStrokeText(pmXor, MainState.ChartBox.Canvas(), 40, "12/34(5)-6789", 1.1, 40);
    EXPECT_TRUE(Unchanged());
}

TEST_F(XorDrawingTest, DayCountSetDrawnTwiceInXorLeavesThePicture) {
    for (bool arc : {false, true}) {
        Settings.DispHigaraArc = arc;
        int32_t x = 60;
        int32_t y = 200;
        std::string days = "9,17,26";
        DrawHigaraSet(pmXor, false, false, x, y, 0xFF, days, false, 100);
        EXPECT_FALSE(Unchanged());
        DrawHigaraSet(pmXor, false, false, x, y, 0xFF, days, true, 100);
        EXPECT_TRUE(Unchanged()) << arc;
        EXPECT_EQ(x, 60);
        EXPECT_EQ(days, "9,17,26");
    }
    // The first table holds the interval from the day before, 17 - 9 = 8, the second the day
    // number itself.
    EXPECT_EQ(MainState.HigaraLabelTable1[2].Text, "8");
    EXPECT_EQ(MainState.HigaraLabelTable2[2].Text, "17");
    EXPECT_EQ(MainState.ChartBox.Canvas().Pen.Mode, pmCopy);
}

TEST_F(XorDrawingTest, DayCountSetDrawsOneIntervalOrRefusesLongLists) {
    TCanvas& c = MainState.ChartBox.Canvas();
    c.FillRect(0, 0, 600, 500);
    int32_t x = 60;
    int32_t y = 200;
    std::string days = "12";
    DrawHigaraSet(pmCopy, false, false, x, y, 0xFF0000, days, false, 50);
    // At six pixels a bar, day 12 lies 12 bars after the start, at x = 132. The pixel at 120 lies
    // between the two uprights and must stay background.
    const int end = 60 + 12 * 6;
    EXPECT_EQ(c.GetPixel(60, 230), 0xFF0000u);
    EXPECT_EQ(c.GetPixel(end, 230), 0xFF0000u);
    EXPECT_EQ(c.GetPixel(90, 200), 0xFF0000u);  // base line
    EXPECT_EQ(c.GetPixel(end, 180), 0xFF0000u);  // flag
    EXPECT_EQ(c.GetPixel(120, 230), 0xE8E8E8u);

    // With this setting both end days count: 9 to 17 gives 17 - 9 + 1 = 9, and day 9 lies 8 bars
    // after the start instead of 9.
    Settings.CalcHigaraDateOfStartEnd = true;
    std::string pair = "9,17";
    DrawHigaraSet(pmCopy, false, false, x, y, 0xFF0000, pair, false, 50);
    EXPECT_EQ(MainState.HigaraLabelTable1[1].Text, "9");
    EXPECT_EQ(MainState.HigaraLabelTable1[2].Text, "9");
    EXPECT_EQ(c.GetPixel(60 + 8 * 6, 230), 0xFF0000u);
    Settings.CalcHigaraDateOfStartEnd = false;

    c.FillRect(0, 0, 600, 500);
    before_ = Snapshot();
    std::string many;
    // One entry over the limit of 50: the whole set is refused with a message, not cut short.
    for (int i = 1; i <= 51; ++i) many += (i > 1 ? "," : "") + std::to_string(i);
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    DrawHigaraSet(pmCopy, false, false, x, y, 0xFF0000, many, false, 50);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"設定区関数が50を超えています。"});
    EXPECT_TRUE(Unchanged());
    int32_t zero = 0;
    DrawHigaraSet(pmCopy, false, false, zero, y, 0xFF0000, days, false, 50);
    EXPECT_TRUE(Unchanged());
}

TEST_F(XorDrawingTest, EditModeMovesTheGrabbedLineAndRewritesTheList) {
    AllocateLineTable();
    LineTable->Count = 1;
    // Record 411 is the 11th bar of a page that starts at record 401, and 11 x 6 = 66 is the x of
    // the edit base.
    LineTable->Lines[1].Date1 = KabukaData->Rec[411].Date.Str();
    Settings.RangeStartDno = 401;
    MainState.HigaraEditLineNo = 1;
    MainState.HigaraEditDayIndex = 2;
    MainState.HigaraEditBase = {66, 200};
    // The set starts on bar 11 of the page; line 2 (day 17) moves to bar 31 = day 20.
    int32_t x = 31 * 6;
    int32_t y = 200;
    std::string days = "9,17,26";
    DrawHigaraSet(pmXor, true, false, x, y, 0xFF, days, false, 40);
    // The grabbed day becomes (186 - 66) / 6 = 20. The day after it moves by the same 3, while the
    // day before it stays.
    EXPECT_EQ(days, "9,20,29");
    // The table is global, so it is emptied for the tests that follow.
    std::memset(static_cast<void*>(LineTable), 0, sizeof *LineTable);
}

TEST(HigaraSetEndX, AddsEveryNumberOfTheList) {
    Settings.AshiDot = 3;
    Settings.DispMode = 8;
    // The numbers are added up as separate lengths: (5 + 13 + 21) x 3 = 117.
    EXPECT_EQ(HigaraSetEndX(100, "5,13,21"), 100 + 117);
    Settings.AshiDot = 6;
    EXPECT_EQ(HigaraSetEndX(10, "9,17"), 10 + 156);
    // An empty list gives 0, not the start x.
    EXPECT_EQ(HigaraSetEndX(10, ""), 0);
}

}  // namespace

namespace {

// Drawing the strokes together gives the pixels of drawing them one by one, in every pen
// mode and style.
TEST(CanvasSegments, DrawAsTheSegmentsOneByOne) {
    const std::vector<std::pair<TPoint, TPoint>> segments = {
        {{3, 3}, {40, 3}}, {{40, 3}, {40, 30}}, {{5, 5}, {38, 29}}, {{38, 5}, {6, 28}},
        {{10, 10}, {10, 10}}, {{20, 2}, {21, 40}}, {{-5, 15}, {60, 16}}, {{30, 30}, {2, 30}}};
    // In the XOR modes a pixel crossed by two segments flips twice, so drawing all of them as one
    // merged shape would show up here.
    for (TPenMode mode : {pmCopy, pmXor, pmNotXor}) {
        for (TPenStyle style : {psSolid, psDot}) {
            TBitmap one(50, 45);
            TBitmap all(50, 45);
            for (TBitmap* b : {&one, &all}) {
                b->Canvas().Brush.Color = 0x336699;
                b->Canvas().FillRect(0, 0, 50, 45);
                b->Canvas().Pen.Color = 0xFF00FF;
                b->Canvas().Pen.Mode = mode;
                b->Canvas().Pen.Style = style;
            }
            for (const auto& [from, to] : segments) {
                one.Canvas().MoveTo(from.X, from.Y);
                one.Canvas().LineTo(to.X, to.Y);
            }
            all.Canvas().Segments(segments);
            int diff = 0;
            for (int y = 0; y < 45; ++y)
                for (int x = 0; x < 50; ++x)
                    if (one.Canvas().GetPixel(x, y) != all.Canvas().GetPixel(x, y)) {
                        // The counter runs on past five, so the total below is complete while the
                        // log stays short.
                        if (diff++ < 5) ADD_FAILURE() << x << "," << y;
                    }
            EXPECT_EQ(diff, 0) << static_cast<int>(mode) << " " << static_cast<int>(style);
            EXPECT_EQ(all.Canvas().PenPos, (TPoint{2, 30}));
        }
    }
}

}  // namespace
