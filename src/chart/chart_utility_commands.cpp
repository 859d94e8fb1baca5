/*
 * Handles small chart commands: captures, the issue memo, display switches and the editors opened
 * as modal forms. A switch flips its menu check in MainState, copies the result into Settings and
 * then has the window laid out or painted again so that the new state shows. Commands that do not
 * fit the current display mode or data kind return early, some with a beep or a message. The memo
 * deletion works on the issue at MainState.MeigaraIndex and changes both its record and its file.
 */
#include "chart/chart_utility_commands.h"

#include "chart/chart_surfaces.h"
#include "chart/command_steps.h"
#include "chart/paint_entry.h"
#include "chart/screen_capture.h"
#include "core/message_box.h"
#include "data/meigara_list.h"
#include "data/memo_files.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <filesystem>
#include <system_error>

namespace {

using namespace command_steps;

void Repaint() {
    // Cleared before the call, so a suppression still set by an earlier step is not in force
    // during this paint.
    MainState.SuppressPaint = 0;
    Window().FormPaint();
}

// Flips the item's check and copies it into the setting.
bool Toggle(bool TSettingsRec::*flag, bool TMainState::*check) {
    // Only the check is inverted; the setting is overwritten with the result, so both agree
    // afterwards even if they differed before.
    const bool on = !(MainState.*check);
    MainState.*check = on;
    Settings.*flag = on;
    return on;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Captures

void ChartToClipClick() {
    // The menu closes and the window repaints before the picture is taken.
    PumpMessages(10000);
    PutPictureOnClipboard(CaptureMainWindow());
}

void WindowsToClipClick() { PutPictureOnClipboard(CaptureScreenOrWindow()); }

void ChartToBMPFileClick() {
    // A cancelled name box still saves under the default name.
    SaveBitmapFile(CaptureClientArea(), "ﾃﾞﾌｫﾙﾄの出力ﾌｫﾙﾀﾞｰは", true);
}

// ---------------------------------------------------------------------------------------
// Memo

void MEMOClick() {
    if (IsCompositeDisplay()) {
        WarningBeep();
        return;
    }
    const uint8_t kind = Settings.DataKind;
    if (kind != 1 && kind != 3 && kind != 4 && kind != 5) return;
    Window().OpenMemoForm();
    Window().ShowMeigaraChart();
}

bool DeleteMemo(int32_t index) {
    // An unusable index or a missing list counts as success, so MEMOdeleteClick shows no error for
    // it.
    if (MeigaraList == nullptr || index < 1 || index > MaxMeigaraCount) return true;
    const std::string name = MemoFileName(index);
    TMeigaraRec& r = MeigaraList->Rec[index];
    // The record is cleared before the file is touched: when the removal fails, the result is
    // false but flag and position are already 0.
    r.HasMemo = 0;
    r.MemoPosX = 0;
    r.MemoPosY = 0;
    // An issue without a memo file has nothing more to delete.
    std::error_code ec;
    // The calls taking ec report errors through it instead of throwing. An existence check that
    // itself fails yields false and is therefore treated like a missing file.
    const std::filesystem::path path = SysPath(name);
    if (name.empty() || !std::filesystem::exists(path, ec)) return true;
    return std::filesystem::remove(path, ec) && !ec;
}

void MEMOdeleteClick() {
    if (IsCompositeDisplay()) {
        WarningBeep();
        return;
    }
    if (!DeleteMemo(MainState.MeigaraIndex)) ShowMessage(FaultText(TFaultClass::InOut));
    // Set after a failed deletion too, since the record's memo fields can have changed by then.
    MainState.ListsChanged = true;
    Window().FormPaint();
}

void MemoSamePosClick() {
    Toggle(&TSettingsRec::MemoSamePosFlag, &TMainState::mnMemoSamePos);
    Window().FormPaint();
}

// ---------------------------------------------------------------------------------------
// In-chart data box and the zigzag line

void DispDataInChartClick() {
    if (Settings.DispMode != 8) return;
    Toggle(&TSettingsRec::DataInChartFlag, &TMainState::mnDispDataInChart);
    Layout();
}

void DispSisuInChartClick() {
    // The indicator values show only inside the data box.
    if (!MainState.mnDispDataInChart) {
        // While the data box is off, a click forces check and setting to off instead of flipping
        // them, and nothing is repainted.
        MainState.mnDispSisuInChart = false;
        Settings.SisuInChartFlag = false;
        return;
    }
    Toggle(&TSettingsRec::SisuInChartFlag, &TMainState::mnDispSisuInChart);
    Repaint();
}

void DataSamePosClick() {
    Toggle(&TSettingsRec::DataSamePosFlag, &TMainState::mnDataSamePos);
    Repaint();
}

void ZigZagClick() {
    Toggle(&TSettingsRec::ZigzagFlag, &TMainState::mnZigZag);
    Window().FormPaint();
}

// ---------------------------------------------------------------------------------------
// Editors opened from the chart

void TextListClick() {
    RewindWidePage();
    ShowModalForm("TTextListForm");
    if (MainState.PaintedDispMode == 4) ClearMainFormCanvas(0);
    Window().FormPaint();
}

void EditBookMarkClick() {
    if (Settings.DispMode != 8) {
        ShowMessage("複数、連続表示などからは実行出来ません。\r\n標準のチャートモードで実行してください。");
        return;
    }
    ShowModalForm("TBookMarkForm");
    Window().FormPaint();
}

void KigyoDataBaseClick() {
    if (Settings.DispMode != 8) return;
    RewindWidePage();
    ShowModalForm("TKessanForm");
    Window().FormPaint();
}

void ObihiroClick() {}
void EditSaiteiZanClick() {}

void LZHISH1Click() {
    if (IsFullCanvasUserChartOn()) WarningBeep();
}

void QuelbaToclipClick() {
    // Line editing has to end before the capture, so that the picture is taken outside the editing
    // state.
    Window().EndLineEdit();
    PutPictureOnClipboard(CaptureMainWindow());
}
