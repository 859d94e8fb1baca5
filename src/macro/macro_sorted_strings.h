#pragma once
// A sorted list of names, each with an item, duplicates ignored. Names sort as the user
// reads them: punctuation, digits, letters without regard to case, then double-byte
// characters; in a case-sensitive list names that differ only in case are distinct, the
// lower case first. Every index is checked: one outside 0..Count()-1 raises ERangeError.
//
// Look-up by name goes through a hash index (a short list is scanned), so a name is found
// or added in O(1); added names wait in an unsorted tail and are merged into their sorted
// places only when a position is asked for, so that building a list of n names costs
// O(n log n), not n².
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/faults.h"

// < 0, 0 or > 0 as a sorts before, equals or after b (trail bytes of double-byte
// characters are never taken for letters).
int CompareMacroNames(std::string_view a, std::string_view b, bool caseSensitive);
// A hash under which names that compare equal hash alike.
uint64_t HashMacroName(std::string_view name, bool caseSensitive);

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

    const std::string& Strings(int64_t index) const { return Sorted()[Checked(index)].Name; }
    TItem& Objects(int64_t index) { return Sorted()[Checked(index)].Item; }
    const TItem& Objects(int64_t index) const { return Sorted()[Checked(index)].Item; }

    // True when the name is present; index is its place, or where it would be inserted.
    bool Find(std::string_view name, int32_t& index) const {
        const std::vector<TEntry>& entries = Sorted();
        const int32_t at = Lookup(name);
        if (at >= 0) {
            index = at;
            return true;
        }
        size_t lo = 0, hi = entries.size();
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (CompareMacroNames(entries[mid].Name, name, FCaseSensitive) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        index = static_cast<int32_t>(lo);
        return false;
    }
    int32_t IndexOf(std::string_view name) const {
        Sorted();
        return Lookup(name);
    }
    // The named item, or none; keeps the order as it is (no sorting).
    TItem* FindItem(std::string_view name) {
        const int32_t at = Lookup(name);
        return at >= 0 ? &FEntries[static_cast<size_t>(at)].Item : nullptr;
    }
    const TItem* FindItem(std::string_view name) const {
        const int32_t at = Lookup(name);
        return at >= 0 ? &FEntries[static_cast<size_t>(at)].Item : nullptr;
    }
    // FindItem with a hint of where the name was last time: a caller that looks the same
    // name up again and again (a token of a routine, in each call's own scope) keeps the
    // hint, and finds the name at once while the list keeps its order.
    TItem* FindItemHinted(std::string_view name, int32_t& hint) {
        if (hint >= 0 && static_cast<size_t>(hint) < FEntries.size() && FEntries[static_cast<size_t>(hint)].Name == name)
            return &FEntries[static_cast<size_t>(hint)].Item;
        const int32_t at = Lookup(name);
        if (at < 0) return nullptr;
        hint = at;
        return &FEntries[static_cast<size_t>(at)].Item;
    }
    // Where AppendEntry put its name (or found it), for a hint.
    int32_t LastAppended() const { return FLastAppended; }

protected:
    // Inserts at the sorted place; an existing name keeps its entry (the new item is
    // dropped). Returns the index of the name.
    int32_t AddEntry(std::string name, TItem item) {
        const std::string key = name;
        AppendEntry(std::move(name), std::move(item));
        return IndexOf(key);
    }
    // Adds the name unless present and returns its item (valid until the list changes);
    // its sorted place is found later.
    TItem& AppendEntry(std::string name, TItem item) {
        const bool indexed = !FSlots.empty();
        const uint64_t hash = indexed ? HashMacroName(name, FCaseSensitive) : 0;
        const int32_t at = indexed ? LookupHashed(name, hash) : Scan(name);
        FLastAppended = at;
        if (at >= 0) return FEntries[static_cast<size_t>(at)].Item;
        // In order after the sorted part: it stays sorted (copies add names in order).
        const bool inOrder = FSorted == FEntries.size() &&
                             (FEntries.empty() || CompareMacroNames(FEntries.back().Name, name, FCaseSensitive) < 0);
        if (FEntries.capacity() == 0) FEntries.reserve(4);  // a call's scope holds a few names
        FEntries.push_back(TEntry{std::move(name), std::move(item)});
        if (inOrder) FSorted = FEntries.size();
        FLastAppended = static_cast<int32_t>(FEntries.size() - 1);
        IndexAdd(FLastAppended, hash);
        return FEntries.back().Item;
    }
    void DeleteEntry(int64_t index) {
        const size_t at = Checked(index);
        Sorted();
        const int32_t removed = static_cast<int32_t>(at);
        if (!FSlots.empty()) {
            FSlots[SlotOf(removed)] = Deleted;
            ++FDeletedSlots;
            for (int32_t& slot : FSlots)
                if (slot > removed) --slot;
        }
        FEntries.erase(FEntries.begin() + removed);
        FSorted = FEntries.size();
    }
    // Empties the list and hands over its entries, in no particular order.
    std::vector<TEntry> TakeEntries() {
        std::vector<TEntry> taken = std::move(FEntries);
        ClearEntries();
        return taken;
    }
    void ClearEntries() {
        FEntries.clear();
        FSlots.clear();
        FSorted = 0;
        FDeletedSlots = 0;
    }
    // The entries in sorted order.
    std::vector<TEntry>& Entries() {
        Sorted();
        return FEntries;
    }
    const std::vector<TEntry>& Entries() const { return Sorted(); }
    // The entries in no particular order (for walks that do not depend on it).
    const std::vector<TEntry>& UnorderedEntries() const { return FEntries; }
    // The same, to move items out of before ClearEntries (which keeps the memory).
    std::vector<TEntry>& UnorderedEntries() { return FEntries; }

private:
    static constexpr int32_t Empty = -1;
    static constexpr int32_t Deleted = -2;
    // Below this many waiting names each goes to its place on its own; above, they are
    // sorted together and merged.
    static constexpr size_t FewPending = 8;
    // Lists up to this long are scanned, without a hash index.
    static constexpr size_t ScanLimit = 8;

    size_t Checked(int64_t index) const {
        return static_cast<size_t>(CheckedIndex(index, 0, static_cast<int64_t>(FEntries.size()) - 1));
    }
    bool Less(const TEntry& a, const TEntry& b) const { return CompareMacroNames(a.Name, b.Name, FCaseSensitive) < 0; }

    int32_t Lookup(std::string_view name) const {
        if (FSlots.empty()) return Scan(name);
        return LookupHashed(name, HashMacroName(name, FCaseSensitive));
    }
    int32_t Scan(std::string_view name) const {
        for (size_t k = 0; k < FEntries.size(); ++k)
            if (SameName(FEntries[k].Name, name)) return static_cast<int32_t>(k);
        return -1;
    }
    // Names that compare equal have the same length; most are the same bytes too.
    bool SameName(std::string_view a, std::string_view b) const {
        return a.size() == b.size() && (a == b || CompareMacroNames(a, b, FCaseSensitive) == 0);
    }
    int32_t LookupHashed(std::string_view name, uint64_t hash) const {
        if (FSlots.empty()) return Scan(name);
        const size_t mask = FSlots.size() - 1;
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            const int32_t slot = FSlots[i];
            if (slot == Empty) return -1;
            if (slot >= 0 && SameName(FEntries[static_cast<size_t>(slot)].Name, name)) return slot;
        }
    }
    // The slot that holds entry index at.
    size_t SlotOf(int32_t at) const {
        const size_t mask = FSlots.size() - 1;
        size_t i = static_cast<size_t>(HashMacroName(FEntries[static_cast<size_t>(at)].Name, FCaseSensitive)) & mask;
        while (FSlots[i] != at) i = (i + 1) & mask;
        return i;
    }
    // hash: the name's, when the index was there before the name came.
    void IndexAdd(int32_t at, uint64_t hash) {
        if (FSlots.empty()) {
            if (FEntries.size() > ScanLimit) Rehash();
            return;
        }
        // At most half the slots in use (deleted ones count) keeps probes short.
        if ((FEntries.size() + FDeletedSlots) * 2 > FSlots.size()) {
            Rehash();
            return;
        }
        Place(at, hash);
    }
    void Place(int32_t at, uint64_t hash) const {
        const size_t mask = FSlots.size() - 1;
        size_t i = static_cast<size_t>(hash) & mask;
        while (FSlots[i] >= 0) i = (i + 1) & mask;
        FSlots[i] = at;
    }
    void Rehash() const {
        if (FEntries.size() <= ScanLimit) {
            FSlots.clear();
            FDeletedSlots = 0;
            return;
        }
        size_t size = 16;
        while (size < FEntries.size() * 2 + 2) size *= 2;
        FSlots.assign(size, Empty);
        FDeletedSlots = 0;
        for (size_t k = 0; k < FEntries.size(); ++k)
            Place(static_cast<int32_t>(k), HashMacroName(FEntries[k].Name, FCaseSensitive));
    }
    // Merges the waiting names into their places.
    std::vector<TEntry>& Sorted() const {
        const size_t count = FEntries.size();
        if (FSorted == count) return FEntries;
        if (count - FSorted <= FewPending) {
            for (size_t k = FSorted; k < count; ++k) {
                auto place = std::upper_bound(FEntries.begin(), FEntries.begin() + static_cast<std::ptrdiff_t>(k),
                                              FEntries[k], [this](const TEntry& a, const TEntry& b) { return Less(a, b); });
                const auto to = static_cast<int32_t>(place - FEntries.begin());
                if (to == static_cast<int32_t>(k)) continue;
                std::rotate(place, FEntries.begin() + static_cast<std::ptrdiff_t>(k),
                            FEntries.begin() + static_cast<std::ptrdiff_t>(k) + 1);
                // Entries to..k-1 moved up by one; entry k went to to.
                const auto from = static_cast<int32_t>(k);
                for (int32_t& slot : FSlots) {
                    if (slot == from)
                        slot = to;
                    else if (slot >= to && slot < from)
                        ++slot;
                }
            }
        } else {
            auto less = [this](const TEntry& a, const TEntry& b) { return Less(a, b); };
            const auto middle = FEntries.begin() + static_cast<std::ptrdiff_t>(FSorted);
            std::sort(middle, FEntries.end(), less);
            std::inplace_merge(FEntries.begin(), middle, FEntries.end(), less);
            Rehash();
        }
        FSorted = count;
        return FEntries;
    }

    bool FCaseSensitive;
    mutable std::vector<TEntry> FEntries;
    mutable size_t FSorted = 0;           // FEntries[0..FSorted) are in order
    mutable std::vector<int32_t> FSlots;  // hash index: entry indexes, Empty or Deleted
    mutable size_t FDeletedSlots = 0;
    int32_t FLastAppended = -1;
};
