/*
 * Loads and saves the rights-off list as kenri.ini in the program folder and merges single records
 * into the list in memory. Loading keeps only lines that begin with an issue code, so other lines
 * are gone from the file after the next save. StoreKenriRecord changes memory only; SaveKenriIni
 * has to follow for the change to last.
 */
#include "data/kenri_file.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "state/main_state.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

#include <string>
#include <vector>

namespace {

bool StartsWithIssueCode(std::string_view line) {
    if (line.size() < 4) return false;
    int code = 0;
    for (char c : line.substr(0, 4)) {
        if (c < '0' || c > '9') return false;
        code = code * 10 + (c - '0');
    }
    return code >= 1001 && code <= 9999;
}

}  // namespace

bool LoadKenriIni() {
    try {
        std::vector<std::string> lines;
        // A file that cannot be read leaves the records in memory as they were.
        if (!ReadTextLines(JoinPath(ProgramFolder(), "kenri.ini"), lines)) return false;
        MainState.KenriList.Clear();
        for (const std::string& raw : lines) {
            const std::string_view line = TrimBlanks(raw);
            if (StartsWithIssueCode(line)) MainState.KenriList.Add(std::string(line));
        }
    } catch (...) {
    }
    // A file that was read but held no usable line also gives false, with the earlier records
    // already cleared.
    return !MainState.KenriList.Empty();
}

void CollapseKenriCommas(std::string& value) {
    // Longer runs go first, and each pass replaces only the first match: "a,,b,,c" becomes "a,b,c"
    // through the two passes for double commas.
    const std::pair<const char*, int> runs[] = {{",,,,", 1}, {",,,", 1}, {",,", 2}};
    for (const auto& [run, times] : runs)
        for (int i = 0; i < times; ++i)
            if (const size_t p = value.find(run); p != std::string::npos)
                value.replace(p, std::char_traits<char>::length(run), ",");
}

// Returns 2 when the code got a new line, 1 when the record joined an existing line and 0 when
// nothing was stored.
int32_t StoreKenriRecord(const std::string& code, const std::string& date, float kind, float rate) {
    TStringList& list = MainState.KenriList;
    const std::string record = date + ":" + NumToText(kind) + ":" + NumToText(rate);
    const int at = list.IndexOfName(code);
    if (at < 0) {
        list.Add(code + "=" + record);
        return 2;
    }
    std::string value = list.ValueFromIndex(at);
    std::vector<std::string_view> records;
    SplitFieldViews(',', value, records);
    // Only year and month are compared: a record of 20240328 keeps out one of 20240315, as both
    // begin with 202403.
    for (const std::string_view old : records)
        if (old.size() >= 6 && old.substr(0, 6) == std::string_view(date).substr(0, 6)) return 0;
    value += "," + record;
    CollapseKenriCommas(value);
    list.Lines[static_cast<size_t>(at)] = code + "=" + value;
    return 1;
}

bool SaveKenriIni() {
    return WriteFileAtomically(SysPath(JoinPath(ProgramFolder(), "kenri.ini")),
                               JoinTextLines(MainState.KenriList.Lines));
}
