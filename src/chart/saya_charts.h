#pragma once
// The two spread displays of commodity futures: the contract-month spread panel in the
// graph area (every contract month's last close against the third month's, and its change
// from the previous bar) and the comparison spread against the partner commodity that the
// spread-pair table of Shohin.ini names (red bars in the indicator image, a silver line at
// the foot of the price pane, the signed spreads in series 94). Both load other series into
// KabukaData and put the shown issue's bars back before they return.
#include "platform/canvas.h"

#include <cstdint>
#include <string>

// The contract-month spread panel of the commodity at issueIndex, in GraphBox. Nothing is
// drawn with fewer than three contract months; faults end it quietly.
void DrawGengetuSaya(int32_t issueIndex);

// The comparison spread of the commodity at issueIndex (data kind 6 only). canvas and
// paneTop are not read. A division by zero, input/output, range or overflow fault shows
// "サヤ表示でエラーがありました。" captioned with its class; others pass on.
void DrawSayaChart(TCanvas* canvas, int32_t paneTop, int32_t issueIndex);

// The partner of the issue at issueIndex in the spread-pair table: its code, contract-month
// key ("0000" for the lead series) and the two factors. Returns the partner's MeigaraList
// index, 0 (with both factors 0) when no row names the issue or the partner is not listed.
int32_t FindSayaPartner(int32_t issueIndex, int32_t& partnerCode, std::string& partnerKey, float& ownFactor,
                        float& partnerFactor);

// The bar of KabukaData dated date (its first 10 characters), 0 when the search meets a
// bar without a date first or passes bar 12000.
int32_t FindDateBar(const std::string& date);

// The comparison spread's scale: the largest absolute spread rounded by its leading digit
// (3, 5, 7 and 9 round up, other digits down), halved around the offset K from 1000 on, and
// the unit U = R x 10^h that the mappings divide by.
struct TSayaScale {
    float Max = 0;    // the rounded largest spread (halved from 1000 on)
    float K = 0;      // offset of the shown spreads
    int32_t H = 0;    // power of ten of the unit
    int32_t R = 0;    // leading figure of the unit; 0 = no scale
    float U = 0;      // R x 10^h
};
TSayaScale CalcSayaScale(float largestSpread);

// y of value v in SisuBox around base y0, and in ChartBox below the price pane's foot; 0
// when the scale's R is not positive.
int32_t SayaToSisuY(const TSayaScale& scale, float v, float y0);
int32_t SayaToChartY(const TSayaScale& scale, float v);

// A contract-month panel's scale value: the deviation rounded up to 10, 20, 100, 200, 300,
// 500, 1000, 2000, 3000, else 5000.
float GengetuScaleValue(float deviation);
