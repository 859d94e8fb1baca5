/*
 * Finds, reads and writes the files behind the text lists. Reading turns each usable line into a
 * "code:name" entry and writing turns entries back into "code,name" lines, so the separator
 * differs between editor and file.
 */
#include "lists/text_list_files.h"

#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

// The table is indexed from 0, so list 1 is paths[0]; the range test runs before the table is
// read.
std::string TextFileListPath(int32_t list) {
    const TSettingsRec& s = Settings;
    const ShortString<255>* paths[TextListCount] = {
        &s.TextFileList1, &s.TextFileList2, &s.TextFileList3, &s.TextFileList4, &s.TextFileList5,
        &s.TextFileList6, &s.TextFileList7, &s.TextFileList8, &s.TextFileList9, &s.TextFileList10};
    return list >= 1 && list <= TextListCount ? paths[list - 1]->Str() : std::string();
}

std::string DefaultTextListPath(int32_t list) {
    return JoinPath(ProgramFolder(), "text" + std::to_string(list) + ".lst");
}

std::vector<std::string> ReadTextListEntries(const std::string& path) {
    std::vector<std::string> entries;
    std::vector<std::string> lines;
    if (path.empty() || !MeigaraList || !ReadTextLines(path, lines)) return entries;
    for (const std::string& raw : lines) {
        const std::string_view line = TrimBlanks(raw);
        int32_t index = 0;
        if (line.size() < 4 || !MeigaraCodeToIndex(line.substr(0, 4), index) || index < 1 ||
            index > MaxMeigaraCount)
            continue;
        // The name comes from the issue list and not from the file, so whatever follows the code
        // in a line is replaced by the current name.
        entries.push_back(std::string(line.substr(0, 4)) + ":" + MeigaraList->Rec[index].Name.Str());
    }
    return entries;
}

// "7203:A:B" becomes "7203,A:B".
std::string TextListLine(const std::string& entry) {
    const size_t colon = FindSjisChar(entry, ':');
    if (colon == std::string::npos) return entry;
    return entry.substr(0, colon) + "," + entry.substr(colon + 1);
}

bool WriteTextListEntries(const std::string& path, const std::vector<std::string>& entries) {
    std::vector<std::string> lines;
    for (const std::string& entry : entries)
        if (!entry.empty()) lines.push_back(TextListLine(entry));
    // An empty path is never written to; it ends in the message and false, just as a failed write
    // does.
    if (!path.empty() && WriteFileAtomically(SysPath(path), JoinTextLines(lines))) return true;
    ShowMessage("[" + path + "]ファイルを作成できません。");
    return false;
}
