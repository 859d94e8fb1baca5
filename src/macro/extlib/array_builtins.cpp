/*
 * Gives macros their array functions: push, pop, shift, unshift, reverse, set operations on
 * element texts, deep copies and a type query. A handler fetches the caller's array variable with
 * BuiltinArg and changes it in place, and most return the element count afterwards. Functions that
 * store or remove whole values go through StoreCopy and TakeElement, while the set functions
 * compare elements as texts through FindText, Texts and AppendText. FindArrayBuiltin looks a
 * macro's function name up in the table at the end.
 */
#include "macro/extlib/array_builtins.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "macro/builtins_array.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

namespace {

// The first of elements 0..count-1 whose text is text, or -1.
int32_t FindText(TVariable& array, const std::string& text) {
    const int32_t count = array.ArrayCount();
    for (int32_t i = 0; i < count; ++i)
        if (ElementText(array, i) == text) return i;
    return -1;
}

// Copies the texts out, so the caller can go on to change the array without disturbing the list.
std::vector<std::string> Texts(TVariable& array) {
    std::vector<std::string> texts;
    const int32_t count = array.ArrayCount();
    texts.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) texts.push_back(ElementText(array, i));
    return texts;
}

void AppendText(TVariable& array, const std::string& text) {
    // The index ArrayCount() is one past the last element, so asking for it makes the new element;
    // when none is given, the text is dropped without an error.
    if (TVariable* element = array.ElementAt(array.ArrayCount())) element->SetString(text);
}

// Element index of the array becomes a copy of value (the value may be the array itself or
// one of its elements).
void StoreCopy(TVariable& array, int64_t index, TVariable* value, bool insert) {
    // The copy must be complete before the array is touched, because inserting or making an
    // element can move or alter what value points to. A null value stores an empty TValue.
    TValue copy;
    if (value) copy.Assign(*value);
    TVariable* element = insert ? array.InsertElement(index) : array.ElementAt(index);
    if (element) element->Assign(copy);
}

// Removes element index (a copy of it into result) from an array that has it.
void TakeElement(TArgs* args, TValue* result, bool last) {
    args->CheckArgs("V", true);
    TVariable* array = BuiltinArg(args, 0);
    const int32_t count = array->ArrayCount();
    // An empty array gives an empty text and is not an error.
    if (count <= 0) {
        result->SetString(std::string());
        return;
    }
    const int32_t index = last ? count - 1 : 0;
    // The result is taken before the deletion ends the element. With three elements, ArPop takes
    // index 2 and ArShift index 0. An index with no stored element leaves the result as it came,
    // but is still deleted.
    if (TVariable* element = array->ElementList()->Get(index)) result->Assign(*element);
    array->DeleteElement(index);
}

void BuiltinArPop(TBaseBiML*, TArgs* args, TValue* result) { TakeElement(args, result, true); }
void BuiltinArShift(TBaseBiML*, TArgs* args, TValue* result) { TakeElement(args, result, false); }

void BuiltinArPush(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VS", true);
    TVariable* array = BuiltinArg(args, 0);
    StoreCopy(*array, array->ArrayCount(), BuiltinArg(args, 1), false);
    result->SetNumber(array->ArrayCount());
}

void BuiltinArUnshift(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VS", true);
    TVariable* array = BuiltinArg(args, 0);
    StoreCopy(*array, 0, BuiltinArg(args, 1), true);
    result->SetNumber(array->ArrayCount());
}

// Moves the slots as they are, so that elements kept in place stay so.
void BuiltinArReverse(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("V", true);
    TVariable* array = BuiltinArg(args, 0);
    const int32_t count = array->ArrayCount();
    if (count > 1) {
        TElementList* list = array->ElementList();
        std::vector<int32_t> positions;
        // The positions must be gathered before TakeSlots, which takes the elements out of the
        // list. A negative position ends the walk.
        for (int32_t p = list->NextPresent(0); p >= 0; p = list->NextPresent(p + 1)) positions.push_back(p);
        std::vector<TElementSlot> taken = list->TakeSlots();
        // TakeSlots may return one slot per index or fewer. With one per index, k is itself the
        // old position; otherwise slot k belongs to positions[k].
        const bool all = static_cast<int64_t>(taken.size()) == count;
        list->SetCount(count);
        for (size_t k = 0; k < taken.size(); ++k) {
            if (taken[k].IsHole()) continue;
            const int64_t from = all ? static_cast<int64_t>(k) : positions[k];
            // Old index i goes to count - 1 - i. With a count of 5 and elements only at 0 and 3,
            // the two slots land at 4 and 1, and the other indexes stay holes.
            list->PutSlot(count - 1 - from, std::move(taken[k]));
        }
    }
    result->SetNumber(count);
}

void BuiltinArAdd(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VS*", true);
    TVariable* array = BuiltinArg(args, 0);
    for (int64_t i = 1; i < BuiltinArgCount(args); ++i) {
        const std::string text = ExtTextArg(args, i);
        // The search also sees texts appended earlier in this call, so a repeated argument is
        // added once: an array holding a, given a, b, b, ends as a, b and the result is 2.
        if (FindText(*array, text) < 0) AppendText(*array, text);
    }
    result->SetNumber(array->ArrayCount());
}

void BuiltinArDel(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VS*", true);
    TVariable* array = BuiltinArg(args, 0);
    for (int64_t i = 1; i < BuiltinArgCount(args); ++i) {
        // Each argument removes only the first match, so a text held twice must be given twice to
        // disappear.
        const int32_t found = FindText(*array, ExtTextArg(args, i));
        if (found >= 0) array->DeleteElement(found);
    }
    result->SetNumber(array->ArrayCount());
}

void BuiltinArCopy(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("VV*", true);
    const int64_t count = BuiltinArgCount(args);
    // Arguments come in pairs, target first and then source. The source is copied to a temporary
    // before the target is cleared, so a variable can be copied onto itself without losing its
    // contents.
    for (int64_t i = 0; i + 1 < count; i += 2) {
        TVariable* target = BuiltinArg(args, i);
        TValue copy;
        if (TVariable* source = BuiltinArg(args, i + 1)) copy.Assign(*source);
        target->Clear();
        target->Assign(copy);
    }
    // The check comes after the loop, so with three arguments the first pair has already been
    // copied when the error is raised.
    if (count % 2 != 0) RaiseExecError(nullptr, "引数は偶数個指定して下さい:ArCopy関数");
}

// Intersection (*), union (+) or difference (-) of the element texts of a and b into r.
void BuiltinArCalcOp(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VVSV", true);
    TVariable* target = BuiltinArg(args, 0);
    const std::string op = ExtTextArg(args, 2);
    // Only the first character of the operator text counts.
    const char code = op.empty() ? 0 : op[0];
    if (code != '*' && code != '+' && code != '-')
        RaiseExecError(nullptr, "演算要素の指定がないか不正です:ArCalcOp関数");
    // Both operands are read out before the target is written, so the target may be the same
    // variable as either of them.
    const std::vector<std::string> a = Texts(*BuiltinArg(args, 1));
    const std::vector<std::string> b = Texts(*BuiltinArg(args, 3));
    if (code == '*') {
        for (const std::string& text : a)
            for (const std::string& other : b)
                if (text == other) {
                    // One match is enough: the break keeps repeats in b from adding the text
                    // again, while repeats in a are kept. From x, y, y and y, y come y, y, in the
                    // order of a.
                    AppendText(*target, text);
                    break;
                }
    } else {
        // The texts of a are written first and b is then applied to the target one text at a time.
        // With a new target, a = 1, 2 and b = 2, 3, union gives 1, 2, 3 and difference gives 1.
        for (size_t i = 0; i < a.size(); ++i)
            if (TVariable* element = target->ElementAt(static_cast<int64_t>(i))) element->SetString(a[i]);
        for (const std::string& text : b) {
            const int32_t found = FindText(*target, text);
            if (code == '+' && found < 0) AppendText(*target, text);
            if (code == '-' && found >= 0) target->DeleteElement(found);
        }
    }
    result->SetNumber(target->ArrayCount());
}

// "N" for a number, "S" for a text, else empty; reading the element makes it.
void BuiltinArType(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VN", true);
    TVariable* array = BuiltinArg(args, 0);
    const double index = ExtNumberArg(args, 1);
    std::string type;
    // The range is tested before the conversion to an integer; NaN fails both comparisons and
    // gives the empty type. A fractional index is rounded to the nearest integer, with halves
    // going to the even one by default, so 2.5 reads element 2.
    if (index >= 0 && index <= MaxElementIndex) {
        if (TVariable* element = array->ElementAt(static_cast<int64_t>(std::nearbyint(index)))) {
            if (element->Kind == TValue::vkNumber) type = "N";
            if (element->Kind == TValue::vkText) type = "S";
        }
    }
    result->SetString(type);
}

// A macro can reach a handler only through its entry here, so a new function needs a line in this
// table.
const TChartBuiltin ArrayBuiltins[] = {
    {"ArPop", BuiltinArPop},
    {"ArCopy", BuiltinArCopy},
    {"ArPush", BuiltinArPush},
    {"ArReverse", BuiltinArReverse},
    {"ArAdd", BuiltinArAdd},
    {"ArDel", BuiltinArDel},
    {"ArUndef", BuiltinUndef},
    {"ArCalcOp", BuiltinArCalcOp},
    {"ArShift", BuiltinArShift},
    {"ArUnshift", BuiltinArUnshift},
    {"ArType", BuiltinArType},
    {"ArCount", BuiltinCount},
    {"ArInit", BuiltinInitArray},
    {"ArSort", BuiltinSort},
    {"ArGrep", BuiltinGrep},
};

}  // namespace

TBuiltinHandler FindArrayBuiltin(const std::string& name) { return FindChartBuiltin(ArrayBuiltins, name); }
