#pragma once
// The day's rankings and market counts, fed issue by issue while a day file is imported
// (after each issue's day record is written). The tables are those of data/rankings.h:
// cleared with ClearDayRankings before the first line, saved with SaveRankIni after the day.
#include <cstdint>

// The import of a downloaded day file, or the add from local day files, which differs in
// three points: its market tables other than 新興市場 go by the day's market, it counts
// markets 0..8, and a failure of the volume ranking is passed over.
enum class TDayStatsMode { Import, LocalAdd };

// One issue of the day: market of the day's line, close, previous close (0 when the pack has
// no earlier day), volume in shares, code, index in the master list (0 when not listed).
//   Rates (Settings.RankFlag, code above 0, close above 0, previous close not 0): the rate of
//   change enters the 全銘柄 table and, by the stored market, the 新興市場, 東証1, JAQ or 東証2
//   table (up for a rise, dn for a fall).
//   Counts (Settings.UseTorakuRatioFlag and market 0, or Settings.RankFlag and markets 0..4,
//   6..9): the issue counts as untraded (volume 0), rising, falling or unchanged (with a close
//   and a previous close); 東証1部 adds its rising and falling values, JASDAQ its issues.
//   Volume (Settings.RankFlag, markets 0 and 6, volume not 0): the volume ranking in thousands;
//   東証1部 adds its volume and trading value.
void AddDayStatistics(int32_t sijo, float close, float prevClose, double volume, int32_t code,
                      int32_t index, TDayStatsMode mode = TDayStatsMode::Import);
