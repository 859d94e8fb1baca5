#include "platform/sys_path.h"

#include "platform/text_codec.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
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
        if (EqualsIgnoringAsciiCase(found, wanted)) {
            match = fs::path(std::string(found));
            break;
        }
    }
    ::closedir(dir);
    return true;
}

// True when `folder` is a folder that holds none of the other letter cases of `name` (the
// name itself is known to be missing), found by a look at each of them, for a name with at
// most two ASCII letters; false when that is not known.
bool NoOtherCaseIn(const fs::path& folder, const fs::path& name) {
    const std::string text = name.string();
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letters.push_back(i);
        if (letters.size() > 2) return false;
    }
    std::error_code ec;
    if (!fs::is_directory(fs::status(folder, ec))) return false;
    for (uint32_t flips = 1; flips < (1u << letters.size()); ++flips) {
        std::string other = text;
        for (std::size_t k = 0; k < letters.size(); ++k)
            if (flips & (1u << k)) other[letters[k]] ^= 0x20;
        struct stat st {};
        if (::lstat((folder / other).c_str(), &st) == 0 || errno != ENOENT) return false;
    }
    return true;
}

bool IsPlainName(const fs::path& part) {
    return !part.empty() && part != "/" && part != "." && part != "..";
}

// The path's last name and the folder before it.
void SplitLastName(const fs::path& path, fs::path& folder, fs::path& last) {
    folder.clear();
    last.clear();
    for (const fs::path& part : path) {
        if (!last.empty()) folder /= last;
        last = part;
    }
}

fs::path FolderToScan(const fs::path& folder) { return folder.empty() ? fs::path(".") : folder; }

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
    SplitLastName(path, folder, last);
    fs::path match;
    if (IsPlainName(last)) {
        // A missing name with few letters (a pack file "Q00") is looked for in its other
        // cases one by one, which is cheaper than reading the folder; only when one is
        // there does the scan pick the name as the folder lists it.
        const fs::path scanned = FolderToScan(folder);
        if (NoOtherCaseIn(scanned, last)) return folder / last;
        if (FindNameIgnoringCase(scanned, last, match)) return folder / (match.empty() ? last : match);
    }
    fs::path resolved;
    bool resolving = true;
    for (const fs::path& part : path) {
        if (!resolving || !IsPlainName(part)) {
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

fs::path SysPathOfMissing(std::string_view cp932Path) {
    fs::path exact = ExactSysPath(cp932Path);
    if (exact.empty()) return exact;
    // ResolveCase with its look at the exact name moved behind the look at the other
    // cases: when there is no other case, both end with the name as written.
    fs::path folder, last;
    SplitLastName(exact, folder, last);
    if (IsPlainName(last) && NoOtherCaseIn(FolderToScan(folder), last)) return folder / last;
    return ResolveCase(exact);
}

std::string PathText(const fs::path& path) {
    return Utf8ToCp932(path.generic_string());
}
