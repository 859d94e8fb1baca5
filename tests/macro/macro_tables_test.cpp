// Argument lists and their signature check, the function table and the variable tables
// with their scopes.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_func_table.h"
#include "macro/macro_node.h"
#include "macro/macro_variables.h"
#include "platform/faults.h"
#include "platform/text_codec.h"

namespace {

void BuiltinA(TBaseBiML*, TArgs*, TValue*) {}
void BuiltinB(TBaseBiML*, TArgs*, TValue*) {}

std::unique_ptr<TConstant> NumberConstant(double x) {
    auto c = std::make_unique<TConstant>();
    c->SetNumber(x);
    return c;
}

// Shared, because the table keeps a share of each node it is given; the tests watch through weak
// pointers for the moment the last share goes.
std::shared_ptr<TNode> FunctionNode() { return std::make_shared<TNode>(TNode::ntFunction); }

// One argument: "ref" is passed by reference, anything else is a copy holding that text
// ("#n" a number).
struct TArgsFixture {
    // Owns the variables passed by reference. It is declared before Args so that the list, which
    // is given bare pointers to them, is destroyed first. Growing the vector moves the owning
    // pointers, not the variables.
    std::vector<TVarPtr> Callers;
    TArgs Args;
    explicit TArgsFixture(const std::vector<std::string>& arguments) {
        Args.FunctionName = "substr";
        for (const std::string& a : arguments) {
            if (a == "ref") {
                Callers.push_back(NewVariable());
                Args.AddArg(Callers.back().get());
            } else if (!a.empty() && a[0] == '#') {
                // The test above keeps an empty text from being indexed. "#2.5" passes the number
                // 2.5, while "1e300" without the mark stays a text that the check has to evaluate.
                Args.AddArg()->SetNumber(std::stod(a.substr(1)));
            } else {
                Args.AddArg()->SetString(a);
            }
        }
    }
};

// Arguments that any value passes are not made variables by the check: texts and numbers
// given in place stay in place for the built-in to read.
TEST(MacroArgs, CheckArgsLeavesInPlaceArgumentsInPlace) {
    for (const char* signature : {"*", "**", "S*", "*N"}) {
        SCOPED_TRACE(signature);
        TArgs args;
        TValue text, number;
        text.SetString("KabuIdo1");
        number.SetNumber(7);
        // Values given this way can stay in the list without a variable of their own, which
        // InlineText and InlineNumber report by returning true; a check that built variables for
        // them would make those calls fail below.
        ASSERT_TRUE(args.AddScalarArg(text));
        ASSERT_TRUE(args.AddScalarArg(number));
        ASSERT_TRUE(args.AddScalarArg(text));
        EXPECT_TRUE(args.CheckArgs(signature, false));
        std::string_view view;
        double x = 0;
        EXPECT_TRUE(args.InlineText(0, view));
        EXPECT_EQ(view, "KabuIdo1");
        EXPECT_TRUE(args.InlineNumber(1, x));
        EXPECT_EQ(x, 7);
        EXPECT_TRUE(args.InlineText(2, view));
    }
}

TEST(MacroArgs, CheckArgsMessagesFollowTheSignature) {
    struct Case {
        // Letters are matched to arguments by place: capitals are required and small letters
        // optional, so "SIi" needs at least 2. A star after a letter repeats it for the rest, so
        // in "VSI*" the third to fifth arguments must all be integers and "q" fails as the fifth;
        // a leading star or a "-" takes any value.
        const char* signature;
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {"SIi", {"abc"}, "引数が 2 個以上必要です"},
        {"NN", {"#1"}, "引数が 2 個必要です"},
        {"SSn", {"x"}, "引数が 2 個以上必要です"},
        {"N", {"#1", "abc", "def"}, ""},  // surplus arguments are not checked
        {"SIi", {"abc", "#2.5", "x"}, "第 3 引数が整数値として評価できません"},
        {"I", {"1e300"}, "第 1 引数が整数値として評価できません"},
        {"SN", {"x", "abc"}, "第 2 引数が数値として評価できません"},
        {"sn", {"x", " 12"}, ""},
        {"V", {"x"}, "第 1 引数は変数や配列要素でなければなりません"},
        {"V*", {"ref", "ref", "x"}, "第 3 引数は変数や配列要素でなければなりません"},
        {"VSI*", {"ref", "x", "#1", "#2", "q"}, "第 5 引数が整数値として評価できません"},
        {"*N", {"a", "b"}, "第 2 引数が数値として評価できません"},
        {"*N", {"a", "#1", "b"}, ""},
        {"**", {"a", "#1", "ref"}, ""},
        {"I-I", {"#1", "x", "y"}, "第 3 引数が整数値として評価できません"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        TArgsFixture f(c.arguments);
        // Starts with a text that no case expects, so a passing check is seen to empty the message
        // and not just leave it alone.
        std::string message = "unchanged";
        const bool passed = f.Args.CheckArgs(c.signature, false, &message);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(passed, message.empty());
        if (*c.message) {
            try {
                // The same list is checked again, this time asking for an exception. Its text is
                // the returned message followed by the function name held in the list, and its
                // line and position are zero.
                f.Args.CheckArgs(c.signature, true);
                ADD_FAILURE() << "no error raised";
            } catch (const EExecError& e) {
                EXPECT_EQ(std::string(e.what()), std::string(c.message) + ": substr関数");
                EXPECT_EQ(e.Line, 0);
                EXPECT_EQ(e.Position, 0);
            }
        }
    }
}

TEST(MacroArgs, ReferencesAreTheCallersVariablesAndSurviveTheList) {
    TVarPtr caller = NewVariable();
    TVariable* copy = nullptr;
    {
        TArgs args;
        EXPECT_TRUE(args.IsArray());
        // A reference is entered as the caller's variable itself, so the same pointer comes back;
        // the call without an argument makes a new variable that belongs to the list and has it as
        // Parent.
        EXPECT_EQ(args.AddArg(caller.get()), caller.get());
        copy = args.AddArg();
        copy->SetNumber(2);
        EXPECT_TRUE(args.IsReference(0));
        EXPECT_FALSE(args.IsReference(1));
        EXPECT_FALSE(args.IsReference(2));
        EXPECT_FALSE(args.IsReference(-1));
        EXPECT_EQ(copy->Parent, &args);
        EXPECT_EQ(args.ArrayCount(), 2);
        args.ElementAt(0)->SetString("set by the built-in");
        // A macro that overwrites its argument array drops the entries, never the
        // caller's variable.
        args.SetNumber(0);
    }
    EXPECT_EQ(caller->AsString(), "set by the built-in");
    // The list did not make itself the Parent of the referenced variable, so nothing here points
    // back to the list after its end.
    EXPECT_EQ(caller->Parent, nullptr);
}

// The sorted list with its add and delete opened up, checked against a plain sorted vector
// that inserts each name at its binary-searched place.
class TOpenSortedStrings : public TSortedStrings<int> {
public:
    using TSortedStrings<int>::TSortedStrings;
    int& Append(const std::string& name, int item) { return AppendEntry(name, item); }
    int32_t Add(const std::string& name, int item) { return AddEntry(name, item); }
    void Delete(int32_t index) { DeleteEntry(index); }
};

// Stays in order at all times by inserting at the searched place. It orders by CompareMacroNames,
// so the test holds the list to that rule and does not test the rule itself.
struct TSortedModel {
    bool CaseSensitive;
    std::vector<std::pair<std::string, int>> Entries;
    int32_t Place(const std::string& name, bool& found) const {
        // Entries before lo sort below the name and those from hi on do not. When the two meet, lo
        // is the first entry not below it: the name's own place if present, else the point where
        // it has to be inserted.
        size_t lo = 0, hi = Entries.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (CompareMacroNames(Entries[mid].first, name, CaseSensitive) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        found = lo < Entries.size() && CompareMacroNames(Entries[lo].first, name, CaseSensitive) == 0;
        return static_cast<int32_t>(lo);
    }
};

// Adds, look-ups, positional reads and deletes in a long pseudo-random mix: the order a
// list shows (after a few adds or after many) and every look-up match the plain model.
TEST(MacroSortedStrings, OrderAndLookupsMatchAPlainSortedList) {
    // Letters in both cases, punctuation, digits and a double-byte character whose trail
    // byte is a letter ("\x83\x41", katakana a) next to that letter alone.
    const std::vector<std::string> pieces = {"a", "A", "b", "B", "_", "1", "9", "\x83\x41", "\x83\x61", "z"};
    for (const bool caseSensitive : {false, true}) {
        SCOPED_TRACE(caseSensitive);
        TOpenSortedStrings list(caseSensitive);
        TSortedModel model{caseSensitive, {}};
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so the lowest eight are
            // dropped before the remainder is taken. The fixed seed makes each run the same; n
            // must not be 0.
            return (seed >> 8) % n;
        };
        auto expectSame = [&] {
            ASSERT_EQ(list.Count(), static_cast<int32_t>(model.Entries.size()));
            for (int32_t i = 0; i < list.Count(); ++i) {
                ASSERT_EQ(list.Strings(i), model.Entries[static_cast<size_t>(i)].first) << i;
                ASSERT_EQ(list.Objects(i), model.Entries[static_cast<size_t>(i)].second) << i;
            }
        };
        for (int step = 0; step < 6000; ++step) {
            std::string name;
            // One to three of ten pieces give 1110 spellings at most, so in 6000 steps names come
            // up again often and the paths for present names are exercised along with those for
            // new ones.
            for (uint32_t k = next(3) + 1; k > 0; --k) name += pieces[next(static_cast<uint32_t>(pieces.size()))];
            bool found = false;
            // Worked out before the list or the model changes, so place is both the insertion
            // point for a new name and the position of one already there.
            const int32_t place = model.Place(name, found);
            // Phases of adds and look-ups alone leave many names waiting; mixed phases
            // read positions between a few adds.
            const bool addsOnly = (step / 400) % 2 == 0;
            uint32_t op = next(100);
            // In an adds-only phase the rolls 55 to 77 become look-ups and 78 to 99 join the adds,
            // so about 77 in 100 steps add and 23 look up, with no positional read until the last
            // step of the phase.
            if (addsOnly && op >= 55) op = op < 78 ? 60 : 0;  // a look-up by name, or an add
            if (step % 400 == 399) op = 90;  // the whole order
            if (op < 55) {
                const int kept = list.Append(name, step);
                if (!found) model.Entries.insert(model.Entries.begin() + place, {name, step});
                // When the name is already present the model is left as it is, so this also proves
                // that the list kept its first item and ignored step.
                EXPECT_EQ(kept, model.Entries[static_cast<size_t>(place)].second);
            } else if (op < 60) {
                EXPECT_EQ(list.Add(name, step), place);
                if (!found) model.Entries.insert(model.Entries.begin() + place, {name, step});
            } else if (op < 78) {
                const int* item = list.FindItem(name);
                ASSERT_EQ(item != nullptr, found) << name;
                if (found) {
                    EXPECT_EQ(*item, model.Entries[static_cast<size_t>(place)].second);
                }
            } else if (op < 80) {
                // Find reports a place even for a missing name, namely where it would go, whereas
                // IndexOf answers -1.
                int32_t index = -1;
                EXPECT_EQ(list.Find(name, index), found);
                EXPECT_EQ(index, place);
                EXPECT_EQ(list.IndexOf(name), found ? place : -1);
            } else if (op < 90) {
                if (model.Entries.empty()) continue;
                const auto at = static_cast<int32_t>(next(static_cast<uint32_t>(model.Entries.size())));
                list.Delete(at);
                model.Entries.erase(model.Entries.begin() + at);
            } else if (op < 93) {
                expectSame();
            }
        }
        expectSame();
        // Guards against a mix in which deletes keep the list so short that the comparison means
        // little.
        EXPECT_GT(model.Entries.size(), 100u);
    }
}

// Names that compare equal must hash alike, however their bytes fall in the eight-byte
// runs the hash folds at once: long names of ASCII and double-byte characters whose trail
// bytes are letters, each against a twin with the case of its other letters flipped.
TEST(MacroSortedStrings, NamesThatCompareEqualHashAlike) {
    const std::vector<std::string> pieces = {"a", "Z", "k", "_", "7", "\x83\x41", "\x83\x61", "\x81\x7a", "\xb1", "Qx"};
    uint32_t seed = 777;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 20000; ++step) {
        std::string name;
        // Zero to thirteen pieces of one or two bytes: the empty name can occur, and a name of the
        // full 26 bytes fills three eight-byte runs with two bytes left over.
        for (uint32_t k = next(14); k > 0; --k) name += pieces[next(static_cast<uint32_t>(pieces.size()))];
        std::string twin = name;
        for (size_t i = 0; i < twin.size(); ++i) {
            const auto c = static_cast<unsigned char>(twin[i]);
            // Flipping the case bit of a trail byte would give another character: \x83\x41 and
            // \x83\x61 are two different ones, though the bytes 41 and 61 alone are A and a.
            if (IsSjisLeadByte(c)) {
                ++i;  // the trail byte stays as it is
            } else if (std::isalpha(c) && next(2) == 0) {
                twin[i] = static_cast<char>(c ^ 0x20);
            }
        }
        ASSERT_EQ(CompareMacroNames(name, twin, false), 0) << name << " " << twin;
        EXPECT_EQ(HashMacroName(name, false), HashMacroName(twin, false)) << name << " " << twin;
    }
}

TEST(MacroFuncTable, RegisterInsertsOrReplacesInPlace) {
    TFuncTable table(false);
    // This index stays good through the next two calls because "abs" sorts before "PI" and "zz";
    // an entry inserted in front of it would shift it.
    const int32_t abs = table.Register("abs", &BuiltinA);
    table.Register("zz", NumberConstant(1));
    const int32_t pi = table.Register("PI", NumberConstant(3.14));
    EXPECT_EQ(table.IndexOf("ABS"), table.IndexOf("abs"));
    EXPECT_EQ(table.KindOf(abs), TFuncTable::fkBuiltin);
    EXPECT_EQ(table.Handler(abs), &BuiltinA);
    EXPECT_EQ(table.Constant(abs), nullptr);

    // Same name in other case: same place and spelling, new object and kind.
    EXPECT_EQ(table.Register("Abs", NumberConstant(9)), table.IndexOf("abs"));
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Strings(table.IndexOf("abs")), "abs");
    EXPECT_EQ(table.KindOf(table.IndexOf("abs")), TFuncTable::fkConstant);
    EXPECT_EQ(table.Constant(table.IndexOf("abs"))->AsNumber(), 9);
    EXPECT_EQ(table.Handler(table.IndexOf("abs")), nullptr);
    (void)pi;

    TFuncTable cased(true);
    cased.Register("f", &BuiltinA);
    cased.Register("F", &BuiltinB);
    EXPECT_EQ(cased.Count(), 2);
    EXPECT_EQ(cased.Handler(cased.IndexOf("F")), &BuiltinB);
    EXPECT_EQ(cased.IndexOf("g"), -1);
    EXPECT_EQ(cased.Strings(0), "f");  // lower case first when the names differ only in case
}

TEST(MacroFuncTable, IndexesOutsideTheTableAreRefused) {
    TFuncTable table(false);
    table.Register("a", &BuiltinA);
    EXPECT_THROW(table.KindOf(1), ERangeError);
    EXPECT_THROW(table.KindOf(-1), ERangeError);
    EXPECT_THROW(table.Strings(5), ERangeError);
    EXPECT_THROW(table.Handler(1), ERangeError);
    EXPECT_THROW(table.Node(-3), ERangeError);
}

TEST(MacroFuncTable, RemovingMacroFunctionsRestoresShadowedEntries) {
    TFuncTable table(false);
    table.Register("max", &BuiltinA);
    table.Register("Big", NumberConstant(100));
    table.Register("other", &BuiltinB);

    // Weak pointers see the nodes without keeping them alive. Once the block below ends, the table
    // holds the only shares, so all three must expire when it lets them go.
    std::weak_ptr<TNode> maxNode, bigNode, ownNode;
    {
        auto n1 = FunctionNode(), n2 = FunctionNode(), n3 = FunctionNode();
        maxNode = n1;
        bigNode = n2;
        ownNode = n3;
        table.Register("MAX", n1);
        table.Register("big", n2);
        table.Register("mine", n3);
    }
    EXPECT_EQ(table.KindOf(table.IndexOf("max")), TFuncTable::fkMacroFunction);
    EXPECT_EQ(table.Node(table.IndexOf("max")), maxNode.lock().get());
    EXPECT_EQ(table.KindOf(table.IndexOf("big")), TFuncTable::fkMacroFunction);

    table.RemoveMacroFunctions();
    EXPECT_TRUE(maxNode.expired());
    EXPECT_TRUE(bigNode.expired());
    EXPECT_TRUE(ownNode.expired());
    EXPECT_EQ(table.IndexOf("mine"), -1);
    ASSERT_GE(table.IndexOf("max"), 0);
    EXPECT_EQ(table.Handler(table.IndexOf("max")), &BuiltinA);
    ASSERT_GE(table.IndexOf("big"), 0);
    EXPECT_EQ(table.Constant(table.IndexOf("big"))->AsNumber(), 100);
    EXPECT_EQ(table.Strings(table.IndexOf("big")), "Big");
    EXPECT_EQ(table.Count(), 3);

    // A later run shadows again; a built-in registered over the shadowing function in
    // the meantime stays after the run.
    table.Register("max", FunctionNode());
    // Takes the place of the shadowing function, so the removal finds no macro function here and
    // must not bring back BuiltinA, the entry from before the shadowing.
    table.Register("max", &BuiltinB);
    table.RemoveMacroFunctions();
    EXPECT_EQ(table.Handler(table.IndexOf("max")), &BuiltinB);
}

TEST(MacroVarStrings, LookupCreatesOnlyWhenAskedOrAutomatic) {
    TVarStrings strict(false, false);
    bool ref = true;
    EXPECT_EQ(strict.Lookup("x", &ref), nullptr);
    EXPECT_FALSE(ref);
    // The fourth argument asks for creation in a table that does not create by itself; the third,
    // used for Arguments below, makes the new variable an argument list.
    TVariable* x = strict.Lookup("x", &ref, false, true);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Parent, nullptr);
    EXPECT_EQ(strict.Lookup("X"), x);
    TVariable* args = strict.Lookup("Arguments", nullptr, true, true);
    EXPECT_NE(dynamic_cast<TArgs*>(args), nullptr);

    TVarStrings automatic(true, true);
    TVariable* y = automatic.Lookup("y");
    ASSERT_NE(y, nullptr);
    EXPECT_NE(automatic.Lookup("Y"), y);
    EXPECT_EQ(automatic.Count(), 2);
}

TEST(MacroVarStrings, PutRefAndRemoveLeaveForeignVariablesAlone) {
    TVarStrings table(false, false);
    TVarPtr outside = NewVariable();
    outside->SetNumber(5);
    table.Lookup("a", nullptr, false, true)->SetNumber(1);
    const uint64_t before = table.ChangeCount();

    // Replaces the table's own variable a, of value 1, by the outside one. A pointer looked up
    // before this call is then out of date, which the raised change count lets its holder notice.
    table.PutRef("a", outside.get());
    table.PutRef("b", outside.get());
    bool ref = false;
    EXPECT_EQ(table.Lookup("a", &ref), outside.get());
    EXPECT_TRUE(ref);
    EXPECT_TRUE(table.IsRef(table.IndexOf("b")));
    EXPECT_GT(table.ChangeCount(), before);

    table.Remove("a");
    table.Remove("b");
    table.Remove("never");
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(outside->AsNumber(), 5);
    EXPECT_THROW(table.Variable(0), ERangeError);
}

TEST(MacroVarTable, ScopesSeeTheirOwnLocalsAndTheGlobals) {
    TVarTable table(false, false, "Arguments");
    EXPECT_EQ(table.CurrentScope(), nullptr);
    table.GetVar("g")->SetNumber(1);
    EXPECT_EQ(table.FindVar("G")->AsNumber(), 1);

    TArgs* outerArgs = table.PushScope();
    ASSERT_NE(outerArgs, nullptr);
    EXPECT_EQ(table.FindVar("arguments"), outerArgs);
    table.GetVar("local")->SetNumber(2);
    // The second argument makes the variable global although a scope is open, which is why the
    // inner scope finds g2 below but not local.
    table.GetVar("g2", true)->SetNumber(3);
    EXPECT_EQ(table.FindVar("local")->AsNumber(), 2);

    TArgs* innerArgs = table.PushScope();
    EXPECT_NE(innerArgs, outerArgs);
    EXPECT_EQ(table.FindVar("local"), nullptr);  // the caller's locals are not searched
    EXPECT_EQ(table.FindVar("g2")->AsNumber(), 3);
    EXPECT_EQ(table.FindVar("Arguments"), innerArgs);
    table.GetVar("g")->SetNumber(4);  // a local of the same name hides the global
    EXPECT_EQ(table.FindVar("g")->AsNumber(), 4);

    table.PopScope();
    EXPECT_EQ(table.FindVar("local")->AsNumber(), 2);
    EXPECT_EQ(table.FindVar("g")->AsNumber(), 1);
    table.PopScope();
    table.PopScope();  // none left: nothing
    EXPECT_EQ(table.CurrentScope(), nullptr);
    EXPECT_EQ(table.FindVar("local"), nullptr);
}

TEST(MacroVarTable, ScopesCopyTheCaseRuleAndAutoCreate) {
    TVarTable table(true, true, "#");
    table.PushScope();
    TVarStrings* scope = table.CurrentScope();
    EXPECT_TRUE(scope->CaseSensitive());
    EXPECT_TRUE(scope->AutoCreate);
    EXPECT_NE(scope->Lookup("v"), nullptr);
    EXPECT_EQ(table.FindVar("V"), nullptr);
    EXPECT_THROW(table.Scope(1), ERangeError);
}

TEST(MacroVarTable, PushScopeFailsBeyondTheDepthLimit) {
    TVarTable table(false, false, "Arguments");
    // The loop runs from 0 to MaxScopes inclusive, so MaxScopes + 1 scopes open; the next push
    // returns null and leaves the count as it was.
    for (int32_t i = 0; i <= TVarTable::MaxScopes; ++i) ASSERT_NE(table.PushScope(), nullptr) << i;
    EXPECT_EQ(table.PushScope(), nullptr);
    EXPECT_EQ(table.ScopeCount(), TVarTable::MaxScopes + 1);
}

// A popped scope's table and variables are reused by the next call: that call must find
// them as new ones, and a variable still held elsewhere must keep its value.
TEST(MacroVarTable, ANewScopeStartsEmptyWhateverTheLastOneLeft) {
    TVarTable table(false, false, "Arguments");
    // Counts the assignments to a variable it watches. If a reused variable still had this watch,
    // the SetNumber calls on the fresh ones below would show up here.
    struct TCountingWatcher : TVariableWatcher {
        int Reports = 0;
        void VariableAssigned(TVariable&) override { ++Reports; }
    } watcher;
    TArgs* args = table.PushScope();
    args->AddArg()->SetNumber(7);
    args->FunctionName = "f";
    TVariable* text = table.GetVar("text");
    text->SetString(std::string(1000, 'x'));
    text->SetWatch(&watcher);
    TVariable* array = table.GetVar("array");
    array->ElementAt(3)->SetNumber(1);
    array->KeyElement("k")->SetNumber(2);
    table.GetVar("number")->SetNumber(5);
    // Takes a second share in a variable of the scope. The scope must give that variable up
    // instead of reusing it, or a later call would write into the value held here.
    TVarPtr kept = SharedVariable(table.GetVar("kept"));
    kept->SetNumber(9);
    TVariable outside;
    outside.SetNumber(4);
    table.CurrentScope()->PutRef("byref", &outside);
    // The reused scope must not show this count again, or a look-up remembered from the last call
    // could pass for a current one.
    const uint64_t change = table.CurrentScope()->ChangeCount();
    table.PopScope();
    EXPECT_EQ(kept->AsNumber(), 9);
    EXPECT_EQ(outside.AsNumber(), 4);

    for (int call = 0; call < 3; ++call) {
        args = table.PushScope();
        ASSERT_NE(args, nullptr);
        TVarStrings* scope = table.CurrentScope();
        EXPECT_NE(scope->ChangeCount(), change);
        EXPECT_EQ(scope->Count(), 1);
        EXPECT_EQ(table.FindVar("Arguments"), args);
        EXPECT_TRUE(args->IsArray());
        EXPECT_EQ(args->ArrayCount(), 0);
        EXPECT_EQ(args->KeyCount(), 0);
        EXPECT_EQ(args->FunctionName, "");
        EXPECT_EQ(table.FindVar("text"), nullptr);
        EXPECT_EQ(table.FindVar("byref"), nullptr);
        // Five names, more than the three variables the first scope can hand on (text, array and
        // number), so that each of those has the chance to come back and be checked for leftovers.
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            TVariable* fresh = table.GetVar(name);
            EXPECT_NE(fresh, kept.get());
            EXPECT_EQ(fresh->Kind, TValue::vkUndefined) << name;
            EXPECT_EQ(fresh->Valid, 0) << name;
            EXPECT_EQ(fresh->Text, "") << name;
            EXPECT_EQ(fresh->Number, 0) << name;
            EXPECT_EQ(fresh->ArrayCount(), 0) << name;
            EXPECT_EQ(fresh->KeyCount(), 0) << name;
            EXPECT_EQ(fresh->Parent, nullptr) << name;
            fresh->SetNumber(call);
        }
        // An inner call while this one is open gets a scope of its own.
        TArgs* inner = table.PushScope();
        EXPECT_NE(inner, args);
        EXPECT_EQ(table.FindVar("a"), nullptr);
        table.GetVar("a")->SetString("inner");
        table.PopScope();
        EXPECT_EQ(table.FindVar("a")->AsNumber(), call);
        table.PopScope();
    }
    EXPECT_EQ(watcher.Reports, 0);  // the dropped variable's watch went with it
    EXPECT_EQ(kept->AsNumber(), 9);
}

TEST(MacroVarTable, VarNameNamesElementsFromTheirRoot) {
    TVarTable table(false, false, "Arguments");
    TVariable* a = table.GetVar("a");
    // Only the leaf is passed to VarName, so the path is put together from it upwards through the
    // parents to a root the table knows.
    TVariable* leaf = a->ElementAt(2)->KeyElement("k")->ElementAt(0);
    std::string name;
    EXPECT_TRUE(table.VarName(leaf, name));
    EXPECT_EQ(name, "a[2]{k}[0]");

    table.PushScope();
    TVariable* local = table.GetVar("loc");
    EXPECT_TRUE(table.VarName(local->ElementAt(1), name));
    EXPECT_EQ(name, "loc[1]");

    TVarPtr stray = NewVariable();
    // A root that is in no table makes the call return false, yet the path below that root is
    // still written to name.
    EXPECT_FALSE(table.VarName(stray->ElementAt(4), name));
    EXPECT_EQ(name, "[4]");
}

}  // namespace
