/*
 * Checks whether a settings window may open and then shows it modally. The toolbar window needs
 * display mode 8 with the toolbar switched on and is followed by a new layout; export and import
 * are refused under a full-canvas user chart and are followed by a repaint.
 */
#include "commands/settings_file_commands.h"

#include "data/state_queries.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

namespace {

// The exchange windows stay shut while a user chart draws on the whole canvas.
bool FullCanvasUserChartRefuses() {
    if (!IsFullCanvasUserChartOn()) return false;
    WarningBeep();
    return true;
}

void OpenAndRepaint(const char* formClass) {
    // The form's result is ignored, so the repaint follows a cancelled window too.
    ShowModalForm(formClass);
    MainWindowServices().RepaintMainWindow();
}

}  // namespace

void mnToolBarParameterClick() {
    if (Settings.DispMode != 8) {
        WarningBeep();
        return;
    }
    if (!Settings.UseToolBarFlag) {
        ShowMessage("ツールバー表示をONにした後実行してください。\r\n"
                    "ショートカットキーはツールバーOFFでも使用できます。");
        return;
    }
    ShowModalForm("TToolBarForm");
    MainWindowServices().LayoutMainWindow(false, MainState.MeigaraIndex);
}

void mnExtportClick() {
    if (FullCanvasUserChartRefuses()) return;
    OpenAndRepaint("TExPortForm");
}

void N65Click() {
    if (FullCanvasUserChartRefuses()) return;
    if (Settings.DataKind < 3 || Settings.DataKind > 5) {
        ShowMessage("株データモードで実行してください。");
        return;
    }
    OpenAndRepaint("TImPortForm");
}
