#pragma once
// The panel "企業情報": the ordinary profits, earnings and dividend per share and equity of
// the company record, from its parent-only (単独) or consolidated (連結) periods.
#include "screening/easy_search_worker.h"
#include "screening/kensaku2_conditions.h"

#include <cstdint>

// Reads record KigyoRecNo of the worker's issue into its buffer, whatever the display
// switches; false without a record number or when the read fails. Sets KigyoReadFlag.
bool ReadKigyoRecord(TEasySearchWorker& w);

// Period slots of a record's blocks: 3 the period before last, 4 the last, 5 the current
// forecast.
constexpr int32_t KigyoBeforeLastSlot = 3;
constexpr int32_t KigyoLastSlot = 4;
constexpr int32_t KigyoForecastSlot = 5;
// The periods of the basis tandokurenketu chooses: 1 consolidated, anything else parent-only.
const TKessanSlots& KigyoBasisSlots(const TKigyoRec& rec, int32_t tandokurenketu);

// Judges chkKigyo 1..9 on the worker's company record (read first unless KigyoReadFlag
// says it holds the issue's). The P/E ratio takes the close of the last bar. Any fault
// (a profit product beyond 32 bits) gives false.
bool CheckKigyoJoken(const TKensaku2Conditions& c, TEasySearchWorker& w);
