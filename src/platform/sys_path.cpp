#include "platform/sys_path.h"

#include "platform/text_codec.h"

#include <system_error>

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

// Walks the path component by component, taking a differently cased existing name
// where the exact one is missing.
fs::path ResolveCase(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return path;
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
        fs::path folder = resolved.empty() ? fs::path(".") : resolved;
        fs::path match;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (EqualsIgnoringAsciiCase(it->path().filename().string(), part.string())) {
                match = it->path().filename();
                break;
            }
        }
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
