/*
 * Fills a function table with the language-level built-ins under one of two naming styles. A
 * single static table pairs the C-style and Pascal-style name of each built-in with its handlers,
 * and both register functions walk it in order after adding their two truth constants. The caller
 * picks the style by choosing which of the two functions to call.
 */
#include "macro/builtins_core.h"

#include <memory>

#include "macro/builtins_array.h"
#include "macro/builtins_eval.h"
#include "macro/builtins_file_text.h"
#include "macro/builtins_text.h"
#include "macro/macro_func_table.h"

namespace {

// The two handlers of a row can differ: "index" and "Pos" share a row but run BuiltinIndexC and
// BuiltinPosPascal. A row without a C name also has no C handler.
struct TBuiltinName {
    const char* CName;       // none: Pascal style only
    const char* PascalName;
    TBuiltinHandler CHandler;
    TBuiltinHandler PascalHandler;
};

// In registration order.
const TBuiltinName CoreBuiltins[] = {
    {"num", "ToNum", BuiltinToNum, BuiltinToNum},
    {"str", "ToStr", BuiltinToStr, BuiltinToStr},
    {"chr", "Chr", BuiltinChr, BuiltinChr},
    {"ord", "Ord", BuiltinOrdC, BuiltinOrdPascal},
    {"defined", "Defined", BuiltinDefined, BuiltinDefined},
    {"undef", "Undef", BuiltinUndef, BuiltinUndef},
    {nullptr, "Inc", nullptr, BuiltinInc},
    {nullptr, "Dec", nullptr, BuiltinDec},
    {"int", "Int", BuiltinInt, BuiltinInt},
    {"round", "Round", BuiltinRound, BuiltinRound},
    {"cmp", "Comp", BuiltinCmp, BuiltinCmp},
    {"length", "Length", BuiltinLength, BuiltinLength},
    {"index", "Pos", BuiltinIndexC, BuiltinPosPascal},
    {"substr", "Copy", BuiltinSubstrC, BuiltinCopyPascal},
    {"strcmp", "StrComp", BuiltinStrComp, BuiltinStrComp},
    {"gettext", "ReadText", BuiltinReadText, BuiltinReadText},
    {"eval", "Eval", BuiltinEval, BuiltinEval},
    {"count", "Count", BuiltinCount, BuiltinCount},
    {"array", "InitArray", BuiltinInitArray, BuiltinInitArray},
    {"keys", "GetKeys", BuiltinGetKeys, BuiltinGetKeys},
    {"sort", "Sort", BuiltinSort, BuiltinSort},
    {"grep", "Grep", BuiltinGrep, BuiltinGrep},
    {"argchk", "ArgCheck", BuiltinArgCheck, BuiltinArgCheck},
    {"die", "Die", BuiltinDie, BuiltinDie},
    {"pause", "Pause", BuiltinPause, BuiltinPause},
    {"debug", "Debug", BuiltinDebug, BuiltinDebug},
    {"watch", "Watch", BuiltinWatch, BuiltinWatch},
    {"trace", "Trace", BuiltinTrace, BuiltinTrace},
};

// The table takes ownership of the constant, so the pointer is empty after the call and the number
// must be set before it.
void AddConstant(TFuncTable& table, const char* name, double number) {
    auto constant = std::make_unique<TConstant>();
    constant->SetNumber(number);
    table.Register(name, std::move(constant));
}

}  // namespace

void RegisterCFunctions(TFuncTable& table) {
    AddConstant(table, "true", 1);
    AddConstant(table, "false", 0);
    // Rows such as Inc and Dec are skipped here, since their C name and C handler are both null.
    for (const TBuiltinName& entry : CoreBuiltins)
        if (entry.CName) table.Register(entry.CName, entry.CHandler);
}

void RegisterPascalFunctions(TFuncTable& table) {
    AddConstant(table, "True", 1);
    AddConstant(table, "False", 0);
    // There is no null test in this loop, so a new row must have a Pascal name and handler.
    for (const TBuiltinName& entry : CoreBuiltins) table.Register(entry.PascalName, entry.PascalHandler);
}
