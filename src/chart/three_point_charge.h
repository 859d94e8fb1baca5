#pragma once
// Marks on the price pane from indicator conditions: the 3-point charge zones (three
// conditions holding at once) and the pullback-buy and rally-sell arrows (the chosen
// indicator turning at or beyond its level).
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"

#include <cstdint>

// The six conditions of the shown data kind: commodities (data kind 6) have their own set.
struct TThreeChargSet {
    const TThreeChargRec* Buy[3];
    const TThreeChargRec* Sell[3];
};
TThreeChargSet CurrentThreeChargSet();

// Buy zones under the price pane on every shown bar where each buy level is at or above
// its condition's value, sell zones at the pane's top where each sell level is at or below
// it. flag is not read. A fault ends the drawing quietly.
void Draw3PointCharge(int32_t startDno, int32_t endDno, TCanvas* canvas, int32_t flag,
                      int32_t issueIndex);

// Whether series s turns up at bar i (rises after a fall that is not only flat) or down.
// The walk back over equal values stops at bar 2, which gives no turn.
bool SisuTurnsUp(const TSisuSeries& s, int32_t i);
bool SisuTurnsDown(const TSisuSeries& s, int32_t i);

// Results of DrawSisuTenkanArrows in test mode.
constexpr int32_t TenkanNone = 0;
constexpr int32_t TenkanBuy = 1;
constexpr int32_t TenkanSell = 2;

// Arrows under the bars where the pullback indicator of Settings.OshimeModori turns up at
// or below its buy level and over the bars where it turns down at or above its sell
// level, from bar 11 on. In test mode nothing is drawn: the result is the first turn found
// among the last lookBack shown bars (TenkanBuy or TenkanSell), else TenkanNone. flag is
// not read.
int32_t DrawSisuTenkanArrows(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars,
                             TCanvas* canvas, int32_t flag, int32_t issueIndex, int32_t lookBack,
                             uint8_t testFlag);
// Test mode on a scan's own bars (loaded of them), startDno..endDno standing for the shown
// range.
int32_t SisuTenkanTest(int32_t startDno, int32_t endDno, const TKabukaDataBlock& bars, int32_t loaded,
                       int32_t issueIndex, int32_t lookBack);
