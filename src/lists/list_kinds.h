#pragma once
// The lists that the next and previous buttons walk (Settings.SelectMeigara) and the
// state that the walks share beyond the main state's positions.
#include <cstdint>

// The sector 1..41 walked by list kind 17, or the watched-sector group 1..30 walked by
// list kind 26.
extern int32_t SelectGyoshuNo;

// Whether list kind `kind` can be walked at all with the stock data kinds only (3 and 5).
bool ListKindNeedsStockData(int32_t kind);
// The watch list 1..10 of list kinds 1..5 and 106..110; 0 for any other kind.
int32_t ChumokuListOfKind(int32_t kind);
// The text list 1..10 of list kinds 12..16 and 40..44; 0 for any other kind.
int32_t TextListOfKind(int32_t kind);
// The list kind of text list 1..10.
int32_t ListKindOfTextList(int32_t list);
// Whether an issue of market `sijo` belongs to the list of market `market`: 大証 (1) and
// 名証 (2) take both of their sections (7 and 8).
bool MarketMatches(int32_t sijo, int32_t market);
// The first master entry from `from` (at least 1) up to 8000 whose market belongs to
// `market`'s list; 8000 when there is none.
int32_t FirstIssueOfMarket(int32_t from, int32_t market);
// Gives the multi-issue display of the chart folder the walkers of these lists.
void RegisterWideListWalkers();
