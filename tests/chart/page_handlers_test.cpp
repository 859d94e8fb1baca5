/*
 * Drives the main window's page and mouse handlers and checks how they change the chart width, the
 * page state and the cursor. Pages are entered and left through PageControl1Change and
 * PageControl1Changing, which run callbacks registered per page, so a test sees from its own
 * lambda whether a page was shown or applied. The Pages recorder collects window requests, and
 * Aborts counts calls of the macro abort hook. Hooks and page state are global, so SetUp and
 * TearDown both clear the hooks.
 */
#include "chart/page_handlers.h"

#include "chart/cursor_readout_update.h"
#include "chart_fixture.h"
#include "data/chart_geometry.h"
#include "state/main_page_state.h"
#include "data/kigyo_records.h"
#include "platform/message_handler.h"

// Records the chart-page request.
class TPageServices : public TRecordingMainWindowServices {
public:
    void ShowChartPage() override { Calls.push_back("ShowChartPage"); }
};

class PageHandlersTest : public ChartFixture {
protected:
    // The base fixture goes first, then Pages is installed as the window services. The optional
    // lets that happen here instead of at construction, and lets TearDown end it before the base
    // fixture is taken down.
    void SetUp() override {
        ChartFixture::SetUp();
        ClearPageHooks();
        MainPageState = TMainPageState();
        MainState.ChartPageActive = true;
        Pages.Clear();
        pages_.emplace(&Pages);
        SetMacroAbortHook([this] { ++Aborts; });
    }
    void TearDown() override {
        // The hook's lambda holds this, so it must be removed before the fixture object is gone.
        SetMacroAbortHook(nullptr);
        pages_.reset();
        ClearPageHooks();
        ChartFixture::TearDown();
    }
    TPageServices Pages;
    std::optional<TScopedMainWindowServices> pages_;
    int Aborts = 0;
    // One notch is two calls in a fixed order: FormMouseWheel tells whether the mouse is over the
    // chart, then the up or down handler acts.
    void Notches(int n, bool down, bool overChart = true) {
        for (int i = 0; i < n; ++i) {
            FormMouseWheel(overChart);
            down ? FormMouseWheelDown() : FormMouseWheelUp();
        }
    }
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(PageHandlersTest, TabsStandInOrderWithTheirCaptions) {
    const char* captions[] = {"ﾁｬｰﾄ", "銘柄ﾘｽﾄ", "注目編集", "指標", "設定", "表示ﾌﾗｸﾞ",
                              "指数", "ﾃﾞｰﾀ", "ﾗﾝｷﾝｸﾞ", "財務", "投資管理"};
    // The captions stand in the order of TMainPage, so a new page needs its caption at the same
    // position here.
    for (int32_t i = 0; i < MainPageCount; ++i)
        EXPECT_EQ(std::string(captions[i]), MainPageCaption(static_cast<TMainPage>(i))) << i;
    EXPECT_STREQ("ToshiKanriPage", MainPageName(TMainPage::ToshiKanri));
}

TEST_F(PageHandlersTest, SixthNotchOverTheChartStepsTheWidth) {
    Settings.AshiDot = 3;
    // Five notches only fill WheelAccum. The three off the chart leave it at 5, so the single one
    // after them is the sixth: the width goes from 3 to 2, the count returns to 0, and there is
    // one redraw and one abort.
    Notches(5, true);
    EXPECT_EQ(3, Settings.AshiDot);
    EXPECT_EQ(5, MainState.WheelAccum);
    Notches(3, true, false);  // over the price scale: not counted
    EXPECT_EQ(3, Settings.AshiDot);
    Notches(1, true);
    EXPECT_EQ(2, Settings.AshiDot);
    EXPECT_EQ(0, MainState.WheelAccum);
    EXPECT_EQ(1, Pages.Count("ShowMeigaraChart"));
    EXPECT_EQ(1, Aborts);
    EXPECT_EQ(0, MainState.SuppressPaint);

    // Not on the chart page: nothing is counted.
    MainState.ChartPageActive = false;
    Notches(6, true);
    EXPECT_EQ(2, Settings.AshiDot);
}

TEST_F(PageHandlersTest, WidthStepsAndTheirEnds) {
    struct Case {
        int32_t From;
        bool Down;
        int32_t To;
        int Beeps;
    };
    // Negative widths are fractions of a dot: -3 is 1/3. The steps skip 0 and -1, so 1 goes down
    // to -2 and -2 goes up to 1. At the ends, -4 and 20, the width stays and a beep sounds.
    const Case cases[] = {{3, true, 2, 0},   {-3, true, -4, 0}, {-4, true, -4, 1}, {1, true, -2, 0},
                          {-3, false, -2, 0}, {-2, false, 1, 0}, {19, false, 20, 0}, {20, false, 20, 1},
                          {-4, false, -3, 0}, {2, true, 1, 0}};
    for (const Case& c : cases) {
        Reset();
        Messages.Clear();
        Settings.AshiDot = c.From;
        Settings.ReadDataWithinChartFlag = true;
        MainState.mnReadDataWithinChart = true;
        NowMeigaraNo = 1;
        Notches(6, c.Down);
        EXPECT_EQ(c.To, Settings.AshiDot) << c.From << (c.Down ? " down" : " up");
        EXPECT_EQ(c.Beeps, Messages.BeepCount()) << c.From;
        // Ending a downward step at one dot or less also switches off reading data within the
        // chart and zeroes NowMeigaraNo. This holds at the lower end too, where -4 stays -4.
        if (c.Down && c.To <= 1) {
            EXPECT_FALSE(Settings.ReadDataWithinChartFlag);
            EXPECT_FALSE(MainState.mnReadDataWithinChart);
            EXPECT_EQ(0, NowMeigaraNo);
        }
    }
}

TEST_F(PageHandlersTest, StatusLineNamesTheRangeAndTheWidth) {
    Settings.RangeStartDno = 1;
    Settings.RangeEndDno = 30;
    EXPECT_EQ("01/01/01-01/02/02(1/3 Dot)", WheelStatusText(-3));
    EXPECT_EQ("01/01/01-01/02/02(4 Dot)", WheelStatusText(4));
}

TEST_F(PageHandlersTest, ListPageChoosesTheListOfTheDataKind) {
    struct Case {
        uint8_t Kind;
        int32_t From;
        int32_t To;
    };
    // A list number is kept only if it suits the data kind: kind 3 keeps 5 but turns 20 and -1
    // into 1. The other rows are replaced by 21 for kind 6, 19 for kind 0 and 20 for kind 7.
    const Case cases[] = {{3, 20, 1}, {3, 5, 5}, {6, 20, 21}, {0, 3, 19}, {7, -1, 20}, {3, -1, 1}};
    for (const Case& c : cases) {
        Settings.DataKind = c.Kind;
        Settings.MeigaraListNowNo = c.From;
        int shown = 0;
        // The first callback runs when the page is shown. It refers to this round's shown, so it
        // has to be registered again in every round.
        RegisterPageHooks(TMainPage::List, {[&shown] { ++shown; }, nullptr, nullptr});
        PageControl1Change(TMainPage::List);
        EXPECT_EQ(c.To, Settings.MeigaraListNowNo) << int(c.Kind) << " " << c.From;
        EXPECT_EQ(1, shown);
        EXPECT_EQ(2, MainPageState.MeigaraGridButton);
        EXPECT_EQ(1, MainState.SuppressPaint);
        EXPECT_FALSE(MainState.PopupAutoOn);
    }
}

TEST_F(PageHandlersTest, QpacPagesRefuseOtherKindsAndReturnToTheChart) {
    for (TMainPage page : {TMainPage::Chumoku, TMainPage::Sihyo, TMainPage::Data, TMainPage::Ranking,
                           TMainPage::Kessan, TMainPage::ToshiKanri}) {
        Reset();
        Messages.Clear();
        Settings.DataKind = 7;
        bool shown = false;
        RegisterPageHooks(page, {[&shown] { shown = true; }, nullptr, nullptr});
        // Nonzero start values, so the resets to 0 checked below must come from the refusal.
        Settings.RangeStartDno = 50;
        NowMeigaraNo = 1;
        KigyoIndex = 4;
        PageControl1Change(page);
        EXPECT_FALSE(shown) << MainPageName(page);
        EXPECT_EQ(1, Messages.BeepCount());
        EXPECT_EQ(1, Pages.Count("ShowChartPage"));
        EXPECT_EQ(1, Pages.Count("FormPaint"));
        EXPECT_EQ(0, Settings.RangeStartDno);
        EXPECT_EQ(0, NowMeigaraNo);
        EXPECT_EQ(0, KigyoIndex);
        EXPECT_EQ(0, MainState.SuppressPaint);
        EXPECT_TRUE(MainState.PopupAutoOn);
    }
    // The settings pages serve every kind.
    Messages.Clear();
    bool shown = false;
    RegisterPageHooks(TMainPage::Flag, {[&shown] { shown = true; }, nullptr, nullptr});
    // DataKind was last set to 7, the kind the pages above refused.
    PageControl1Change(TMainPage::Flag);
    EXPECT_TRUE(shown);
    EXPECT_EQ(0, Messages.BeepCount());
}

TEST_F(PageHandlersTest, LeavingAPageAppliesItAndTheDataPageReloads) {
    bool applied = false;
    // The second callback is the one run on leaving a page.
    RegisterPageHooks(TMainPage::Flag, {nullptr, [&applied] { applied = true; }, nullptr});
    // The same state that entering the list page sets up; leaving has to undo both parts.
    MainState.SuppressPaint = 1;
    MainState.PopupAutoOn = false;
    PageControl1Changing(TMainPage::Flag);
    EXPECT_TRUE(applied);
    EXPECT_EQ(0, MainState.SuppressPaint);
    EXPECT_TRUE(MainState.PopupAutoOn);

    NowMeigaraNo = 1;
    Settings.ReadDataWithinChartFlag = true;
    PageControl1Changing(TMainPage::Data);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_TRUE(MainState.mnReadDataWithinChart);
}

TEST_F(PageHandlersTest, SihyoPageHoldsTheCountAndMarksItsButton) {
    const int32_t presets[] = {400, 200, 100, 50};
    // The preset slots count from 1, like the buttons, while the local array counts from 0.
    for (int32_t b = 1; b <= 4; ++b) Settings.MaxOtherDataNumSet[b] = presets[b - 1];
    Settings.MaxOtherDataNum = 450;
    Settings.OtherDataPageNo = 0;
    int viewed = 0;
    RegisterSihyoView(1, [&viewed] { ++viewed; });
    // 450 is brought down to 400, which is preset 1, so button 1 is marked. Page number 0 becomes
    // 1, and that page's view runs once.
    RefreshSihyoPage();
    EXPECT_EQ(400, Settings.MaxOtherDataNum);
    EXPECT_EQ(1, MainPageState.OtherDataRedButton);
    EXPECT_EQ(1, Settings.OtherDataPageNo);
    EXPECT_EQ(1, viewed);

    Settings.MaxOtherDataNum = 3;
    // 3 is raised to 5, which matches no preset, so no button is marked.
    RefreshSihyoPage();
    EXPECT_EQ(5, Settings.MaxOtherDataNum);
    EXPECT_EQ(0, MainPageState.OtherDataRedButton);

    OtherDataDotBtnClick(3);
    EXPECT_EQ(100, Settings.MaxOtherDataNum);
    EXPECT_EQ(3, MainPageState.OtherDataRedButton);
}

TEST_F(PageHandlersTest, IndicatorPaneShowsTheReadoutOnlyBesideCompositeCharts) {
    // The read-out's first step draws the price table of the bar under the mouse.
    TRecordingMainWindowServices Services;
    TReadoutDrawers drawers;
    // This drawer writes to the local Services, which hides the fixture's member of the same name.
    drawers.PriceTable = [&Services](int32_t, int32_t bar) {
        Services.Calls.push_back("PriceTable(" + std::to_string(bar) + ")");
    };
    TScopedReadoutDrawers scoped(drawers);
    Settings.ChartKind = 0;
    SisuBoxMouseMove(100, 20);
    // Makes sure x = 100 really lies on a bar; otherwise the name looked up next would be that of
    // bar 0.
    ASSERT_NE(0, XToBarIndex(100));
    EXPECT_LE(1, Services.Count("PriceTable(" + std::to_string(XToBarIndex(100)) + ")"));

    // Month and day: charts 1 and 3 take the cursor, the gap and the edges do not.
    Settings.DispMode = 7;
    // Chart 1 spans 10 to 200, and charts 2 and 3 share 250 to 500. So 5 lies left of them, 220 in
    // the gap and 520 to the right.
    MainState.ThreeChartGeom[1].SlotLeft = 10;
    MainState.ThreeChartGeom[1].SlotRight = 200;
    MainState.ThreeChartGeom[2].SlotLeft = MainState.ThreeChartGeom[3].SlotLeft = 250;
    MainState.ThreeChartGeom[2].SlotRight = MainState.ThreeChartGeom[3].SlotRight = 500;
    for (int32_t x : {5, 220, 520}) {
        // Preset to 7, so a 0 afterwards can only come from the call. The loop below starts from 0
        // for the opposite reason.
        MainState.ChartMouseX = 7;
        SisuBoxMouseMove(x, 20);
        EXPECT_EQ(0, MainState.ChartMouseX) << x;
    }
    // Inside a chart the cross follows the mouse.
    MainState.mnPlusCursor = true;
    for (int32_t x : {100, 300}) {
        MainState.ChartMouseX = 0;
        SisuBoxMouseMove(x, 20);
        EXPECT_NE(0, MainState.ChartMouseX) << x;
    }
    MainState.mnPlusCursor = false;

    Settings.ChartKind = 2;  // a chart without the bar cursor
    Services.Clear();
    SisuBoxMouseMove(100, 20);
    EXPECT_TRUE(Services.Calls.empty());
}

TEST_F(PageHandlersTest, IssueListWheelScrollsOneRowAndSelectsTheTop) {
    // The top row moves from 5 to 6 and the selection jumps from 7 to 6, following the top row
    // instead of moving down by one.
    TGridScroll grid{5, 7, 20};
    MeigaraGridMouseWheelDown(grid);
    EXPECT_EQ(6, grid.TopRow);
    EXPECT_EQ(6, grid.Row);
    // Already at 20, the top row has to stay there.
    grid = {20, 20, 20};
    MeigaraGridMouseWheelDown(grid);
    EXPECT_EQ(20, grid.TopRow);
}
