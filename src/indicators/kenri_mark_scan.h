#pragma once
// The scan of a worker's bars for rights-off marks. The marks are rare, so the records are
// tested four at a time, and a worker steps from one mark to the next.
#include "data/price_model.h"

#include <algorithm>
#include <cstdint>

// The first bar i of from..last (last <= MaxBarCount) for which SisuKenriMarkBefore holds,
// or last + 1 when there is none.
inline int32_t NextSisuKenriMark(const TKabukaDataBlock& work, int32_t from, int32_t last) {
    const TKabukaRec* const rec = work.Rec;
    int32_t i = std::max(from, 2);
    for (; i + 3 <= last; i += 4)
        if ((rec[i - 1].KenriDate.Len | rec[i].KenriDate.Len | rec[i + 1].KenriDate.Len |
             rec[i + 2].KenriDate.Len) != 0)
            break;
    for (; i <= last; ++i)
        if (!rec[i - 1].KenriDate.Empty()) return i;
    return last + 1;
}
