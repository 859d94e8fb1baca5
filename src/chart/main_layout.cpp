/*
 * Works out the rectangles of the main window's controls in a fixed run of steps that share one
 * pass record, then copies the chart page's geometry to MainState and resizes the chart images.
 * The order matters: bar buttons are chained from the right edge of the one before, the page takes
 * what the bars and data book leave, and the chart, panes and comment line are measured from the
 * page. Steps also write corrected values back to Settings, which later steps read. The pane
 * layout can be run again alone for another issue, on the figures the last full pass left in the
 * layout.
 */
#include "chart/main_layout.h"

#include "chart/chart_colors.h"
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>

TMainLayout MainLayout;

namespace {

using C = TMainControl;

// Indexed by the enum's value, so the order must be that of TMainControl; a name out of place
// would give its widget another control's rectangle.
const char* const kNames[MainControlCount] = {
    "SpeedNotebook", "ToolBarPanel", "ToolBar1", "DataBook", "DataBox1", "CommentPanel",
    "SpinButton1", "PageControl1", "ChartBox", "ChartMemoriBox", "YYMMDateBox", "SisuBox",
    "SisuMemoriBox", "GraphBox", "GraphLeftMemoriBox", "GraphRightMemoriBox",
    "sbLeftAllowButton", "sbRightAllowButton", "sbYosoSimBtn", "sbTimer", "sbTatiaiRateBtn",
    "sbWide", "sbBackBtn", "sbBeforeBtn", "sbNextBtn", "sbMouseSpreadBtn", "sbStartThisPoint",
    "sbNewDataBtn", "sbDispStandard", "sbDispLarg", "sbDispSisu", "sbDispData", "sbInstantP",
    "sbChangeParameter", "sbEditLine", "sbMonth", "sbWeek", "sbDay",
    "sbRosokuAshi", "sbIdoheikin", "sbItimoku", "sbSinyo", "sbGraph", "sbTandoku",
    "sbWideA", "sbWideB", "sbWideC", "sbWideD", "sbWideE", "sbWideF", "sbWideG", "sbWideH",
    "sbWideI", "sbWideJ",
    "DotBtn1", "DotBtn2", "DotBtn3", "DotBtn4", "DotBtn5", "DotBtn6", "DotBtn7", "DotBtn8",
    "sbSearchCode", "sbSearchName", "sbBuyBtn", "sbSellBtn", "sbDotenBtn",
    "sbRealChart", "sbRealBoard", "sbEditHigara", "sbYear",
};

// Loops over button ranges step with this, so they rely on the buttons of a range standing next to
// each other in TMainControl.
C Next(C c, int k = 1) { return static_cast<C>(static_cast<int>(c) + k); }

int32_t Round(double x) { return static_cast<int32_t>(RoundHalfEven(x)); }


// What the steps share.
struct TPass {
    const TMainLayoutInput& In;
    TMainLayout& L;
    // StepChartPage may replace this before the panes are laid out, so later steps use it rather
    // than the caller's index.
    int32_t IssueIndex;
    int32_t b = 0;      // button size
    int32_t s = 0;      // height of the speed-button bar
    int32_t t = 0;      // height of the user toolbar
    int32_t c = 0;      // height of the comment line
    int32_t rows = 0;   // user toolbar rows
    int32_t w = 0;      // width of a wide-display button
};

// Puts button c at x, b x b at the top of the bar, shown.
void PlaceButton(TPass& p, C c, int32_t x, int32_t width) {
    // A width of 0 is allowed: the button then takes no room, but its Left still serves as the
    // anchor for the next one in the chain.
    TControlPlace& at = p.L[c];
    at.Left = x;
    at.Top = 1;
    at.Width = width;
    at.Height = p.b;
    at.Visible = true;
}

// Chains buttons first..last after the right edge of after; gap3 lists those that keep
// 3 pixels from the one before.
void Chain(TPass& p, C after, std::initializer_list<std::pair<C, bool>> buttons) {
    for (const auto& [c, gap] : buttons) {
        const int32_t width = c == C::sbStartThisPoint ? 30 : p.b;
        // Reads the right edge of the button before, so that one must already have been placed in
        // this pass, or the chain hangs on an old position.
        PlaceButton(p, c, p.L[after].Right() + (gap ? 3 : 0), width);
        after = c;
    }
}

void StepBarAndFirstRun(TPass& p) {
    TMainLayout& L = p.L;
    MainState.SuppressPaint = 0;
    // Uses the page width the layout holds on entry, since StepPages sets the new one later. A
    // page 1000 wide with a frame of 4 gives 996 / 11 - 1 = 89.
    L.PageTabWidth = std::max(0, L[C::PageControl1].Width - p.In.PageFrameWidth) / 11 - 1;
    p.b = p.In.ButtonSize;
    // Buttons start at Top 1, so the two extra pixels leave one free above and one below: 24-pixel
    // buttons make a bar of 26.
    p.s = p.b + 2;
    L[C::SpeedNotebook].Height = p.s;
    const int32_t W = p.In.ClientWidth;
    int32_t len = 22 * p.b + 180;
    L.BarClass = TBarClass::Small;
    // The widest class that fits wins. With b = 24 the bar is Full from 1188 pixels, Medium from
    // 948 and Small below that, with a length of 708.
    if (W >= 42 * p.b + 180) {
        L.BarClass = TBarClass::Full;
        len = 42 * p.b + 180;
    } else if (W >= 32 * p.b + 180) {
        L.BarClass = TBarClass::Medium;
        len = 32 * p.b + 180;
    }
    // Centres the bar, or starts it at 1 when it does not fit. A client width of 1200 in class
    // Full gives (1200 - 1188) / 2 = 6.
    const int32_t x0 = len < W ? (W - len) / 2 : 1;
    // In this mode the left arrow has no width and sbYosoSimBtn takes its place at x0. The right
    // arrow is not placed here but at the end of the trade buttons, in StepSearchAndTradeButtons.
    if (MainState.mnKasoTrade) {
        PlaceButton(p, C::sbLeftAllowButton, x0, 0);
        PlaceButton(p, C::sbYosoSimBtn, x0, p.b);
    } else {
        PlaceButton(p, C::sbLeftAllowButton, x0, p.b);
        Chain(p, C::sbLeftAllowButton, {{C::sbRightAllowButton, false}, {C::sbYosoSimBtn, true}});
    }
    Chain(p, C::sbYosoSimBtn,
          {{C::sbTimer, false}, {C::sbTatiaiRateBtn, false}, {C::sbWide, false},
           {C::sbBackBtn, true}, {C::sbBeforeBtn, false}, {C::sbNextBtn, false},
           {C::sbMouseSpreadBtn, true}, {C::sbStartThisPoint, true}, {C::sbNewDataBtn, false},
           {C::sbDispStandard, true}, {C::sbDispLarg, false}, {C::sbDispSisu, false},
           {C::sbDispData, false}});
}

void StepSecondRun(TPass& p) {
    for (C hidden : {C::sbRealChart, C::sbRealBoard, C::sbEditHigara, C::sbYear})
        p.L[hidden].Visible = false;
    // Carries on from sbDispData, the last button of the first run, so StepBarAndFirstRun has to
    // come before.
    Chain(p, C::sbDispData,
          {{C::sbInstantP, false}, {C::sbChangeParameter, false}, {C::sbEditLine, false},
           {C::sbMonth, true}, {C::sbWeek, false}, {C::sbDay, false}});
    // A provisional width: StepKindWideAndDotButtons sets it to 0 again unless the bar is Full.
    p.w = p.b;
}

void StepKindWideAndDotButtons(TPass& p) {
    TMainLayout& L = p.L;
    const bool kinds = L.BarClass != TBarClass::Small;
    int32_t x = L[C::sbDay].Right();
    int32_t kindWidths = 0;
    for (C c = C::sbRosokuAshi; c <= C::sbTandoku; c = Next(c)) {
        // In class Small the kind buttons are placed with width 0, so x stands still and
        // kindWidths stays 0, which lets the dot buttons move up to sbDay.
        PlaceButton(p, c, x, kinds ? p.b : 0);
        x += L[c].Width;
        kindWidths += L[c].Width;
    }
    if (L.BarClass == TBarClass::Full) {
        x = L[C::sbTandoku].Right() + 3;
        for (C c = C::sbWideA; c <= C::sbWideJ; c = Next(c)) {
            PlaceButton(p, c, x, p.w);
            x += p.w;
        }
    } else {
        for (C c = C::sbWideA; c <= C::sbWideJ; c = Next(c)) L[c].Width = 0;
        p.w = 0;
    }
    // Worked out from widths rather than chained, so one formula serves all three classes. With b
    // = 24 the dot buttons start 5 pixels after sbDay in Small, 5 + 144 = 149 in Medium and 5 +
    // 144 + 240 = 389 in Full, where the wide buttons end at 387.
    x = L[C::sbDay].Right() + 5 + kindWidths + 10 * p.w;
    for (C c = C::DotBtn1; c <= C::DotBtn8; c = Next(c)) {
        PlaceButton(p, c, x, p.b);
        x += p.b;
    }
}

void StepSearchAndTradeButtons(TPass& p) {
    TMainLayout& L = p.L;
    TControlPlace& code = L[C::sbSearchCode];
    code.Left = L[C::DotBtn8].Right() + 3;
    code.Top = 1;
    code.Height = p.b;
    code.Width = p.In.SearchCodeWidth;
    TControlPlace& name = L[C::sbSearchName];
    name.Height = p.b;
    name.Left = code.Right();
    name.Top = 1;
    name.Width = p.In.SearchNameWidth;
    // The name box and the trade buttons share the space after the code box, so one of them always
    // gives way. Here the name box shrinks to 0 and the chain ends with the right arrow that the
    // first run left out.
    if (MainState.mnKasoTrade) {
        name.Visible = false;
        name.Width = 0;
        Chain(p, C::sbSearchCode, {{C::sbBuyBtn, false}, {C::sbSellBtn, false},
                                   {C::sbDotenBtn, false}, {C::sbRightAllowButton, false}});
    } else {
        name.Visible = true;
        for (C c : {C::sbBuyBtn, C::sbSellBtn, C::sbDotenBtn}) L[c].Width = 0;
    }
}

void StepBarAndComment(TPass& p) {
    TMainLayout& L = p.L;
    if (Settings.ChartAreaPercent >= 90 || Settings.ChartAreaPercent <= 10) Settings.ChartAreaPercent = 55;
    TControlPlace& bar = L[C::SpeedNotebook];
    bar.Top = 0;
    bar.Left = 1;
    bar.Width = p.In.ClientWidth;
    // The same limit as in ToolBarButtonWidth, so the comment line and the toolbar buttons shrink
    // together.
    const bool narrow = p.In.OuterWidth <= 930;
    L[C::CommentPanel].Height = narrow ? 20 : 25;
    L.ToolBarButtonWidth = ToolBarButtonWidth(p.In.OuterWidth, p.In.ToolCaptionWidth);
}

void StepToolBarSize(TPass& p) {
    TMainLayout& L = p.L;
    TControlPlace& panel = L[C::ToolBarPanel];
    TControlPlace& bar = L[C::ToolBar1];
    p.rows = p.In.ToolBarRows;
    // Rows of 0 keep a hidden toolbar from lowering AvailableHeight. Its sizes are zeroed in the
    // next step.
    if (!Settings.UseToolBarFlag) {
        p.rows = 0;
        return;
    }
    panel.Visible = bar.Visible = true;
    panel.Left = 1;
    if (p.rows > 0) {
        bar.Width = L.ToolBarButtonWidth * p.In.ToolBarPerRow;
        bar.Height = panel.Height = p.In.ToolButtonHeight * p.rows;
    } else {
        bar.Width = bar.Height = panel.Width = panel.Height = 0;
    }
    bar.Left = (p.In.ClientWidth - bar.Width) / 2;
    // A bar that would start beyond a third of the window goes to the left edge instead of the
    // middle. In a client width of 1200, a bar of 600 stays at 300, while one of 300 would start
    // at 450 and is moved to 1.
    if (bar.Left <= 0 || bar.Left > p.In.ClientWidth / 3) bar.Left = 1;
}

void StepToolBarPlaceAndHeight(TPass& p) {
    TMainLayout& L = p.L;
    TControlPlace& panel = L[C::ToolBarPanel];
    TControlPlace& bar = L[C::ToolBar1];
    // Taken from the layout, which still holds a height from an earlier pass if the first step was
    // abandoned.
    p.s = L[C::SpeedNotebook].Height;
    if (Settings.UseToolBarFlag) {
        panel.Visible = bar.Visible = true;
        // The toolbar's height pushes the data book, comment line and page down. It stays 0 when
        // the toolbar is off, whatever height the bar itself keeps.
        p.t = bar.Height;
        panel.Height = p.t;
        panel.Top = p.s + 1;
        bar.Top = 0;
        panel.Left = 0;
        panel.Width = p.In.ClientWidth;
    } else {
        panel.Height = bar.Width = panel.Width = 0;
        p.t = 0;
    }
    // The first condition that holds decides: DispMode 3, then pane mode 2, then the toolbar rows.
    // With a client height of 800 and a bar of 26, pane mode 2 gives 773, up to two rows give 714
    // and three rows 689.
    const int32_t C0 = p.In.ClientHeight;
    if (Settings.DispMode == 3)
        L.AvailableHeight = C0 - p.s + 50;
    else if (Settings.SisuPaneMode == 2)
        L.AvailableHeight = C0 - p.s - 1;
    else if (p.rows <= 2)
        L.AvailableHeight = C0 - p.s - 60;
    else
        L.AvailableHeight = C0 - p.s - 60 - (p.rows - 2) * 25;
}

void StepPages(TPass& p) {
    TMainLayout& L = p.L;
    const TMainState& m = MainState;
    const int32_t W = p.In.ClientWidth;
    const int32_t H = L.AvailableHeight;
    L[C::YYMMDateBox].Height = m.ChartBottomMargin;
    TControlPlace& book = L[C::DataBook];
    // Width 0 is what hides the book from the rest of the step: the page's left edge and width are
    // both derived from it. In DispMode 4 the book keeps the place it had.
    if (!Settings.DispDataFlag) {
        book.Width = 0;
    } else if (Settings.DispMode != 4) {
        book.Visible = true;
        book.Top = p.s + p.t;
        // The minimum is written back to the setting, so other readers of DataArea see the width
        // really used.
        if (Settings.DataArea < 120) Settings.DataArea = 120;
        book.Width = Settings.DataArea;
        book.Height = H - L[C::CommentPanel].Height - p.t + (Settings.SisuPaneMode == 2 ? 38 : 80);
        book.Left = Settings.DataPageRightFlag ? W - book.Width : 0;
    }
    TControlPlace& spin = L[C::SpinButton1];
    if (Settings.DispMode != 4 && (Settings.DispCommentFlag || Settings.KakugenFlag)) {
        // The comment line takes height from the page only when one of its two settings is on and
        // DispMode is not 4.
        p.c = L[C::CommentPanel].Height;
        spin.Visible = true;
        spin.Width = 25;
    } else {
        p.c = 0;
        spin.Width = 0;
    }
    TControlPlace& page = L[C::PageControl1];
    page.Left = Settings.DataPageRightFlag ? 0 : book.Width;
    page.Top = p.s + p.t + p.c;
    page.Width = W - book.Width;
    // Outside pane mode 2 the 55 gives back most of the 60 held back in AvailableHeight. With a
    // client height of 800, a bar of 26, a tab row of 25 and neither toolbar nor comment line,
    // mode 2 gives 773 - 25 = 748 and the others 714 - 25 + 55 = 744.
    page.Height = H - p.c - p.In.PageTabHeight - p.t + (Settings.SisuPaneMode != 2 ? 55 : 0);
    L.PageClientWidth = std::max(0, page.Width - p.In.PageFrameWidth);
    L.PageClientHeight = std::max(0, page.Height - p.In.PageTabHeight - p.In.PageFrameHeight);
    TControlPlace& box = L[C::DataBox1];
    box.Left = box.Top = 0;
    // A hidden book has width 0, which would make this -4 without the clamp.
    box.Width = std::max(0, book.Width - 4);
    box.Height = std::max(0, book.Height - p.In.DataTabHeight - 4);
}

void StepChartPage(TPass& p) {
    TMainLayout& L = p.L;
    TMainState& m = MainState;
    const int32_t pw = L.PageClientWidth;
    const int32_t ph = L.PageClientHeight;
    const int32_t margin = m.ChartBottomMargin;
    const uint8_t mode = Settings.DispMode;
    const bool threeCharts = mode >= 5 && mode <= 7;
    // Stored in the settings because LayoutSisuPanes reads the scale width from there, also when
    // it runs without this step. A text width of 50 gives 60.
    Settings.MemoriArea = p.In.ScaleTextWidth + 10;
    const int32_t area = Settings.MemoriArea;
    TControlPlace& chart = L[C::ChartBox];
    chart.Top = 0;
    // With three charts no room is set aside for a scale beside the chart. In the other modes a
    // page 1000 wide and a scale of 60 leave 1000 - 60 - 8 = 932.
    if (threeCharts) {
        chart.Left = 2;
        chart.Width = pw - 10;
        L[C::SisuMemoriBox].Width = 0;
    } else {
        chart.Left = Settings.MemoriRightFlag ? 0 : area;
        chart.Width = pw - area - 8;
    }
    TControlPlace& sisu = L[C::SisuBox];
    TControlPlace& graph = L[C::GraphBox];
    TControlPlace& date = L[C::YYMMDateBox];
    // Sets the chart's height only; LayoutSisuPanes hangs the panes below it. A mode other than 0
    // to 2 keeps the heights of the previous pass.
    switch (Settings.SisuPaneMode) {
        case 0:
            chart.Visible = true;
            graph.Height = sisu.Height = 0;
            date.Visible = true;
            chart.Height = ph - margin - 28;
            break;
        case 1:
            graph.Height = 0;
            sisu.Visible = true;
            chart.Height = 0;
            break;
        case 2:
            chart.Visible = graph.Visible = sisu.Visible = true;
            // A page 600 high with a date strip of 20 and a rate of 0.55 gives 580 * 0.55 = 319.
            chart.Height = Round((ph - margin) * static_cast<double>(m.ChartAreaRate));
            date.Visible = true;
            break;
        default:
            break;
    }
    TControlPlace& scale = L[C::ChartMemoriBox];
    // Modes 4 to 7 put the scale on the right even when the setting says left. StepCommentPlace
    // reads the flag raised here to place the spin button.
    if (Settings.MemoriRightFlag || (mode >= 4 && mode <= 7)) {
        m.mnMemoriRight = true;
        scale.Left = chart.Width;
    } else {
        scale.Left = 0;
    }
    scale.Width = area;
    scale.Top = 0;
    scale.Height = ph;
    date.Top = chart.Height;
    date.Height = margin;
    date.Left = Settings.MemoriRightFlag ? chart.Left : area;
    date.Width = chart.Width;
    // Index 0 is replaced for data kind 3. This must happen before the panes are laid out, since
    // whether the graph area shows depends on the issue.
    if (Settings.DataKind == 3 && p.IssueIndex == 0) p.IssueIndex = Settings.QNoBefore;
}

void StepCommentPlace(TPass& p) {
    TMainLayout& L = p.L;
    TControlPlace& comment = L[C::CommentPanel];
    TControlPlace& spin = L[C::SpinButton1];
    comment.Left = Settings.DataPageRightFlag ? 1 : L[C::DataBook].Width + 1;
    // Leaves room for the spin button, whose width StepPages has set to 25 or 0.
    comment.Width = L.PageClientWidth - spin.Width - 2;
    comment.Top = p.s + 1 + p.t;
    // Runs last because it needs the chart's right edge and the scale side. With the data book on
    // the left the button follows the panel; with the book on the right it is set back from the
    // edge of the page control or of the chart.
    if (spin.Visible) {
        if (!Settings.DataPageRightFlag)
            spin.Left = comment.Right();
        else if (MainState.mnMemoriRight)
            spin.Left = L[C::PageControl1].Width - spin.Width - 5;
        else
            spin.Left = L[C::ChartBox].Right() - spin.Width;
        spin.Top = comment.Top;
        spin.Height = comment.Height;
    }
}

// Whether the graph area left of the indicator pane is shown for issue n.
bool GraphAreaShown(int32_t n) {
    if (MainState.UseGraphCanvas || CanShowKigyoGraph(n)) return true;
    if (Settings.DataKind == 6 && Settings.SayaGraphFlag) return true;
    return Settings.DataKind == 3 && Settings.SimSonekiZuFlag &&
           (IsSimulationOn() || Settings.SignFlags[0] || Settings.SignFlags[2] || Settings.SignFlags[3]);
}

}  // namespace

const char* MainControlName(TMainControl c) {
    const int i = static_cast<int>(c);
    // Count and values beyond it give an empty name instead of a read past the table.
    return i >= 0 && i < MainControlCount ? kNames[i] : "";
}

void ComputeAreaRates() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    // Checked only in pane mode 2; the limits 10 and 90 themselves pass.
    if (s.SisuPaneMode == 2 && (s.ChartAreaPercent < 10 || s.ChartAreaPercent > 90)) s.ChartAreaPercent = 55;
    if (s.ChartKind == 8 || s.ChartKind == 9 || s.ChartKind == 10) {
        // Changes the setting itself, so later steps of the pass also see the pane as off. Nothing
        // here turns it on again when another chart kind is chosen.
        s.SisuPaneMode = 0;
        m.ChartAreaRate = 0.96f;
    } else if (s.SisuPaneMode == 0) {
        m.ChartAreaRate = 0.96f;
    } else {
        m.ChartAreaRate = static_cast<float>(s.ChartAreaPercent) / 100.0f;
    }
    if (s.GraphAreaPercent < 10 || s.GraphAreaPercent > 90) s.GraphAreaPercent = 24;
    m.GraphAreaRate = static_cast<float>(s.GraphAreaPercent) / 100.0f;
}

int32_t ToolBarButtonWidth(int32_t outerWidth, int32_t captionWidth) {
    return std::max(outerWidth <= 930 ? 25 : 30, captionWidth);
}

namespace {
// Holds the row count handed in for the last layout, even if the toolbar is switched off.
int32_t UserToolBarRows = 0;
}  // namespace

int32_t LaidOutUserToolBarRows() { return UserToolBarRows; }

void ComputeMainLayout(const TMainLayoutInput& in, int32_t issueIndex, TMainLayout& layout) {
    TPass p{in, layout, issueIndex};
    // The outer guard covers ComputeAreaRates: a fault there skips all the steps, and the code
    // below then publishes the layout as it was.
    Guarded([&] {
        ComputeAreaRates();
        if (Settings.DispCommentFlag) MainState.mnComment = true;
        Guarded([&] { StepBarAndFirstRun(p); });
        Guarded([&] { StepSecondRun(p); });
        Guarded([&] { StepKindWideAndDotButtons(p); });
        Guarded([&] { StepSearchAndTradeButtons(p); });
        Guarded([&] { StepBarAndComment(p); });
        Guarded([&] { StepToolBarSize(p); });
        Guarded([&] { StepToolBarPlaceAndHeight(p); });
        Guarded([&] { StepPages(p); });
        Guarded([&] { StepChartPage(p); });
        // Takes the pass's index, which StepChartPage may have changed, and the caller's layout,
        // not MainLayout.
        Guarded([&] { LayoutSisuPanes(p.IssueIndex, layout); });
        Guarded([&] { StepCommentPlace(p); });
    });
    // The redraw reads the chart page's geometry from the shared state.
    TChartControls& ctl = MainState.Controls;
    MainState.ClientWidth = in.ClientWidth;
    MainState.ClientHeight = in.ClientHeight;
    MainState.CommentPanel.Width = layout[C::CommentPanel].Width;
    ctl.PageControlLeft = layout[C::PageControl1].Left;
    ctl.PageControlWidth = layout[C::PageControl1].Width;
    ctl.PageClientWidth = layout.PageClientWidth;
    ctl.PageClientHeight = layout.PageClientHeight;
    ctl.ChartBoxLeft = layout[C::ChartBox].Left;
    ctl.DataBookWidth = layout[C::DataBook].Width;
    ctl.ToolBarHeight = layout[C::ToolBarPanel].Height;
    UserToolBarRows = in.ToolBarRows;
    ctl.GraphBoxLeft = layout[C::GraphBox].Left;
    ctl.GraphBoxTop = layout[C::GraphBox].Top;
    ctl.PageColor = GetSettingColor(ciChartBk);
    // Comes after all steps, so each image gets the final size of its box.
    SizeChartImages(layout);
}

void LayoutSisuPanes(int32_t issueIndex, TMainLayout& L) {
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    const int32_t area = s.MemoriArea;
    const int32_t margin = m.ChartBottomMargin;
    const TControlPlace& chart = L[C::ChartBox];
    TControlPlace& sisu = L[C::SisuBox];
    TControlPlace& sisuScale = L[C::SisuMemoriBox];
    TControlPlace& graph = L[C::GraphBox];
    TControlPlace& left = L[C::GraphLeftMemoriBox];
    TControlPlace& right = L[C::GraphRightMemoriBox];
    L.IssueIndex = issueIndex;
    if (s.SisuPaneMode == 2)
        sisuScale.Visible = true;
    else
        sisuScale.Width = 0;
    // Builds on the chart's height and the page's client height, so a full pass must have set
    // them. In a page of 600 with a chart of 319 and a strip of 20, the pane starts at 339 and is
    // 600 - 319 - 20 - 2 = 259 high.
    sisu.Top = chart.Height + margin;
    sisu.Height = std::max(0, L.PageClientHeight - chart.Height - margin - 2);
    sisuScale.Top = chart.Height + L[C::YYMMDateBox].Height;
    const uint8_t mode = s.DispMode;
    const bool threeCharts = mode >= 5 && mode <= 7;
    // Collapses the graph's two scales. They get a width again only in the graph branch below,
    // with the scale on the right.
    if (threeCharts || !CanShowKigyoGraph(issueIndex) || !s.MemoriRightFlag) left.Width = right.Width = 0;
    if (threeCharts) {
        L[C::YYMMDateBox].Left = 0;
        SisuBoxShiftX = 0;
        graph.Width = 0;
        sisuScale.Left = sisuScale.Width = 0;
        sisu.Left = chart.Left;
        sisu.Width = chart.Width;
    } else if (GraphAreaShown(issueIndex)) {
        graph.Visible = true;
        graph.Top = sisu.Top;
        graph.Height = sisu.Height;
        // The graph takes its share of the chart's width and the pane gets the rest less one
        // scale. A chart of 932, a rate of 0.24 and a scale of 60 give a graph of 224, a shift of
        // 284 and a pane of 648.
        const int32_t g = Round(chart.Width * static_cast<double>(m.GraphAreaRate));
        graph.Width = g;
        SisuBoxShiftX = g + area;
        if (s.MemoriRightFlag) {
            // The two graph scales split one scale width between them. In the same example the
            // left one covers 0 to 30, the graph 30 to 254 and the right one 254 to 284, where the
            // pane begins.
            for (TControlPlace* scale : {&left, &right}) {
                scale->Top = graph.Top;
                scale->Height = graph.Height;
                scale->Width = area / 2;
            }
            left.Left = 0;
            right.Left = left.Width + g;
            graph.Left = left.Width;
        } else {
            graph.Left = chart.Left;
        }
        sisuScale.Width = area;
        sisu.Width = chart.Width - g - area;
        if (s.MemoriRightFlag) {
            // Lines the pane's scale up with the chart's: 224 + 648 + 60 = 932, the chart's width.
            sisuScale.Left = g + sisu.Width + area;
            sisu.Left = left.Width + right.Width + g;
        } else {
            // With scales on the left the pane's scale stands between graph and pane. The graph
            // runs from 60 to 284, the scale to 344 and the pane to 992, which is also the chart's
            // right edge.
            sisuScale.Left = SisuBoxShiftX;
            sisu.Left = area + SisuBoxShiftX;
        }
    } else {
        SisuBoxShiftX = 0;
        graph.Width = 0;
        sisuScale.Width = area;
        sisu.Width = chart.Width;
        sisu.Left = chart.Left;
        // Without a graph area the pane spans the chart's full width, and its scale sits straight
        // below the chart's scale.
        sisuScale.Left = s.MemoriRightFlag ? L[C::ChartMemoriBox].Left : 0;
    }
    sisuScale.Height = sisu.Height;
    // With the chart alone there is no pane to show under the date strip, nor the graph
    // area beside the panes with its two scales.
    const bool panes = s.SisuPaneMode != 0;
    // Overrides the visibility set earlier, so it has to stay at the end. The graph is only ever
    // hidden here; showing it is left to the branch that gave it a width.
    sisu.Visible = panes;
    sisuScale.Visible = panes;
    left.Visible = right.Visible = panes;
    if (!panes) graph.Visible = false;
}

void LayoutSisuPanes(int32_t issueIndex) {
    LayoutSisuPanes(issueIndex, MainLayout);
    // The panes' widths can change with the issue, so their images must follow.
    SizeChartImages(MainLayout);
}

void SizeChartImages(const TMainLayout& L) {
    TMainState& m = MainState;
    const std::pair<TBitmap*, C> boxes[] = {
        {&m.ChartBox, C::ChartBox},       {&m.ChartMemoriBox, C::ChartMemoriBox},
        {&m.YYMMDateBox, C::YYMMDateBox}, {&m.SisuBox, C::SisuBox},
        {&m.SisuMemoriBox, C::SisuMemoriBox}, {&m.GraphBox, C::GraphBox},
        {&m.GraphLeftMemoriBox, C::GraphLeftMemoriBox},
        {&m.GraphRightMemoriBox, C::GraphRightMemoriBox}, {&m.DataBox1, C::DataBox1},
    };
    for (const auto& [image, c] : boxes) {
        const TControlPlace& at = L[c];
        // Differences can turn negative in a very small window: a page width of 0 with a scale of
        // 60 makes the chart -68 wide, and its image becomes empty.
        const int32_t w = std::max(0, at.Width);
        const int32_t h = std::max(0, at.Height);
        // An image whose size is unchanged is left alone and keeps what is drawn on it.
        if (image->Width() != w || image->Height() != h) image->SetSize(w, h);
    }
}

TMainColors GetMainColors() {
    TMainColors c;
    c.Form = GetSettingColor(0);
    c.ToolBar = GetSettingColor(81);
    c.ToolBarText = GetSettingColor(86);
    c.SpeedBar = GetSettingColor(80);
    c.SpeedBarText = GetSettingColor(85);
    return c;
}

bool TakesSpeedBarTextColor(TMainControl c) {
    if (!IsSpeedButton(c)) return false;
    // The listed controls are the exceptions; a speed button added to the enum takes the text
    // colour unless it is named here.
    switch (c) {
        case C::sbInstantP: case C::sbChangeParameter: case C::sbEditLine:
        case C::sbEditHigara: case C::sbSearchCode: case C::sbSearchName:
            return false;
        default:
            return true;
    }
}

bool FollowsFlatLook(TMainControl c) {
    if (!IsSpeedButton(c)) return false;
    // The search boxes and trade buttons keep their own look. Here too a new button follows the
    // rule by default.
    switch (c) {
        case C::sbSearchCode: case C::sbSearchName: case C::sbBuyBtn: case C::sbSellBtn:
        case C::sbDotenBtn:
            return false;
        default:
            return true;
    }
}
