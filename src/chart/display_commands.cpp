/*
 * Carries out the display commands of the chart window: screen division, bar period, candle width,
 * scrolling, pack files, comment line, overlays and clicks on the multi-issue display. A handler
 * typically checks whether the command is allowed, changes Settings and the matching button and
 * menu flags in MainState, and then asks for a layout or a repaint that reads them. Settings and
 * MainState hold the same switch twice in many places, so both copies have to change together. The
 * order of steps matters where a switch of data kind or period replaces the current issue index or
 * candle width that a later step reads.
 */
#include "chart/display_commands.h"

#include "chart/chart_menu_sync.h"
#include "chart/chart_range.h"
#include "chart/chart_surfaces.h"
#include "chart/command_steps.h"
#include "chart/kaso_panel.h"
#include "chart/kaso_step.h"
#include "chart/menu_captions.h"
#include "chart/paint_entry.h"
#include "core/color_table.h"
#include "data/comment_panel.h"
#include "data/data_kind_switch.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/state_queries.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/kigyo_records.h"
#include "data/line_files.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

namespace {

using namespace command_steps;

// The setting and its menu flag are written together here, because LeftArrowClick tests the menu
// flag while other code may read the setting.
void SetReadDataWithinChart(bool on) {
    Settings.ReadDataWithinChartFlag = on;
    MainState.mnReadDataWithinChart = on;
}

// The standard division's share of the chart, checked.
void StandardChartRate() {
    // Shares from 11 to 89 percent are kept. Anything else, such as 5 or 95, becomes 55 and is
    // stored back in the settings, which gives a rate of 0.55.
    if (Settings.ChartAreaPercent < 11 || Settings.ChartAreaPercent > 89) Settings.ChartAreaPercent = 55;
    MainState.ChartAreaRate = static_cast<float>(Settings.ChartAreaPercent) / 100.0f;
}

// Before the month and week periods: a candle narrower than dot button 3 becomes its width.
void AtLeastDotButton3() {
    // A candle that is already wide enough leaves the buttons and their captions untouched.
    if (Settings.AshiDot < Settings.DotButtons[3]) SelectDotButton(3);
}

// In the multi-issue display (mode 4) the current issue is taken from ListMeigaraIndex again.
// Anything that needs the previous MeigaraIndex, such as saving its line file, has to run before
// this.
void AfterPeriodSwitch() {
    if (Settings.DispMode == 4) MainState.MeigaraIndex = MainState.ListMeigaraIndex;
}

void ShowCommentLine() {
    TMainState& m = MainState;
    const int32_t i = m.CommentNo;
    // CommentNo can be out of step with the list, so it is checked before it is used as an index;
    // nothing is shown or repainted when it does not fit.
    if (i < 0 || i >= m.CommentList.Count()) return;
    ShowCommentPanelText(m.CommentPanel, GetSettingColor(12), std::string(), m.CommentList.Get(i));
    Window().RepaintCommentPanel();
}

// After a pack-file step: the range, the comparison series and the loaded issue reset.
void ResetAfterFileStep() {
    Settings.RangeStartDno = 0;
    ForgetLoaded();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Screen division and data display

void DispStandardClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        if (Settings.DispMode == 4) {
            WarningBeep();
            return;
        }
        // Set before the chart kind is tested, so the flag follows the setting even when kinds 6
        // to 10 and 12 are then refused.
        MainState.mnDispKigyoGraph = Settings.GraphFlag;
        switch (Settings.ChartKind) {
            case 6: case 7: case 8: case 9: case 10: case 12:
                WarningBeep();
                return;
            default:
                break;
        }
        Settings.SisuPaneMode = 2;
        StandardChartRate();
        Layout();
        Settings.RangeStartDno = 0;
        // This call only consumes the skip; the queued paint after the layout draws.
        MainState.ChildFormsClosing = true;
        Window().FormPaint();
    });
}

void DispLargClick() {
    Guarded([] {
        if (FullCanvasRefused() || Settings.DispMode == 4) return;
        MainState.mnDispKigyoGraph = Settings.GraphFlag;
        // Mode 2 is the standard division and mode 0 gives the chart 96 percent. A click in mode 2
        // goes to 0; a click in mode 0 or 1 goes back to 2 with the checked standard share.
        if (Settings.SisuPaneMode == 2) {
            Settings.SisuPaneMode = 0;
            MainState.ChartAreaRate = 0.96f;
        } else {
            Settings.SisuPaneMode = 2;
            StandardChartRate();
        }
        Layout();
        Window().FormPaint();
    });
}

void DispSisuClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        if (Settings.DispMode >= 4 && Settings.DispMode <= 7) {
            WarningBeep();
            return;
        }
        // Modes 0 and 2 both lead to 1, and 1 leads to 2, so mode 0 is not returned to from here.
        Settings.SisuPaneMode = Settings.SisuPaneMode == 2 || Settings.SisuPaneMode == 0 ? 1 : 2;
        Window().EndLineEdit();
        if (Settings.SisuPaneMode == 2) {
            StandardChartRate();
            MainState.mnDispKigyoGraph = Settings.GraphFlag;
        } else {
            // For kinds 3 and 5 only the menu flag is cleared. Settings.GraphFlag keeps the user's
            // choice, and the branch above copies it back on return to mode 2. For kind 6 the
            // setting itself is cleared, so that choice is not restored.
            if (Settings.DataKind == 3 || Settings.DataKind == 5) MainState.mnDispKigyoGraph = false;
            if (Settings.DataKind == 6) {
                Settings.SayaGraphFlag = false;
                MainState.mnDispSayaInGraph = false;
            }
            MainState.ChartAreaRate = 0;
        }
        Layout();
        Settings.RangeStartDno = 0;
        Window().ShowMeigaraChart();
    });
}

void DispDataClick() {
    Guarded([] {
        if (FullCanvasRefused() || Settings.DispMode == 4) return;
        const bool on = !Settings.DispDataFlag;
        Settings.DispDataFlag = on;
        // One setting drives three controls: the button and two menu items. All of them take the
        // new value so that they cannot disagree.
        MainState.sbDispData = MainState.mnDispData = MainState.mnDispDataBox = on;
        // The data book's own page choice holds the price table only while the box shows.
        if (!on) MainState.DataPageChosen = false;
        Settings.RangeStartDno = 0;
        Layout();
    });
}

// ---------------------------------------------------------------------------------------
// Mouse tools

void MouseSpreadBtnClick() {
    Guarded([] {
        TMainState& m = MainState;
        if (FullCanvasRefused()) {
            // A refused click puts the button back up, so that it does not show a tool that was
            // not started.
            m.sbMouseSpreadBtn = false;
            return;
        }
        m.sbStartThisPointDown = false;
        // A drag cannot both draw a line and choose a range.
        if (m.sbMouseSpreadBtn && m.mnLineEdit) Window().EndLineEdit();
    });
}

void TatiaiRateBtnClick() {
    Guarded([] {
        TMainState& m = MainState;
        if (FullCanvasRefused()) {
            m.sbTatiaiRateBtn = false;
            m.mnHigaraAndRate = false;
            return;
        }
        // Line editing and the start point choice end first, because they use the mouse on the
        // chart as well.
        Window().EndLineEdit();
        m.sbStartThisPointDown = false;
        // The menu item's check shows whether the tool is on.
        m.mnHigaraAndRate = m.sbTatiaiRateBtn;
    });
}

void HigaraAndRateClick() {
    Guarded([] {
        TMainState& m = MainState;
        Window().EndLineEdit();
        // The menu check is flipped and copied to the button, and then the button's handler runs
        // as if it had been pressed. That handler copies the button state back to the menu, or
        // clears both when the full canvas refuses the tool, so the two agree either way.
        m.mnHigaraAndRate = !m.mnHigaraAndRate;
        m.sbTatiaiRateBtn = m.mnHigaraAndRate;
        TatiaiRateBtnClick();
    });
}

// ---------------------------------------------------------------------------------------
// Bar periods

void MonthButtonClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        SetReadDataWithinChart(false);
        MainState.sbStartThisPointDown = false;
        AtLeastDotButton3();
        // Period 2 is the month. When the switch is refused the handler stops here: the periods
        // are not saved and no repaint is asked for.
        if (!ChangeDataKind(Settings.DataKind, 2)) return;
        AfterPeriodSwitch();
        RefreshParameterCaptions();
        RefreshMenuCaptions();
        SavePeriods();
        NowMeigaraNo = 0;
        Window().FormPaint();
    });
}

void WeekButtonClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        SetReadDataWithinChart(false);
        AtLeastDotButton3();
        // The lines are saved under the current issue index before the period changes, since
        // AfterPeriodSwitch can replace MeigaraIndex and the lines would then be saved under
        // another issue.
        SaveLineFile(MainState.MeigaraIndex);
        SavePeriods();
        ChangeDataKind(Settings.DataKind, 1);
        AfterPeriodSwitch();
        RefreshMenuCaptions();
        RefreshParameterCaptions();
        NowMeigaraNo = 0;
        Window().FormPaint();
    });
}

void DayButtonClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        if (ChangeDataKind(Settings.DataKind, 0)) {
            // Reading within the chart is turned on only after a successful switch and only while
            // no simulation runs. Candles narrower than 3 dots are widened to 3.
            SetReadDataWithinChart(!IsSimulationOn());
            if (Settings.AshiDot <= 3) Settings.AshiDot = 3;
        }
        // Has to stay ahead of AfterPeriodSwitch, which can change the index passed here.
        SaveLineFile(MainState.MeigaraIndex);
        SavePeriods();
        AfterPeriodSwitch();
        RefreshParameterCaptions();
        RefreshMenuCaptions();
        Window().FormPaint();
    });
}

// ---------------------------------------------------------------------------------------
// Candle widths

void ReleaseDotButtons() {
    TMainState& m = MainState;
    m.mnNikkeiJikanChart = false;
    // Buttons are numbered from 1 to 8; the loop leaves entry 0 of both arrays alone.
    for (int32_t n = 1; n <= 8; ++n) m.mnDotBtn[n] = m.DotBtnDown[n] = false;
}

void SelectDotButton(int32_t n) {
    TMainState& m = MainState;
    // Cleared before the range check, so even a call with an unknown button number lifts the
    // suppression of painting.
    m.SuppressPaint = 0;
    if (n < 1 || n > 8) return;
    // All the buttons are released first and one is then pressed, which keeps at most one of the
    // eight down.
    ReleaseDotButtons();
    Settings.AshiDot = Settings.DotButtons[n];
    m.DotBtnDown[n] = true;
    m.mnDotBtn[n] = true;
    m.MenuItemStates.Caption("mnDotBtn" + std::to_string(n)) = "DOT数=" + NumToText(static_cast<float>(Settings.AshiDot));
}

int32_t DotButtonOfWidth(int32_t width, std::string& text) {
    // Button 5 is the answer when no button has this width. With equal widths the lowest number
    // wins. The text gives the width of the button returned, which differs from the width asked
    // for in the fallback case.
    int32_t n = 5;
    for (int32_t k = 1; k <= 8; ++k)
        if (Settings.DotButtons[k] == width) {
            n = k;
            break;
        }
    text = NumToText(static_cast<float>(Settings.DotButtons[n]));
    return n;
}

void DotButtonClick(int32_t n) {
    Guarded([n] {
        TMainState& m = MainState;
        TSettingsRec& s = Settings;
        if (n < 1 || n > 8) return;
        m.mnHigaraAndRate = false;
        m.ShowLatest = true;
        RewindWidePage();
        // Virtual trading needs candles wider than 3 dots. The test looks at the width assigned to
        // buttons 1 to 4, not at the button number alone. On refusal the button goes back up and
        // the width in use stays as it was.
        if (n <= 4 && m.mnKasoTrade && s.DotButtons[n] <= 3) {
            WarningBeep();
            ShowMessageRequest(TMsgRequest{"仮想トレードでは、３ドット以下は使用出来ません。", "", TMsgButtons::Ok,
                                           TMsgIcon::None});
            m.DotBtnDown[n] = false;
            return;
        }
        if (n <= 2) NowMeigaraNo = 0;
        SelectDotButton(n);
        // Must follow SelectDotButton, because these steps read the new AshiDot.
        DotWidthCommonSteps();
        Window().FormPaint();
    });
}

void DotWidthCommonSteps() {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    // A range start the user chose by one of the four start points survives a change of width;
    // otherwise it is reset.
    if (!m.StartPointFlag[0] && !m.StartPointFlag[1] && !m.StartPointFlag[2] && !m.StartPointFlag[3])
        s.RangeStartDno = 0;
    s.CompSeriesMeigaraNo = 0;
    // Three conditions must hold together: candles wider than 3 dots, no risk index shown and no
    // simulation running.
    SetReadDataWithinChart(s.AshiDot > 3 && !s.RiskSisuFlag && !IsSimulationOn());
    if (s.DispMode == 4) {
        // Kinds without a remembered position give null and leave MeigaraIndex alone. For the
        // others the index becomes one less than the remembered value.
        if (const int32_t* remembered = RememberedListPosition(s.DataKind)) m.MeigaraIndex = *remembered - 1;
        // The order of these pointers must match the order of SavedListPos, entries 0 to 4.
        int32_t* const positions[5] = {&m.ChumokuPos, &m.GyoshuPos, &m.RankingPos, &m.TextListPos, &m.UsaPos};
        for (int k = 0; k < 5; ++k) *positions[k] = m.SavedListPos[k] - 1;
    }
}

// ---------------------------------------------------------------------------------------
// Page scroll and pack files

TScrollPage ComputeScrollPage() {
    TScrollPage p;
    // With a chart 600 pixels wide and candles of 6 there are 100 bars; a KasanariRate of 10 keeps
    // 10 of them, so a page is 90. Halves go to the even number: 25 bars give an overlap of 2.5,
    // taken as 2, and a page of 23. A candle width of 0 gives zeros instead of a division by zero.
    const int32_t w = CandleDotWidth();
    p.Bars = w > 0 ? ChartBarsWidth() / w : 0;
    p.Overlap = static_cast<int32_t>(RoundHalfEven(static_cast<double>(p.Bars) * Settings.KasanariRate / 100.0));
    p.Page = p.Bars - p.Overlap;
    return p;
}

// Both arrows: end line editing; refused in the multi-issue display and on a full canvas.
static bool ScrollRefused() {
    // Line editing ends even when the scroll is then refused.
    Window().EndLineEdit();
    if (Settings.DispMode == 4 || IsFullCanvasUserChartOn()) {
        WarningBeep();
        return true;
    }
    return false;
}

void LeftArrowClick() {
    Guarded([] {
        if (ScrollRefused()) return;
        TSettingsRec& s = Settings;
        TMainState& m = MainState;
        const TScrollPage p = ComputeScrollPage();
        // Both ends move by the same page, so the number of bars in the range is kept.
        s.RangeStartDno -= p.Page;
        s.RangeEndDno -= p.Page;
        m.LeftArrowPressed = true;
        // Stepping past the first bar starts a new range at a fixed place. With a page of 90 and
        // 100 bars, a start of 80 becomes -10, and the range is then set to 200 and 300, however
        // far it overshot.
        if (s.RangeStartDno <= 0) {
            if (m.mnReadDataWithinChart || IsSimulationOn()) {
                SetReadDataWithinChart(false);
                NowMeigaraNo = 0;
                s.CompSeriesMeigaraNo = 0;
            }
            if (s.AshiKind == 1 || s.AshiKind == 2) {
                NowMeigaraNo = 0;
                KigyoIndex = 0;
            }
            s.RangeStartDno = 200;
            s.RangeEndDno = p.Bars + 200;
        }
        m.ShowLatest = false;
        Window().ShowMeigaraChart();
    });
}

void RightArrowClick() {
    Guarded([] {
        if (ScrollRefused()) return;
        TSettingsRec& s = Settings;
        TMainState& m = MainState;
        // In virtual trading the arrow advances one bar instead of a page, and ends without
        // touching the range or ShowLatest.
        if (m.mnKasoTrade) {
            if (KasoTradeState.NowDno >= 100) {
                ShowMessageRequest(TMsgRequest{"最大仮想データ(99)を超えました。\r\nクリアしてから再開して下さい。", "",
                                               TMsgButtons::Ok, TMsgIcon::None});
                return;
            }
            // The chart steps first; when it cannot, the trade data must not advance either, or
            // the two would be on different bars.
            if (!ScrollChartOneBar()) return;
            StepKasoData();
            DrawKasoTradePanel(&MainState.DataBox1.Canvas());
            SisuBoxShiftX = 0;
            Layout();
            return;
        }
        const TScrollPage p = ComputeScrollPage();
        m.RightArrowPressed = true;
        s.RangeStartDno += p.Page;
        // The last start allowed is KabukaCount less one page. With 500 bars and a page of 90 that
        // is 410: a step from 320 lands on 410 and stays, while one from 330 gives 420 and resets
        // both ends to 0.
        if (s.RangeStartDno > KabukaCount - p.Page) {
            s.RangeStartDno = 0;
            s.RangeEndDno = 0;
        }
        m.ShowLatest = false;
        Window().ShowMeigaraChart();
    });
}

void LeftDpacFileClick() {
    Guarded([] {
        TSettingsRec& s = Settings;
        MainState.sbStartThisPointDown = false;
        // Only kinds 3 and 5 are stepped by pack file. Pack numbers start at 1, so the first one
        // beeps instead of going to 0; the reset and the repaint below still follow.
        if (s.DataKind == 3 || s.DataKind == 5) {
            MainState.MeigaraIndex = s.DataKind == 3 ? s.QNoBefore : s.DNoBefore;
            if (s.PackNo == 1)
                WarningBeep();
            else
                s.PackNo -= 1;
        } else {
            // Text series are stepped by their 12,000-bar blocks once those are loaded in
            // blocks; until then a series is one block.
            WarningBeep();
        }
        ResetAfterFileStep();
        Window().FormPaint();
    });
}

void RightDpacFileClick() {
    Guarded([] {
        TSettingsRec& s = Settings;
        MainState.sbStartThisPointDown = false;
        if (s.DataKind == 3 || s.DataKind == 5) {
            // With no pack table the count is 0, so a PackNo of 1 or more only beeps.
            const int32_t files = PackTable != nullptr ? PackTable->Count : 0;
            if (s.PackNo >= files) {
                WarningBeep();
            } else {
                s.PackNo += 1;
                MainState.MeigaraIndex = s.DataKind == 3 ? s.QNoBefore : s.DNoBefore;
            }
        } else {
            WarningBeep();
        }
        ResetAfterFileStep();
        Layout();
    });
}

// ---------------------------------------------------------------------------------------
// Comment line

void CommentSpinDownClick() {
    Guarded([] {
        TMainState& m = MainState;
        // An empty list has to leave here, because the wrap below would set CommentNo to -1.
        if (FullCanvasRefused() || m.CommentList.Count() == 0) return;
        m.CommentNo -= 1;
        if (m.CommentNo < 1) m.CommentNo = m.CommentList.Count() - 1;
        ShowCommentLine();
    });
}

void CommentSpinUpClick() {
    Guarded([] {
        TMainState& m = MainState;
        if (FullCanvasRefused() || m.CommentList.Count() == 0) return;
        m.CommentNo += 1;
        // With five comments, entry 4 steps to 5 and wraps to 0.
        if (m.CommentNo >= m.CommentList.Count()) m.CommentNo = 0;
        ShowCommentLine();
    });
}

// ---------------------------------------------------------------------------------------
// Moving averages and price overlays

void ClearPriceOverlays() {
    // Settings and menu flags are cleared in step, and ChartKind returns to 0. A new price overlay
    // needs its flag in both groups, or it would stay on beside the one chosen next.
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    s.KabukaIdoFlag = s.TrendLineFlag = s.BollingerFlag = s.EnvelopeFlag = s.HLBandFlag = false;
    s.SarFlag = s.ParabolicFlag = s.PLDotFlag = s.NValueFlag = false;
    s.ChartKind = 0;
    m.mnTrendLine = m.mnKabukaido = m.mnItimekinko = m.mnBollinger = m.mnEnvelope = false;
    m.mnHLBand1 = m.mnSAR = m.mnParabolic = m.mnPLdot = m.mnDispNValue = false;
}

void KabukaIdoClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        RewindWidePage();
        TMainState& m = MainState;
        m.mnKabukaido = !m.mnKabukaido;
        Settings.KabukaIdoFlag = m.mnKabukaido;
        if (m.mnKabukaido) {
            // The clearing also removes the flag just switched on, so both copies are set again
            // after it. Switching the averages off leaves the other overlays and the range as they
            // are.
            ClearPriceOverlays();
            Settings.KabukaIdoFlag = true;
            m.mnKabukaido = true;
            Settings.RangeStartDno = 0;
        }
        SyncChartMenus();
        Window().ShowMeigaraChart();
    });
}

void DekidakaIdoClick() {
    Guarded([] {
        RewindWidePage();
        TMainState& m = MainState;
        m.mnDekidakaIdo = !m.mnDekidakaIdo;
        Settings.DekidakaIdoFlag = m.mnDekidakaIdo;
        // The volume average and SinyoFlag exclude each other in this direction: switching the
        // average on clears the other, and switching it off does not bring that back.
        if (m.mnDekidakaIdo) {
            Settings.SinyoFlag = false;
            m.mnSinyoZan = false;
        }
        SavePeriods();
        Window().FormPaint();
    });
}

// ---------------------------------------------------------------------------------------
// Clicks on the multi-issue display

bool HitTestWidePanel(int32_t x, int32_t y, TWidePanelHit& hit) {
    const TMainState& m = MainState;
    // Every used entry is tested, the hundredth too: a click on a gap opens nothing.
    int32_t found = 0;
    for (int32_t i = 1; i <= 100; ++i) {
        const TWidePanelRec& p = m.WidePanel[i];
        // Entries are filled from 1, and a Left of 0 marks the end of those in use.
        if (p.Left == 0) break;
        // All four borders belong to the panel; where two panels share a border the lower entry
        // wins.
        if (x >= p.Left && x <= p.Right && y >= p.Top && y <= p.Bottom) {
            found = i;
            break;
        }
    }
    if (found == 0) return false;
    const TWidePanelRec& p = m.WidePanel[found];
    // A panel without an issue counts as a miss. On every miss `hit` is left unwritten, so callers
    // must test the result first.
    if (p.MeigaraIndex <= 0) return false;
    hit.Entry = found;
    hit.MeigaraIndex = p.MeigaraIndex;
    hit.DataKind = p.DataKind;
    hit.AshiKind = p.AshiKind > 2 ? 0 : p.AshiKind;
    // The number of panels after the clicked one: in a grid of 4 by 3, entry 5 has 12 - 5 = 7
    // behind it. WideMouseDown uses it to move the list position back.
    hit.After = Settings.WideMeigaraX * Settings.WideMeigaraY - found;
    return true;
}

void WideMouseDown(int32_t x, int32_t y) {
    Guarded([x, y] {
        TMainState& m = MainState;
        TSettingsRec& s = Settings;
        m.LineEditArmed = true;
        m.SlideShowOn = false;
        m.sbWideDown = false;
        TWidePanelHit hit;
        // The display mode is tested first, so panels left from an earlier multi-issue display are
        // not searched.
        if (s.DispMode != 4 || !HitTestWidePanel(x, y, hit)) {
            WarningBeep();
            return;
        }
        Window().ShowChartControls();
        m.MeigaraIndex = hit.MeigaraIndex;
        if (!ChangeDataKind(hit.DataKind, hit.AshiKind)) {
            WarningBeep();
        } else {
            const int32_t kind = s.SelectMeigara;
            const int32_t after = hit.After;
            // The position of the list the panels came from is moved back by the panels after the
            // clicked one. Kinds 101 to 110 stand for lists 1 to 10, so 103 uses list 3.
            if ((kind >= 1 && kind <= 6) || (kind >= 101 && kind <= 110)) {
                const int32_t list = kind > 100 ? kind - 100 : kind;
                // This list steps back one more than the others and wraps at its start: from
                // position 3 with 7 panels after, it gets -5, and a list of 30 makes that 25.
                m.ChumokuPos = m.ChumokuPos - after - 1;
                if (m.ChumokuPos < 0 && list >= 1 && list <= 10) m.ChumokuPos += m.ChumokuCount[list];
            } else if (kind >= 7 && kind <= 9) {
                m.BookMarkPos -= after;
            } else if (kind == 10 || kind == 11) {
                m.SakigiriPos -= after;
            } else if ((kind >= 12 && kind <= 16) || (kind >= 40 && kind <= 44)) {
                m.TextListPos -= after;
            } else if (kind >= 18 && kind <= 23) {
                m.RankingPos -= after;
            } else if (kind == 26) {
                m.ChumokuGyoshuPos -= after;
            } else if (kind == 35) {
                m.UsaPos -= after;
            }
            // Set again after the switch, so that the clicked issue stands whatever index
            // ChangeDataKind left.
            m.MeigaraIndex = hit.MeigaraIndex;
            s.RangeStartDno = 0;
            NowMeigaraNo = 0;
            s.CompSeriesMeigaraNo = 0;
            // Leaving mode 4 opens the issue on its own; this comes before the layout, which has
            // to see the new mode.
            s.DispMode = 8;
            ClearMainFormCanvas(0);
        }
        Layout();
    });
}

void WideDblClick() {
    Guarded([] {
        TMainState& m = MainState;
        m.LineEditArmed = true;
        if (Settings.DispMode == 4) m.ChartDblClicked = true;
        // The repaint is needed only when the double click stops a running slide show.
        if (m.SlideShowOn) {
            m.SlideShowOn = false;
            Window().FormPaint();
        }
    });
}

void WideMouseUp() { MainState.LineEditArmed = false; }

void ClearStartPosition() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    // Start point choices 1 and 2 are kept whole; with any other number the date, the buttons and
    // all four flags go. With the flags down, DotWidthCommonSteps resets the range start again.
    if (s.StartThisPointNo == 1 || s.StartThisPointNo == 2) return;
    s.StartThisPointDate = "";
    m.sbStartWithDate = false;
    m.sbStartThisPointDown = false;
    for (bool& flag : m.StartPointFlag) flag = false;
    m.sbStartThisPoint1 = m.sbStartThisPoint2 = m.sbStartThisPoint3 = m.sbStartThisPoint4 = false;
}

// The pointer leads into Settings itself, so writing through it changes the remembered position.
// Kinds 1, 2 and those above 7 give null, which the caller has to test.
int32_t* RememberedListPosition(uint8_t kind) {
    TSettingsRec& s = Settings;
    switch (kind) {
        case 0: return &s.UNoBefore;
        case 3: return &s.QNoBefore;
        case 4: return &s.ANoBefore;
        case 5: return &s.DNoBefore;
        case 6: return &s.CNoBefore;
        case 7: return &s.TNoBefore;
        default: return nullptr;
    }
}
