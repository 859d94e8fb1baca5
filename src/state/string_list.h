#pragma once
// A list of CP932 text lines, also used as a name=value list: a line's name is the text
// before its first "=", its value everything after it. Names compare without regard to the
// case of ASCII letters; double-byte characters compare as they are.
#include <cstddef>
#include <string>
#include <vector>

class TStringList {
public:
    std::vector<std::string> Lines;

    int Count() const { return static_cast<int>(Lines.size()); }
    bool Empty() const { return Lines.empty(); }
    void Clear() { Lines.clear(); }
    int Add(const std::string& line);
    void Insert(int index, const std::string& line);  // index clamped to 0..Count()
    void Delete(int index);                           // out of range: nothing
    // The line at index, or an empty text when out of range.
    std::string Get(int index) const;

    // Index of the first line equal to the text (case-insensitive), or -1.
    int IndexOf(const std::string& line) const;
    // Index of the first line with an "=" whose name equals name (case-insensitive), or -1.
    int IndexOfName(const std::string& name) const;

    // Name and value parts of line index; a line without "=" has an empty name and value.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;

    // The value of the first line named name, or an empty text.
    std::string Values(const std::string& name) const;
    // Replaces the first line named name with name=value, or appends one; an empty value
    // removes the line instead.
    void SetValues(const std::string& name, const std::string& value);
};

// Equal texts when ASCII letters are folded to upper case (CP932 trail bytes untouched).
bool SameTextCp932(const std::string& a, const std::string& b);
