/*
 * Merges two tab-separated symbol lists into one comma-separated list. MakeUPacList reads both
 * sources into memory, sends each line through the converter of its exchange, gathers the results
 * in one string and writes that string only if both reads succeeded. The converters return an
 * empty text for a line that is to be left out.
 */
#include "packs/usa_list.h"

#include "data/data_paths.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <vector>

namespace {

// Changes at most one character, so the length stays the same; without a match the copy comes back
// unchanged.
std::string ReplaceFirst(std::string_view line, char from, char to, std::size_t start = 0) {
    std::string text(line);
    const std::size_t at = text.find(from, start);
    if (at != std::string::npos) text[at] = to;
    return text;
}

}  // namespace

std::string UsaListLineOfNyse(std::string_view line) {
    if (line.find('\t') == std::string_view::npos) return {};
    return "1,2," + ReplaceFirst(line, '\t', ',');
}

std::string UsaListLineOfNasdaq(std::string_view line) {
    // The inner call blanks the first comma, so the outer one finds the second. "ABC<TAB>Foo,
    // Inc., A" ends as "2,2,ABC,Foo  Inc.  A"; a third comma would stay.
    const std::string blanked = ReplaceFirst(ReplaceFirst(line, ',', ' '), ',', ' ');
    if (blanked.find('\t') == std::string::npos) return {};
    return "2,2," + ReplaceFirst(blanked, '\t', ',');
}

std::string UsaSymbolFolder() { return JoinPath(Settings.UsaDir.Str(), "temp"); }

std::string UsaListFolder() { return Settings.UsaDir.Str(); }

bool MakeUPacList(const std::function<void(const std::string&)>& showLine) {
    // Without the setting the lists would be looked for in the current folder.
    if (Settings.UsaDir.Empty()) {
        ShowMessage("米株ﾃﾞｰﾀ用ﾌｫﾙﾀﾞｰの指定がありません。");
        return false;
    }
    if (!AskOkCancel("米株ﾘｽﾄ(Upac.lst)を作成します。\r\nいいですか？")) return false;
    std::vector<std::string> nyse, nasdaq;
    std::string list;
    bool ok = ReadTextLines(JoinPath(UsaSymbolFolder(), "NYSE.txt"), nyse) &&
              ReadTextLines(JoinPath(UsaSymbolFolder(), "Nasdaq.txt"), nasdaq);
    // Pairs each list with its converter; the order here puts the NYSE lines ahead of the Nasdaq
    // ones.
    for (const auto& [lines, convert] : {std::pair{&nyse, &UsaListLineOfNyse}, std::pair{&nasdaq, &UsaListLineOfNasdaq}})
        for (const std::string& line : *lines) {
            const std::string out = convert(line);
            if (out.empty()) continue;
            list += out + "\r\n";
            if (showLine) showLine(out);
        }
    ok = ok && WriteFileAtomically(SysPath(JoinPath(UsaListFolder(), "Upac.lst")), list);
    if (!ok) ShowMessage(FaultText(TFaultClass::InOut));
    return ok;
}
