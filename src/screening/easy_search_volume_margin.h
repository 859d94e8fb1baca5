#pragma once
// The panels "出来高" (the test bar's volume against its recent average or a number of
// shares) and "信用データ" (the sell / buy ratio of the latest margin entry).
#include "screening/easy_search_worker.h"
#include "screening/kensaku2_conditions.h"

#include <cstdint>

// Judges chkDeki1 and chkDeki2 at the day offset `back` on the side BuySell. Any fault
// (an average window before the first bar, no days) gives false.
bool CheckDekidakaJoken(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t back);

// Reads the margin record into the worker's buffer unless it holds it already:
// cleaned as the chart's read cleans it, never written back. No record leaves it clear.
void ReadEasySearchSinyo(TEasySearchWorker& w);
// Judges chkSinyo1 and chkSinyo2 on entry 100 of the worker's margin record: S = UriZan,
// B = KaiZan. The offset does not count: the latest entry is compared, whatever its date.
bool CheckSinyoJoken(const TKensaku2Conditions& c, TEasySearchWorker& w);
