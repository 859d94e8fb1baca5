#include "data/kenri_file.h"

#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "state/main_state.h"
#include "platform/program_folder.h"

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
    return !MainState.KenriList.Empty();
}
