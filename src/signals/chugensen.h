#pragma once
// The Chugen-sen: a trend-following state machine on closing prices. The series is yang
// (rising) or yin (falling) and turns only when the close moves by set multiples of a
// price step; each turn gets a triangle with a letter under the price pane ("F" ordinary
// turn, "4" large move, "S" re-reversal) and a value in ChugensenSeries (-1 a turn to yang,
// +1 a turn to yin, one place before the bar).
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <string_view>

// The step of a step text: "1/N" a proportion (the step is the close / N), any other text a
// fixed amount. Ratio 0 when the text gives no step (no number, or "1/0").
struct TChugensenStep {
    float Ratio = 0.0f;
    bool Proportional = false;

    float At(float close) const { return Proportional ? close * Ratio : Ratio; }
};
TChugensenStep ReadChugensenStep(std::string_view text);
// The issue's step text, else Settings.DefaultKizami when that gives none.
TChugensenStep ChugensenStepOf(int32_t issueIndex);

// Runs the machine over bars firstBar + 6..lastBar of bars (never changed: the roll
// adjustment of text series works on a copy) into series, cleared first, and draws the
// marks of the bars in the shown range on canvas (null draws nothing).
void DrawChugensen(int32_t firstBar, int32_t lastBar, const TKabukaDataBlock& bars,
                   int32_t issueIndex, TCanvas* canvas, TSisuSeries& series);
