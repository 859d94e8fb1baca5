/*
 * Tests the array, variable, evaluation and debugging built-ins by calling their handlers directly
 * through CallBuiltin and reading the changed variables back. Macro texts passed as comparisons,
 * filters or evaluations are not parsed: the host looks them up in Sources and returns a
 * hand-built tree. Most tests share a fixture whose constructor fills Sources and starts a run, so
 * nested evaluations bind their names in the table that Vars points to. Several tests therefore
 * also check that a built-in leaves no temporary name behind there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "builtins_fixture.h"
#include "macro/builtins_array.h"
#include "macro/builtins_eval.h"

namespace {

// The numbered elements as texts, "-" for a hole.
std::string Elements(TVariable& array) {
    std::string text;
    for (int32_t i = 0; i < array.ArrayCount(); ++i) {
        // Get yields null for a hole, whereas ElementAt would create the missing element and
        // change the array being inspected.
        TVariable* element = array.ElementList()->Get(i);
        text += (i ? "," : "") + (element ? element->AsString() : std::string("-"));
    }
    return text;
}

// Each number lands at its own vector index, so the result has no holes, and an empty vector gives
// a variable without elements.
TVarPtr ArrayOf(const std::vector<double>& numbers) {
    TVarPtr array = NewVariable();
    for (size_t i = 0; i < numbers.size(); ++i) array->ElementAt(static_cast<int64_t>(i))->SetNumber(numbers[i]);
    return array;
}

class BuiltinsArray : public ::testing::Test {
protected:
    BuiltinsArray() : Host(true) {
        // Keys end in a semicolon because the built-ins append one before compiling: a test passes
        // "1" and the lookup is for "1;". A text without an entry here becomes a syntax error.
        Host.Sources["1;"] = [] { return Block(Expr({Num("1")})); };
        Host.Sources["-1;"] = [] { return Block(Expr({Num("-1")})); };
        Host.Sources["0;"] = [] { return Block(Expr({Num("0")})); };
        // Operands come before their operator, so this tree computes _1 minus _2.
        Host.Sources["_1 - _2;"] = [] { return Block(Expr({Glob("_1"), Glob("_2"), Op('-')})); };
        Host.Sources["_ > 2;"] = [] { return Block(Expr({Glob("_"), Num("2"), Op('>')})); };
        Host.Sources["1 + 2;"] = [] { return Block(Expr({Num("1"), Num("2"), Op('+')})); };
        Host.Sources["exit;"] = [] { return Block(Jump(TNode::ntExit), Expr({Num("5")})); };
        // The table belongs to the host's current run, so Vars holds only until StartRun is called
        // again.
        Vars = &Host.StartRun();
    }
    TTestHost Host;
    TVarTable* Vars = nullptr;
};

TEST_F(BuiltinsArray, SortWithoutComparisonComparesTextsAsTexts) {
    TVarPtr array = ArrayOf({9, 0, 1});
    // One text among the numbers switches the comparison to text order, where "10" comes before
    // "9".
    array->ElementAt(1)->SetString("10");
    EXPECT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(array.get())}).Error, "");
    EXPECT_EQ(Elements(*array), "1,10,9");
    EXPECT_EQ(array->ElementAt(0)->Parent, array.get());

    // With numbers alone the order is numeric; as texts, 10 would come before 2.
    TVarPtr numbers = ArrayOf({3, 10, -1, 2});
    CallBuiltin(BuiltinSort, "Sort", {V(numbers.get())});
    EXPECT_EQ(Elements(*numbers), "-1,2,3,10");

    // A hole counts as smaller than any element.
    TVarPtr holes = ArrayOf({4, 2});
    // Writing index 3 of a two-element array leaves index 2 as the hole.
    holes->ElementAt(3)->SetNumber(1);
    CallBuiltin(BuiltinSort, "Sort", {V(holes.get())});
    EXPECT_EQ(Elements(*holes), "-,1,2,4");
}

// Elements kept in place sort exactly as element variables do: numbers with ties, short
// and long texts, texts of numbers, undefined elements, nested arrays and holes, dense or
// sparse.
TEST_F(BuiltinsArray, ElementsInPlaceSortAsVariablesDo) {
    // The first pass keeps the array dense; the second adds one element at 500000, which makes the
    // list sparse. The seed restarts in each pass, so the first 3000 slots are filled alike.
    for (int64_t far : {int64_t{0}, int64_t{500000}}) {
        SCOPED_TRACE(far);
        TVarPtr inPlace = NewVariable();
        uint32_t seed = 12345;
        // The comma operator advances the seed first and then yields a value from 0 to 999. The
        // low eight bits are dropped because they repeat quickly in this kind of generator.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
        for (int64_t i = 0; i < 3000; ++i) {
            const uint32_t r = next();
            if (r < 100) continue;  // a hole
            TVariable* element = inPlace->ElementAt(i);
            // The bands of r choose the kind of element. Here 400 values fall on 37 numbers from
            // -18.5 to 17.5, which forces ties. Later bands give short texts, number texts, long
            // texts, one-element arrays, elements present but undefined, and fractions from 0.9 to
            // 0.999.
            if (r < 500)
                element->SetNumber(static_cast<double>(r % 37) - 18.5);
            else if (r < 650)
                element->SetString("t" + std::to_string(r % 23));
            else if (r < 750)
                element->SetString(std::to_string(r % 50));
            else if (r < 800)
                element->SetString("a long text beyond what a slot holds " + std::to_string(r % 11));
            else if (r < 850)
                element->ElementAt(r % 3)->SetNumber(1);
            else if (r < 900)
                element->Clear();
            else
                element->SetNumber(r * 1e-3);
        }
        if (far) inPlace->ElementAt(far)->SetNumber(-100);
        TVarPtr held = NewVariable();
        held->Assign(*inPlace);
        // Taking a shared pointer to each present element makes it exist as a variable of its own,
        // so this copy sorts variables while inPlace sorts its slots. NextPresent skips holes and
        // turns negative at the end.
        std::vector<TVarPtr> holds;
        for (int32_t i = held->ElementList()->NextPresent(0); i >= 0; i = held->ElementList()->NextPresent(i + 1))
            holds.push_back(held->ElementList()->GetShared(i));
        EXPECT_EQ(inPlace->ElementList()->IsSparse(), far != 0);

        EXPECT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(inPlace.get())}).Error, "");
        EXPECT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(held.get())}).Error, "");
        EXPECT_EQ(Elements(*inPlace), Elements(*held));
        EXPECT_EQ(inPlace->ArrayCount(), held->ArrayCount());
        // The texts alone might not tell a hole from an element, so the number of present elements
        // is compared too.
        EXPECT_EQ(inPlace->ElementList()->PresentCount(), held->ElementList()->PresentCount());
        // Variables taken before the sort must still name the array as their parent once they have
        // been moved.
        for (const TVarPtr& element : holds) EXPECT_EQ(element->Parent, held.get());
    }
}

TEST_F(BuiltinsArray, SortWithComparison) {
    TVarPtr array = ArrayOf({5, 3, 8, 1, 9, 2, 7});
    EXPECT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(array.get()), S("_1 - _2")}).Error, "");
    EXPECT_EQ(Elements(*array), "1,2,3,5,7,8,9");
    // The names bound for each comparison must be gone from the run's variables afterwards.
    EXPECT_EQ(Vars->FindVar("_1"), nullptr);
    EXPECT_EQ(Vars->FindVar("_2"), nullptr);
}

TEST_F(BuiltinsArray, SortOrdersLongArraysLikeTheDefaultOrder) {
    std::vector<double> numbers;
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        // 300 numbers drawn from only 50 values, so long runs of ties reach the comparison.
        numbers.push_back(static_cast<double>((seed >> 16) % 50));  // many equal elements
    }
    TVarPtr byComparison = ArrayOf(numbers);
    TVarPtr byDefault = ArrayOf(numbers);
    ASSERT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(byComparison.get()), S("_1 - _2")}).Error, "");
    CallBuiltin(BuiltinSort, "Sort", {V(byDefault.get())});
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(Elements(*byComparison), Elements(*ArrayOf(numbers)));
    EXPECT_EQ(Elements(*byDefault), Elements(*ArrayOf(numbers)));
}

TEST(BuiltinsArrayCStyle, BindsTheCStyleNames) {
    TTestHost host(false);
    // Subtracting in this order sorts downwards: for 1 and 4 the result is 3, which puts 1 after
    // 4.
    host.Sources["$_2 - $_1;"] = [] { return Block(Expr({Glob("$_2"), Glob("$_1"), Op('-')})); };
    host.Sources["$_ < 3;"] = [] { return Block(Expr({Glob("$_"), Num("3"), Op('<')})); };
    TVarTable& vars = host.StartRun();
    TVarPtr array = ArrayOf({1, 4, 2, 3});
    EXPECT_EQ(CallBuiltin(BuiltinSort, "sort", {V(array.get()), S("$_2 - $_1")}).Error, "");
    EXPECT_EQ(Elements(*array), "4,3,2,1");
    EXPECT_EQ(CallBuiltin(BuiltinGrep, "grep", {V(array.get()), S("$_ < 3")}).Text, "2");
    EXPECT_EQ(Elements(*array), "2,1");
    EXPECT_EQ(vars.FindVar("$_1"), nullptr);
    EXPECT_EQ(vars.FindVar("$_"), nullptr);
}

TEST_F(BuiltinsArray, InconsistentComparisonFailsWithoutReadingOutsideTheArray) {
    // A constant answer contradicts itself once the two elements are swapped, so no order can
    // satisfy it. The sort must report that, keep the original order and still remove its bound
    // names.
    for (const char* comparison : {"1", "-1"}) {
        TVarPtr array = ArrayOf({5, 3, 8, 1, 9});
        EXPECT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(array.get()), S(comparison)}).Error,
                  "比較関数が正しくありません:Sort")
            << comparison;
        EXPECT_EQ(Elements(*array), "5,3,8,1,9");
        EXPECT_EQ(Vars->FindVar("_1"), nullptr);
    }
}

TEST_F(BuiltinsArray, SortLeavesVariablesWithoutNumberedElements) {
    TVarPtr keyed = NewVariable();
    keyed->KeyElement("b")->SetNumber(1);
    TVarPtr scalar = NewVariable();
    scalar->SetNumber(4);
    for (TVariable* v : {keyed.get(), scalar.get()}) {
        EXPECT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(v)}).Error, "");
        // The constant comparison makes a real array fail, so an empty error here shows that
        // variables without numbered elements are left alone.
        EXPECT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(v), S("1")}).Error, "");
    }
    EXPECT_EQ(keyed->KeyCount(), 1);
    EXPECT_EQ(scalar->AsNumber(), 4);
    TVarPtr array = ArrayOf({2, 1});
    EXPECT_EQ(CallBuiltin(BuiltinSort, "Sort", {V(array.get()), S("nonsense")}).Error,
              "構文エラー: nonsense;:Sort");
}

TEST_F(BuiltinsArray, GrepKeepsElementsThatPass) {
    TVarPtr array = ArrayOf({1, 5, 2, 7});
    array->KeyElement("a")->SetNumber(9);
    array->KeyElement("b")->SetNumber(0);
    // The result counts survivors of both kinds: 5 and 7 among the numbered elements, plus key "a"
    // with 9. The numbered survivors close up without holes.
    EXPECT_EQ(CallBuiltin(BuiltinGrep, "Grep", {V(array.get()), S("_ > 2")}).Text, "3");
    EXPECT_EQ(Elements(*array), "5,7");
    EXPECT_NE(array->FindKey("a"), nullptr);
    EXPECT_EQ(array->FindKey("b"), nullptr);
    EXPECT_EQ(Vars->FindVar("_"), nullptr);

    EXPECT_EQ(CallBuiltin(BuiltinGrep, "Grep", {V(array.get()), S("0")}).Text, "0");
    EXPECT_EQ(array->ArrayCount() + array->KeyCount(), 0);
}

TEST_F(BuiltinsArray, InitArrayDimensionsEveryLevel) {
    TVarPtr array = NewVariable();
    array->ElementAt(5)->SetNumber(1);
    // The value comes first, then one size per level. Element 5 lies beyond the first size and
    // survives, so the count stays 6 instead of becoming 2.
    EXPECT_EQ(CallBuiltin(BuiltinInitArray, "InitArray", {V(array.get()), S("v"), N(2), N(3)}).Error, "");
    ASSERT_EQ(array->ArrayCount(), 6);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Elements(*array->ElementAt(i)), "v,v,v");
    EXPECT_EQ(array->ElementAt(5)->AsNumber(), 1);

    TVarPtr none = NewVariable();
    CallBuiltin(BuiltinInitArray, "InitArray", {V(none.get()), N(1), N(0)});
    EXPECT_EQ(none->ArrayCount(), 0);
    EXPECT_EQ(CallBuiltin(BuiltinInitArray, "InitArray", {V(none.get()), N(1), N(1e9)}).Error,
              "負の数、または大きすぎる数です:配列の添字");
    // The value may be the array itself.
    TVarPtr self = ArrayOf({7});
    // The value has to be the array as it was before the call, so element 1 becomes an array
    // holding 7.
    CallBuiltin(BuiltinInitArray, "InitArray", {V(self.get()), V(self.get()), N(2)});
    EXPECT_EQ(Elements(*self->ElementAt(1)), "7");
}

TEST_F(BuiltinsArray, VariableBuiltins) {
    TVarPtr v = NewVariable();
    EXPECT_EQ(CallBuiltin(BuiltinDefined, "Defined", {V(v.get())}).Text, "0");
    // An undefined variable counts as 0, and the step is 1 when none is given.
    EXPECT_EQ(CallBuiltin(BuiltinInc, "Inc", {V(v.get())}).Text, "1");
    EXPECT_EQ(CallBuiltin(BuiltinInc, "Inc", {V(v.get()), N(2.5)}).Text, "3.5");
    EXPECT_EQ(CallBuiltin(BuiltinDec, "Dec", {V(v.get())}).Text, "2.5");
    EXPECT_EQ(CallBuiltin(BuiltinDefined, "Defined", {V(v.get())}).Text, "1");
    CallBuiltin(BuiltinUndef, "Undef", {V(v.get())});
    EXPECT_EQ(CallBuiltin(BuiltinDefined, "Defined", {V(v.get())}).Text, "0");
    EXPECT_EQ(CallBuiltin(BuiltinInc, "Inc", {N(1)}).Error, "第 1 引数は変数や配列要素でなければなりません: Inc関数");

    TVarPtr source = NewVariable();
    // Asking for an element is enough to create it. The keys are made in reverse order to show
    // that GetKeys sorts them; it counts keys only, while Count sees only the numbered element.
    source->KeyElement("b");
    source->KeyElement("a");
    source->ElementAt(0);
    TVarPtr keys = NewVariable();
    EXPECT_EQ(CallBuiltin(BuiltinGetKeys, "GetKeys", {V(keys.get()), V(source.get())}).Text, "2");
    EXPECT_EQ(Elements(*keys), "a,b");
    EXPECT_EQ(CallBuiltin(BuiltinCount, "Count", {V(source.get())}).Text, "1");
}

TEST_F(BuiltinsArray, EvalRunsWithinTheRun) {
    EXPECT_EQ(CallBuiltin(BuiltinEval, "Eval", {S("1 + 2")}).Text, "3");
    EXPECT_EQ(CallBuiltin(BuiltinEval, "Eval", {S("x +")}).Error, "構文エラー: x +;:Eval");
    // exit ends only the nested evaluation.
    EXPECT_EQ(CallBuiltin(BuiltinEval, "Eval", {S("exit")}).Error, "");
}

// Evaluates a text that calls this very built-in again.
void EvalAgain(TBaseBiML* sender, TArgs*, TValue* result) {
    // The nested call gets an argument list of its own and writes into the same result.
    TArgs args;
    args.FunctionName = "Eval";
    args.AddArg()->SetString("Again");
    BuiltinEval(sender, &args, result);
}

TEST_F(BuiltinsArray, SelfEvaluationFailsInsteadOfExhaustingTheStack) {
    Host.Owner.Table.Register("Again", EvalAgain);
    Host.Sources["Again;"] = [] { return Block(Expr({Call("Again", false)})); };
    const TCallResult r = CallBuiltin(BuiltinEval, "Eval", {S("Again")});
    // The message carries the function name once, although the error passes through every nested
    // call on its way out.
    EXPECT_EQ(r.Error, "入れ子の評価が深すぎます:Eval");
    // Nesting is counted back down: a plain evaluation works again.
    EXPECT_EQ(CallBuiltin(BuiltinEval, "Eval", {S("1 + 2")}).Text, "3");
}

TEST_F(BuiltinsArray, DebugWatchAndTrace) {
    // Foo's handler is never run; Trace needs only a registered name and a call to it in the
    // host's tree.
    Host.Owner.Table.Register("Foo", BuiltinDie);
    Host.Root = Block(Expr({Call("Foo", false)}));
    TToken* call = Host.Root->Child(0)->Token(0);

    // Without the output list nothing is written, but trace still checks the name.
    CallBuiltin(BuiltinDebug, "Debug", {S("a"), N(1)});
    EXPECT_EQ(CallBuiltin(BuiltinTrace, "Trace", {N(1), S("Foo")}).Error, "");
    EXPECT_EQ(call->Trace, nullptr);
    EXPECT_EQ(CallBuiltin(BuiltinTrace, "Trace", {N(1), S("Bar")}).Error, "存在しない関数名です(Bar):Trace");
    EXPECT_EQ(Host.DebugLines.Count(), 0);

    Host.WithDebugLines = true;
    CallBuiltin(BuiltinDebug, "Debug", {S("a"), N(1)});
    ASSERT_EQ(Host.DebugLines.Count(), 1);
    EXPECT_EQ(Host.DebugLines.Get(0), "a, 1");
    CallBuiltin(BuiltinTrace, "Trace", {N(1), S("Foo")});
    // Tracing marks the call's own token with the list to write to, and switching it off clears
    // the mark.
    EXPECT_EQ(call->Trace, &Host.DebugLines);
    CallBuiltin(BuiltinTrace, "Trace", {N(0), S("Foo")});
    EXPECT_EQ(call->Trace, nullptr);

    TVarPtr v = NewVariable();
    CallBuiltin(BuiltinWatch, "Watch", {N(1), V(v.get())});
    // The assignment itself notifies the host's watcher, which adds the line.
    v->SetNumber(4);
    ASSERT_EQ(Host.DebugLines.Count(), 2);
    EXPECT_EQ(Host.DebugLines.Get(1), "** 4");
    CallBuiltin(BuiltinWatch, "Watch", {N(0), V(v.get())});
    v->SetNumber(5);
    EXPECT_EQ(Host.DebugLines.Count(), 2);
}

TEST_F(BuiltinsArray, ArgCheckAndDie) {
    EXPECT_EQ(CallBuiltin(BuiltinArgCheck, "ArgCheck", {S("S")}).Error,
              "マクロ関数内でなければ利用できません:ArgCheck");
    // ArgCheck examines the arguments of the macro function in progress, so a scope with one text
    // argument stands for such a call.
    TArgs* callArgs = Vars->PushScope();
    callArgs->AddArg()->SetString("x");
    EXPECT_EQ(CallBuiltin(BuiltinArgCheck, "ArgCheck", {S("S")}).Text, "");
    // A mismatch is returned as a message in the result, not raised as an error.
    EXPECT_NE(CallBuiltin(BuiltinArgCheck, "ArgCheck", {S("SS")}).Text, "");
    Vars->PopScope();
    EXPECT_EQ(CallBuiltin(BuiltinDie, "Die", {S("stop")}).Error, "stop");
    CallBuiltin(BuiltinPause, "Pause", {});
    EXPECT_EQ(Host.Pauses, 1);
}

}  // namespace
