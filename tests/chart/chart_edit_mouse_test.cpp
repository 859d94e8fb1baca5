#include "chart/chart_edit_mouse.h"

#include "chart/chart_mouse.h"
#include "chart/higara_commands.h"
#include "chart/line_drawing.h"
#include "chart/line_store.h"
#include "chart/line_undo.h"
#include "core/color_table.h"
#include "data/chart_pixels.h"
#include "data/meigara_list.h"
#include "line_chart_fixture.h"
#include "platform/message_handler.h"
#include "state/line_table.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using B = TChartMouseButton;
constexpr TColor Background = 0xE8E8E8;

// The line chart on a plain background with the message boxes recorded; the mouse goes
// through the chart's handlers as the window passes it.
class ChartEditMouseTest : public LineChartFixture {
protected:
    void SetUp() override {
        LineChartFixture::SetUp();
        messages_.emplace(&Messages);
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush.Color = Background;
        c.FillRect(0, 0, 600, 500);
        Settings.HigaraLineLength = 120;
        SetSettingColor(35, 0x00AA00);
        ScaleRange = 700;
        PricePaneHeight = 350;
    }
    void TearDown() override {
        messages_.reset();
        ScaleRange = PricePaneHeight = 0;
        LineChartFixture::TearDown();
    }
    static void Drag(int x1, int y1, int x2, int y2) {
        ChartBoxMouseDown(B::Left, x1, y1);
        ChartBoxMouseMove((x1 + x2) / 2, (y1 + y2) / 2);
        ChartBoxMouseMove(x2, y2);
        ChartBoxMouseUp(B::Left, x2, y2);
    }
    static QImage Picture() { return MainState.ChartBox.Image().copy(); }
    static TColor Pixel(int x, int y) { return MainState.ChartBox.Canvas().Pixels(x, y); }
    static TLineRec& Line(int n) { return LineTable->Lines[n]; }
    // A trend line drawn with the mouse in line editing; its record number.
    static int DrawLine(int x1, int y1, int x2, int y2) {
        MainState.mnLineEdit = true;
        Drag(x1, y1, x2, y2);
        return LineTable->Count;
    }

    TRecordingMessageHandler Messages;

private:
    std::optional<TScopedMessageHandler> messages_;
};

TEST_F(ChartEditMouseTest, ANewLineIsStoredUnlessItIsASlip) {
    const QImage before = Picture();
    // 5 columns and 20 pixels: nothing stored, nothing left on the picture.
    DrawLine(120, 100, 150, 120);
    EXPECT_EQ(LineTable->Count, 0);
    EXPECT_EQ(Picture(), before);
    EXPECT_FALSE(std::filesystem::exists(LineFile()));
    EXPECT_FALSE(MainState.MouseDragging);

    // 5 columns and 40 pixels: a line.
    SetSettingColor(35, 0x0000FF);
    const int n = DrawLine(120, 100, 150, 140);
    ASSERT_EQ(n, 1);
    const TLineRec& r = Line(1);
    EXPECT_EQ(r.Kind, 1);
    EXPECT_EQ(r.Color, 0x0000FF);
    EXPECT_EQ(r.StoredStyle, 3);
    EXPECT_EQ(r.LineLength, 120);
    EXPECT_EQ(r.Date1.Str(), Date(420));
    EXPECT_EQ(r.Date2.Str(), Date(425));
    EXPECT_EQ(r.Price1, 600);
    EXPECT_EQ(r.Price2, 520);
    EXPECT_TRUE(std::filesystem::exists(LineFile()));
    EXPECT_EQ(LineTable->UndoCount, 1);
    EXPECT_EQ(LineTable->Undo[1].Op, LineUndoNew);
    EXPECT_EQ(MainState.CopiedLine.Date2.Str(), r.Date2.Str());
    // The band stays as the new line, in the line colour.
    EXPECT_EQ(Pixel(120, 100), 0x0000FF);
    EXPECT_EQ(Pixel(135, 120), 0x0000FF);
    EXPECT_FALSE(MainState.MouseDragging);
    EXPECT_EQ(MainState.PenPosX, 0);
}

// A line's body grabbed at (200, 150) and released at three places: the line is stored
// where it was dragged in each case; near the press it stays selected with its mark.
TEST_F(ChartEditMouseTest, ABodyMoveKeepsTheSelectionOnlyNearThePress) {
    struct Case {
        int X, Y;
        bool Selected;
    };
    for (const Case& c : {Case{203, 210, false}, Case{245, 158, true}, Case{260, 154, false}}) {
        Reset();
        TCanvas& canvas = MainState.ChartBox.Canvas();
        canvas.Brush.Color = Background;
        canvas.FillRect(0, 0, 600, 500);
        SetSettingColor(35, 0x00AA00);
        ASSERT_EQ(DrawLine(120, 150, 300, 150), 1);
        const std::string date1 = Line(1).Date1.Str();
        ChartBoxMouseDown(B::Left, 200, 150);
        ASSERT_TRUE(MainState.LineSelected) << c.X;
        ChartBoxMouseMove(c.X, c.Y);
        ChartBoxMouseUp(B::Left, c.X, c.Y);
        EXPECT_EQ(Line(1).Price1, 500 - 2 * (c.Y - 150)) << c.X;
        EXPECT_EQ(FindBarByDateText(Line(1).Date1.View()), FindBarByDateText(date1) + (c.X - 200 + 3) / 6) << c.X;
        EXPECT_EQ(LineTable->Undo[LineTable->UndoCount].Op, LineUndoMove);
        // The red mark of a selected line, off the line itself.
        EXPECT_EQ(Pixel(c.X + 2, c.Y - 3) == 0x0000FF, c.Selected) << c.X;
        EXPECT_EQ(MainState.SelectionMark == (TPoint{c.X, c.Y}), c.Selected) << c.X;
        EXPECT_EQ(MainState.SelectedLineNo, c.Selected ? 1 : 0) << c.X;
    }
}

// Each end follows the mouse and is stored on its bar; an end let go within 3 bars of the
// other leaves the record and the picture as they were.
TEST_F(ChartEditMouseTest, AnEndMovesAloneAndATooShortLineIsRefused) {
    ASSERT_EQ(DrawLine(120, 150, 300, 150), 1);
    const QImage withLine = Picture();
    const TLineRec before = Line(1);

    Drag(120, 150, 282, 150);  // 3 bars from the second end
    EXPECT_EQ(Line(1).Date1.Str(), before.Date1.Str());
    EXPECT_EQ(Picture(), withLine);
    EXPECT_EQ(LineTable->UndoCount, 1);

    Drag(300, 150, 360, 100);
    EXPECT_EQ(Line(1).Date1.Str(), before.Date1.Str());
    EXPECT_EQ(FindBarByDateText(Line(1).Date2.View()), FindBarByDateText(before.Date2.View()) + 10);
    EXPECT_EQ(Line(1).Price2, 600);
    EXPECT_EQ(LineTable->Undo[2].Op, LineUndoMove);
    EXPECT_EQ(LineTable->Undo[2].Before.Date2.Str(), before.Date2.Str());
    EXPECT_EQ(MainState.SelectedLineNo, 0);
    EXPECT_TRUE(MainState.SelectionMark == TPoint{});
    // The line now runs from its first end to the new place, with no mark left.
    EXPECT_EQ(Pixel(240, 125), 0x00AA00);
    EXPECT_EQ(Pixel(300, 150), Background);
}

// With Shift held the second end keeps the line's direction from the first end.
TEST_F(ChartEditMouseTest, ShiftKeepsTheDirectionOfTheSecondEnd) {
    ASSERT_EQ(DrawLine(120, 200, 240, 140), 1);
    MainState.KeyIsDown = true;
    ChartBoxMouseDown(B::Left, 240, 140);
    ASSERT_TRUE(MainState.LineEnd2Grab);
    ChartBoxMouseMove(360, 300);
    EXPECT_EQ(MainState.LineAnchorX, 360);
    EXPECT_EQ(MainState.LineAnchorY, 80);  // half a row up per column, like the line
    ChartBoxMouseUp(B::Left, 360, 300);
    EXPECT_EQ(Line(1).Price2, 800 - 2 * 80);
}

// A record whose stored style differs from its style (as a file may hold) leaves nothing
// behind when moved: the band is erased and drawn with one style.
TEST_F(ChartEditMouseTest, AMovedLineWithTwoStylesLeavesNoTrace) {
    ASSERT_EQ(DrawLine(120, 150, 300, 150), 1);
    Line(1).Style = 1;
    Line(1).StoredStyle = 3;
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Brush.Color = Background;
    c.FillRect(0, 0, 600, 500);
    DrawLines(6);
    ChartBoxMouseDown(B::Left, 200, 150);
    ChartBoxMouseMove(200, 250);
    ChartBoxMouseMove(200, 300);
    ChartBoxMouseUp(B::Left, 200, 300);
    int left = 0;
    for (int x = 0; x < 600; ++x)
        if (Pixel(x, 150) != Background) ++left;
    EXPECT_EQ(left, 0);
}

TEST_F(ChartEditMouseTest, FibonacciAnchorsAreStoredAndSaved) {
    Settings.DispFibonatchFlag = true;
    MainState.ListsChanged = false;
    Drag(120, 100, 138, 110);  // 3 bars: stored, levels not drawn
    const TMeigaraInfoRec& info = MeigaraInfo->Rec[1];
    EXPECT_EQ(info.PointDate1.Str(), Date(420));
    EXPECT_EQ(info.PointDate2.Str(), Date(423));
    EXPECT_EQ(info.PointPrice1, 600);
    EXPECT_EQ(info.PointPrice2, 580);
    EXPECT_TRUE(MainState.ListsChanged);
    EXPECT_FALSE(MainState.MouseDragging);

    const QImage before = Picture();
    Drag(120, 100, 240, 300);
    EXPECT_EQ(info.PointDate2.Str(), Date(440));
    EXPECT_EQ(info.PointPrice2, 200);
    EXPECT_NE(Picture(), before);  // the levels
    EXPECT_EQ(LineTable->Count, 0);
}

// "新1" and a click place a set; the set then moves by its first line.
TEST_F(ChartEditMouseTest, ANewSetIsPlacedAndMovedByItsFirstLine) {
    Settings.HigaraDate1 = "5,12";
    Settings.HigaraColor1 = 0x00AA00;
    MainState.mnHigaraEdit = true;
    HigaraMenuMakeNew(1);
    ChartBoxMouseMove(100, 200);
    ChartBoxMouseMove(120, 200);
    ChartBoxMouseDown(B::Left, 120, 200);
    ChartBoxMouseUp(B::Left, 120, 200);
    ASSERT_EQ(LineTable->Count, 1);
    EXPECT_EQ(Line(1).Kind, 2);
    EXPECT_EQ(Line(1).Text.Str(), "5-12");
    EXPECT_EQ(Line(1).Color, 0x00AA00);
    EXPECT_EQ(Line(1).Date1.Str(), Date(420));
    EXPECT_EQ(LineTable->Undo[1].Op, LineUndoNewSet);
    EXPECT_FALSE(MainState.HigaraMakeNew[0]);
    // The set shows in its colour: the base line and the first vertical line, no preview.
    EXPECT_EQ(Pixel(130, 200), 0x00AA00);
    EXPECT_EQ(Pixel(120, 250), 0x00AA00);
    EXPECT_EQ(Pixel(100, 250), Background);

    int32_t x = 121, y = 202;
    ASSERT_TRUE(HitTestHigaraSet(x, y));
    EXPECT_EQ(x, 120);
    EXPECT_EQ(MainState.HigaraEditDayIndex, 0);
    EXPECT_EQ(MainState.HigaraEditList, "5,12");
    Drag(120, 200, 180, 150);
    EXPECT_EQ(Line(1).Date1.Str(), Date(430));
    EXPECT_EQ(Line(1).Price1, 500);
    EXPECT_EQ(Line(1).Text.Str(), "5-12");
    EXPECT_EQ(LineTable->Undo[2].Op, LineUndoMoveSet);
    EXPECT_EQ(LineTable->Undo[2].Before.Date1.Str(), Date(420));
}

TEST_F(ChartEditMouseTest, TheHitTestFindsDayLinesAndTheFootOfTheFirst) {
    AddHigaraSet(120, 200, 0x00AA00, "5,12,20", 0, 100);
    MainState.mnHigaraEdit = true;
    struct Case {
        int X, Y;
        bool Hit;
        int Index;
        bool Length;
    };
    for (const Case& c : {Case{120 + 12 * 6 + 2, 197, true, 2, false}, Case{118, 303, true, 0, true},
                          Case{120 + 5 * 6, 206, false, 0, false}, Case{120 + 20 * 6, 200, true, 3, false}}) {
        int32_t x = c.X, y = c.Y;
        EXPECT_EQ(HitTestHigaraSet(x, y), c.Hit) << c.X;
        if (!c.Hit) continue;
        EXPECT_EQ(MainState.HigaraEditDayIndex, c.Index) << c.X;
        EXPECT_EQ(MainState.HigaraLengthGrab, c.Length) << c.X;
    }
    // A trend line under the press is no set.
    MainState.mnDispTatiai = true;
    LineTable->Lines[1].Kind = 1;
    int32_t x = 120, y = 200;
    EXPECT_FALSE(HitTestHigaraSet(x, y));
}

TEST_F(ChartEditMouseTest, ADayLineMovesAloneAndAFallingListGivesTheDefaultSet) {
    Settings.HigaraDate1 = "9,17,26";
    Settings.HigaraColor1 = 0x00AA00;
    AddHigaraSet(120, 200, 0x0000AA, "5,12,20", 0, 100);
    MainState.mnHigaraEdit = true;

    // Day 12 moved two bars right: the later lines move with it.
    Drag(120 + 12 * 6, 200, 120 + 14 * 6, 220);
    EXPECT_EQ(Line(1).Text.Str(), "5-14-22");
    EXPECT_EQ(LineTable->Undo[LineTable->UndoCount].Op, LineUndoMoveSet);
    EXPECT_TRUE(Messages.Texts().empty());

    // Day 14 dragged left of day 5.
    Drag(120 + 14 * 6, 200, 120 + 3 * 6, 200);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"日柄データが不正なので、デフォルトに戻します。"});
    EXPECT_EQ(Line(1).Text.Str(), "5-14-22");
    ASSERT_EQ(LineTable->Count, 2);
    EXPECT_EQ(Line(2).Text.Str(), "9-17-26");
    EXPECT_EQ(Line(2).Color, 0x00AA00);
    EXPECT_EQ(Line(2).Date1.Str(), Date(400 + 200 / 6));  // (600 div 2 - 100) on its bar
    EXPECT_EQ(Line(2).Price1, 500);
    EXPECT_NE(std::find(Services.Calls.begin(), Services.Calls.end(), "FormPaint"), Services.Calls.end());
}

TEST_F(ChartEditMouseTest, TheFootOfTheFirstLineStretchesTheLines) {
    AddHigaraSet(120, 200, 0x0000AA, "5,12", 0, 100);
    MainState.mnHigaraEdit = true;
    const std::string date1 = Line(1).Date1.Str();
    Drag(120, 300, 126, 340);
    EXPECT_EQ(Line(1).LineLength, 140);
    EXPECT_EQ(Line(1).Date1.Str(), date1);
    EXPECT_FALSE(MainState.HigaraLengthGrab);
    EXPECT_NE(FileText().find("140"), std::string::npos);
}

// No set has been grabbed: the set drags do nothing and leave out the splitter step.
TEST_F(ChartEditMouseTest, SetDragsWaitForAFirstGrab) {
    MainState.mnHigaraEdit = true;
    MainState.LineEditArmed = true;
    MainState.HigaraSetGrab = true;
    const QImage before = Picture();
    EXPECT_FALSE(DragHigaraSet(100, 100, false));
    EXPECT_EQ(Picture(), before);
}

}  // namespace
