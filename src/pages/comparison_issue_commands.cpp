/*
 * Keeps the code of the comparison issue, the spread chart's switch and its menu mark in
 * agreement. Both commands change the state first, then let KeepValidComparison undo it if the
 * code is not accepted, and finally ask for a repaint. The command list at the end ties the
 * handlers to their names.
 */
#include "pages/comparison_issue_commands.h"

#include "chart/settings_menu_sync.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "platform/message_handler.h"
#include "state/overwrite_indexes.h"

using namespace command_steps;
using namespace page_steps;

namespace {

// Setting and menu mark are written together here, so that neither can change without the other.
void SetSpreadChart(bool on) {
    Settings.DispCompMeigaraChartFlag = on;
    MainState.mnDispCompMeigaraChart = on;
}

// Without a valid comparison issue the spread chart goes off and the code is cleared.
void KeepValidComparison() {
    if (CaptionCompMeigaraItem()) return;
    Settings.CompMeigaraNo = 0;
    SetSpreadChart(false);
}

void RepaintAfresh() {
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
    RepaintSoon();
}

}  // namespace

void mnCompMeigaraNoClick() {
    if (Settings.DataKind != 3 && Settings.DataKind != 4) return;
    const std::string answer = InputBox("重ね書き銘柄コード", "重ね書き銘柄のコードを入力して下さい。",
                                        NumToText(static_cast<float>(Settings.CompMeigaraNo)));
    Settings.CompMeigaraNo = TextToInt(answer);
    // An accepted code switches the spread chart on at once; a refused one is reset to 0 by the
    // next call, which also switches the chart off.
    if (CaptionCompMeigaraItem()) SetSpreadChart(true);
    KeepValidComparison();
    RepaintAfresh();
}

void mnDispCompMeigaraChartClick() {
    Window().EndLineEdit();
    if (Settings.DataKind != 3) {
        WarningBeep();
        ShowMessage("株式(QPAC)専用です。");
        return;
    }
    if (Settings.CompMeigaraNo == 0) {
        WarningBeep();
        ShowMessage("比較する銘柄コードを先に指定してください。");
        return;
    }
    TMainState& m = MainState;
    // The new state is the opposite of the menu mark, not of the setting.
    SetSpreadChart(!m.mnDispCompMeigaraChart);
    // The spread chart takes the place of the text-issue and index overlays.
    SetBoth(&TSettingsRec::OverwriteText1Flag, &TMainState::mnOverwriteText1, false);
    SetBoth(&TSettingsRec::OverwriteText2Flag, &TMainState::mnOverWriteText2, false);
    m.mnNikkeiTDN = false;
    m.mnNikkeiSML = false;
    OverwriteIndex1 = 0;
    OverwriteIndex2 = 0;
    // Runs after the toggle, so a code that is no longer valid switches the chart off again before
    // the repaint.
    KeepValidComparison();
    RepaintAfresh();
}

const std::vector<TSenderCommand>& ComparisonIssueCommands() {
    static const std::vector<TSenderCommand> commands = {
        Command("mnCompMeigaraNoClick", mnCompMeigaraNoClick),
        Command("mnDispCompMeigaraChartClick", mnDispCompMeigaraChartClick),
    };
    return commands;
}
