#pragma once
// Small steps that the display and chart-kind commands share.
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/state_queries.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

namespace command_steps {

inline TMainWindowServices& Window() { return MainWindowServices(); }

// A refused command only beeps: true when refused.
inline bool Refuse(bool refused) {
    if (refused) WarningBeep();
    return refused;
}

// While a user chart covers the whole canvas the command only beeps.
inline bool FullCanvasRefused() { return Refuse(IsFullCanvasUserChartOn()); }

inline void Layout() { Window().LayoutMainWindow(true, MainState.MeigaraIndex); }

inline void SavePeriods() { WriteSisuPeriods("", Settings.DataKind, Settings.AshiKind); }

// The next redraw loads the shown issue, its comparison series and its company record
// afresh.
inline void ForgetLoaded() {
    Settings.CompSeriesMeigaraNo = 0;
    NowMeigaraNo = 0;
    KigyoIndex = 0;
}

}  // namespace command_steps
