#include "platform/sys_path.h"

#include "platform/text_codec.h"

#include <string_view>
#include <system_error>

#include <dirent.h>

namespace fs = std::filesystem;

namespace {

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Looks in `folder` for the name that equals `name` apart from ASCII letter case. False
// when the folder cannot be read; otherwise match is the name found, or empty.
bool FindNameIgnoringCase(const fs::path& folder, const fs::path& name, fs::path& match) {
    match.clear();
    // The plain directory calls: a load of a pack series looks for its missing files in
    // every load, and the library's iterator asks for more system calls per folder.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    const std::string wanted = name.string();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view found = entry->d_name;
        if (found == "." || found == "..") continue;
        if (EqualsIgnoringAsciiCase(std::string(found), wanted)) {
            match = fs::path(std::string(found));
            break;
        }
    }
    ::closedir(dir);
    return true;
}

bool IsPlainName(const fs::path& part) {
    return !part.empty() && part != "/" && part != "." && part != "..";
}

// Walks the path component by component, taking a differently cased existing name
// where the exact one is missing.
fs::path ResolveCase(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return path;
    // Mostly only the last name is missing or cased otherwise. When the folder before it,
    // as written, can be read, every name up to it exists as written and the walk below
    // would come to the same scan of that folder: scanned at once, without a look at
    // each name on the way.
    fs::path folder, last;
    for (const fs::path& part : path) {
        if (!last.empty()) folder /= last;
        last = part;
    }
    fs::path match;
    if (IsPlainName(last) && FindNameIgnoringCase(folder.empty() ? fs::path(".") : folder, last, match))
        return folder / (match.empty() ? last : match);
    fs::path resolved;
    bool resolving = true;
    for (const fs::path& part : path) {
        if (!resolving || part == "/" || part == "." || part == ".." || part.empty()) {
            resolved /= part;
            continue;
        }
        fs::path exact = resolved / part;
        if (fs::exists(fs::symlink_status(exact, ec))) {
            resolved = exact;
            continue;
        }
        FindNameIgnoringCase(resolved.empty() ? fs::path(".") : resolved, part, match);
        if (match.empty()) {
            resolving = false;
            resolved /= part;
        } else {
            resolved /= match;
        }
    }
    return resolved;
}

}  // namespace

fs::path ExactSysPath(std::string_view cp932Path) {
    std::string utf8 = Cp932ToUtf8(cp932Path);
    // After conversion a backslash byte can only be a real backslash, never a trail byte.
    for (char& c : utf8)
        if (c == '\\') c = '/';
    return fs::path(utf8);
}

fs::path SysPath(std::string_view cp932Path) {
    fs::path exact = ExactSysPath(cp932Path);
    if (exact.empty()) return exact;
    return ResolveCase(exact);
}

std::string PathText(const fs::path& path) {
    return Utf8ToCp932(path.generic_string());
}
