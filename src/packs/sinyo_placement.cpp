#include "packs/sinyo_placement.h"

#include "data/date_text.h"

#include <cstring>

namespace {

constexpr int kLast = 100;

// Dates of empty or unreadable entries compare as neither earlier, equal nor later.
int Compare(std::string_view date, const TSinyoEntry& e) {
    return e.Date.Empty() ? -99 : CompareDateStr(date, e.Date.View());
}

void Clear(TSinyoEntry& e) { std::memset(&e, 0, sizeof e); }

// Entries from..to move one place towards entry 1; the place at `to` is cleared.
void MoveDown(TSinyoRec& rec, int from, int to) {
    for (int k = from; k <= to; ++k) rec.Entries[k - 1] = rec.Entries[k];
    Clear(rec.Entries[to]);
}

// Entries from..to move one place towards entry 100; the place at `from` is cleared.
void MoveUp(TSinyoRec& rec, int from, int to) {
    for (int k = to; k >= from; --k) rec.Entries[k + 1] = rec.Entries[k];
    Clear(rec.Entries[from]);
}

// The oldest entry of rec leaves it; entry 100 takes the given one.
TSinyoEntry ShiftIn(TSinyoRec& rec, const TSinyoEntry& entry) {
    const TSinyoEntry oldest = rec.Entries[1];
    MoveDown(rec, 2, kLast);
    rec.Entries[kLast] = entry;
    return oldest;
}

int32_t Place(std::string_view date, const TSinyoChain& chain) {
    TSinyoRec& rec = SinyoRec;
    if (rec.Entries[1].Date.Empty()) return 1;

    // From the newest place down: the first entry the date equals or follows, or the
    // first gap between two entries that holds it.
    int e = kLast;
    int c = Compare(date, rec.Entries[e]);
    for (; e > 1; --e) {
        c = Compare(date, rec.Entries[e]);
        if (c == 0 || c == 1) break;
        if (c == -1 && Compare(date, rec.Entries[e - 1]) == 1) break;
    }
    if (e == 1) c = Compare(date, rec.Entries[1]);
    const bool full = !rec.Entries[kLast].Date.Empty();

    if (c == 1 && e == kLast) {
        PushOutOldestSinyo(rec.Entries[1], chain);
        MoveDown(rec, 2, kLast);
        return kLast;
    }
    if (c == 1 && rec.Entries[e + 1].Date.Empty()) return e + 1;
    if (c == 0) return e;
    if (c != -1) return 0;  // an unreadable date finds no place
    if (e == 1) {
        if (full) return 0;
        MoveUp(rec, 1, kLast - 1);
        return 1;
    }
    // Between entries e - 1 and e.
    if (full) {
        PushOutOldestSinyo(rec.Entries[1], chain);
        MoveDown(rec, 2, e - 1);
        return e - 1;
    }
    MoveUp(rec, e, kLast - 1);
    return e;
}

}  // namespace

void PushOutOldestSinyo(const TSinyoEntry& entry, const TSinyoChain& chain) {
    if (!chain.HasSinyo1 || entry.Date.Empty()) return;
    const TSinyoEntry kept = ShiftIn(Sinyo1Rec, entry);
    if (chain.HasSinyo2 && !kept.Date.Empty()) ShiftIn(Sinyo2Rec, kept);
}

int32_t PlaceSinyoEntry(std::string_view date, const TSinyoChain& chain) {
    const int32_t entryNo = Place(date, chain);
    SinyoRec.EntryNo = static_cast<int16_t>(entryNo);
    return entryNo;
}
