#include "macro/chartlib/sisu_turn_builtins.h"

#include <cstdint>
#include <string>

#include "chart/risk_bands.h"
#include "data/price_model.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/chartlib/macro_series_names.h"
#include "macro/chartlib/macro_series_source.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

namespace {

// Indexes of the series names these built-ins read.
enum : int32_t {
    msnParabolic = 15,
    msnKagiAshi = 24,
    msnSinneAshi = 25,
    msnNeriAshi = 26,
    msnKabuIdo1 = 29,
    msnRisk1 = 79,
};

// Value at bar i of the stored series of a name index; outside 0..12,000 the run ends with
// the range error naming the built-in.
float StoredValue(int32_t index, int64_t i, const char* builtinName) {
    if (i < 0 || i > SisuSeriesLast) RaiseMacroRangeError(builtinName);
    return SisuSeriesTable ? SisuSeriesTable->Slot[MacroSeriesSlot(index)].Value[i] : 0.0f;
}

// The bar of the optional first argument: the current bar when absent or 0.
int64_t BarOrCurrent(TBaseBiML* sender, TArgs* args, int64_t i) {
    const int64_t b = BuiltinArgCount(args) > i ? MacroIntArg(args, i) : 0;
    return b != 0 ? b : GetMacroDno(sender);
}

// --- GetOtherSisu: series 1..5 of user indicator A..E named "A1" .. "E5".

void BuiltinGetOtherSisu(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("S", true);
    const int64_t dno = GetMacroDno(sender);
    int64_t b = BarOrCurrent(sender, args, 1);
    // A negative bar counts back from the current one while that stays above bar 0.
    if (b < 0 && b > -dno) b += dno;
    const std::string name = BuiltinText(args, 0);
    const char letter = name.size() == 2 && name[0] >= 'a' && name[0] <= 'z' ? static_cast<char>(name[0] - 32)
                                                                                : (name.empty() ? 0 : name[0]);
    if (name.size() != 2 || letter < 'A' || letter > 'E' || name[1] < '1' || name[1] > '5')
        RaiseExecError(sender, "指定の指数はありません(UserSisuA1..A5 etc.");
    if (b < 0 || b > SisuSeriesLast) RaiseMacroRangeError("GetOtherSisu");
    if (UserSisuData) result->SetNumber(UserSisuData[UserSisuSlot(letter - 'A' + 1, name[1] - '0')].Value[b]);
}

// --- KabuIdo1 .. KabuIdo3: the price moving averages at a bar given as it is.

constexpr const char* KabuIdoNames[] = {"KabuIdo1", "KabuIdo2", "KabuIdo3"};

template <int K>
void BuiltinKabuIdo(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("N", true);
    const int64_t bar = MacroIntArg(args, 0);
    if (bar == 0) RaiseExecError(sender, std::string(KabuIdoNames[K]) + "の引数が不正です(引数がゼロ、マイナスなど)。");
    result->SetNumber(StoredValue(msnKabuIdo1 + K, bar, KabuIdoNames[K]));
}

// --- RiskSisu1 .. RiskSisu3, RiskSisuUp, RiskSisuDn, ReadRiskData: never an error.

template <int K>
void BuiltinRiskSisu(TBaseBiML* sender, TArgs* args, TValue* result) {
    // A bar of 0 or below, or any failure, leaves the result undefined.
    try {
        const int64_t b = BuiltinArgCount(args) > 0 ? MacroIntArg(args, 0) : GetMacroDno(sender);
        if (b > 0 && b <= SisuSeriesLast)
            result->SetNumber(SisuSeriesTable ? SisuSeriesTable->Slot[MacroSeriesSlot(msnRisk1 + K)].Value[b] : 0.0f);
    } catch (...) {
    }
}

// 1 when risk series k moves up (down) at bar b and its last move before, past any flat
// steps, went the other way.
template <bool Up>
void BuiltinRiskTurn(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    try {
        if (BuiltinArgCount(args) != 2) return;
        const int64_t k = MacroIntArg(args, 0), b = MacroIntArg(args, 1);
        if (b <= 2 || b > SisuSeriesLast || k < 1 || k > 3 || !SisuSeriesTable) return;
        const float* r = SisuSeriesTable->Slot[MacroSeriesSlot(msnRisk1 + static_cast<int32_t>(k) - 1)].Value;
        if (!(Up ? r[b] > r[b - 1] : r[b] < r[b - 1])) return;
        int64_t j = b - 1;
        while (j > 1 && r[j] == r[j - 1]) --j;
        if (j >= 2 && (Up ? r[j] < r[j - 1] : r[j] > r[j - 1])) result->SetNumber(1);
    } catch (...) {
        result->SetNumber(0);
    }
}

// The three risk series of the drawn range, computed as the chart's risk bands compute them
// but not drawn; any failure leaves what was filled.
void BuiltinReadRiskData(TBaseBiML*, TArgs*, TValue* result) {
    result->SetNumber(0);
    try {
        TMainState& m = MainState;
        if (!SisuSeriesTable) return;
        TSisuSeries* risk = &SisuSeriesTable->Slot[RiskSeries1Slot];
        DrawRiskSisu(m.DispStartDno, m.DispEndDno, KabukaData, &m.ChartBox.Canvas(), true, m.MeigaraIndex,
                     risk[0], risk[1], risk[2]);
    } catch (...) {
    }
}

// --- The Yo and In tests of the state series (1 in an up state, 0 otherwise).

struct TStateTurn {
    const char* Name;
    int32_t Series;
    bool Up;
    bool PositiveBarOnly;  // the parabolic tests give 0 at bar 0 and below
};
constexpr TStateTurn StateTurns[] = {
    {"ParabolicYo", msnParabolic, true, true},   {"ParabolicIn", msnParabolic, false, true},
    {"SinneAshiYo", msnSinneAshi, true, false},  {"SinneAshiIn", msnSinneAshi, false, false},
    {"KagiAshiYo", msnKagiAshi, true, false},    {"KagiAshiIn", msnKagiAshi, false, false},
    {"NeriAshiYo", msnNeriAshi, true, false},    {"NeriAshiIn", msnNeriAshi, false, false},
};

template <int K>
void BuiltinStateTurn(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr const TStateTurn& t = StateTurns[K];
    result->SetNumber(0);
    const int64_t b = BarOrCurrent(sender, args, 0);
    if (t.PositiveBarOnly && b <= 0) return;
    const float before = StoredValue(t.Series, b - 1, t.Name);
    const float now = StoredValue(t.Series, b, t.Name);
    if (t.Up ? before == 0 && now == 1 : before == 1 && now == 0) result->SetNumber(1);
}

// --- CheckYoten, CheckInten: a series that turns up (down) at a bar after its last move,
// past flat steps (and for CheckYoten zeros), went the other way.

struct TSeriesTurn {
    const char* Name;
    bool Up;
    const char* ElementMessage;
};
constexpr TSeriesTurn SeriesTurns[] = {
    {"CheckYoten", true, "CheckYoten関数の引数は不正です(引数がゼロ、マイナスなど)。"},
    {"CheckInten", false, "CheckInten関数の引数は不正です(引数がゼロ、マイナスなど)。"},
};

bool SeriesTurnsAt(const TMacroSeriesSource& v, bool up, int64_t b) {
    const double now = v.At(b), before = v.At(b - 1);
    if (!(up ? now > before : now < before)) return false;
    int64_t j = b - 1;
    for (; j > 2; --j) {
        const double vj = v.At(j);
        if ((up && vj == 0) || vj == v.At(j - 1)) continue;
        break;
    }
    if (j <= 2) return false;
    const double vj = v.At(j), vp = v.At(j - 1);
    return up ? vj != 0 && vj < vp : vj > vp;
}

template <int K>
void BuiltinSeriesTurn(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr const TSeriesTurn& t = SeriesTurns[K];
    result->SetNumber(0);
    const int64_t given = BuiltinArgCount(args) >= 2 ? MacroIntArg(args, 1) : 0;
    const int64_t b = given != 0 ? given : GetMacroDno(sender);
    if (b <= 3) return;
    args->CheckArgs("*", true);
    WithMacroSeries(sender, args, 0, false, t.Name, t.ElementMessage, [&](const TMacroSeriesSource& v) {
        if (SeriesTurnsAt(v, t.Up, b)) result->SetNumber(1);
    });
}

// --- CrossSisu: 1 when series 1 passes from below series 2 to above it at the current bar.

constexpr const char* CrossMessages[2] = {"指定指数の引数1はCrossSisu関数に定義されていません。",
                                         "指定指数の引数2はCrossSisu関数に定義されていません。"};

// Argument i's series at bars d - 1 and d, as the work arrays of 12,001 single-precision
// values hold it. False when a bar lies outside them: the comparison then gives 0.
bool CrossValues(TBaseBiML* sender, TArgs* args, int64_t i, int64_t d, float& before, float& now) {
    bool inside = false;
    WithMacroSeries(sender, args, i, false, "CrossSisu", CrossMessages[i], [&](const TMacroSeriesSource& v) {
        // A macro array longer than the work array fails as its copy would.
        if (!v.FitsSeries()) throw ERangeError("macro array past the work array");
        if (d < 1 || d > SisuSeriesLast) return;
        before = static_cast<float>(v.At(d - 1));
        now = static_cast<float>(v.At(d));
        inside = true;
    });
    return inside;
}

void BuiltinCrossSisu(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("**", true);
    const int64_t d = GetMacroDno(sender);
    float a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    const bool firstInside = CrossValues(sender, args, 0, d, a0, a1);
    if (CrossValues(sender, args, 1, d, b0, b1) && firstInside && a0 < b0 && a1 > b1) result->SetNumber(1);
}

const TChartBuiltin Family[] = {
    {"GetOtherSisu", BuiltinGetOtherSisu},
    {"ReadRiskData", BuiltinReadRiskData},
    {"RiskSisu1", BuiltinRiskSisu<0>},
    {"RiskSisu2", BuiltinRiskSisu<1>},
    {"RiskSisu3", BuiltinRiskSisu<2>},
    {"RiskSisuUp", BuiltinRiskTurn<true>},
    {"RiskSisuDn", BuiltinRiskTurn<false>},
    {"CheckYoten", BuiltinSeriesTurn<0>},
    {"CheckInten", BuiltinSeriesTurn<1>},
    {"KabuIdo1", BuiltinKabuIdo<0>},
    {"KabuIdo2", BuiltinKabuIdo<1>},
    {"KabuIdo3", BuiltinKabuIdo<2>},
    {"ParabolicYo", BuiltinStateTurn<0>},
    {"ParabolicIn", BuiltinStateTurn<1>},
    {"SinneAshiYo", BuiltinStateTurn<2>},
    {"SinneAshiIn", BuiltinStateTurn<3>},
    {"KagiAshiYo", BuiltinStateTurn<4>},
    {"KagiAshiIn", BuiltinStateTurn<5>},
    {"NeriAshiYo", BuiltinStateTurn<6>},
    {"NeriAshiIn", BuiltinStateTurn<7>},
    {"CrossSisu", BuiltinCrossSisu},
};

}  // namespace

TBuiltinHandler FindSisuTurnBuiltin(const std::string& name) { return FindChartBuiltin(Family, name); }
