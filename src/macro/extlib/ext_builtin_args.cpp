/*
 * Reads arguments and array elements for the general library's built-ins and turns failed
 * computations into run errors. The argument readers and the Element functions fall back to 0 or
 * an empty text, while the matrix functions end the run when an element can't be had. The Raise
 * functions do not return; CheckedResult and CheckedQuotient call them, so a caller can use their
 * return value without a further test.
 */
#include "macro/extlib/ext_builtin_args.h"

#include <cmath>

#include "macro/builtins_host.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_eval.h"
#include "macro/macro_variables.h"
#include "platform/faults.h"

namespace {

[[noreturn]] void RaiseNamed(const char* text, const char* name) {
    RaiseExecError(nullptr, std::string(text) + ":" + name);
}

}  // namespace

double ExtNumberArg(TArgs* args, int64_t i) {
    double x = 0;
    // A number held inline is returned at once; the variable is fetched just for the other
    // arguments.
    if (args && args->InlineNumber(i, x)) return x;
    TVariable* arg = BuiltinArg(args, i);
    return arg ? arg->AsNumber() : 0.0;
}

int32_t ExtIntArg(TArgs* args, int64_t i) {
    TVariable* arg = BuiltinArg(args, i);
    return arg ? arg->AsLow32() : 0;
}

std::string ExtTextArg(TArgs* args, int64_t i) { return BuiltinText(args, i); }

bool ExtHasArg(TArgs* args, int64_t i) { return BuiltinArgCount(args) > i; }

double ElementNumber(TVariable& array, int64_t i) {
    TElementList* list = array.IsArray() ? array.ElementList() : nullptr;
    return list ? list->NumberAt(i) : 0.0;
}

std::string ElementText(TVariable& array, int64_t i) {
    TElementList* list = array.IsArray() ? array.ElementList() : nullptr;
    // A slot may be a hole, hold a variable or hold a bare value; the bare value is loaded into a
    // temporary to be converted.
    const TElementSlot* slot = list ? list->Slot(i) : nullptr;
    if (!slot || slot->IsHole()) return std::string();
    if (TVariable* var = slot->Var()) return var->AsString();
    TValue value;
    slot->LoadInto(value);
    return value.AsString();
}

double ElementNumberMade(TVariable& array, int64_t i) {
    // Indexes within the array take the reading path, which creates nothing; the others go to
    // ElementAt.
    if (i >= 0 && i < array.ArrayCount()) return ElementNumber(array, i);
    TVariable* element = array.ElementAt(i);
    return element ? element->AsNumber() : 0.0;
}

double MatrixNumber(TVariable& matrix, int64_t i, int64_t j, const char* name) {
    TVariable* row = matrix.ElementAt(i);
    if (!row) RaiseMacroRangeError(name);
    TVariable* element = row->ElementAt(j);
    if (!element) RaiseMacroRangeError(name);
    return element->AsNumber();
}

void PutMatrixNumber(TVariable& matrix, int64_t i, int64_t j, double x, const char* name) {
    TVariable* row = matrix.ElementAt(i);
    if (!row) RaiseMacroRangeError(name);
    TVariable* element = row->ElementAt(j);
    if (!element) RaiseMacroRangeError(name);
    element->SetNumber(x);
}

void RaiseInvalidOperation(const char* name) { RaiseNamed(OperatorFaultText(TOperatorFault::Invalid), name); }
void RaiseFloatOverflow(const char* name) { RaiseNamed(OperatorFaultText(TOperatorFault::Overflow), name); }
void RaiseDivisionByZero(const char* name) { RaiseNamed(OperatorFaultText(TOperatorFault::DivByZero), name); }
void RaiseIntegerOverflow(const char* name) { RaiseNamed(FaultText(TFaultClass::IntOverflow), name); }

double CheckedResult(long double x, const char* name) {
    if (std::isnan(x)) RaiseInvalidOperation(name);
    // The infinity test follows the narrowing, because a finite long double can be too large for a
    // double: where long double is wider, 1e400 becomes infinite here and is reported as an
    // overflow.
    const double d = static_cast<double>(x);
    if (std::isinf(d)) RaiseFloatOverflow(name);
    return d;
}

long double CheckedQuotient(long double a, long double b, const char* name) {
    if (b == 0) RaiseDivisionByZero(name);
    return a / b;
}
