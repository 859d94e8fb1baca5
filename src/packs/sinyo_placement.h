#pragma once
// Where a date goes in the margin records of one issue (SinyoRec, Sinyo1Rec, Sinyo2Rec of
// data/sinyo_records.h). SinyoRec keeps its dated entries first, in ascending order, with
// entry 100 the newest place; an entry that leaves it passes down the chain of the older
// files, each step only when that file existed when the import began.
#include "data/sinyo_records.h"

#include <cstdint>
#include <string_view>

struct TSinyoChain {
    bool HasSinyo1 = false;  // Sinyo1.dat existed at the start of the run
    bool HasSinyo2 = false;  // Sinyo2.dat likewise
};

// Makes room for the date ("YYMMDD") in SinyoRec and returns the entry that takes it,
// also stored in SinyoRec.EntryNo: 0 when the date is older than a full record. Entries
// move to make room; a place they leave is cleared. Dates compare by CompareDateStr.
int32_t PlaceSinyoEntry(std::string_view date, const TSinyoChain& chain);

// The entry that leaves SinyoRec: into entry 100 of Sinyo1Rec, whose entries move down one,
// and the entry that leaves Sinyo1Rec likewise into Sinyo2Rec; without the file, the entry
// is dropped there. An empty entry passes nothing on.
void PushOutOldestSinyo(const TSinyoEntry& entry, const TSinyoChain& chain);
