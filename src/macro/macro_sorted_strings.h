#pragma once
// A sorted list of names, each with an item, duplicates ignored. Names sort as the user
// reads them: punctuation, digits, letters without regard to case, then double-byte
// characters; in a case-sensitive list names that differ only in case are distinct, the
// lower case first. Every index is checked: one outside 0..Count()-1 raises ERangeError.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/faults.h"

// < 0, 0 or > 0 as a sorts before, equals or after b (trail bytes of double-byte
// characters are never taken for letters).
int CompareMacroNames(std::string_view a, std::string_view b, bool caseSensitive);

template <class TItem>
class TSortedStrings {
public:
    struct TEntry {
        std::string Name;
        TItem Item;
    };

    explicit TSortedStrings(bool caseSensitive = false) : FCaseSensitive(caseSensitive) {}
    virtual ~TSortedStrings() = default;
    TSortedStrings(const TSortedStrings&) = delete;
    TSortedStrings& operator=(const TSortedStrings&) = delete;

    bool CaseSensitive() const { return FCaseSensitive; }
    int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }

    const std::string& Strings(int64_t index) const { return FEntries[Checked(index)].Name; }
    TItem& Objects(int64_t index) { return FEntries[Checked(index)].Item; }
    const TItem& Objects(int64_t index) const { return FEntries[Checked(index)].Item; }

    // True when the name is present; index is its place, or where it would be inserted.
    bool Find(std::string_view name, int32_t& index) const {
        size_t lo = 0, hi = FEntries.size();
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (CompareMacroNames(FEntries[mid].Name, name, FCaseSensitive) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        index = static_cast<int32_t>(lo);
        return lo < FEntries.size() &&
               CompareMacroNames(FEntries[lo].Name, name, FCaseSensitive) == 0;
    }
    int32_t IndexOf(std::string_view name) const {
        int32_t index = 0;
        return Find(name, index) ? index : -1;
    }

protected:
    // Inserts at the sorted place; an existing name keeps its entry (the new item is
    // dropped). Returns the index of the name.
    int32_t AddEntry(std::string name, TItem item) {
        int32_t index = 0;
        if (Find(name, index)) return index;
        FEntries.insert(FEntries.begin() + index, TEntry{std::move(name), std::move(item)});
        return index;
    }
    void DeleteEntry(int64_t index) { FEntries.erase(FEntries.begin() + Checked(index)); }
    std::vector<TEntry>& Entries() { return FEntries; }
    const std::vector<TEntry>& Entries() const { return FEntries; }

private:
    size_t Checked(int64_t index) const {
        return static_cast<size_t>(CheckedIndex(index, 0, static_cast<int64_t>(FEntries.size()) - 1));
    }
    bool FCaseSensitive;
    std::vector<TEntry> FEntries;
};
