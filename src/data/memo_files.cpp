/*
 * Keeps one memo text per issue and loads a shared comment list. Loading and saving both get their
 * path from MemoFileName, which looks the code up in the current master list, so an index must
 * still mean the same issue when its memo is saved. The load and save functions turn exceptions
 * into false.
 */
#include "data/memo_files.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "state/main_state.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(SysPath(path), ec);
}

}  // namespace

std::string MemoFileName(int32_t index) {
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount) return std::string();
    const int16_t code = MeigaraList->Rec[index].Code;
    return JoinListFileName(Settings.DataDir.Str(), NumToText(code), ".MEM");
}

bool LoadMemoFile(int32_t index, TStringList& list) {
    try {
        const std::string path = MemoFileName(index);
        if (IsFile(path)) {
            std::vector<std::string> lines;
            if (!ReadTextLines(path, lines)) return false;
            // Assigned only after a successful read, so a failed one leaves the caller's list
            // alone.
            list.Lines = std::move(lines);
        }
        // With no memo file this judges the lines the caller passed in.
        return !list.Empty();
    } catch (...) {
        return false;
    }
}

bool SaveMemoFile(int32_t index, const TStringList& list) {
    try {
        const std::string path = MemoFileName(index);
        if (path.empty()) return false;
        const fs::path target = SysPath(path);
        if (list.Empty() && IsFile(path)) {
            std::error_code ec;
            // A file that vanished since the check also gives false.
            return fs::remove(target, ec) && !ec;
        }
        std::vector<std::string> kept;
        // Lines "a", "", "b" are stored as "a", "b", so blank lines do not survive a save.
        for (const std::string& line : list.Lines)
            if (!line.empty()) kept.push_back(line);
        return WriteFileAtomically(target, JoinTextLines(kept));
    } catch (...) {
        return false;
    }
}

bool LoadCommentList() {
    try {
        std::vector<std::string> lines;
        const std::string dataDir = Settings.DataDir.Str();
        if (!(!dataDir.empty() && ReadTextLines(JoinPath(dataDir, "Comment.Lst"), lines)) &&
            !ReadTextLines(JoinPath(ProgramFolder(), "Comment.Lst"), lines))
            return false;
        // Nothing here clears the list first, so a second call appends the lines again.
        for (std::string& line : lines) MainState.CommentList.Add(line);
        return true;
    } catch (...) {
        return false;
    }
}
