#include "macro/builtins_array.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "macro/builtins_host.h"
#include "macro/builtins_nested_run.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_text.h"
#include "macro/macro_variables.h"

namespace {

const char* const TooLargeText = "負の数、または大きすぎる数です:配列の添字";
const char* const BadComparisonText = "比較関数が正しくありません:";

void Step(TArgs* args, TValue* result, double sign) {
    args->CheckArgs("Vn", true);
    TVariable* variable = BuiltinArg(args, 0);
    TVariable* amount = BuiltinArg(args, 1);
    const double delta = BuiltinArgCount(args) > 1 && amount ? amount->AsNumber() : 1.0;
    variable->SetNumber(variable->AsNumber() + sign * delta);
    result->SetNumber(variable->AsNumber());
}

void Dimension(TVariable& variable, const std::vector<int64_t>& sizes, size_t level, const TValue& value) {
    const int64_t size = sizes[level];
    for (int64_t i = 0; i < size; ++i) {
        TVariable* element = variable.ElementAt(i);
        if (!element) throw EExecError(TooLargeText);
        if (level + 1 < sizes.size())
            Dimension(*element, sizes, level + 1, value);
        else
            element->Assign(value);
    }
}

// Binds (or, for a hole, unbinds) a global name to an element for the nested run.
void Bind(TVarTable& vars, const std::string& name, TVariable* element) {
    if (element)
        vars.PutRef(name, element);
    else
        vars.Remove(name);
}

struct TSlotCopy {
    TVarPtr Var;
    bool Borrowed = false;
};

// Quicksort of items[0..n-1]: pivot the middle element, scan from both ends, swap,
// recurse on the smaller part. A comparison so inconsistent that a scan would leave the
// part fails instead of reading outside it.
template <class TItem, class TCompare>
void QuickSort(std::vector<TItem>& items, int64_t left, int64_t right, const TCompare& compare, TArgs* args) {
    while (left < right) {
        int64_t i = left;
        int64_t j = right;
        int64_t p = left + (right - left) / 2;
        do {
            while (compare(items[static_cast<size_t>(i)], items[static_cast<size_t>(p)]) < 0)
                if (++i > right) RaiseExecError(nullptr, WithName(BadComparisonText, args));
            while (compare(items[static_cast<size_t>(j)], items[static_cast<size_t>(p)]) > 0)
                if (--j < left) RaiseExecError(nullptr, WithName(BadComparisonText, args));
            if (i <= j) {
                std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // The smaller part by recursion keeps the native stack shallow.
        if (j - left < right - i) {
            if (left < j) QuickSort(items, left, j, compare, args);
            left = i;
        } else {
            if (i < right) QuickSort(items, i, right, compare, args);
            right = j;
        }
    }
}

// An element slot read as its variable reads: kind, text and number.
uint8_t KindOf(const TElementSlot& slot) { return slot.IsVar() ? slot.Var()->Kind : slot.Kind(); }
std::string TextOf(const TElementSlot& slot) {
    if (TVariable* var = slot.Var()) return var->AsString();
    if (slot.Valid() & TValue::ValidText) return std::string(slot.Text());
    if (slot.Valid() & TValue::ValidNumber) return FloatToGeneralText(slot.Number());
    return std::string();
}
// Texts are compared as texts, so a slot in place that is read as a number is a number
// or undefined.
double NumberOf(const TElementSlot& slot) {
    if (TVariable* var = slot.Var()) return var->AsNumber();
    return (slot.Valid() & TValue::ValidNumber) ? slot.Number() : 0.0;
}

// The sort order without a comparison: a missing element is smaller than any other, texts
// compare as texts, anything else by number.
int DefaultCompare(const TElementSlot& a, const TElementSlot& b) {
    if (a.IsHole() || b.IsHole()) return a.IsHole() == b.IsHole() ? 0 : (a.IsHole() ? -1 : 1);
    try {
        if (KindOf(a) == TValue::vkText || KindOf(b) == TValue::vkText)
            return LocaleCompareTexts(TextOf(a), TextOf(b));
        const double x = NumberOf(a);
        const double y = NumberOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    } catch (const EExecError&) {
        return 0;
    }
}

// Sorts the array's slots as they are, elements in place included, so that a long array
// needs no variable per element. When the sort fails the order stays as it was.
void SortInPlace(TVariable* array, TArgs* args) {
    struct TItem {
        TElementSlot Slot;
        int32_t Index = 0;  // where it was
    };
    TElementList* list = array->ElementList();
    const int32_t count = list->Count();
    std::vector<TElementSlot> taken = list->TakeSlots();
    const int64_t holes = count - static_cast<int64_t>(taken.size());  // of a sparse list: placed first
    std::vector<TItem> items(taken.size());
    for (size_t k = 0; k < taken.size(); ++k) items[k] = TItem{std::move(taken[k]), static_cast<int32_t>(k)};
    taken.clear();
    auto compare = [](const TItem& a, const TItem& b) { return DefaultCompare(a.Slot, b.Slot); };
    try {
        QuickSort(items, 0, static_cast<int64_t>(items.size()) - 1, compare, args);
    } catch (...) {
        std::sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.Index < b.Index; });
        list->SetCount(count);
        for (size_t k = 0; k < items.size(); ++k)
            list->PutSlot(static_cast<int64_t>(k) + holes, std::move(items[k].Slot));
        throw;
    }
    list->SetCount(count);
    for (size_t k = 0; k < items.size(); ++k)
        list->PutSlot(static_cast<int64_t>(k) + holes, std::move(items[k].Slot));
}

}  // namespace

void BuiltinDefined(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("V", true);
    TVariable* variable = BuiltinArg(args, 0);
    result->SetNumber(variable && variable->Kind != TValue::vkUndefined ? 1 : 0);
}

void BuiltinUndef(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("V*", true);
    for (int64_t i = 0; i < BuiltinArgCount(args); ++i)
        if (TVariable* variable = BuiltinArg(args, i)) variable->Clear();
}

void BuiltinInc(TBaseBiML*, TArgs* args, TValue* result) { Step(args, result, 1); }
void BuiltinDec(TBaseBiML*, TArgs* args, TValue* result) { Step(args, result, -1); }

void BuiltinCount(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("V", true);
    result->SetNumber(BuiltinArg(args, 0)->ArrayCount());
}

void BuiltinInitArray(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("VSI*", true);
    std::vector<int64_t> sizes;
    int64_t total = 0;
    int64_t perLevel = 1;
    for (int64_t i = 2; i < BuiltinArgCount(args); ++i) {
        TVariable* size = BuiltinArg(args, i);
        const int64_t n = size ? size->AsLow32() : 0;
        if (n <= 0) {
            // Nothing is created at this level, and the level above is not the last one:
            // its elements stay without the value.
            sizes.push_back(0);
            break;
        }
        // Refuse before creating anything what memory would not hold.
        if (n - 1 > MaxElementIndex) throw EExecError(TooLargeText);
        perLevel *= n;
        total += perLevel;
        if (total > TVariable::MaxDimElements) throw EExecError(TooLargeText);
        sizes.push_back(n);
    }
    if (sizes.empty()) return;
    // The value may be the variable itself or one of its elements.
    TValue value;
    if (TVariable* source = BuiltinArg(args, 1)) value.Assign(*source);
    Dimension(*BuiltinArg(args, 0), sizes, 0, value);
}

void BuiltinGetKeys(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VV", true);
    TVariable* target = BuiltinArg(args, 0);
    TVariable* source = BuiltinArg(args, 1);
    std::vector<std::string> keys;
    if (source->IsArray() && source->Keys)
        for (int32_t i = 0; i < source->Keys->Count(); ++i) keys.push_back(source->Keys->Strings(i));
    for (size_t i = 0; i < keys.size(); ++i)
        if (TVariable* element = target->ElementAt(static_cast<int64_t>(i))) element->SetString(keys[i]);
    result->SetNumber(static_cast<double>(keys.size()));
}

void BuiltinSort(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("Vs", true);
    TVariable* array = BuiltinArg(args, 0);
    const int32_t count = array->ArrayCount();
    if (!array->IsArray() || count <= 0) return;
    if (BuiltinArgCount(args) < 2) {
        // A missing element counts as smaller than any other: the holes come first.
        SortInPlace(array, args);
        return;
    }

    // The elements are held here while the comparison runs, whatever it does to the array.
    // A sparse array gives only its present elements: its holes are all alike, so they
    // are placed once, as one block, and cost nothing per hole.
    TElementList* list = array->ElementList();
    const bool sparse = list->IsSparse();
    std::vector<TSlotCopy> items;
    if (sparse) {
        items.reserve(static_cast<size_t>(list->PresentCount()));
        for (int32_t i = list->NextPresent(0); i >= 0; i = list->NextPresent(static_cast<int64_t>(i) + 1))
            items.push_back(TSlotCopy{list->GetShared(i), list->IsBorrowed(i)});
    } else {
        items.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            items[static_cast<size_t>(i)] = TSlotCopy{list->GetShared(i), list->IsBorrowed(i)};
    }
    const int64_t present = static_cast<int64_t>(items.size());
    const int64_t holes = count - present;
    int64_t holesAt = 0;  // how many sorted elements come before the holes

    {
        TNestedRun run(sender, args, BuiltinText(args, 1));
        const std::string first = run.OptionText(3) + "1";
        const std::string second = run.OptionText(3) + "2";
        auto compare = [&](TVariable* a, TVariable* b) {
            Bind(run.Vars(), first, a);
            Bind(run.Vars(), second, b);
            return static_cast<int>(std::max<int64_t>(-1, std::min<int64_t>(1, run.Run().AsInteger())));
        };
        auto compareItems = [&compare](const TSlotCopy& a, const TSlotCopy& b) { return compare(a.Var.get(), b.Var.get()); };
        try {
            QuickSort(items, 0, present - 1, compareItems, args);
            if (holes > 0)
                while (holesAt < present && compare(nullptr, items[static_cast<size_t>(holesAt)].Var.get()) > 0)
                    ++holesAt;
        } catch (...) {
            run.Vars().Remove(first);
            run.Vars().Remove(second);
            throw;
        }
        run.Vars().Remove(first);
        run.Vars().Remove(second);
    }

    // The comparison may have turned the array into something else: then it keeps that.
    list = array->ElementList();
    if (!array->IsArray() || !list) return;
    list->SetCount(0);
    list->SetCount(count);
    for (int64_t k = 0; k < present; ++k) {
        TSlotCopy& item = items[static_cast<size_t>(k)];
        if (!item.Var) continue;
        if (!item.Borrowed) item.Var->Parent = array;
        list->Put(k < holesAt ? k : k + holes, item.Var, item.Borrowed);
    }
    // The elements needed variables only while they were compared.
    items.clear();
    list->Compact();
}

void BuiltinGrep(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("VS", true);
    TVariable* array = BuiltinArg(args, 0);
    TNestedRun run(sender, args, BuiltinText(args, 1));
    const std::string name = run.OptionText(3);
    auto keeps = [&](TVariable* element) {
        Bind(run.Vars(), name, element);
        return run.Run().AsBoolean();
    };
    // Visits element i (a hole too) and deletes it when the condition fails; the condition
    // may change the array, so it is looked at afresh each time.
    auto visit = [&](int64_t i) {
        if (!array->IsArray() || i >= array->ArrayCount()) return;
        TVarPtr element = array->ElementList()->GetShared(i);
        if (!keeps(element.get()) && array->IsArray() && i < array->ArrayCount()) array->DeleteElement(i);
    };
    try {
        TElementList* list = array->IsArray() ? array->ElementList() : nullptr;
        if (list && list->IsSparse()) {
            // Holes are alike: one missing value decides for all of them, and only the
            // present elements are visited.
            const bool keepHoles = list->PresentCount() == list->Count() || keeps(nullptr);
            std::vector<int32_t> present;
            present.reserve(static_cast<size_t>(list->PresentCount()));
            for (int32_t i = list->NextPresent(0); i >= 0; i = list->NextPresent(static_cast<int64_t>(i) + 1))
                present.push_back(i);
            for (auto i = present.rbegin(); i != present.rend(); ++i) visit(*i);
            if (!keepHoles && array->IsArray()) array->ElementList()->CloseHoles();
        } else {
            for (int64_t i = static_cast<int64_t>(array->ArrayCount()) - 1; i >= 0; --i) visit(i);
        }
        for (int64_t k = static_cast<int64_t>(array->KeyCount()) - 1; k >= 0; --k) {
            if (!array->IsArray() || !array->Keys || k >= array->KeyCount()) continue;
            TVarPtr element = array->Keys->Objects(k);
            if (!keeps(element.get()) && array->IsArray() && array->Keys && k < array->KeyCount()) array->DeleteKey(k);
        }
    } catch (...) {
        run.Vars().Remove(name);
        throw;
    }
    run.Vars().Remove(name);
    if (array->IsArray() && array->ElementList()) array->ElementList()->Compact();
    if (array->IsArray() && array->Keys) array->Keys->Compact();
    result->SetNumber(array->ArrayCount() + array->KeyCount());
}
