/*
 * Answers macro questions about prices and volumes from the shared bar array KabukaData, whose
 * bars count from 1. FindPriceBarBuiltin maps a name to a handler, and most handlers take the
 * current bar from GetMacroDno as their default position or window end. Each handler sets its
 * result to 0 before anything else, so an early return means 0. Whether a bad argument or missing
 * data raises an error or quietly gives 0 differs between the built-ins. Similar ones share a
 * template whose number is a row of a small table, so those rows and the entries of Family must
 * stay in step.
 */
#include "macro/chartlib/price_bar_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/chartlib/macro_precalc.h"
#include "macro/chartlib/macro_series_names.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "signals/sign_engine.h"
#include "state/main_state.h"

namespace {

// The order must follow msnOpen to msnDekidaka, because Ref turns a name index into a field by
// subtraction.
enum TBarField : uint8_t { bfOpen, bfHigh, bfLow, bfClose, bfVolume };

inline float FieldOf(const TKabukaRec& bar, TBarField field) {
    switch (field) {
        case bfOpen: return bar.Open;
        case bfHigh: return bar.High;
        case bfLow: return bar.Low;
        case bfClose: return bar.Close;
        case bfVolume: return bar.Dekidaka;
    }
    return 0.0f;
}

struct TFieldBuiltin {
    const char* Name;
    TBarField Field;
};

[[noreturn]] void RaiseWithName(const char* name, const char* tail) {
    RaiseExecError(nullptr, std::string(name) + tail);
}

// --- NowS .. Dekidaka: one field of a bar (the current bar when no argument is given).

constexpr TFieldBuiltin NowBuiltins[] = {
    {"NowS", bfOpen}, {"NowH", bfHigh}, {"NowL", bfLow}, {"NowE", bfClose}, {"NowD", bfVolume}, {"Dekidaka", bfVolume},
};

// K is fixed at compile time, so each row becomes a separate plain function that fits a handler
// pointer.
template <int K>
void BuiltinNow(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr TFieldBuiltin entry = NowBuiltins[K];
    result->SetNumber(0);
    // An explicit 0 asks for bar 0 here, whereas Ref takes 0 as the current bar.
    const int64_t bar = BuiltinArgCount(args) > 0 ? MacroIntArg(args, 0) : GetMacroDno(sender);
    if (bar < 0) RaiseWithName(entry.Name, "関数の引数がマイナスです。");
    result->SetNumber(FieldOf(MacroBar(bar, entry.Name), entry.Field));
}

// --- Ref: a price or a named series at a bar.

double RefSeriesValue(TBaseBiML* sender, const std::string& name, int32_t index, int64_t bar) {
    const int32_t slot = MacroSeriesSlot(index);
    if (slot >= 0) {
        // A stored series reads straight from its slot: the same value a copy would give.
        if (bar > SisuSeriesLast) RaiseMacroRangeError("Ref");
        // Without a series table a stored series reads as 0 and raises no error.
        return SisuSeriesTable ? SisuSeriesTable->Slot[slot].Value[bar] : 0.0;
    }
    // The buffer is shared by all calls and overwritten by each one that gets here. The whole
    // series is copied even though only one value is read.
    static TSisuSeries copy;
    try {
        CopyMacroSeries(sender, name, copy);
    } catch (const ERangeError&) {
        // The failure is raised again under the name Ref, so the macro's user sees which built-in
        // failed.
        RaiseMacroRangeError("Ref");
    }
    if (bar > SisuSeriesLast) RaiseMacroRangeError("Ref");
    return copy.Value[bar];
}

// The name is tried in a fixed order: a price field, the second name for the volume, a copied
// series, then a macro variable. A price or series name therefore hides a variable of the same
// name, while a variable hides the table's other keywords.
void BuiltinRef(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("*", true);
    // A missing bar and a bar of 0 both mean the current one: at bar 120, a second argument of 0
    // reads bar 120.
    int64_t bar = BuiltinArgCount(args) >= 2 ? MacroIntArg(args, 1) : 0;
    if (bar == 0) bar = GetMacroDno(sender);
    if (bar < 0) RaiseExecError(sender, "Ref関数のパラメータが不正です(引数がゼロ、マイナスです)");
    const std::string name = BuiltinText(args, 0);
    const int32_t index = FindMacroSeriesName(name);

    TMainState& m = MainState;
    // A pending request is served before any value is read, whatever the name turns out to be. The
    // flag is cleared only after the call returns, so a call that raises leaves the request
    // pending.
    if (m.MacroRunState.PrecalcRequest) {
        CallPrecalcMacroSisu(m.MacroRunState, m.MeigaraIndex, m.DispStartDno, m.DispEndDno);
        m.MacroRunState.PrecalcRequest = false;
    }

    if (index >= msnOpen && index <= msnDekidaka) {
        // With index equal to msnOpen + 3 the difference is 3, which is bfClose.
        result->SetNumber(FieldOf(MacroBar(bar, "Ref"), static_cast<TBarField>(index - msnOpen)));
        return;
    }
    if (index == msnDeki) {
        result->SetNumber(MacroBar(bar, "Ref").Dekidaka);
        return;
    }
    if (IsCopiedMacroSeries(index)) {
        result->SetNumber(RefSeriesValue(sender, name, index, bar));
        return;
    }
    TVarTable* vars = sender ? sender->VarTable() : nullptr;
    if (TVariable* var = vars ? vars->FindVar(name) : nullptr) {
        // Element bar of the variable, read without turning a plain variable into an array.
        TElementList* list = var->IsArray() ? var->ElementList() : nullptr;
        // A variable that is not an array gives 0 and no error.
        result->SetNumber(list ? list->NumberAt(bar) : 0.0);
        return;
    }
    // Index 0 stands for a name the table does not hold; being no variable either, it is an error
    // at any bar.
    if (index == 0) RaiseExecError(sender, "Ref関数の引数が不正です(間違っているか引数がない？)。");
    // A keyword of the table: the element of the name text itself, which holds nothing.
    if (bar > MaxElementIndex) RaiseExecError(sender, "Ref関数の引数が不正です。");
}

// --- SumKabuS .. SumDeki: sums of a field over the n bars up to the current one.

constexpr TFieldBuiltin SumBuiltins[] = {
    {"SumKabuS", bfOpen}, {"SumKabuH", bfHigh}, {"SumKabuL", bfLow}, {"SumKabuE", bfClose}, {"SumDeki", bfVolume},
};

template <int K>
void BuiltinSum(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr TFieldBuiltin entry = SumBuiltins[K];
    result->SetNumber(0);
    args->CheckArgs("N", true);
    const int64_t n = MacroIntArg(args, 0);
    if (n < 0) RaiseWithName(entry.Name, "の引数がマイナスです。");
    const int64_t end = GetMacroDno(sender);
    // With n = 5 at bar 20 the window is 16..20. At bar 3 it would start at -1, and the result is
    // 0, not a partial sum. With n = 0 the start lies one past the end, so the loop adds nothing.
    const int64_t start = end - n + 1;
    if (start < 1 || end < 1) return;
    if (end > MaxBarCount) RaiseMacroRangeError(entry.Name);
    if (!KabukaData) RaiseMacroRangeError(entry.Name);
    // Adding in single precision from the oldest bar on is part of the result; another type or
    // order can change the last digits.
    float sum = 0.0f;
    for (int64_t i = start; i <= end; ++i) sum += FieldOf(KabukaData->Rec[i], entry.Field);
    result->SetNumber(sum);
}

// --- SumKabuUp .. SumDekiDn: sums of the closes (volumes) that rose (fell) from the bar
// before.

struct TMoveSumBuiltin {
    const char* Name;
    TBarField Field;
    bool Up;
    bool EndAtStartWithoutBar;  // SumDekiUp alone: at bar 0 the window is its first bar
};
constexpr TMoveSumBuiltin MoveSumBuiltins[] = {
    {"SumKabuUp", bfClose, true, false},
    {"SumKabuDn", bfClose, false, false},
    {"SumDekiUp", bfVolume, true, true},
    {"SumDekiDn", bfVolume, false, false},
};

// Adds the full value of each bar that moved the right way, not the size of the move. With closes
// 100, 105, 103, 108 in bars 1..4 and n = 3 at bar 4, the rises give 105 + 108 = 213 and the falls
// 103. A bar equal to the one before counts for neither.
template <int K>
void BuiltinMoveSum(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr TMoveSumBuiltin entry = MoveSumBuiltins[K];
    result->SetNumber(0);
    args->CheckArgs("N", true);
    const int64_t n = MacroIntArg(args, 0);
    const int64_t dno = GetMacroDno(sender);
    const int64_t start = dno - n + 1;
    // At bar 0 the start is 1 - n, so a positive n still returns 0 below, while n = 0 leaves the
    // window at bar 1 alone.
    const int64_t end = entry.EndAtStartWithoutBar && dno == 0 ? start : dno;
    if (start < 1 || end < 1) return;
    // The error is raised only when the loop would read something. A negative n puts the start
    // past the current bar, and that empty window gives 0.
    if (end >= start && (end > MaxBarCount || !KabukaData)) RaiseMacroRangeError(entry.Name);
    float sum = 0.0f;
    for (int64_t i = start; i <= end; ++i) {
        const float now = FieldOf(KabukaData->Rec[i], entry.Field);
        // For bar 1 this reads record 0, the one ahead of the first bar.
        const float before = FieldOf(KabukaData->Rec[i - 1], entry.Field);
        if (entry.Up ? now > before : now < before) sum += now;
    }
    result->SetNumber(sum);
}

// --- TakaneH1 .. YasuneE2: the highest value, or the lowest positive one, over a window
// of bars before (1) or up to (2) the current one.

struct TExtremeBuiltin {
    const char* Name;
    TBarField Field;
    bool Highest;
    bool IncludesCurrent;  // the "2" window without a second argument
};
constexpr TExtremeBuiltin ExtremeBuiltins[] = {
    {"TakaneH1", bfHigh, true, false},   {"TakaneH2", bfHigh, true, true},
    {"TakaneE1", bfClose, true, false},  {"TakaneE2", bfClose, true, true},
    {"YasuneL1", bfLow, false, false},   {"YasuneL2", bfLow, false, true},
    {"YasuneE1", bfClose, false, false}, {"YasuneE2", bfClose, false, true},
};

template <int K>
void BuiltinExtreme(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr TExtremeBuiltin entry = ExtremeBuiltins[K];
    result->SetNumber(0);
    args->CheckArgs("N", true);
    const int64_t n = MacroIntArg(args, 0);
    const int64_t m = BuiltinArgCount(args) >= 2 ? MacroIntArg(args, 1) : 0;
    const int64_t dno = GetMacroDno(sender);
    // Too few bars before the current one give 0 without an error; past this line dno - n is at
    // least 1.
    if (n >= dno) return;
    // At bar 20 with n = 5, the "1" window is 15..19 and the "2" window 16..20. A second argument
    // of 3 makes it 15..17 for both kinds.
    int64_t start = dno - n;
    int64_t end = dno - 1;
    if (m != 0) {
        end = dno - m;
    } else if (entry.IncludesCurrent) {
        start = dno - n + 1;
        end = dno;
    }
    // A second argument that reaches back to bar 0 or beyond shrinks the window to its first bar:
    // at bar 20 with n = 5 and m = 20 it becomes 15..15.
    if (start != 0 && end <= 0) end = start;
    // This catches n = 0 without a second argument, and an m larger than n: at bar 20, n = 5 and m
    // = 7 would give 15..13.
    if (start <= 0 || end <= 0 || start > end)
        RaiseWithName(entry.Name, "のパラメーターが不正です(引数がゼロ、マイナスなど)。");
    if (!KabukaData) return;
    // A window past the last bar: the highs keep what they found, the lows give 0.
    const int64_t last = std::min<int64_t>(end, MaxBarCount);
    if (!entry.Highest && end > MaxBarCount) return;
    // The -1 marks that no positive low has been found yet; it cannot clash with a real candidate,
    // since values of 0 or less are skipped. For the highs, 0 is already the answer when nothing
    // is larger.
    float best = entry.Highest ? 0.0f : -1.0f;
    for (int64_t i = start; i <= last; ++i) {
        const float v = FieldOf(KabukaData->Rec[i], entry.Field);
        if (entry.Highest) {
            if (v > best) best = v;
        } else if (v > 0.0f && (best < 0.0f || v < best)) {
            best = v;
        }
    }
    result->SetNumber(best < 0.0f ? 0.0f : best);
}

// --- TrueRange, MaxNehaba over bars start..end (end 0 or missing: the current bar).

bool RangeBars(TBaseBiML* sender, TArgs* args, int64_t& start, int64_t& end) {
    start = MacroIntArg(args, 0);
    end = BuiltinArgCount(args) >= 2 ? MacroIntArg(args, 1) : 0;
    // Two zeros mean the current bar alone. A start of 0 with a real end is not replaced and fails
    // the test below, as does a start past the end; both callers then give 0.
    if (start == 0 && end == 0) start = end = GetMacroDno(sender);
    else if (end == 0) end = GetMacroDno(sender);
    return start > 0 && end >= start;
}

// Gives the sum of the true ranges over the bars, not their average.
void BuiltinTrueRange(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("N", true);
    int64_t start = 0, end = 0;
    if (!RangeBars(sender, args, start, end)) return;
    if (end > MaxBarCount || !KabukaData) return;  // a failing bar gives 0
    float sum = 0.0f;
    for (int64_t i = start; i <= end; ++i) {
        const TKabukaRec& bar = KabukaData->Rec[i];
        const float prevClose = KabukaData->Rec[i - 1].Close;
        // Only the low needs the absolute value. After a close of 100, a bar of 95 to 92 gives 3,
        // -5 and 8, so the gap down is covered by the low; a bar of 108 to 103 gives 5, 8 and 3,
        // so the gap up is covered by the high.
        sum += std::max({bar.High - bar.Low, bar.High - prevClose, std::fabs(bar.Low - prevClose)});
    }
    result->SetNumber(sum);
}

void BuiltinMaxNehaba(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("N", true);
    int64_t start = 0, end = 0;
    if (!RangeBars(sender, args, start, end)) return;
    // Here a range past the last possible bar, or missing data, ends in the range error, where
    // TrueRange gives 0.
    if (end > MaxBarCount || !KabukaData) RaiseMacroRangeError("MaxNehaba");
    float best = 0.0f;
    for (int64_t i = start; i <= end; ++i) best = std::max(best, KabukaData->Rec[i].High - KabukaData->Rec[i].Low);
    result->SetNumber(best);
}

// --- Emax, Emin: the last labelled peak or trough before the current bar.

template <bool Peak>
void BuiltinLabelled(TBaseBiML* sender, TArgs*, TValue* result) {
    result->SetNumber(0);
    const TMacroRunState& run = MainState.MacroRunState;
    const auto& series = Peak ? run.EmaxSeries : run.EminSeries;
    // The search starts one bar back and walks towards bar 1, taking 0 as no label. At bar 50 with
    // labels at 42 and 30 it stops at 42. If it gets down to bar 1, that bar's value is returned
    // even when it is 0.
    int64_t b = static_cast<int64_t>(GetMacroDno(sender)) - 1;
    if (b < 1 || b > MaxBarCount) return;
    while (b > 1 && series.Get(static_cast<size_t>(b)) == 0.0f) --b;
    result->SetNumber(series.Get(static_cast<size_t>(b)));
}

// --- Yobine: the tick size at the current bar's close.

void BuiltinYobine(TBaseBiML* sender, TArgs*, TValue* result) {
    result->SetNumber(0);
    const int32_t bar = GetMacroDno(sender);
    MacroBar(bar, "Yobine");  // the signal engine's table reads the same bar
    result->SetNumber(GetYobine(bar));
}

// --- DateDno: the bar whose date text equals the argument's text.

void BuiltinDateDno(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("N", true);
    if (MainState.MeigaraIndex == 0 || !KabukaData) return;
    // The dates are compared as text, so the argument must be spelled exactly as in the bars; a
    // missing leading zero finds nothing and gives 0.
    const std::string date = BuiltinText(args, 0);
    // Going from the newest bar down means that the latest one wins when several bars carry the
    // same date.
    for (int32_t i = std::min(KabukaCount, MaxBarCount); i >= 1; --i)
        if (KabukaData->Rec[i].Date == date) {
            result->SetNumber(i);
            return;
        }
}

// In the order of the registration list.
const TPriceBarBuiltin Family[] = {
    {"NowS", BuiltinNow<0>},
    {"NowH", BuiltinNow<1>},
    {"NowL", BuiltinNow<2>},
    {"NowE", BuiltinNow<3>},
    {"NowD", BuiltinNow<4>},
    {"Dekidaka", BuiltinNow<5>},
    {"Emax", BuiltinLabelled<true>},
    {"Emin", BuiltinLabelled<false>},
    {"SumKabuS", BuiltinSum<0>},
    {"SumKabuH", BuiltinSum<1>},
    {"SumKabuL", BuiltinSum<2>},
    {"SumKabuE", BuiltinSum<3>},
    {"SumDeki", BuiltinSum<4>},
    {"Ref", BuiltinRef},
    {"TrueRange", BuiltinTrueRange},
    {"MaxNehaba", BuiltinMaxNehaba},
    {"Yobine", BuiltinYobine},
    {"SumKabuUp", BuiltinMoveSum<0>},
    {"SumKabuDn", BuiltinMoveSum<1>},
    {"SumDekiUp", BuiltinMoveSum<2>},
    {"SumDekiDn", BuiltinMoveSum<3>},
    {"TakaneH1", BuiltinExtreme<0>},
    {"TakaneH2", BuiltinExtreme<1>},
    {"TakaneE1", BuiltinExtreme<2>},
    {"TakaneE2", BuiltinExtreme<3>},
    {"YasuneL1", BuiltinExtreme<4>},
    {"YasuneL2", BuiltinExtreme<5>},
    {"YasuneE1", BuiltinExtreme<6>},
    {"YasuneE2", BuiltinExtreme<7>},
    {"DateDno", BuiltinDateDno},
};

}  // namespace

// The pointer leads to a static table that lasts for the whole run, so the caller must not free
// it.
const TPriceBarBuiltin* PriceBarBuiltins(size_t& count) {
    count = std::size(Family);
    return Family;
}

TBuiltinHandler FindPriceBarBuiltin(const std::string& name) {
    // The comparison is exact, upper and lower case included.
    for (const TPriceBarBuiltin& entry : Family)
        if (name == entry.Name) return entry.Handler;
    return nullptr;
}
