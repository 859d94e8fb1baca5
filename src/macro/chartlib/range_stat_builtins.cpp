#include "macro/chartlib/range_stat_builtins.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/price_model.h"
#include "indicators/rci.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/chartlib/macro_series_source.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "platform/faults.h"

namespace {

enum class TStat : uint8_t { Sum, Average, Max, Min, Up, Down };

// How a built-in of the family guards its range and meets a failing read.
struct TRangeStatBuiltin {
    const char* Name;
    TStat Stat;
    // A failure after the arguments are read, the range checks included, gives 0 quietly.
    bool Quiet;
    // The message of a bad range, or none; and of a failing read of the argument's own
    // elements (the other sources end the run with the range error).
    const char* RangeMessage;
    const char* ElementMessage;
};

constexpr TRangeStatBuiltin RangeStats[] = {
    {"CalcSum", TStat::Sum, false, "CalcSumのパラメーターが不正です(引数がゼロ、マイナスなど)。",
     "CalcSum関数の引数は不正です(引数がゼロ、マイナスなど)。"},
    {"CalcAV", TStat::Average, true, nullptr, nullptr},
    {"CalcMax", TStat::Max, true, nullptr, nullptr},
    {"CalcMin", TStat::Min, true, nullptr, nullptr},
    {"CalcSumUp", TStat::Up, false, "CalcSumUPのパラメーターが不正です(引数がゼロ、マイナスなど)。",
     "CalcSumUp関数の引数は不正です(引数がマイナスなど)。"},
    {"CalcSumDn", TStat::Down, false, nullptr, "CalcSumDn関数の引数は不正です(引数がゼロ、マイナスなど)。"},
};

constexpr float NoMinimum = 2147483648.0f;

// Bars s..e from arguments start and end: both 0 (or absent) mean the current bar, an end
// of 0 the current bar.
void RangeArgs(TBaseBiML* sender, TArgs* args, int64_t first, int64_t& s, int64_t& e) {
    s = MacroIntArg(args, first);
    e = BuiltinArgCount(args) > first + 1 ? MacroIntArg(args, first + 1) : 0;
    if (s == 0 && e == 0) s = e = GetMacroDno(sender);
    else if (e == 0) e = GetMacroDno(sender);
}

// True when the range gives 0 without an error; raises the range message where the
// built-in has one.
bool EmptyRange(const TRangeStatBuiltin& b, int64_t s, int64_t e) {
    switch (b.Stat) {
        case TStat::Sum:
            if (s < 0 || e < s) return true;
            if (s == 0 || e == 0) RaiseExecError(nullptr, b.RangeMessage);
            return false;
        case TStat::Up:
            if (s <= 0 && e < s) return true;
            if (s <= 0 || e <= 0) RaiseExecError(nullptr, b.RangeMessage);
            return false;
        default:
            return s <= 0 || e < s;
    }
}

float Accumulate(const TMacroSeriesSource& src, TStat stat, int64_t s, int64_t e) {
    if (e < s) return 0.0f;
    const bool moves = stat == TStat::Up || stat == TStat::Down;
    // Reading past the end fails as it would at bar e; past ZeroFrom every value is 0,
    // which leaves every statistic as it is after the first of them.
    src.Check(e);
    src.Check(moves ? s - 1 : s);
    const int64_t last = e < src.ZeroFrom() ? e : src.ZeroFrom();
    const bool volume = src.IsVolume();
    return src.Visit([&](auto value) {
        float acc = 0.0f;
        switch (stat) {
            case TStat::Sum:
            case TStat::Average:
                for (int64_t i = s; i <= last; ++i) acc += value(i);
                return acc;
            case TStat::Max:
                for (int64_t i = s; i <= last; ++i) acc = std::max(acc, value(i));
                return acc;
            case TStat::Min:
                acc = NoMinimum;
                for (int64_t i = s; i <= last; ++i) {
                    const float v = value(i);
                    if ((volume ? v > 0 : v != 0) && v < acc) acc = v;
                }
                return acc;
            case TStat::Up:
            case TStat::Down: {
                const bool up = stat == TStat::Up;
                float before = value(s - 1);
                int64_t count = 0;
                for (int64_t i = s; i <= last; ++i) {
                    const float v = value(i);
                    count += up ? v > before : v < before;
                    before = v;
                }
                return static_cast<float>(count);
            }
        }
        return acc;
    });
}

template <int K>
void BuiltinRangeStat(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr const TRangeStatBuiltin& b = RangeStats[K];
    result->SetNumber(0);
    args->CheckArgs("*N", true);
    int64_t s = 0, e = 0;
    RangeArgs(sender, args, 1, s, e);
    if (b.Quiet) {
        try {
            if (EmptyRange(b, s, e)) return;
            const TMacroSeriesSource src(sender, args, 0, true);
            const float acc = Accumulate(src, b.Stat, s, e);
            result->SetNumber(b.Stat == TStat::Average ? acc / static_cast<double>(e - s + 1) : acc);
        } catch (...) {
            result->SetNumber(0);
        }
        return;
    }
    if (EmptyRange(b, s, e)) return;
    WithMacroSeries(sender, args, 0, true, b.Name, b.ElementMessage,
                    [&](const TMacroSeriesSource& src) { result->SetNumber(Accumulate(src, b.Stat, s, e)); });
}

// CalcRCI: the rank correlation of the closes of bars s..e with their order, in percent.
void BuiltinCalcRCI(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("N", true);
    int64_t s = 0, e = 0;
    RangeArgs(sender, args, 0, s, e);
    if (s <= 0 || e <= 0 || e < s) RaiseExecError(sender, "CalcRCIのパラメーターが不正です(引数がゼロ、マイナスなど)。");
    try {
        if (!KabukaData || e > MaxBarCount) return;
        const int32_t n = static_cast<int32_t>(e - s + 1);
        const float fn = static_cast<float>(n);
        const float d = fn * (fn * fn - 1.0f);
        if (!(d > 0.0f)) return;
        static TRciRanks ranks;
        CalcRCISeries(ranks, KabukaData->Rec, n, static_cast<int32_t>(s), static_cast<int32_t>(e));
        float sum = 0.0f;
        for (int32_t i = 1; i <= n; ++i) {
            const float diff = static_cast<float>(i) - ranks[i];
            sum += diff * diff;
        }
        result->SetNumber(100.0 - (6.0 / d) * sum * 100.0);
    } catch (const EQuelbaFault&) {
        result->SetNumber(0);
    }
}

const TChartBuiltin Family[] = {
    {"CalcSum", BuiltinRangeStat<0>},   {"CalcAV", BuiltinRangeStat<1>},    {"CalcMax", BuiltinRangeStat<2>},
    {"CalcMin", BuiltinRangeStat<3>},   {"CalcSumUp", BuiltinRangeStat<4>}, {"CalcSumDn", BuiltinRangeStat<5>},
    {"CalcRCI", BuiltinCalcRCI},
};

}  // namespace

TBuiltinHandler FindRangeStatBuiltin(const std::string& name) { return FindChartBuiltin(Family, name); }
