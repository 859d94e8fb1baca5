#pragma once
// Writing one day file (one trading date of any price source) into the current QPAC (data
// kind 3) or DPAC (kind 5) pack file: the date slot, one day record per issue, market
// changes, the error list of new and slot-less issues, the day's rankings and statistics,
// and the advance/decline series.
//
// The pack file is read whole, patched in memory and installed with an atomic replace only
// when the day went through, so after any failure it is byte for byte what it was. One
// process-wide lock keeps imports from the window thread and the worker thread apart.
#include "data/day_pack_patch.h"
#include "data/pack_format.h"

#include <cstdint>
#include <string>

// Reads the header of the pack file at path. False, after the question box that names the
// file (or says that P or Q is 0), with errorText "QPACファイルに異常があります。" /
// "DPACファイルに異常があります。".
bool CheckPackFileOpen(const std::string& path, int32_t kind, TPackHeader& header,
                       int32_t& usedDays, std::string& errorText);

// Imports fileName of KabukaDataState.DayFolder for price source KabukaDataState.SourceNo
// into KabukaDataState.PackFileName (chosen from the kind's pack list when empty). True
// when the day was written; false with the reason in KabukaDataState.RunMessage (or, for
// the damaged-file and write messages, in errorText). showFullMessage allows the
// "data table full" message of an interactive run.
bool ImportDayFile(const std::string& fileName, std::string& errorText, bool showFullMessage);

// The digit file of a price source for issues without a slot ("DataDot.ket" for source 1);
// empty for a source without one.
std::string KetFileOfSource(int32_t source);
