/*
 * Drives the chart's mouse handlers with made-up presses, moves and releases, then checks what
 * they leave in the globals, in the chart's pixels and in the recorded service calls. Flags set
 * before the press choose a zoom, a measure or a capture; otherwise the place of the press or the
 * display mode decides between scrolling, the splitter, moving a box and picking a period. The
 * press arms a state, the moves preview it on the image, and the release stores the result.
 * Settings, MainState and the scale values are globals, so the fixture brings them to known values
 * before a test runs.
 */
#include "chart/chart_mouse.h"

#include "chart/chart_colors.h"
#include "data/chart_globals.h"
#include "chart/xor_drawing.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "platform/message_handler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using B = TChartMouseButton;

// The fixture's 500 daily bars with bars 401..500 shown at 6 dots on a 600 x 500 chart
// image, and a price pane where price p lies on row (2500 - p) / 5.
class ChartMouseTest : public ChartFixture {
protected:
    // The base set-up runs first because the lines after it overwrite settings and globals. The
    // numbers depend on one another: 2500 - 750 = 1750 over 350 rows is 5 per row, so row 100
    // reads 2000, and 600 dots for 100 bars is 6 dots a bar. Changing one of them shifts the
    // prices, bar numbers and percentages the tests expect.
    void SetUp() override {
        ChartFixture::SetUp();
        SetSettingColor(ciChartBk, 0xE8E8E8);
        Settings.RangeStartDno = 401;
        Settings.RangeEndDno = 500;
        ScaleLow = 750;
        ScaleHigh = 2500;
        ScaleStep = 250;
        ScaleRange = 1750;
        PricePaneTop = 0;
        PricePaneBottom = 350;
        PricePaneHeight = 350;
        MainState.Controls.PageClientWidth = 600;
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush.Color = 0xE8E8E8;
        c.FillRect(0, 0, 600, 500);
    }
    // The scale values are globals that would outlive the test, so they go back to zero before the
    // base class takes down its own state.
    void TearDown() override {
        ScaleLow = ScaleHigh = ScaleStep = ScaleRange = PricePaneHeight = 0;
        PricePaneTop = PricePaneBottom = 0;
        ChartFixture::TearDown();
    }
    // Two moves are sent, one to the midpoint and one to the end, so a handler that previews the
    // drag also has to replace what it showed for an earlier position.
    static void Drag(int x1, int y1, int x2, int y2) {
        ChartBoxMouseDown(B::Left, x1, y1);
        ChartBoxMouseMove((x1 + x2) / 2, (y1 + y2) / 2);
        ChartBoxMouseMove(x2, y2);
        ChartBoxMouseUp(B::Left, x2, y2);
    }
    // Compares the whole recorded text, arguments included, so LayoutMainWindow(0,1) does not pass
    // for LayoutMainWindow(1,1). Calls pile up until they are cleared, so a check that a call is
    // absent needs a cleared list if an earlier step made the same call.
    bool Called(const std::string& call) const {
        return std::find(Services.Calls.begin(), Services.Calls.end(), call) != Services.Calls.end();
    }
};

TEST_F(ChartMouseTest, PlainDragScrollsByTheBarsMovedAndPreviewsThePicture) {
    TCanvas& c = MainState.ChartBox.Canvas();
    // A vertical line in a colour unlike the background serves as a marker: drawn at column 100,
    // it must turn up at column 118 once the picture has moved by 18.
    c.Pen.Color = 0x0000C0;
    c.MoveTo(100, 0);
    c.LineTo(100, 480);
    ChartBoxMouseDown(B::Left, 300, 200);
    EXPECT_TRUE(MainState.ScrollDragArmed);
    ChartBoxMouseMove(318, 200);
    // The picture followed the mouse by 18 pixels before any redraw.
    EXPECT_EQ(c.GetPixel(118, 123), 0x0000C0u);
    EXPECT_TRUE(MainState.ScrollDragMoved);
    EXPECT_FALSE(Called("LayoutMainWindow(1,1)"));
    ChartBoxMouseUp(B::Left, 318, 200);
    // 18 dots at 6 dots a bar are 3 bars. Pulling the picture to the right brings in older bars,
    // so 401..500 becomes 398..497 and still holds 100 bars.
    EXPECT_EQ(Settings.RangeStartDno, 398);
    EXPECT_EQ(Settings.RangeEndDno, 497);
    EXPECT_EQ(MainState.DispStartDno, 398);
    EXPECT_EQ(MainState.DispEndDno, 497);
    EXPECT_FALSE(MainState.ShowLatest);
    EXPECT_FALSE(MainState.ScrollDragArmed);
    EXPECT_TRUE(Called("LayoutMainWindow(1,1)"));

    // A click without a move leaves the range alone.
    Services.Calls.clear();
    ChartBoxMouseDown(B::Left, 300, 200);
    ChartBoxMouseUp(B::Left, 300, 200);
    EXPECT_EQ(Settings.RangeStartDno, 398);
    EXPECT_FALSE(Called("LayoutMainWindow(1,1)"));
}

// Dragging to the right uncovers the bar before the range. With a start of 2 that is bar 1, which
// has a date to show; with a start of 1 it would be bar 0, so no label may appear.
TEST_F(ChartMouseTest, DragScrollLabelsTheDateOfTheBarBeforeTheRangeAtTheMouse) {
    struct TCase {
        int32_t Start;
        bool Label;
    } const cases[] = {{401, true}, {2, true}, {1, false}};
    for (const TCase& k : cases) {
        TCanvas& strip = MainState.YYMMDateBox.Canvas();
        strip.Brush.Color = 0x808080;
        strip.Brush.Style = bsSolid;
        strip.FillRect(0, 0, 600, 20);
        // copy() gives the snapshot its own pixels, so the drawing done during the drag cannot
        // change it.
        const QImage before = MainState.YYMMDateBox.Image().copy();
        Settings.RangeStartDno = k.Start;
        Settings.RangeEndDno = k.Start + 99;
        ChartBoxMouseDown(B::Left, 300, 200);
        ChartBoxMouseMove(340, 200);
        const QImage after = MainState.YYMMDateBox.Image();
        // The strip moved by 340 - 300 = 40 dots, so column x is compared with column x - 40 of
        // the snapshot. A difference less than 60 dots from the mouse counts as the label, and one
        // farther away as stray paint.
        bool nearMouse = false;
        bool elsewhere = false;
        // The strip moved with the mouse; the part the move uncovered is left out.
        for (int x = 2 + 40; x < after.width() - 1; ++x)
            for (int y = 0; y < after.height(); ++y)
                if (after.pixel(x, y) != before.pixel(x - 40, y))
                    (std::abs(x - 340) < 60 ? nearMouse : elsewhere) = true;  // month and year
        EXPECT_EQ(nearMouse, k.Label) << k.Start;
        EXPECT_FALSE(elsewhere) << k.Start;
        // Releasing at the point of the press ends this drag, so the next case begins with a new
        // one.
        ChartBoxMouseUp(B::Left, 300, 200);
    }
}

// Column 60 is bar 401 + 60 / 6 - 1 = 410 and column 420 is bar 470, which makes 60 bars at 600 /
// 60 = 10 dots. For 45 bars the division gives 13, and the dot size stops at 12.
TEST_F(ChartMouseTest, RangeZoomShowsTheFramedBarsOrNothingForShortFrames) {
    struct Case {
        int x1, x2;
        int start, end, dot;
    } cases[] = {
        {60, 420, 410, 470, 10},  // 60 bars: 600 div 60
        {60, 330, 410, 455, 12},  // 45 bars: 13, capped
        {60, 114, 401, 500, 6},   // 9 bars: unchanged
        {420, 60, 401, 500, 6},   // right to left: unchanged
    };
    for (const Case& k : cases) {
        // A successful zoom changes the range and the dot size, and the release puts the button
        // up. They are set again for each case, or the "unchanged" rows would be compared with the
        // result of the row before.
        Settings.RangeStartDno = 401;
        Settings.RangeEndDno = 500;
        Settings.AshiDot = 6;
        MainState.sbMouseSpreadBtn = true;
        Drag(k.x1, 100, k.x2, 300);
        EXPECT_EQ(Settings.RangeStartDno, k.start) << k.x2;
        EXPECT_EQ(Settings.RangeEndDno, k.end) << k.x2;
        EXPECT_EQ(Settings.AshiDot, k.dot) << k.x2;
        EXPECT_FALSE(MainState.sbMouseSpreadBtn);
        EXPECT_FALSE(MainState.MouseDragging);
        EXPECT_EQ(MainState.PenPosX, 0);
    }
}

// The frame is drawn by inverting pixels, so drawing the same frame a second time removes it. One
// more frame at the last position gives back the first picture only if the moves in between erased
// their own frames.
TEST_F(ChartMouseTest, TheFrameOfADragLeavesNoTraceWhenMoved) {
    const QImage before = MainState.ChartBox.Image().copy();
    MainState.sbMouseSpreadBtn = true;
    ChartBoxMouseDown(B::Left, 60, 100);
    ChartBoxMouseMove(300, 300);
    EXPECT_NE(MainState.ChartBox.Image(), before);
    ChartBoxMouseMove(200, 200);
    ChartBoxMouseMove(300, 300);
    // Erasing the last frame restores the picture.
    DrawXorFrame(pmNotXor, MainState.ChartBox.Canvas(), {60, 100}, {300, 300});
    EXPECT_EQ(MainState.ChartBox.Image(), before);
}

// The first move covers 132 - 60 = 72 dots, or 12 bars, and goes from row 100 to row 200, which is
// 2000 to 1500 and a ratio of 0.750. Six dots more make it 13 bars at the same price.
TEST_F(ChartMouseTest, DayCountAndRateShowsTheMeasureWhileDragging) {
    MainState.sbTatiaiRateBtn = true;
    MainState.mnHigaraAndRate = true;
    ChartBoxMouseDown(B::Left, 60, 100);  // price 2000
    ChartBoxMouseMove(132, 200);          // 12 bars on, price 1500
    EXPECT_EQ(MainState.ChartMsgRowText[3], "2000-1500 12日 ： 0.750倍");
    // With line editing on but not armed, the same measure is shown behind a mode prefix. The flag
    // is taken back before the release so that the button-up is not handled in line mode.
    MainState.mnLineEdit = true;
    MainState.LineEditArmed = false;
    ChartBoxMouseMove(138, 200);
    EXPECT_EQ(MainState.ChartMsgRowText[3], "ラインMode 2000-1500 13日 ： 0.750倍");
    MainState.mnLineEdit = false;
    ChartBoxMouseUp(B::Left, 138, 200);
    EXPECT_FALSE(MainState.sbTatiaiRateBtn);
    EXPECT_FALSE(MainState.mnHigaraAndRate);

    // Released after fewer than 10 bars: the button comes up and no range changes.
    MainState.sbTatiaiRateBtn = true;
    MainState.mnHigaraAndRate = true;
    // 96 - 60 = 36 dots are 6 bars.
    Drag(60, 100, 96, 200);
    EXPECT_FALSE(MainState.sbTatiaiRateBtn);
    EXPECT_FALSE(MainState.mnHigaraAndRate);
    EXPECT_EQ(Settings.RangeStartDno, 401);
    EXPECT_EQ(Settings.RangeEndDno, 500);
}

// Each case names the menu check that belongs to the clicked period as a pointer to member, so one
// loop can set it and see it cleared. The click also resets the issue number and the range start
// to 0 and asks for a new layout.
TEST_F(ChartMouseTest, AClickOnACompositePeriodShowsItAlone) {
    struct Case {
        int mode;
        int x;
        bool TMainState::*check;
    } cases[] = {{6, 120, &TMainState::mnThreeChart3},
                 {7, 360, &TMainState::mnThreeChart4},
                 {5, 180, &TMainState::mnThreeChart2}};
    for (const Case& k : cases) {
        Settings.DispMode = static_cast<uint8_t>(k.mode);
        MainState.*(k.check) = true;
        NowMeigaraNo = 1;
        // Without this, the layout call recorded in an earlier round would satisfy the check at
        // the end of this one.
        Services.Calls.clear();
        ChartBoxMouseDown(B::Left, k.x, 200);
        ChartBoxMouseUp(B::Left, k.x, 200);
        EXPECT_EQ(Settings.DispMode, 8) << k.mode;
        EXPECT_FALSE(MainState.*(k.check)) << k.mode;
        EXPECT_EQ(NowMeigaraNo, 0);
        EXPECT_EQ(Settings.RangeStartDno, 0);
        EXPECT_TRUE(Called("LayoutMainWindow(1,1)"));
    }
}

// On the 500-row image, row 400 is ordinary chart and row 490 belongs to the splitter. Dragging to
// row 520 makes the chart 520 high, and the stored share is (520 + 30) / 1000 = 0.55 of the client
// height.
TEST_F(ChartMouseTest, TheLowestRowsWorkAsASplitter) {
    MainState.ClientHeight = 1000;
    ChartBoxMouseMove(300, 400);
    EXPECT_FALSE(MainState.ChartBoxSizeCursor);
    ChartBoxMouseMove(300, 490);
    EXPECT_TRUE(MainState.ChartBoxSizeCursor);
    MainState.ChartBoxCaptured = true;  // the button is held on the chart
    ChartBoxMouseDown(B::Left, 300, 490);
    EXPECT_TRUE(MainState.ChartBoxCaptured);
    ChartBoxMouseMove(300, 520);
    EXPECT_EQ(MainState.ChartBox.Height(), 520);
    EXPECT_FLOAT_EQ(MainState.ChartAreaRate, (520.0f + 30.0f) / 1000.0f);
    EXPECT_TRUE(Called("LayoutMainWindow(0,1)"));
}

TEST_F(ChartMouseTest, ThePriceDisplayIsDraggedOrOpensItsSettings) {
    Settings.DispPriceAndDateInChartFlag = true;
    Settings.DispPriceJoken[1] = 10;  // (60, 50)
    Settings.DispPriceJoken[2] = 10;
    ChartBoxMouseDown(B::Left, 70, 55);
    EXPECT_TRUE(Called("OpenDispPriceSubForm"));
    EXPECT_FALSE(MainState.PriceLabelDragging);
    ChartBoxMouseUp(B::Left, 70, 55);

    Services.Calls.clear();
    // The label starts at column 60. A press 10 dots into it opened the settings, while this one,
    // 30 dots in, picks it up for dragging.
    ChartBoxMouseDown(B::Left, 90, 55);
    EXPECT_TRUE(MainState.PriceLabelDragging);
    ChartBoxMouseMove(300, 250);
    ChartBoxMouseUp(B::Left, 300, 250);
    const int w4 = MainState.ChartBox.Canvas().TextWidth("1234");
    const int h8 = MainState.ChartBox.Canvas().TextHeight("12345678");
    // Positions are kept in percent: on a 600 x 500 image, dividing by 6 and by 5 gives it. The
    // label lies left of the mouse by the width of four digits and above it by half a text height,
    // both measured here because they depend on the font.
    EXPECT_EQ(Settings.DispPriceJoken[1], static_cast<int>(std::nearbyint((300.0 - w4) / 6.0)));
    EXPECT_EQ(Settings.DispPriceJoken[2], static_cast<int>(std::nearbyint((250.0 - h8 / 2) / 5.0)));
    EXPECT_FALSE(MainState.PriceLabelDragging);
    EXPECT_FALSE(Called("RepaintMainWindow"));
}

TEST_F(ChartMouseTest, DroppedBoxesKeepTheirPlaceInPercent) {
    // With DataSamePosFlag off, the place is kept in the issue's own record and the drop marks the
    // lists as changed. The memo box further down uses the shared place in Settings instead.
    Settings.DataInChartFlag = true;
    Settings.DataSamePosFlag = false;
    MeigaraList->Rec[1].ChartPos1X = 10;  // (60, 100)
    MeigaraList->Rec[1].ChartPos1Y = 20;
    MainState.ListsChanged = false;
    ChartBoxMouseDown(B::Left, 65, 105);
    EXPECT_TRUE(MainState.DataBoxDragging);
    ChartBoxMouseMove(200, 200);  // snapped to 198: the box's corner at (193, 195)
    ChartBoxMouseUp(B::Left, 200, 200);
    // The press was 5 dots inside the corner on both axes. 193 / 600 is 32.2 percent, stored as
    // 32, and 195 / 500 is 39 percent.
    EXPECT_EQ(MeigaraList->Rec[1].ChartPos1X, 32);
    EXPECT_EQ(MeigaraList->Rec[1].ChartPos1Y, 39);
    EXPECT_TRUE(MainState.ListsChanged);
    EXPECT_FALSE(MainState.DataBoxDragging);

    // The memo box at the shared place.
    MainState.mnDispMemoInChart = true;
    Settings.DataInChartFlag = false;
    Settings.MemoSamePosFlag = true;
    Settings.MemoPosX = 50;  // (300, 250)
    Settings.MemoPosY = 50;
    MainState.TextBoxWidth = 100;
    MainState.TextBoxHeight = 30;
    ChartBoxMouseDown(B::Left, 330, 260);
    EXPECT_TRUE(MainState.MemoDragging);
    ChartBoxMouseMove(420, 360);
    ChartBoxMouseUp(B::Left, 420, 360);
    EXPECT_EQ(Settings.MemoPosX, 65);  // (420 - 30) / 600
    EXPECT_EQ(Settings.MemoPosY, 70);  // (360 - 10) / 500
    // The box now begins at (390, 350), so this press is 10 dots in from its left edge and opens
    // the form; the earlier one, 30 dots in, started a drag.
    ChartBoxMouseDown(B::Left, 400, 360);
    EXPECT_TRUE(Called("OpenMemoForm"));
}

TEST_F(ChartMouseTest, CaptureGoesToTheClipboardAndAskedFiles) {
    QTemporaryDir dir;
    Settings.DataDir = dir.path().toStdString();
    // messages is declared before scoped, which holds its address, so it is destroyed after it.
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    QGuiApplication::clipboard()->clear();

    MainState.mnMouseChartToBMPFile = true;
    // An empty answer to the file name question writes no file, yet the picture still reaches the
    // clipboard.
    messages.InputAnswers = {{""}};
    Drag(12, 10, 102, 80);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(90, 70));
    EXPECT_FALSE(MainState.mnMouseChartToBMPFile);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));

    // Dragged up and to the left: the same rectangle.
    QGuiApplication::clipboard()->clear();
    MainState.mnMouseChartToClip = true;
    Drag(102, 80, 12, 10);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(90, 70));
    EXPECT_FALSE(MainState.mnMouseChartToClip);

    // A new file is written; an existing one only after OK.
    const std::string file = dir.path().toStdString() + "/pic.bmp";
    MainState.mnMouseChartToBMPFile = true;
    messages.InputAnswers = {{file}};
    Drag(12, 10, 102, 80);
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(90, 70));
    // The temporary stream closes at the end of this statement, so the four bytes are on disk
    // before the next drag looks at the file.
    std::ofstream(file, std::ios::trunc) << "keep";
    MainState.mnMouseChartToBMPFile = true;
    messages.InputAnswers = {{file}};
    messages.Answers = {TMsgAnswer::Cancel};
    Drag(12, 10, 102, 80);
    // The list has not been cleared since the test began, so this also shows that the earlier
    // captures raised no message.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"同名のﾌｧｲﾙがあります。\r\n削除していいですか？"});
    EXPECT_EQ(std::filesystem::file_size(file), 4u);

    // A folder that cannot take the file.
    messages.Clear();
    MainState.mnMouseChartToBMPFile = true;
    messages.InputAnswers = {{dir.path().toStdString() + "/no/such/folder/x.bmp"}};
    Drag(12, 10, 102, 80);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"BMPﾌｧｲﾙの保存は出来ません。"});
}

}  // namespace
