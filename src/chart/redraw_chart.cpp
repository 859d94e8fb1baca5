/*
 * Redraws the whole chart of one issue as a fixed sequence of stages: controls and canvases, bar
 * range, pane units and price scale, then the panes, signs, lines and memo. A TRedrawPass record
 * carries widths, counts and saved flags between stages, while the range, rectangles and scales
 * live in the global Settings and MainState. Stages run through Stage have a guard of their own,
 * so a fault costs that stage and the drawing goes on. The order matters, because later stages
 * read what earlier ones computed, and the chart flags are held off before the switches are read.
 */
#include "chart/redraw_chart.h"

#include "chart/chart_colors.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart/chart_history.h"
#include "chart/chart_kind.h"
#include "chart/chart_messages.h"
#include "chart/chart_title.h"
#include "chart/chart_range.h"
#include "chart/chart_surfaces.h"
#include "chart/data_book.h"
#include "chart/download_status.h"
#include "chart/fibonacci_lines.h"
#include "chart/gengetu_lines.h"
#include "chart/line_drawing.h"
#include "chart/macro_display_switches.h"
#include "chart/memo_box.h"
#include "chart/arms_pandf.h"
#include "chart/movement_charts.h"
#include "chart/price_axis.h"
#include "chart/price_pane.h"
#include "chart/price_scale.h"
#include "chart/risk_bands.h"
#include "chart/sign_stages.h"
#include "chart/signal_system_title.h"
#include "chart/user_chart_stage.h"
#include "indicators/sisu_scale.h"
#include "core/color_table.h"
#include "data/comment_panel.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "data/chart_units.h"
#include "data/date_text.h"
#include "data/line_files.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/dekidaka_ido.h"
#include "indicators/ichimoku.h"
#include "indicators/kairi.h"
#include "indicators/shinohara.h"
#include "indicators/sisu_kinds.h"
#include "platform/faults.h"
#include "signals/sign_trades.h"
#include "state/sim_grids.h"
#include "state/kaso_trade.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

// Set anew by ChooseCanvases in each pass that gets that far and read by the drawing stages after
// it. A redraw nested in HeikinReentry sets it too, so no stage should keep a copy across that
// call.
TChartCanvases ChartCanvases;

namespace {

// RedrawStageName indexes this table with the enum value, so the entries must stand in the order
// of TRedrawStage. The assertion below catches a missing or extra name, but not two names swapped.
const char* const StageNames[] = {
    "Controls",   "Clearing",     "Preparation",   "Range",           "Units",
    "SignHits",   "DataBook",     "SuppressFlags", "SimResults",      "Switches",
    "Overlays",   "Impulse",      "PricePane",     "ExitLine",        "HeikinReentry",
    "UserCharts", "SisuPanes",    "SystemTradeMarks", "Chugensen",    "ThreePointCharge",
    "OwnSigns",   "Simulations",  "TankiSigns",    "CompanyPanels",   "Forecast",
    "RestoreFlags", "Fibonacci",  "Lines",         "DownloadStatus",  "FibonacciAgain",
    "History",    "Memo",         "End",
};
static_assert(sizeof StageNames / sizeof StageNames[0] == static_cast<size_t>(TRedrawStage::End) + 1);

TRedrawStageHook StageHook;

constexpr TColor MessageRed = 0x0000FF;
constexpr uint8_t ImpulseMacdKind = 29;
constexpr int32_t ImpulseConstant = 7;

enum class TStep : uint8_t { Next, Stop };

// Runs one stage inside its guard: a fault ends the stage and the redraw goes on.
template <typename Fn>
TStep Stage(TRedrawStage stage, Fn&& fn) {
    try {
        if (StageHook) StageHook(stage);
        return fn();
    } catch (...) {
        return TStep::Next;
    }
}

// Announces a stage without a guard of its own. A fault in the hook or in the stage's code goes to
// the guard around the whole group and skips the rest of that group.
void Enter(TRedrawStage stage) {
    if (StageHook) StageHook(stage);
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. NaN
// and infinity are refused first, because converting them to an integer has no defined result.
int32_t RoundInt(double x) {
    if (!std::isfinite(x)) throw ERangeError("round");
    return CheckedNarrow(static_cast<int64_t>(std::nearbyint(x)));
}

bool KindIn(std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (Settings.ChartKind == k) return true;
    return false;
}

bool AnyUserChart() {
    for (int k = 1; k <= 5; ++k)
        if (MainState.mnUserChart[k]) return true;
    return false;
}

bool DrawingMode() {
    const int m = Settings.DispMode;
    return m == 3 || (m >= 5 && m <= 8);
}

// What one redraw pass carries from stage to stage.
struct TRedrawPass {
    bool ClearFirst = true;
    int32_t& IssueIndex;
    bool FullCanvas = false;
    int32_t PaneCount = 0;     // indicator panes n
    int32_t SimDispCount = 0;  // summed-indicator panes of the simulations
    int32_t DotWidth = 0;      // candle width w
    int32_t ChartWidth = 0;    // W
    bool DrawPrice = true;
    bool DrawAverage = false;
    bool LastPriceDue = false;  // the price pane was drawn: its last-price box follows the scale
    // The eleven flags held off for this pass.
    bool Remembered = false;
    bool OwnSignF1 = false;
    bool UserChartFlags[6] = {};
    bool SimFlags[6] = {};
};

// k runs from 1 to 5. Entry 0 is null so that the numbers match the settings' names, and callers
// dereference the result without a test. SimFlag follows the same rule.
bool* UserChartFlag(int k) {
    bool* const flags[6] = {nullptr, &Settings.UserChart1Flag, &Settings.UserChart2Flag,
                            &Settings.UserChart3Flag, &Settings.UserChart4Flag,
                            &Settings.UserChart5Flag};
    return flags[k];
}

bool* SimFlag(int k) {
    bool* const flags[6] = {nullptr, &Settings.SgnUser1Flag, &Settings.SgnUser2Flag,
                            &Settings.SgnUser3Flag, &Settings.SgnUser4Flag, &Settings.SgnUser5Flag};
    return flags[k];
}

// ---------------------------------------------------------------------------------------
// Steps 2 to 4

void ApplyControls(TRedrawPass& pass) {
    TChartControls& ctl = MainState.Controls;
    MainState.LabelX.Visible = false;
    MainState.LabelY.Visible = false;
    if (!AnyUserChart()) MainState.UseGraphCanvas = false;
    pass.FullCanvas = IsFullCanvasUserChartOn();
    TBitmap& chart = MainState.ChartBox;
    if (pass.FullCanvas) {
        MainState.SuppressPaint = 1;
        ctl.YYMMDateBoxVisible = ctl.ChartMemoriBoxVisible = ctl.SisuMemoriBoxVisible = false;
        ctl.GraphBoxVisible = ctl.GraphLeftMemoriBoxVisible = ctl.GraphRightMemoriBoxVisible = false;
        ctl.SisuBoxVisible = ctl.DataBookVisible = false;
        ctl.PageControlLeft = 1;
        ctl.PageControlWidth = MainState.ClientWidth;
        ctl.ChartBoxLeft = 1;
        chart.SetSize(ctl.PageClientWidth - 10,
                      ctl.PageClientHeight - MainState.ChartBottomMargin - 28);
        ctl.PageTabsHidden = true;
        ctl.MenusDisabled = true;
    } else if (!ctl.ChartMemoriBoxVisible || !ctl.SisuMemoriBoxVisible) {
        ctl.ChartMemoriBoxVisible = ctl.SisuBoxVisible = ctl.YYMMDateBoxVisible = true;
        if (Settings.DispMode != 4) ctl.DataBookVisible = true;
        ctl.PageControlWidth = MainState.ClientWidth - ctl.DataBookWidth;
        if (Settings.DataPageRightFlag) {
            ctl.PageControlLeft = 1;
            MainState.mnDataPageRight = true;
            ctl.ChartBoxLeft = 0;
        } else {
            ctl.PageControlLeft = ctl.DataBookWidth;
            ctl.ChartBoxLeft = MainState.ChartMemoriBox.Width();
        }
        // The bitmap takes the page width less the scale box and 8 pixels, and the price share of
        // the height. A page of 1000 by 600 with a scale box of 60, a bottom margin of 20 and a
        // rate of 0.7 gives 932 by 406.
        chart.SetSize(ctl.PageClientWidth - MainState.ChartMemoriBox.Width() - 8,
                      RoundInt((ctl.PageClientHeight - MainState.ChartBottomMargin) *
                               static_cast<double>(MainState.ChartAreaRate)));
        ctl.MenusDisabled = false;
        ctl.PageTabsHidden = false;
    }
}

// Display modes 4 to 7 skip clearing and framing unless UseGraphCanvas is set, so what is already
// on those canvases stays. The clearing must come before the frames, which it would otherwise
// wipe.
void ClearAndFrame(const TRedrawPass& pass) {
    const int mode = Settings.DispMode;
    if (!MainState.UseGraphCanvas && mode >= 4 && mode <= 7) return;
    if (pass.ClearFirst) ClearChartCanvases(true, pass.IssueIndex);
    FrameImage(MainState.ChartBox, ciChartBk, ciChartWaku);
    // The background fetch's line stays on the chart until the fetch ends.
    if (MainState.YahooThreadRunning) ShowDownloadStatus(clRed, "");
    // Full-canvas charts and the chart kinds not listed here get only the chart's own frame; the
    // scale, date and indicator boxes are left alone.
    if (pass.FullCanvas || !KindIn({0, 2, 3, 4, 5, 11, 14, 15})) return;
    if (Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2) {
        FrameImage(MainState.SisuBox, ciChartBkSisu, ciChartSisuWaku);
        FrameImage(MainState.SisuMemoriBox, ciChartBkMemori, ciChartBkMemori);
        TBitmap& graph = MainState.GraphBox;
        TCanvas& g = graph.Canvas();
        g.Pen.Color = GetSettingColor(ciChartWaku);
        g.Pen.Style = psSolid;
        g.Pen.Width = 1;
        g.Pen.Mode = pmCopy;
        g.Rectangle(0, 0, graph.Width(), graph.Height());
    }
    FrameImage(MainState.ChartMemoriBox, ciChartBkMemori, ciChartBkMemori);
    FrameImage(MainState.YYMMDateBox, ciChartBkMemori, ciChartBkMemori);
}

// Picks the target canvases by display mode: the window's bitmaps for 5 to 8, the main form image
// for the chart, price axis and date in 4, and the printer for everything in 3. The set is built
// in a local and stored whole, so a canvas from the previous mode cannot linger in it.
void ChooseCanvases() {
    TMainState& m = MainState;
    TChartCanvases c;
    const int mode = Settings.DispMode;
    const bool panes = Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2;
    if (mode == 8 || (mode >= 5 && mode <= 7)) {
        c.Data = &m.DataBox1.Canvas();
        c.Chart = &m.ChartBox.Canvas();
        c.PriceAxis = &m.ChartMemoriBox.Canvas();
        c.Date = &m.YYMMDateBox.Canvas();
        if (mode != 8 || panes) {
            c.Sisu = &m.SisuBox.Canvas();
            c.SisuAxis = &m.SisuMemoriBox.Canvas();
        }
    } else if (mode == 4) {
        TCanvas* own = &m.MainFormImage.Canvas();
        c.Data = &m.DataBox1.Canvas();
        c.Chart = c.PriceAxis = c.Date = own;
    } else if (mode == 3) {
        c.Data = c.Chart = c.Sisu = c.PriceAxis = c.SisuAxis = c.Date = m.PrinterCanvas;
    }
    ChartCanvases = c;
    // Mode 8 draws on whole bitmaps and so works without rectangles. They must be emptied before
    // ChartTopY is taken from ChartRect below, or prices would be shifted by an old panel's top.
    if (mode == 8) m.DataAreaRect = m.ChartRect = m.SisuRect = TRect{};
    if (mode == 4) m.SisuRect = TRect{};
    // Scaled prices and volumes are moved down by the chart rectangle's top (a grid panel's row).
    m.ChartTopY = m.ChartRect.Top;
    // These factors are multiplied into pane positions, as in SisuPaneTop, so a value left from
    // another mode would displace the indicator panes here.
    if (mode >= 5 && mode <= 8) m.ScaleX = m.ScaleY = m.ScalePen = m.ScaleTitle = 1.0f;
}

// False: the redraw ends here (a repaint while printing).
bool Prepare(TRedrawPass& pass) {
    ClearChartMessages();
    if (Settings.DispMode == 3) {
        // Only the redraw that brings the count to 1 goes on; later ones end here until the count
        // is set back to 0 elsewhere. Stopping at INT32_MAX keeps the counter from overflowing.
        if (MainState.PrintRedrawCount < INT32_MAX) MainState.PrintRedrawCount += 1;
        if (MainState.PrintRedrawCount != 1) return false;
    }
    const bool daily = Settings.AshiKind == 0;
    // Daily bars and the other bar kinds keep separate pane counts. PaneCount later sets both the
    // indicator step in SetPaneUnits and the number of turns in SisuPanes.
    pass.PaneCount = daily ? Settings.MaxSisu : Settings.ShuashiMaxSisu;
    pass.SimDispCount = daily ? Settings.SimMaxDispSumSisu : Settings.SimShuashiMaxDispSumSisu;
    MainState.ChartMouseX = 0;
    MainState.ChartMouseY = 0;
    ChooseCanvases();
    return true;
}

// ---------------------------------------------------------------------------------------
// Step 5

void ShowEmptySeries(int32_t issueIndex) {
    const int32_t i = static_cast<int32_t>(CheckedIndex(issueIndex, 1, MaxMeigaraCount));
    const TMeigaraRec& rec = MeigaraList->Rec[i];
    const int32_t code = rec.Code;
    const std::string text = GetSijoName(MeigaraInfo->Rec[i].Sijo) + " " + rec.Name.Str() + "(" +
                             NumToText(static_cast<float>(code)) + ")のデータはゼロです。";
    ShowCommentPanelText(MainState.CommentPanel, MessageRed, std::string(), text);
}

// First bar 1..KabukaCount dated on or after the start-point date; 0 when none.
int32_t FirstBarFrom(const std::string& date) {
    const int32_t last = std::min(KabukaCount, MaxBarCount);
    for (int32_t i = 1; i <= last; ++i) {
        const int c = CompareDateStr(KabukaData->Rec[i].Date.View(), date);
        if (c == 0 || c == 1) return i;
    }
    return 0;
}

// The drawn and shown starts stay at bar 1 or later, the ends at the last loaded bar or
// earlier.
void ClampRanges() {
    int32_t* starts[2] = {&MainState.DispStartDno, &Settings.RangeStartDno};
    int32_t* ends[2] = {&MainState.DispEndDno, &Settings.RangeEndDno};
    for (int k = 0; k < 2; ++k) {
        if (*starts[k] < 1) *starts[k] = 1;
        if (*ends[k] > KabukaCount) *ends[k] = KabukaCount;
    }
}

bool VisibleRange() {
    return CalcVisibleRange(ChartBarsWidth(), MainState.DispStartDno, MainState.DispEndDno);
}

// The drawn range by the first case that applies. False: nothing to show.
bool ChooseRange(const TRedrawPass& pass, bool& kasoCase) {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    const int32_t w = pass.DotWidth;
    const int32_t width = ChartBarsWidth();
    kasoCase = false;
    if (m.mnKasoTrade && KasoTradeState.NowDno >= 1) {
        // A full table (100) still shows the last trade's range.
        TKasoTradeRec& rec = KasoTradeState.Trades[std::min(KasoTradeState.NowDno, KasoTradeRecordCount)];
        int32_t b = CalcBarsInWidth(width, w);
        if (s.AshiDot <= 5) b = CheckedSub(b, 3);
        int32_t e = rec.EndDno;
        // With b at 100, a trade ending at bar 250 is shown from 150. One ending at bar 60 would
        // start at -40, so the range is set to 1 to 101 instead and keeps its length.
        int32_t st = CheckedSub(e, b);
        if (st < 1) {
            st = 1;
            e = CheckedAdd(b, 1);
        }
        // The adjusted range is written back into the trade's record, so the next redraw starts
        // from this end bar and not from the original one.
        rec.StartDno = st;
        rec.EndDno = e;
        m.DispStartDno = s.RangeStartDno = st;
        // The drawn range runs on to the last loaded bar, while the shown range ends at the
        // trade's bar e.
        m.DispEndDno = KabukaCount;
        s.RangeEndDno = e;
        kasoCase = true;
        ClampRanges();
        return true;
    }
    // Reached when no trade has been entered yet or the mode was off already. Clearing the flag
    // here also lets Lines and History, which test it, work in this pass.
    m.mnKasoTrade = false;
    const bool arrows = m.LeftArrowPressed || m.RightArrowPressed;
    if (m.OneCandleMoved) {
        // Both ends move by one bar, so the number of bars shown stays the same. At the last bar
        // there is nowhere to go: the move flags are dropped and the general calculation takes
        // over. The move to the left mirrors this at bar 1.
        if (s.RangeEndDno < KabukaCount) {
            s.RangeStartDno = CheckedAdd(s.RangeStartDno, 1);
            s.RangeEndDno = CheckedAdd(s.RangeEndDno, 1);
            m.DispStartDno = s.RangeStartDno;
            m.DispEndDno = s.RangeEndDno;
        } else {
            m.OneCandleMoved = false;
            m.mnMoveRight1Rosoku = false;
            return VisibleRange();
        }
    } else if (m.OneCandleMovedLeft) {
        if (s.RangeStartDno > 1) {
            s.RangeStartDno = CheckedSub(s.RangeStartDno, 1);
            s.RangeEndDno = CheckedSub(s.RangeEndDno, 1);
            m.DispStartDno = s.RangeStartDno;
            m.DispEndDno = s.RangeEndDno;
        } else {
            m.OneCandleMovedLeft = false;
            m.mnMoveLeft1Rosoku = false;
            return VisibleRange();
        }
    } else if (m.StartPointFlag[0]) {
        // the range stays as it is
    } else if (!arrows && m.StartPointFlag[1]) {
        const int32_t i = FirstBarFrom(m.StartDateText);
        if (i == 0) return VisibleRange();
        s.RangeStartDno = m.DispStartDno = i;
        // The end is derived from the pinned start: bar 200 with room for 100 bars gives 294. It
        // may lie past the loaded bars, which ClampRanges corrects below.
        m.DispEndDno = CheckedSub(CheckedAdd(i, CalcBarsInWidth(width, w)), 6);
        s.RangeEndDno = m.DispEndDno;
    } else if (m.StartPointFlag[2]) {
        m.DispEndDno = s.RangeEndDno;
        // Here the end is fixed and the start follows from it: an end at bar 300 with room for 100
        // bars gives a start at 204.
        m.DispStartDno = CheckedAdd(CheckedSub(m.DispEndDno, CalcBarsInWidth(width, w)), 4);
        s.RangeStartDno = m.DispStartDno;
    } else if (!arrows && m.StartPointFlag[3]) {
        const int32_t i = FirstBarFrom(m.StartDateText);
        if (i == 0) return VisibleRange();
        s.RangeEndDno = m.DispEndDno = i;
        m.DispStartDno = std::max(1, CheckedAdd(CheckedSub(i, CalcBarsInWidth(width, w)), 4));
        s.RangeStartDno = m.DispStartDno;
    } else {
        return VisibleRange();
    }
    ClampRanges();
    return true;
}

// False: the redraw ends here.
bool RangeStep(TRedrawPass& pass) {
    ShowSignalSystemTitle();
    if (KabukaCount == 0) {
        ShowEmptySeries(pass.IssueIndex);
        return false;
    }
    SetPaneEdges(MainState.ChartBox.Height(), Settings.ChartKind == ChartKindHeikinCandle);
    pass.DotWidth = CandleDotWidth();
    // memset fills the table with one byte value, so the width is limited to 0 to 255; a larger
    // one would otherwise be cut to its low byte.
    std::memset(AshiDotTable->Dot, std::clamp(pass.DotWidth, 0, 255), sizeof AshiDotTable->Dot);
    bool kasoCase = false;
    if (!ChooseRange(pass, kasoCase)) return false;
    // The virtual-trade range is final: the user chart's shift below is not applied to it, and the
    // arrow flags are left as they are.
    if (kasoCase) return true;
    // ChooseRange has used the arrow flags by now. Left set, they would override the pinned dates
    // again in the next redraw.
    MainState.LeftArrowPressed = false;
    MainState.RightArrowPressed = false;
    // Only the first checked user chart counts, hence the break. It moves the shown range and
    // leaves the drawn one: with a shift of 20 and 210 bars loaded, 101 to 200 becomes 121 to 210,
    // because the end stops at the last bar.
    for (int k = 1; k <= 5; ++k) {
        if (!MainState.mnUserChart[k]) continue;
        const int32_t shift = MainState.UserChartLeftDataNum[k];
        Settings.RangeStartDno = CheckedAdd(Settings.RangeStartDno, shift);
        Settings.RangeEndDno = std::min(CheckedAdd(Settings.RangeEndDno, shift), KabukaCount);
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Step 6

void PrinterRange(const TRedrawPass& pass) {
    MainState.sbDispData = false;
    const double p = MainState.PrinterPageWidth;
    const int32_t c = RoundInt(p - 0.02 * p - 0.07 * p);
    const int32_t b = CheckedDiv(c, RoundInt(static_cast<double>(pass.DotWidth) * MainState.ScaleX));
    const int32_t lead = CheckedAdd(5, CheckedDiv(50, pass.DotWidth));
    MainState.DispStartDno = CheckedAdd(CheckedSub(MainState.DispEndDno, b), lead);
    Settings.RangeStartDno = CheckedAdd(CheckedSub(Settings.RangeEndDno, b), lead);
    ClampRanges();
}

// ---------------------------------------------------------------------------------------
// Step 7

void RememberFlags(TRedrawPass& pass) {
    pass.OwnSignF1 = Settings.SignFlags[0];
    for (int k = 1; k <= 5; ++k) {
        pass.UserChartFlags[k] = *UserChartFlag(k);
        pass.SimFlags[k] = *SimFlag(k);
    }
    // Set only after all the copies are made. If a fault comes earlier, RestoreFlags does nothing,
    // and no half-filled copies are written into the settings.
    pass.Remembered = true;
    if (Settings.DispMode != 4 && !KindIn({8, 9, 10, 14, 15})) return;
    Settings.SignFlags[0] = false;
    MainState.mnSGNQuelba = false;
    for (int k = 1; k <= 5; ++k) {
        *UserChartFlag(k) = false;
        *SimFlag(k) = false;
        MainState.mnUserChart[k] = false;
        MainState.mnSGNUser[k] = false;
    }
}

// The working flags in MainState have no saved copies of their own. They are set from the saved
// settings, so after this step both places hold the same values.
void RestoreFlags(const TRedrawPass& pass) {
    if (!pass.Remembered) return;
    Settings.SignFlags[0] = pass.OwnSignF1;
    MainState.mnSGNQuelba = pass.OwnSignF1;
    for (int k = 1; k <= 5; ++k) {
        *UserChartFlag(k) = pass.UserChartFlags[k];
        MainState.mnUserChart[k] = pass.UserChartFlags[k];
        *SimFlag(k) = pass.SimFlags[k];
        MainState.mnSGNUser[k] = pass.SimFlags[k];
    }
}

// Resets the macro state to its defaults, then lets the switches of a user chart or, if that call
// returns false, of a simulation change it. The reset is needed in each pass because these values
// are global and would carry over from the chart drawn before.
void Switches(TRedrawPass& pass) {
    TMainState& m = MainState;
    m.MacroRunState.OrgChart = true;
    m.MacroRunState.OrgIdoHeikin = true;
    m.MacroRunState.OrgAllChart = true;
    m.MacroRunState.DispDekidaka = true;
    m.MacroRunState.ChartMemori = 1;
    m.MacroRunState.UseUserCanvas = 0;
    TMacroDisplaySwitches sw;
    if (Settings.DispMode != 4 && (ReadUserChartSwitches(sw) || ReadSimSwitches(sw))) {
        m.MacroRunState.OrgIdoHeikin = !sw.NoIdoHeikin;
        m.MacroRunState.OrgChart = !sw.NoChart;
        m.MacroRunState.OrgAllChart = !sw.NoAllChart;
        pass.FullCanvas = sw.FullCanvas;
    }
    if (m.MacroRunState.OrgAllChart) DrawChartTitle(ChartCanvases.Chart, pass.IssueIndex);
    // The price pane is dropped only when a user chart is on and its switches turn the normal
    // chart off. With OrgAllChart off this stays true, but PricePane tests that flag itself and
    // draws nothing.
    pass.DrawPrice = !(m.MacroRunState.OrgAllChart && AnyUserChart() && !m.MacroRunState.OrgChart);
    const TSettingsRec& s = Settings;
    if (m.MacroRunState.UseUserCanvas || !m.MacroRunState.OrgIdoHeikin || !m.MacroRunState.OrgAllChart)
        pass.DrawAverage = false;
    else
        pass.DrawAverage = s.TrendLineFlag || m.mnKabukaido || s.EnvelopeFlag || s.ParabolicFlag ||
                           s.BollingerFlag;
}

void Overlays(const TRedrawPass& pass) {
    // Cleared before the early return below, so indicator values of the previous issue or range do
    // not remain when this pass draws no overlays.
    if (SisuSeriesTable != nullptr) std::memset(SisuSeriesTable, 0, sizeof *SisuSeriesTable);
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    if (!KindIn({0, 1, 3, 4, 5, 11, 12, 14, 15}) || m.MacroRunState.UseUserCanvas || !m.MacroRunState.OrgAllChart) return;
    if (s.RiskSisuFlag && s.DispMode != 4 && SisuSeriesTable != nullptr)
        DrawRiskSisu(m.DispStartDno, m.DispEndDno, KabukaData, ChartCanvases.Chart, false,
                     pass.IssueIndex, SisuSeriesTable->Slot[RiskSeries1Slot],
                     SisuSeriesTable->Slot[RiskSeries1Slot + 1],
                     SisuSeriesTable->Slot[RiskSeries1Slot + 2]);
    const bool averages = s.TrendLineFlag || m.mnKabukaido || s.ParabolicFlag || s.EnvelopeFlag;
    // Bollinger bands are enough by themselves to make this call, even for chart kind 11. The
    // other averages need DrawAverage and a kind other than 11.
    if ((pass.DrawAverage && s.ChartKind != 11 && averages) || s.BollingerFlag)
        DispKabukaIdo(KabukaIdoGlobalArgs(m.DispStartDno, m.DispEndDno, SisuDrawChart,
                                          ChartCanvases.Chart));
    // The volume scale is the price scale's; until it is computed DataMaxVolume stays 0.
    if (s.DekidakaIdoFlag && !m.mnSinyoZan && DataMaxVolume != 0.0f)
        DispDekidakaIdo(DekidakaIdoGlobalArgs(m.DispStartDno, m.DispEndDno, SisuDrawChart,
                                              ChartCanvases.Chart));
}

// The arguments of kind k's entry for pane paneNo at row y of the indicator canvas.
TSisuPaneArgs PaneArgs(const TRedrawPass& pass, int32_t k, int32_t y, int32_t paneNo) {
    TSisuPaneArgs args = SisuKindArgs(k, MainState.DispStartDno, MainState.DispEndDno, SisuDrawChart,
                                      ChartCanvases.Sisu, y, paneNo);
    args.IssueIndex = pass.IssueIndex;
    return args;
}

void Impulse(const TRedrawPass& pass) {
    if (!Settings.InpulseSystemFlag) return;
    const TSisuEntry entry = SisuKindEntry(ImpulseMacdKind);
    if (entry == nullptr) return;
    TSisuPaneArgs args = PaneArgs(pass, ImpulseMacdKind, 0, 0);
    // PaneArgs fills in the arguments for the MACD kind, and Kind is replaced afterwards. In the
    // other order the replacement would be lost.
    args.Kind = ImpulseConstant;
    entry(args);
}

// The price pane in the bars' own chart kinds, the ARMS and point-and-figure charts, the
// contract-month lines of a commodity or the price-movement charts.
void PricePane(TRedrawPass& pass) {
    const TMainState& m = MainState;
    if (!pass.DrawPrice && m.MacroRunState.OrgAllChart && !Settings.RiskSisuFlag)
        DrawVolumeAndDates(m.DispStartDno, m.DispEndDno, KabukaData, ChartCanvases.Chart, true,
                           pass.IssueIndex, ChartCanvases.Date);
    if (!pass.DrawPrice || !m.MacroRunState.OrgAllChart) return;
    if (Settings.ChartKind == 2) {
        DrawARMS(m.DispStartDno, m.DispEndDno, KabukaData, ChartCanvases.Chart, ChartCanvases.Date,
                 1, pass.IssueIndex);
        return;
    }
    if (Settings.ChartKind == 10) {
        DrawPandF(m.DispStartDno, m.DispEndDno, KabukaData, ChartCanvases.Chart);
        return;
    }
    const bool allContracts = Settings.DataKind == 6 && Settings.AllGengetuFlag;
    // Chart kinds 8 and 9 are let through to DrawMovementPricePane even when all contract months
    // are shown. If it does not take the pane, the test after it keeps the candles from being
    // drawn.
    if (allContracts && Settings.ChartKind != 8 && Settings.ChartKind != 9) {
        DrawGengetuLines(ChartCanvases.Chart, ChartCanvases.Date, 1, pass.IssueIndex);
        return;
    }
    if (DrawMovementPricePane(m.DispStartDno, m.DispEndDno, ChartCanvases.Chart, ChartCanvases.Date,
                              pass.IssueIndex))
        return;
    if (allContracts) return;
    DrawKabukaChart(true, m.DispStartDno, m.DispEndDno, KabukaData, ChartCanvases.Chart,
                    ChartCanvases.Date, true, pass.IssueIndex);
    DrawMovementOverCandles(m.DispStartDno, m.DispEndDno, ChartCanvases.Chart, ChartCanvases.Date,
                            pass.IssueIndex);
    if (Settings.ChartKind == ChartKindIchimoku)
        DispIchimoku(
            IchimokuGlobalArgs(m.DispStartDno, m.DispEndDno, SisuDrawChart, ChartCanvases.Chart));
    // Reached only on the candle path and only when nothing before it has thrown. The UserCharts
    // stage reads it to decide whether the last-price box is drawn.
    pass.LastPriceDue = true;
}

void HeikinReentry(const TRedrawPass& pass) {
    const TMainState& m = MainState;
    if (Settings.ChartKind == ChartKindHeikinCandle && m.MacroRunState.OrgChart && m.MacroRunState.OrgAllChart &&
        !m.MacroRunState.UseUserCanvas) {
        // The kind must change before the nested call. While it stays at ChartKindHeikinCandle,
        // the inner redraw would come back here and call itself without end.
        SetChartKind(ChartKindHeikin, Settings.KabukaIdoFlag);
        RedrawChart(pass.ClearFirst, pass.IssueIndex);
    }
    const std::string date = Settings.StartThisPointDate.Str();
    const TColor color = GetSettingColor(ciChartStr);
    // The texts say that the start or the end of the display is fixed, with the date. They are
    // written after the nested redraw because its Prepare step clears the chart messages.
    if (m.StartPointFlag[0] || m.StartPointFlag[1])
        ShowChartMessage(0, false, color, "表示開始位置固定(" + date + ")");
    else if (m.StartPointFlag[2] || m.StartPointFlag[3])
        ShowChartMessage(0, false, color, "表示終了位置固定(" + date + ")");
}

void UserCharts(const TRedrawPass& pass) {
    DrawCheckedUserCharts(ChartCanvases.Chart, ChartCanvases.Date, pass.IssueIndex);
    Settings.SavedLogChartFlag = Settings.DispLogChartFlag;
    if (MainState.MacroRunState.OrgAllChart && !pass.FullCanvas &&
        !(Settings.DataKind == 6 && Settings.AllGengetuFlag))
        DrawPriceScale(ChartCanvases.PriceAxis, ChartCanvases.Chart, true, pass.ChartWidth,
                       pass.IssueIndex);
}

void SisuPanes(const TRedrawPass& pass) {
    if (!(Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2) || pass.FullCanvas ||
        !MainState.MacroRunState.OrgAllChart || !DrawingMode())
        return;
    if (Settings.SinoharaFlag) {
        // The Shinohara ratio fills the indicator area alone and scales itself.
        if (ShinoharaSeriesAR == nullptr || ShinoharaSeriesBR == nullptr) return;
        // DispSisuShinohara returns its extremes through high and low, and the scales are drawn
        // with them. The ordinary panes further down pass 0 for both.
        int32_t high = 0, low = 0;
        DispSisuShinohara(MainState.DispStartDno, MainState.DispEndDno, 0, KabukaData, ChartCanvases.Sisu, 0,
                          SisuDrawChart, pass.IssueIndex, *ShinoharaSeriesAR, *ShinoharaSeriesBR, high, low);
        DrawSisuPaneScales(true, ChartCanvases.Sisu, ChartCanvases.SisuAxis, pass.IssueIndex, high, low,
                           IdoRateOutValue);
        return;
    }
    for (int32_t i = 1; i <= pass.PaneCount; ++i) {
        const int32_t k = Settings.SisuKinds[i];
        // An empty slot is skipped but keeps its place, since a pane's position depends on i.
        // Chart kinds 8 and 10 draw no indicator at all, yet the scales after the loop are still
        // drawn.
        if (k <= 0 || Settings.ChartKind == 8 || Settings.ChartKind == 10) continue;
        TCanvas* canvas = ChartCanvases.Sisu;
        if (Settings.DispMode == 3 && canvas != nullptr) canvas->Pen.Width = 2;
        // A pane's lines and marks stay in its own rows, whatever its values.
        if (canvas != nullptr) canvas->SetClipRect(SisuPaneRect(i, canvas->Width()));
        try {
            CallSisuEntry(k, PaneArgs(pass, k, SisuPaneTop(i), i));
        } catch (...) {
            // The clip is lifted before the fault goes on, or all later drawing on this canvas
            // would stay confined to one pane. The rethrow ends the loop, so the remaining panes
            // and the scales are missing from this redraw.
            if (canvas != nullptr) canvas->ResetClip();
            throw;
        }
        if (canvas != nullptr) canvas->ResetClip();
    }
    DrawSisuPaneScales(true, ChartCanvases.Sisu, ChartCanvases.SisuAxis, pass.IssueIndex, 0, 0,
                       IdoRateOutValue);
}

// The seven sign and panel stages, each in its own guard; false when the simulation stage
// ended the redraw.
bool SignStages(TRedrawPass& pass) {
    if (!(Settings.SisuPaneMode == 0 || Settings.SisuPaneMode == 2) || pass.FullCanvas ||
        !MainState.MacroRunState.OrgAllChart || !DrawingMode())
        return true;
    TSignStageArgs args;
    args.IssueIndex = pass.IssueIndex;
    args.DotWidth = pass.DotWidth;
    args.Chart = ChartCanvases.Chart;
    args.Sisu = ChartCanvases.Sisu;
    Stage(TRedrawStage::SystemTradeMarks, [&] { SystemTradeMarkStage(args); return TStep::Next; });
    Stage(TRedrawStage::Chugensen, [&] { ChugensenStage(args); return TStep::Next; });
    Stage(TRedrawStage::ThreePointCharge, [&] { ThreePointChargeStage(args); return TStep::Next; });
    Stage(TRedrawStage::OwnSigns, [&] { OwnSignStage(args); return TStep::Next; });
    if (Stage(TRedrawStage::Simulations, [&] { return SimulationStage(args) ? TStep::Next : TStep::Stop; }) ==
        TStep::Stop)
        return false;
    Stage(TRedrawStage::TankiSigns, [&] { TankiSignStage(args); return TStep::Next; });
    Stage(TRedrawStage::CompanyPanels, [&] { CompanyPanelStage(args); return TStep::Next; });
    return true;
}

// Draws a red arrow pointing down at the first of the last YosoDays bars, with its tip 30 pixels
// above the close and its shaft ending 60 above.
void ForecastMark(const TRedrawPass& pass) {
    const TMainState& m = MainState;
    if (m.YosoDays <= 0 || !m.MacroRunState.OrgChart || !m.MacroRunState.OrgAllChart || ChartCanvases.Chart == nullptr) return;
    const int32_t w = pass.DotWidth;
    // For a shown range of 101 to 200, 10 days and candles 8 wide, the column is 99 - 10 + 1 = 90
    // and x is 90 * 8 + 4 = 724, the middle of bar 191. The close below is taken from the same bar
    // when 200 bars are loaded.
    const int32_t x = CheckedAdd(
        CheckedMul(CheckedAdd(CheckedSub(CheckedSub(Settings.RangeEndDno, Settings.RangeStartDno),
                                         m.YosoDays),
                              1),
                   w),
        w / 2);
    const int64_t bar = CheckedIndex(static_cast<int64_t>(KabukaCount) - m.YosoDays + 1, 1, KabukaCount);
    const float close = KabukaData->Rec[bar].Close;
    const int32_t y = PriceToY(static_cast<float>(RoundInt(close)));
    TCanvas& c = *ChartCanvases.Chart;
    c.Pen.Color = 0x0000FF;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    c.Polyline({TPoint{x, y - 30}, TPoint{x - 5, y - 40}, TPoint{x + 5, y - 40}, TPoint{x, y - 30}});
    c.MoveTo(x, y - 40);
    c.LineTo(x, y - 60);
}

// False when a stage ended the redraw.
bool DrawingStages(TRedrawPass& pass) {
    Stage(TRedrawStage::SignHits, [&] {
        std::memset(MainState.SignHitTable, 0, sizeof MainState.SignHitTable);
        MainState.SignHitCount = 0;
        const int mode = Settings.DispMode;
        const int32_t width = MainState.ChartBox.Width();
        // Mode 8 takes the bitmap's width because ChooseCanvases has emptied ChartRect for it.
        // When printing, the screen width is scaled to the page.
        pass.ChartWidth = mode == 3   ? RoundInt(static_cast<double>(width) * MainState.ScaleX)
                          : mode == 8 ? width
                                      : MainState.ChartRect.Right - MainState.ChartRect.Left;
        return TStep::Next;
    });
    Stage(TRedrawStage::DataBook, [&] {
        if (!pass.FullCanvas) DrawDataBook(&MainState.DataBox1.Canvas(), MainState.MeigaraIndex);
        return TStep::Next;
    });
    Stage(TRedrawStage::SuppressFlags, [&] { RememberFlags(pass); return TStep::Next; });
    // The result grid is cleared with the result chart.
    Stage(TRedrawStage::SimResults, [&] {
        ClearSimResults();
        ResetTradeOutGrid();
        return TStep::Next;
    });
    Stage(TRedrawStage::Switches, [&] { Switches(pass); return TStep::Next; });
    Stage(TRedrawStage::Overlays, [&] { Overlays(pass); return TStep::Next; });
    Stage(TRedrawStage::Impulse, [&] { Impulse(pass); return TStep::Next; });
    // The price pane and the exit line come with their drawers.
    Stage(TRedrawStage::PricePane, [&] { PricePane(pass); return TStep::Next; });
    Stage(TRedrawStage::ExitLine, [&] { return TStep::Next; });
    Stage(TRedrawStage::HeikinReentry, [&] { HeikinReentry(pass); return TStep::Next; });
    Stage(TRedrawStage::UserCharts, [&] {
        if (Settings.DispMode != 4) UserCharts(pass);
        // The scale's labels are written by now, so they never cross the box.
        if (pass.LastPriceDue) DrawLastPriceBox(true, KabukaData);
        return TStep::Next;
    });
    Stage(TRedrawStage::SisuPanes, [&] { SisuPanes(pass); return TStep::Next; });
    if (!SignStages(pass)) return false;
    Stage(TRedrawStage::Forecast, [&] { ForecastMark(pass); return TStep::Next; });
    Stage(TRedrawStage::RestoreFlags, [&] { RestoreFlags(pass); return TStep::Next; });
    return true;
}

bool DataKindIn(std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (Settings.DataKind == k) return true;
    return false;
}

// The drawn lines of the issue are loaded when the chart shows them, else forgotten.
void Lines(const TRedrawPass& pass) {
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    const bool wanted = ((s.DispLineFlag || s.DispTatiaiFlag) && DataKindIn({0, 2, 3, 5, 6, 7})) ||
                        (s.MotikabuHyokaFlag && s.DataKind == 3);
    if (m.MacroRunState.OrgChart && m.MacroRunState.OrgAllChart && !m.MacroRunState.UseUserCanvas && !m.mnKasoTrade && wanted && s.DispMode != 4 &&
        !s.WideMeigaraFlag && KindIn({0, 3, 4, 5, 11, 14, 15}) && s.SisuPaneMode != 1) {
        if (LoadLineFile(pass.IssueIndex)) {
            if (m.mnLineDisp) MeigaraList->Rec[CheckedIndex(pass.IssueIndex, 1, MaxMeigaraCount)].HasLine = 1;
            DrawLines(CandleDotWidth());
        }
    } else if (LineTable != nullptr) {
        std::memset(LineTable, 0, sizeof *LineTable);
    }
}

// The caption is added only when StoreLastShownPosition reports success. NoRirekiOnce holds the
// entry off for one redraw, and RedrawChart clears it after this stage.
void History(const TRedrawPass& pass) {
    const TMainState& m = MainState;
    if (m.NoRirekiOnce || !m.MacroRunState.OrgAllChart || m.MacroRunState.UseUserCanvas || m.mnKasoTrade || Settings.DispMode == 4)
        return;
    if (!StoreLastShownPosition(pass.IssueIndex)) return;
    AddRirekiCaption(RirekiCaption(pass.IssueIndex));
}

void Memo(const TRedrawPass& pass) {
    const TMainState& m = MainState;
    if (Settings.DispMode == 4 || !m.MacroRunState.OrgAllChart || m.MacroRunState.UseUserCanvas) return;
    const int64_t i = CheckedIndex(pass.IssueIndex, 1, MaxMeigaraCount);
    if (MeigaraList->Rec[i].HasMemo) DrawMemoBox(pass.IssueIndex);
}

}  // namespace

// A value beyond the table gives an empty string, not a null pointer, so the result can be printed
// without a test.
const char* RedrawStageName(TRedrawStage stage) {
    const size_t i = static_cast<size_t>(stage);
    return i < sizeof StageNames / sizeof StageNames[0] ? StageNames[i] : "";
}

// Replaces the hook for all later stages; an empty one turns the calls off. Redraws nested in
// HeikinReentry call it as well, so a listener can see the sequence start again before the outer
// one has ended.
void SetRedrawStageHook(TRedrawStageHook hook) { StageHook = std::move(hook); }

// Sets the rows from fixed shares of the height. For 500 the price pane runs from 1 to 350 and the
// volume pane from 375 to 500. With heikin and candles together the price pane moves to 235 to
// 435, and the volume pane stays.
void SetPaneEdges(int32_t h, bool heikinWithCandles) {
    const double height = h;
    PricePaneTop = heikinWithCandles ? RoundInt(height * 0.47) : 1;
    PricePaneBottom = RoundInt(height * (heikinWithCandles ? 0.87 : 0.7));
    VolumePaneTop = RoundInt(height * 0.75);
    VolumePaneBottom = h;
    BandClipY = VolumePaneTop;
}

// Needs the edges from SetPaneEdges, so the Range stage must have run. Each indicator pane takes
// three steps and one more is left over: a height of 400 with 3 panes gives 400 / 10 - 0.1 = 39.9.
void SetPaneUnits(int32_t sisuHeight, int32_t n) {
    PricePaneHeight = static_cast<float>(PricePaneBottom - PricePaneTop);
    VolumePaneHeight = static_cast<float>(VolumePaneBottom - VolumePaneTop);
    ScaleStepPixels = PricePaneHeight / 7.0f;
    VolumeStepPixels = VolumePaneHeight / 3.0f;
    SisuStepPixels = static_cast<float>(sisuHeight) / static_cast<float>(3 * n + 1) - 0.1f;
}

// Despite its name this is not the pane's upper edge but the row two steps below it. With a step
// of 39.9, a scale of 1 and a rectangle top of 0, pane 1 gives 2 * 39.9, rounded to 80.
int32_t SisuPaneTop(int32_t i) {
    return MainState.SisuRect.Top +
           RoundInt(static_cast<double>(3 * i - 1) * SisuStepPixels * MainState.ScalePen);
}

// Pane i covers the steps from 3i - 3 to 3i. With the same step of 39.9, pane 1 runs from 0 to 121
// and pane 2 starts at 120: the extra row lets both draw on their common border.
TRect SisuPaneRect(int32_t i, int32_t width) {
    const double unit = SisuStepPixels * MainState.ScalePen;
    const int32_t top = MainState.SisuRect.Top + RoundInt(static_cast<double>(3 * i - 3) * unit);
    const int32_t bottom = MainState.SisuRect.Top + RoundInt(static_cast<double>(3 * i) * unit);
    return TRect{0, top, width, bottom + 1};
}

// Does nothing in display modes 0 and 1 or without an issue. It can be entered again from its own
// HeikinReentry stage, so everything that must survive that call belongs in the local pass record
// and not in a global.
void RedrawChart(bool clearFirst, int32_t& issueIndex) {
    if (Settings.DispMode == 0 || Settings.DispMode == 1 || issueIndex == 0) return;
    TRedrawPass pass{clearFirst, issueIndex};

    // Steps 2 to 4 share one guard.
    bool go = true;
    // A fault in one of these steps skips the ones after it, but go stays true and the range is
    // still computed. The canvases are then those of the previous pass if ChooseCanvases was not
    // reached.
    try {
        Enter(TRedrawStage::Controls);
        ApplyControls(pass);
        Enter(TRedrawStage::Clearing);
        ClearAndFrame(pass);
        Enter(TRedrawStage::Preparation);
        go = Prepare(pass);
    } catch (...) {
    }
    if (!go) return;

    if (Stage(TRedrawStage::Range, [&] { return RangeStep(pass) ? TStep::Next : TStep::Stop; }) ==
        TStep::Stop)
        return;
    Stage(TRedrawStage::Units, [&] {
        // The printer's range must be in place before CalcPriceScale runs, so that the scale is
        // computed after the range is final.
        if (Settings.DispMode == 3) PrinterRange(pass);
        SetPaneUnits(MainState.SisuBox.Height(), pass.PaneCount);
        CalcPriceScale(true, pass.IssueIndex);
        return TStep::Next;
    });
    // Tested only after the range and scale steps, so an empty series still gets its message from
    // RangeStep before the redraw ends.
    if (!MainState.KabukaLoadedOk || pass.IssueIndex <= 0 || KabukaCount <= 0) return;

    try {
        // A SisuPaneMode above 2 skips all the drawing stages, but the Fibonacci lines, drawn
        // lines, history and memo below still get their turn.
        if (KabukaCount > 0 && Settings.SisuPaneMode <= 2 && !DrawingStages(pass)) return;
        // The download status comes with its drawer.
        Enter(TRedrawStage::Fibonacci);
        if (Settings.DispFibonatchFlag) DrawFibonacciLines();
        Enter(TRedrawStage::Lines);
        Lines(pass);
        Enter(TRedrawStage::DownloadStatus);
        Enter(TRedrawStage::FibonacciAgain);
        if (Settings.DispFibonatchFlag) DrawFibonacciLines();
        Stage(TRedrawStage::History, [&] { History(pass); return TStep::Next; });
        Stage(TRedrawStage::Memo, [&] { Memo(pass); return TStep::Next; });
    } catch (...) {
    }
    // Cleared only after History has read it. A redraw that returned earlier leaves the flag set,
    // so it still applies to the next one.
    MainState.NoRirekiOnce = false;
    try {
        Enter(TRedrawStage::End);
    } catch (...) {
    }
}
