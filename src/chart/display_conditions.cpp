/*
 * Swaps the chart's display settings for a saved set and shows the issue again with them. A popup
 * caption leads either to the installed save command or to a file, and that file is read straight
 * over the global Settings. Copies of Settings and the pack table are therefore taken first, and
 * the machine's own parts are put back before anything is redrawn. The change of data kind, the
 * indicator set, the layout and the menus follow in a fixed order, with the reload of the bars
 * last.
 */
#include "chart/display_conditions.h"

#include "chart/command_steps.h"
#include "chart/menu_captions.h"
#include "chart/settings_menu_sync.h"
#include "data/data_kind_switch.h"
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace command_steps;

// Condition files pass between users: a file may change what is shown, never where this
// machine keeps its data, which programs it starts, which sites it reaches or its logins.
void KeepMachineFields(TSettingsRec& s, const TSettingsRec& mine) {
// A field that is not listed here keeps what the condition file gave it, so a new machine-bound
// field of TSettingsRec has to be added to the list.
#define KEEP(field) s.field = mine.field
    KEEP(KensakuOutFName); KEEP(DeflatePos); KEEP(KabukaJohoDir); KEEP(DataDotComDir);
    KEEP(ChumokuSubDir); KEEP(ChokanDir); KEEP(UsaDir); KEEP(QpacDir); KEEP(SinyoDir);
    KEEP(ToshoSinyoDir); KEEP(DpacDir); KEEP(TextDir); KEEP(MacroDir); KEEP(DataDir);
    KEEP(ShohinDir); KEEP(GyosekiDir); KEEP(TempDir);
    KEEP(EditorName); KEEP(TermName); KEEP(OtherName);
    KEEP(TextFileList1); KEEP(TextFileList2); KEEP(TextFileList3); KEEP(TextFileList4);
    KEEP(TextFileList5); KEEP(TextFileList6); KEEP(TextFileList7); KEEP(TextFileList8);
    KEEP(TextFileList9); KEEP(TextFileList10);
    KEEP(UseProxy); KEEP(ProxyName); KEEP(ProxyPort);
    KEEP(TaicomUserId); KEEP(TaicomPassword); KEEP(DataDotComUserId); KEEP(DataDotComPassword);
    KEEP(KabukaJoho1Ads); KEEP(DataDotComAds); KEEP(MujinzoAds); KEEP(MujinzoDataAds1);
    KEEP(MujinzoDataAds2); KEEP(KabukaJoho2Ads); KEEP(KabukaJoho2DataAds); KEEP(ToshoSinyoAds);
    KEEP(HpAdrs); KEEP(YahooSiteAds); KEEP(QpacDayFile); KEEP(DpacDayFile); KEEP(DaiwaFName);
    KEEP(PackNo);
    KEEP(UNoBefore); KEEP(DNoBefore); KEEP(QNoBefore); KEEP(ANoBefore); KEEP(CNoBefore);
    KEEP(TNoBefore);
#undef KEEP
}

// A data kind or bar period that changed while conditions were applied goes through the
// one switch, so the lists, periods and menus of the new kind come with it.
void SwitchKindIfChanged(uint8_t oldKind, uint8_t oldAshi) {
    // The old pair goes back into Settings before the call, so ChangeDataKind starts from the old
    // state and gets the new pair as its arguments.
    const uint8_t kind = Settings.DataKind;
    const uint8_t ashi = Settings.AshiKind;
    if (kind == oldKind && ashi == oldAshi) return;
    Settings.DataKind = oldKind;
    Settings.AshiKind = oldAshi;
    ChangeDataKind(kind, ashi);
}

// The static is built on first use, so the command can be installed at any point of start-up.
std::function<void()>& ParameterSaveCommand() {
    static std::function<void()> save;
    return save;
}

}  // namespace

void SetParameterSaveCommand(std::function<void()> save) { ParameterSaveCommand() = std::move(save); }

bool ChangeParameterClick() {
    // An open line edit is ended even when the button is then refused.
    Window().EndLineEdit();
    if (IsFullCanvasUserChartOn() || Settings.DispMode != 8 || !MainState.ChartPageActive) {
        WarningBeep();
        return false;
    }
    return true;
}

void ChangeParameterItemClick(const std::string& caption) {
    Guarded([&caption] {
        const auto& items = MainState.PopupMenuChangeParameter.Items;
        if (items.empty()) return;
        // A caption that matches no item falls to the last one; with duplicates the first match
        // wins.
        size_t position = items.size() - 1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Caption == caption) {
                position = i;
                break;
            }
        if (position == 0) {
            if (ParameterSaveCommand()) ParameterSaveCommand()();
            return;
        }
        std::string name = items[position].Caption;
        // A menu caption may carry the "&" of its shortcut key, which is no part of the file name:
        // "&day.cht" becomes "day.cht".
        const size_t amp = name.find('&');
        if (amp != std::string::npos) name.erase(amp, 1);
        ApplyDisplayConditionFile(ProgramFolder() + name);
    });
}

bool ApplyDisplayConditionFile(const std::string& fileName) {
    std::error_code ec;
    // The error_code form reports a missing file or an unreadable path as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(SysPath(fileName), ec)) return false;
    const auto mine = std::make_unique<TSettingsRec>(Settings);
    std::unique_ptr<TPackTable> packs;
    if (PackTable) packs = std::make_unique<TPackTable>(*PackTable);
    const uint8_t oldKind = mine->DataKind;
    const uint8_t oldAshi = mine->AshiKind;
    Guarded([&] {
        ReadMainIni(fileName);
        KeepMachineFields(Settings, *mine);
        if (PackTable && packs) *PackTable = *packs;
        SwitchKindIfChanged(oldKind, oldAshi);
        // Cuts the four characters of the extension: "day.cht" has seven, so "day" remains as the
        // name of the indicator set.
        const std::string set = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : fileName;
        // Has to follow the kind switch, which brings in the new kind's own periods; read earlier,
        // the file's set would be replaced by them.
        ReadSisuSelect(set, SisuSetFileKind, 4);
        ReadSisuPeriods(set, SisuSetFileKind, 4);
        Window().LayoutMainWindow(false, MainState.MeigaraIndex);
        ApplyDisplayConditions();
        // Taken again here because the second check looks for a change made by
        // RefreshMenuCaptions, not for the one already handled above.
        const uint8_t kind = Settings.DataKind;
        const uint8_t ashi = Settings.AshiKind;
        RefreshMenuCaptions();
        SwitchKindIfChanged(kind, ashi);
        // The bars in memory may belong to another period: load the issue afresh.
        ForgetLoaded();
        Window().ShowMeigaraChart();
    });
    return true;
}
