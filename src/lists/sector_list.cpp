/*
 * Walks the master list upward from entry 1 and stops at the first issue of the sector; without a
 * list it returns 1.
 */
#include "lists/sector_list.h"

#include "data/meigara_list.h"
#include "data/sector_names.h"

int32_t FirstIssueOfSector(int32_t sector) {
    if (MeigaraList == nullptr) return 1;
    for (int32_t i = 1; i <= 8000; ++i) {
        const int32_t code = MeigaraList->Rec[i].Code;
        if (GetGyoshuCode(code) == sector) return i;
    }
    return 1;
}
