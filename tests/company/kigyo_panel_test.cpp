/*
 * Draws the company results panel into in-memory images and reads back pixels, captions and footer
 * text to pin down its layout. The fixture fills the global state, settings and company records
 * for one issue; a test then puts figures into period slots, calls DrawKigyoPanel and looks for
 * the colour of a bar, mark or line at a known place. The panel takes its figures from these
 * globals, so they have to be in place before the call. The scale and rounding helpers are tested
 * without the fixture, and the last test reads a generated sample folder instead of hand-set
 * figures.
 */
#include "company/kigyo_panel.h"

#include "chart/chart_colors.h"
#include "chart/sign_stages.h"
#include "company_fixture.h"
#include "core/color_table.h"
#include "data/issue_lookup.h"
#include "data/price_model.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/sample_data.h"
#include "platform/faults.h"

#include <cmath>
#include <limits>

namespace {

constexpr TColor Back = clWhite;     // bkchart
constexpr TColor Frame = 0x404040;   // clchartwaku
constexpr TColor Ink = clBlack;      // clchartstr
constexpr TColor Strip = clSilver;   // bkmemori
// Colours are stored blue, green, red from the high byte down, so 0xFF0000 is blue and 0x0000FF is
// red. The values differ, so a pixel tells which part was drawn there.
constexpr TColor Green = 0x008000;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Gray = 0x808080;
constexpr TColor Red = 0x0000FF;
constexpr int32_t Y0 = 150;          // zero line of a 250-high area

// Issue 1 (7203, record 1) shown with the company graph on, the graph area 200 x 250 with
// its strips, the last close 1500 and the colours above.
class KigyoPanelTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        InitMainState();
        AllocatePriceBlocks();
        services_.emplace(&Services);
        MainState.Kigyo2DataOpen = MainState.Kigyo3DataOpen = true;
        MainState.mnDispKigyoGraph = true;
        UseTestLook();
        SizeArea(200, 250);
        MainState.ChartBox.SetSize(200, 300);
        MainState.ChartMemoriBox.SetSize(60, 600);
        MainState.SisuMemoriBox.SetSize(60, 300);
        SetIssue(1, 7203);
        MeigaraInfo->Rec[1].Sijo = 1;
        MeigaraInfo->Rec[1].KigyoRecNo = 1;
        MainState.MeigaraIndex = 1;
        KabukaData->Rec[1].Close = 1500.0f;
        KabukaCount = 1;
    }
    void TearDown() override {
        KabukaCount = 0;
        services_.reset();
        FreeMainState();
        CompanyTest::TearDown();
    }

    // A fresh start within one test (for tables of whole cases).
    void Reset() {
        // A case sets its figures and settings after this call, because what came before is
        // rebuilt. Ending with SetUp keeps the pair balanced for the TearDown that the test
        // framework runs at the end.
        TearDown();
        SetUp();
    }
    // Kind 0 shows the parent-only figures whatever the records hold.
    static void UseTestLook() {
        Settings.MemoriRightFlag = true;
        Settings.KigyoGraphKind = 0;
        SetSettingColor(ciChartBk, Back);
        SetSettingColor(ciChartWaku, Frame);
        SetSettingColor(ciChartStr, Ink);
        SetSettingColor(ciChartBkMemori, Strip);
    }
    static void SizeArea(int w, int h) {
        MainState.GraphBox.SetSize(w, h);
        MainState.GraphLeftMemoriBox.SetSize(40, h);
        MainState.GraphRightMemoriBox.SetSize(40, h);
    }
    // Slot k (1..12) of the panel's period table on one basis.
    static TKessanSlot& Slot(int32_t k, bool consolidated = false) {
        // Slots 1 to 6 lie in the sub record and 7 to 12 in the main record, so slot 10 is
        // Tandoku[4] or Renketu[4]. The result refers to the global record, and writing to it
        // changes what the panel will draw.
        if (k <= 6) return (consolidated ? Kigyo3Rec : Kigyo2Rec).Slots[k];
        return (consolidated ? KigyoRec.Renketu : KigyoRec.Tandoku)[k - 6];
    }
    static void SetFigures(int32_t k, int32_t uriage, int32_t keijo, int32_t rieki, double eps = 0,
                           bool consolidated = false) {
        TKessanSlot& s = Slot(k, consolidated);
        s.Uriage = uriage;
        s.Keijo = keijo;
        s.Rieki = rieki;
        s.Hitokabueki = eps;
    }
    static TColor Pixel(int x, int y) { return MainState.GraphBox.Canvas().Pixels(x, y); }
    static int CountIn(TColor color, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += Pixel(x, y) == color;
        return n;
    }
    // Pixels of green text (smoothed glyph edges included) in a box of an image.
    static int GreenTextIn(TBitmap& image, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) {
                const TColor c = image.Canvas().Pixels(x, y);
                // Red is the low byte. Green half mixed with white at a glyph edge is about 128,
                // 191, 128, a lead of 63 that passes the limit of 40; black and grey have equal
                // channels and do not count.
                const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                n += g > r + 40 && g > b + 40;
            }
        return n;
    }
    static std::string Caption() { return MainState.MenuItemStates.Caption("sbTandoku"); }

    TRecordingMainWindowServices Services;

private:
    std::optional<TScopedMainWindowServices> services_;
};

// N is the digit count less 3, Q is M divided by 10 to the N, plus 0.5, rounded, and Top is three
// steps. For 4321 that is 432.6 to 433, a step of 4330 / 3 = 1443 and a top of 4329; doubled, 8660
// / 3 gives 2887 and 8661.
TEST(KigyoPanelScale, RuleOfTheThreeScales) {
    const struct {
        int32_t M;
        bool Doubled;
        int32_t N, Q;
        double Step, Top;
    } cases[] = {
        {123456, false, 3, 124, 41333, 123999},
        {4321, false, 1, 433, 1443, 4329},
        {4321, true, 1, 433, 2887, 8661},  // profit and EPS: 2q
        {100, true, 0, 100, 67, 201},      // 100.5 rounds to even
        {0, false, -2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TKigyoScale s = KigyoScale(c.M, c.Doubled);
        EXPECT_EQ(c.N, s.N) << c.M;
        EXPECT_EQ(c.Q, s.Q) << c.M;
        EXPECT_DOUBLE_EQ(c.Step, s.Step) << c.M;
        EXPECT_DOUBLE_EQ(c.Top, s.Top) << c.M;
    }
}

// The largest of the seven values is rounded: 2.5 gives 2 and 3.5 gives 4. With seven negative
// values the answer is -3, so the search does not start from 0. The int32 maximum still passes;
// one more, or a NaN among zeros, throws.
TEST(KigyoPanelScale, MaxRound7RoundsHalvesToEvenAndRefusesWhatIsTooLarge) {
    EXPECT_EQ(2, MaxRound7(0, 1.5, 2.5, -7, 0, 0, 0));
    EXPECT_EQ(4, MaxRound7(3.5, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(-3, MaxRound7(-9, -3.2, -4, -5, -6, -7, -8));
    EXPECT_EQ(2147483647, MaxRound7(0, 0, 0, 0, 0, 0, 2147483647.0));
    EXPECT_THROW(MaxRound7(0, 0, 0, 2147483648.0, 0, 0, 0), ERangeError);
    EXPECT_THROW(MaxRound7(0, std::nan(""), 0, 0, 0, 0, 0), ERangeError);
}

// 200 wide: slots 5..11 in columns of 25 from x = 15; bars from the zero line at y0 = 150.
TEST_F(KigyoPanelTest, ColumnsFromTheFifthSlotWithEmptySlotsLeftOut) {
    SetFigures(5, 4321, 400, 300);   // x = 15, the largest sales
    SetFigures(6, 0, 0, 100);        // no sales, no ordinary profit: no column
    SetFigures(7, 2000, 500, -250);  // x = 40, a loss below the zero line
    SetFigures(4, 4000, 400, 300);   // before the first drawn slot
    ASSERT_TRUE(DrawKigyoPanel(true, 1));

    EXPECT_EQ(Green, Pixel(17, 140));
    // 4321 of 4329 over 125 pixels is 124.8, so the bar ends at about row 25 and row 22 is
    // background.
    EXPECT_EQ(Green, Pixel(17, 26)) << "the top of the sales scale is 4329: 125 pixels";
    EXPECT_EQ(Back, Pixel(17, 22));
    EXPECT_EQ(Blue, Pixel(23, 140)) << "ordinary profit over the sales from x + 6";
    EXPECT_EQ(Gray, Pixel(31, 140)) << "net profit from x + 12";
    EXPECT_EQ(Green, Pixel(42, 140)) << "slot 7 takes the column after slot 5";
    EXPECT_EQ(Gray, Pixel(53, Y0 + 5)) << "a loss reaches below the zero line";
    EXPECT_EQ(Back, Pixel(42, Y0 + 5));
    EXPECT_EQ(Ink, Pixel(100, Y0 - 1)) << "the zero line";
    EXPECT_EQ(0, CountIn(Green, 0, 30, 15, Y0)) << "slot 4 is left of the first column";

    // Grid lines lie 41 pixels apart, about a third of the 125 above zero: rows 26, 67, 108, 149
    // and 190. The fourth falls on the zero line and the fifth lies one step below it.
    for (int j = 1; j <= 5; ++j) {
        const int gy = 26 + (j - 1) * 41;
        EXPECT_EQ(Ink, Pixel(2, gy)) << "tick of line " << j;
        EXPECT_EQ(Ink, Pixel(197, gy)) << "tick of line " << j;
    }
    EXPECT_EQ(Frame, Pixel(100, 249)) << "frame";
    EXPECT_GT(GreenTextIn(MainState.GraphLeftMemoriBox, 0, 0, 40, 250), 0) << "sales values in the left strip";
    EXPECT_TRUE(MainState.Controls.GraphLeftMemoriBoxVisible);
    EXPECT_TRUE(MainState.Controls.GraphRightMemoriBoxVisible);
}

TEST_F(KigyoPanelTest, TheLegendMovesInOnNarrowAreas) {
    SetFigures(10, 1000, 100, 50);
    const struct {
        int W;
        int LegendX;
    } cases[] = {{150, 10}, {140, 10}, {300, 75}};
    // The two counts together fix where the legend starts: no green left of LegendX, some within
    // 25 pixels after it. At 300 wide the start is 75, a quarter of the width; at 150 and 140 it
    // is 10.
    for (const auto& c : cases) {
        SizeArea(c.W, 250);
        ASSERT_TRUE(DrawKigyoPanel(true, 1));
        // "売上" is the only green text in the top rows.
        EXPECT_EQ(0, GreenTextIn(MainState.GraphBox, 0, 4, c.LegendX, 18)) << c.W;
        EXPECT_GT(GreenTextIn(MainState.GraphBox, c.LegendX, 4, c.LegendX + 25, 18), 0) << c.W;
    }
}

TEST_F(KigyoPanelTest, GuardsDrawNothing) {
    SetFigures(10, 1000, 100, 50);
    const struct {
        const char* What;
        void (*Set)();
    } cases[] = {
        {"index market", [] { MeigaraInfo->Rec[1].Sijo = 5; }},
        {"negative record number", [] { MeigaraInfo->Rec[1].KigyoRecNo = -1; }},
        {"macro owns the area", [] { MainState.UseGraphCanvas = true; }},
        {"not QPAC data", [] { Settings.DataKind = 5; }},
        {"company graph off", [] { MainState.mnDispKigyoGraph = false; }},
    };
    // A guard has to leave the area as it was and still return true. The area is filled with grey
    // beforehand, so a single changed pixel lowers the count of 50,000. Reset undoes what the
    // previous guard changed.
    for (const auto& c : cases) {
        Reset();
        SetFigures(10, 1000, 100, 50);
        c.Set();
        MainState.GraphBox.Canvas().Brush.Color = Gray;
        MainState.GraphBox.Canvas().FillRect(0, 0, 200, 250);
        EXPECT_TRUE(DrawKigyoPanel(true, 1)) << c.What;
        EXPECT_EQ(200 * 250, CountIn(Gray, 0, 0, 200, 250)) << c.What;
        EXPECT_EQ("", Caption()) << c.What;
    }
    Reset();
    SetFigures(10, 1000, 100, 50);
    MeigaraInfo->Rec[1].KigyoRecNo = 0;
    EXPECT_TRUE(DrawKigyoPanel(true, 1)) << "record number 0 passes the panel's own guard";
    EXPECT_EQ(Green, Pixel(17, Y0 - 2));
}

TEST_F(KigyoPanelTest, HugeEpsSumLeavesTheClearedAreaAndTheCaption) {
    SetFigures(10, 1000, 100, 50);
    // At this width drawing starts at slot 5, yet EPS values of 6e9 in slots 2 and 3 still keep
    // the graph from being drawn. They are beyond the int32 range, but the call returns true and
    // the frame and caption remain.
    SetFigures(2, 1000, 100, 50, 6e9);
    SetFigures(3, 1000, 100, 50, 6e9);
    MainState.GraphBox.Canvas().Brush.Color = Gray;
    MainState.GraphBox.Canvas().FillRect(0, 0, 200, 250);
    EXPECT_TRUE(DrawKigyoPanel(true, 1));
    EXPECT_EQ("単", Caption());
    EXPECT_EQ(200 * 250 - 2 * 200 - 2 * 248, CountIn(Back, 0, 0, 200, 250)) << "background inside the frame";
    EXPECT_EQ(2 * 200 + 2 * 248, CountIn(Frame, 0, 0, 200, 250));
}

// The basis asked for falls back to the other one when its latest closed period has no
// sales. Parent-only figures carry a net loss, consolidated ones a net profit.
TEST_F(KigyoPanelTest, BasisFallsBackWhenTheLatestSalesAreMissing) {
    // Kind 2 asks for consolidated figures, 1 and 0 for parent-only ones. Slot 10 decides the
    // fallback through its sales, while slot 9, the first column drawn, shows which basis was
    // used: its net bar at x = 31 stands above the zero line for 80 and below it for -80.
    const struct {
        int32_t Kind;
        int32_t RenketuSales, TandokuSales;
        const char* Caption;
        bool Consolidated;
    } cases[] = {
        {2, 0, 1000, "単", false},
        {2, 1000, 1000, "連", true},
        {1, 1000, 0, "連", true},
        {1, 1000, 1000, "単", false},
        {0, 1000, 1000, "単", false},
    };
    for (const auto& c : cases) {
        Reset();
        Settings.KigyoGraphKind = c.Kind;
        SetFigures(9, 1000, 100, -80, 0, false);
        SetFigures(9, 1000, 100, 80, 0, true);
        Slot(10, false).Uriage = c.TandokuSales;
        Slot(10, true).Uriage = c.RenketuSales;
        ASSERT_TRUE(DrawKigyoPanel(true, 1));
        EXPECT_EQ(c.Caption, Caption()) << c.Kind;
        EXPECT_EQ(c.Consolidated ? Gray : Back, Pixel(31, Y0 - 3)) << c.Kind;
        EXPECT_EQ(c.Consolidated ? Back : Gray, Pixel(31, Y0 + 3)) << c.Kind;
    }
}

TEST_F(KigyoPanelTest, FooterWithPerPbrAndRoe) {
    Slot(10).Kessanki = "2503";
    Slot(10).Uriage = 1000;
    Slot(10).Hitokabueki = 60.0;
    Slot(11).Kessanki = "2603";
    Slot(11).Rieki = 30000;
    KigyoRec.KabunusiSihon = 300000;  // million yen
    KigyoRec.Kabu = 150000;           // thousand shares: book value 2,000 yen a share
    Settings.KigyoGraphKind = 1;
    // PER is 1500 / 60 = 25.0, PBR 1500 / 2000 = 0.75 shown as 0.8, and ROE 30000 / 300000 =
    // 10.0%. The EPS comes from the closed slot 10 because the later slots have none.
    EXPECT_EQ("PER(確2503):25.0 PBR:0.8倍 ROE(予):10.0%", KigyoPanelFooter());

    Slot(12).Kessanki = "2703";
    Slot(12).Hitokabueki = 75.0;
    Slot(12).Rieki = 45000;
    // A forecast EPS in slot 12 takes over: 1500 / 75 = 20.0, and ROE uses that slot's profit,
    // 45000 / 300000 = 15.0%.
    EXPECT_EQ("PER(予2703):20.0 PBR:0.8倍 ROE(予):15.0%", KigyoPanelFooter());

    // The consolidated setting, here falling back to the parent-only figures.
    Slot(12).Hitokabueki = 0.0;
    Settings.KigyoGraphKind = 2;
    EXPECT_EQ("PER(確2503):25.0", KigyoPanelFooter()) << "no PBR and no ROE";

    Settings.KigyoGraphKind = 1;
    // Equity and EPS are divisors, so a zero leaves the ratio out; with none left the footer is
    // empty.
    KigyoRec.KabunusiSihon = 0;
    Slot(10).Hitokabueki = 0.0;
    EXPECT_EQ("", KigyoPanelFooter());
}

TEST_F(KigyoPanelTest, AFaultWhileDrawingIsReportedInTheCommentPanel) {
    // One sales figure at the int32 minimum is enough to make drawing fail. The fault stays inside
    // DrawKigyoPanel, which returns false and puts a red message in the comment panel.
    SetFigures(10, std::numeric_limits<int32_t>::min(), 100, 50);
    EXPECT_FALSE(DrawKigyoPanel(true, 1));
    EXPECT_NE(std::string::npos, MainState.CommentPanel.Text.find("企業ﾃﾞｰﾀでｴﾗｰがありました"));
    EXPECT_EQ(clRed, MainState.CommentPanel.Font.Color);
}

// EPS marks join from column to column; a slot without a stored EPS shows its profit per
// share on the same scale (100 yen: 62 of the 125 pixels of a scale topped at 201).
TEST_F(KigyoPanelTest, EpsChainAndTheMarkOfAMissingEps) {
    KigyoRec.Kabu = 30000;
    SetFigures(9, 1000, 100, 3000, 100.0);  // x = 15
    SetFigures(10, 1000, 100, 3000);        // x = 40: 3,000 million yen over 30 million shares
    ASSERT_TRUE(DrawKigyoPanel(true, 1));
    // Both columns come out at 100 yen, so the marks stand at one height and the chain between
    // them is level. A mark is read 13 pixels into its column.
    EXPECT_EQ(Red, Pixel(28, Y0 - 62));
    EXPECT_EQ(Red, Pixel(53, Y0 - 62));
    EXPECT_EQ(Red, Pixel(45, Y0 - 62)) << "the chain between the two marks";
    EXPECT_EQ(0, CountIn(Red, 0, 30, 200, Y0 - 65)) << "nothing above the marks";
}

// The redraw's company stage draws the panel in the normal display with the graph area.
TEST_F(KigyoPanelTest, TheRedrawStageDrawsThePanel) {
    RegisterKigyoPanelHook();
    MainState.Active = true;
    Settings.DispMode = 8;
    Settings.SisuPaneMode = 2;
    Settings.ChartKind = 0;
    SetFigures(10, 1000, 100, 50);
    TSignStageArgs args;
    args.IssueIndex = 1;
    args.ProfitCurveDrawn = true;
    // The caption serves as the sign that the panel was drawn. The two refused calls come first,
    // because a caption once set would hide a later refusal.
    CompanyPanelStage(args);
    EXPECT_EQ("", Caption()) << "a profit curve keeps the area";
    args.ProfitCurveDrawn = false;
    Settings.ChartKind = 2;
    CompanyPanelStage(args);
    EXPECT_EQ("", Caption()) << "chart kind 2";
    Settings.ChartKind = 0;
    CompanyPanelStage(args);
    EXPECT_EQ("単", Caption());
    EXPECT_EQ(Green, Pixel(17, Y0 - 2));
    // The hook is global and would otherwise stay registered for later tests.
    SetKigyoPanelHook(nullptr);
}

TEST_F(KigyoPanelTest, BasisSwitchTogglesAndRedrawsUnlessAFullCanvasChartIsOn) {
    SetFigures(10, 1000, 100, 50, 0, true);
    UseRenketuGraphClick();
    EXPECT_TRUE(MainState.mnUseRenketuGraph);
    EXPECT_EQ(2, Settings.KigyoGraphKind);
    EXPECT_EQ("連", Caption());
    EXPECT_EQ(Green, Pixel(17, Y0 - 2));
    UseRenketuGraphClick();
    EXPECT_FALSE(MainState.mnUseRenketuGraph);
    EXPECT_EQ(1, Settings.KigyoGraphKind);
    EXPECT_EQ("連", Caption()) << "no parent-only sales: the panel falls back to consolidated";

    // With a full-canvas chart on, the click beeps and leaves the flag at false. The count of 1
    // also shows that the two clicks before made no beep.
    Settings.FullCanvas2Flag = true;
    MainState.mnUserChart[2] = true;
    UseRenketuGraphClick();
    EXPECT_FALSE(MainState.mnUseRenketuGraph);
    EXPECT_EQ(1, recorder.BeepCount());
}

// The sample program folder links its first issue, 1301, to the third company record,
// whose ten closed years on both bases fill the panel.
TEST_F(KigyoPanelTest, TheSampleFolderShowsTheFirstIssuesResults) {
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(Dir() / "sample", info, error)) << error;
    Settings.KigyoDataFlag = true;
    UseTestLook();
    ASSERT_EQ(1301, +MeigaraList->Rec[1].Code);
    ASSERT_EQ(3, +MeigaraInfo->Rec[1].KigyoRecNo);
    int32_t toyota = 0;
    ASSERT_TRUE(MeigaraCodeToIndex("7203", toyota));
    EXPECT_EQ(1, +MeigaraInfo->Rec[toyota].KigyoRecNo);

    bool kigyo2 = false, kigyo3 = false;
    // The three open flags go into the main state before ReadKigyoData, which then fills the
    // global records that Slot reads.
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    MainState.Kigyo2DataOpen = kigyo2;
    MainState.Kigyo3DataOpen = kigyo3;
    ASSERT_TRUE(ReadKigyoData(1, 1));
    EXPECT_EQ(1301, +KigyoRec.Code);
    for (bool consolidated : {false, true}) {
        for (int32_t k = 1; k <= 10; ++k) {
            EXPECT_GT(+Slot(k, consolidated).Uriage, 0) << k;
            EXPECT_NE(0.0, static_cast<double>(Slot(k, consolidated).Hitokabueki)) << k;
        }
        // Periods are written as year and month, and slot k ends in March of 2015 + k: slot 1 is
        // 1603 and slot 10 is 2503.
        EXPECT_EQ("1603", Slot(1, consolidated).Kessanki.Str());
        EXPECT_EQ("2503", Slot(10, consolidated).Kessanki.Str());
        EXPECT_EQ("2603", Slot(11, consolidated).Kessanki.Str());
    }
    EXPECT_GT(+Slot(10, true).Uriage, +Slot(10, false).Uriage);
    EXPECT_GT(+KigyoRec.KabunusiSihon, 0);
    EXPECT_FALSE(KigyoRec.Tokushoku.Str().empty());

    MeigaraInfo->Rec[1].Sijo = 1;
    MainState.mnDispKigyoGraph = true;
    // Eleven columns of 25 from x = 15 end at 290, so this width has room to start at slot 1; 200
    // pixels start at slot 5.
    SizeArea(300, 250);
    ASSERT_TRUE(DrawKigyoPanel(true, 1));
    EXPECT_EQ(Green, Pixel(17, Y0 - 2)) << "slot 1 drawn at 300 pixels";
    EXPECT_GT(CountIn(Gray, 0, Y0, 300, Y0 + 8), 0) << "the loss of 2003";
}

}  // namespace
