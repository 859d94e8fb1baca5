#include "macro/chartlib/macro_bar_access.h"

#include <limits>
#include <string>

#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

namespace {

// Every built-in asks for Dno once a bar: outside macro functions the variable found is
// kept while its table neither changes nor is replaced (a table's change count is never
// that of another table, a later run's included).
struct TDnoCache {
    const TVarTable* Table = nullptr;
    uint64_t ChangeCount = 0;
    TVariable* Var = nullptr;
};
TDnoCache DnoCache;

TVariable* FindDno(TVarTable& vars) {
    if (vars.ScopeCount() > 0) return vars.FindVar("Dno");
    if (DnoCache.Var && DnoCache.Table == &vars && DnoCache.ChangeCount == vars.ChangeCount()) return DnoCache.Var;
    TVariable* dno = vars.FindVar("Dno");
    DnoCache = {&vars, vars.ChangeCount(), dno};
    return dno;
}

// AsInteger, with a whole number in 32-bit range (what a bar number nearly always is)
// taken as it stands rather than through the rounding steps; the result is the same.
bool IsWhole32(double x) {
    return x >= -2147483648.0 && x <= 2147483647.0 && static_cast<double>(static_cast<int32_t>(x)) == x;
}

int64_t WholeValue(TValue& value) {
    const double x = value.AsNumber();
    if (IsWhole32(x)) return static_cast<int32_t>(x);
    return value.AsInteger();
}

}  // namespace

int32_t GetMacroDno(TBaseBiML* sender) {
    try {
        TVarTable* vars = sender ? sender->VarTable() : nullptr;
        TVariable* dno = vars ? FindDno(*vars) : nullptr;
        if (!dno) return 0;
        const int64_t value = WholeValue(*dno);
        // Beyond 32 bits the bar is out of every range anyway; keep it out of range.
        if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
        if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(value);
    } catch (...) {
        return 0;
    }
}

void RaiseMacroRangeError(const char* builtinName) {
    throw EExecError(std::string("範囲エラー:") + builtinName);
}

int64_t MacroIntArg(TArgs* args, int64_t i) {
    double x = 0;
    if (args && args->InlineNumber(i, x) && IsWhole32(x)) return static_cast<int32_t>(x);
    TVariable* arg = BuiltinArg(args, i);
    return arg ? WholeValue(*arg) : 0;
}
