/*
 * Copies a fixed list of settings files between the program folder and a folder the user names,
 * and builds the texts shown around an import. Export and import share CopySettingFile and differ
 * only in which side is the source. ChangedOutsideLinks has to run before the import, since it
 * compares the folder's main settings file with the one still in use; after the copy the two would
 * no longer differ.
 */
#include "core/settings_exchange.h"

#include "core/main_ini.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

const std::array<const char*, SettingFileCount> SettingFileNames = {
    "Quelba.ini",  "Userkabu.ini", "kenri.ini",   "kabu.lst",    "Shohin.lst",
    "Textfile.lst", "shohin.cfg",  "fugo.cfg",    "pan.cfg",     "Ritc.cfg",
    "Taisei.cfg",  "diawa.ket",    "kabuto.ket",  "PMJWL.ket",   "moji.ket",
    "nifty.ket",   "pan.ket",      "kabujoho.ket", "datadot.ket", "mujinzo.ket",
};

namespace {

// Set by ImportSettingFiles and cleared only through SetMainIniReplacedByImport; ImportSettingFile
// on its own leaves it alone.
bool g_mainIniReplaced = false;

// The file name in folder: an existing file whose name differs only in letter case is
// taken, so a copy replaces it instead of leaving two names side by side.
fs::path FileInFolder(const fs::path& folder, const std::string& name) {
    return SysPath(PathText(folder / ExactSysPath(name)));
}

bool CopySettingFile(const fs::path& fromFolder, const fs::path& toFolder,
                     const std::string& name) {
    std::error_code ec;
    const fs::path source = FileInFolder(fromFolder, name);
    // The source is checked and read whole before the target is touched, so a missing or
    // unreadable source leaves the target as it was.
    if (!fs::is_regular_file(source, ec)) return false;
    std::string contents;
    if (!ReadWholeFile(source, contents)) return false;
    // A new copy keeps the name the source has on disk.
    return WriteFileAtomically(FileInFolder(toFolder, PathText(source.filename())), contents);
}

bool IsMainIniName(const std::string& name) { return name == SettingFileNames[0]; }

// Both sides are put in upper case, so a key matches however its letters are written in the file.
bool IsProgramKey(std::string_view key) {
    static const char* const kProgramKeys[] = {"editor_name", "term_name", "other_name",
                                               "inetoffprogram", "updaterprogram"};
    const std::string upper = Cp932Upper(key);
    return std::any_of(std::begin(kProgramKeys), std::end(kProgramKeys),
                       [&](const char* k) { return Cp932Upper(k) == upper; });
}

bool IsWebAddress(std::string_view value) {
    const std::string upper = Cp932Upper(value);
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    return upper.find("://") != std::string::npos || upper.rfind("WWW.", 0) == 0;
}

}  // namespace

bool IsExistingFolder(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    return fs::is_directory(SysPath(folder), ec);
}

bool ExportSettingFile(const std::string& folder, const std::string& name) {
    return CopySettingFile(ProgramFolderPath(), SysPath(folder), name);
}

bool ImportSettingFile(const std::string& folder, const std::string& name) {
    return CopySettingFile(SysPath(folder), ProgramFolderPath(), name);
}

std::vector<std::string> ExportSettingFiles(const std::string& folder) {
    std::vector<std::string> missing;
    for (const char* name : SettingFileNames)
        if (!ExportSettingFile(folder, name)) missing.emplace_back(name);
    return missing;
}

std::vector<std::string> ImportSettingFiles(const std::string& folder) {
    std::vector<std::string> missing;
    for (const char* name : SettingFileNames) {
        if (ImportSettingFile(folder, name)) {
            // Marked only when the copy succeeded; after a failed copy the settings in memory
            // still belong to the file on disk.
            if (IsMainIniName(name)) g_mainIniReplaced = true;
        } else {
            missing.emplace_back(name);
        }
    }
    return missing;
}

bool MainIniReplacedByImport() { return g_mainIniReplaced; }

void SetMainIniReplacedByImport(bool replaced) { g_mainIniReplaced = replaced; }

std::vector<std::string> ChangedOutsideLinks(const std::string& folder) {
    std::vector<std::string> changes;
    const fs::path imported = FileInFolder(SysPath(folder), SettingFileNames[0]);
    std::error_code ec;
    if (!fs::is_regular_file(imported, ec)) return changes;
    const TMemIniFile incoming(imported);
    const TMemIniFile current(MainIniFileName());
    for (const std::string& section : incoming.ReadSections()) {
        for (const std::string& key : incoming.ReadSection(section)) {
            const std::string value = incoming.ReadString(section, key, "");
            // An empty incoming value is passed over, so an entry that the import would blank is
            // not listed. Keys found only in the current file are not visited either.
            if (value.empty() || !(IsProgramKey(key) || IsWebAddress(value))) continue;
            // A key absent from the current file reads as empty here and therefore counts as a
            // change.
            if (current.ReadString(section, key, "") == value) continue;
            changes.push_back("[" + section + "] " + key + " = " + value);
        }
    }
    return changes;
}

// The changes are indented one to a line between the warning and the closing question; without
// changes that part and its heading are left out.
std::string ImportQuestion(const std::string& folder, const std::vector<std::string>& changes) {
    std::string text = folder + "各種設定ファイルをインポートします。" + "\r\n" +
                       "既存のファイルは上書きされます。" + "\r\n";
    if (!changes.empty()) {
        text += "次の起動プログラムとWebアドレスが変わります。\r\n";
        for (const std::string& line : changes) text += "  " + line + "\r\n";
    }
    return text + "いいですか？";
}

std::string ImportFinishedMessage(const std::vector<std::string>& missing) {
    std::string text = "インポートを終了しました。再起動して下さい。";
    if (missing.empty()) return text;
    text += "\r\n次のファイルは見つからず、コピーしていません:\r\n";
    // The separator goes before each name but the first, as in "kenri.ini, pan.cfg".
    for (std::size_t i = 0; i < missing.size(); ++i) text += (i == 0 ? "" : ", ") + missing[i];
    return text;
}
