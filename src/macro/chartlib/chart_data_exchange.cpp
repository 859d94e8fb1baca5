/*
 * Copies values between an interpreter's variable table and the global state on both sides of a
 * macro run. The init hook writes the scale, price arrays and user-indicator variables; the final
 * hook reads scale, parameters and results back under the same names, so a renamed variable has to
 * change in both directions. UserSisuNo picks the parameter row each time. Both steps run inside a
 * catch-all, so work done before a failure remains and the error does not reach the caller.
 */
#include "macro/chartlib/chart_data_exchange.h"

#include <algorithm>
#include <string>

#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/chartlib/macro_series_names.h"
#include "macro/macro_variables.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

namespace {

const char* const UserParaNames[3] = {"UserPara1", "UserPara2", "UserPara3"};
const char* const UserSisuNames[5] = {"UserSisu1", "UserSisu2", "UserSisu3", "UserSisu4", "UserSisu5"};
const char* const UserTempNames[10] = {"UserTemp1", "UserTemp2", "UserTemp3", "UserTemp4", "UserTemp5",
                                       "UserTemp6", "UserTemp7", "UserTemp8", "UserTemp9", "UserTemp10"};

// The bar record is packed: its fields are read by name, never through member pointers.
struct TPriceArray {
    const char* Name;
    float (*Field)(const TKabukaRec&);
};
const TPriceArray PriceArrays[] = {
    {"Open", [](const TKabukaRec& r) { return r.Open; }},
    {"High", [](const TKabukaRec& r) { return r.High; }},
    {"Low", [](const TKabukaRec& r) { return r.Low; }},
    {"Close", [](const TKabukaRec& r) { return r.Close; }},
    {"Deki", [](const TKabukaRec& r) { return r.Dekidaka; }},
};

const TKabukaRec& CheckedBar(int64_t i) {
    if (!KabukaData) throw ERangeError();
    return KabukaData->Rec[CheckedIndex(i, 0, MaxBarCount)];
}

// The first bar handed over: 200 bars before the last empty bar at or before the drawn
// start (so indicators of the macro warm up on real bars), at least 1.
int64_t ExchangeStart(int64_t dispStart) {
    // With dispStart 500 and an Open of 0 at bar 450, the walk stops at 450 and 250 is returned.
    // When no bar is empty it runs down to 0, and the lower limit turns -200 into 1.
    int64_t bar = dispStart;
    while (bar != 0 && CheckedBar(bar).Open != 0) --bar;
    return std::max<int64_t>(bar - 200, 1);
}

bool IsUserSisuNo(int32_t k) { return k >= 1 && k <= 5; }

void InitHook(TBaseBiML* sender, TArgs*, TValue*) {
    if (sender) MacroExchangeInit(*sender);
}

void FinalHook(TBaseBiML* sender, TArgs*, TValue*) {
    if (sender) MacroExchangeFinal(*sender);
}

}  // namespace

void PutMacroPriceArrays(TVarTable& vars, int64_t first, int64_t last, bool create) {
    if (!KabukaData || first > last) return;
    // One check of both ends covers the whole loop, since the lambda below reads Rec[i] unchecked.
    // An inverted range has already returned, so it raises nothing even when its ends lie outside.
    if (first < 0 || last > MaxBarCount) throw ERangeError();
    for (const TPriceArray& array : PriceArrays) {
        TVariable* var = create ? vars.GetVar(array.Name, true) : vars.FindVar(array.Name);
        if (!var) continue;
        var->MakeElementList().PutNumbers(first, last, [&array](int64_t i) { return array.Field(KabukaData->Rec[i]); });
    }
}

void MacroExchangeInit(TBaseBiML& biml) {
    TVarTable* vars = biml.VarTable();
    if (!vars) return;
    TMainState& m = MainState;
    auto set = [vars](const char* name, double value) { vars->GetVar(name, true)->SetNumber(value); };
    try {
        set("MaxDataNum", KabukaCount);
        set("Dno", 0);
        set("SisuMemoriU", m.MacroRunState.SisuMemori[0]);
        set("SisuMemoriD", m.MacroRunState.SisuMemori[2]);

        const int64_t start = ExchangeStart(m.DispStartDno);
        // The bars are checked once; then each array is filled in one pass.
        const int64_t end = m.DispEndDno;
        // An end past the limit, say 12,010 against 12,000, still fills the arrays up to 12,000;
        // the throw comes after that and skips the parameters, results and temporaries below.
        const int64_t last = std::min<int64_t>(end, MaxBarCount);
        // PutMacroPriceArrays returns quietly without price data, so this call is what makes that
        // case fail when DispStartDno is 0 and ExchangeStart read no bar.
        if (start <= end) CheckedBar(start);
        if (start <= last) PutMacroPriceArrays(*vars, start, last, true);
        if (end > MaxBarCount) throw ERangeError();
        const int32_t k = m.UserSisuNo;
        for (int j = 0; j < 3; ++j) {
            TVariable* para = vars->GetVar(UserParaNames[j], true);
            if (IsUserSisuNo(k)) para->SetNumber(SisuPeriodTable.UserSisuPeriods[k - 1][j]);
        }
        for (const char* name : UserSisuNames) set(name, 0);
        for (const char* name : UserTempNames) set(name, 0);
    } catch (...) {
        // What was set stays; the run starts with it.
    }
}

void MacroExchangeFinal(TBaseBiML& biml) {
    TVarTable* vars = biml.VarTable();
    if (!vars) return;
    TMainState& m = MainState;
    try {
        // FindVar creates nothing here: a name absent from the table leaves the stored value as it
        // was.
        if (TVariable* v = vars->FindVar("SisuMemoriU")) m.MacroRunState.SisuMemori[0] = static_cast<float>(v->AsNumber());
        if (TVariable* v = vars->FindVar("SisuMemoriD")) m.MacroRunState.SisuMemori[2] = static_cast<float>(v->AsNumber());
        const int32_t k = m.UserSisuNo;
        if (!IsUserSisuNo(k)) return;
        for (int j = 0; j < 3; ++j)
            if (TVariable* v = vars->FindVar(UserParaNames[j]))
                SisuPeriodTable.UserSisuPeriods[k - 1][j] = CheckedNarrow(v->AsInteger());
        // The parameters are already saved at this point, so a missing result buffer costs only
        // the arrays.
        if (!UserSisuData) return;
        for (int j = 1; j <= 5; ++j)
            if (TVariable* v = vars->FindVar(UserSisuNames[j - 1]))
                CopyMacroArray(v, m.DispStartDno, m.DispEndDno, UserSisuData[UserSisuSlot(k, j)]);
    } catch (...) {
        // What was stored stays.
    }
}

void RegisterInitFinalFunctions(TBaseBiML& biml) {
    biml.AddFunction("*Init", InitHook);
    biml.AddFunction("*Final", FinalHook);
}
