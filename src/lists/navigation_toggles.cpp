#include "lists/navigation_toggles.h"

#include "chart/command_steps.h"
#include "data/issue_change.h"

using namespace command_steps;

void sbMonthClick() {
    Settings.MonthFlag = !Settings.MonthFlag;
    MainState.mnMonth = Settings.MonthFlag;
    Window().FormPaint();
}

void SwitchSonekizu(bool TMainState::*clicked, bool clearSuppressPaint) {
    TMainState& m = MainState;
    if (clearSuppressPaint) m.SuppressPaint = 0;
    const bool on = !(m.*clicked);
    m.mnDispSimSonekizu = m.mnDispQuelbaSonekizu = m.mnDispTradeSonekizu = on;
    Settings.SimSonekiZuFlag = on;
    Layout();
}

void mnDispSimSonekizuClick() { SwitchSonekizu(&TMainState::mnDispSimSonekizu, false); }

// Reached from the weekly sign's items, which may leave the paint locked.
void mnDispQuelbaSonekizuClick() { SwitchSonekizu(&TMainState::mnDispQuelbaSonekizu, true); }

void mnReadDataWithinChartClick() {
    TMainState& m = MainState;
    m.mnReadDataWithinChart = !m.mnReadDataWithinChart;
    Settings.ReadDataWithinChartFlag = m.mnReadDataWithinChart;
    // The next redraw loads the shown issue by the new rule.
    ResetForIssueChange();
    if (m.mnReadDataWithinChart) {
        // Lines and day counts need bars outside the shown range.
        Window().EndLineEdit();
        m.mnHigaraAndRate = false;
        Window().EndHigaraEdit();
    }
    m.SuppressPaint = 0;
    Window().FormPaint();
}

const std::vector<TOverlayCommand>& NavigationToggleCommands() {
    static const std::vector<TOverlayCommand> rows = {
        {"sbMonthClick", sbMonthClick},
        {"mnDispSimSonekizuClick", mnDispSimSonekizuClick},
        {"mnDispQuelbaSonekizuClick", mnDispQuelbaSonekizuClick},
        {"mnReadDataWithinChartClick", mnReadDataWithinChartClick},
    };
    return rows;
}
