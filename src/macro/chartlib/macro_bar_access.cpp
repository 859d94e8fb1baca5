#include "macro/chartlib/macro_bar_access.h"

#include <limits>
#include <string>

#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

int32_t GetMacroDno(TBaseBiML* sender) {
    try {
        TVarTable* vars = sender ? sender->VarTable() : nullptr;
        TVariable* dno = vars ? vars->FindVar("Dno") : nullptr;
        if (!dno) return 0;
        const int64_t value = dno->AsInteger();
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
    TVariable* arg = BuiltinArg(args, i);
    return arg ? arg->AsInteger() : 0;
}
