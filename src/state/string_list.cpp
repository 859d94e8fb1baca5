/*
 * Keeps CP932 lines in a vector and finds them by scanning from the front, so the first match
 * wins. Whole-line and name searches share one comparer and therefore fold case alike. The
 * name-based calls turn a name into an index first. A failed search passes -1 on to the
 * index-based calls, whose range check turns it into an empty text or no deletion.
 */
#include "state/string_list.h"

#include "platform/text_codec.h"

namespace {
unsigned char FoldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool ValidIndex(const std::vector<std::string>& lines, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < lines.size();
}

// Compares name with the first length bytes of text.
bool SameTextPrefix(const std::string& text, std::size_t length, const std::string& name) {
    // With equal lengths required first, the loop can index name with the same i and a mere prefix
    // never matches.
    if (length != name.size()) return false;
    bool trail = false;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char a = static_cast<unsigned char>(text[i]);
        unsigned char b = static_cast<unsigned char>(name[i]);
        // A trail byte can have the value of an ASCII letter, so it must match exactly: 0x83 0x41
        // and 0x83 0x61 are different characters that folding would make equal.
        if (trail) {
            if (a != b) return false;
            trail = false;
            continue;
        }
        if (FoldAscii(a) != FoldAscii(b)) return false;
        // Testing a alone is enough, because folding changes only ASCII letters and so a lead byte
        // that got here is the same in both texts.
        trail = IsSjisLeadByte(a);
    }
    return true;
}
}  // namespace

bool SameTextCp932(const std::string& a, const std::string& b) {
    return SameTextPrefix(a, a.size(), b);
}

int TStringList::Add(const std::string& line) {
    Lines.push_back(line);
    return Count() - 1;
}

void TStringList::Insert(int index, const std::string& line) {
    if (index < 0) index = 0;
    if (index > Count()) index = Count();
    Lines.insert(Lines.begin() + index, line);
}

void TStringList::Delete(int index) {
    if (ValidIndex(Lines, index)) Lines.erase(Lines.begin() + index);
}

std::string TStringList::Get(int index) const {
    return ValidIndex(Lines, index) ? Lines[static_cast<std::size_t>(index)] : std::string();
}

int TStringList::IndexOf(const std::string& line) const {
    for (std::size_t i = 0; i < Lines.size(); ++i)
        if (SameTextCp932(Lines[i], line)) return static_cast<int>(i);
    return -1;
}

// "=" (0x3D) is never a trail byte in CP932, so a plain byte search finds the separator.
int TStringList::IndexOfName(const std::string& name) const {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        std::size_t eq = Lines[i].find('=');
        // The position of "=" serves as the length to compare, so no name is copied out. An empty
        // name matches a line that starts with "=".
        if (eq != std::string::npos && SameTextPrefix(Lines[i], eq, name))
            return static_cast<int>(i);
    }
    return -1;
}

std::string TStringList::Names(int index) const {
    if (!ValidIndex(Lines, index)) return {};
    const std::string& line = Lines[static_cast<std::size_t>(index)];
    std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    if (!ValidIndex(Lines, index)) return {};
    const std::string& line = Lines[static_cast<std::size_t>(index)];
    std::size_t eq = line.find('=');
    // For "A=" the start equals the line's length, which substr accepts, giving an empty text.
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

std::string TStringList::Values(const std::string& name) const {
    return ValueFromIndex(IndexOfName(name));
}

void TStringList::SetValues(const std::string& name, const std::string& value) {
    int index = IndexOfName(name);
    if (value.empty()) {
        // The index may be -1 here, which Delete ignores.
        Delete(index);
        return;
    }
    // The line is rebuilt with the caller's spelling: setting "ABC" to "2" turns "abc=1" into
    // "ABC=2".
    std::string line = name + "=" + value;
    if (index < 0)
        Lines.push_back(std::move(line));
    else
        Lines[static_cast<std::size_t>(index)] = std::move(line);
}
