// Command 1: the issue button shows the issue its list entry names.
#include "commands/execute_command.h"

#include "chart/chart_surfaces.h"
#include "data/data_kind_switch.h"
#include "state/settings_record.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "lists/parse_list_caption.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

// The values in force are saved before ParseListCaption and compared with Settings after it. Bar
// period and candle width are put back in any case; the data kind is put back only when the entry
// gave no issue.
void ShowIssueButtonEntry(const std::string& text) {
    TMainWindowServices& window = MainWindowServices();
    window.ResetStartPointMode();
    // Display modes 5 to 7 stay as they are; any other becomes 8, so mode 4 turns into 8 while 6
    // remains 6.
    if (Settings.DispMode < 5 || Settings.DispMode > 7) {
        window.ShowChartControls();
        Settings.DispMode = 8;
    }
    const uint8_t kind = Settings.DataKind;
    const uint8_t period = Settings.AshiKind;
    const int32_t dot = Settings.AshiDot;
    // Zeroed before the parse, so that the list number examined further down does not stem from an
    // earlier choice.
    Settings.SelectMeigara = 0;

    const int32_t index = ParseListCaption(text);
    // The candle width and the bar period in force stay whatever the entry says.
    Settings.AshiDot = dot;
    // The current data kind is passed on, so only the period goes back. If the switch fails, the
    // command ends before an issue is chosen or drawn.
    if (Settings.AshiKind != period && !ChangeDataKind(Settings.DataKind, period)) return;

    if (index > 0) {
        MainState.MeigaraIndex = index;
    } else {
        // Back to the kind that was shown, with its own list, and to its last shown issue.
        if (Settings.DataKind != kind && !ChangeDataKind(kind, period)) return;
        switch (Settings.DataKind) {
            case 0: MainState.MeigaraIndex = 1; break;
            case 3: MainState.MeigaraIndex = Settings.QNoBefore; break;
            case 4: MainState.MeigaraIndex = Settings.ANoBefore; break;
            case 5: MainState.MeigaraIndex = Settings.DNoBefore; break;
            case 6:
                MainState.MeigaraIndex = Settings.CNoBefore;
                Settings.UseShohinFlag = true;
                MainState.mnUseShohin = true;
                break;
            case 7: MainState.MeigaraIndex = Settings.TNoBefore; break;
            default: break;
        }
    }

    // Lists 10 and 11 are kept only with kind 6, and other lists only with kinds 3 to 5. List 10
    // survives with kind 6 but becomes 0 with kind 3; with the remaining kinds the list is always
    // 0.
    const int32_t list = Settings.SelectMeigara;
    const bool commodityList = list == 10 || list == 11;
    if (Settings.DataKind >= 3 && Settings.DataKind <= 5) {
        if (commodityList) Settings.SelectMeigara = 0;
    } else if (Settings.DataKind == 6) {
        if (!commodityList) Settings.SelectMeigara = 0;
    } else {
        Settings.SelectMeigara = 0;
    }

    MainState.mnNikkeiTDN = false;
    MainState.mnNikkeiSML = false;
    MainState.mnKabukaido = Settings.KabukaIdoFlag;
    window.SyncChartMenus();

    // Force a reload of the issue.
    Settings.CompSeriesMeigaraNo = 0;
    NowMeigaraNo = 0;
    KigyoIndex = 0;
    Settings.RangeStartDno = 0;
    if (MainState.PaintedDispMode == 4) ClearMainFormCanvas(0);
    if (Settings.DataKind == 3) window.LocateMeigaraInChumoku();
    window.ShowMeigaraChart();
}
