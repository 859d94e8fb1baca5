/*
 * Runs whole chart redraws on the fixture's bars and checks what they leave behind: the order of
 * stages, the shown range, pane edges, canvases, flags and pixels. A stage hook, set before each
 * test, notes the stages in Trace and can then throw or call OnStage, which lets a test look at
 * the globals halfway through. A second hook notes the pane calls of the user indicators. Settings
 * and MainState are global and a redraw writes to them, so a test sets them first, calls Redraw
 * and then reads; tests that loop over cases call Reset in between.
 */
#include "chart/redraw_chart.h"
#include "data/chart_geometry.h"

#include "chart/chart_colors.h"
#include "data/chart_globals.h"
#include "chart_fixture.h"
#include "download/kabuka_data_state.h"
#include "core/color_table.h"
#include "data/market_codes.h"
#include "indicators/sisu_kinds.h"
#include "data/line_files.h"
#include "state/kaso_trade.h"
#include "state/line_table.h"
#include "state/sisu_series.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <fstream>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using S = TRedrawStage;

// The order of one full redraw, with each stage in it once, so that Slice can cut a piece by its
// two ends. A stage added to the redraw has to be added here at the same place, or the trace
// comparisons fail.
const std::vector<S> NormalStages = {
    S::Controls,      S::Clearing,    S::Preparation,      S::Range,         S::Units,
    S::SignHits,      S::DataBook,    S::SuppressFlags,    S::SimResults,    S::Switches,
    S::Overlays,      S::Impulse,     S::PricePane,        S::ExitLine,      S::HeikinReentry,
    S::UserCharts,    S::SisuPanes,   S::SystemTradeMarks, S::Chugensen,     S::ThreePointCharge,
    S::OwnSigns,      S::Simulations, S::TankiSigns,       S::CompanyPanels, S::Forecast,
    S::RestoreFlags,  S::Fibonacci,   S::Lines,            S::DownloadStatus, S::FibonacciAgain,
    S::History,       S::Memo,        S::End,
};

std::vector<S> Concat(std::initializer_list<std::vector<S>> parts) {
    std::vector<S> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Both ends are included: Slice(S::Controls, S::Range) gives the first four stages. The result is
// empty if to comes before from, since the loop stops before it has begun to collect.
std::vector<S> Slice(S from, S to) {
    std::vector<S> out;
    bool in = false;
    for (S s : NormalStages) {
        if (s == from) in = true;
        if (in) out.push_back(s);
        if (s == to) break;
    }
    return out;
}

// Pane calls that reach the user-indicator entry (kinds 23 to 27).
struct TPaneCall {
    int32_t Slot, PaneY, PaneNo;
    bool operator==(const TPaneCall& o) const {
        return Slot == o.Slot && PaneY == o.PaneY && PaneNo == o.PaneNo;
    }
};
// Filled by RecordPane, a plain function that cannot reach the fixture object, so the list lives
// outside it. Redraw does not empty it; a test with several redraws clears it in between.
std::vector<TPaneCall> PaneCalls;
int32_t RecordPane(int32_t slot, const TSisuPaneArgs& args) {
    PaneCalls.push_back({slot, args.PaneY, args.PaneNo});
    return 0;
}

}  // namespace

class RedrawChartTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SetRedrawStageHook([this](S s) {
            // The stage is noted before the throw, so a stage that faults still stands in Trace,
            // but OnStage is not called for it.
            Trace.push_back(s);
            if (s == Throwing) throw std::runtime_error("stage fault");
            if (OnStage) OnStage(s);
        });
        PaneCalls.clear();
        SetUserSisuPaneHook(RecordPane);
    }
    void TearDown() override {
        // The stage hook holds this fixture's address, so both hooks are taken off before the
        // object goes away.
        SetRedrawStageHook(nullptr);
        SetUserSisuPaneHook(nullptr);
        ChartFixture::TearDown();
    }
    void Redraw() {
        Trace.clear();
        RedrawChart(true, MainState.MeigaraIndex);
    }

    // Holds the stages of the last Redraw call; a redraw nested in it adds to the same list.
    std::vector<S> Trace;
    // The hook throws at this stage. Left alone it is End, the last stage, after its entry in
    // Trace; tests that want no throw set 255, which stands for no stage.
    S Throwing = S::End;
    bool ThrowOnEnd = false;
    std::function<void(S)> OnStage;
};

TEST_F(RedrawChartTest, StagesRunInTheirOrder) {
    Throwing = static_cast<S>(255);
    Redraw();
    EXPECT_EQ(NormalStages, Trace);
    EXPECT_EQ(405, MainState.DispStartDno);
    EXPECT_EQ(500, MainState.DispEndDno);
}

// Chart kind 13 draws the whole chart again as heikin-ashi and then goes on.
TEST_F(RedrawChartTest, HeikinAshiWithCandlesRedrawsAsHeikinAshi) {
    Throwing = static_cast<S>(255);
    Settings.ChartKind = 13;
    Settings.KabukaIdoFlag = true;
    // Read at the Units stage of the inner pass, which is recognised by kind 12. It starts at 0,
    // so the later check for 1 also fails if the inner pass never came.
    int32_t innerTop = 0;
    OnStage = [&](S s) {
        if (s == S::Units && Settings.ChartKind == 12) innerTop = PricePaneTop;
    };
    Redraw();
    // 15 stages of the outer pass, the 33 of the whole inner one and the last 18 of the outer one
    // make 66 entries.
    EXPECT_EQ(Concat({Slice(S::Controls, S::HeikinReentry), NormalStages, Slice(S::UserCharts, S::End)}),
              Trace);
    EXPECT_EQ(12, Settings.ChartKind);
    EXPECT_TRUE(Settings.KabukaIdoFlag);
    // The menus follow the kind.
    EXPECT_TRUE(MainState.mnHeikinAshi);
    EXPECT_FALSE(MainState.mnRosokuAndHeikinAshi);
    // The outer pass set the kind-13 pane before the inner pass set the normal one.
    EXPECT_EQ(1, innerTop);
    EXPECT_EQ(1, PricePaneTop);
}

// A fault in one stage ends that stage only; a fault between the guarded stages of the
// drawing steps ends those steps, and the one-shot flags are still cleared.
TEST_F(RedrawChartTest, AFaultEndsOnlyItsStage) {
    // These stages are guarded one by one, so the trace stays complete although each of them
    // throws in its turn.
    for (S s : {S::Range, S::SuppressFlags, S::Overlays, S::SisuPanes, S::History}) {
        Reset();
        Throwing = s;
        Redraw();
        EXPECT_EQ(NormalStages, Trace) << RedrawStageName(s);
    }
    Reset();
    Throwing = S::Fibonacci;
    MainState.NoRirekiOnce = true;
    MeigaraList->Rec[1].HasMemo = 1;
    Redraw();
    // The fault skips the five stages from Lines to Memo, but End is still reached.
    EXPECT_EQ(Concat({Slice(S::Controls, S::Fibonacci), {S::End}}), Trace);
    EXPECT_FALSE(MainState.NoRirekiOnce);
}

TEST_F(RedrawChartTest, EarlyEnds) {
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        S Last;  // last stage reached
    };
    // The first three cases return before Controls, so 255 stands for an empty trace. In the
    // others the last stage is itself in the trace, as it is announced before the redraw finds its
    // reason to stop.
    const TCase cases[] = {
        {"screening", [] { Settings.DispMode = 0; }, static_cast<S>(255)},
        {"macro back-test", [] { Settings.DispMode = 1; }, static_cast<S>(255)},
        {"no issue", [] { MainState.MeigaraIndex = 0; }, static_cast<S>(255)},
        {"nothing fits", [] { MainState.ChartBox.SetSize(30, 500); }, S::Range},
        {"series failed to load", [] { MainState.KabukaLoadedOk = false; }, S::Units},
        {"repaint while printing", [] {
             // A print starts with a count of 0, so 1 marks a repaint after its first redraw,
             // which must not draw the page again.
             Settings.DispMode = 3;
             MainState.PrintRedrawCount = 1;
         }, S::Preparation},
    };
    for (const TCase& c : cases) {
        Reset();
        Throwing = static_cast<S>(255);
        c.Setup();
        Redraw();
        const std::vector<S> expected =
            c.Last == static_cast<S>(255) ? std::vector<S>{} : Slice(S::Controls, c.Last);
        EXPECT_EQ(expected, Trace) << c.Name;
    }
}

TEST_F(RedrawChartTest, AnIssueWithNoBarsSaysSoInRed) {
    KabukaCount = 0;
    MainState.CommentPanel.Width = 600;
    MainState.PopupMenuRireki.Clear();
    // Put in beforehand to show that a redraw which ends at Range leaves the history menu as it
    // was.
    MainState.PopupMenuRireki.Add("D/日水 [6Q1332]");
    Redraw();
    EXPECT_EQ(Slice(S::Controls, S::Range), Trace);
    const std::string& text = MainState.CommentPanel.Text;
    EXPECT_NE(std::string::npos, text.find(GetSijoName(1) + " 極洋(1301)のデータはゼロです。")) << text;
    EXPECT_EQ(TColor{0x0000FF}, MainState.CommentPanel.Font.Color);
    EXPECT_EQ(std::vector<std::string>{"D/日水 [6Q1332]"}, MainState.PopupMenuRireki.Captions());
    EXPECT_EQ(0, Settings.QNoBefore);
}

TEST_F(RedrawChartTest, ClearsAndFramesTheImagesInTheirColours) {
    // Each surface gets its own grey, so a pixel tells which setting painted it, and a grey reads
    // the same whether red or blue comes first.
    SetSettingColor(ciChartBk, 0x101010);
    SetSettingColor(ciChartWaku, 0x202020);
    SetSettingColor(ciChartBkSisu, 0x303030);
    SetSettingColor(ciChartSisuWaku, 0x404040);
    SetSettingColor(ciChartBkMemori, 0x505050);
    const auto pixel = [](const TBitmap& b, int x, int y) { return QRgbToTColor(b.Image().pixel(x, y)); };
    Redraw();
    EXPECT_EQ(0x202020, pixel(MainState.ChartBox, 0, 0));
    EXPECT_EQ(0x202020, pixel(MainState.ChartBox, 599, 499));
    EXPECT_EQ(0x101010, pixel(MainState.ChartBox, 300, 450));
    EXPECT_EQ(0x404040, pixel(MainState.SisuBox, 0, 200));
    EXPECT_EQ(0x303030, pixel(MainState.SisuBox, 300, 200));
    EXPECT_EQ(0x505050, pixel(MainState.YYMMDateBox, 300, 10));
    EXPECT_EQ(0x505050, pixel(MainState.ChartMemoriBox, 30, 250));
    // The window is asked to show the cleared page at once, around the clearing.
    ASSERT_GE(Services.Count("UpdateChartImages"), 2);
    EXPECT_EQ("UpdateChartImages", Services.Calls.front());
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(0,1)"));

    // Kinds other than the listed ones leave the strips alone.
    SetSettingColor(ciChartBkMemori, 0x606060);
    // The strip is painted 0x707070 by hand and the setting is now 0x606060, so a strip cleared by
    // the second redraw would show in the pixel read below.
    Settings.ChartKind = 1;
    MainState.YYMMDateBox.Canvas().Brush.Color = 0x707070;
    MainState.YYMMDateBox.Canvas().FillRect(0, 0, 600, 20);
    RedrawChart(false, MainState.MeigaraIndex);
    EXPECT_EQ(0x707070, pixel(MainState.YYMMDateBox, 300, 10));
}

TEST_F(RedrawChartTest, PaneGeometry) {
    // With 500 rows the price pane ends at 70 percent, 350, and the volume pane starts at 75
    // percent, 375. With true, the price pane moves down to 235 to 435 and overlaps the volume
    // pane, whose top stays.
    SetPaneEdges(500, false);
    EXPECT_EQ(1, PricePaneTop);
    EXPECT_EQ(350, PricePaneBottom);
    EXPECT_EQ(375, VolumePaneTop);
    EXPECT_EQ(500, VolumePaneBottom);
    EXPECT_EQ(375, BandClipY);
    SetPaneEdges(500, true);
    EXPECT_EQ(235, PricePaneTop);
    EXPECT_EQ(435, PricePaneBottom);
    EXPECT_EQ(375, VolumePaneTop);

    // Through a redraw: heights, steps and the pane tops the entries receive.
    Settings.MaxSisu = 4;
    Settings.ShuashiMaxSisu = 2;
    Settings.SisuKinds[1] = 23;
    Settings.SisuKinds[2] = 24;
    Settings.SisuKinds[3] = 0;  // an empty pane keeps its place
    Settings.SisuKinds[4] = 27;
    Redraw();
    // 350 - 1 gives 349 rows for seven price steps, and 500 - 375 gives 125 rows for three volume
    // steps.
    EXPECT_FLOAT_EQ(349.0f, PricePaneHeight);
    EXPECT_FLOAT_EQ(125.0f, VolumePaneHeight);
    EXPECT_FLOAT_EQ(349.0f / 7, ScaleStepPixels);
    EXPECT_FLOAT_EQ(125.0f / 3, VolumeStepPixels);
    EXPECT_NEAR(30.669, SisuStepPixels, 0.001);
    // The slot is the kind minus 22, so kind 27 calls slot 5. The tops lie 92 rows apart, and 337
    // = 153 + 2 × 92 shows the space held for the empty third pane, which makes no call.
    EXPECT_EQ((std::vector<TPaneCall>{{1, 61, 1}, {2, 153, 2}, {5, 337, 4}}), PaneCalls);
    for (int i = 1; i <= 500; ++i) ASSERT_EQ(6, AshiDotTable->Dot[i]);

    // Weekly bars take their own pane count; kagi and point-and-figure draw no panes.
    Settings.AshiKind = 1;
    PaneCalls.clear();
    Redraw();
    // Two panes now share the height, so their tops lie 171 rows apart. Kind 27 is still set for
    // the fourth pane, but that is beyond the weekly count.
    EXPECT_EQ((std::vector<TPaneCall>{{1, 114, 1}, {2, 285, 2}}), PaneCalls);
    Settings.ChartKind = 8;
    PaneCalls.clear();
    Redraw();
    EXPECT_TRUE(PaneCalls.empty());
}

// Chart kind 11 draws the Ichimoku lines over the candles.
TEST_F(RedrawChartTest, IchimokuKindDrawsItsLines) {
    const TColor tenkan = RGB(11, 222, 33), kijun = RGB(44, 55, 233);
    SetSettingColor(22, tenkan);
    SetSettingColor(23, kijun);
    const int32_t periods[5] = {9, 26, 52, 26, 26};
    std::copy(periods, periods + 5, SisuPeriodTable.IchimokuPeriods);
    // Counts exact matches of a colour. The redraw before the kind is set must give 0 for tenkan,
    // which proves that nothing else on the chart uses it.
    auto count = [](TColor colour) {
        const QImage& image = MainState.ChartBox.Image();
        const QColor want = TColorToQColor(colour);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == want;
        return n;
    };
    Redraw();
    EXPECT_EQ(0, count(tenkan));
    Settings.ChartKind = 11;
    Redraw();
    EXPECT_GT(count(tenkan), 200);
    EXPECT_GT(count(kijun), 200);
}

// The multi-issue display and the kinds without signs hold the own sign F1, the user
// charts and the simulations off for the pass and give them back with their menu checks.
TEST_F(RedrawChartTest, TheElevenFlagsComeBack) {
    // -1 is no chart kind but selects the multi-issue display, DispMode 4.
    for (int kind : {-1, 8, 9, 10, 14, 15}) {
        Reset();
        if (kind < 0) Settings.DispMode = 4;
        else Settings.ChartKind = static_cast<uint8_t>(kind);
        MainState.MainFormImage.SetSize(800, 600);
        MainState.ChartRect = TRect{0, 0, 600, 400};
        Settings.SignFlags[0] = MainState.mnSGNQuelba = true;
        Settings.UserChart2Flag = MainState.mnUserChart[2] = true;
        Settings.SgnUser5Flag = MainState.mnSGNUser[5] = true;
        // Looked at in PricePane, which lies between SuppressFlags and RestoreFlags; after the
        // redraw the flags are back and the pause could no longer be seen.
        bool heldOff = false;
        OnStage = [&](S s) {
            if (s == S::PricePane)
                heldOff = !Settings.SignFlags[0] && !MainState.mnSGNQuelba && !Settings.UserChart2Flag &&
                          !MainState.mnUserChart[2] && !Settings.SgnUser5Flag && !MainState.mnSGNUser[5];
        };
        Redraw();
        EXPECT_TRUE(heldOff) << kind;
        EXPECT_TRUE(Settings.SignFlags[0] && MainState.mnSGNQuelba) << kind;
        EXPECT_TRUE(Settings.UserChart2Flag && MainState.mnUserChart[2]) << kind;
        EXPECT_TRUE(Settings.SgnUser5Flag && MainState.mnSGNUser[5]) << kind;
        // A flag that was off must stay off, so the restore has to put back the earlier values and
        // not simply switch everything on.
        EXPECT_FALSE(Settings.UserChart1Flag || MainState.mnUserChart[1]) << kind;
    }
}

TEST_F(RedrawChartTest, RangeCases) {
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        int32_t DispStart, DispEnd, RangeStart, RangeEnd;
    };
    // The dates used here fit months of 28 bars: 010203 is bar 28 + 3 = 31 and 010501 is bar 4 ×
    // 28 + 1 = 113.
    const TCase cases[] = {
        {"one bar right", [] {
             MainState.OneCandleMoved = true;
             Settings.RangeStartDno = 100;
             Settings.RangeEndDno = 196;
         }, 101, 197, 101, 197},
        {"one bar left", [] {
             MainState.OneCandleMovedLeft = true;
             Settings.RangeStartDno = 100;
             Settings.RangeEndDno = 196;
         }, 99, 195, 99, 195},
        {"kept range", [] {
             MainState.StartPointFlag[0] = true;
             MainState.DispStartDno = Settings.RangeStartDno = 10;
             MainState.DispEndDno = Settings.RangeEndDno = 106;
         }, 10, 106, 10, 106},
        {"start from a date", [] {
             MainState.StartPointFlag[1] = true;
             MainState.StartDateText = "010203";  // bar 31
         }, 31, 121, 31, 121},
        {"start date after the last bar", [] {
             MainState.StartPointFlag[1] = true;
             MainState.StartDateText = "300101";
         }, 405, 500, 405, 500},
        {"end at the set end", [] {
             // The window reaches back 92 bars from its end, 300 - 92 = 208. In the next case 40 -
             // 92 = -52 lies before the first bar, so the start becomes 1 and fewer bars are
             // shown.
             MainState.StartPointFlag[2] = true;
             Settings.RangeEndDno = 300;
         }, 208, 300, 208, 300},
        {"end at the set end, start clamped", [] {
             MainState.StartPointFlag[2] = true;
             Settings.RangeEndDno = 40;
         }, 1, 40, 1, 40},
        {"end at a date", [] {
             MainState.StartPointFlag[3] = true;
             MainState.StartDateText = "010501";  // bar 113
         }, 21, 113, 21, 113},
        {"end at an early date", [] {
             MainState.StartPointFlag[3] = true;
             MainState.StartDateText = "010105";
         }, 1, 5, 1, 5},
        {"an arrow skips the date cases", [] {
             MainState.StartPointFlag[1] = true;
             MainState.LeftArrowPressed = true;
             MainState.StartDateText = "010203";
         }, 405, 500, 405, 500},
        {"user chart shifts the shown range", [] {
             // Chart 3 is the first one checked, so its shift of 7 counts and the 50 of chart 4
             // does not. Only the range in Settings moves, from 300 to 307; DispStartDno and
             // DispEndDno keep the unshifted bars.
             MainState.mnUserChart[3] = MainState.mnUserChart[4] = true;
             MainState.UserChartLeftDataNum[3] = 7;
             MainState.UserChartLeftDataNum[4] = 50;
             Settings.RangeStartDno = 300;
         }, 300, 396, 307, 403},
        {"user chart shift stops at the last bar", [] {
             // 405 + 20 gives 425, while 500 + 20 would pass the last bar and is held at 500.
             MainState.mnUserChart[1] = true;
             MainState.UserChartLeftDataNum[1] = 20;
         }, 405, 500, 425, 500},
    };
    for (const TCase& c : cases) {
        Reset();
        // This first redraw puts the range on the newest bars, 405 to 500, from which the cases
        // that set no range of their own start. The second one, after Setup, is the one checked.
        Redraw();
        c.Setup();
        Redraw();
        EXPECT_EQ(c.DispStart, MainState.DispStartDno) << c.Name;
        EXPECT_EQ(c.DispEnd, MainState.DispEndDno) << c.Name;
        EXPECT_EQ(c.RangeStart, Settings.RangeStartDno) << c.Name;
        EXPECT_EQ(c.RangeEnd, Settings.RangeEndDno) << c.Name;
        EXPECT_FALSE(MainState.LeftArrowPressed || MainState.RightArrowPressed) << c.Name;
    }
}

TEST_F(RedrawChartTest, OneBarMovesStopAtTheEnds) {
    Redraw();  // newest bars: 405..500
    // The range already ends at the last bar, so the move is refused, and the flag and its menu
    // check are both switched off.
    MainState.OneCandleMoved = MainState.mnMoveRight1Rosoku = true;
    Redraw();
    EXPECT_FALSE(MainState.OneCandleMoved);
    EXPECT_FALSE(MainState.mnMoveRight1Rosoku);
    EXPECT_EQ(405, MainState.DispStartDno);
    EXPECT_EQ(500, MainState.DispEndDno);

    // The same at the other end: the start cannot go below bar 1, and the end follows from it, 1 +
    // 96 = 97.
    Settings.RangeStartDno = 1;
    MainState.OneCandleMovedLeft = MainState.mnMoveLeft1Rosoku = true;
    Redraw();
    EXPECT_FALSE(MainState.OneCandleMovedLeft);
    EXPECT_FALSE(MainState.mnMoveLeft1Rosoku);
    EXPECT_EQ(1, MainState.DispStartDno);
    EXPECT_EQ(97, MainState.DispEndDno);
}

TEST_F(RedrawChartTest, VirtualTradingShowsTheLatestTrade) {
    MainState.mnKasoTrade = true;
    // The latest trade is number 2 and ends at bar 300, so the range becomes 300 - 96 = 204 to 300
    // and its start is written back to the trade. The display range still runs on to bar 500.
    KasoTradeState.NowDno = 2;
    KasoTradeState.Trades[2].EndDno = 300;
    Redraw();
    // 96 bars fit; a width of 6 dots keeps them all.
    EXPECT_EQ(204, MainState.DispStartDno);
    EXPECT_EQ(500, MainState.DispEndDno);
    EXPECT_EQ(204, Settings.RangeStartDno);
    EXPECT_EQ(300, Settings.RangeEndDno);
    EXPECT_EQ(204, KasoTradeState.Trades[2].StartDno);
    EXPECT_TRUE(MainState.mnKasoTrade);

    // The latest trade's end below the bars that fit: 1 .. bars + 1.
    KasoTradeState.Trades[2].EndDno = 50;
    Settings.AshiDot = 5;  // 116 fit, 3 fewer below 6 dots
    Redraw();
    EXPECT_EQ(1, Settings.RangeStartDno);
    // 116 - 3 = 113 bars fit, more than the 50 up to the trade's end, so the range is 1 to 113 + 1
    // = 114 and the trade's end is moved there too.
    EXPECT_EQ(114, Settings.RangeEndDno);
    EXPECT_EQ(114, KasoTradeState.Trades[2].EndDno);

    // After the 99th trade the table is full: the last record's range is still shown.
    KasoTradeState.NowDno = 100;
    KasoTradeState.Trades[99] = KasoTradeState.Trades[2];
    KasoTradeState.Trades[99].EndDno = 300;
    Settings.AshiDot = 6;
    Redraw();
    EXPECT_EQ(204, Settings.RangeStartDno);
    EXPECT_EQ(300, Settings.RangeEndDno);
    EXPECT_TRUE(MainState.mnKasoTrade);
    // The trade table is global and outlives this test, so the records written here are emptied
    // again.
    KasoTradeState.Trades[99] = TKasoTradeRec{};

    // With no trade the virtual-trade mode is dropped.
    KasoTradeState.NowDno = 0;
    Redraw();
    EXPECT_FALSE(MainState.mnKasoTrade);
    KasoTradeState.Trades[2] = TKasoTradeRec{};
}

// The print command sets the count to 0: the first redraw draws on the printer and starts
// the range 50 div w + 5 bars after what fits on 91 % of the page, never before bar 1.
TEST_F(RedrawChartTest, PrintingDrawsOnceOnThePrinter) {
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("print.pdf")));
    // Declared after the writer it draws on, so it is destroyed first; PrinterCanvas is set back
    // to null while both still exist.
    TCanvas printer(&pdf, 96);
    MainState.PrinterCanvas = &printer;
    Settings.DispMode = 3;
    MainState.PrintRedrawCount = 0;
    MainState.PrinterPageWidth = 1100;  // 1001 printable: 166 bars
    MainState.sbDispData = true;
    Redraw();
    EXPECT_EQ(NormalStages, Trace);
    EXPECT_EQ(&printer, ChartCanvases.Chart);
    EXPECT_EQ(&printer, ChartCanvases.Sisu);
    EXPECT_FALSE(MainState.sbDispData);
    EXPECT_EQ(500 - 166 + 5 + 8, MainState.DispStartDno);
    EXPECT_EQ(500 - 166 + 5 + 8, Settings.RangeStartDno);

    MainState.PrintRedrawCount = 0;
    // 91 percent of 12000 dots holds 10920 / 6 = 1820 bars, more than there are, so 500 - 1820 +
    // 13 = -1307 is raised to 1.
    MainState.PrinterPageWidth = 12000;
    Redraw();
    EXPECT_EQ(1, MainState.DispStartDno);
    EXPECT_EQ(1, Settings.RangeStartDno);
    MainState.PrinterCanvas = nullptr;
}

TEST_F(RedrawChartTest, CanvasesByDisplayMode) {
    Settings.SisuPaneMode = 0;
    Redraw();
    EXPECT_EQ(&MainState.ChartBox.Canvas(), ChartCanvases.Chart);
    EXPECT_EQ(nullptr, ChartCanvases.Sisu);
    EXPECT_EQ(&MainState.YYMMDateBox.Canvas(), ChartCanvases.Date);

    Settings.DispMode = 4;
    MainState.ChartRect = TRect{0, 0, 600, 400};
    MainState.SisuRect = TRect{1, 2, 3, 4};
    Redraw();
    EXPECT_EQ(&MainState.MainFormImage.Canvas(), ChartCanvases.Chart);
    EXPECT_EQ(&MainState.MainFormImage.Canvas(), ChartCanvases.PriceAxis);
    EXPECT_EQ(&MainState.DataBox1.Canvas(), ChartCanvases.Data);
    EXPECT_EQ(nullptr, ChartCanvases.Sisu);
    EXPECT_EQ(0, MainState.SisuRect.Bottom);
}

TEST_F(RedrawChartTest, RangeMessagesAndForecastMark) {
    const auto colours = [] {  // the colour table lives in the settings
        SetSettingColor(ciChartBk, 0xE0E0E0);
        SetSettingColor(ciChartStr, 0x0000AA);
    };
    colours();
    // This string is printed in the message, while StartDateText picks the bar, as RangeCases
    // shows, so both have to be set.
    Settings.StartThisPointDate = "01/02/03";
    MainState.StartPointFlag[1] = true;
    MainState.StartDateText = "010203";
    Redraw();
    // The header's list text took the first row.
    EXPECT_EQ("ﾘｽﾄ順全銘柄", MainState.ChartMsgRowText[1]);
    EXPECT_EQ("表示開始位置固定(01/02/03)", MainState.ChartMsgRowText[2]);

    Reset();
    colours();
    MainState.StartPointFlag[3] = true;
    Settings.StartThisPointDate = "01/05/01";
    MainState.StartDateText = "010501";
    Redraw();
    EXPECT_EQ("表示終了位置固定(01/05/01)", MainState.ChartMsgRowText[2]);

    // The forecast mark: a red triangle and stem above the first forecast bar (close 598;
    // x = 93 bars x 6 + 3), 30 to 60 rows above the close's row on the computed scale.
    Reset();
    MainState.YosoDays = 3;
    Redraw();
    // PriceToY uses the scale the redraw has just computed, so it has to be called after it. 598
    // is the close of bar 498, the first of the last three: 500 - 3 + 1.
    const int32_t y = PriceToY(598.0f);
    ASSERT_GT(y, 60);
    const QImage& chart = MainState.ChartBox.Image();
    EXPECT_EQ(TColor{0x0000FF}, QRgbToTColor(chart.pixel(561, y - 51)));  // stem
    EXPECT_EQ(TColor{0x0000FF}, QRgbToTColor(chart.pixel(561, y - 30)));  // tip of the triangle
    EXPECT_EQ(TColor{0x0000FF}, QRgbToTColor(chart.pixel(561, y - 40)));  // its top side
    EXPECT_NE(TColor{0x0000FF}, QRgbToTColor(chart.pixel(561, y - 66)));
}

TEST_F(RedrawChartTest, SeriesTableIsClearedBeforeTheOverlays) {
    (*KabukaIdoSeries1)[10] = 5.0f;
    // The last bar of slot 96 and a value in the user table check that the clearing reaches beyond
    // the first slot and the loaded bars.
    SisuSeriesSlot(96)[12000] = 1.0f;
    UserSisuData[UserSisuSlot(5, 5)][1] = 2.0f;
    Redraw();
    EXPECT_EQ(0.0f, (*KabukaIdoSeries1)[10]);
    EXPECT_EQ(0.0f, SisuSeriesSlot(96)[12000]);
    EXPECT_EQ(0.0f, UserSisuData[UserSisuSlot(5, 5)][1]);

    // The moving averages are computed into the table again for the drawn range.
    MainState.mnKabukaido = true;
    SisuPeriodTable.IdoKind = 1;
    SisuPeriodTable.KabukaIdoPeriod1 = 5;
    Redraw();
    // The mean of the last five closes, 596 to 600, is 598.
    EXPECT_FLOAT_EQ(500.0f - 2.0f + 100.0f, (*KabukaIdoSeries1)[500]);
}

// Values from settings and records that no range can hold end only the stage that reads
// them; the redraw runs on to its end.
TEST_F(RedrawChartTest, OutOfRangeValuesEndOnlyTheirStage) {
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
    };
    const TCase cases[] = {
        {"one bar right from the largest start", [] {
             // INT_MAX + 1 and, in the next case, INT_MIN - 1 do not fit an int32_t, so no moved
             // range exists; the redraw must still go through all its stages.
             MainState.OneCandleMoved = true;
             Settings.RangeStartDno = INT_MAX;
             Settings.RangeEndDno = 10;
         }},
        {"one bar left from the smallest end", [] {
             MainState.OneCandleMovedLeft = true;
             Settings.RangeStartDno = 10;
             Settings.RangeEndDno = INT_MIN;
         }},
        {"virtual trade number beyond the table", [] {
             MainState.mnKasoTrade = true;
             KasoTradeState.NowDno = 500;
         }},
        {"virtual trade end far below", [] {
             MainState.mnKasoTrade = true;
             KasoTradeState.NowDno = 1;
             KasoTradeState.Trades[1].EndDno = INT_MIN;
         }},
        {"more panes than slots", [] {
             Settings.MaxSisu = 9;
             for (int i = 1; i <= 6; ++i) Settings.SisuKinds[i] = 23;
         }},
        {"more forecast bars than bars", [] {
             MainState.YosoDays = 900;
             ScaleRange = 100.0f;
         }},
        {"user chart shift past the range", [] {
             MainState.mnUserChart[1] = true;
             MainState.UserChartLeftDataNum[1] = INT_MAX;
         }},
    };
    for (const TCase& c : cases) {
        Reset();
        Throwing = static_cast<S>(255);
        c.Setup();
        Redraw();
        EXPECT_EQ(NormalStages, Trace) << c.Name;
        // These globals are put back by hand, so that the extreme values of one case do not reach
        // the next.
        ScaleRange = 0.0f;
        KasoTradeState.NowDno = 0;
        KasoTradeState.Trades[1] = TKasoTradeRec{};
    }
}

// The chart loads the issue's drawn lines while it shows them, and forgets the lines of
// the previous issue when it does not.
TEST_F(RedrawChartTest, DrawnLinesAreLoadedOrForgotten) {
    QTemporaryDir dir;
    Settings.DataDir = dir.path().toStdString();
    TLineRec& line = LineTable->Lines[1];
    line.Kind = 1;
    line.Date1 = "010203";
    line.Date2 = "010501";
    line.Price1 = 120.0f;
    line.Price2 = 180.0f;
    LineTable->Count = 1;
    SaveLineFile(1);
    // The table is wiped after saving, so a line found in it after the redraw can only come from
    // the file.
    std::memset(LineTable, 0, sizeof *LineTable);
    MeigaraList->Rec[1].HasLine = 0;

    Settings.DispLineFlag = true;
    MainState.mnLineDisp = true;
    Redraw();
    EXPECT_EQ(1, LineTable->Count);
    EXPECT_EQ(1, LineTable->Lines[1].Kind);
    EXPECT_EQ(1, MeigaraList->Rec[1].HasLine);

    // Kagi draws no lines: the table is emptied.
    Settings.ChartKind = 8;
    Redraw();
    EXPECT_EQ(0, LineTable->Count);
    EXPECT_EQ(0, LineTable->Lines[1].Kind);
}

// A user chart whose macro switches the price chart off leaves the volume strip and the
// date axis; the risk bands then replace the volume with their three bands.
TEST_F(RedrawChartTest, UserChartWithoutPriceChartKeepsTheVolumeStrip) {
    QTemporaryDir dir;
    Settings.DataDir = dir.path().toStdString();
    {
        // The stream closes at the end of this inner block, which writes the text out before the
        // redraw reads the macro file.
        std::ofstream out(dir.path().toStdString() + "/ChartA.sim", std::ios::binary);
        out << "ORGCHART := OFF;\n";
    }
    constexpr uint8_t ciDeki = 15, ciRiskLine = 50;
    SetSettingColor(ciChartBk, 0xE8E8E8);
    SetSettingColor(ciAshiUp, 0x0000E0);
    SetSettingColor(ciAshiDn, 0x00C000);
    SetSettingColor(ciDeki, 0x405060);
    SetSettingColor(ciRiskLine, 0x0000F0);
    SisuPeriodTable.IdoKind = 1;
    const auto count = [](TColor c, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 600; ++x) n += QRgbToTColor(MainState.ChartBox.Image().pixel(x, y)) == c;
        return n;
    };
    MainState.mnDispDekidaka = true;
    MainState.mnUserChart[1] = true;
    Redraw();
    EXPECT_FALSE(MainState.MacroRunState.OrgChart);
    EXPECT_TRUE(MainState.MacroRunState.OrgAllChart);
    EXPECT_GT(count(0x405060, VolumePaneTop, VolumePaneBottom), 50);
    // Neither candle colour may appear in the price pane. The redraw without the user chart is the
    // counter-check: the same two counts must then pass 50.
    EXPECT_EQ(0, count(0x0000E0, 0, PricePaneBottom) + count(0x00C000, 0, PricePaneBottom));

    MainState.mnUserChart[1] = false;
    Redraw();
    EXPECT_TRUE(MainState.MacroRunState.OrgChart);
    EXPECT_GT(count(0x0000E0, 0, PricePaneBottom) + count(0x00C000, 0, PricePaneBottom), 50);

    Settings.RiskSisuFlag = true;
    Redraw();
    EXPECT_EQ(0, count(0x405060, VolumePaneTop, VolumePaneBottom));
    // (500 - 375) / 3 = 41, so the first dividing line is on row 375 + 41 = 416. Only that row is
    // counted, and more than 500 of its 600 dots must have the line's colour.
    const int32_t h = (VolumePaneBottom - VolumePaneTop) / 3;
    EXPECT_GT(count(0x0000F0, VolumePaneTop + h, VolumePaneTop + h + 1), 500);
    EXPECT_NE(0.0f, SisuSeriesTable->Slot[RiskSeries1Slot][MainState.DispEndDno - 5]);
}

// The Shinohara ratio takes the whole indicator image with its nine-line scale.
TEST_F(RedrawChartTest, ShinoharaPaneWithItsScale) {
    const TColor ar = RGB(220, 0, 0), br = RGB(0, 0, 220), scale = RGB(1, 99, 201);
    SetSettingColor(16, ar);
    SetSettingColor(17, br);
    SetSettingColor(7, scale);
    Settings.ChartSinohara = 26;
    // Bars with a range on both sides of the open.
    for (int32_t i = 1; i <= KabukaCount; ++i) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.High = r.Close + 5 + i % 3;
        r.Low = r.Close - 4 - i % 5;
        // The open lies 1 above the close on odd bars and 1 below it on even ones. High minus open
        // is then at least 4 and open minus low at least 3. Bar 1, for example, has its open at
        // +1, high at +6 and low at -5 from the close.
        r.Open = r.Close - 1 + i % 2 * 2;
    }
    auto count = [](const TBitmap& box, TColor colour, int y0, int y1) {
        const QImage& image = box.Image();
        const QColor want = TColorToQColor(colour);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == want;
        return n;
    };
    Redraw();
    // With the flag off the colour must not occur at all, so the later count can only come from
    // the ratio's own line.
    EXPECT_EQ(0, count(MainState.SisuBox, ar, 0, 400));
    Settings.SinoharaFlag = true;
    Redraw();
    EXPECT_GT(count(MainState.SisuBox, ar, 0, 400), 300);
    EXPECT_GT(count(MainState.SisuBox, br, 0, 400), 300);
    // SisuBox is 400 rows: a line every 40 rows.
    for (int k = 1; k <= 9; ++k) EXPECT_GT(count(MainState.SisuBox, scale, 40 * k, 40 * k + 1), 400) << k;
}

TEST_F(RedrawChartTest, BackgroundFetchLineStaysThroughRedraws) {
    // Counts reddish dots in a box near the top of the chart. Limits on red and green are used
    // instead of one exact colour because smoothed text has blended edges.
    const auto redsAtTheTop = [] {
        const QImage image = MainState.ChartBox.Image();
        int n = 0;
        for (int y = 8; y < 30; ++y)
            for (int x = 150; x < 450; ++x)
                if (qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 100) ++n;
        return n;
    };
    MainState.YahooThreadMode = 0;
    KabukaDataState.SourceNo = 5;
    Redraw();
    // Other red marks may fall into the same box, so the count without a fetch is the baseline,
    // and the line must add more than 50 dots to it.
    const int without = redsAtTheTop();
    MainState.YahooThreadRunning = true;
    Redraw();
    EXPECT_GT(redsAtTheTop(), without + 50);
    // Both values are global, so they are put back for the tests that follow.
    MainState.YahooThreadRunning = false;
    KabukaDataState.SourceNo = 0;
}
