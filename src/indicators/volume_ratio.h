#pragma once
// Volume ratios (kinds 3 and 4): the share of the up volume with half the unchanged volume
// counted up, 0..100 (VR), and the Wako volume ratio (up - down - unchanged) / total x 100
// as a whole number (WVR). Neither adds to the composite sign.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// The VR's warm-up: the bar at which n + 1 bars with volume have been seen, counting from
// bar StartDno - n - 9 in use 0 (from bar 2 in the other uses); -1 when bar 12000 comes
// first. The values start after it.
int32_t VrWarmUpBar(const TKabukaRec* bars, uint8_t use, int32_t startDno, int32_t n);

// VR of period n into out (cleared first) from the working copy: bars from
// VrWarmUpBar + 1 with volume and i >= n. False when nothing is computed. rescaled, when
// given, is set to whether a rights-off rescaled the copy (which then needs a refresh).
// Widest takes the ratios four bars at a time where the processor has AVX2; TwoLane the
// SSE2 form on any machine (for tests: every form gives the same results).
enum class TVrForm { Widest, TwoLane };
bool CalcSisuVR(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, TSisuSeries& out,
                bool* rescaled = nullptr, TVrForm form = TVrForm::Widest);
// Wako VR of period n into out (cleared first): bars from n + 2 with volume.
bool CalcSisuWVR(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, TSisuSeries& out,
                 bool* rescaled = nullptr, TVrForm form = TVrForm::Widest);

int32_t DispSisuVR(const TSisuPaneArgs& args);
int32_t DispSisuWVR(const TSisuPaneArgs& args);
