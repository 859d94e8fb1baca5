/*
 * Saves the program's state at close as a fixed sequence of steps, each run through Quietly so
 * that a failure in one leaves the others to run. The settings are reset first, so the settings
 * file written later holds the reset values. Both steps that write the main settings file are left
 * out when an import has replaced it.
 */
#include "mainwin/shutdown_steps.h"

#include "core/kaso_ini.h"
#include "core/main_ini.h"
#include "core/settings_exchange.h"
#include "state/settings_record.h"
#include "data/kigyo_records.h"
#include "data/line_files.h"
#include "data/meigara_list_files.h"
#include "data/sihyo_table.h"
#include "lists/chumoku_edit_page.h"
#include "platform/ini_file.h"
#include "state/main_state.h"

#include <functional>

namespace {

// An exception of any type ends the step at that point; what the step had already done stays done.
void Quietly(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
    }
}

// Kind 11 lies between the two ranges and counts as kept, as do 0, 3 to 5 and values above 15.
bool IsKindNotKept(int kind) {
    return kind == 1 || kind == 2 || (kind >= 6 && kind <= 10) || (kind >= 12 && kind <= 15);
}

}  // namespace

void ResetSettingsNotKept() {
    TSettingsRec& s = Settings;
    if (IsKindNotKept(s.ChartKind)) {
        s.KabukaIdoFlag = true;
        s.SisuPaneMode = 2;
        s.PLDotFlag = false;
        s.SarFlag = false;
        s.ParabolicFlag = false;
        s.ChartKind = 0;
    }
    if (MainState.MacroRunState.UseUserCanvas) {
        s.UserChart1Flag = s.UserChart2Flag = s.UserChart3Flag = false;
        s.UserChart4Flag = s.UserChart5Flag = false;
    }
}

void WriteCloseIniKeys(const std::vector<std::string>& rirekiCaptions) {
    TMemIniFile ini(MainIniFileName());
    ini.WriteInteger("mainform", "chart_area(%)", Settings.ChartAreaPercent);
    ini.WriteInteger("mainform", "graph_area(%)", Settings.GraphAreaPercent);
    // All forty keys are written so that leftovers of a longer history are blanked: with 3
    // captions, rireki1 to rireki3 get entries 0 to 2 and rireki4 to rireki40 become empty.
    // Captions past the fortieth are not written.
    for (std::size_t n = 1; n <= 40; ++n) {
        const std::string value = n <= rirekiCaptions.size() ? rirekiCaptions[n - 1] : std::string();
        ini.WriteString("meigara_rireki", "rireki" + std::to_string(n), value);
    }
    ini.UpdateFile();
}

void RunFormCloseSteps(const std::vector<std::string>& rirekiCaptions) {
    TMainState& m = MainState;
    Quietly(ResetSettingsNotKept);
    Quietly([] { SaveMeigaraList(true); });
    // Files of the data folder are written only when there is one: an empty folder would
    // mean the current directory.
    Quietly([&] {
        if (m.MeigaraIndex > 0 && !Settings.DataDir.Empty()) SaveLineFile(m.MeigaraIndex);
    });
    // After an import the settings file on disk is newer than the settings in memory.
    const bool keepMainIni = MainIniReplacedByImport();
    Quietly([&] {
        if (!keepMainIni) WriteMainIni("");
    });
    Quietly([] {
        if (!Settings.DataDir.Empty()) SaveSihyoTable();
    });
    Quietly([&] {
        if (m.mnKasoTrade) WriteKasoIni();
    });
    Quietly([&] {
        // Uses the same flag as WriteMainIni above, since both write to the main settings file.
        if (!keepMainIni) WriteCloseIniKeys(rirekiCaptions);
    });
    Quietly([&] {
        if (Settings.DataKind >= 3 && Settings.DataKind <= 6 && m.ListsChanged) SaveMeigaraList(true);
    });
    Quietly([&] {
        SaveChumokuEditGrid(m.ChumokuEditMode, ChumokuPageState.ChangeListBtnCaption, ChumokuPageState.Grid);
    });
    Quietly([] {
        CloseKigyoFiles();
        CloseZaimuFile();
    });
}
