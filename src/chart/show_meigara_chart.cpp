/*
 * Brings the chart up to date for the issue in MainState.MeigaraIndex: it settles the index, loads
 * bars and records, and then draws or deals with a failed load. ShowMeigaraChart is a loop whose
 * next step HandleFailedLoad chooses when there is nothing to draw. NowMeigaraNo acts as the load
 * switch: at 0 the series is read, otherwise the bars in memory are used again. The index is
 * handed on by reference, so stepping over empty issues changes the shown issue itself.
 */
#include "chart/show_meigara_chart.h"

#include "data/chart_globals.h"
#include "chart/menu_captions.h"
#include "chart/paint_entry.h"
#include "chart/redraw_chart.h"
#include "chart/three_chart.h"
#include "data/data_kind_switch.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "data/comp_series.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <string>

namespace {

constexpr int32_t LastIssueIndex = 8000;

// Advice under a failed load; OK goes back to the previous issue.
const char* const FallbackAdvice[] = {
    "OKボタンで直前の銘柄を表示します。",
    "不要な銘柄は、kabu.lstから削除してください。",
    "全データが非表示の場合はフォルダー名、データに問題があります。",
    "株の場合は画面左上のデータ種別が、QPACになっている必要があります。",
    "元の銘柄に戻らない時はCancelボタンを押してください。",
    "その後、フォルダー名、データなどをチェックして下さい。",
};

void SetAverageMenuChecks() {
    MainState.mnBollinger = Settings.BollingerFlag;
    MainState.mnKabukaido = Settings.KabukaIdoFlag;
}

// Refreshing the captions may reset the shown range and the two average switches of the
// shown issue; they are kept across it.
void RefreshCaptionsKeepingRange() {
    SetAverageMenuChecks();
    const int32_t rangeStart = Settings.RangeStartDno;
    const int32_t rangeEnd = Settings.RangeEndDno;
    const bool bollinger = Settings.BollingerFlag;
    const bool kabukaIdo = Settings.KabukaIdoFlag;
    RefreshMenuCaptions();
    Settings.RangeStartDno = rangeStart;
    Settings.RangeEndDno = rangeEnd;
    Settings.BollingerFlag = bollinger;
    Settings.KabukaIdoFlag = kabukaIdo;
    SetAverageMenuChecks();
}

// Returns to the issue remembered for the data kind that was drawn last. A remembered 0, or a kind
// without a case here, gives issue 1, so the result is never 0.
int32_t DefaultIssueIndex() {
    int32_t index = 1;
    switch (MainState.LastShownDataKind) {
        case 0: index = Settings.UNoBefore; break;
        case 3: index = Settings.QNoBefore; break;
        case 6: index = Settings.CNoBefore; break;
        case 7: index = Settings.TNoBefore; break;
        default: break;
    }
    return index == 0 ? 1 : index;
}

bool IsValidIssueIndex(int32_t index) { return index >= 1 && index <= LastIssueIndex; }

// A stock entry with neither a name nor a formal name cannot be shown.
bool ReportMissingName(int32_t index) {
    // The check applies to data kind 3 only, and not while a macro draws on its own canvas, where
    // no list entry is needed.
    if (Settings.DataKind != 3 || MainState.MacroRunState.UseUserCanvas != 0 || MeigaraList == nullptr) {
        return false;
    }
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    if (rec.Code < 1000 || rec.Code > 9999) return false;
    if (!rec.Name.View().empty() || !rec.FormalName.View().empty()) return false;
    ShowMessage(NumToText(static_cast<float>(rec.Code)) + "の銘柄名がありません。" + "\r\n" +
                "Kabu.lstをチェックして下さい。");
    return true;
}

// Gives 0 for a missing list or an index out of range, the same value as a slot without a code, so
// LoadShownIssue needs just one test.
int16_t IssueCode(int32_t index) {
    return MeigaraList != nullptr && IsValidIssueIndex(index) ? MeigaraList->Rec[index].Code : 0;
}

void LoadShownIssue(int32_t& index) {
    for (;;) {
        MainState.mnNikkeiJikanChart = false;
        KabukaCount = LoadKabukaData(1, std::string(), index, MainState.KabukaLoadedOk);
        if (Settings.DispCompMeigaraChartFlag && Settings.DataKind == 3) {
            int32_t compIndex = 0;
            if (MeigaraCodeToIndex(NumToText(static_cast<float>(Settings.CompMeigaraNo)),
                                   compIndex)) {
                LoadCompMeigaraSeries(compIndex);
            }
        }
        const uint8_t kind = Settings.DataKind;
        // One load is enough unless the list is marked dirty, the load brought no bars and the
        // data kind is 3, 4 or 5. Only then does the walk go on.
        if (!MainState.ListDirty || KabukaCount != 0 || (kind != 3 && kind != 4 && kind != 5)) {
            return;
        }
        // Stepping over issues without data; the walk ends at issue 1 or at the last slot.
        if (index == 1 || index >= LastIssueIndex) {
            MainState.ListDirty = false;
            return;
        }
        ++index;
        // Past slot 100 a code of 0 is taken as the end of the list and the walk starts again at
        // issue 1. If issue 1 is empty as well, the test above stops there, so the walk wraps
        // round at most once. Up to slot 100 an empty code is simply stepped over.
        if (index > 100 && IssueCode(index) == 0) index = 1;
        if (kind == 4) return;
    }
}

void ReadIssueRecords(int32_t index) {
    if (Settings.DataKind != 3 || KabukaCount <= 0) return;
    if (MainState.KigyoDataOpen &&
        (MainState.mnDispKigyoGraph || MainState.mnDispKigyoData || IsSimulationOn())) {
        ReadKigyoData(index, 1);
        // A trading unit of 0 is replaced by 1, so the record in memory does not carry a zero
        // unit.
        if (KigyoRecTradingUnit(KigyoRec) == 0) SetKigyoRecTradingUnit(KigyoRec, 1);
    }
    if (MainState.SinyoDataOpen && MainState.mnSinyoZan) ReadSinyoData(index);
}

enum class TFailureStep { Draw, DrawEmpty, Close, Restart, Stop };

// Decides how the loop goes on when no bars are there. Display mode 3 closes without a message,
// and a load that succeeded but holds no bars is drawn as an empty chart. In the remaining cases
// the user is asked: OK restarts with another issue, while Cancel leads to a second question that
// can stop the display.
TFailureStep HandleFailedLoad() {
    const int32_t index = MainState.MeigaraIndex;
    if (Settings.DispMode == 3) return TFailureStep::Close;
    std::string failure;
    if (index == 0) {
        failure = "銘柄名の指定がありません。";
    } else if (!MainState.KabukaLoadedOk) {
        const TMeigaraRec& rec = MeigaraList->Rec[index];
        failure = "データが見つかりません。＜ Name=" + std::string(rec.Name.View()) +
                  " Code=" + NumToText(static_cast<float>(rec.Code)) + " ＞";
    } else {
        return TFailureStep::DrawEmpty;  // the redraw reports the empty series
    }
    // Issue 1 is itself the last resort of the fallback below, so when it has no bars in display
    // mode 2 or above, the display closes instead of offering a way back.
    if (index == 1 && KabukaCount == 0 && Settings.DispMode >= 2) {
        ShowMessage(
            "株式データが見つかりません。\r\nデータフォルダー、データファイル(Q**)などを調べて下さい。"
            "\r\n詳しい対処方法は、ＦＡＱのページ、マニュアルをご覧下さい。");
        return TFailureStep::Close;
    }
    std::string text = failure;
    for (const char* line : FallbackAdvice) text += std::string("\r\n") + line;
    if (AskOkCancel(text)) {
        // The remembered issue is used only if the last drawn kind was 3 and it is not the one
        // that just failed. If 250 fails and QNoBefore is 120, the next round tries 120; if 120
        // fails too, it tries 1 rather than asking about 120 again.
        if (MainState.LastShownDataKind != 3) {
            MainState.MeigaraIndex = 1;
        } else if (index != Settings.QNoBefore) {
            MainState.MeigaraIndex = Settings.QNoBefore;
        } else {
            MainState.MeigaraIndex = 1;
            SisuBoxShiftX = 0;
            MainState.GraphBox.SetWidth(0);
        }
    } else {
        // With index 0 the next round takes its issue from DefaultIssueIndex, unless the user
        // chooses to stop.
        MainState.MeigaraIndex = 0;
        if (AskOkCancel(failure + "\r\n" + "表示を中止しますか？")) {
            return TFailureStep::Stop;
        }
    }
    // The failure may come from a change of data kind, so the kind last drawn is restored too.
    // NowMeigaraNo must be 0, or the next round would skip loading and judge the old KabukaCount.
    ChangeDataKind(MainState.LastShownDataKind, Settings.AshiKind);
    NowMeigaraNo = 0;
    return TFailureStep::Restart;
}

void CloseDisplay() {
    MainState.sbDispData = Settings.DispDataFlag;
    MainState.SuppressPaint = 0;
}

void SetChartControlsVisible(bool visible) {
    TChartControls& ctl = MainState.Controls;
    ctl.DataBookVisible = visible;
    ctl.ChartBoxVisible = visible;
    ctl.SisuBoxVisible = visible;
    ctl.ChartMemoriBoxVisible = visible;
    ctl.YYMMDateBoxVisible = visible;
    ctl.SisuMemoriBoxVisible = visible;
    ctl.GraphBoxVisible = visible;
    ctl.SpinButton1Visible = visible;
    ctl.CommentPanelVisible = visible;
    MainWindowServices().UpdateChartImages();
}

}  // namespace

void HideChartControls() { SetChartControlsVisible(false); }

void ShowChartControls() {
    MainWindowServices().EndLineEdit();
    MainState.SuppressPaint = 0;
    Settings.DispMode = 8;
    SetChartControlsVisible(true);
}

void ShowMeigaraChart() {
    RefreshCaptionsKeepingRange();
    if (!MainState.ChartPageActive) return;
    if (MainState.ShowLatest && !MainState.OneCandleMoved && !MainState.OneCandleMovedLeft) {
        Settings.RangeStartDno = 0;
    }
    ResetIssueChartState();
    // CommentPanelVisible can stand for all the controls because SetChartControlsVisible switches
    // them together. Display mode 4 is left as it is; any other mode becomes 8 if the controls
    // were hidden.
    if (Settings.DispMode != 4 && !MainState.Controls.CommentPanelVisible) ShowChartControls();

    // Each failed load may offer the previous issue; a user who keeps choosing issues that
    // fail can go round many times, but every round waits for an answer.
    for (;;) {
        MainState.PaintedDispMode = Settings.DispMode;
        if (MainState.MeigaraIndex == 0) MainState.MeigaraIndex = DefaultIssueIndex();
        // A reference, so when LoadShownIssue steps on to a later issue, MainState.MeigaraIndex
        // follows and the records and the redraw use the new one.
        int32_t& index = MainState.MeigaraIndex;
        if (!IsValidIssueIndex(index) || MeigaraList == nullptr) return;
        if (ReportMissingName(index)) return;

        MainState.ChartMouseX = 0;
        MainState.ChartMouseY = 0;
        if (NowMeigaraNo == 0 && MainState.MacroRunState.UseUserCanvas == 0) {
            LoadShownIssue(index);
            ReadIssueRecords(index);
        }

        TFailureStep step = TFailureStep::Draw;
        // A macro's own canvas is drawn even without bars; otherwise both an issue and at least
        // one bar are needed.
        if (!((index != 0 && KabukaCount != 0) || MainState.MacroRunState.UseUserCanvas != 0)) {
            step = HandleFailedLoad();
        }
        // Stop leaves at once, whereas Close breaks out of the loop and still passes through
        // CloseDisplay.
        if (step == TFailureStep::Stop) return;
        if (step == TFailureStep::Restart) continue;
        if (step == TFailureStep::Close) break;

        const uint8_t mode = Settings.DispMode;
        // Modes 5 to 7 use the three-chart display only when there are bars. An empty series goes
        // to RedrawChart in every mode.
        if (step == TFailureStep::Draw && mode >= 5 && mode <= 7 && MainState.MacroRunState.UseUserCanvas == 0) {
            ShowThreeChart();
        } else {
            // Recorded at the point of drawing, so a later failure can go back to a kind that got
            // this far.
            MainState.LastShownDataKind = Settings.DataKind;
            MainState.MacroRunStatus = 0;
            RedrawChart(true, MainState.MeigaraIndex);
        }
        break;
    }
    CloseDisplay();
}
