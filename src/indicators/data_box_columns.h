#pragma once
// The indicator columns of the chart's data box: the short caption of a pane kind, how
// many values a kind shows, and the text of those values at a bar. The series and periods
// of each kind are those of the kinds table; kinds whose indicator fills no series yet show
// blanks.
#include <cstdint>
#include <string>

// The kind's short label (kind 0: five spaces; "篠原ﾚ" whatever the kind while the
// Shinohara ratio is shown), right-aligned to width by at most 77 spaces. A kind of 32 or
// more (or below 0) leaves caption as it is.
void GetSisuShortName(int32_t kind, int32_t width, std::string& caption);
// The kind's short label without the spaces around it.
std::string TrimmedSisuShortName(int32_t kind);

// How many values the kind shows at bar KabukaCount: 1..3 for kinds with three series by
// which of them are not 0, 1 or 2 for kind 11, 1 for kinds with one value, 3 for kinds 0,
// 22, 30, 31, any other kind and after a fault.
int32_t GetDataBoxValue(int32_t kind);

// The text of count (1..3) values of the kind at the bar, each in width characters with one
// decimal (two for kind 6), several joined by one space; values are negated under the
// upside-down chart (kind 5 shows 100 - the value). width spaces while no issue is shown,
// for a bar outside 1..RangeEndDno and for kinds without values. Under the Shinohara
// display the AR and BR values joined by "/". A fault leaves the text as it was then.
void FormatDataBoxValue(int32_t count, int32_t kind, int32_t bar, std::string& text,
                        int32_t width);
