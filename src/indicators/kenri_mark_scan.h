#pragma once
// The scan of a worker's bars for rights-off marks. The marks are rare, so the records are
// tested four at a time, and a worker steps from one mark to the next.
#include "data/price_model.h"

#include <algorithm>
#include <cstdint>

// Whether one of the bars r[0..3] carries a rights-off mark.
inline bool AnyKenriMark4(const TKabukaRec* r) {
    return (r[0].KenriDate.Len | r[1].KenriDate.Len | r[2].KenriDate.Len | r[3].KenriDate.Len) != 0;
}

// The first bar i of from..last (last <= MaxBarCount) for which SisuKenriMarkBefore holds,
// or last + 1 when there is none.
inline int32_t NextSisuKenriMark(const TKabukaDataBlock& work, int32_t from, int32_t last) {
    const TKabukaRec* const rec = work.Rec;
    int32_t i = std::max(from, 2);
    for (; i <= last - 3; i += 4)  // from may lie far past last
        if (AnyKenriMark4(rec + i - 1)) break;
    for (; i <= last; ++i)
        if (!rec[i - 1].KenriDate.Empty()) return i;
    return last + 1;
}
