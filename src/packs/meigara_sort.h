#pragma once
// Ordering the issue master list by a market order and, within a market, by code.
#include "data/meigara_list.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The default market order: indexes first, then the first and second sections by exchange.
inline constexpr const char* DefaultSijojun = "5,0,6,1,7,2,8,3,4,9";

// The comma list of market codes, at most 20 (an empty piece gives 0).
std::vector<int32_t> ParseSijoOrder(std::string_view text);
// 1-based position of the first entry equal to sijo; 20 when it is not listed.
int32_t SijoRank(const std::vector<int32_t>& order, int32_t sijo);

// Sorts entries 1..last of both tables by (rank, code), moving each entry's two records
// together.
void SortMeigaraEntries(TMeigaraRec* recs, TMeigaraInfoRec* infos, int32_t last,
                        const std::vector<int32_t>& order);

// Sorts the current list by DpacFileState.Sijojun, saves and reloads it. Interactive runs
// show progress in SortPrompt and refuse an empty list. False when nothing was sorted.
bool SortPacMeigara(bool interactive);
