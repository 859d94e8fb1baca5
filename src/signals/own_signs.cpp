/*
 * Decides bar by bar whether an own sign opens or closes a position, and draws the marks for it.
 * The engine's pass fetches a rule through OwnSignRule and calls it with the bar, its x and the
 * shared context. A rule reads the open position and the pending order from the engine's stacks,
 * tests its setup on the price bars, then books or settles through the engine. Marks follow the
 * booking or settling, because they read the stacks and prices it leaves behind.
 */
#include "signals/own_signs.h"

#include "core/color_table.h"
#include "core/number_format.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "platform/faults.h"
#include "signals/turns.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/tanki_sign_work.h"

#include <algorithm>
#include <cmath>

namespace {

// F9 runs with ctx.Kind 4 but books under KindF1, since it shares F1's rule.
constexpr uint8_t KindF1 = 0, KindF2 = 1, KindF3 = 2;
constexpr int32_t IguanaLookBack = 4;
constexpr int32_t ReverseBandLookBack = 10;

const TKabukaRec& Rec(int32_t i) { return KabukaData->Rec[CheckedIndex(i, 0, MaxBarCount)]; }

bool Flat() { return BuyStackPrice(1) == 0 && SellStackPrice(1) == 0; }
bool Long() { return BuyStackPrice(1) != 0; }
bool Short() { return SellStackPrice(1) != 0; }

// The open of bar i + 1 when it is a real bar (not a forecast bar, not past the series):
// every action at the next open waits for it.
bool NextOpen(int32_t i, float& open) {
    // With KabukaCount 300 and YosoDays 5 the last bar with a next open is 294. The 64-bit sum
    // keeps i + 1 from overflowing.
    if (static_cast<int64_t>(i) + 1 > static_cast<int64_t>(KabukaCount) - MainState.YosoDays) return false;
    open = Rec(i + 1).Open;
    return true;
}

const char* BuyName(const TSignEngineContext& ctx) {
    static const char* const names[] = {"F1", "F2", "F3", "F4", "F9"};
    return ctx.Kind <= 4 ? names[ctx.Kind] : "B";
}

void BuyMark(TSignEngineContext& ctx, int32_t i, int32_t x, bool filled, const std::string& text) {
    // For an entry this has to follow BookBuySign, whose push moves the old element 1 to element
    // 2. A bar 46 there gives a distance of 4 at bar 50; a 0 left by a settlement gives the full
    // 50.
    DrawSignMark(ctx, i, i - BuyStackBar(2), x, ctx.StopPrice, ctx.EntryPrice, text, filled, clRed);
}
void SellMark(TSignEngineContext& ctx, int32_t i, int32_t x, bool filled, const std::string& text) {
    DrawSignMark(ctx, i, i - SellStackBar(2), x, ctx.StopPrice, ctx.EntryPrice, text, filled, clGreen);
}

std::string Diff(double d) { return NumToText(static_cast<float>(d)); }

TTankiSignWork& Work() {
    if (TankiSignWork == nullptr) throw EQuelbaFault(TFaultClass::Other, "no sign work area");
    return *TankiSignWork;
}

void F1Rule(TSignEngineContext& ctx, int32_t i, int32_t x) {
    // F1 is the weekly sign; F9 runs the same rule on any bar period.
    if (ctx.Kind == KindF1 && Settings.AshiKind != 1) return;
    float next = 0;
    if (!NextOpen(i, next)) return;
    const TTankiSignWork& w = Work();
    const TSisuSeries& buySeries = w.Channel[0];
    const TSisuSeries& sellSeries = w.Channel[1];
    // The comparison is strict: with a minimum of 13 and a start at bar 2, the first bar allowed
    // is 16.
    const bool waited = GetOwnSignMinBars() < static_cast<int64_t>(i) - MainState.CalcStartDno;
    const bool up = IsTurnUp(i, buySeries);
    const bool down = IsTurnDown(i, sellSeries);
    const float close = Rec(i).Close;
    // At most one action is taken per bar, so closing a position does not open the opposite one;
    // that needs a later turn. The minimum wait holds back entries, not exits.
    if (Flat() && waited && up) {
        BookBuySign(ctx, ctx.IssueIndex, i, KindF1, 1, next, 0);
        BuyMark(ctx, i, x, false, BuyName(ctx));
    } else if (Flat() && waited && down) {
        BookSellSign(ctx, ctx.IssueIndex, i, KindF1, 2, next, 0);
        SellMark(ctx, i, x, false, BuyName(ctx));
    } else if (Short() && up) {
        // Read before settling, which sets element 1 of the stack to 0.
        const double p = SellStackPrice(1);
        // The close picks the mark while the text uses the next open: a short from 1,000 with a
        // close of 990 and a next open of 1,005 gets the gain's mark and the text of -5. A close
        // equal to the entry leaves the position open.
        if (p > close) {
            SettleSellAtNextOpen(ctx, i);
            BuyMark(ctx, i, x, true, Diff(p - next));
        } else if (p < close) {
            SettleSellAtNextOpen(ctx, i);
            DrawOwnSignMark(ctx, i, x, clGreen, clRed, true, Diff(p - next));
        }
    } else if (Long() && down) {
        const double p = BuyStackPrice(1);
        if (p < close) {
            SettleBuyAtNextOpen(ctx, i);
            SellMark(ctx, i, x, true, Diff(next - p));
        } else if (p > close) {
            SettleBuyAtNextOpen(ctx, i);
            DrawOwnSignMark(ctx, i, x, clRed, clGreen, true, Diff(next - p));
        }
    }
}

// F3 and F4: judge the stop order of the previous bar, then place a new one.
void StopOrderRule(TSignEngineContext& ctx, int32_t i, int32_t x, int32_t n, bool (*buySetup)(int32_t, int32_t),
                   bool (*sellSetup)(int32_t, int32_t)) {
    const TKabukaRec& bar = Rec(i);
    const bool f3 = ctx.Kind == KindF3;
    // Booking a buy stores bar + 1, so a match means the order is due on this bar. The context
    // still holds its entry price, which stays until the next booking.
    if (BuyStackBar(1) == i) {
        // The price must be passed, not just touched: an entry of 1,991 is filled by a high of
        // 1,992 but not by 1,991.
        const bool filled = bar.High > ctx.EntryPrice;
        DrawSignResultText(ctx, i, x, filled ? Diff(bar.Close - ctx.EntryPrice) : "×");
        float next = 0;
        if (filled && f3 && NextOpen(i, next)) SettleBuyAtNextOpen(ctx, i);
    } else if (SellStackBar(1) == i) {
        const bool filled = bar.Low < ctx.EntryPrice;
        DrawSignResultText(ctx, i, x, filled ? Diff(ctx.EntryPrice - bar.Close) : "×");
    }
    // Guarantees the look-back: with n = 10 and a start at bar 2 the first bar is 13, whose
    // reverse band buy reaches back exactly to bar 2.
    if (!(n < static_cast<int64_t>(i) - MainState.CalcStartDno) || i > KabukaCount) return;
    // A buy setup takes precedence; the sell setup is tested only when it fails.
    const bool buy = buySetup(i, n);
    if (!buy && !sellSetup(i, n)) return;
    // A position still open is closed at the next open before the new order takes the
    // trade record it would otherwise overwrite.
    float next = 0;
    if (NextOpen(i, next)) {
        if (Long()) SettleBuyAtNextOpen(ctx, i);
        if (Short()) SettleSellAtNextOpen(ctx, i);
    }
    const float tick = static_cast<float>(GetYobine(i));
    if (buy) {
        // The stop lies ten ticks from the entry: a high of 2,500 with a tick of 5 gives 2,505 and
        // 2,455.
        BookBuySign(ctx, ctx.IssueIndex, i, ctx.Kind, 1, bar.High + tick, bar.High - 9 * tick);
        BuyMark(ctx, i, x, false, BuyName(ctx));
    } else {
        BookSellSign(ctx, ctx.IssueIndex, i, ctx.Kind, 2, bar.Low - tick, bar.Low + 9 * tick);
        SellMark(ctx, i, x, false, BuyName(ctx));
    }
}

void NoRule(TSignEngineContext&, int32_t, int32_t, THilbertWork*) {}

// Extremes of bars from..to: the lowest low (from 2^31) or the highest high (from 0).
float LowestLow(int32_t from, int32_t to) {
    float m = 2147483648.0f;
    // Clamping keeps a short history from indexing below record 0. A zero low in the window makes
    // the result 0, which the setups reject with m != 0.
    for (int32_t k = std::max(from, 0); k <= to; ++k) m = std::min(m, Rec(k).Low);
    return m;
}
float HighestHigh(int32_t from, int32_t to) {
    float m = 0.0f;
    for (int32_t k = std::max(from, 0); k <= to; ++k) m = std::max(m, Rec(k).High);
    return m;
}

}  // namespace

TOwnSignRule OwnSignRule(uint8_t kind) {
    // One row per kind: F1, F2, F3, F4, F9 (F1's rule on any bar period).
    static const TOwnSignRule rules[] = {CalcOwnSignF1, CalcOwnSignF2, CalcOwnSignF3, CalcOwnSignF4,
                                         CalcOwnSignF1};
    // The kind code is the row number, so the order of the rows matters. Kinds 0 and 4 share a
    // function that tells them apart by ctx.Kind.
    return kind < 5 ? rules[kind] : NoRule;
}

int32_t GetOwnSignMinBars() {
    if (TankiSignWork == nullptr) return 0;
    const TTankiSignWork& w = *TankiSignWork;
    if (Settings.AshiKind == 0) return std::max(w.quelbasignd1, w.quelbasignd2);
    if (Settings.AshiKind == 1) return std::max(w.quelbasignw1, w.quelbasignw2);
    return 0;
}

// Catching here confines a fault to this bar: the engine's loop goes on with the next one, and
// anything already booked stays booked.
void CalcOwnSignF1(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork*) {
    try {
        F1Rule(ctx, i, x);
    } catch (const EQuelbaFault&) {
    }
}

void CalcOwnSignF2(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork* hilbert) {
    try {
        if (i <= 5 || hilbert == nullptr || KabukaData == nullptr) return;
        // Runs before the trend and next-open tests because later bars build on the delay lines,
        // even when this bar cannot trade.
        CalcHilbertCycle(*KabukaData, i, MainState.CalcStartDno, true, *hilbert);
        const float* s = hilbert->Row[hrSmooth];
        const float* t = hilbert->Row[hrTrendline];
        const float* m = hilbert->Row[hrTrend];
        if (m[0] != 1.0f) return;
        float next = 0;
        if (!NextOpen(i, next)) return;
        auto buy = [&] {
            BookBuySign(ctx, ctx.IssueIndex, i, KindF2, 1, next, 0);
            BuyMark(ctx, i, x, false, BuyName(ctx));
        };
        // Trend mode has just begun. This is the one place where F2 closes a long; when the two
        // lines are equal, a flat state buys and a long one closes.
        if (m[1] == 0.0f) {
            if (Flat() && s[0] >= t[0]) {
                buy();
            } else if (Long() && s[0] <= t[0]) {
                const double p = BuyStackPrice(1);
                SettleBuyAtNextOpen(ctx, i);
                SellMark(ctx, i, x, true, Diff(next - p));
            }
        }
        // Flat() is asked again because the block above may have just opened or closed a position.
        if (Flat() && CrossedAbove(s, t)) buy();
    } catch (const EQuelbaFault&) {
    }
}

void CalcOwnSignF3(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork*) {
    try {
        StopOrderRule(ctx, i, x, IguanaLookBack, IsIguanaBuy, IsIguanaSell);
    } catch (const EQuelbaFault&) {
    }
}

void CalcOwnSignF4(TSignEngineContext& ctx, int32_t i, int32_t x, THilbertWork*) {
    try {
        StopOrderRule(ctx, i, x, ReverseBandLookBack, IsReverseBandBuy, IsReverseBandSell);
    } catch (const EQuelbaFault&) {
    }
}

bool IsIguanaBuy(int32_t i, int32_t n) {
    const float m = LowestLow(i - n, i - 1);
    const TKabukaRec& b = Rec(i);
    const float t = b.Low + 0.75f * (b.High - b.Low);
    // A bar from 90 to 110 puts t at 105: after a lowest low of 95, an open of 106 and a close of
    // 108 qualify.
    if (m != 0 && b.Low < m && b.Open > t && b.Close > t) return true;
    // The second form is a gap down that recovers: an open of 93 under a low of 95, with a close
    // above 93.
    return b.Open < m && b.Close > b.Open;
}

bool IsIguanaSell(int32_t i, int32_t n) {
    const float m = HighestHigh(i - n, i - 1);
    const TKabukaRec& b = Rec(i);
    const float t = b.Low + 0.25f * (b.High - b.Low);
    if (m != 0 && b.High > m && b.Open < t && b.Close < t) return true;
    return b.Open > m && b.Close < b.Open;
}

bool IsReverseBandBuy(int32_t i, int32_t n) {
    // With i = 50 and n = 10 the window is bars 39 to 48; bar 49 must dip below its low and bar 50
    // close back above it.
    const float m = LowestLow(i - n - 1, i - 2);
    return m != 0 && Rec(i - 1).Low < m && Rec(i).Close > m;
}

bool IsReverseBandSell(int32_t i, int32_t n) {
    const float m = HighestHigh(i - n, i - 1);
    return m != 0 && Rec(i).High > m && Rec(i).Close < m;
}

void DrawOwnSignMark(TSignEngineContext& ctx, int32_t, int32_t x, TColor fill, TColor outline,
                     bool filled, const std::string& text) {
    try {
        if (!DrawsSigns(ctx) || !(Settings.SisuPaneMode == 0 || Settings.SisuPaneMode == 2)) return;
        const uint8_t k = ctx.Kind;
        // These kinds show their marks however narrow the candles are; F2 obeys the width setting.
        const bool ownWide = k == 0 || k == 2 || k == 3 || k == 4;
        if (!ownWide && Settings.DispSgnOnNDot > 0 && CandleDotWidth() < Settings.DispSgnOnNDot) return;
        TCanvas& c = *ctx.Canvas;
        const TMainState& m = MainState;
        const double step = m.ScaleY * ScaleStepPixels;
        c.Font.Size = 9;
        c.Font.Style = 0;
        c.Brush.Style = bsClear;
        c.TextOut(x - 10, static_cast<int32_t>(std::nearbyint(0.5 * step + PricePaneTop)) + m.ChartRect.Top, text);
        c.Brush.Style = bsSolid;
        const TColor back = GetSettingColor(2);
        c.Brush.Color = filled ? fill : back;
        c.Pen.Color = outline;
        c.Pen.Style = psSolid;
        c.Pen.Mode = pmCopy;
        const int32_t t = PricePaneTop + static_cast<int32_t>(std::nearbyint(step));
        c.Rectangle(x - 2, t + 11, x + 3, t + 6);
        // With a step of 100 the stem runs from 115 to 160 pixels below the chart's top.
        c.MoveTo(x, m.ChartRect.Top + static_cast<int32_t>(std::nearbyint(step * 1.1)) + 5);
        c.LineTo(x, m.ChartRect.Top + static_cast<int32_t>(std::nearbyint(1.6 * ScaleStepPixels * m.ScaleY)));
        c.Brush.Color = back;
    } catch (const EQuelbaFault&) {
    }
}
