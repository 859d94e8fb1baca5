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
// The part of the hash that the index of a sorted list keeps per name.
inline uint32_t ShortMacroNameHash(std::string_view name, bool caseSensitive) {
    const uint64_t hash = HashMacroName(name, caseSensitive);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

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
    int32_t AddEntry(std::string_view name, TItem item) {
        AppendEntry(name, std::move(item));
        return IndexOf(name);
    }
    // Adds the name unless present and returns its item (valid until the list changes);
    // its sorted place is found later.
    TItem& AppendEntry(std::string_view name, TItem item) {
        bool added = false;
        TItem& found = FindOrAppend(name, added);
        if (added) found = std::move(item);
        return found;
    }
    // The named item, or a new default one added under the name (added then set): one
    // look-up either way. Valid until the list changes.
    TItem& FindOrAppend(std::string_view name, bool& added) {
        const bool indexed = !FSlots.empty();
        const uint32_t hash = indexed ? ShortMacroNameHash(name, FCaseSensitive) : 0;
        size_t emptySlot = 0;
        const int32_t at = indexed ? LookupHashed(name, hash, &emptySlot) : Scan(name);
        FLastAppended = at;
        added = at < 0;
        if (at >= 0) return FEntries[static_cast<size_t>(at)].Item;
        // In order after the sorted part: it stays sorted (copies add names in order).
        const bool inOrder = FSorted == FEntries.size() &&
                             (FEntries.empty() || CompareMacroNames(FEntries.back().Name, name, FCaseSensitive) < 0);
        if (FEntries.capacity() == 0) FEntries.reserve(4);  // a call's scope holds a few names
        FEntries.emplace_back().Name.append(name.data(), name.size());
        if (inOrder) FSorted = FEntries.size();
        FLastAppended = static_cast<int32_t>(FEntries.size() - 1);
        IndexAdd(FLastAppended, hash, indexed ? &emptySlot : nullptr);
        return FEntries.back().Item;
    }
    void DeleteEntry(int64_t index) {
        const size_t at = Checked(index);
        Sorted();
        const int32_t removed = static_cast<int32_t>(at);
        if (!FSlots.empty()) {
            FSlots[SlotOf(removed)].Entry = Deleted;
            ++FDeletedSlots;
            for (TSlot& slot : FSlots)
                if (slot.Entry > removed) --slot.Entry;
        }
        FEntries.erase(FEntries.begin() + removed);
        FSorted = FEntries.size();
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
    // A slot of the hash index: the entry's index (or Empty or Deleted) and its name's
    // hash, which places it and rules out most other names without reading them.
    struct TSlot {
        int32_t Entry;
        uint32_t Hash;
    };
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
        return LookupHashed(name, ShortMacroNameHash(name, FCaseSensitive));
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
    // emptySlot (when given) receives, for a name not found, the empty slot that ended the
    // probe: the name's place in the index.
    int32_t LookupHashed(std::string_view name, uint32_t hash, size_t* emptySlot = nullptr) const {
        if (FSlots.empty()) return Scan(name);
        const size_t mask = FSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const TSlot& slot = FSlots[i];
            if (slot.Entry == Empty) {
                if (emptySlot) *emptySlot = i;
                return -1;
            }
            if (slot.Hash == hash && slot.Entry >= 0 && SameName(FEntries[static_cast<size_t>(slot.Entry)].Name, name))
                return slot.Entry;
        }
    }
    // The slot that holds entry index at.
    size_t SlotOf(int32_t at) const {
        const size_t mask = FSlots.size() - 1;
        size_t i = ShortMacroNameHash(FEntries[static_cast<size_t>(at)].Name, FCaseSensitive) & mask;
        while (FSlots[i].Entry != at) i = (i + 1) & mask;
        return i;
    }
    // hash: the name's, when the index was there before the name came; emptySlot: where
    // the look-up for the name ended, when it went through that index.
    void IndexAdd(int32_t at, uint32_t hash, const size_t* emptySlot) {
        if (FSlots.empty()) {
            if (FEntries.size() > ScanLimit) Rehash();
            return;
        }
        // At most half the slots in use (deleted ones count) keeps probes short.
        if ((FEntries.size() + FDeletedSlots) * 2 > FSlots.size()) {
            Regrow(at, hash);
            return;
        }
        if (emptySlot)
            FSlots[*emptySlot] = TSlot{at, hash};
        else
            Place(at, hash);
    }
    void Place(int32_t at, uint32_t hash) const {
        const size_t mask = FSlots.size() - 1;
        size_t i = hash & mask;
        while (FSlots[i].Entry >= 0) i = (i + 1) & mask;
        FSlots[i] = TSlot{at, hash};
    }
    // The index size for the entries there are: under half full.
    size_t IndexSize() const {
        size_t size = 16;
        while (size < FEntries.size() * 2 + 2) size *= 2;
        return size;
    }
    // A larger index (or one cleared of deleted slots) after entry at came: the slots
    // move over with the hashes they keep, and only the new name's is placed afresh.
    void Regrow(int32_t at, uint32_t hash) const {
        std::vector<TSlot> old(IndexSize(), TSlot{Empty, 0});
        old.swap(FSlots);
        FDeletedSlots = 0;
        for (const TSlot& slot : old)
            if (slot.Entry >= 0) Place(slot.Entry, slot.Hash);
        Place(at, hash);
    }
    // The index made afresh from the names, after the entries moved.
    void Rehash() const {
        if (FEntries.size() <= ScanLimit) {
            FSlots.clear();
            FDeletedSlots = 0;
            return;
        }
        FSlots.assign(IndexSize(), TSlot{Empty, 0});
        FDeletedSlots = 0;
        for (size_t k = 0; k < FEntries.size(); ++k)
            Place(static_cast<int32_t>(k), ShortMacroNameHash(FEntries[k].Name, FCaseSensitive));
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
                for (TSlot& slot : FSlots) {
                    if (slot.Entry == from)
                        slot.Entry = to;
                    else if (slot.Entry >= to && slot.Entry < from)
                        ++slot.Entry;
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
    mutable std::vector<TSlot> FSlots;  // hash index
    mutable size_t FDeletedSlots = 0;
    int32_t FLastAppended = -1;
};
