#pragma once
// The last few text series read, kept as loaded: a chart that shows a commodity spread or
// its contract months reads the same files on every redraw, and parsing them again costs
// far more than the drawing. An entry counts only while its file keeps its stamp, and a
// file changed within the last two seconds is not kept (platform/file_stamp.h).
#include "platform/file_stamp.h"
#include "data/price_model.h"

#include <cstdint>
#include <memory>
#include <string>

// What a load depends on besides the file itself.
struct TTextSeriesKey {
    std::string Path;
    int32_t DataKind = 0;
    int32_t AshiKind = 0;
    int32_t PageNo = 0;     // TextPageNo asked for
    int32_t PageCount = 0;  // TextPageCount known before the load
};

// What a load leaves behind besides KabukaData.
struct TTextSeriesResult {
    int32_t Count = 0;
    std::string Spec;
    int32_t PageNo = 0;
    int32_t PageCount = 0;
    bool SetsLastPageBars = false;
    int32_t LastPageBars = 0;
};

// Puts the kept bars into bars and answers true when key and stamp match an entry.
bool FindCachedTextSeries(const TTextSeriesKey& key, const TFileStamp& stamp,
                          TKabukaDataBlock& bars, TTextSeriesResult& result);
// Keeps a copy of bars as the result of key, dropping the least recently used entry.
void CacheTextSeries(const TTextSeriesKey& key, const TFileStamp& stamp,
                     const TKabukaDataBlock& bars, const TTextSeriesResult& result);
// Forgets every entry (tests; a folder change).
void ClearTextSeriesCache();
