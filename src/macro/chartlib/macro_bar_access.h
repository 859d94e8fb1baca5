#pragma once
// What every chart built-in family shares: the current bar of the running macro and
// checked reads of the loaded bars, whose range failures end the run with a macro error
// that names the built-in instead of escaping the interpreter.
#include <cstdint>

#include "data/price_model.h"

class TArgs;
class TBaseBiML;
class TValue;

// The current bar: the rounded value of the macro variable Dno; 0 when it is missing or
// cannot be read.
int32_t GetMacroDno(TBaseBiML* sender);

// Ends the run with "範囲エラー:" + the built-in's name.
[[noreturn]] void RaiseMacroRangeError(const char* builtinName);

// Bar i (0..12,000) of KabukaData; outside, or with no bar table, the range error above.
inline const TKabukaRec& MacroBar(int64_t i, const char* builtinName) {
    if (i < 0 || i > MaxBarCount || !KabukaData) RaiseMacroRangeError(builtinName);
    return KabukaData->Rec[i];
}

// Argument i rounded to an integer (a missing argument reads as 0).
int64_t MacroIntArg(TArgs* args, int64_t i);
