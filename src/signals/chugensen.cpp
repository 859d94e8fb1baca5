/*
 * Finds the turns of a trend line on closing prices and writes them into a series, with optional
 * marks on a canvas. DrawChugensen picks the price step, copies the bars into a work block and
 * lets TMachine::Run walk them once from old to new. On each bar the current state decides which
 * turn tests run; a test that succeeds goes through Turn, which stores the new state and calls
 * Mark. The bar of the last turn limits how far back later tests look, so the bars must be fed in
 * order.
 */
#include "signals/chugensen.h"

#include "core/color_table.h"
#include "core/text_parse.h"
#include "data/bar_aggregation.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/meigara_list.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr uint8_t ciChartStr = 10;
constexpr uint8_t ciBkChart = 2;
constexpr TColor MarkRed = 0x0000FF;
constexpr TColor MarkGreen = 0x008000;

enum TState : uint8_t { Yang = 0, Yin = 1, Undecided = 2 };
// Kept apart from the state because a re-reversal is allowed only right after an ordinary turn.
enum TTurn : uint8_t {
    OrdinaryYang = 0, OrdinaryYin = 1, ReYang = 2, ReYin = 3, LargeYang = 4, LargeYin = 5, NoTurn = 6,
};

// The bars the machine reads, allocated once: the roll adjustment rewrites them.
TKabukaDataBlock& WorkBars() {
    // One block serves every run, so only one run may be in progress at a time.
    static const std::unique_ptr<TKabukaDataBlock> bars = std::make_unique<TKabukaDataBlock>();
    return *bars;
}

// In the default rounding mode halves go to the even number (2.5 gives 2), unlike RoundHalfAway.
// NaN and infinity raise ERangeError before the cast, which would be undefined for them.
int32_t Round(double v) {
    if (!std::isfinite(v)) throw ERangeError("round");
    return CheckedNarrow(static_cast<int64_t>(std::nearbyint(v)));
}

// One object serves one run: the fields start as "no turn yet" and there is no reset.
class TMachine {
public:
    TMachine(TKabukaDataBlock& bars, TSisuSeries& series, TCanvas* canvas)
        : bars_(bars), series_(series), canvas_(canvas) {}

    void Run(int32_t first, int32_t last, const TChugensenStep& step);

private:
    float C(int32_t k) const { return bars_.Rec[CheckedIndex(k, 0, MaxBarCount)].Close; }
    bool OrdinaryToYang(int32_t i, float s);
    bool OrdinaryToYin(int32_t i, float s);
    bool LargeMove(int32_t i, float s, bool toYang);
    bool ReReversal(int32_t i, float s, bool toYang);
    void Turn(int32_t i, TState state, TTurn kind, const char* letter);
    void Mark(int32_t i, bool up, const char* letter);
    void RollAdjust(int32_t i);

    TKabukaDataBlock& bars_;  // the working copy
    TSisuSeries& series_;
    TCanvas* canvas_;
    TState state_ = Undecided;
    TTurn kind_ = NoTurn;
    // Bar of the last turn, 0 before the first one. LargeMove and RollAdjust do nothing while it
    // is 0.
    int32_t lt_ = 0;
    // Close from which the move behind the last ordinary turn started: the low for a turn to yang,
    // the high for a turn to yin. Other turns leave it unchanged, and the kind check in ReReversal
    // keeps it from being read after them.
    double base_ = 0.0;
    int32_t x_ = 0;
    int32_t y0_ = 0;
};

// Walks back from the bar before i: down the present rise to its low, up to the peak before it,
// then down to the low before that peak. With step 10 and closes 1010, 1000, 1050, 990, 1030, 1110
// the low is 990, the rise 120 (12 steps), the peak 1050 and the earlier swing d = 50. 1110 is
// over 1050 by more than 3 steps and 2 * 50 < 120, so the last bar turns to yang with base 990.
bool TMachine::OrdinaryToYang(int32_t i, float s) {
    if (i < 6) return false;
    int32_t k = i - 1;
    while (k > 2 && k != lt_ && C(k - 1) < C(k)) --k;
    if (k <= 2 || k == lt_) return false;
    const double low = C(k);
    const double rise = C(i) - low;
    if (rise / s < 12) return false;
    double peak = 0.0, d = 0.0;
    for (;;) {
        --k;
        while (k > 1 && k > lt_ && C(k) <= C(k - 1)) --k;
        if (k <= lt_ || k <= 1) return false;
        peak = C(k);
        do {
            --k;
            d = C(k) < C(k - 1) ? peak - C(k) : 0.0;
        } while (k > 1 && k > lt_ && C(k) >= C(k - 1));
        // An earlier swing of less than 4 steps is passed over, and the search goes on to an older
        // peak, which then becomes the one to beat.
        if (!(k > 1 && d / s < 4)) break;
    }
    if (!(d / s >= 4 && C(i) / s >= peak / s + 3 && 2 * d < rise)) return false;
    base_ = low;
    Turn(i, Yang, OrdinaryYang, "F");
    return true;
}

// Starts from the high of the present fall, which must be at least 12 steps deep. The close must
// also be 3 steps or more under the trough before that high, and the fall more than twice the
// swing d that led into the trough.
bool TMachine::OrdinaryToYin(int32_t i, float s) {
    if (i < 6) return false;
    int32_t k = i - 1;
    while (k > 2 && k != lt_ && C(k - 1) > C(k)) --k;
    if (k <= 2 || k == lt_) return false;
    const double high = C(k);
    const double fall = high - C(i);
    if (fall / s < 12) return false;
    double trough = 0.0, d = 0.0;
    for (;;) {
        --k;
        while (k > 1 && k != lt_ && C(k) >= C(k - 1)) --k;
        if (k <= 1 || k == lt_) return false;
        trough = C(k);
        do {
            --k;
            d = C(k) > C(k - 1) ? C(k) - trough : 0.0;
        } while (k > 1 && C(k) <= C(k - 1));
        if (!(k > 1 && k > lt_ && d / s < 4)) break;
    }
    if (!(d / s >= 4 && C(i) / s <= trough / s - 3 && 2 * d < fall)) return false;
    base_ = high;
    Turn(i, Yin, OrdinaryYin, "F");
    return true;
}

// The lowest (to yang) or highest (to yin) close since the last turn; the search starts
// beyond any price so that every close counts.
bool TMachine::LargeMove(int32_t i, float s, bool toYang) {
    if (i < 3 || lt_ <= 0) return false;
    const double none = toYang ? std::numeric_limits<double>::infinity() : 0.0;
    double m = none;
    int32_t j = 0;
    // Walking back with a strict comparison keeps the latest bar when several share the extreme
    // close.
    for (int32_t k = i - 1; k >= std::max(lt_, 3); --k) {
        const double c = C(k);
        if (toYang ? c < m : c > m) {
            m = c;
            j = k;
        }
    }
    if (m == none || j == 0) return false;
    const int32_t n = DateStrToDayNo(1945, bars_.Rec[j].Date.View()) -
                      DateStrToDayNo(1945, bars_.Rec[lt_].Date.View());
    const double sinceTurn = toYang ? C(lt_) - m : m - C(lt_);
    // The extreme must lie 35 day numbers or 120 steps away from the last turn; either is enough.
    // With step 10, a turn at 1500 and a low of 300 qualify by distance, and a close of 720, 42
    // steps off the low, then turns to yang.
    if (n < 35 && sinceTurn / s < 120) return false;
    const double sinceExtreme = toYang ? C(i) - m : m - C(i);
    if (sinceExtreme / s < 42) return false;
    Turn(i, toYang ? Yang : Yin, toYang ? LargeYang : LargeYin, "4");
    return true;
}

// Back across the base of the last ordinary turn by three steps.
bool TMachine::ReReversal(int32_t i, float s, bool toYang) {
    if (i < 3 || kind_ != (toYang ? OrdinaryYin : OrdinaryYang)) return false;
    const double limit = base_ + 3.0 * s;
    if (toYang ? !(C(i) > limit) : !(C(i) < limit)) return false;
    Turn(i, toYang ? Yang : Yin, toYang ? ReYang : ReYin, "S");
    return true;
}

void TMachine::Turn(int32_t i, TState state, TTurn kind, const char* letter) {
    state_ = state;
    kind_ = kind;
    lt_ = i;
    Mark(i, state == Yang, letter);
}

void TMachine::Mark(int32_t i, bool up, const char* letter) {
    // Written before the range and canvas checks, so the series is complete even when nothing is
    // drawn.
    series_[i - 1] = up ? -1.0f : 1.0f;
    if (canvas_ == nullptr || i < Settings.RangeStartDno || i > Settings.RangeEndDno) return;
    const TMainState& m = MainState;
    auto y = [&m](int32_t v) { return Round(static_cast<double>(v) * m.ScaleY) + m.ChartRect.Top; };
    TCanvas& c = *canvas_;
    c.Font.Size = 8;
    c.Font.Style = 0;
    c.Font.Color = GetSettingColor(ciChartStr);
    c.Brush.Color = GetSettingColor(ciBkChart);
    c.TextOut(x_ - Round(4.0 * m.ScaleX), y(y0_ - 25), letter);
    c.Pen.Color = up ? MarkRed : MarkGreen;
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    const int32_t base = y(y0_), tip = y(y0_ - 7);
    // y grows downward, so tip is the upper edge: the yang triangle points up and the yin one
    // down. The first point is repeated to close the outline.
    if (up)
        c.Polyline({TPoint{x_ - 5, base}, TPoint{x_ + 5, base}, TPoint{x_, tip}, TPoint{x_ - 5, base}});
    else
        c.Polyline({TPoint{x_ - 5, tip}, TPoint{x_ + 5, tip}, TPoint{x_, base}, TPoint{x_ - 5, tip}});
}

// A roll of a text series (mark bits $F0): the bars since the last turn move by the gap,
// so that the previous close meets this one.
void TMachine::RollAdjust(int32_t i) {
    if (lt_ <= 0 || Settings.DataKind != 7 || (bars_.Rec[i].Mark & 0xF0) == 0) return;
    // With closes 1020 and 1000 the gap is 20, and every bar from the last turn to i-1 drops by
    // 20. Bars before the last turn keep their prices.
    const float g = C(i - 1) - C(i);
    if (g == 0.0f) return;
    for (int32_t k = lt_; k <= i - 1; ++k) {
        TKabukaRec& r = bars_.Rec[k];
        r.Open -= g;
        r.High -= g;
        r.Low -= g;
        r.Close -= g;
    }
}

void TMachine::Run(int32_t first, int32_t last, const TChugensenStep& step) {
    const TMainState& m = MainState;
    const int32_t pitch = Round(static_cast<double>(CandleDotWidth()) * m.ScaleX);
    x_ = CheckedAdd(m.ChartRect.Left, CheckedMul(6, pitch));
    y0_ = PricePaneBottom + 33;
    // The lower bound of 1 keeps i - 1 valid for the previous close and for the series entry.
    for (int32_t i = std::max(first + 6, 1); i <= last; ++i) {
        if (bars_.Rec[i].Open == 0.0f) continue;
        // Has to come before prev is read, so that the gap of a roll does not count as a price
        // move.
        RollAdjust(i);
        const float s = step.At(C(i));
        // With a range start of 100, bar 105 stands 6 pitches from the left edge and bar 106
        // stands 7. The step is taken before the test of s, so a bar without a price step still
        // uses its place.
        if (i > Settings.RangeStartDno + 5) x_ = CheckedAdd(x_, pitch);
        if (s == 0.0f) continue;
        const float c = C(i), prev = C(i - 1);
        // At most one turn per bar. A close that goes on with the trend, or stays level, can only
        // give a large move; one against it tries the ordinary turn first, then the large move,
        // then the re-reversal.
        switch (state_) {
            case Undecided:
                if (c > prev) OrdinaryToYang(i, s);
                else if (c < prev) OrdinaryToYin(i, s);
                break;
            case Yang:
                if (c >= prev) LargeMove(i, s, false);
                else if (!OrdinaryToYin(i, s) && !LargeMove(i, s, false)) ReReversal(i, s, false);
                break;
            case Yin:
                if (c <= prev) LargeMove(i, s, true);
                else if (!OrdinaryToYang(i, s) && !LargeMove(i, s, true)) ReReversal(i, s, true);
                break;
        }
    }
}

}  // namespace

// "1/200" gives Ratio 0.005, so a close of 1000 has a step of 5; "5" gives a step of 5 at any
// price.
TChugensenStep ReadChugensenStep(std::string_view text) {
    TChugensenStep step;
    const size_t at = text.find("1/");
    if (at == std::string_view::npos) {
        step.Ratio = TextToFloat(text);
        return step;
    }
    step.Proportional = true;
    const float n = TextToFloat(text.substr(at + 2));
    // "1/0" gives no step, as a text with no number does.
    step.Ratio = n == 0.0f || !std::isfinite(n) ? 0.0f : 1.0f / n;
    return step;
}

// An index outside the list, or no list at all, goes to the default text as well.
TChugensenStep ChugensenStepOf(int32_t issueIndex) {
    TChugensenStep step;
    if (issueIndex >= 1 && issueIndex <= MaxMeigaraCount && MeigaraList != nullptr)
        step = ReadChugensenStep(MeigaraList->Rec[issueIndex].Kizami.View());
    if (step.Ratio == 0.0f) step = ReadChugensenStep(Settings.DefaultKizami.View());
    return step;
}

void DrawChugensen(int32_t firstBar, int32_t lastBar, const TKabukaDataBlock& bars,
                   int32_t issueIndex, TCanvas* canvas, TSisuSeries& series) {
    // Cleared ahead of the early returns, so a run that cannot start leaves no turns of a former
    // issue behind.
    series.Clear();
    const TChugensenStep step = ChugensenStepOf(issueIndex);
    if (step.Ratio == 0.0f) return;
    const int32_t last = std::min(lastBar, std::min(MaxBarCount, SisuSeriesLast));
    if (last < firstBar + 6) return;
    // Bars 0..last are copied; later ones in the block may be left from another run, but the
    // machine does not look past last.
    TKabukaDataBlock& work = WorkBars();
    std::memcpy(static_cast<void*>(&work.Rec[0]), static_cast<const void*>(&bars.Rec[0]),
                sizeof(TKabukaRec) * (static_cast<size_t>(last) + 1));
    TMachine machine(work, series, canvas);
    machine.Run(firstBar, last, step);
}
