/*
 * Reads a text file for a macro after deciding whether its name may be used. The name is first
 * searched for parent steps, then made absolute and canonical, and the result is compared part by
 * part with folders resolved the same way. Only then are the lines read and joined into one text.
 */
#include "macro/builtins_file_text.h"

#include <system_error>
#include <vector>

#include "state/settings_record.h"
#include "data/text_lines.h"
#include "macro/builtins_host.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

namespace fs = std::filesystem;

namespace {

bool HasParentStep(const std::string& name) {
    size_t begin = 0;
    // The bound includes name.size() so that an empty last part is handled too; after it, begin is
    // one past the size and the loop ends. "a/../b" is caught at its second part, while "a..b" is
    // a single part and passes.
    while (begin <= name.size()) {
        size_t end = name.find_first_of("/\\", begin);
        if (end == std::string::npos) end = name.size();
        if (name.compare(begin, end - begin, "..") == 0 && end - begin == 2) return true;
        begin = end + 1;
    }
    return false;
}

// The folder made absolute against the program folder, links followed; empty when unset.
fs::path CanonicalFolder(const std::string& folder, const fs::path& programFolder) {
    if (folder.empty()) return fs::path();
    fs::path path = SysPath(folder);
    if (path.is_relative()) path = programFolder / path;
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    // A folder that cannot be resolved becomes an empty path, which IsInside matches with nothing.
    return error ? fs::path() : canonical;
}

// Comparing whole parts keeps "/data/text2" out of "/data/text", which a plain text prefix would
// let in. A path equal to the folder counts as inside, so a single file can serve as the folder.
bool IsInside(const fs::path& path, const fs::path& folder) {
    if (folder.empty()) return false;
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

}  // namespace

bool ResolveMacroTextFile(const std::string& name, fs::path& resolved, const std::vector<fs::path>& alsoAllowed) {
    if (name.empty() || HasParentStep(name)) return false;
    std::error_code error;
    // The program folder is resolved as well, or a link in its own path would make files below it
    // look foreign.
    const fs::path programFolder = fs::weakly_canonical(ProgramFolderPath(), error);
    if (error) return false;
    fs::path path = SysPath(name);
    if (path.is_relative()) path = programFolder / path;
    const fs::path canonical = fs::weakly_canonical(path, error);
    if (error) return false;

    const std::string folders[] = {Settings.DataDir, Settings.MacroDir, Settings.TextDir, Settings.TempDir};
    bool allowed = IsInside(canonical, programFolder);
    for (const std::string& folder : folders)
        allowed = allowed || IsInside(canonical, CanonicalFolder(folder, programFolder));
    // These entries are compared as given, so the caller must pass them already resolved.
    for (const fs::path& picked : alsoAllowed) allowed = allowed || IsInside(canonical, picked);
    if (!allowed) return false;
    // Written only on success; after a refusal the caller's path is unchanged.
    resolved = canonical;
    return true;
}

void BuiltinReadText(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    const std::string name = BuiltinText(args, 0);
    fs::path path;
    std::vector<std::string> lines;
    // A refused name and a failed read raise the same error. No picked paths are passed here, so
    // only the fixed folders count.
    if (!ResolveMacroTextFile(name, path) || !ReadTextLines(PathText(path), lines))
        RaiseExecError(nullptr, WithName("ファイルアクセスでエラーが発生しました:", args));
    result->SetString(JoinTextLines(lines));
}
