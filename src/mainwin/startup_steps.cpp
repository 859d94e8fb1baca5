/*
 * Brings up the program's state from the settings, list and side-data files in a fixed order of
 * blocks. RunAllocationSteps sets up the state; RunFormCreateSteps then reads the main settings
 * first, because later blocks take their folders and the data kind from them. The blocks share
 * Settings and MainState and reach the window through MainWindowServices. An exception costs only
 * the rest of its own block, so later blocks may meet values that were never loaded.
 */
#include "mainwin/startup_steps.h"

#include "chart/menu_captions.h"
#include "chart/settings_menu_sync.h"

#include "core/main_ini.h"
#include "core/registry_settings.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/state_queries.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/kenri_file.h"
#include "data/kigyo_records.h"
#include "data/macro_slot_files.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/memo_files.h"
#include "data/pack_range.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/sisu_panes.h"
#include "data/system_queries.h"
#include "lists/list_tree.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

const char* const QpacOnlyStartMessage =
    "起動時のﾃﾞｰﾀﾀｲﾌﾟはＱＰＡＣのみです。\r\nデータモードをＱＰＡＣに切り替えます。\r\n"
    "ＱＰＡＣのデータがない場合は使用出来ません。";

namespace {

// One block of the start: any fault skips the rest of the block, shows its message (when
// it has one) in a plain box and the start goes on.
void Guarded(const char* message, const std::function<void()>& block) {
    try {
        block();
    } catch (...) {
        if (message == nullptr) return;
        ShowMessage(message);
    }
}

// An empty name is turned down first. A missing file or an access error shows up as false through
// the error code, not as an exception.
bool FileExists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(SysPath(name), ec);
}

// Lines of a text file as they are (line ends removed).
bool LoadLines(const std::filesystem::path& file, TStringList& list) {
    std::string contents;
    // On a failed read the list keeps its former contents, because it is cleared only afterwards.
    if (!ReadWholeFile(file, contents)) return false;
    list.Clear();
    std::size_t start = 0;
    // "A\r\n\r\nB" gives "A", an empty line and "B". A line end at the very end of the file adds
    // no further empty line.
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        list.Add(line);
        start = end + 1;
    }
    return true;
}

// An empty field always takes the file's date. A date already there is replaced only when
// onlyWhenNewer is set and CompareDateStr puts it before the file's; with the flag off it stays. A
// missing file changes nothing.
template <std::size_t N>
void StoreFileDate(ShortString<N>& field, const std::string& fileName, bool onlyWhenNewer) {
    if (!FileExists(fileName)) return;
    const std::string date = GetFileDateText(fileName);
    if (field.Empty() || (onlyWhenNewer && CompareDateStr(field.View(), date) < 0))
        field = ShortText(date, 10);
}

}  // namespace

void ChooseStartIssue() {
    TSettingsRec& s = Settings;
    switch (s.DataKind) {
    case 0: MainState.MeigaraIndex = s.UNoBefore; break;
    case 3:
        MainState.MeigaraIndex = s.QNoBefore;
        s.QNoBefore = 1;
        break;
    case 4: MainState.MeigaraIndex = s.ANoBefore; break;
    case 5: MainState.MeigaraIndex = s.DNoBefore; break;
    case 6: MainState.MeigaraIndex = s.CNoBefore; break;
    case 7: MainState.MeigaraIndex = s.TNoBefore; break;
    // Other kinds leave MeigaraIndex as it was.
    default: break;
    }
}

// The count comes from MainState.ListWork, so LoadStartupLists must have run before the captions
// are built. A sector outside 1..MaxGyoshuCode gives an empty text, which also keeps both array
// reads in range.
std::string GyoshuListCaption(int32_t j) {
    if (j < 1 || j > MaxGyoshuCode) return std::string();
    return GyoshuNames[j].Str() + " (" + std::to_string(MainState.ListWork[j]) + ")";
}

// The kind is forced to 3 while the master list is read and counted. The catch is what guarantees
// that the kind is put back after a failure, since control then still reaches the line that
// restores it. For another kind, MeigaraCount and HasMeigara come from the second load at the end.
void LoadStartupLists() {
    const uint8_t kind = Settings.DataKind;
    Settings.DataKind = 3;
    try {
        const int32_t count = LoadKabuList(ProgramFolder());
        MainState.MeigaraLastIndex = count;
        MainState.HasMeigara = count > 0;
        TMainWindowServices& window = MainWindowServices();
        window.RebuildChumokuMenus();
        window.RebuildTextListMenus();
        BuildListTree();
        // Cleared before counting; otherwise a reload would add to the counts of the run before.
        for (int32_t& n : MainState.ListWork) n = 0;
        if (MeigaraList != nullptr) {
            for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
                const int32_t code = MeigaraList->Rec[i].Code;
                // Up to slot 3000 a zero code does not stop the scan, so gaps are allowed there.
                // Beyond that the first zero code ends it: a zero at 2500 is passed, one at 3001
                // stops the loop.
                if (i > 3000 && code == 0) break;
                const int32_t sector = GetGyoshuCode(code);
                // The range test keeps the index inside the sector entries; issues with any other
                // sector are not counted.
                if (sector >= 1 && sector <= MaxGyoshuCode) ++MainState.ListWork[sector];
            }
        }
    } catch (...) {
    }
    Settings.DataKind = kind;
    if (kind != 3) {
        MeigaraCount = LoadMeigaraList();
        MainState.HasMeigara = MeigaraCount > 0;
    }
}

std::string RankingMenuCaption() {
    if (Settings.RankingDate.Empty()) return "今日のランキング(なし)";
    return ShortText("今日のランキング(" + ShortText(Settings.RankingDate.View(), 27) + ")", 28);
}

void RunAllocationSteps() {
    // The string lists are created with the state.
    Guarded("各種データ初期化エラー。", [] { InitMainState(); });
}

void RunFormCreateSteps() {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    TMainWindowServices& window = MainWindowServices();
    // Declared outside the blocks because the settings block sets it and the placement block reads
    // it much later. It stays false if the settings block fails before the check.
    bool hadMainIni = false;

    Guarded("データ変数初期化エラー。", [&] {
        m.ShowLatest = true;
        m.ChartBottomMargin = 30;
        m.CommentNo = 1;
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        m.PlusCursorMode = 1;
    });
    Guarded("パラメーター読み込みエラー。", [&] {
        hadMainIni = FileExists(MainIniFileName());
        ReadMainIni("");
    });
    // The error list of the last unattended run goes; it lives in the data folder, so
    // this waits for the settings (an empty folder would mean the current directory).
    Guarded(nullptr, [&] {
        if (s.DataDir.Empty()) return;
        std::error_code ec;
        std::filesystem::remove(SysPath(JoinPath(s.DataDir.View(), "AutoErr.Lst")), ec);
    });
    Guarded("registryの読み込みエラー。", [&] {
        // The registry is read only when the main settings have left QpacDir empty.
        if (s.QpacDir.Empty()) ReadRegistrySettings();
    });
    m.MacroRunState.OrgAllChart = true;
    m.MacroRunState.OrgChart = true;
    m.MacroRunState.OrgIdoHeikin = true;
    m.MacroRunState.DispDekidaka = true;

    Guarded("チャートページなど初期化エラー。", [&] {
        // Brings the count into 1..80: 100 becomes 80, 0 or less becomes 40, and 25 stays.
        if (s.MaxToolButtonNum > 80) s.MaxToolButtonNum = 80;
        else if (s.MaxToolButtonNum <= 0) s.MaxToolButtonNum = 40;
        LoadKenriIni();
    });
    Guarded("米国株リストエラー。", [&] {
        const std::filesystem::path usa = ProgramFolderPath() / "Usa.Lst";
        std::error_code ec;
        if (std::filesystem::exists(usa, ec)) LoadLines(usa, m.UsaList);
    });
    Guarded(nullptr, [&] {
        // The kind is changed before ChooseStartIssue and LoadStartupLists run in a later block,
        // so both work with kind 3.
        if (s.DataKind == 5) {
            ShowMessage(QpacOnlyStartMessage);
            s.DataKind = 3;
        }
        // Simulation turns the flag and its menu switch off. Otherwise they are turned on only for
        // AshiKind 0 without a user index pane; in the remaining case the flag keeps the value
        // read from the settings.
        if (IsSimulationOn()) {
            s.ReadDataWithinChartFlag = false;
            m.mnReadDataWithinChart = false;
        } else if (s.AshiKind == 0 && !HasUserSisuPane()) {
            s.ReadDataWithinChartFlag = true;
            m.mnReadDataWithinChart = true;
        }
        DetectPackFileRange();
        m.CommentOn = LoadCommentList();
        // With true, a newer kigyo.dat replaces the stored date; the sinyo.dat call below passes
        // false and only fills an empty one.
        StoreFileDate(s.DateOfKigyoFile, JoinPath(s.GyosekiDir.View(), "kigyo.dat"), true);
    });
    Guarded(nullptr, [&] {
        bool kigyo2 = false;
        bool kigyo3 = false;
        m.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        m.Kigyo2DataOpen = kigyo2;
        m.Kigyo3DataOpen = kigyo3;
        m.mnDispKigyoGraph = s.GraphFlag;
        m.ZaimuDataOpen = OpenZaimuFile();
        StoreFileDate(s.DateOfSinyoFile, JoinPath(s.SinyoDir.View(), "sinyo.dat"), false);
        m.SinyoDataOpen = FileExists(JoinPath(s.SinyoDir.View(), "Sinyo.Dat"));
    });
    Guarded(nullptr, [&] {
        // Sets MeigaraIndex, which LayoutMainWindow takes in the last block.
        ChooseStartIssue();
        window.ReloadTextSeriesList();
        LoadStartupLists();
        // Overrides the value LoadStartupLists has just set, so the window steps below run with it
        // true even after a count of 0.
        m.HasMeigara = true;
        window.RestoreMainWindowPlacement(hadMainIni);
        window.LocateMeigaraInChumoku();
        window.CountChumokuMembers();
        window.UpdateChumokuCaptions();
        KigyoIndex = 0;
        NowMeigaraNo = 0;
        window.BuildListMenus();
        m.mnSpeedBtnFlat = s.SpeedBtnFlatFlag;
        m.mnToolBarFlat = s.ToolBarFlatFlag;
        m.mnToolBar = s.UseToolBarFlag;
        window.LoadUserToolBar();
        window.UpdateChumokuGyoshuMenu();
    });
    Guarded(nullptr, [&] {
        TMemIniFile ini(MainIniFileName());
        // Keys and ChumokuGyoshuSel count from 1, the captions from 0: key 5 fills caption 4 with
        // the count from entry 5. A missing or empty name leaves its caption untouched.
        for (int n = 1; n <= 30; ++n) {
            const std::string name = ini.ReadString("注目業種", std::to_string(n), "");
            if (name.empty()) continue;
            m.ChumokuGyoshuCaptions[n - 1] =
                name + "(" + std::to_string(m.ChumokuGyoshuSel[n]) + ")";
        }
    });
    Guarded("各メニュー項目設定エラー。", [&] {
        if (s.SimCalcPriod <= 0) s.SimCalcPriod = 3;
        m.mnLineDisp = s.DispLineFlag;
        m.mnDispTatiai = s.DispTatiaiFlag;
        m.mnMotikabuHyoka = s.MotikabuHyokaFlag;
    });
    Guarded(nullptr, [&] {
        ApplyDisplayConditions();
        window.LayoutMainWindow(true, m.MeigaraIndex);
        RefreshMenuCaptions();
        ReadUserChartLeftDataNum();
        // The simulation rule is applied once more after the steps above, and the menu switch is
        // then copied from the flag so that the two agree.
        if (IsSimulationOn()) s.ReadDataWithinChartFlag = false;
        m.mnReadDataWithinChart = s.ReadDataWithinChartFlag;
        // With the flag on, line editing is ended and its two switches are cleared before
        // SyncChartMenus runs.
        if (s.ReadDataWithinChartFlag) {
            window.EndLineEdit();
            m.mnHigaraAndRate = false;
            m.mnHigaraEdit = false;
        }
        window.SyncChartMenus();
        m.mnRankingCaption = RankingMenuCaption();
    });
}
