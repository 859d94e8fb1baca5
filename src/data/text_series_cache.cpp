/*
 * Keeps loaded series in a fixed set of 16 entries shared by the whole process. A caller asks
 * FindCachedTextSeries first and, after a miss, loads the file and hands the outcome to
 * CacheTextSeries. Bars are copied in and out under one mutex, so no caller holds a pointer into
 * the cache.
 */
#include "data/text_series_cache.h"

#include <array>
#include <cstring>
#include <mutex>

namespace {

// A spread chart reads its own series, the partner and up to a dozen contract months.
constexpr std::size_t kEntries = 16;

// An entry without Bars is free, and its other fields then mean nothing.
struct TEntry {
    TTextSeriesKey Key;
    TFileStamp Stamp;
    TTextSeriesResult Result;
    std::unique_ptr<TKabukaDataBlock> Bars;
    uint64_t LastUse = 0;
};

struct TCache {
    std::mutex Lock;
    std::array<TEntry, kEntries> Entries;
    uint64_t Clock = 0;
};

TCache& Cache() {
    static TCache cache;
    return cache;
}

bool SameKey(const TTextSeriesKey& a, const TTextSeriesKey& b) {
    return a.DataKind == b.DataKind && a.AshiKind == b.AshiKind && a.PageNo == b.PageNo &&
           a.PageCount == b.PageCount && a.Path == b.Path;
}

}  // namespace

bool FindCachedTextSeries(const TTextSeriesKey& key, const TFileStamp& stamp,
                          TKabukaDataBlock& bars, TTextSeriesResult& result) {
    if (!stamp.Exists) return false;
    TCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.Lock);
    for (TEntry& e : cache.Entries) {
        if (!e.Bars || !SameKey(e.Key, key)) continue;
        if (!SameFileStamp(e.Stamp, stamp)) {
            e.Bars.reset();  // the file changed: this copy is stale
            // No need to look further: CacheTextSeries reuses the entry of an equal key, so a key
            // is held at most once.
            return false;
        }
        // A byte copy, which requires TKabukaDataBlock to stay trivially copyable.
        std::memcpy(&bars, e.Bars.get(), sizeof(TKabukaDataBlock));
        result = e.Result;
        e.LastUse = ++cache.Clock;
        return true;
    }
    return false;
}

void CacheTextSeries(const TTextSeriesKey& key, const TFileStamp& stamp,
                     const TKabukaDataBlock& bars, const TTextSeriesResult& result) {
    if (!FileStampSettled(stamp)) return;
    TCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.Lock);
    TEntry* slot = nullptr;
    for (TEntry& e : cache.Entries) {
        if (e.Bars && SameKey(e.Key, key)) {
            slot = &e;
            break;
        }
        // Prefers a free entry, else the smallest LastUse: of 5, 3 and 9 it takes 3. The loop runs
        // on past a free entry because a later one may hold the same key.
        if (!slot || !e.Bars || (slot->Bars && e.LastUse < slot->LastUse)) slot = &e;
    }
    // Allocates before the key is set, so a failed allocation leaves the entry free.
    if (!slot->Bars) slot->Bars = std::make_unique<TKabukaDataBlock>();
    std::memcpy(slot->Bars.get(), &bars, sizeof(TKabukaDataBlock));
    slot->Key = key;
    slot->Stamp = stamp;
    slot->Result = result;
    slot->LastUse = ++cache.Clock;
}

void ClearTextSeriesCache() {
    TCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.Lock);
    for (TEntry& e : cache.Entries) e.Bars.reset();
}
