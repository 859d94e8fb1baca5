#include "mainwin/shutdown_steps.h"

#include "core/kaso_ini.h"
#include "core/main_ini.h"
#include "core/settings_exchange.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/kigyo_records.h"
#include "data/line_files.h"
#include "data/meigara_list_files.h"
#include "data/sihyo_table.h"
#include "lists/list_tree.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <filesystem>
#include <functional>

namespace {

void Quietly(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
    }
}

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
    for (std::size_t n = 1; n <= 40; ++n) {
        const std::string value = n <= rirekiCaptions.size() ? rirekiCaptions[n - 1] : std::string();
        ini.WriteString("meigara_rireki", "rireki" + std::to_string(n), value);
    }
    ini.UpdateFile();
}

void SaveChumokuEditGrid(int mode, const std::string& changeListBtnCaption,
                         const TChumokuGridCells& grid) {
    TMainState& m = MainState;
    m.ChumokuEditMode = changeListBtnCaption.find("Text") != std::string::npos ? 1 : 2;
    if (mode == 1) {
        for (int c = 1; c <= 10; ++c) {
            const std::string header = grid.Cell(c, 0);
            if (header.find("注目銘柄") == std::string::npos)
                Settings.ChumokuName[c] = ShortText(header, 40);
        }
        TMainWindowServices& window = MainWindowServices();
        window.CountChumokuMembers();
        window.RebuildChumokuMenus();
        window.UpdateChumokuCaptions();
        if (m.ListTabShown) BuildListTree();
        window.DrawChartTitle();
        m.ListsChanged = true;
        SaveMeigaraList(true);
        m.SuppressPaint = 0;
    } else if (mode == 2) {
        for (int c = 1; c <= 10; ++c) {
            const std::filesystem::path file =
                ProgramFolderPath() / ("Text" + std::to_string(c) + ".lst");
            std::error_code ec;
            if (!std::filesystem::exists(file, ec)) continue;
            std::string contents;
            const std::size_t rows = c < static_cast<int>(grid.Cells.size()) ? grid.Cells[c].size() : 0;
            for (std::size_t r = 1; r < rows; ++r) {
                if (grid.Cells[c][r].empty()) continue;
                contents += grid.Cells[c][r];
                contents += "\r\n";
            }
            if (!WriteFileAtomically(file, contents)) return;
        }
        m.ListsChanged = true;
    }
}

void RunFormCloseSteps(const std::vector<std::string>& rirekiCaptions,
                       const std::string& changeListBtnCaption, const TChumokuGridCells& grid) {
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
        if (!keepMainIni) WriteCloseIniKeys(rirekiCaptions);
    });
    Quietly([&] {
        if (Settings.DataKind >= 3 && Settings.DataKind <= 6 && m.ListsChanged) SaveMeigaraList(true);
    });
    Quietly([&] { SaveChumokuEditGrid(m.ChumokuEditMode, changeListBtnCaption, grid); });
    Quietly([] {
        CloseKigyoFiles();
        CloseZaimuFile();
    });
}
