#include "macro/chartlib/chart_state_builtins.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "chart/price_axis.h"
#include "core/sisu_periods.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/macro_args.h"
#include "macro/macro_variables.h"
#include "state/main_state.h"
#include "state/settings_record.h"

namespace {

// Keyword constants of the series name table that the built-ins give.
enum : int32_t {
    KeywordKabusiki = 129,
    KeywordShohin = 130,
    KeywordTextData = 131,
    KeywordUsa = 132,
    KeywordChart = 135,
    KeywordKensaku = 136,
    KeywordDebug = 137,
    KeywordSisu = 138,
    KeywordSim = 139,
};

// A 32-bit argument; past that range the run ends with the range error naming the built-in.
int32_t Int32Arg(TArgs* args, int64_t i, const char* builtinName) {
    const int64_t value = MacroIntArg(args, i);
    if (value < INT32_MIN || value > INT32_MAX) RaiseMacroRangeError(builtinName);
    return static_cast<int32_t>(value);
}

bool IsStockData() { return Settings.DataKind >= 3 && Settings.DataKind <= 5; }

// --- Built-ins that answer one number from the settings and the main state.

using TAnswer = double (*)();

double DataType() {
    switch (Settings.DataKind) {
        case 0: return KeywordUsa;
        case 6: return KeywordShohin;
        case 7: return KeywordTextData;
        default: return IsStockData() ? KeywordKabusiki : 0;
    }
}
double AshiType() { return Settings.AshiKind <= 3 ? Settings.AshiKind + 1 : 0; }
template <uint8_t Kind>
double AshiIs() { return Settings.AshiKind == Kind ? 1 : 0; }
double Kabusiki() { return IsStockData() ? 1 : 0; }
template <uint8_t Kind>
double DataKindIs() { return Settings.DataKind == Kind ? 1 : 0; }
double RosokuAshi() { return Settings.ChartKind == 0 ? 1 : 0; }
double SinneAshi() { return Settings.ChartKind == 6 || Settings.ChartKind == 7 ? 1 : 0; }
double KagiAshi() { return Settings.ChartKind == 8 ? 1 : 0; }

// The first of the flags that is set gives its value; none gives 0.
struct TFlagValue {
    bool TSettingsRec::*Flag;
    int32_t Value;
};
template <size_t N>
double FirstFlagSet(const TFlagValue (&flags)[N]) {
    for (const TFlagValue& f : flags)
        if (Settings.*f.Flag) return f.Value;
    return 0;
}

// The overlay constants CS_KABUIDO .. CS_SINOHARA.
constexpr TFlagValue Overlays[] = {
    {&TSettingsRec::KabukaIdoFlag, 1},           {&TSettingsRec::EnvelopeFlag, 2},
    {&TSettingsRec::BollingerFlag, 3},           {&TSettingsRec::DispFibonatchFlag, 4},
    {&TSettingsRec::ThreeChargFlag, 5},          {&TSettingsRec::OshimeModoriFlag, 6},
    {&TSettingsRec::HLBandFlag, 7},              {&TSettingsRec::InpulseSystemFlag, 8},
    {&TSettingsRec::DispCrossIdoHeikinFlag, 9},  {&TSettingsRec::DispSumSisuFlag, 10},
    {&TSettingsRec::RiskSisuFlag, 11},           {&TSettingsRec::ChugensenFlag, 12},
    {&TSettingsRec::PLDotFlag, 13},              {&TSettingsRec::SarFlag, 14},
    {&TSettingsRec::ParabolicFlag, 15},          {&TSettingsRec::SinoharaFlag, 16},
};
double ChartSisuType() { return FirstFlagSet(Overlays); }

// The trading-sign systems; 21, not 10, follows 9.
constexpr TFlagValue SignSystems[] = {
    {&TSettingsRec::ThreeChargFlag, 1},          {&TSettingsRec::OshimeModoriFlag, 2},
    {&TSettingsRec::InpulseSystemFlag, 3},       {&TSettingsRec::HLBandFlag, 4},
    {&TSettingsRec::ChugensenFlag, 5},           {&TSettingsRec::DispSumSisuFlag, 6},
    {&TSettingsRec::DispTripleMomentumFlag, 7},  {&TSettingsRec::RiskSisuFlag, 8},
    {&TSettingsRec::DispCrossIdoHeikinFlag, 9},  {&TSettingsRec::KingKeltnerFlag, 21},
    {&TSettingsRec::ThermostatFlag, 22},         {&TSettingsRec::PatternFlag, 23},
};
double TradeSign() { return IsStockData() ? FirstFlagSet(SignSystems) : 0; }

double MacroMode() {
    const TMainState& m = MainState;
    if (m.MacroDebugOn) return KeywordDebug;
    switch (Settings.DispMode) {
        case 8:
            if (m.MacroKind == 2) return KeywordSisu;
            if (m.MacroKind == 3) return KeywordSim;
            return KeywordChart;
        case 0: return KeywordKensaku;
        default: return 0;
    }
}

// The first bar of the run: the drawn start less the bars kept left of it.
int64_t RunStart() {
    return static_cast<int64_t>(MainState.DispStartDno) - MainState.MacroRunState.LeftDataNum;
}
double StartDno() { return std::max<int64_t>(RunStart(), 1); }
double EndDno() {
    const TMainState& m = MainState;
    const int64_t end = Settings.DispMode != 0 ? m.DispEndDno : m.CalcEndDno;
    return end > 0 ? end : KabukaCount;
}
double RangeStart() { return Settings.RangeStartDno; }
double RangeEnd() { return Settings.RangeEndDno; }
// The start after the shift of the SETSTARTDNO condition.
double OffsetStartDno() {
    const TMacroRunState& r = MainState.MacroRunState;
    const int64_t a = RunStart();
    const int64_t shift = r.SetStartDno < 0 ? -static_cast<int64_t>(r.SetStartDno) : r.SetStartDno;
    int64_t start = Settings.DispMode == 8 ? static_cast<int64_t>(Settings.RangeStartDno) - shift - r.LeftDataNum
                                           : a - shift;
    start = std::min(start, a);
    return start > 0 ? start : 1;
}
double RosokuW() { return CandleDotWidth(); }
double Dw() { return std::max(CandleDotWidth() / 2, 1); }
double MemoriU() { return ScaleHigh; }
double MemoriL() { return ScaleLow; }

template <TAnswer Answer>
void BuiltinAnswer(TBaseBiML*, TArgs*, TValue* result) {
    result->SetNumber(Answer());
}

// --- ChartType: the chart-type constant CT_ROSOKU .. CT_YAE of the chart kind; the other
// kinds leave the result undefined.

void BuiltinChartType(TBaseBiML*, TArgs*, TValue* result) {
    // Indexed by chart kind 0..15; 0 marks a kind without a constant.
    constexpr int8_t Types[16] = {1, 2, 3, 4, 0, 5, 6, 0, 7, 8, 0, 9, 10, 0, 11, 11};
    const uint8_t kind = Settings.ChartKind;
    if (kind < 16 && Types[kind] != 0) result->SetNumber(Types[kind]);
}

// --- MaxDataNum: the bar count handed to the run in the variable of that name.

void BuiltinMaxDataNum(TBaseBiML* sender, TArgs*, TValue* result) {
    result->SetNumber(0);
    TVarTable* vars = sender ? sender->VarTable() : nullptr;
    if (TVariable* v = vars ? vars->FindVar("MaxDataNum") : nullptr) result->SetNumber(static_cast<double>(v->AsInteger()));
}

// --- SetChartMemori: the user chart's price scale from its lower end and step, drawn at once.

void BuiltinSetChartMemori(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    TMainState& m = MainState;
    // While the flag is clear the scale drawing takes the user's scale.
    m.MacroRunState.ChartMemori = 0;
    int32_t values[4] = {};
    for (int64_t i = 0; i < 4; ++i) values[i] = Int32Arg(args, i, "SetChartMemori");
    m.ChartMemoriLow = static_cast<float>(values[0]);
    m.ChartMemoriStep = static_cast<float>(values[1]);
    DrawPriceScale(&m.ChartMemoriBox.Canvas(), &m.DataBox1.Canvas(), true, m.ChartBox.Height(), m.MeigaraIndex);
    m.MacroRunState.ChartMemori = 1;
}

// --- GetPara1 .. GetPara3, SetPara1 .. SetPara3: the running user indicator's parameters.

const char* const UserParaNames[3] = {"UserPara1", "UserPara2", "UserPara3"};
const char* const SetParaNames[3] = {"SetPara1", "SetPara2", "SetPara3"};

int32_t* UserParam(int32_t j) {
    const int32_t k = MainState.UserSisuNo;
    return k >= 1 && k <= 5 ? &SisuPeriodTable.UserSisuPeriods[k - 1][j] : nullptr;
}

template <int J>
void BuiltinGetPara(TBaseBiML*, TArgs*, TValue* result) {
    const int32_t* p = UserParam(J);
    result->SetNumber(p ? *p : 0);
}

template <int J>
void BuiltinSetPara(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("NN", true);
    const int32_t value = Int32Arg(args, 1, SetParaNames[J]);
    int32_t* p = UserParam(J);
    if (!p) return;
    *p = value;
    // The run's end writes the macro's UserPara variable back: it carries the new value.
    TVarTable* vars = sender ? sender->VarTable() : nullptr;
    if (TVariable* v = vars ? vars->FindVar(UserParaNames[J]) : nullptr) v->SetNumber(value);
}

const TChartBuiltin Family[] = {
    {"MaxDataNum", BuiltinMaxDataNum},
    {"Dw", BuiltinAnswer<Dw>},
    {"StartDno", BuiltinAnswer<StartDno>},
    {"EndDno", BuiltinAnswer<EndDno>},
    {"DispStartDno", BuiltinAnswer<RangeStart>},
    {"DispEndDno", BuiltinAnswer<RangeEnd>},
    {"OffsetStartDno", BuiltinAnswer<OffsetStartDno>},
    {"SetChartMemori", BuiltinSetChartMemori},
    {"MemoriU", BuiltinAnswer<MemoriU>},
    {"MemoriL", BuiltinAnswer<MemoriL>},
    {"RosokuW", BuiltinAnswer<RosokuW>},
    {"GetPara1", BuiltinGetPara<0>},
    {"GetPara2", BuiltinGetPara<1>},
    {"GetPara3", BuiltinGetPara<2>},
    {"SetPara1", BuiltinSetPara<0>},
    {"SetPara2", BuiltinSetPara<1>},
    {"SetPara3", BuiltinSetPara<2>},
    {"SinneAshi", BuiltinAnswer<SinneAshi>},
    {"KagiAshi", BuiltinAnswer<KagiAshi>},
    {"RosokuAshi", BuiltinAnswer<RosokuAshi>},
    {"DataType", BuiltinAnswer<DataType>},
    {"AshiType", BuiltinAnswer<AshiType>},
    {"ChartType", BuiltinChartType},
    {"ChartSisuType", BuiltinAnswer<ChartSisuType>},
    {"HiAshi", BuiltinAnswer<AshiIs<0>>},
    {"ShuAshi", BuiltinAnswer<AshiIs<1>>},
    {"TukiAshi", BuiltinAnswer<AshiIs<2>>},
    {"NenAshi", BuiltinAnswer<AshiIs<3>>},
    {"Kabusiki", BuiltinAnswer<Kabusiki>},
    {"Shohin", BuiltinAnswer<DataKindIs<6>>},
    {"Textfile", BuiltinAnswer<DataKindIs<7>>},
    {"Usa", BuiltinAnswer<DataKindIs<0>>},
    {"TradeSign", BuiltinAnswer<TradeSign>},
    {"MacroMode", BuiltinAnswer<MacroMode>},
};

}  // namespace

TBuiltinHandler FindChartStateBuiltin(const std::string& name) { return FindChartBuiltin(Family, name); }
