/*
 * Translates list kind numbers into watch lists and text lists, matches issues to markets, and
 * hands the list-walking functions to the wide list.
 */
#include "lists/list_kinds.h"

#include "chart/wide_list_walk.h"
#include "data/meigara_list.h"
#include "lists/meigara_joken.h"
#include "lists/next_list_entry.h"

int32_t SelectGyoshuNo = 0;

bool ListKindNeedsStockData(int32_t kind) {
    return (kind >= 1 && kind <= 6) || (kind >= 12 && kind <= 23) || kind == 26 ||
           kind == 27 || kind == 36 || kind == 37 || (kind >= 40 && kind <= 44) ||
           (kind >= 106 && kind <= 110);
}

// Kind 3 gives list 3 and kind 108 gives list 8; 0 means the kind is no watch list.
int32_t ChumokuListOfKind(int32_t kind) {
    if (kind >= 1 && kind <= 5) return kind;
    if (kind >= 106 && kind <= 110) return kind - 100;
    return 0;
}

int32_t TextListOfKind(int32_t kind) {
    if (kind >= 12 && kind <= 16) return kind - 11;
    if (kind >= 40 && kind <= 44) return kind - 34;
    return 0;
}

// Reverses TextListOfKind for lists 1..10: list 3 gives kind 14, list 8 gives 42. The range is not
// checked.
int32_t ListKindOfTextList(int32_t list) { return list <= 5 ? list + 11 : list + 34; }

// One-way: sijo 7 counts as market 1, but sijo 1 does not match market 7.
bool MarketMatches(int32_t sijo, int32_t market) {
    return sijo == market || (market == 1 && sijo == 7) || (market == 2 && sijo == 8);
}

int32_t FirstIssueOfMarket(int32_t from, int32_t market) {
    if (!MeigaraInfo) return MaxMeigaraCount;
    for (int32_t i = from < 1 ? 1 : from; i <= MaxMeigaraCount; ++i)
        if (MarketMatches(MeigaraInfo->Rec[i].Sijo, market)) return i;
    return MaxMeigaraCount;
}

void RegisterWideListWalkers() {
    TWideListWalkers w;
    w.NextBookMark = NextBookMarkMeigara;
    w.NextListLine = NextListLineMeigara;
    w.NextTextList = NextTextListMeigara;
    w.CheckJoken = CheckMeigaraJoken;
    // Passed by address, so the walkers see later changes of the selection.
    w.GyoshuNo = &SelectGyoshuNo;
    SetWideListWalkers(w);
}
