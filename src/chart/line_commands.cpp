#include "chart/line_commands.h"

#include "chart/line_drawing.h"
#include "chart/line_tool_hooks.h"
#include "state/settings_record.h"
#include "data/chart_units.h"
#include "data/line_files.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <exception>

void ToggleLineDisplay() {
    TMainState& m = MainState;
    try {
        m.mnLineDisp = !m.mnLineDisp;
        Settings.DispLineFlag = m.mnLineDisp;
        if (m.mnLineDisp) {
            if (LoadLineFile(m.MeigaraIndex)) DrawLines(CandleDotWidth());
        } else {
            MainWindowServices().EndLineEdit();
            Settings.DispLineFlag = false;
        }
        // The table may be empty only because the chart did not load it (a chart kind or
        // display without lines): saving it then would delete the file. Edits write
        // the file themselves, so an empty table has nothing to add.
        if (LineTable && LineTable->Count > 0) SaveLineFile(m.MeigaraIndex);
    } catch (const std::exception&) {
    }
    m.SuppressPaint = 0;
    MainWindowServices().RepaintMainWindow();
}

void EndLineEditState() {
    try {
        MainState.mnLineEdit = false;
        ClearLineUndo();
        ShowLineMenuWindow(false);
    } catch (const std::exception&) {
    }
}
