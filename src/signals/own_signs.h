#pragma once
// The program's own signs, run by the sign engine bar by bar: F1 (weekly channel turns, and
// F9, the same rule on any bar period), F2 (trend mode of the Hilbert cycle), F3 (iguana)
// and F4 (reverse band). F1, F2 and F9 trade at the next bar's open; F3 and F4 place stop
// orders one tick beyond the bar.
#include "data/price_model.h"
#include "indicators/hilbert_cycle.h"
#include "signals/sign_engine.h"

#include <cstdint>

// One own sign's rule for bar i at x (hilbert: the delay lines, F2 only).
using TOwnSignRule = void (*)(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork* hilbert);
// The rule of kind 0..4 (F1, F2, F3, F4, F9); a rule that does nothing for any other kind.
TOwnSignRule OwnSignRule(uint8_t kind);

void CalcOwnSignF1(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork* hilbert);
void CalcOwnSignF2(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork* hilbert);
void CalcOwnSignF3(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork* hilbert);
void CalcOwnSignF4(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork* hilbert);

// Bars F1 and F9 wait after the start of the calculation: the larger of the daily pair of
// periods on daily bars, of the weekly pair on weekly bars, 0 on other periods.
int32_t GetOwnSignMinBars();

// The setups of F3 (iguana) and F4 (reverse band) at bar i with look-back n.
bool IsIguanaBuy(int32_t i, int32_t n);
bool IsIguanaSell(int32_t i, int32_t n);
bool IsReverseBandBuy(int32_t i, int32_t n);
bool IsReverseBandSell(int32_t i, int32_t n);

// The mark of a position closed at a loss: a box four pixels below the entry marks', in
// fill (when filled) and outline colours, and its text ten pixels left of the bar.
void DrawOwnSignMark(TSignEngineContext& ctx, int32_t i, int32_t x, TColor fill, TColor outline,
                     bool filled, const std::string& text);
