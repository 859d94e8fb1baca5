/*
 * Runs what has to happen when the main window changes pages, when the mouse moves over the
 * indicator pane, and when the wheel alters the bar width. Pages register hooks: leaving a page
 * runs its Apply, and PageControl1Change then prepares the shared state before it runs Show of the
 * new page. The chart page is handled directly, and a page that the current data kind does not
 * allow leads back to it. Wheel events are first counted and change the width only when enough
 * have come. The indicator page picks its content from a table of views by the page number in
 * Settings.
 */
#include "chart/page_handlers.h"

#include "chart/chart_messages.h"
#include "chart/cursor_readout_update.h"
#include "chart/cross_cursor.h"
#include "chart/display_commands.h"
#include "chart/main_layout.h"
#include "chart/settings_menu_sync.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "data/state_queries.h"
#include "platform/faults.h"
#include "platform/window_services.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cstdlib>
#include <map>

namespace {

// NeedsQpac marks pages that PageControl1Change opens only while the data kind is 3.
struct TPageRow {
    const char* Name;
    const char* Caption;
    bool NeedsQpac;
};

// Rows are found by the number of the TMainPage value, so their order must follow that
// enumeration. A row out of place would give a page another's name, caption and data rule.
const TPageRow kPages[MainPageCount] = {
    {"ChartPage", "ﾁｬｰﾄ", false},      {"ListPage", "銘柄ﾘｽﾄ", false},
    {"ChumokuPage", "注目編集", true},  {"SihyoPage", "指標", true},
    {"SetteiPage", "設定", false},      {"FlagPage", "表示ﾌﾗｸﾞ", false},
    {"SisuPage", "指数", false},        {"DataPage", "ﾃﾞｰﾀ", true},
    {"RankingPage", "ﾗﾝｷﾝｸﾞ", true},   {"KessanPage", "財務", true},
    {"ToshiKanriPage", "投資管理", true},
};

// The array is built on first use, so hooks can be registered at any time during start-up. The
// returned reference is the stored entry itself and assigning to it replaces the hooks.
TPageHooks& Hooks(TMainPage page) {
    static TPageHooks hooks[MainPageCount];
    return hooks[static_cast<int32_t>(page)];
}

std::map<int32_t, std::function<void()>>& SihyoViews() {
    static std::map<int32_t, std::function<void()>> views;
    return views;
}

// Calling an empty std::function throws, so hooks that nobody has set are skipped here.
void Run(const std::function<void()>& f) {
    if (f) f();
}

TMainWindowServices& Window() { return MainWindowServices(); }

// Holds one hook at a time. A click on the chart, AbortMacroRun and a completed wheel step run it.
std::function<void()>& MacroAbortHook() {
    static std::function<void()> hook;
    return hook;
}

void AbortMacro() { Run(MacroAbortHook()); }

// Takes back the paint suppression and the popup stop that PageControl1Change has just set, and
// resets the positions before asking for the paint.
void ChartPageSteps() {
    MainState.SuppressPaint = 0;
    MainState.PopupAutoOn = true;
    Settings.RangeStartDno = 0;
    NowMeigaraNo = 0;
    KigyoIndex = 0;
    Window().FormPaint();
}

// Runs the chart page's steps itself after switching, with a beep to tell the user that the chosen
// page was refused.
void BackToChart() {
    WarningBeep();
    Window().ShowChartPage();
    ChartPageSteps();
}

// The list the list page opens with for the data kind.
void ChooseListForDataKind() {
    // A reference into Settings, so the choice is stored. Data kinds 0, 7 and 6 force lists 19, 20
    // and 21. Kind 3 leaves those three for list 1 but keeps any other: 20 becomes 1, while 5
    // stays 5.
    int32_t& no = Settings.MeigaraListNowNo;
    if (no < 0) no = 1;
    switch (Settings.DataKind) {
        case 3: if (no >= 19 && no <= 21) no = 1; break;
        case 0: no = 19; break;
        case 7: no = 20; break;
        case 6: no = 21; break;
        default: break;
    }
}

// Whether x of the indicator pane lies beside the charts of a composite display.
bool OutsideCompositeCharts(int32_t x) {
    const TThreeChartSlot* g = MainState.ThreeChartGeom;
    // In mode 5, with slots 100 to 300 and 320 to 500, x = 100 is outside, 300 inside, 310 in the
    // gap and outside, 320 inside and 501 outside.
    switch (Settings.DispMode) {
        case 6: return x <= g[1].SlotLeft || (x > g[1].SlotRight && x < g[2].SlotLeft);
        case 5:
            return x <= g[2].SlotLeft || (x > g[2].SlotRight && x < g[3].SlotLeft) || x > g[3].SlotRight;
        // Month and day: charts 1 and 3, as the chart image follows them.
        case 7: return x <= g[1].SlotLeft || (x > g[1].SlotRight && x < g[3].SlotLeft) || x > g[3].SlotRight;
        default: return false;
    }
}

bool ChartKindFollowsCursor(int32_t kind) {
    return kind == 0 || (kind >= 3 && kind <= 7) || (kind >= 11 && kind <= 15);
}

// The read-out measures from the left of the graph area when a graph stands left of the
// panes.
bool GraphShownLeft() {
    const TSettingsRec& s = Settings;
    const TMainState& m = MainState;
    if (s.DataKind >= 3 && s.DataKind <= 5 && m.KigyoDataOpen && (m.mnDispKigyoGraph || m.mnDispKigyoData) &&
        CanShowKigyoGraph(m.MeigaraIndex))
        return true;
    // Data kinds 3 to 5 also arrive here when their graph is not shown, and give false.
    return s.DataKind == 6 && s.SayaGraphFlag;
}

std::string SlashedDate(int32_t dno) {
    // Without price data or with a bar number out of range the text is empty, so the status line
    // still gets its dash.
    if (KabukaData == nullptr || dno < 0 || dno > KabukaCount) return std::string();
    const std::string d = KabukaData->Rec[dno].Date.Str();
    if (d.size() < 6) return d;
    // "250314" becomes "25/03/14". Dates shorter than six characters were returned unchanged
    // above, which keeps these cuts within the text.
    return d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4, 2);
}

// The count must be a multiple of 3 and at least 5, so 3 is not enough and 6 is the first that is.
// WheelStep then resets it, so a width step takes six events. Direction is not counted: the sixth
// event decides it.
bool WheelStepDue() {
    const int32_t n = MainState.WheelAccum;
    return n % 3 == 0 && MainState.ChartPageActive && n >= 5;
}

void WheelStep(bool down) {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    // Painting is held back until the width, the buttons and their captions agree, and released
    // just before the chart is drawn.
    m.SuppressPaint = 1;
    ReleaseDotButtons();
    if (down) {
        s.AshiDot = NarrowerAshiDot(s.AshiDot);
        // At one dot a bar or narrower, reading data within the chart is switched off, flag and
        // check alike. Widening again does not switch it back on.
        if (s.AshiDot <= 1) {
            s.ReadDataWithinChartFlag = false;
            m.mnReadDataWithinChart = false;
            NowMeigaraNo = 0;
        }
    } else {
        s.AshiDot = WiderAshiDot(s.AshiDot);
    }
    DotWidthCommonSteps();
    CaptionDotButtons();
    m.WheelAccum = 0;
    m.SuppressPaint = 0;
    AbortMacro();
    Window().ShowMeigaraChart();
    // Written after the redraw, so that it names the range now drawn and stays on it.
    ShowChartMessage(0, false, GetSettingColor(10), WheelStatusText(s.AshiDot));
}

}  // namespace

const char* MainPageName(TMainPage page) { return kPages[static_cast<int32_t>(page)].Name; }
const char* MainPageCaption(TMainPage page) { return kPages[static_cast<int32_t>(page)].Caption; }
bool PageNeedsQpac(TMainPage page) { return kPages[static_cast<int32_t>(page)].NeedsQpac; }

void SetMacroAbortHook(std::function<void()> abort) { MacroAbortHook() = std::move(abort); }

// Replaces the page's whole set of hooks; a member left empty in the new set is not filled from
// the old one.
void RegisterPageHooks(TMainPage page, TPageHooks hooks) { Hooks(page) = std::move(hooks); }

// Drops the indicator views as well, so nothing captured by a hook or view is called afterwards.
void ClearPageHooks() {
    for (int32_t i = 0; i < MainPageCount; ++i) Hooks(static_cast<TMainPage>(i)) = TPageHooks();
    SihyoViews().clear();
}

void PageControl1Changing(TMainPage leaving) {
    Guarded([leaving] {
        MainState.PopupAutoOn = true;
        MainState.SuppressPaint = 0;
        switch (leaving) {
            case TMainPage::Data:
                NowMeigaraNo = 0;
                // The menu check is brought back to the settings flag when the data page is left.
                MainState.mnReadDataWithinChart = Settings.ReadDataWithinChartFlag;
                break;
            default: break;
        }
        // The list keeps its own top row; the other pages save what they edited.
        Run(Hooks(leaving).Apply);
    });
}

// Treats the page still shown as the one being left, so its Apply hook runs just as on a page
// change.
void PageControl1Exit(TMainPage shown) { PageControl1Changing(shown); }

void PageControl1Change(TMainPage shown) {
    Guarded([shown] {
        TMainState& m = MainState;
        MainPageState.MeigaraGridButton = 2;
        // Leaving the list page puts back the data kind and issue of its entry.
        MainPageState.NotedDataKind = Settings.DataKind;
        MainPageState.NotedMeigaraIndex = m.MeigaraIndex;
        MainPageState.ListPageActive = shown == TMainPage::List;
        m.LineEditArmed = false;
        Window().EndLineEdit();
        // Stays set for the pages other than the chart; PageControl1Changing clears it when such a
        // page is left.
        m.SuppressPaint = 1;
        m.PopupAutoOn = false;
        // Returns before the hooks, so a Show hook registered for the chart page is not run from
        // here.
        if (shown == TMainPage::Chart) {
            ChartPageSteps();
            return;
        }
        // Done before the Show hook at the end, so that the list page opens with the list chosen
        // here.
        if (shown == TMainPage::List) ChooseListForDataKind();
        if (shown == TMainPage::Chumoku) {
            MainPageState.ChumokuGridMeigara = MainPageState.ChumokuGridRow = MainPageState.ChumokuGridCol = 0;
            // Edit modes 1 and 2 are kept from the last visit; anything else becomes 1.
            if (m.ChumokuEditMode != 1 && m.ChumokuEditMode != 2) m.ChumokuEditMode = 1;
        }
        // For example, the ranking page under data kind 0 beeps and returns to the chart, and its
        // Show hook is not run.
        if (PageNeedsQpac(shown) && Settings.DataKind != 3) {
            BackToChart();
            return;
        }
        Run(Hooks(shown).Show);
    });
}

void SisuBoxMouseMove(int32_t x, int32_t y) {
    Guarded([x, y] {
        TMainState& m = MainState;
        m.LineEditArmed = false;
        if (OutsideCompositeCharts(x)) {
            // Needs the last noted position, so it must come before the coordinates are set to
            // zero.
            if (m.mnPlusCursor) DrawPlusCursor(m.ChartMouseX, m.ChartMouseY, Settings.PlusCursorPenWidth);
            m.ChartMouseX = m.ChartMouseY = 0;
            return;
        }
        if (!ChartKindFollowsCursor(Settings.ChartKind) || m.MeigaraIndex <= 0 || !m.KabukaLoadedOk ||
            KabukaCount < 1)
            return;
        // Above the chart, so that only the cross's vertical line shows.
        if (m.mnPlusCursor) MoveCrossCursor(m.ChartMouseX, m.ChartMouseY, x + SisuBoxShiftX, -10);
        // The read-out's x starts further left than the pane when a graph is shown: x = 50 with a
        // graph of 200 and a scale of 40 gives 290.
        int32_t readoutX = x;
        if (GraphShownLeft())
            readoutX += MainLayout[TMainControl::GraphBox].Width + MainLayout[TMainControl::SisuMemoriBox].Width;
        UpdateCursorReadout(readoutX, y);
    });
}

void ChartBoxClick() { AbortMacro(); }

void AbortMacroRun() { AbortMacro(); }

// Counts events in both directions, and only over the chart while its page is active.
void FormMouseWheel(bool overChart) {
    if (MainState.ChartPageActive && overChart) ++MainState.WheelAccum;
}

void FormMouseWheelDown() {
    if (WheelStepDue()) Guarded([] { WheelStep(true); });
}

void FormMouseWheelUp() {
    if (WheelStepDue()) Guarded([] { WheelStep(false); });
}

// Widths run 3, 2, 1, -2, -3, -4; a negative width means that many bars to a dot. From 1 the step
// goes straight to -2, and at -4 it beeps and stays.
int32_t NarrowerAshiDot(int32_t w) {
    if (w <= -4) {
        WarningBeep();
        return -4;
    }
    if (w == -3) return -4;
    if (w == -2) return -3;
    if (w == 1) return -2;
    return w - 1;
}

int32_t WiderAshiDot(int32_t w) {
    int32_t n;
    if (w == -4) n = -3;
    else if (w == -3) n = -2;
    else if (w == -2) n = 1;
    else n = w + 1;
    // Reached with 0 only from -1; 0 is no usable width, so it becomes 1.
    if (n == 0) n = 1;
    // The widest is 20: a step from 20 gives 21, beeps and returns 20.
    if (n > 20) {
        WarningBeep();
        n = 20;
    }
    return n;
}

std::string WheelStatusText(int32_t w) {
    const std::string range = SlashedDate(Settings.RangeStartDno) + "-" + SlashedDate(Settings.RangeEndDno);
    // A width of -3 reads "(1/3 Dot)" and one of 5 reads "(5 Dot)".
    if (w < 1) return range + "(1/" + std::to_string(std::abs(w)) + " Dot)";
    return range + "(" + std::to_string(w) + " Dot)";
}

void MeigaraGridMouseWheelDown(TGridScroll& grid) {
    if (grid.TopRow < grid.LastRow) ++grid.TopRow;
    // The selected row follows the top row, even at the end of the list, where the top row no
    // longer moves.
    grid.Row = grid.TopRow;
}

void MeigaraGridMouseWheelUp(TGridScroll&) {}

void RegisterSihyoView(int32_t pageNo, std::function<void()> view) { SihyoViews()[pageNo] = std::move(view); }

void RefreshSihyoPage() {
    Guarded([] {
        TSettingsRec& s = Settings;
        Run(Hooks(TMainPage::Sihyo).Resize);
        if (s.OtherDataPageNo == 0) s.OtherDataPageNo = 1;
        // The number shown is kept within 5 to 400 before it is compared with the buttons'
        // presets.
        if (s.MaxOtherDataNum < 5) s.MaxOtherDataNum = 5;
        if (s.MaxOtherDataNum > 400) s.MaxOtherDataNum = 400;
        MainPageState.OtherDataRedButton = 0;
        // The first of the four presets equal to the number marks its button; 0 stays when none
        // matches.
        for (int32_t b = 1; b <= 4; ++b)
            if (s.MaxOtherDataNumSet[b] == s.MaxOtherDataNum) {
                MainPageState.OtherDataRedButton = b;
                break;
            }
        const auto view = SihyoViews().find(s.OtherDataPageNo);
        if (view != SihyoViews().end()) Run(view->second);
    });
}

// Runs a view without changing the stored page number and outside Guarded, so a fault reaches the
// caller. False means no view is registered under the number.
bool RunSihyoView(int32_t pageNo) {
    const auto view = SihyoViews().find(pageNo);
    if (view == SihyoViews().end() || !view->second) return false;
    view->second();
    return true;
}

void OtherDataDotBtnClick(int32_t button) {
    if (button < 1 || button > 4) return;
    Settings.MaxOtherDataNum = Settings.MaxOtherDataNumSet[button];
    RefreshSihyoPage();
}

// The form's result is not looked at: page 12 is chosen and refreshed however the form was closed.
void SelectGyoshuBtnClick() {
    ShowModalForm("TSelectGyoshuForm");
    Settings.OtherDataPageNo = 12;
    RefreshSihyoPage();
}

void SelectReitBtnClick() {
    ShowModalForm("TSelectReitForm");
    Settings.OtherDataPageNo = 16;
    RefreshSihyoPage();
}
