/*
 * Compacts both master tables in a single forward pass, so an index taken before the call may name
 * another issue afterwards.
 */
#include "data/delisted_purge.h"

#include "data/meigara_list.h"

#include <algorithm>

int32_t RemoveDelistedMeigara() {
    if (MeigaraList == nullptr || MeigaraInfo == nullptr) return 0;
    int32_t kept = 0;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        // Entries without a code are kept and counted, so the number removed covers only delisted
        // issues.
        if (rec.Code != 0 && rec.Haishi != 0) continue;
        ++kept;
        if (kept == i) continue;
        MeigaraList->Rec[kept] = rec;
        MeigaraInfo->Rec[kept] = MeigaraInfo->Rec[i];
    }
    const int32_t removed = MaxMeigaraCount - kept;
    for (int32_t i = kept + 1; i <= MaxMeigaraCount; ++i) {
        MeigaraList->Rec[i] = TMeigaraRec{};
        MeigaraInfo->Rec[i] = TMeigaraInfoRec{};
    }
    MeigaraCount = std::max<int32_t>(0, MeigaraCount - removed);
    return removed;
}
