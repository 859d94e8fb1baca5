#pragma once
// Every indicator series a macro run may read, filled for the loaded issue in one go, so
// that the built-ins find them whether or not their panes are shown.
#include "data/price_model.h"
#include "state/sisu_series.h"

// Computes, without drawing, the series of the indicators the macro built-ins read over
// the last Settings.SimCalcPriod periods of bars, each into its slot of the series block
// that begins at seriesBlock (the table's UserSisuData). A fault ends the fill quietly;
// the series computed before it stay.
void FillSisuSeriesForMacro(const TKabukaDataBlock* bars, TSisuSeries* seriesBlock);
