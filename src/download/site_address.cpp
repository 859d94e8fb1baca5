/*
 * Builds request addresses from a host setting that may hold anything. SiteUrl walks the setting
 * from left to right through scheme, host, port and path, and gives an empty string at the first
 * part that does not fit.
 */
#include "download/site_address.h"

#include <cctype>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // Only text is lowered, so prefix has to be given in lower case.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// Printable ASCII that cannot start a query, a fragment or user information.
bool IsPathChar(char c) {
    return c > ' ' && c < 0x7F && c != '?' && c != '#' && c != '@' && c != '\\';
}

}  // namespace

bool IsHttpsAddress(std::string_view url) { return StartsWithNoCase(url, "https://"); }

std::string SiteUrl(std::string_view hostSetting, std::string_view path) {
    std::string_view s = hostSetting;
    while (!s.empty() && (s.front() == ' ')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '/')) s.remove_suffix(1);
    std::size_t at = 0;
    if (StartsWithNoCase(s, "https://"))
        at = 8;
    else if (StartsWithNoCase(s, "http://"))
        at = 7;
    else
        return std::string();
    std::size_t i = at;
    while (i < s.size() && IsHostChar(s[i])) ++i;
    if (i == at) return std::string();
    if (i < s.size() && s[i] == ':') {
        const std::size_t portStart = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i == portStart || i - portStart > 5) return std::string();
    }
    if (i < s.size() && s[i] != '/') return std::string();
    for (; i < s.size(); ++i)
        if (!IsPathChar(s[i])) return std::string();
    return std::string(s) + std::string(path);
}
