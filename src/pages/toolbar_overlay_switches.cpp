#include "pages/toolbar_overlay_switches.h"

#include "chart/chart_kind.h"
#include "chart/display_commands.h"
#include "chart/settings_menu_sync.h"
#include "commands/settings_file_commands.h"

using namespace command_steps;
using namespace page_steps;

namespace {

TMainState& M() { return MainState; }
TSettingsRec& S() { return Settings; }

// The kinds a price overlay is drawn over.
bool TakesOverlay(uint8_t kind) { return kind == 0 || kind == 3 || kind == 5; }

// Makes any other kind candlesticks and brings the kind items in line.
void KindForOverlay(uint8_t kind) {
    S().ChartKind = TakesOverlay(kind) ? kind : ChartKindCandle;
    SyncChartKindChecks();
}

void AveragesOn() { SetBoth(&TSettingsRec::KabukaIdoFlag, &TMainState::mnKabukaido, true); }

// Switched on, the overlay is the only one on the price pane.
void OverlayOn(bool TSettingsRec::*flag, bool TMainState::*check) {
    // ClearPriceOverlays makes the kind candlesticks; a line or bar chart stays as it was.
    const uint8_t kind = S().ChartKind;
    ClearPriceOverlays();
    SetBoth(flag, check, true);
    KindForOverlay(kind);
}

}  // namespace

void ToolBarClick() {
    if (Refuse(S().DispMode != 8)) return;
    TMainState& m = M();
    if (!m.mnToolBar) {
        S().UseToolBarFlag = true;
        Window().LoadUserToolBar();
    }
    // The layout shows ToolBar1 exactly while the flag is set.
    ToggleBoth(&TSettingsRec::UseToolBarFlag, &TMainState::mnToolBar);
    Layout();
}

void PLdotClick() {
    if (ToggleBoth(&TSettingsRec::PLDotFlag, &TMainState::mnPLdot)) {
        OverlayOn(&TSettingsRec::PLDotFlag, &TMainState::mnPLdot);
    } else {
        SetChartKind(ChartKindCandle, false);
        AveragesOn();
    }
    Repaint();
}

void SARClick() {
    if (ToggleBoth(&TSettingsRec::SarFlag, &TMainState::mnSAR)) {
        OverlayOn(&TSettingsRec::SarFlag, &TMainState::mnSAR);
    } else {
        // Unlike PLdot, no kind change: the other kind modes stay as they are.
        if (!TakesOverlay(S().ChartKind)) KindForOverlay(S().ChartKind);
        AveragesOn();
    }
    Repaint();
}

void CursorAtWideClick() {
    // The item shows the setting.
    S().CursorAtWideFlag = !S().CursorAtWideFlag;
    if (S().DispMode == 4) Repaint();
}

void CutOffInterNetClick() { ToggleBoth(&TSettingsRec::CutOffInternetFlag, &TMainState::mnCutOffInterNet); }

void DLKigyoDataClick() { Repaint(); }

const std::vector<TSenderCommand>& ToolbarOverlayCommands() {
    static const std::vector<TSenderCommand> commands = {
        Command("mnToolBarClick", ToolBarClick),
        Command("mnToolBarParameterClick", mnToolBarParameterClick),
        Command("mnExtportClick", mnExtportClick),
        Command("N65Click", N65Click),
        Command("mnPLdotClick", PLdotClick),
        Command("mnSARClick", SARClick),
        Command("mnCursorAtWideClick", CursorAtWideClick),
        Command("mnCutOffInterNetClick", CutOffInterNetClick),
        Command("mnDLKigyoDataClick", DLKigyoDataClick),
    };
    return commands;
}
