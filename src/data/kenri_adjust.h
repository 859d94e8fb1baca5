#pragma once
// Rights-off records (splits, mergers, renominations, reductions) and the rescaling of the
// bars before a rights-off, so that prices on both sides of it compare.
//
// MainState.KenriList holds one line per issue code: code=record,record,... with each
// record date:kind:rate, the date YYYYMMDD of the last trading day with rights, the kind
// 1 分割, 2 抱合増資, 3 額面変更, 4 減資(無償合併) and the rate in whole percent. A bar whose
// KenriDate is set is the last bar before a rights-off.
#include "core/field_split.h"
#include "data/price_model.h"

#include <cstdint>
#include <string_view>

// Finds the rights-off record of `issue` (1..8000, index in MeigaraList) for the bar date
// YYMMDD (a year below 51 is 20xx, otherwise 19xx). True with the record's fields in
// fields[1] (date), fields[2] (kind) and fields[3] (rate); false, with fields untouched,
// when there is none or on any fault.
bool FindKenriRecord(int32_t issue, std::string_view barDate, TFieldTable& fields);

// Rescales bars[s..n-1] for the rights-off marked on bar n - 1, where s = n - count, or
// base - count with the exponential moving-average kind (idoKind 4, whose averages reach
// back over the whole history); s is at least 1. Prices move to the scale after the
// rights-off; volumes too when the rights-off volume option (mnHeikatuKenriDeki) is
// checked, except for kind 2 whose volumes always move. Applying it again for an earlier
// rights-off rescales the already rescaled bars. lastBar is the block's highest index.
void AdjustKabukaRecsForKenri(int32_t issue, int32_t n, int32_t count, TKabukaRec* bars,
                              int32_t lastBar, int32_t base, int32_t idoKind);

// The same over any bar block (KabukaData or a worker's copy of it).
template <int Last>
void AdjustKabukaForKenri(int32_t issue, int32_t n, int32_t count, TKabukaBlock<Last>& block,
                          int32_t base, int32_t idoKind) {
    AdjustKabukaRecsForKenri(issue, n, count, block.Rec, Last, base, idoKind);
}
