/*
 * Looks up, by name, the codes of issues that an old day file lists without one, and writes them
 * to a log. The reference file and its companion are read into one list of known lines, the marked
 * lines of the search file are matched against it, and the hits are collected as text. The log is
 * opened first but written and committed last, so the returns in between leave an existing log
 * alone.
 */
#include "packs/new_code_log.h"

#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/market_codes.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <cstdio>

namespace {

constexpr std::string_view UnknownCodeMark = "+++++++";
constexpr std::size_t PriceFileNameLength = 11;  // "H980202.DAT"
constexpr std::size_t LogNameColumns = 33;

// Characters from..from+count-1 (1-based) of the line, trailing blanks removed.
std::string Column(std::string_view line, std::size_t from, std::size_t count) {
    // Guards substr, which throws when the start lies beyond the end. A line that ends inside the
    // column gives the part it has.
    if (line.size() < from) return {};
    std::string_view part = line.substr(from - 1, count);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    return std::string(part);
}

std::string LineName(std::string_view line) { return Column(line, 16, 12); }

// The non-empty lines of a file, each cut to 255 characters; false when it cannot be read.
bool ReadPriceFileLines(const std::string& path, std::vector<std::string>& out) {
    // Lines are added to what out already holds, which lets the companion's lines follow those of
    // the reference file.
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines)) return false;
    for (std::string& line : lines)
        if (!line.empty()) out.push_back(ShortText(line));
    return true;
}

}  // namespace

bool FindCodeInPriceFile(const std::vector<std::string>& lines, std::string_view name, std::string& code,
                         int32_t& market) {
    for (const std::string& line : lines) {
        // Both names are cut to the same 12 characters and trimmed, so longer names compare equal
        // once their first 12 agree. On several hits the first line wins.
        if (LineName(line) != name) continue;
        code = Column(line, 12, 4);
        market = TextToInt(Column(line, 9, 1));
        return true;
    }
    // Without a match code and market keep the caller's values.
    return false;
}

std::string CompanionPriceFile(std::string_view path) {
    // Shorter paths would make the subtraction below wrap around.
    if (path.size() < PriceFileNameLength) return {};
    const std::string_view name = path.substr(path.size() - PriceFileNameLength);
    // Only the letter changes: "data/H980202.DAT" gives "data/N980202.DAT", and the folder and
    // date stay.
    const char letter = name[0] == 'H' || name[0] == 'h' ? 'N' : 'H';
    return std::string(path.substr(0, path.size() - PriceFileNameLength)) + letter + std::string(name.substr(1));
}

std::string NewCodeLogLine(std::string_view code, std::string_view name, int32_t market) {
    std::string line = "      [" + std::string(code) + "] " + std::string(name);
    // With a four-digit code the front part takes 13 characters; a name of 12 makes 25, so 8
    // blanks follow. A longer line is not cut.
    if (line.size() < LogNameColumns) line += Spaces(static_cast<long long>(LogNameColumns - line.size()));
    return line + GetSijoShortName(market);
}

bool WriteNewCodeLog(const std::string& referencePath, const std::string& searchPath, const std::string& logPath,
                     const std::function<void(const std::string&)>& showName) {
    if (referencePath.empty() || searchPath.empty()) return false;
    TAtomicFileSet files;
    std::FILE* log = logPath.empty() ? nullptr : files.Add(SysPath(logPath));
    if (!log) {
        ShowMsgBox("NewCode.DATをオープン出来ません。", "", 1);
        return false;
    }
    std::vector<std::string> known;
    if (!ReadPriceFileLines(referencePath, known)) {
        ShowMsgBox("指定の参照ﾌｧｲﾙがありません。", "", 1);
        return false;
    }
    const std::string companion = CompanionPriceFile(referencePath);
    // The companion is optional, so its result is ignored. Being read second, it decides only
    // names the reference file lacks.
    if (!companion.empty()) ReadPriceFileLines(companion, known);
    std::vector<std::string> search;
    if (!ReadPriceFileLines(searchPath, search)) {
        ShowMsgBox("検索ﾌｧｲﾙがありません。", "", 1);
        return true;
    }
    std::string out;
    for (const std::string& line : search) {
        if (line.find(UnknownCodeMark) == std::string::npos) continue;
        const std::string name = LineName(line);
        // Called before the lookup, so names that are not found are shown too.
        if (showName) showName(name);
        std::string code;
        int32_t market = 0;
        if (FindCodeInPriceFile(known, name, code, market)) out += NewCodeLogLine(code, name, market) + "\r\n";
    }
    // Commit runs only after a complete write. Without hits nothing is written, the counts still
    // agree at 0, and an empty log is installed.
    if (std::fwrite(out.data(), 1, out.size(), log) != out.size() || !files.Commit())
        ShowMsgBox("NewCode.DATをオープン出来ません。", "", 1);
    return true;
}
