// Macro values and variables: conversions, arrays with holes and keys, deep copies,
// sparse element storage and element lifetimes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "macro/biml.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_value.h"
#include "macro/macro_variables.h"

namespace {

// The message of the EExecError that f raises, or "" when it raises none.
template <class F>
std::string ExecErrorOf(F f) {
    try {
        f();
    } catch (const EExecError& e) {
        return e.what();
    }
    return "";
}

TVarPtr TextArray(const std::vector<std::pair<int, std::string>>& numbered,
                  const std::vector<std::pair<std::string, std::string>>& keyed) {
    TVarPtr a = NewVariable();
    for (const auto& e : numbered) a->ElementAt(e.first)->SetString(e.second);
    for (const auto& k : keyed) a->KeyElement(k.first)->SetString(k.second);
    return a;
}

TEST(MacroValue, UndefinedNumberTextAndArrayAsConditionsAndTexts) {
    TValue undefined;
    EXPECT_EQ(undefined.AsNumber(), 0);
    EXPECT_EQ(undefined.AsString(), "");
    EXPECT_FALSE(undefined.AsBoolean());

    struct Case {
        const char* name;
        int kind;  // 1 number, 2 text
        double number;
        const char* text;
        bool expected;
    } cases[] = {
        {"number 0", 1, 0, "", false},
        {"number -0.5", 1, -0.5, "", true},
        {"text 0", 2, 0, "0", true},
        {"empty text", 2, 0, "", false},
        {"text abc", 2, 0, "abc", true},
    };
    for (const Case& c : cases) {
        TValue v;
        if (c.kind == 1)
            v.SetNumber(c.number);
        else
            v.SetString(c.text);
        EXPECT_EQ(v.AsBoolean(), c.expected) << c.name;
    }

    TVarPtr empty = NewVariable();
    empty->ElementAt(0);
    empty->DeleteElement(0);
    EXPECT_TRUE(empty->IsArray());
    EXPECT_FALSE(empty->AsBoolean());
}

TEST(MacroValue, ArrayCountsHolesAndKeysAndJoinsPresentTexts) {
    TVarPtr a = TextArray({{0, "a"}, {5, "b"}}, {{"k1", "c"}, {"k2", "d"}});
    EXPECT_EQ(a->AsNumber(), 8);  // six numbered entries with holes, two keys
    EXPECT_EQ(a->AsInteger(), 8);
    EXPECT_EQ(a->ArrayCount(), 6);
    EXPECT_EQ(a->KeyCount(), 2);
    EXPECT_EQ(a->AsString(), "a,b,c,d");
    EXPECT_TRUE(a->AsBoolean());
    EXPECT_EQ(a->DisplayText(), "<Array(8)>");

    // Leading empty texts leave no separator.
    EXPECT_EQ(TextArray({{0, ""}, {1, "x"}}, {})->AsString(), "x");
    // Nested arrays are joined in place.
    TVarPtr nested = TextArray({{0, "a"}}, {});
    nested->ElementAt(1)->ElementAt(0)->SetString("b");
    nested->ElementAt(1)->KeyElement("z")->SetNumber(3);
    nested->ElementAt(2)->SetNumber(1.5);
    EXPECT_EQ(nested->AsString(), "a,b,3,1.5");
}

TEST(MacroValue, AsIntegerRoundsHalvesToEven) {
    struct Case {
        double x;
        int64_t expected;
    } cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2},  {-3.5, -4}, {0.5, 0},
                 {1.5, 2},   {2.4999, 2}, {-0.6, -1}, {1e15 + 0.5, 1000000000000000},
                 {-9223372036854775808.0, std::numeric_limits<int64_t>::min()}};
    for (const Case& c : cases) {
        TValue v;
        v.SetNumber(c.x);
        EXPECT_EQ(v.AsInteger(), c.expected) << c.x;
    }
    TValue text;
    text.SetString("7.5");
    EXPECT_EQ(text.AsInteger(), 8);

    for (double bad : {9223372036854775808.0, 1e300, std::nan(""), -double(INFINITY)}) {
        TValue v;
        v.SetNumber(bad);
        EXPECT_EQ(ExecErrorOf([&] { v.AsInteger(); }), "Convert Error") << bad;
    }
}

TEST(MacroValue, TextToNumberConvertsOnceAndCaches) {
    TValue v;
    v.SetString(" 12");
    EXPECT_EQ(v.AsNumber(), 12);
    EXPECT_EQ(v.Kind, TValue::vkText);
    EXPECT_EQ(v.Valid, TValue::ValidText | TValue::ValidNumber);
    EXPECT_EQ(v.AsString(), " 12");

    for (const char* bad : {"12abc", "", "1e", "1e999"}) {
        TValue t;
        t.SetString(bad);
        EXPECT_EQ(ExecErrorOf([&] { t.AsNumber(); }), "Convert Error") << bad;
        EXPECT_EQ(t.Valid, TValue::ValidText) << bad;
    }
}

TEST(MacroValue, NumberTextIsGeneralFormAndCached) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {{123, "123"}, {-0.25, "-0.25"}, {0.1 + 0.2, "0.3"}, {1e20, "1E20"},
                 {1.5e-7, "1.5E-7"}, {123456789012345.0, "123456789012345"}};
    for (const Case& c : cases) {
        TValue v;
        v.SetNumber(c.x);
        EXPECT_EQ(v.AsString(), c.text);
        EXPECT_EQ(v.Valid, TValue::ValidNumber | TValue::ValidText);
        EXPECT_EQ(v.DisplayText(), c.text);
    }
}

// A number's text is made again where it is not copied: a copy of a number and a text
// written straight from a number read as the number's own text, over random numbers of
// every route (whole, fractional, scientific, signed, not finite).
TEST(MacroValue, NumberTextsMadeAgainMatchTheCachedText) {
    std::mt19937_64 random(36);
    std::vector<double> numbers = {0, -0.0, 1e15, -1e15, 999999999999999.0, 0.1 + 0.2,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 3000; ++i) {
        const double whole = static_cast<double>(static_cast<int64_t>(random() % 2000000000000000ull) - 1000000000000000ll);
        const double scale = std::pow(10.0, static_cast<int>(random() % 41) - 20);
        numbers.push_back(i % 2 ? whole : whole * scale);
    }
    for (const double x : numbers) {
        TValue source;
        source.SetNumber(x);
        const std::string text = source.AsString();  // cached in source from here on

        TValue copy;
        copy.Assign(source);
        EXPECT_EQ(copy.Kind, TValue::vkNumber);
        EXPECT_TRUE(std::isnan(x) ? std::isnan(copy.Number) : copy.Number == x);
        EXPECT_EQ(copy.AsString(), text) << x;

        TValue uncached;
        uncached.SetNumber(x);
        TValue written;
        written.SetString("old text");
        written.SetTextOf(uncached);
        EXPECT_EQ(written.Kind, TValue::vkText);
        EXPECT_EQ(written.Valid, TValue::ValidText);
        EXPECT_EQ(written.Text, text) << x;
    }
    // Texts and undefined values are written as SetString would.
    TValue text;
    text.SetString("12.50");
    TValue undefined;
    TValue fromText, fromUndefined;
    fromText.SetTextOf(text);
    fromUndefined.SetNumber(3);
    fromUndefined.SetTextOf(undefined);
    EXPECT_EQ(fromText.Text, "12.50");
    EXPECT_EQ(fromUndefined.Kind, TValue::vkText);
    EXPECT_EQ(fromUndefined.Text, "");
}

TEST(MacroValue, DisplayTextQuotesAndCutsLongTexts) {
    TValue undefined;
    EXPECT_EQ(undefined.DisplayText(), "<Undefined>");
    TValue text;
    text.SetString("It's");
    EXPECT_EQ(text.DisplayText(), "'It''s'");

    TValue longText;
    longText.SetString(std::string(200, 'x'));
    EXPECT_EQ(longText.DisplayText(), "'" + std::string(127, 'x') + "...\"");

    // A double-byte character that would straddle the cut is left out whole.
    TValue wide;
    wide.SetString(std::string(126, 'x') + "表表");
    const std::string shown = wide.DisplayText();
    EXPECT_EQ(shown, "'" + std::string(126, 'x') + "...\"");
}

TEST(MacroValue, SettingAValueDropsTheOtherForm) {
    TVarPtr v = NewVariable();
    v->ElementAt(3)->SetNumber(1);
    v->SetNumber(5);
    EXPECT_EQ(v->Kind, TValue::vkNumber);
    EXPECT_EQ(v->ArrayCount(), 0);
    EXPECT_EQ(v->AsString(), "5");
    v->SetString("abc");
    EXPECT_EQ(v->Valid, TValue::ValidText);
    v->Clear();
    EXPECT_EQ(v->Kind, TValue::vkUndefined);
    EXPECT_EQ(v->AsString(), "");
}

TEST(MacroVariable, KeysIgnoreCaseAndListInCaseInsensitiveOrder) {
    TVarPtr a = NewVariable();
    TVariable* abc = a->KeyElement("abc");
    EXPECT_EQ(a->KeyElement("ABC"), abc);
    EXPECT_EQ(a->FindKey("aBc"), abc);
    EXPECT_EQ(a->FindKey("abd"), nullptr);
    a->KeyElement("b");
    a->KeyElement("A");
    a->KeyElement("_x");
    a->KeyElement("1");
    a->KeyElement("a_c");
    ASSERT_EQ(a->KeyCount(), 6);
    std::vector<std::string> keys;
    for (int32_t i = 0; i < a->Keys->Count(); ++i) keys.push_back(a->Keys->Strings(i));
    // Punctuation before digits before letters, whatever the byte values.
    EXPECT_EQ(keys, (std::vector<std::string>{"_x", "1", "A", "a_c", "abc", "b"}));
    EXPECT_EQ(abc->Parent, a.get());
    EXPECT_EQ(abc->KeyIndexInParent(), 4);
    EXPECT_EQ(abc->IndexInParent(), -1);

    TVarPtr scalar = NewVariable();
    scalar->SetNumber(1);
    EXPECT_EQ(scalar->FindKey("abc"), nullptr);
    EXPECT_EQ(scalar->Kind, TValue::vkNumber);  // looking does not make an array
}

TEST(MacroVariable, IndexingANumberMakesAnArrayAndCopiesTakeTheElements) {
    TVarPtr a = NewVariable();
    a->SetNumber(42);
    a->ElementAt(1)->SetString("one");
    EXPECT_TRUE(a->IsArray());
    EXPECT_EQ(a->ArrayCount(), 2);
    EXPECT_EQ(a->ElementList()->Get(0), nullptr);  // a hole, not the old number

    TVarPtr b = NewVariable();
    b->Assign(*a);
    EXPECT_EQ(b->AsNumber(), 2);
    EXPECT_EQ(b->AsString(), "one");
    EXPECT_EQ(b->ElementList()->Get(0), nullptr);
}

TEST(MacroVariable, ArrayCopiesAreIndependentAndKeepHoles) {
    TVarPtr a = TextArray({{0, "x"}, {4, "y"}}, {{"k", "z"}});
    a->ElementAt(4)->ElementAt(2)->SetNumber(7);
    a->DeleteElement(4);  // count 4, the last entry a hole
    a->ElementAt(2)->ElementAt(1)->SetNumber(9);

    TVarPtr b = NewVariable();
    b->Assign(*a);
    EXPECT_EQ(b->ArrayCount(), 4);
    EXPECT_EQ(b->ElementList()->Get(3), nullptr);  // holes stay holes, the last one too
    EXPECT_EQ(b->AsString(), a->AsString());
    EXPECT_EQ(b->ElementAt(2)->Parent, b.get());
    EXPECT_EQ(b->FindKey("K")->Parent, b.get());

    b->ElementAt(0)->SetString("changed");
    b->ElementAt(2)->ElementAt(1)->SetNumber(-1);
    b->FindKey("k")->SetNumber(0);
    EXPECT_EQ(a->AsString(), "x,9,z");
    a->ElementAt(2)->ElementAt(1)->SetNumber(5);
    EXPECT_EQ(b->AsString(), "changed,-1,0");

    // A plain value copy is just as independent.
    TValue copy;
    copy.Assign(*a);
    a->ElementAt(0)->SetString("again");
    EXPECT_EQ(copy.AsString(), "x,5,z");
    EXPECT_EQ(copy.AsNumber(), 5);
}

TEST(MacroVariable, AssigningAnArrayIntoItselfOrFromItsElement) {
    TVarPtr a = TextArray({{0, "p"}, {1, "q"}}, {});
    a->Assign(*a);
    EXPECT_EQ(a->AsString(), "p,q");

    a->ElementAt(0)->Assign(*a);  // the element takes the old whole
    EXPECT_EQ(a->AsString(), "p,q,q");
    EXPECT_EQ(a->ElementAt(0)->AsNumber(), 2);

    a->Assign(*a->ElementAt(0));  // the whole takes its own element
    EXPECT_EQ(a->AsString(), "p,q");
    EXPECT_EQ(a->ElementAt(0)->Parent, a.get());

    TVarPtr b = TextArray({{0, "s"}}, {});
    b->Assign(*b->ElementAt(0));  // a scalar element replaces its owner
    EXPECT_EQ(b->Kind, TValue::vkText);
    EXPECT_EQ(b->AsString(), "s");
}

// One index near the top must not cost an entry for every index below it.
TEST(MacroVariable, HighIndexesAreStoredSparsely) {
    TVarPtr a = NewVariable();
    TVariable* top = a->ElementAt(MaxElementIndex);
    ASSERT_NE(top, nullptr);
    top->SetString("top");
    EXPECT_TRUE(a->ElementList()->IsSparse());
    EXPECT_EQ(a->ArrayCount(), MaxElementIndex + 1);
    EXPECT_EQ(a->AsNumber(), 134217728.0);
    EXPECT_EQ(a->ElementList()->PresentCount(), 1);
    EXPECT_EQ(a->AsString(), "top");
    EXPECT_EQ(top->IndexInParent(), MaxElementIndex);

    EXPECT_EQ(a->ElementAt(int64_t{MaxElementIndex} + 1), nullptr);
    EXPECT_EQ(a->ElementAt(-1), nullptr);
    EXPECT_EQ(a->ArrayCount(), MaxElementIndex + 1);

    TVarPtr b = NewVariable();
    b->Assign(*a);
    EXPECT_EQ(b->AsNumber(), 134217728.0);
    EXPECT_EQ(b->ElementList()->PresentCount(), 1);

    a->InsertElement(0)->SetString("first");
    EXPECT_EQ(a->ArrayCount(), MaxElementIndex + 2);
    EXPECT_EQ(a->ElementList()->Get(int64_t{MaxElementIndex} + 1), top);
    a->DeleteElement(5);  // a hole: the entries above move down
    EXPECT_EQ(a->ElementList()->Get(MaxElementIndex), top);
    EXPECT_EQ(a->AsString(), "first,top");
}

// Insert and delete keep the order of entries whichever way the list is stored.
TEST(MacroVariable, InsertAndDeleteShiftEntriesDenseOrSparse) {
    for (int64_t far : {int64_t{10}, int64_t{1000000}}) {
        SCOPED_TRACE(far);
        TVarPtr a = NewVariable();
        a->ElementAt(0)->SetString("a");
        a->ElementAt(2)->SetString("c");
        a->ElementAt(far)->SetString("z");
        EXPECT_EQ(a->ElementList()->IsSparse(), far > 4096);

        a->InsertElement(1)->SetString("b");  // a b _ c ... z
        EXPECT_EQ(a->ArrayCount(), far + 2);
        EXPECT_EQ(a->ElementList()->Get(3)->AsString(), "c");
        EXPECT_EQ(a->ElementList()->Get(2), nullptr);
        a->InsertElement(far + 100)->SetString("end");  // beyond the end: appended
        EXPECT_EQ(a->ArrayCount(), far + 3);
        EXPECT_EQ(a->ElementList()->Get(far + 2)->AsString(), "end");
        EXPECT_EQ(a->InsertElement(-1), nullptr);

        a->DeleteElement(0);   // b _ c ... z end
        a->DeleteElement(1);   // b c ... z end
        a->DeleteElement(far + 5);  // beyond the count: nothing
        a->DeleteElement(-1);
        EXPECT_EQ(a->ArrayCount(), far + 1);
        EXPECT_EQ(a->AsString(), "b,c,z,end");
        EXPECT_EQ(a->ElementList()->Get(far - 1)->AsString(), "z");
        EXPECT_EQ(a->ElementList()->NextPresent(2), far - 1);
    }
}

TEST(MacroVariable, SparseListTurnsDenseWhenFilled) {
    TVarPtr a = NewVariable();
    TVariable* last = a->ElementAt(9999);
    EXPECT_TRUE(a->ElementList()->IsSparse());
    for (int i = 9998; i >= 0; --i) a->ElementAt(i)->SetNumber(i);
    EXPECT_FALSE(a->ElementList()->IsSparse());
    EXPECT_EQ(a->ElementAt(9999), last);
    EXPECT_EQ(a->ElementAt(1234)->AsNumber(), 1234);
    EXPECT_EQ(a->ElementList()->PresentCount(), 10000);
}

TEST(MacroVariable, DeleteKeyAndCountsOfNonArrays) {
    TVarPtr a = TextArray({}, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    TVarPtr held = a->Keys->Objects(1);
    a->DeleteKey(1);
    a->DeleteKey(7);
    a->DeleteKey(-1);
    EXPECT_EQ(a->AsString(), "1,3");
    EXPECT_EQ(held->Parent, nullptr);

    TVarPtr n = NewVariable();
    n->SetNumber(3);
    n->DeleteElement(0);
    n->DeleteKey(0);
    EXPECT_EQ(n->ArrayCount(), 0);
    EXPECT_EQ(n->KeyCount(), 0);
    EXPECT_EQ(n->AsNumber(), 3);
}

// A macro can nest arrays far deeper than the stack could recurse.
TEST(MacroVariable, DeepNestingIsCopiedJoinedAndFreedWithoutRecursion) {
    constexpr int Depth = 100000;
    TVarPtr a = NewVariable();
    TVariable* v = a.get();
    for (int i = 0; i < Depth; ++i) v = v->ElementAt(0);
    v->SetString("deep");
    EXPECT_EQ(a->AsString(), "deep");
    TVarPtr b = NewVariable();
    b->Assign(*a);
    EXPECT_EQ(b->AsString(), "deep");
    a->SetNumber(0);
    b.reset();
    EXPECT_EQ(a->AsNumber(), 0);
}

TEST(MacroVariable, ElementHeldByReferenceOutlivesItsArray) {
    TVarPtr a = NewVariable();
    TVariable* element = a->ElementAt(3);
    element->SetNumber(1);
    {
        TArgs args;
        args.AddArg(element);
        a->SetNumber(0);  // frees a's elements while the argument list refers to one
        ASSERT_EQ(args.ElementList()->Get(0), element);
        EXPECT_EQ(element->Parent, nullptr);
        args.ElementList()->Get(0)->SetString("still here");
        EXPECT_EQ(args.AsString(), "still here");
    }
    EXPECT_EQ(a->AsNumber(), 0);
}

TEST(MacroVariable, MakeDimsCreatesEveryIndexUpToEachSize) {
    TVarPtr a = NewVariable();
    TValue init;
    init.SetNumber(7);
    a->MakeDims({2, 1}, 0, &init);
    ASSERT_EQ(a->ArrayCount(), 3);
    for (int i = 0; i <= 2; ++i) {
        TVariable* row = a->ElementList()->Get(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ArrayCount(), 2);
        EXPECT_EQ(row->ElementList()->Get(1)->AsNumber(), 7);
    }
    EXPECT_EQ(a->AsString(), "7,7,7,7,7,7");

    TVarPtr plain = NewVariable();
    plain->MakeDims({3}, 0, nullptr);
    EXPECT_EQ(plain->ArrayCount(), 4);
    EXPECT_EQ(plain->ElementList()->Get(3)->Kind, TValue::vkUndefined);

    const std::string tooLarge = "負の数、または大きすぎる数です:配列の添字";
    TVarPtr big = NewVariable();
    EXPECT_EQ(ExecErrorOf([&] { big->MakeDims({int64_t{MaxElementIndex} + 1}, 0, nullptr); }), tooLarge);
    EXPECT_EQ(ExecErrorOf([&] { big->MakeDims({100000, 100000}, 0, nullptr); }), tooLarge);
    EXPECT_EQ(big->ArrayCount(), 0);  // refused before anything was made
}

struct TRecordingWatcher : TVariableWatcher {
    std::vector<std::string> Lines;
    const TVarTable* Table = nullptr;
    void VariableAssigned(TVariable& variable) override {
        Lines.push_back(WatchReportLine(*Table, variable));
    }
};

TEST(MacroVariable, WatchedVariableReportsEachAssignmentWithItsName) {
    TVarTable table(false, false, "Arguments");
    TVariable* a = table.GetVar("a");
    TVariable* element = a->ElementAt(2)->KeyElement("Key");
    TRecordingWatcher watcher;
    watcher.Table = &table;
    element->SetWatch(&watcher);
    element->SetNumber(5);
    element->SetString("t");
    TValue v;
    v.SetNumber(1.5);
    element->Assign(v);
    a->SetWatch(&watcher);
    a->SetNumber(1);
    EXPECT_EQ(watcher.Lines, (std::vector<std::string>{"** a[2]{Key}:5", "** a[2]{Key}:'t'",
                                                       "** a[2]{Key}:1.5", "** a:1"}));
}

// Elements are kept in place and given variables only while something needs them: the
// variable of the previous access goes back in place unless it is held, watched, nested
// or too long to fit, and the values read the same either way.
TEST(MacroVariable, AccessedElementsGoBackInPlaceUnlessStillNeeded) {
    TVarPtr a = NewVariable();
    TElementList* list = nullptr;
    auto inPlace = [&](int64_t i) { return list->Slot(i) && list->Slot(i)->IsInline(); };
    a->ElementAt(0)->SetNumber(1.5);
    list = a->ElementList();
    a->ElementAt(1)->SetString("short text");
    EXPECT_TRUE(inPlace(0));
    const TVarPtr held = SharedVariable(a->ElementAt(2));
    held->SetNumber(2);
    a->ElementAt(3)->SetString(std::string(40, 'x'));  // too long for a slot
    EXPECT_TRUE(inPlace(1));
    EXPECT_FALSE(inPlace(2));
    TRecordingWatcher watcher;
    TVarTable table(false, false, "Arguments");
    watcher.Table = &table;
    a->ElementAt(4)->SetWatch(&watcher);
    EXPECT_FALSE(inPlace(3));
    a->ElementAt(5)->ElementAt(1)->SetNumber(7);  // nested
    EXPECT_FALSE(inPlace(4));
    a->ElementAt(6);  // read only: present and undefined
    EXPECT_FALSE(inPlace(5));
    a->ElementAt(7)->SetNumber(8);
    EXPECT_TRUE(inPlace(6));

    // A held element stays the variable it was: writes either way are seen both ways.
    EXPECT_EQ(a->ElementAt(2), held.get());
    a->ElementAt(2)->SetNumber(20);
    EXPECT_EQ(held->AsNumber(), 20);
    a->ElementAt(0);
    EXPECT_EQ(held->IndexInParent(), 2);
    a->ElementAt(4)->SetNumber(4);
    a->ElementAt(1);
    EXPECT_EQ(watcher.Lines.size(), 1u);

    EXPECT_EQ(a->ArrayCount(), 8);
    EXPECT_EQ(a->ElementList()->PresentCount(), 8);
    EXPECT_EQ(a->AsString(), "1.5,short text,20," + std::string(40, 'x') + ",4,7,,8");
    EXPECT_EQ(a->ElementAt(6)->Kind, TValue::vkUndefined);
    EXPECT_EQ(a->ElementAt(1)->AsString(), "short text");
    EXPECT_EQ(a->ElementAt(0)->AsNumber(), 1.5);
    EXPECT_EQ(a->ElementAt(7)->Parent, a.get());

    // Sort-like passes that hand out every element put them all back in place after.
    for (int32_t i = 0; i < 8; ++i) a->ElementList()->Get(i);
    a->ElementAt(4)->SetWatch(nullptr);
    a->ElementList()->Compact();
    for (int64_t i : {0, 1, 4, 6, 7}) EXPECT_TRUE(inPlace(i)) << i;
    for (int64_t i : {2, 3, 5}) EXPECT_FALSE(inPlace(i)) << i;
    EXPECT_EQ(a->AsString(), "1.5,short text,20," + std::string(40, 'x') + ",4,7,,8");
}

// Insert and delete move element variables and in-place scalars alike; the variable of
// the previous access moves with its entry.
TEST(MacroVariable, InsertAndDeleteMoveVariablesAndScalarsAlike) {
    TVarPtr a = NewVariable();
    for (int i = 0; i < 6; ++i) a->ElementAt(i)->SetNumber(i);
    TVariable* last = a->ElementAt(5);
    a->InsertElement(0)->SetString("new");
    EXPECT_EQ(last->IndexInParent(), 6);
    a->ElementAt(1)->SetNumber(-1);  // the previous access's variable goes back in place at 6
    EXPECT_EQ(a->AsString(), "new,-1,1,2,3,4,5");
    a->DeleteElement(1);
    a->DeleteElement(5);
    EXPECT_EQ(a->AsString(), "new,1,2,3,4");
    EXPECT_EQ(a->ArrayCount(), 5);
    EXPECT_EQ(a->ElementList()->NumberAt(3), 3);

    // Across the blocks of a long list.
    TVarPtr b = NewVariable();
    for (int i = 0; i < 5000; ++i) b->ElementAt(i)->SetNumber(i);
    b->DeleteElement(0);
    b->InsertElement(2047)->SetNumber(-5);
    EXPECT_EQ(b->ArrayCount(), 5000);
    EXPECT_EQ(b->ElementList()->NumberAt(2046), 2047);
    EXPECT_EQ(b->ElementList()->NumberAt(2047), -5);
    EXPECT_EQ(b->ElementList()->NumberAt(2048), 2048);
    EXPECT_EQ(b->ElementList()->NumberAt(4999), 4999);
    b->ElementList()->SetCount(2049);
    EXPECT_EQ(b->ArrayCount(), 2049);
    EXPECT_EQ(b->AsNumber(), 2049);
    b->ElementAt(4100)->SetNumber(1);
    EXPECT_EQ(b->ElementList()->Get(3000), nullptr);
    EXPECT_EQ(b->ElementList()->PresentCount(), 2050);
}

// A bulk fill writes in place, assigns an element that has a variable (which reports it),
// and extends a list stored sparsely as element-by-element writes would.
TEST(MacroVariable, NumbersFilledInBulkAndReadBack) {
    TVarTable table(false, false, "Arguments");
    TVariable* a = table.GetVar("a");
    TRecordingWatcher watcher;
    watcher.Table = &table;
    a->ElementAt(3)->SetWatch(&watcher);
    EXPECT_TRUE(a->MakeElementList().PutNumbers(1, 5, [](int64_t i) { return i * 0.5; }));
    EXPECT_EQ(a->AsString(), "0.5,1,1.5,2,2.5");
    EXPECT_EQ(watcher.Lines, std::vector<std::string>{"** a[3]:1.5"});
    EXPECT_FALSE(a->MakeElementList().PutNumbers(-1, 2, [](int64_t) { return 0.0; }));
    EXPECT_EQ(a->ArrayCount(), 6);

    TVarPtr s = NewVariable();
    s->ElementAt(100000)->SetString("far");
    s->ElementAt(3)->SetString("12");
    s->ElementAt(4)->SetString("no number");
    ASSERT_TRUE(s->ElementList()->IsSparse());
    s->MakeElementList().PutNumbers(99990, 99999, [](int64_t i) { return static_cast<double>(i); });
    EXPECT_TRUE(s->ElementList()->IsSparse());
    EXPECT_EQ(s->ElementList()->NumberAt(99995), 99995);
    EXPECT_EQ(s->ElementList()->NumberAt(3), 12);
    EXPECT_EQ(s->ElementList()->NumberAt(5), 0);
    EXPECT_EQ(ExecErrorOf([&] { s->ElementList()->NumberAt(4); }), "Convert Error");
    s->MakeElementList().PutNumbers(0, 99999, [](int64_t i) { return static_cast<double>(i % 7); });
    EXPECT_FALSE(s->ElementList()->IsSparse());
    EXPECT_EQ(s->ElementList()->PresentCount(), 100001);
    EXPECT_EQ(s->ElementAt(100000)->AsString(), "far");
    EXPECT_EQ(s->ElementList()->NumberAt(99999), 99999 % 7);
}

// A long list of plain numbers stored by PutNumber reads, copies, cuts, grows, shifts and
// closes its holes exactly as one whose elements went through variables: every number bit
// for bit (negative zero, infinities, NaNs of any payload), every hole a hole.
TEST(MacroVariable, LongNumberListsReadTheSameWhateverTheirStorage) {
    auto bits = [](double x) {
        uint64_t b = 0;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    auto nan = [](uint64_t b) {
        double x = 0;
        std::memcpy(&x, &b, sizeof x);
        return x;
    };
    const std::map<int64_t, double> odd{{2048, -0.0},
                                        {4095, std::numeric_limits<double>::infinity()},
                                        {6000, nan(0x7FF4D1E5B10C4A5Full)},
                                        {6001, nan(0xFFF8000000000001ull)},
                                        {9999, 1e308}};
    TVarPtr stored = NewVariable();  // numbers put in place
    TVarPtr assigned = NewVariable();  // the same through element variables
    for (int64_t i = 0; i < 10000; ++i) {
        if (i % 7 == 3) continue;  // a hole
        const auto found = odd.find(i);
        const double x = found != odd.end() ? found->second : static_cast<double>(i) * 0.25 - 100;
        stored->MakeElementList().PutNumber(i, x);
        assigned->ElementAt(i)->SetNumber(x);
    }
    auto expectSame = [&](const char* step) {
        SCOPED_TRACE(step);
        TElementList& a = *stored->ElementList();
        TElementList& b = *assigned->ElementList();
        ASSERT_EQ(a.Count(), b.Count());
        EXPECT_EQ(a.PresentCount(), b.PresentCount());
        for (int64_t i = 0; i < a.Count(); ++i) {
            ASSERT_EQ(a.NextPresent(i), b.NextPresent(i)) << i;
            ASSERT_EQ(bits(a.NumberAt(i)), bits(b.NumberAt(i))) << i;
        }
        EXPECT_EQ(stored->AsString(), assigned->AsString());
    };
    expectSame("filled");
    TVarPtr copy = NewVariable();
    copy->AssignArray(*stored);
    EXPECT_EQ(copy->AsString(), assigned->AsString());
    EXPECT_EQ(bits(copy->ElementList()->NumberAt(6000)), 0x7FF4D1E5B10C4A5Full);
    for (const TVarPtr& v : {stored, assigned}) {
        v->ElementList()->SetCount(5000);
        v->MakeElementList().PutNumber(9000, 1);
    }
    expectSame("cut and grown");
    for (const TVarPtr& v : {stored, assigned}) {
        v->InsertElement(3000)->SetNumber(5);
        v->DeleteElement(10);
    }
    expectSame("shifted");
    for (const TVarPtr& v : {stored, assigned}) v->ElementList()->CloseHoles();
    expectSame("holes closed");
}

// Blocks that freed lists let go of serve the next lists: every slot a new list has not
// written reads as a hole, whatever the block held before (numbers, short texts, element
// variables). Lists of random writes, cuts and holes are checked against a plain map
// round after round; the spare blocks stay within their bound and go on a trim or when
// an interpreter is destroyed.
TEST(MacroVariable, SpareBlocksServeNewListsAsHoles) {
    TElementList::TrimSpareBlocks();
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TVarPtr a = NewVariable();
        std::map<int64_t, std::string> expected;
        const int64_t size = 6000 + static_cast<int64_t>(random() % 12000);
        for (int64_t i = 0; i < size; ++i) {
            const unsigned pick = random() % 10;
            if (pick < 2) continue;  // a hole
            const std::string text = pick < 6 ? std::to_string(i) : (pick < 8 ? "t" + std::to_string(i) : std::string(30, 'x'));
            if (pick < 6)
                a->MakeElementList().PutNumber(i, static_cast<double>(i));
            else
                a->ElementAt(i)->SetString(text);
            expected[i] = text;
        }
        if (round % 2 == 1) {
            // Cut, then grow again: what was cut reads as holes.
            const int64_t cut = size / 3;
            a->ElementList()->SetCount(static_cast<int32_t>(cut));
            expected.erase(expected.lower_bound(cut), expected.end());
            a->MakeElementList().PutNumber(size - 1, 1);
            expected[size - 1] = "1";
        }
        ASSERT_FALSE(a->ElementList()->IsSparse());
        EXPECT_EQ(a->ElementList()->PresentCount(), static_cast<int32_t>(expected.size()));
        // Read in place: an element given a variable here would leave a hole behind.
        auto next = expected.begin();
        for (int32_t i = a->ElementList()->NextPresent(0); i >= 0; i = a->ElementList()->NextPresent(int64_t{i} + 1)) {
            ASSERT_NE(next, expected.end());
            ASSERT_EQ(i, next->first);
            const TElementSlot& slot = *a->ElementList()->Slot(i);
            const std::string text = slot.IsVar() ? slot.Var()->Text
                                     : slot.Kind() == TValue::vkText ? std::string(slot.Text())
                                                                     : std::to_string(static_cast<int64_t>(slot.Number()));
            EXPECT_EQ(text, next->second) << i;
            ++next;
        }
        EXPECT_EQ(next, expected.end());
        a.reset();
        EXPECT_GT(TElementList::SpareBlockCount(), 0);
    }

    // More blocks than the bound: the rest go.
    TVarPtr big = NewVariable();
    const int64_t count = int64_t{TElementList::SpareBlocksMax + 8} * 2048;
    big->MakeElementList().PutNumbers(0, count - 1, [](int64_t i) { return static_cast<double>(i); });
    big.reset();
    EXPECT_EQ(TElementList::SpareBlockCount(), TElementList::SpareBlocksMax);
    TElementList::TrimSpareBlocks();
    EXPECT_EQ(TElementList::SpareBlockCount(), 0);

    {
        TBiMLp biml;
        biml.AllowPause = false;
        biml.Run("var i, a; begin for i := 0 to 9999 do a[i] := i end");
        EXPECT_EQ(biml.ErrorText, "");
        biml.FreeRun();
        EXPECT_GT(TElementList::SpareBlockCount(), 0);
    }
    EXPECT_EQ(TElementList::SpareBlockCount(), 0);
}

}  // namespace

// A small list emptied and filled again (a built-in's argument list on every call) keeps
// its slots but none of what they held: the next fill sees holes, and borrowed variables
// are let go.
TEST(MacroVariable, EmptiedSmallListsFillAgainAsNew) {
    TVarPtr a = NewVariable();
    TVarPtr borrowed = NewVariable();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TElementList& list = a->MakeElementList();
        for (int i = 0; i < 6; ++i)
            if (i != 3) list.PutNumber(i, round * 10 + i);
        list.Append(borrowed, true);
        EXPECT_EQ(list.Count(), 7);
        EXPECT_EQ(list.PresentCount(), 6);
        EXPECT_EQ(list.NumberAt(4), round * 10 + 4);
        EXPECT_GT(borrowed.use_count(), 1);
        list.SetCount(0);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.PresentCount(), 0);
        EXPECT_EQ(borrowed.use_count(), 1);
        list.PutNumber(round + 2, 5);
        EXPECT_EQ(list.NextPresent(0), round + 2);
        list.SetCount(0);
    }
}
