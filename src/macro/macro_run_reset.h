#pragma once
// The defaults every macro run starts from.
#include "state/sisu_series.h"

// Execution conditions to their defaults (loop over bars, adding to positions allowed,
// the normal chart drawn, series colours of colour settings 16, 17, 18, 40 and 41 with
// width 1, no final close, the trading switches off, turn marks as Settings.SisuTenkanFlag,
// upper and lower scale values 0), the five result series (null ones skipped) cleared and
// the error text emptied.
void ResetMacroRunState(TSisuSeries* s1, TSisuSeries* s2, TSisuSeries* s3, TSisuSeries* s4, TSisuSeries* s5);
