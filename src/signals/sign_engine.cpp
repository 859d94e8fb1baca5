/*
 * Runs one sign over the calculation range and keeps the books for it. CalcTankiSigns clears the
 * pending orders, moves the position stacks into pass buffers, and then either calls an own sign's
 * rule for each bar that has an open or hands the range to the short-term signal pass. Rules call
 * back into the booking, settling and drawing functions here. Booking fills the trade record at
 * SignTradeNo and settling completes it and moves the number on, so a position has to be settled
 * before the next is booked. The stacks, delay lines and trade table are shared globals, so passes
 * cannot overlap.
 */
#include "signals/sign_engine.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "data/chart_units.h"
#include "data/data_paths.h"
#include "data/market_stats.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "indicators/hilbert_cycle.h"
#include "platform/faults.h"
#include "signals/own_signs.h"
#include "signals/sign_trades.h"
#include "signals/tanki_signals.h"
#include "state/main_state.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Delay lines of the own sign F2, cleared at the start of every pass.
std::unique_ptr<THilbertWork> HilbertWork;
// The x of each bar of a drawn pass.
std::vector<int32_t> BarXs;

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double x) { return CheckedNarrow(static_cast<int64_t>(std::nearbyint(x))); }

const TKabukaRec& BarAt(int32_t bar) { return KabukaData->Rec[CheckedIndex(bar, 0, MaxBarCount)]; }

// A view into the bar's record: the trade record copies it without a string in between.
std::string_view DateOf(int32_t bar) {
    // Booking asks for the date of bar + 1, which can lie past the last record; the trade then
    // gets an empty date.
    if (bar < 0 || bar > MaxBarCount) return std::string_view();
    return KabukaData->Rec[bar].Date.View();
}

// A position stack. Outside a pass a push moves elements 1..999 one place down (element
// 1,000 is lost) and writes element 1. During a pass the stack lives in a buffer that grows
// downwards, so that a push is one store; the pass writes the stack back when it ends.
template <typename T>
class TPositionStack {
public:
    using TBlock = TZeroBlock<T, SimStackSize + 1>;
    // Holds a pointer to the member, not to the data, so MainState is looked up at each use rather
    // than when these globals are constructed.
    explicit TPositionStack(TBlock TMacroRunState::*member) : member_(member) {}

    void Open() {
        TBlock& block = MainState.MacroRunState.*member_;
        // The buffer keeps its size between passes, so only the first Open allocates.
        if (buffer_.size() < Spare + SimStackSize) buffer_.resize(Spare + SimStackSize);
        top_ = Spare;
        std::memcpy(&buffer_[top_], &block.Data()[1], sizeof(T) * SimStackSize);
        block_ = &block;  // only once the buffer holds the stack
    }
    // Does nothing unless Open finished, so it can be called twice or after a failed Open.
    void Close() {
        if (block_ == nullptr) return;
        std::memcpy(&block_->Data()[1], &buffer_[top_], sizeof(T) * SimStackSize);
        block_ = nullptr;
    }
    // Element k, 1..SimStackSize.
    T& operator[](int32_t k) {
        // Element 1 sits at top_ and older ones above it. A Push moves top_, so a reference taken
        // earlier then names element 2, or a stale place once the stack has been moved.
        if (block_ != nullptr) return buffer_[top_ + static_cast<size_t>(k) - 1];
        return (MainState.MacroRunState.*member_)[static_cast<size_t>(k)];
    }
    T Get(int32_t k) const {
        if (block_ != nullptr) return buffer_[top_ + static_cast<size_t>(k) - 1];
        return static_cast<const TBlock&>(MainState.MacroRunState.*member_)[static_cast<size_t>(k)];
    }
    void Push(T first) {
        if (block_ == nullptr) {
            T* d = (MainState.MacroRunState.*member_).Data();
            // Elements 1..999 go to 2..1,000; the ranges overlap, hence memmove. Element 0 is not
            // part of the stack.
            std::memmove(&d[2], &d[1], sizeof(T) * (SimStackSize - 1));
            d[1] = first;
            return;
        }
        // After 8,192 pushes the spare room is used up. The live elements are copied back to the
        // upper end, and the next push writes index 8,191.
        if (top_ == 0) {
            std::memmove(&buffer_[Spare], &buffer_[0], sizeof(T) * SimStackSize);
            top_ = Spare;
        }
        buffer_[--top_] = first;
    }

private:
    static constexpr size_t Spare = 8192;  // pushes between two moves of the whole stack
    TBlock TMacroRunState::*member_;
    TBlock* block_ = nullptr;
    std::vector<T> buffer_;
    size_t top_ = 0;
};

// In all four stacks A is the buy side and B the sell side: the Work stacks hold execution bars,
// the Value stacks entry prices.
TPositionStack<int32_t> WorkA(&TMacroRunState::SimWorkA);
TPositionStack<int32_t> WorkB(&TMacroRunState::SimWorkB);
TPositionStack<double> ValueA(&TMacroRunState::SimValueA);
TPositionStack<double> ValueB(&TMacroRunState::SimValueB);

// The stacks in pass buffers while it lives (also when a fault ends the pass).
class TPassStacks {
public:
    TPassStacks() {
        try {
            WorkA.Open();
            WorkB.Open();
            ValueA.Open();
            ValueB.Open();
        } catch (...) {
            // A constructor that throws gets no destructor call, so the stacks already opened have
            // to be written back here.
            Close();
            throw;
        }
    }
    ~TPassStacks() { Close(); }
    TPassStacks(const TPassStacks&) = delete;
    TPassStacks& operator=(const TPassStacks&) = delete;

private:
    static void Close() {
        WorkA.Close();
        WorkB.Close();
        ValueA.Close();
        ValueB.Close();
    }
};

void AddSignHit(int32_t bar, uint8_t kind, uint8_t side, float entry, float stop) {
    TMainState& m = MainState;
    // A full table takes no further hits, not even another kind for a bar it already holds.
    if (m.SignHitCount >= SignHitCapacity || m.SignHitCount < 0) return;
    TSignHitRec* hit = nullptr;
    // A bar owns one record with up to five kinds, so look for a record that already names this
    // bar before taking a new one.
    for (int32_t e = 0; e < m.SignHitCount && hit == nullptr; ++e)
        for (int32_t s = 0; s < 5; ++s)
            if (m.SignHitTable[e].Bars[s] == bar) {
                hit = &m.SignHitTable[e];
                break;
            }
    if (hit == nullptr) hit = &m.SignHitTable[m.SignHitCount++];
    for (int32_t s = 0; s < 5; ++s)
        if (hit->Kinds[s] == kind) return;  // kind 0 matches a free slot: own F1/F9 stay out
    for (int32_t s = 0; s < 5; ++s)
        if (hit->Kinds[s] == 0) {
            hit->Kinds[s] = kind;
            hit->Bars[s] = bar;
            // Side and prices are held once per record, so they describe the kind added last.
            hit->Side = side;
            hit->EntryPrice = entry;
            hit->StopPrice = stop;
            return;
        }
}

// Trades of an issue whose name contains this text record their profit as a price difference,
// others as a percentage. Issue numbers start at 1.
bool IsKinsaki(int32_t issueIndex) {
    if (MeigaraList == nullptr || issueIndex < 1 || issueIndex > MaxMeigaraCount) return false;
    return MeigaraList->Rec[issueIndex].Name.View().find("金先") != std::string_view::npos;
}

bool CountsSijo(int32_t issueIndex) {
    if (MeigaraInfo == nullptr || issueIndex < 1 || issueIndex > MaxMeigaraCount) return false;
    return MeigaraInfo->Rec[issueIndex].Sijo == 0 && MainState.MacroRunStatus == 6;
}

// The mark filters shared by the mark and its result text.
bool MarkShown(const TSignEngineContext& ctx, int32_t bar) {
    const uint8_t k = ctx.Kind;
    // Narrow candles hide the marks of F2 and the short-term signals, while the other own signs
    // stay visible.
    const bool ownWide = k == 0 || k == 2 || k == 3 || k == 4;
    if (!ownWide && Settings.DispSgnOnNDot > 0 && CandleDotWidth() < Settings.DispSgnOnNDot)
        return false;
    // The first three bars of the displayed range get no marks: with a range start of 100 the
    // first mark can appear at 103.
    if (static_cast<int64_t>(bar) < static_cast<int64_t>(Settings.RangeStartDno) + 3) return false;
    return DrawsSigns(ctx);
}

// Baseline of the mark names, without the raise for close marks.
int32_t NameBaseline() {
    // The bottom line of names and result texts; callers subtract the text height to get the top
    // that TextOut takes.
    return Round(0.5 * MainState.ScaleY * ScaleStepPixels + PricePaneTop) + MainState.ChartRect.Top + 6;
}

void BookSign(TSignEngineContext& ctx, int32_t issueIndex, int32_t bar, uint8_t kind, bool buy,
              float entry, float stop) {
    TMainState& m = MainState;
    const int64_t start = m.CalcStartDno;
    // With a start at bar 2, buys can be booked from bar 5 and sells from bar 6.
    if (buy ? bar < start + 3 : bar <= start + 3) return;
    if (SignTradeNo > SignTradeCapacity || SignTradeNo < 1 || bar > KabukaCount) return;
    const TKabukaRec& rec = BarAt(bar);
    // A positive limit rejects buys on bars whose high exceeds it and sells on bars whose low
    // falls below it; 0 switches the test off. The test comes before counting, so a rejected order
    // leaves no trace.
    if (buy ? (m.TradeAmount > 0 && rec.High > m.TradeAmount)
            : (m.SellAndBuyAmount > 0 && rec.Low < m.SellAndBuyAmount))
        return;
    if (CountsSijo(issueIndex)) CountSijoSign(ctx, bar, buy ? 1 : 2);
    ctx.EntryPrice = entry;
    (buy ? ValueA : ValueB)[1] = entry;
    ctx.StopPrice = stop;
    AddSignHit(bar, kind, buy ? 1 : 2, entry, stop);
    (buy ? ValueB : ValueA)[1] = 0;
    TSignTradeRec& t = SignTradeTable.Rec[SignTradeNo];
    // SignTradeNo is not advanced here. Booking again before a settlement overwrites this same
    // record.
    t.TradeNo = SignTradeNo;
    t.Side = buy ? 1 : 2;
    t.EntryPrice = entry;
    t.EntryDate = DateOf(bar + 1);
    t.SignalDate = rec.Date.View();
    if (buy) {
        // Element 1 already holds the entry, so after the push elements 1 and 2 both do. The other
        // side's price stack is not pushed; its element 1 was just set to 0, which ends any
        // position there.
        ValueA.Push(entry);
        // The order executes on the next bar, the number rules later compare with their own bar.
        // The 0 pushed on the other side cancels its pending order.
        WorkA.Push(bar + 1);
        WorkB.Push(0);
    } else {
        ValueB.Push(entry);
        WorkB.Push(bar + 1);
        WorkA.Push(0);
    }
}

void Settle(TSignEngineContext& ctx, int32_t bar, bool buy) {
    TMainState& m = MainState;
    if (static_cast<int64_t>(bar) < static_cast<int64_t>(m.CalcStartDno) + 3) return;
    const double open = buy ? ValueA[1] : ValueB[1];
    // Stopping below the capacity keeps SignTradeNo from passing the last record of the table.
    if (open != 0 && SignTradeNo >= 1 && SignTradeNo < SignTradeCapacity && bar <= KabukaCount) {
        const double c = BarAt(bar).Close;
        const double p = buy ? ValueA[1] : static_cast<double>(ctx.EntryPrice);
        const double diff = buy ? c - p : p - c;
        TSignTradeRec& t = SignTradeTable.Rec[SignTradeNo];
        // A long from 500 closed at 525 records 5 percent, or 25 when the difference itself is
        // kept.
        t.Profit = IsKinsaki(ctx.IssueIndex) ? diff : CheckedFloatDiv(diff, p) * 100.0;
        t.ExitPrice = c;
        t.ExitDate = DateOf(bar);
        if (!buy) t.TradeNo = SignTradeNo;
        ++SignTradeNo;
    }
    // Runs even when no trade record was written, so both sides are flat afterwards. Both price
    // stacks move together, while only the closed side's bar stack does.
    ValueA.Push(0.0);
    ValueB.Push(0.0);
    (buy ? WorkA : WorkB).Push(0);
}

// The own signs' close at the next bar's open: the long's stacks are pushed and its pending
// order cleared, and the opposite side's pending bar points at the next bar.
void SettleAtNextOpen(TSignEngineContext& ctx, int32_t bar, bool buy) {
    if (static_cast<int64_t>(bar) < static_cast<int64_t>(MainState.CalcStartDno) + 3) return;
    // Taken before the pushes below, which replace element 1 with 0.
    const double p = buy ? ValueA[1] : ValueB[1];
    // The strict bound on bar guarantees a record at bar + 1 to read. Without one the stacks are
    // still cleared, but the trade stays unfinished and its number is reused.
    if (p != 0 && SignTradeNo >= 1 && SignTradeNo < SignTradeCapacity && bar < KabukaCount) {
        const double next = BarAt(bar + 1).Open;
        // A short from 1,000 closed at a next open of 980 gains 20, which is 2 percent.
        const double diff = buy ? next - p : p - next;
        TSignTradeRec& t = SignTradeTable.Rec[SignTradeNo];
        t.Profit = IsKinsaki(ctx.IssueIndex) ? diff : CheckedFloatDiv(diff, p) * 100.0;
        if (!buy) t.TradeNo = SignTradeNo;
        t.ExitPrice = next;
        t.ExitDate = DateOf(bar + 1);
        ++SignTradeNo;
    }
    (buy ? ValueA : ValueB).Push(0.0);
    (buy ? ValueB : ValueA).Push(0.0);
    (buy ? WorkA : WorkB).Push(0);
    ValueA[1] = 0;
    ValueB[1] = 0;
    if (buy) {
        WorkA[1] = 0;
        WorkB[1] = bar + 1;
    } else {
        WorkB[1] = 0;
    }
}

}  // namespace

// Served from the pass buffer while a pass runs and from MainState otherwise, so a rule sees its
// own bookings at once.
double BuyStackPrice(int32_t k) { return ValueA.Get(k); }
double SellStackPrice(int32_t k) { return ValueB.Get(k); }

// A fault raised while the trade record is filled ends the settlement before the stacks are
// pushed, so the position stays open and the calling rule continues.
void SettleBuyAtNextOpen(TSignEngineContext& ctx, int32_t bar) {
    try {
        SettleAtNextOpen(ctx, bar, true);
    } catch (const EQuelbaFault&) {
    }
}

void SettleSellAtNextOpen(TSignEngineContext& ctx, int32_t bar) {
    try {
        SettleAtNextOpen(ctx, bar, false);
    } catch (const EQuelbaFault&) {
    }
}

int32_t BuyStackBar(int32_t k) { return WorkA.Get(k); }
int32_t SellStackBar(int32_t k) { return WorkB.Get(k); }

int32_t GetYobine(int32_t bar) {
    return YobineOfClose(BarAt(bar).Close);
}

// The side argument is not read; the choice of function decides the side.
void BookBuySign(TSignEngineContext& ctx, int32_t issueIndex, int32_t bar, uint8_t kind, uint8_t,
                 float entry, float stop) {
    try {
        BookSign(ctx, issueIndex, bar, kind, true, entry, stop);
    } catch (const EQuelbaFault&) {
    }
}

void BookSellSign(TSignEngineContext& ctx, int32_t issueIndex, int32_t bar, uint8_t kind, uint8_t,
                  float entry, float stop) {
    try {
        BookSign(ctx, issueIndex, bar, kind, false, entry, stop);
    } catch (const EQuelbaFault&) {
    }
}

void SettleBuy(TSignEngineContext& ctx, int32_t bar) {
    try {
        Settle(ctx, bar, true);
    } catch (const EQuelbaFault&) {
    }
}

void SettleSell(TSignEngineContext& ctx, int32_t bar) {
    try {
        Settle(ctx, bar, false);
    } catch (const EQuelbaFault&) {
    }
}

void CountSijoSign(TSignEngineContext& ctx, int32_t bar, uint8_t side) {
    // Set before the date is looked up, so Result becomes 0 even when no row carries that date.
    ctx.Result = 0;
    if (bar < 0 || bar > MaxBarCount) return;
    const std::string_view date = KabukaData->Rec[bar].Date.View();
    for (int32_t r = 1; r <= SijoStatRowCount; ++r) {
        TSijoStatRow& row = SijoStatTable.Row(r);
        if (row.Date.View() != date) continue;
        // The letters run opposite to the stacks: here B takes the buys and A the sells.
        if (side == 1)
            row.B += 1;
        else
            row.A += 1;
        // Only the first row with the date is counted.
        return;
    }
}

// The two unnamed prices do not affect the drawing.
void DrawSignMark(TSignEngineContext& ctx, int32_t bar, int32_t barsSincePrevious, int32_t x,
                  float, float, const std::string& name, bool filled, TColor color) {
    try {
        if (!MarkShown(ctx, bar) || x <= 50) return;
        TCanvas& c = *ctx.Canvas;
        const TMainState& m = MainState;
        const TColor back = GetSettingColor(2);
        c.Pen.Color = color;
        c.Pen.Style = psSolid;
        c.Pen.Mode = pmCopy;
        // An unfilled box is painted in the background colour, so the chart does not show through
        // it.
        c.Brush.Color = filled ? color : back;
        c.Brush.Style = bsSolid;
        c.Font.Color = color;
        c.Font.Style = 0;
        const double step = m.ScaleY * ScaleStepPixels;
        const int32_t t = PricePaneTop + Round(step);
        c.Rectangle(x - 2, t + 7, x + 3, t + 2);
        c.Brush.Color = back;
        c.MoveTo(x, m.ChartRect.Top + Round(step * 1.1) + 5);
        c.LineTo(x, m.ChartRect.Top + Round(1.6 * ScaleStepPixels * m.ScaleY));
        const bool letter = name == "B" || name == "S";
        c.Font.Size = letter ? 9 : 8;
        const int32_t w = CandleDotWidth();
        int32_t y = NameBaseline();
        // On one- or two-pixel candles the names of marks fewer than ten bars apart would run into
        // each other, so the later one is raised by ten pixels.
        if (barsSincePrevious < 10 && (w == 1 || w == 2)) y -= 10;
        // Centres the name on the bar: a width of 13 gives x - 6 + 1, and a single letter moves
        // two pixels further right.
        const int32_t left = x - Round(c.TextWidth(name) / 2.0) + 1 + (letter ? 2 : 0);
        c.Brush.Style = bsClear;
        c.TextOut(left, y - c.TextHeight(name), name);
        c.Brush.Style = bsSolid;
    } catch (const EQuelbaFault&) {
    }
}

void DrawSignResultText(TSignEngineContext& ctx, int32_t bar, int32_t x, const std::string& text) {
    try {
        if (!IsDeveloperRun() || text.empty() || x < 50 || !MarkShown(ctx, bar)) return;
        // x belongs to the current bar, so taking off that bar's own width lands on the bar before
        // it.
        const int32_t xc = x - Round(AshiDotTable->Dot[CheckedIndex(bar, 0, MaxBarCount)] * MainState.ScaleX);
        if (xc <= 50) return;
        TCanvas& c = *ctx.Canvas;
        // The colour comes from the text itself: "-12.5" is red and "0" is green. The cross for an
        // unfilled order has to be tested first, because strtod would read it as 0.
        c.Font.Color = text == "×" ? clSilver : std::strtod(text.c_str(), nullptr) >= 0 ? clGreen : clRed;
        c.Font.Size = 9;
        c.Font.Style = 0;
        c.Brush.Style = bsClear;
        c.TextOut(xc - Round(c.TextWidth(text) / 2.0), NameBaseline() - c.TextHeight(text), text);
        c.Brush.Style = bsSolid;
    } catch (const EQuelbaFault&) {
    }
}

int32_t CalcTankiSigns(uint8_t kind, uint8_t mode, TCanvas* canvas, int32_t issueIndex) {
    TSignEngineContext ctx;
    ctx.Kind = kind;
    ctx.Mode = mode;
    ctx.Canvas = canvas;
    ctx.IssueIndex = issueIndex;
    const uint8_t dataKind = Settings.DataKind;
    if (Settings.AshiKind == 2 || !(dataKind == 0 || dataKind == 3 || dataKind == 6 || dataKind == 7))
        return ctx.Result;
    if (KabukaData == nullptr) return ctx.Result;
    try {
        TMainState& m = MainState;
        const int32_t dotWidth = CandleDotWidth();
        // The raised start is stored in MainState, so the rules and booking checks measure from
        // the same bar.
        if (m.CalcStartDno < 2) m.CalcStartDno = 2;
        int32_t x = 0;
        // When the calculation starts inside the displayed range, the skipped bars still take up
        // room: 30 bars at 5 pixels start x at 150.
        if (Settings.RangeStartDno < m.CalcStartDno)
            x = CheckedMul(CheckedSub(m.CalcStartDno, Settings.RangeStartDno), dotWidth);
        // Only the pass of F2 reads the delay lines.
        if (kind == 1) {
            if (!HilbertWork) HilbertWork = std::make_unique<THilbertWork>();
            std::memset(HilbertWork.get(), 0, sizeof(THilbertWork));
        }
        // Every pass starts with no pending order: an order an earlier pass of another
        // sign left open is not judged by this sign.
        m.MacroRunState.SimWorkA[1] = 0;
        m.MacroRunState.SimWorkB[1] = 0;
        const bool tanki = kind >= 10 && kind <= 31;
        // Kind 10 becomes signal 1 and kind 31 signal 22.
        const int32_t signal = tanki ? kind - TankiSignKindBase : 0;
        // Kinds 5 to 9 and those above 31 match neither family and end here.
        if (tanki ? !HasTankiRule(signal) : kind > 4) return ctx.Result;
        const int32_t ashiDot = Settings.AshiDot;
        const TTankiPassScope windows;
        // Opened after the pending orders were cleared: Open copies the stacks, and Close would
        // overwrite anything written to MainState in between. The destructor writes them back on
        // each return below.
        const TPassStacks stacks;
        // Only the marks read x: a compute-only pass does not move it.
        auto advance = [&](int32_t i) {
            // A positive AshiDot moves x on each bar and a negative one only on multiples: -3
            // moves it on bars 3, 6 and 9. With 0 it stands still. Widening before the negation
            // avoids overflow at the lowest value.
            if (mode == 0 && i >= Settings.RangeStartDno &&
                (ashiDot > 0 || (ashiDot < 0 && i % (-static_cast<int64_t>(ashiDot)) == 0)))
                x = CheckedAdd(x, Round(AshiDotTable->Dot[i] * m.ScaleX));
        };
        if (tanki) {
            if (mode != 0) {
                RunTankiSignalPass(ctx, signal, m.CalcStartDno, m.CalcEndDno, x);
                return ctx.Result;
            }
            // A drawn pass takes the x of every bar first: x moves with the bars alone, so a
            // fault on the way ends the pass after the same bars as bar by bar.
            const size_t bars = static_cast<size_t>(MaxBarCount) + 1;
            if (BarXs.size() < bars) BarXs.resize(bars);
            int32_t i = m.CalcStartDno;
            try {
                for (; i <= m.CalcEndDno; ++i) {
                    if (BarAt(i).Open == 0) continue;
                    advance(i);
                    BarXs[static_cast<size_t>(i)] = x;
                }
            } catch (const EQuelbaFault&) {
            }
            // i - 1 is the last bar whose x is complete: CalcEndDno after a full loop, or 119
            // after a fault at bar 120.
            RunTankiSignalPass(ctx, signal, m.CalcStartDno, i - 1, x, BarXs.data());
            return ctx.Result;
        }
        for (int32_t i = m.CalcStartDno; i <= m.CalcEndDno; ++i) {
            if (BarAt(i).Open == 0) continue;
            // Shifting has to come before the rule, which writes the current bar's values and
            // compares them with the previous ones. Bars without an open are skipped before this,
            // so they take no place in the history.
            if (kind == 1) ShiftHilbertHistory(*HilbertWork);
            advance(i);
            // The pointer is null until an F2 pass has run once; the other own signs ignore it.
            OwnSignRule(kind)(ctx, i, x, HilbertWork.get());
        }
    } catch (const EQuelbaFault&) {
    }
    return ctx.Result;
}
