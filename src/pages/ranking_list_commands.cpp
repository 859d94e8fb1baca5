/*
 * Handles picks from the ranking menus and the commands around issue lists, search and company
 * data. Commands tied to one kind of data switch to it or refuse before they go on. Those that
 * change the shown issue or list set the shared selection in Settings and MainState first and ask
 * for the redraw last, so the paint finds a complete state.
 */
#include "pages/ranking_list_commands.h"

#include "chart/chart_surfaces.h"
#include "core/message_box.h"
#include "core/sjis_text.h"
#include "data/data_kind_switch.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "lists/list_dialogs.h"
#include "lists/next_meigara.h"
#include "platform/message_handler.h"

#include <string>

using namespace command_steps;
using namespace page_steps;

void RankingClick(bool up, int32_t itemIndex) {
    if (!ChangeDataKind(3, Settings.AshiKind)) return;
    TMainState& m = MainState;
    const TMenuModel& menu = up ? m.PopupMenuRankUp : m.PopupMenuRankDn;
    // A single blank caption counts as an empty menu, so nothing is selected from it.
    if (menu.Empty() || (menu.Count() == 1 && TrimBlanks(menu.Items[0].Caption).empty())) return;
    Settings.SelectMeigara = up ? RankUpListKind : RankDownListKind;
    m.RankingPos = 1;
    Window().ShowChartPage();
    m.SuppressPaint = 0;
    // An index outside the menu still selects the list, at position 1 and with the issue
    // unchanged.
    if (itemIndex >= 0 && itemIndex < menu.Count()) {
        m.RankingPos = itemIndex;
        int32_t index = 0;
        // The caption starts with the four-character issue code: one that begins "6701" looks up
        // 6701. An unknown code keeps the shown issue, though the ranking position has already
        // moved.
        const std::string code = menu.Items[itemIndex].Caption.substr(0, 4);
        if (MeigaraCodeToIndex(code, index) && index >= 1 && index <= MaxMeigaraCount) {
            ResetForIssueChange();
            m.MeigaraIndex = index;
        }
    }
    RepaintSoon();
}

void mnSelectUserClick() {
    TMainState& m = MainState;
    Window().ShowChartControls();
    Settings.SisuPaneMode = 2;
    Settings.DispMode = 8;
    // The panels of the multi-issue display would stay under the first chart.
    if (m.PaintedDispMode == 4) ClearMainFormCanvas(0);
    Settings.SelectMeigara = UserJokenListKind;
    m.SuppressPaint = 0;
    ShowNextMeigara();
}

void mnMeigaraKensaku2Click() {
    if (Settings.DataKind != 3) {
        WarningBeep();
        ShowMessage("株式(QPAC)専用です。");
        return;
    }
    TMainState& m = MainState;
    m.Kensaku2OpenMode = 0;
    Window().EndLineEdit();
    // Painting is held back while the search window is open; RepaintSoon at the end allows it
    // again.
    m.SuppressPaint = 1;
    ShowModalForm("TKensaku2Form");
    // The window may have changed files: the shown issue loads afresh.
    ResetForIssueChange();
    KigyoIndex = 0;
    RepaintSoon();
}

void mnMeigaraListToAllDataClick() {
    if (!ChangeDataKind(3, 0)) {
        ShowMessage("データモードを株式(ex.6701など)にできません。");
        return;
    }
    if (Settings.DataKind != 3 && Settings.DataKind != 5) {
        ShowMsgBox("株価モードで実行してください。", "", 3);
        return;
    }
    // The page must be set before its window opens. The windows are modal, so the second opens
    // only after the first has closed.
    MainState.KigyoFormPage = 3;
    ShowModalForm("TKigyoForm");
    MainState.DpacFormPage = 4;
    ShowModalForm("TDpacForm");
    RepaintSoon();
}

void mnEditTextListClick() { ShowMessage("Text*.lstの編集は、注目編集の画面で可能です。"); }

const std::vector<TSenderCommand>& RankingListCommands() {
    static const std::vector<TSenderCommand> commands = {
        Command("mnSetUserClick", SetUserClick),
        Command("mnWideSetUserClick", SetUserClick),
        Command("mnSelectUserClick", mnSelectUserClick),
        Command("mnMeigaraKensaku2Click", mnMeigaraKensaku2Click),
        Command("mnEditMemoClick", EditMemoClick),
        Command("mnMeigaraListToAllDataClick", mnMeigaraListToAllDataClick),
        Command("mnEditTextListClick", mnEditTextListClick),
    };
    return commands;
}
