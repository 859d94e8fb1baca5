/*
 * Loads a fixed-column text file of contract names into a global table and looks names up by code.
 * ReadRitcCfg must run before RitcCodeToName can find anything, and each run replaces the whole
 * table.
 */
#include "chart/ritc_cfg.h"

#include "core/text_parse.h"
#include "platform/faults.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

#include <cstring>
#include <fstream>
#include <string_view>

TRitcRec RitcTable[RitcTableSize]{};

namespace {

constexpr size_t MaxLineBytes = 255;

// Columns from..to (1-based) of the line; what lies past its end reads as empty.
std::string_view Columns(std::string_view line, size_t from, size_t to) {
    // substr throws when it starts beyond the end, so short lines are caught here. A line ending
    // inside the columns gives what it has: 30 bytes read at 21-40 give columns 21-30.
    if (line.size() < from) return {};
    return line.substr(from - 1, to - from + 1);
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

void FillEntry(TRitcRec& r, std::string_view line) {
    // Name2 has to be filled first because Name1 falls back on it.
    r.Name2 = TrimRight(Columns(line, 21, 40));
    const std::string_view first = TrimRight(Columns(line, 1, 20));
    r.Name1 = first.empty() ? r.Name2.View() : first;
    r.Name3 = TrimRight(Columns(line, 53, 72));
    r.Code1 = Columns(line, 41, 43);
    r.Code2 = Columns(line, 45, 47);
    r.Num = TextToInt(Columns(line, 70, 71));
}

}  // namespace

bool ReadRitcCfg(const std::string& fileName) {
    // Clearing comes before the open, so a missing file leaves an empty table instead of the
    // previous entries.
    std::memset(RitcTable, 0, sizeof RitcTable);
    std::ifstream in(SysPath(ProgramFolder() + fileName), std::ios::binary);
    if (!in) return false;
    int32_t n = 0;
    std::string line;
    while (n < RitcTableSize && std::getline(in, line)) {
        // Binary mode keeps the carriage return of CR LF line ends; unless it is removed, a blank
        // line would not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > MaxLineBytes) line.resize(MaxLineBytes);
        if (line.empty() || line[0] == ';') continue;
        FillEntry(RitcTable[n++], line);
    }
    // Reaching the end of the file also stops getline but does not set bad(), so only a real read
    // error throws.
    if (in.bad()) throw EInOutError("RITC.CFG");
    return true;
}

std::string RitcCodeToName(int32_t code) {
    for (const TRitcRec& r : RitcTable)
        if (TextToInt(r.Code1.View()) == code) return r.Name1.Str();
    return std::string();
}
