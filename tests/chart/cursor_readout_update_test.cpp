/*
 * Checks what a mouse move over the chart, the images beside it or the window surface does to the
 * read-out and its state. UpdateCursorReadout turns a pixel column into a bar and calls drawing
 * routines, which the fixture replaces with lambdas that append text to Drawn; tests then count
 * calls or compare their order. Nothing empties Drawn between calls, so a test moves to another
 * bar or clears the list before looking for a call again. The last tests cover the mouse handlers,
 * which work through MainState flags left by the previous event.
 */
#include "chart/cursor_readout_update.h"

#include "chart/chart_side_mouse.h"
#include "chart_fixture.h"
#include "data/chart_geometry.h"
#include "data/kigyo_records.h"

#include <string>
#include <vector>

// The read-out with its drawing routines replaced by a recorder.
class CursorReadoutUpdateTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // KigyoRec is global, so it is emptied here and again in TearDown to keep company data
        // from reaching another test.
        KigyoRec = TKigyoRec{};
        TReadoutDrawers d;
        d.PriceTable = [this](int32_t issue, int32_t bar) { Record("PriceTable", issue, bar); };
        d.ClearDataBoxes = [this] { Drawn.push_back("ClearDataBoxes"); };
        d.ChartTitle = [this](int32_t issue) { Record("ChartTitle", issue); };
        d.DataInfoPanel = [this] { Drawn.push_back("DataInfoPanel"); };
        d.KigyoInfoPanel = [this](TCanvas* canvas, const TKessanSlots& block, int32_t issue) {
            // The target is recognised by the canvas address and the block by its address inside
            // KigyoRec. A block other than Tandoku is recorded as Renketu without a further check.
            const std::string where = canvas == &MainState.DataBox2.Canvas()   ? "DataBox2"
                                      : canvas == &MainState.DataBox3.Canvas() ? "DataBox3"
                                                                               : "other";
            const std::string which = &block == &KigyoRec.Tandoku ? "Tandoku" : "Renketu";
            Drawn.push_back("KigyoInfoPanel(" + where + "," + which + "," + std::to_string(issue) + ")");
        };
        d.CursorReadout = [this](int32_t issue, int32_t bar, int32_t x, int32_t y) {
            Record("CursorReadout", issue, bar, x, y);
        };
        // The replacements go in after the base set-up and stay until reset. The optional allows
        // that timing and lets TearDown remove them before the fixture, which the lambdas point
        // to, is gone.
        drawers_.emplace(d);
        // Bars 101 to 200 are shown out of 500 loaded, which gives the tests three zones: 150 is
        // shown, 210 and 300 are loaded but past the range, and 520 is past the data.
        Settings.RangeStartDno = 101;
        Settings.RangeEndDno = 200;
    }
    void TearDown() override {
        drawers_.reset();
        KigyoRec = TKigyoRec{};
        ChartFixture::TearDown();
    }
    // Builds text such as "PriceTable(1,150)". It needs at least one value, because the array
    // takes its size from the arguments; drawers without arguments push their bare name.
    template <typename... A>
    void Record(const std::string& name, A... values) {
        std::string text = name + "(";
        const int32_t all[] = {values...};
        for (std::size_t k = 0; k < sizeof...(values); ++k) text += (k ? "," : "") + std::to_string(all[k]);
        Drawn.push_back(text + ")");
    }
    // A pixel column over bar b of the six-dot candles.
    static int32_t XOf(int32_t bar) { return (bar - Settings.RangeStartDno + 1) * 6 - 2; }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : Drawn) n += c == call;
        return n;
    }
    void InChart() {
        Settings.DataInChartFlag = true;
        MainState.mnDispDataInChart = true;
    }
    void WithCompany() {
        MainState.mnDispKigyoData = true;
        // Links issue 1 to a company record; the fields of that record are filled directly in
        // KigyoRec below.
        MeigaraInfo->Rec[1].KigyoRecNo = 1;
        KigyoRec.Tokushoku = "水産大手";
        KigyoRec.Tjugyoin = 1234;
        KigyoRec.Nenrei = 41.4;
        KigyoRec.Shunyu = 6500;
    }
    std::vector<std::string> Drawn;

private:
    std::optional<TScopedReadoutDrawers> drawers_;
};

TEST_F(CursorReadoutUpdateTest, BoxPositionsOutsideTheChartAreRepairedWhereTheyAreKept) {
    InChart();
    // XOf(150) is (150 - 101 + 1) * 6 - 2 = 298. The expected bar numbers in this class rest on
    // this column mapping back to the same bar, hence the assertion.
    ASSERT_EQ(150, XToBarIndex(XOf(150)));
    // The shared position in the settings, the per-issue one in the issue list.
    Settings.DataSamePosFlag = true;
    // Positions are percentages of the chart image. The pair 120/0 is replaced by 10/50 and
    // written back, and the box goes to 10% of 600 = 60 and 50% of 500 = 250.
    Settings.DataPosX = 120;
    Settings.DataPosY = 0;
    UpdateCursorReadout(XOf(150), 40);
    EXPECT_EQ(10, Settings.DataPosX);
    EXPECT_EQ(50, Settings.DataPosY);
    EXPECT_EQ(1, Count("CursorReadout(1,150,60,250)"));

    Settings.DataSamePosFlag = false;
    MeigaraList->Rec[1].ChartPos1X = 0;
    MeigaraList->Rec[1].ChartPos1Y = 99;
    // Cleared so that the check below proves this second call set it again.
    MainState.CursorTableDrawn = false;
    UpdateCursorReadout(XOf(151), 40);
    EXPECT_EQ(10, MeigaraList->Rec[1].ChartPos1X);
    EXPECT_EQ(50, MeigaraList->Rec[1].ChartPos1Y);
    EXPECT_EQ(1, Count("CursorReadout(1,151,60,250)"));
    EXPECT_TRUE(MainState.CursorTableDrawn);

    // The intraday chart puts the box 200 pixels from the right edge.
    MainState.mnNikkeiJikanChart = true;
    // The x of 400 is the chart width of 600 less 200; the height still follows the stored 50%.
    UpdateCursorReadout(XOf(152), 40);
    EXPECT_EQ(1, Count("CursorReadout(1,152,400,250)"));

    // Only the normal chart draws the box; without the switches nothing is drawn.
    Drawn.clear();
    MainState.mnNikkeiJikanChart = false;
    MainState.mnDispDataInChart = false;
    UpdateCursorReadout(XOf(153), 40);
    EXPECT_EQ(0, Count("CursorReadout(1,153,60,250)"));
}

TEST_F(CursorReadoutUpdateTest, SignMarksAreFoundInAnyOfTheHundredRecords) {
    int32_t record = 0;
    // Table index 41 is reported as record 42, since records count from 1. SignHitCount is 3, so
    // the search must not stop at that count.
    MainState.SignHitTable[41].Bars[4] = 150;
    MainState.SignHitCount = 3;
    EXPECT_TRUE(FindSignMarkRecord(150, record));
    EXPECT_EQ(42, record);
    EXPECT_FALSE(FindSignMarkRecord(151, record));

    Settings.DispTankiSignFlag = true;
    MainState.mnDispData = true;
    UpdateCursorReadout(XOf(150), 10);
    EXPECT_TRUE(MainState.CursorSignHit);
    EXPECT_EQ(42, MainState.CursorSignRecord);
    // Moving to a bar without a mark has to clear the hit left by bar 150.
    UpdateCursorReadout(XOf(151), 10);
    EXPECT_FALSE(MainState.CursorSignHit);
}

TEST_F(CursorReadoutUpdateTest, ChosenDataPageHoldsUntilTheCursorLeavesTheShownRange) {
    MainState.DataPageChosen = true;
    // Bar 150 is inside the shown range, so the chosen page blocks the whole update.
    UpdateCursorReadout(XOf(150), 10);
    EXPECT_TRUE(Drawn.empty());
    EXPECT_TRUE(MainState.DataPageChosen);

    // Bar 210 is past the range end of 200, which releases the hold and lets the normal update go
    // on in the same call.
    UpdateCursorReadout(XOf(210), 10);
    EXPECT_FALSE(MainState.DataPageChosen);
    EXPECT_EQ(2, Count("PriceTable(1,210)"));  // the hold's own redraw, then the bar's
    EXPECT_TRUE(MainState.CursorTableDrawn);

    // Away from the price page, the data button brings the page to restore back first.
    Drawn.clear();
    MainState.DataBookActivePage = 3;
    MainState.DataBookPageIndex = 0;
    MainState.sbDispData = true;
    UpdateCursorReadout(XOf(150), 10);
    // Comparing the whole list fixes the order as well as the calls: the page is restored with its
    // boxes and title before the bar's own table is drawn last.
    const std::vector<std::string> expected = {"PriceTable(1,150)", "ClearDataBoxes", "ChartTitle(1)",
                                               "DataInfoPanel", "PriceTable(1,150)"};
    EXPECT_EQ(expected, Drawn);
    EXPECT_EQ(0, MainState.DataBookActivePage);

    // Nothing at all in virtual trading, or left of the first bar.
    Drawn.clear();
    MainState.mnKasoTrade = true;
    UpdateCursorReadout(XOf(150), 10);
    // Switched off again, otherwise the next call would stay silent for this reason and not
    // because of the column left of the first bar.
    MainState.mnKasoTrade = false;
    Settings.RangeStartDno = 1;
    UpdateCursorReadout(0, 10);
    EXPECT_TRUE(Drawn.empty());
}

TEST_F(CursorReadoutUpdateTest, RightOfTheLastBarShowsTheCompanyPanelAndLine) {
    WithCompany();
    // Numbers get thousands separators, and the age of 41.4 appears as 41.
    EXPECT_EQ("水産大手  従業員1,234人  年齢41歳  年収6,500千円", KigyoReadoutLine());

    // Past the loaded bars: the panel of the chosen basis, and nothing more.
    UpdateCursorReadout(XOf(520), 10);
    EXPECT_EQ(1, Count("KigyoInfoPanel(DataBox2,Tandoku,1)"));
    EXPECT_EQ(1, MainState.DataBookActivePage);
    // Kind 2 selects the Renketu block, and with it another box and page: DataBox3 and page 2 in
    // place of DataBox2 and page 1.
    Settings.KigyoGraphKind = 2;
    UpdateCursorReadout(XOf(520), 10);
    EXPECT_EQ(1, Count("KigyoInfoPanel(DataBox3,Renketu,1)"));
    EXPECT_EQ(2, MainState.DataBookActivePage);

    // Past the shown range but on a loaded bar: the line goes to the comment panel.
    MainState.mnComment = true;
    UpdateCursorReadout(XOf(300), 10);
    EXPECT_NE(std::string::npos, MainState.CommentPanel.Text.find("年収6,500千円"));

    // No company text, no company display.
    Drawn.clear();
    KigyoRec.Tokushoku = "";
    UpdateCursorReadout(XOf(520), 10);
    // The same call was recorded earlier in the test, so this zero means something only because
    // Drawn was cleared.
    EXPECT_EQ(0, Count("KigyoInfoPanel(DataBox3,Renketu,1)"));
    KigyoRec.Tokushoku = "x";
    // Zero figures drop out with their labels, leaving the company text alone without trailing
    // blanks.
    KigyoRec.Tjugyoin = KigyoRec.Shunyu = 0;
    KigyoRec.Nenrei = 0;
    EXPECT_EQ("x", KigyoReadoutLine());
}

TEST_F(CursorReadoutUpdateTest, TheImagesBesideTheChartTakeTheCrossAway) {
    MainState.mnPlusCursor = true;
    // The starting values are nonzero and the labels visible, so the zeros and hidden labels below
    // can come only from the handler.
    MainState.ChartMouseX = 30;
    MainState.ChartMouseY = 40;
    MainState.LabelX.Visible = MainState.LabelY.Visible = true;
    MainState.ThreeChartMouseNo = 2;
    ChartMemoriBoxMouseMove();
    EXPECT_EQ(0, MainState.ThreeChartMouseNo);
    EXPECT_FALSE(MainState.LabelX.Visible || MainState.LabelY.Visible);
    EXPECT_EQ(0, MainState.ChartMouseX);
    EXPECT_EQ(0, MainState.ChartMouseY);

    // Leaving for the window's surface also stops a rubber band.
    MainState.ChartMouseX = 30;
    MainState.LabelX.Visible = true;
    MainState.LineEditArmed = true;
    FormMouseMove(5, 5);
    EXPECT_FALSE(MainState.LineEditArmed || MainState.LabelX.Visible);
    EXPECT_EQ(0, MainState.ChartMouseX);
}

TEST_F(CursorReadoutUpdateTest, GraphImageRightEdgeIsASplitter) {
    MainState.ChartBox.SetSize(1000, 500);
    MainState.GraphBox.SetSize(230, 200);
    // The box is 230 wide: x 100 is far from its right edge, while 220 is 10 pixels inside it and
    // turns the size cursor on. The press takes no position and relies on the flag from the last
    // move, so the move has to come first.
    GraphBoxMouseMove(100, false);
    EXPECT_FALSE(MainState.GraphBoxSizeCursor);
    GraphBoxMouseMove(220, false);
    EXPECT_TRUE(MainState.GraphBoxSizeCursor);
    EXPECT_TRUE(GraphBoxMouseDown());
    MainState.ChartMouseX = 9;
    // Dragging to x 250 on a chart 1000 wide gives a rate of 0.25, stored as 25 percent too, and
    // one new layout.
    GraphBoxMouseMove(250, true);
    EXPECT_FLOAT_EQ(0.25f, MainState.GraphAreaRate);
    EXPECT_EQ(25, Settings.GraphAreaPercent);
    EXPECT_EQ(0, MainState.ChartMouseX);
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(0,1)"));

    // A press away from the edge only stops the slide show.
    MainState.SlideShowOn = true;
    GraphBoxMouseMove(10, false);
    EXPECT_FALSE(GraphBoxMouseDown());
    EXPECT_FALSE(MainState.SlideShowOn);
    // The button is down, but the press began away from the edge, so no drag is running and the
    // layout count stays at 1.
    GraphBoxMouseMove(60, true);
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(0,1)"));
}
