/*
 * Joins and checks CP932 path texts and asks the file system for file sizes. Scans for a separator
 * step by whole characters, because a byte 0x5C may be the second half of a double-byte character.
 * Names out of list files pass IsSafeListFileName before JoinListFileName hands them to JoinPath.
 * SysPath turns a text into a real path, and PathText brings found names back to text for the
 * wildcard comparison.
 */
#include "data/data_paths.h"

#include "state/settings_record.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A CP932 second byte; anything else after a lead byte is a broken character.
bool IsSjisTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Byte length of the character that starts at i (a lead byte at the very end counts 1).
std::size_t CharLength(std::string_view s, std::size_t i) {
    return IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Position of the last separator that begins a character, or npos.
std::size_t LastSeparator(std::string_view s) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (IsSeparator(s[i])) last = i;
    return last;
}

// Removes the second separator of the first doubled pair after the first byte; false when
// there is none.
bool CollapseOneDoubleSeparator(std::string& s) {
    bool previousWasSeparator = false;
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
        const bool separator = IsSeparator(s[i]);
        // The pair at bytes 0 and 1 stays for network paths; in "///a" the third separator goes
        // and "//a" remains.
        if (separator && previousWasSeparator && i >= 2) {
            s.erase(i, 1);
            return true;
        }
        previousWasSeparator = separator;
    }
    return false;
}

// Wildcard match of CP932 names: "*" any run, "?" one character; ASCII letters match
// without regard to case, as the file searches of the list files expect.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // Only the last star needs remembering: starP is its place in the pattern, starN the name
    // position from which the rest is tried. For "*b.txt" against "abb.txt" the star takes
    // nothing, then "a", then "ab", and there the rest matches.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            const std::size_t pl = CharLength(pattern, p);
            const std::size_t nl = CharLength(name, n);
            if (pattern[p] == '?') {
                ++p;
                n += nl;
                continue;
            }
            // Double-byte characters must agree in both bytes as they stand, since lower-casing a
            // second byte between 0x41 and 0x5A would mix up different characters.
            if (pl == nl && (pl == 1 ? lower(pattern[p]) == lower(name[n])
                                     : pattern.substr(p, 2) == name.substr(n, 2))) {
                p += pl;
                n += nl;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        p = starP + 1;
        starN += CharLength(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Counts whole thousands of bytes: 1999 bytes give 1, and 999 bytes give 0, the same as a missing
// file, a folder or a failed query. Results beyond int32_t stop at its maximum.
int32_t SizeInKB(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return 0;
    const auto size = fs::file_size(path, ec);
    if (ec) return 0;
    return static_cast<int32_t>(
        std::min<std::uintmax_t>(size / 1000, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) {
        if (name.empty()) return std::string();
        return std::string(name);
    }
    std::string s(folder);
    s += '/';
    s += name;
    // The folder "C:\data\" and the name "a.txt" first give "C:\data\/a.txt"; the earlier
    // separator of the pair stays, which leaves "C:\data\a.txt".
    for (int round = 0; round < 3; ++round)
        if (!CollapseOneDoubleSeparator(s)) break;
    return s;
}

bool IsSafeListFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (IsSjisLeadByte(c)) {
            // The second byte must be a valid one: "/" is 0x2F and lies outside that range, so a
            // lead byte in front cannot hide it as half a character.
            if (i + 1 >= name.size() || !IsSjisTrailByte(static_cast<unsigned char>(name[i + 1])))
                return false;
            i += 2;  // a 0x5C second byte is part of the character
            continue;
        }
        // A colon would name a drive or a stream on other systems.
        if (c < 0x20 || c == 0x7F || c == ':' || IsSeparator(static_cast<char>(c))) return false;
        ++i;
    }
    return true;
}

std::string JoinListFileName(std::string_view folder, std::string_view name,
                             std::string_view ext) {
    if (!IsSafeListFileName(name)) return std::string();
    std::string file(name);
    file += ext;
    return JoinPath(folder, file);
}

std::string GetDataFolder() {
    switch (Settings.DataKind) {
        case 0: return Settings.UsaDir.Str();
        case 3: return Settings.QpacDir.Str();
        case 4: return Settings.TempDir.Str();
        case 5: return Settings.DpacDir.Str();
        case 6: return Settings.ShohinDir.Str();
        case 7: return Settings.TextDir.Str();
        default: return std::string();
    }
}

int32_t GetFileSizeKB(std::string_view path) {
    if (path.empty()) return 0;
    const std::size_t cut = LastSeparator(path);
    const std::string_view pattern = cut == std::string_view::npos ? path : path.substr(cut + 1);
    // Neither "*" (0x2A) nor "?" (0x3F) can be a second byte, so a search by bytes finds only real
    // wildcards.
    if (pattern.find_first_of("*?") == std::string_view::npos) return SizeInKB(SysPath(path));

    const std::string_view folderText =
        cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
    const fs::path folder = folderText.empty() ? fs::path(".") : SysPath(folderText);
    std::vector<std::pair<std::string, fs::path>> matches;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = PathText(it->path().filename());
        if (WildcardMatch(pattern, name)) matches.emplace_back(std::move(name), it->path());
    }
    if (matches.empty()) return 0;
    // Folders are listed in no fixed order, so sorting by name makes the choice repeatable. The
    // first match alone decides, even when it is a folder and a file follows.
    std::sort(matches.begin(), matches.end());
    return SizeInKB(matches.front().second);
}

bool IsDeveloperRun() {
    const auto& params = CommandLineParams();
    if (params.empty()) return false;
    return params.front() == DeveloperSwitch;
}

// The developer switch changes only the result for F and f; M and m ignore it.
std::string GetHelpFileName(char letter) {
    const bool developer = IsDeveloperRun();
    switch (letter) {
        case 'F':
        case 'f':
            return developer ? std::string("c:\\quelba\\htmlhelp\\quelba\\quelba.chm")
                             : JoinPath(ProgramFolder(), "Quelba.chm");
        case 'M':
        case 'm':
            return JoinPath(ProgramFolder(), "macro.chm");
        default:
            return std::string();
    }
}
