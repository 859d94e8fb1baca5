/*
 * Paints the main window's chart and holds the resets that go before a paint. RunFormPaint passes
 * a row of guards and ends in one of three ways: the multi-issue display, a fresh showing through
 * the window's services, or a redraw of the loaded issue. All routines work on the shared
 * MainState and Settings, so a changed list position or a cleared index takes effect at the next
 * paint. An exception is swallowed at the entry points that touch this state, and what was changed
 * before it stays changed.
 */
#include "chart/paint_entry.h"

#include "chart/chart_messages.h"
#include "chart/redraw_chart.h"
#include "chart/wide_display.h"
#include "core/message_box.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "platform/message_handler.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <cmath>
#include <cstring>

namespace {

// The issue shown when none is chosen, by data kind.
int32_t DefaultIssue() {
    const TSettingsRec& s = Settings;
    switch (s.DataKind) {
        case 0:
            return s.UNoBefore;
        case 3:
            return s.QNoBefore;
        case 6: {
            // The saved number is a code here, while the result is an index into the list, so it
            // is searched for. The search ends at the first record with code 0; a code below 500
            // or one not found gives 1.
            if (s.QNoBefore < 500) return 1;
            for (int32_t i = 1; i <= 7999 && MeigaraList->Rec[i].Code != 0; ++i)
                if (MeigaraList->Rec[i].Code == s.QNoBefore) return i;
            return 1;
        }
        case 7:
            return s.TNoBefore;
        default:
            return 1;
    }
}

// No data folder is set: offer the settings dialog. False: the paint ends here.
bool FoldersSet() {
    const TSettingsRec& s = Settings;
    if (!s.QpacDir.Empty() || !s.DpacDir.Empty() || !s.ChokanDir.Empty() || !s.ShohinDir.Empty() ||
        !s.TextDir.Empty())
        return true;
    MessageHandler().Beep();
    if (!AskOkCancel("データ・フォルダーの指定がありません。\r\nパラメーター画面で登録しますか？")) return false;
    MainState.ParameterPage = 0;
    MainWindowServices().ParameterClick();
    if (Settings.DpacDayFile.Empty() &&
        AskOkCancel("株価ファイルの指定がありません。\r\nパラメータ画面で登録しますか？")) {
        MainState.ParameterPage = 1;
        MainWindowServices().ParameterClick();
    }
    // False follows even when folders were just registered: this paint ends and the next one tests
    // the folders again.
    ShowMsgBox("銘柄リストでデータ種別毎の銘柄を選んで下さい。", "", 1);
    return false;
}

// Position field of the multi-issue display's list kind, and whether it is a watch list.
int32_t* ListPosition(int32_t kind, bool& watchList) {
    // The pointer leads into MainState, so the caller's write moves the position itself. A kind
    // outside the ranges, such as 24, has no position and gives nullptr.
    TMainState& m = MainState;
    watchList = (kind >= 1 && kind <= 6) || (kind >= 101 && kind <= 110);
    if (watchList) return &m.ChumokuPos;
    if (kind >= 7 && kind <= 9) return &m.BookMarkPos;
    if (kind == 10 || kind == 11) return &m.SakigiriPos;
    if ((kind >= 12 && kind <= 16) || (kind >= 40 && kind <= 44)) return &m.TextListPos;
    if (kind == 17) return &m.GyoshuPos;
    if (kind >= 18 && kind <= 23) return &m.RankingPos;
    if (kind == 26) return &m.ChumokuGyoshuPos;
    if (kind == 35) return &m.UsaPos;
    return nullptr;
}

void PaintSteps() {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    TMainWindowServices& window = MainWindowServices();
    // The flag swallows a single paint; it is cleared here so that the next one goes through.
    if (m.ChildFormsClosing) {
        m.ChildFormsClosing = false;
        return;
    }
    if (!m.ChartPageActive) return;
    if (m.MeigaraIndex == 0) {
        m.MeigaraIndex = DefaultIssue();
        // Zero sends the end of this routine to ShowMeigaraChart, since a newly picked issue is
        // not loaded yet.
        NowMeigaraNo = 0;
        s.RangeStartDno = 0;
        // A saved number can itself be 0, which would still mean that no issue is chosen.
        if (m.MeigaraIndex == 0) m.MeigaraIndex = 1;
    }
    if (m.SuppressPaint) return;
    if (!m.mnKasoTrade) window.ClearSearchCode();
    s.GraphAreaPercent = static_cast<int32_t>(std::nearbyint(m.GraphAreaRate * 100.0));
    if (!FoldersSet()) return;
    if (NowMeigaraNo == 0 || KabukaCount == 0) s.RangeStartDno = 0;
    if (s.DispMode == 4) {
        if (!s.WideStartFromOneFlag && m.ListMeigaraIndex == 0) m.ListMeigaraIndex = 1;
        m.MeigaraIndex = m.ListMeigaraIndex;
        PaintWideDisplay(m.MeigaraIndex);
        m.PaintedDispMode = s.DispMode;
        return;
    }
    if (NowMeigaraNo == 0 || KabukaCount == 0 || m.MeigaraIndex == 0)
        window.ShowMeigaraChart();
    else
        RedrawChart(true, m.MeigaraIndex);
}

}  // namespace

void RunFormPaint() {
    try {
        PaintSteps();
    } catch (...) {
    }
}

void RewindWidePage() {
    try {
        TMainState& m = MainState;
        m.SuppressPaint = 0;
        if (Settings.DispMode != 4) return;
        const int64_t page = static_cast<int64_t>(Settings.WideMeigaraX) * Settings.WideMeigaraY;
        bool watchList = false;
        int32_t* pos = ListPosition(Settings.SelectMeigara, watchList);
        if (pos == nullptr) {
            m.MeigaraIndex = m.ListMeigaraIndex;
            return;
        }
        // With 3 by 2 issues a page is 6: position 10 goes back to 4, while position 4 would give
        // -2 and is held at 0.
        const int64_t back = *pos - page;
        if (back < 0) {
            *pos = 0;
            if (watchList) m.MeigaraIndex = 0;
        } else {
            *pos = static_cast<int32_t>(back);
        }
    } catch (...) {
    }
}

void ResetIssueChartState() {
    try {
        TMainState& m = MainState;
        MainWindowServices().EndLineEdit();
        m.PopupAutoOn = true;
        for (int32_t row = 1; row <= 3; ++row) {
            m.ChartMsgRowUsed[row] = false;
            m.ChartMsgRowText[row].clear();
        }
        // Zeroing by memset holds only while TLineTable stays plain data; a member with its own
        // constructor would be overwritten.
        if (LineTable != nullptr) std::memset(static_cast<void*>(LineTable), 0, sizeof(TLineTable));
        m.MacroRunStatus = 0;
        for (int32_t kind = 1; kind <= 3; ++kind) m.MacroErrorLine[kind] = m.MacroErrorPos[kind] = 0;
        m.PageControlVisible = Settings.DispMode != 4;
    } catch (...) {
    }
}

std::string CommandCaption(const std::string& entry) {
    // The prefix "CC:NNN:" takes seven characters, so "01:123:Open" gives "Open" and an entry of
    // seven or fewer gives an empty caption.
    return entry.size() > 7 ? entry.substr(7) : std::string();
}
