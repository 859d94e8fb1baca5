/*
 * Exercises the table of chart lines from the record up to the painted pixel. Tests fill LineTable
 * through AddLineRecord, which numbers its slots from 1, and then call hit testing, the undo stack
 * or DrawLines and read back the records, the line file or the chart image. The table, MainState
 * and Settings are globals shared by all these calls, so the fixture has to prepare them before
 * each test. A record's pixel points come from DrawLines, so a test that skips drawing sets them
 * by hand.
 */
#include "chart/line_drawing.h"
#include "chart/line_store.h"
#include "chart/line_undo.h"

#include "chart/chart_colors.h"
#include "data/chart_globals.h"
#include "line_chart_fixture.h"
#include "core/color_table.h"
#include "data/line_files.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "state/line_table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// The line chart with its chart colours on a filled image.
class LineEngineTest : public LineChartFixture {
protected:
    // The base fixture has to run first: it sets the background colour that the brush then reads,
    // and the pixel tests rely on that even ground.
    void SetUp() override {
        LineChartFixture::SetUp();
        SetSettingColor(ciChartStr, 0);
        SetSettingColor(ciAshiUp, 0xFF);
        SetSettingColor(ciAshiDn, 0x8000);
        MainState.ChartBox.Canvas().Brush.Color = GetSettingColor(ciChartBk);
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
    }

    // A trend line from bar b1 at price p1 to bar b2 at p2, appended.
    static void AddLine(int b1, float p1, int b2, float p2, int color = 0xFF) {
        // The 0 before the last argument appends the record; a slot number there replaces that
        // record instead.
        AddLineRecord(1, 1, {}, {}, Date(b1), Date(b2), p1, p2, "", color, 3, 0, 0);
    }
    static TColor Pixel(int x, int y) { return MainState.ChartBox.Canvas().GetPixel(x, y); }
    static int CountColor(TColor color, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                if (Pixel(x, y) == color) ++n;
        return n;
    }
};

TEST_F(LineEngineTest, AddLineRecordStoresRoundedPricesDashedDaysAndWritesMostKinds) {
    // The prices lie on exact halves and go to the even neighbour: 2450.5 down to 2450, 2451.5 up
    // to 2452. The seven-character date is cut to six. The list loses its blanks and takes dashes,
    // since commas separate the fields of the file.
    MeigaraInfo->Rec[1].KabukaKeta = 10;
    AddLineRecord(2, 1, {5, 6}, {7, 8}, "0101051", "3", 2450.5f, 2451.5f, "5, 13 ,21", 255, 1, 0,
                  150);
    ASSERT_EQ(LineTable->Count, 1);
    const TLineRec& r = LineTable->Lines[1];
    EXPECT_EQ(r.Date1, "010105");
    EXPECT_EQ(r.Date2, "3");
    EXPECT_EQ(r.Price1, 2450.0f);
    EXPECT_EQ(r.Price2, 2452.0f);
    EXPECT_EQ(r.Text, "5-13-21");
    EXPECT_EQ(r.PriceScale, 10);
    EXPECT_EQ(r.LineLength, 150);
    EXPECT_EQ(r.Point2.Y, 8);
    EXPECT_EQ(FileText(), "2,1,010105,3,2450,2452,D,5-13-21,0,10,255,0,0,,150\r\n");

    // Kind 6 is stored but not written; replacing keeps the slot's style and caption.
    LineTable->Lines[1].Style = 2;
    LineTable->Lines[1].Caption = "c";
    AddLineRecord(6, 1, {}, {}, "010106", "", 100, 100, "", 0, 3, 1, 0);
    EXPECT_EQ(LineTable->Lines[1].Kind, 6);
    EXPECT_EQ(LineTable->Lines[1].Style, 2);
    EXPECT_EQ(LineTable->Lines[1].Caption, "c");
    // The file still starts with the kind 2 record, which shows that storing kind 6 over it in the
    // table left the file alone.
    EXPECT_EQ(FileText().substr(0, 2), "2,");
    for (int kind : {1, 3, 4, 5, 7}) {
        // With the file removed before each call, its existence proves that this very kind was
        // written.
        std::filesystem::remove(LineFile());
        AddLineRecord(kind, 1, {}, {}, "010106", "", 100, 0, "", 0, 1, 1, 0);
        EXPECT_TRUE(std::filesystem::exists(LineFile())) << kind;
    }

    // The 301st record is ignored.
    LineTable->Count = 300;
    // Setting Count alone makes the table look full. Neither way in may pass the limit: appending
    // with slot 0, or naming slot 301 directly.
    AddLineRecord(1, 1, {}, {}, "010106", "", 100, 0, "", 0, 3, 0, 0);
    EXPECT_EQ(LineTable->Count, 300);
    AddLineRecord(1, 1, {}, {}, "010106", "", 100, 0, "", 0, 3, 301, 0);
    EXPECT_EQ(LineTable->Count, 300);
}

TEST_F(LineEngineTest, HitTestFindsEndsAndBodyButNeverADayCountSet) {
    // The set takes slot 1 with the same points as the line in slot 2, so a hit has to report 2
    // and pass over the set.
    AddLineRecord(2, 1, {}, {}, "", "", 0, 0, "5", 0, 1, 0, 0);  // a set under the point
    LineTable->Lines[1].Point1 = {100, 100};
    LineTable->Lines[1].Point2 = {300, 100};
    AddLine(410, 500, 420, 500);
    LineTable->Lines[2].Point1 = {100, 100};
    LineTable->Lines[2].Point2 = {300, 100};
    struct Case {
        int x, y;
        // The first two points lie 8 and 9 columns inside an end and 5 rows off the line. The last
        // one is on the line's own row but 50 columns before its start, so the row alone makes no
        // hit.
        bool hit, end1, end2, body;
    } cases[] = {{108, 95, true, true, false, false},
                 {291, 105, true, false, true, false},
                 {200, 101, true, false, false, true},
                 {200, 140, false, false, false, false},
                 {50, 100, false, false, false, false}};
    for (const Case& c : cases) {
        // The outputs start with values that a miss must not leave behind, so the test also sees
        // that they are reset to 0 and false.
        int32_t no = -1;
        bool e1 = true, e2 = true, body = true;
        EXPECT_EQ(HitTestLine(c.x, c.y, no, e1, e2, body), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(no, c.hit ? 2 : 0);
        EXPECT_EQ(e1, c.end1);
        EXPECT_EQ(e2, c.end2);
        EXPECT_EQ(body, c.body);
    }
    // The grab point is that of the third case; the two misses after it did not disturb it.
    EXPECT_EQ(MainState.LineGrabPoint, (TPoint{200, 101}));
    EXPECT_EQ(MainState.PenPosX, 100);
    EXPECT_EQ(MainState.LineAnchorX, 300);
}

TEST_F(LineEngineTest, UndoHoldsFortyNineEditsAndRevertsThemNewestFirst) {
    AddLine(410, 500, 420, 500, 0);
    // Entry i remembers colour i - 1. The 50th push finds the stack full and is ignored, so the
    // first undo goes from colour 50 straight to 48, not to 49.
    for (int i = 1; i <= 50; ++i) {
        PushLineUndo(LineUndoColor, 1, 0);
        LineTable->Lines[1].Color = i;
    }
    EXPECT_EQ(LineTable->UndoCount, 49);
    for (int i = 49; i >= 1; --i) {
        UndoLineEdit();
        EXPECT_EQ(LineTable->Lines[1].Color, i - 1);
    }
    EXPECT_EQ(LineTable->UndoCount, 0);
    UndoLineEdit();
    EXPECT_EQ(LineTable->Lines[1].Color, 0);
    // An entry that no undo knows is dropped, so the older ones stay reachable.
    PushLineUndo(LineUndoColor, 1, 0);
    LineTable->Lines[1].Color = 77;
    // This operation is accepted on the stack, unlike 99 below: the first undo only uses it up,
    // and the second one reaches the colour entry.
    PushLineUndo(6, 1, 0);
    UndoLineEdit();
    EXPECT_EQ(LineTable->UndoCount, 1);
    UndoLineEdit();
    EXPECT_EQ(LineTable->Lines[1].Color, 0);
    PushLineUndo(LineUndoColor, 0, 0);  // no record
    PushLineUndo(99, 1, 0);             // no such operation
    EXPECT_EQ(LineTable->UndoCount, 0);
}

// Removals move later records down: the entries still act on their own records, and a
// deleted line comes back whole.
TEST_F(LineEngineTest, UndoActsOnTheRecordItWasRecordedFor) {
    for (int i = 1; i <= 4; ++i) AddLine(400 + i, 100.0f * i, 450, 100.0f * i, i);
    TLineRec& second = LineTable->Lines[2];
    second.Kind = 6;
    second.Style = 2;
    second.Caption = "note";
    second.Shares = 7;
    // A copy is needed because the reference names slot 2, which holds another line after the
    // removal.
    const TLineRec deleted = second;

    // The entry is pushed while the record is still in its slot; after the removal, number 2 would
    // mean the next line.
    PushLineUndo(LineUndoDelete, 2, 0);
    ASSERT_TRUE(RemoveLineRecord(2));
    WriteLineFile(1);
    // The line that was third is now second: move it.
    MainState.LineBeforeEdit = LineTable->Lines[2];
    // A move works the other way round: the record is overwritten first and pushed afterwards, so
    // its old state has to be in LineBeforeEdit by then.
    AddLineRecord(1, 1, {}, {}, Date(430), Date(460), 111, 222, "", 3, 3, 2, 0);
    PushLineUndo(LineUndoMove, 2, 0);
    // And delete the first line: by numbers the move's entry would now name the last line.
    PushLineUndo(LineUndoDelete, 1, 0);
    RemoveLineRecord(1);

    UndoLineEdit();  // the first line comes back at the end
    UndoLineEdit();  // the move is undone
    ASSERT_EQ(LineTable->Count, 3);
    // Named by their first bars, the lines go from 401, 402, 403, 404 to 403, 404 after both
    // deletions. The undos then give 403, 404, 401 and at last 403, 404, 401, 402.
    EXPECT_EQ(LineTable->Lines[1].Date1, Date(403));
    EXPECT_EQ(LineTable->Lines[1].Price1, 300.0f);
    EXPECT_EQ(LineTable->Lines[2].Date1, Date(404));  // untouched
    EXPECT_EQ(LineTable->Lines[3].Date1, Date(401));

    UndoLineEdit();  // the captioned line comes back as it was
    ASSERT_EQ(LineTable->Count, 4);
    const TLineRec& back = LineTable->Lines[4];
    EXPECT_EQ(back.Kind, 6);
    EXPECT_EQ(back.Color, deleted.Color);
    EXPECT_EQ(back.Style, 2);
    EXPECT_EQ(back.Caption, "note");
    EXPECT_EQ(back.Shares, 7);
    EXPECT_EQ(back.Date1.Str(), deleted.Date1.Str());
    EXPECT_EQ(LineTable->UndoCount, 0);
    // Adding a kind 6 record does not write the file, so the caption can only be there because the
    // undo wrote it.
    EXPECT_NE(FileText().find(",note,"), std::string::npos);
}

TEST_F(LineEngineTest, UndoOfAGroupBringsBackEveryDeletedLine) {
    for (int i = 1; i <= 3; ++i) AddLine(400 + i, 100.0f * i, 450, 100.0f * i, i);
    PushLineUndo(LineUndoColor, 1, 0);
    // Going from the last slot to the first keeps the remaining numbers valid. The 1 in the push
    // ties the entries into one group, which a single undo reverts without touching the colour
    // entry below it.
    for (int i = 3; i >= 1; --i) {
        PushLineUndo(LineUndoDeleteAll, i, 1);
        RemoveLineRecord(i);
    }
    UndoLineEdit();
    EXPECT_EQ(LineTable->Count, 3);
    EXPECT_EQ(LineTable->UndoCount, 1);
    const std::string text = FileText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    // A new line undone is removed, wherever it stands now.
    AddLine(420, 400, 430, 400);
    // Removing slot 1 moves the new line from slot 4 to 3, so an undo that trusted the number
    // would miss it.
    PushLineUndo(LineUndoNew, 4, 0);
    RemoveLineRecord(1);
    UndoLineEdit();
    EXPECT_EQ(LineTable->Count, 2);
    for (int i = 1; i <= 2; ++i) EXPECT_NE(LineTable->Lines[i].Date1, Date(420));
}

TEST_F(LineEngineTest, DrawLinesPlacesLinesAndGreysThoseInTheBackgroundColour) {
    const TColor bk = GetSettingColor(ciChartBk);
    AddLine(411, 500, 431, 500, static_cast<int>(bk));
    DrawLines(6);
    const TLineRec& r = LineTable->Lines[1];
    // Bar 411 is the 11th shown bar, at 6 dots each, and price 500 lies on row (800 - 500) / 2 =
    // 150. Column 90 is between the ends at 66 and 186.
    EXPECT_EQ(r.Point1.X, 11 * 6);
    EXPECT_EQ(r.Point1.Y, 150);
    EXPECT_EQ(r.Color, 0x808080);
    EXPECT_EQ(Pixel(90, 150), 0x808080u);

    SetSettingColor(ciChartBk, 0);
    LineTable->Lines[1].Color = 0;
    DrawLines(6);
    EXPECT_EQ(LineTable->Lines[1].Color, 0xFFFFFF);
    SetSettingColor(ciChartBk, bk);

    // Upside down: nothing.
    LineTable->Lines[1].Color = 0xFF0000;
    // The image is not cleared between draws, so a colour not used before tells a new stroke from
    // the old ones. The last draw below proves that the line does appear once both obstacles are
    // gone.
    Settings.ReverseChartFlag = true;
    DrawLines(6);
    EXPECT_NE(Pixel(90, 150), 0xFF0000u);
    Settings.ReverseChartFlag = false;
    MainState.mnLineDisp = false;
    DrawLines(6);
    EXPECT_NE(Pixel(90, 150), 0xFF0000u);
    MainState.mnLineDisp = true;
    DrawLines(6);
    EXPECT_EQ(Pixel(90, 150), 0xFF0000u);
}

TEST_F(LineEngineTest, DayCountSetsShowOnlyOnTheirBarPeriod) {
    AddLineRecord(2, 1, {}, {}, Date(411), Date(423), 500, 500, "12", 0xFF0000, 1, 0, 40);
    Settings.AshiKind = 1;
    DrawLines(6);
    EXPECT_EQ(CountColor(0xFF0000, 0, 0, 600, 500), 0);
    Settings.AshiKind = 0;
    LineTable->Lines[1].AshiKind = 0;
    DrawLines(6);
    // Both vertical lines of the one interval of 12 bars.
    EXPECT_EQ(Pixel(66, 170), 0xFF0000u);
    // Bar 411 stands at 66, and 12 bars of 6 dots lead to 138, the column of bar 423.
    EXPECT_EQ(Pixel(66 + 72, 170), 0xFF0000u);
    EXPECT_EQ(MainState.ChartMouseX, 0);
}

TEST_F(LineEngineTest, HoldingMarksShowTheirProfitAndASummaryOnlyForSeveral) {
    Settings.DataKind = 3;
    MainState.mnMotikabuHyoka = true;
    const float last = KabukaData->Rec[500].Close;  // 600
    AddLineRecord(4, 1, {}, {}, Date(450), "", last - 100, 0, "", 255, 1, 0, 0);
    // AddLineRecord takes no share count, so it is set afterwards; with 100 shares bought 100
    // below the last close the profit is 10,000.
    LineTable->Lines[1].Shares = 100;
    const TColor up = GetSettingColor(ciAshiUp);
    const TColor down = GetSettingColor(ciAshiDn);
    DrawLines(6);
    const int x = LineTable->Lines[1].Point1.X;
    EXPECT_GT(CountColor(up, x - 40, 80, x + 40, 110), 0);  // profit and rate in clashiup
    EXPECT_EQ(CountColor(down, x - 40, 80, x + 40, 110), 0);
    EXPECT_EQ(CountColor(up, 440, 0, 600, 120), 0);         // no summary box for one

    AddLineRecord(5, 1, {}, {}, Date(460), "", last - 50, 0, "", 255, 1, 0, 0);
    LineTable->Lines[2].Shares = 100;
    DrawLines(6);
    // The second mark stands at bar 460, column 360, well to the left of the counted area from 440
    // on, where the first mark alone left no ink.
    EXPECT_GT(CountColor(up, 440, 0, 600, 120) + CountColor(down, 440, 0, 600, 120), 0);
}

TEST(HoldingTexts, ProfitAndRateFollowTheProgramsForm) {
    // Bought 100 at 2000, last close 2100.
    EXPECT_EQ(HoldingProfitText(1, 100.0 * 100), "10,000");
    // A gain of 100 on 2000 is 5 percent: a plus sign is added and a whole number shows no
    // decimals.
    EXPECT_EQ(HoldingRateText(5.0), "(+5%)");
    EXPECT_EQ(HoldingRateText(-2.5), "(-2.5%)");
}

}  // namespace
