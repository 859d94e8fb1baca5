/*
 * Handles the commands that choose where the shown chart starts or ends, and two dialogs for the
 * cursor line width and the chart's share of the window. The StartThisPoint commands pass
 * PositionRefused first, then mark their choice in a button state and in StartPointFlag. Numbers 2
 * and 4 go on to ask for a date, which ApplyDate keeps in both MainState and Settings before the
 * chart is shown again. StartWithDateClick later takes the date from MainState to fix the
 * position, and ClearStartPointClick drops it all.
 */
#include "chart/start_position_commands.h"

#include "chart/chart_colors.h"
#include "chart/chart_messages.h"
#include "chart/command_steps.h"
#include "chart/display_commands.h"
#include "core/color_table.h"
#include "core/text_parse.h"
#include "data/date_text.h"
#include "platform/message_handler.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace command_steps;

namespace {

// The chart must be the normal chart on its page. quietOffPage: another page is refused
// without the beep.
bool PositionRefused(bool quietOffPage = false) {
    // This test comes before the page test, and quietOffPage has no bearing on it.
    if (IsFullCanvasUserChartOn() || Settings.DispMode != 8) return Refuse(true);
    if (MainState.ChartPageActive) return false;
    if (!quietOffPage) WarningBeep();
    return true;
}

const char* const kDatePrompt = "日付(ex. 030910)を入力して下さい。";

// Asks until the answer is empty or six characters long; false when cancelled or empty.
bool AskDate(const char* title, std::string& text) {
    for (;;) {
        bool confirmed = false;
        // The text is both default and answer, so a rejected entry such as 0309 is offered again
        // for correction.
        text = InputBox(title, kDatePrompt, text, &confirmed);
        // Cancel gives the default back, which need not be six characters long.
        if (!confirmed) return false;
        // A confirmed empty answer leaves the loop as well, but returns false, so callers treat it
        // like a cancel.
        if (text.empty() || text.size() == 6) return !text.empty();
        WarningBeep();
    }
}

// The date of the first loaded bar with one, from bar `first` up; the last bar's when
// none before it has one.
std::string FirstLoadedDate(int32_t first) {
    if (KabukaData == nullptr || KabukaCount <= 0) return "";
    const int32_t last = std::min(KabukaCount, MaxBarCount);
    // A negative start is raised to 0. The search stops at the last bar without testing it, so the
    // result is empty when that bar has no date either.
    int32_t i = std::max(first, 0);
    while (i < last && KabukaData->Rec[i].Date.Empty()) ++i;
    return KabukaData->Rec[i].Date.Str();
}

// Stores the typed date; a date before the loaded bars has the issue loaded again whole.
void ApplyDate(const std::string& text, int32_t firstBar) {
    Guarded([&] {
        MainState.StartDateText = text;
        Settings.StartThisPointDate = text;
        // Only a date earlier than the first loaded one needs more data. The within-chart limit is
        // then switched off in the settings and in the menu state together, so that the two agree,
        // and NowMeigaraNo is reset before the chart is shown.
        if (CompareDateStr(text, FirstLoadedDate(firstBar)) == -1) {
            Settings.ReadDataWithinChartFlag = false;
            MainState.mnReadDataWithinChart = false;
            NowMeigaraNo = 0;
        }
    });
    Window().ShowMeigaraChart();
}

// The item and the element must belong together: the element is the command's number less 1, as
// with sbStartThisPoint3 and 2. Clearing comes first so that it cannot undo the choice made here.
void ByMouse(bool TMainState::*item, int32_t element) {
    if (PositionRefused()) return;
    ClearStartPosition();
    MainState.*item = true;
    MainState.StartPointFlag[element] = true;
}

}  // namespace

// Line editing is ended and the button released even when the position is refused; the result
// tells the caller whether to go on.
bool StartThisPointClick() {
    Window().EndLineEdit();
    MainState.sbStartThisPointDown = false;
    return !PositionRefused();
}

void StartThisPoint1Click() { ByMouse(&TMainState::sbStartThisPoint1, 0); }
void StartThisPoint3Click() { ByMouse(&TMainState::sbStartThisPoint3, 2); }

void StartThisPoint2Click() {
    if (PositionRefused()) return;
    MainState.sbStartThisPoint2 = true;
    MainState.StartPointFlag[1] = true;
    std::string text = Settings.StartThisPointDate.Str();
    if (!AskDate("表示開始希望日時", text)) return;
    ApplyDate(text, 1);
}

void StartThisPoint4Click() {
    if (PositionRefused(true)) return;
    ClearStartPosition();
    MainState.sbStartThisPoint4 = true;
    MainState.StartPointFlag[3] = true;
    std::string text = Settings.EndThisPointDate.Str();
    if (!AskDate("表示終了希望日時", text)) return;
    ApplyDate(text, 0);
}

void StartWithDateClick() {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    m.sbStartWithDate = !m.sbStartWithDate;
    if (m.sbStartWithDate) {
        if (m.sbStartThisPoint2 || m.sbStartThisPoint4) {
            // StartThisPointNo is 1 for a start date, 2 for an end date and 0 for no fixed
            // position; the start wins if both states are set. With neither set, the number and
            // date already in the settings stand.
            s.StartThisPointNo = m.sbStartThisPoint2 ? 1 : 2;
            s.StartThisPointDate = m.StartDateText;
        }
        if (s.StartThisPointDate.Empty()) {
            WarningBeep();
            ShowMessage("日付の指定がありません。\r\n先に表示開始あるいは終了の日付指定を行ってください。");
        }
    } else {
        s.StartThisPointNo = 0;
        s.StartThisPointDate = "";
        ShowChartMessage(9, false, GetSettingColor(ciChartStr), "開始位置固定");
    }
    Window().FormPaint();
}

// Goes further than switching StartWithDateClick off: the position choice and the stored bar range
// are dropped too, and the chart is shown anew instead of only repainted.
void ClearStartPointClick() {
    TSettingsRec& s = Settings;
    s.StartThisPointNo = 0;
    s.StartThisPointDate = "";
    MainState.sbStartWithDate = false;
    ClearStartPosition();
    s.RangeStartDno = 0;
    s.RangeEndDno = 0;
    Window().ShowMeigaraChart();
}

void PlusCursorWidthClick() {
    int32_t& width = Settings.PlusCursorPenWidth;
    // A stored width outside 1 to 5 is put right before it is shown as the default, so a cancel,
    // which gives the default back, keeps a valid width.
    if (width < 1 || width > 5) width = 2;
    const int32_t w =
        TextToInt(InputBox("十字カーソルの線幅を指定します。", "線幅をDOTで指定します(1..5まで)", std::to_string(width)));
    width = w >= 1 && w <= 5 ? w : 2;
    Window().FormPaint();
}

void RateOfChartClick() {
    TMainState& m = MainState;
    int32_t p = 0;
    for (;;) {
        // Rounding matters because the rate is a float: 0.57f times 100 is just under 57, and
        // cutting it off would show 56.
        const std::string shown = std::to_string(std::lround(m.ChartAreaRate * 100.0));
        p = TextToInt(InputBox("チャート画面の比率指定(％) Min=20 Max=80",
                               "ﾁｬｰﾄ画面の比率を全画面に対する％で入力します。\r\n指定範囲は20-80(全画面は＜拡＞ボタンで。",
                               shown));
        Settings.ChartAreaPercent = p;
        if (p >= 20 && p <= 80) break;
        ShowMessage("設定範囲は、20 - 80 です。");
        // After a refused entry such as 90 the next prompt offers 55, so cancelling there ends the
        // loop with a valid share.
        m.ChartAreaRate = 0.55f;
    }
    m.ChartAreaRate = static_cast<float>(p) / 100.0f;
    m.MenuItemStates.Caption("mnRateOfChart") = "ﾁｬｰﾄ・指数画面の比率設定( " + std::to_string(p) + "％)";
    m.SuppressPaint = 0;
    Window().LayoutMainWindow(false, m.MeigaraIndex);
}
