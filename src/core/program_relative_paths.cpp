// Settings paths relative to the program folder.
#include "core/program_relative_paths.h"

#include "platform/program_folder.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

struct TReadPath {
    std::string Text;      // as the file holds it
    std::string Resolved;  // as the settings record holds it
};

std::mutex PathsLock;
// Keyed by the address of the key's row, so reading and writing must pass the same TSettingKey
// object; an equal copy finds no entry. PathsLock must be held during access.
std::map<const TSettingKey*, TReadPath>& ReadPaths() {
    static std::map<const TSettingKey*, TReadPath> paths;
    return paths;
}

bool IsAbsolute(const std::string& text) { return !text.empty() && text[0] == '/'; }

}  // namespace

bool IsProgramRelativeKey(const TSettingKey& key) {
    if (key.Kind != TSettingKind::Text) return false;
    return std::strcmp(key.Section, "directory") == 0 ||
           key.DefaultKind == TDefaultKind::ProgramFolderFile;
}

std::string ResolveProgramRelative(const TSettingKey& key, const std::string& text) {
    std::lock_guard<std::mutex> lock(PathsLock);
    if (text.empty() || IsAbsolute(text)) {
        // Forgets a relative text from an earlier read, so that it cannot be written back for a
        // value that no longer came from it.
        ReadPaths().erase(&key);
        return text;
    }
    // Leading "./" steps are dropped for joining only: "././a.txt" resolves to a.txt in the
    // program folder, but the remembered text keeps its dots.
    std::string rest = text;
    while (rest.compare(0, 2, "./") == 0) rest.erase(0, 2);
    const std::string resolved = ProgramFolder() + rest;
    ReadPaths()[&key] = TReadPath{text, resolved};
    return resolved;
}

std::string ProgramRelativeText(const TSettingKey& key, const std::string& value) {
    {
        std::lock_guard<std::mutex> lock(PathsLock);
        const auto found = ReadPaths().find(&key);
        if (found != ReadPaths().end() && found->second.Resolved == value)
            return found->second.Text;
    }
    // Serves values that have no remembered text, such as a default that was never read from a
    // file.
    if (key.DefaultKind == TDefaultKind::ProgramFolderFile && key.Default &&
        value == ProgramFolder() + key.Default)
        return key.Default;
    return value;
}
