/*
 * Saves and loads sets of display conditions under a name chosen in a file dialog. A save writes
 * the .cht file, then the indicator periods and selection under the same base name, and rebuilds
 * the menu of sets once the files are there. A load passes the .cht file to
 * ApplyDisplayConditionFile. The menu handlers do nothing when the dialog gives no path.
 */
#include "pages/display_condition_files.h"

#include "chart/display_conditions.h"
#include "core/main_ini.h"
#include "core/sisu_periods.h"
#include "lists/list_menu_builders.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <filesystem>

namespace {

bool FileExists(const std::string& path) {
    // With an error code the query gives false on a fault instead of throwing. A folder of that
    // name does not count.
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(path), ec);
}

// Both separators, as chosen paths may carry either.
size_t FileNameStart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool HoldsChtIgnoringCase(const std::string& path) {
    return Cp932Upper(path).find(".CHT") != std::string::npos;
}

std::string Choose(bool save, const char* filter) {
    TFileRequest request;
    request.Save = save;
    request.Folder = ToQt(ProgramFolder());
    request.Filter = ToQt(std::string(filter));
    return ChooseFile(request);
}

void ReportNotWritten() { ShowMessage("ファイルを作成出来ませんでした。"); }

}  // namespace

std::string ChtFileNameFor(const std::string& chosenPath) {
    std::string base = chosenPath;
    const size_t dot = base.rfind('.');
    // Only a dot in the file name starts an extension: "day.txt" becomes "day.cht", while
    // "sets.v1/day" keeps its folder's dot and becomes "sets.v1/day.cht".
    if (dot != std::string::npos && dot >= FileNameStart(base)) base.erase(dot);
    return base + ".cht";
}

bool SaveDisplayConditionSet(const std::string& chosenPath) {
    const std::string cht = ChtFileNameFor(chosenPath);
    if (FileExists(cht) && !AskOkCancel("同名のファイルがあります。\r\n上書きしてもいいですか？")) return false;
    // Removes the 4 characters of ".cht", which ChtFileNameFor has always added.
    const std::string set = cht.substr(0, cht.size() - 4);
    try {
        WriteMainIni(cht);
        WriteSisuPeriods(set, SisuSetFileKind, Settings.AshiKind);
        WriteSisuSelect(set, SisuSetFileKind, Settings.AshiKind);
    } catch (...) {
        ReportNotWritten();
        return false;
    }
    // Both files must be on disk before the set is offered in the menu.
    if (!FileExists(cht) || !FileExists(set + ".sis")) {
        ReportNotWritten();
        return false;
    }
    BuildChtFileMenu();
    return true;
}

bool LoadDisplayConditionSet(const std::string& chosenPath) {
    std::string cht = chosenPath;
    if (!HoldsChtIgnoringCase(cht)) cht += ".cht";
    // The reader keeps the folders, the data kind, the bar period and the list positions.
    return ApplyDisplayConditionFile(cht);
}

void ParameterSaveClick() {
    const std::string path = Choose(true, "表示条件設定ファイル(.chtは自動付加) (*.cht)");
    if (!path.empty()) SaveDisplayConditionSet(path);
}

void ParameterLoadClick() {
    const std::string path = Choose(false, "表示条件設定ファイル(*.cht) (*.cht)");
    if (!path.empty()) LoadDisplayConditionSet(path);
}

const std::vector<TSenderCommand>& DisplayConditionFileCommands() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TSenderCommand> rows = {
        page_steps::Command("mnParameterSaveClick", ParameterSaveClick),
        page_steps::Command("mnParameterLoadClick", ParameterLoadClick),
    };
    return rows;
}
