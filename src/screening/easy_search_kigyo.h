#pragma once
// The panel "企業情報": the ordinary profits, earnings and dividend per share and equity of
// the company record, from its parent-only (単独) or consolidated (連結) periods.
#include "screening/easy_search_worker.h"
#include "screening/kensaku2_conditions.h"

#include <cstdint>

// Reads record KigyoRecNo of the worker's issue into its buffer, whatever the display
// switches; false without a record number or when the read fails. Sets KigyoReadFlag.
bool ReadKigyoRecord(TEasySearchWorker& w);

// Judges chkKigyo 1..9 on the worker's company record (read first unless KigyoReadFlag
// says it holds the issue's). The P/E ratio takes the close of the last bar. Any fault
// (a profit product beyond 32 bits) gives false.
bool CheckKigyoJoken(const TKensaku2Conditions& c, TEasySearchWorker& w);
