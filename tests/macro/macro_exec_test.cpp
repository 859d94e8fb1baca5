// The executor: statement nodes, jumps, the run loop with its message pump, stepping and
// breakpoints, hooks, nested evaluations, on trees built by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro/macro_args.h"
#include "macro_exec_fixture.h"

namespace {

// $name++ as a statement (C style: variables come into being on first use).
std::unique_ptr<TNode> Bump(const std::string& name) { return Expr({Glob(name), Op('i')}); }
// Expression trees hold their tokens in postfix order, so the target comes first, then the value,
// then the operator. $i = 0 is built as $i, 0, =.
std::unique_ptr<TNode> Set(const std::string& name, const char* number) {
    return Expr({Glob(name), Num(number), Op('=')});
}
// Leaves the comparison as the value of the expression, so the node can serve as the test child of
// a loop or an if.
std::unique_ptr<TNode> Less(const std::string& name, const char* number) {
    return Expr({Glob(name), Num(number), Op('<')});
}

// The number in a global, 0 when it was never created.
double NumberOf(TExec& exec, const std::string& name) {
    // A missing variable and one that holds 0 look the same here. Tests that must prove a
    // statement never ran compare Global with nullptr instead.
    TVariable* variable = Global(exec, name);
    return variable ? variable->AsNumber() : 0;
}

// With no statement to enter, the first Execute already reports the end: it returns true, sets the
// mode to emStopped and leaves no current node.
TEST(MacroExec, EmptyMacroCompletesAtOnce) {
    TTestOwner owner(false);
    auto root = Block();
    TExec exec(&owner, nullptr, root.get());
    exec.Mode = TExec::emRunning;
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(exec.Mode, TExec::emStopped);
    EXPECT_EQ(exec.Node, nullptr);
}

TEST(MacroExec, LoopsTestBeforeOrAfterTheirBody) {
    struct TCase {
        const char* Name;
        std::unique_ptr<TNode> Loop;
        double Runs;
    };
    // The cases own their trees through unique_ptr and so can only be moved. That is why they are
    // pushed one by one, and why the loop below takes them by non-const reference.
    std::vector<TCase> cases;
    // A pre-test loop has its condition as the first child and its body after it.
    cases.push_back({"while (0)", Stmt(TNode::ntPreLoop, 0, Expr({Num("0")}), Bump("$n")), 0});
    // A post-test loop is the other way round: the body comes first and the last child is the
    // condition, so the body runs once even when the test fails at once.
    cases.push_back({"do while (0)", Stmt(TNode::ntPostLoop, 0, Bump("$n"), Expr({Num("0")})), 1});
    // An extra value of 1 turns the meaning of the final test round: the loop ends when it is
    // true, as in repeat until.
    cases.push_back({"repeat until 1", Stmt(TNode::ntPostLoop, 1, Bump("$n"), Expr({Num("1")})), 1});
    cases.push_back({"while ($i < 3)", Stmt(TNode::ntPreLoop, 0, Less("$i", "3"), Bump("$i"), Bump("$n")), 3});
    // The increment sits inside the test, so $i is 1, 2 and 3 at the three tests. The third fails,
    // after the body has run three times.
    cases.push_back({"do while (++$i < 3)",
                     Stmt(TNode::ntPostLoop, 0, Bump("$n"), Expr({Glob("$i"), Op('I'), Num("3"), Op('<')})), 3});
    // The first three children of a for are start, test and step, and the body follows them,
    // although the step runs after the body.
    cases.push_back({"for ($i = 0; $i < 4; $i++)",
                     Stmt(TNode::ntFor, 0, Set("$i", "0"), Less("$i", "4"), Bump("$i"), Bump("$n")), 4});
    for (TCase& c : cases) {
        TTestOwner owner(false);
        auto root = Block(std::move(c.Loop));
        auto exec = RunTree(owner, root.get());
        EXPECT_EQ(NumberOf(*exec, "$n"), c.Runs) << c.Name;
    }
}

// The step is the node's extra value, 1 or -1. The counter ends one step past the limit, so 1 to 3
// leaves 4 and 3 downto 1 leaves 0. A loop that never enters its body, 1 to 0, leaves the counter
// at its start value.
TEST(MacroExec, ForToCountsFromStartToLimit) {
    struct TCase {
        const char* Name;
        const char* Start;
        const char* Limit;
        int32_t Step;
        double Runs;
        double Counter;
    } cases[] = {
        {"1 to 3", "1", "3", 1, 3, 4},
        {"3 downto 1", "3", "1", -1, 3, 0},
        {"1 to 0", "1", "0", 1, 0, 1},
        {"2 to 2", "2", "2", 1, 1, 3},
    };
    for (const TCase& c : cases) {
        // These trees follow the Pascal style, where the variables are declared by a var node
        // before the loop uses them.
        TTestOwner owner(true);
        // var i, n = 0; for i := start to limit do n := n + 1
        auto root = Block(Tokens(TNode::ntVar, {Glob("i"), Op('v'), Glob("n"), Num("0"), Op('c')}),
                          Stmt(TNode::ntForTo, c.Step, Expr({Glob("i"), Num(c.Start), Op('=')}), Expr({Num(c.Limit)}),
                               Empty(), Expr({Glob("n"), Glob("n"), Num("1"), Op('+'), Op('=')})));
        auto exec = RunTree(owner, root.get());
        EXPECT_EQ(NumberOf(*exec, "n"), c.Runs) << c.Name;
        EXPECT_EQ(NumberOf(*exec, "i"), c.Counter) << c.Name;
        // SaveStack belongs to the node and not to the executor, so whatever a finished loop left
        // on it would still be in the tree afterwards.
        EXPECT_EQ(root->Child(1)->SaveStack->Count(), 0) << c.Name;
    }
}

TEST(MacroExec, ForToReadsTheCounterAfreshAndTheLimitOnce) {
    TTestOwner owner(true);
    // for i := 1 to lim do begin n := n + 1; i := i + 1; lim := 10 end   (lim = 6)
    auto root = Block(Tokens(TNode::ntVar, {Glob("i"), Op('v'), Glob("n"), Num("0"), Op('c'), Glob("lim"), Num("6"), Op('c')}),
                      Stmt(TNode::ntForTo, 1, Expr({Glob("i"), Num("1"), Op('=')}), Expr({Glob("lim")}), Empty(),
                           Expr({Glob("n"), Glob("n"), Num("1"), Op('+'), Op('=')}),
                           Expr({Glob("i"), Glob("i"), Num("1"), Op('+'), Op('=')}),
                           Expr({Glob("lim"), Num("10"), Op('=')})));
    // The body adds 1 to i and the loop adds another, so i is 1, 3, 5 and then 7, which is past
    // the limit of 6. Reading lim again after the body set it to 10 would give two more rounds, n
    // = 5 and i = 11.
    auto exec = RunTree(owner, root.get());
    EXPECT_EQ(NumberOf(*exec, "n"), 3);  // i = 1, 3, 5
    EXPECT_EQ(NumberOf(*exec, "i"), 7);
}

TEST(MacroExec, ContinueRunsTheStepThenTheTest) {
    TTestOwner owner(false);
    // for ($i = 0; $i < 5; $i++) { if ($i == 2) continue; $n++; }
    auto root = Block(Stmt(TNode::ntFor, 0, Set("$i", "0"), Less("$i", "5"), Bump("$i"),
                           Stmt(TNode::ntIf, 0, Expr({Glob("$i"), Num("2"), Op('E')}), Jump(TNode::ntContinue)),
                           Bump("$n")),
                      // do { $j++; if ($j < 3) continue; $m++; } while ($j < 5);
                      Stmt(TNode::ntPostLoop, 0, Bump("$j"),
                           Stmt(TNode::ntIf, 0, Less("$j", "3"), Jump(TNode::ntContinue)), Bump("$m"), Less("$j", "5")));
    // In the for loop, continue at $i = 2 skips $n++ but must still run $i++, or $i would stay 2
    // for good; $n counts the rounds 0, 1, 3 and 4. In the do loop, continue goes to the test at
    // the end: $j = 1 and 2 skip $m++, while 3, 4 and 5 reach it.
    auto exec = RunTree(owner, root.get());
    EXPECT_EQ(NumberOf(*exec, "$n"), 4);
    EXPECT_EQ(NumberOf(*exec, "$i"), 5);
    EXPECT_EQ(NumberOf(*exec, "$j"), 5);
    EXPECT_EQ(NumberOf(*exec, "$m"), 3);
}

// if (c) then-part else else-part with several statements in each part.
TEST(MacroExec, IfRunsOnePart) {
    for (const char* condition : {"0", "1"}) {
        TTestOwner owner(false);
        // The extra value is the index of the first else child. With 3, child 0 is the condition,
        // 1 and 2 are the then-part and the rest is the else-part. With 0 there is no else-part
        // and all children after the condition belong together. An empty entry in either part is
        // passed over and does not end it.
        auto root = Block(Stmt(TNode::ntIf, 3, Expr({Num(condition)}), Bump("$t"), Bump("$t"), Bump("$e"), Bump("$e"),
                               Empty(), Bump("$e")),
                          Stmt(TNode::ntIf, 0, Expr({Num(condition)}), Bump("$u"), Empty(), Bump("$u")));
        auto exec = RunTree(owner, root.get());
        const bool taken = condition[0] == '1';
        EXPECT_EQ(NumberOf(*exec, "$t"), taken ? 2 : 0);
        EXPECT_EQ(NumberOf(*exec, "$e"), taken ? 0 : 3);
        EXPECT_EQ(NumberOf(*exec, "$u"), taken ? 2 : 0);
    }
}

// switch ($s) { case 1: $a++; [break;] case 2: $b++; default: $c++; }
std::unique_ptr<TNode> Switch(std::unique_ptr<TNode> selector, bool breakAfterFirst) {
    auto first = Block(Bump("$a"));
    if (breakAfterFirst) first->AddChild(Jump(TNode::ntBreak));
    // After the selector the children come in pairs of label and body, and an empty label marks
    // the default. The extra value 0 gives C rules, where a body runs on into the next one; 1
    // gives the rules of a Pascal case.
    return Stmt(TNode::ntSelect, 0, std::move(selector), Expr({Num("1")}), std::move(first), Expr({Num("2")}),
                Block(Bump("$b")), Empty(), Block(Bump("$c")));
}

TEST(MacroExec, SwitchFallsThroughUntilBreak) {
    struct TCase {
        const char* Selector;
        bool Break;
        double A, B, C;
    } cases[] = {
        {"1", false, 1, 1, 1}, {"2", false, 0, 1, 1}, {"9", false, 0, 0, 1},
        {"1", true, 1, 0, 0},  {"2", true, 0, 1, 1},
    };
    // Selector 2 gives the same result with and without the break, because the break stands in the
    // body of label 1 only. Selector 9 matches no label and starts at the default.
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        auto root = Block(Switch(Expr({Num(c.Selector)}), c.Break));
        auto exec = RunTree(owner, root.get());
        EXPECT_EQ(NumberOf(*exec, "$a"), c.A) << c.Selector << c.Break;
        EXPECT_EQ(NumberOf(*exec, "$b"), c.B) << c.Selector << c.Break;
        EXPECT_EQ(NumberOf(*exec, "$c"), c.C) << c.Selector << c.Break;
        // The switch must clear its own stack whether it was left by a break or ran through its
        // last body.
        EXPECT_EQ(root->Child(0)->SaveStack->Count(), 0);
    }
}

// $u is never assigned. It has to match the label 0, as comparing it with == would, and must not
// match just any label, which the 5 shows.
TEST(MacroExec, UndefinedSelectorMatchesLikeTheEqualityOperator) {
    struct TCase {
        const char* Label;
        double Runs;
    } cases[] = {{"5", 0}, {"0", 1}};
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        // switch ($undefined) { case label: $n++; }
        auto root = Block(Stmt(TNode::ntSelect, 0, Expr({Glob("$u")}), Expr({Num(c.Label)}), Block(Bump("$n"))));
        auto exec = RunTree(owner, root.get());
        EXPECT_EQ(NumberOf(*exec, "$n"), c.Runs) << c.Label;
    }
}

TEST(MacroExec, CaseRunsExactlyOneBranch) {
    struct TCase {
        const char* Selector;
        double A, B, C;
    } cases[] = {{"1", 1, 0, 0}, {"2", 1, 0, 0}, {"3", 0, 1, 0}, {"7", 0, 0, 1}};
    // Label 1 has an empty body and so shares the one of label 2: selectors 1 and 2 both run $a++.
    // A body that isn't empty ends the case, so nothing falls through to $b++ or $c++.
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        // case s of 1, 2: a; 3: b; else c end
        auto root = Block(Stmt(TNode::ntSelect, 1, Expr({Num(c.Selector)}), Expr({Num("1")}), Empty(), Expr({Num("2")}),
                               Bump("$a"), Expr({Num("3")}), Bump("$b"), Empty(), Bump("$c")));
        auto exec = RunTree(owner, root.get());
        EXPECT_EQ(NumberOf(*exec, "$a"), c.A) << c.Selector;
        EXPECT_EQ(NumberOf(*exec, "$b"), c.B) << c.Selector;
        EXPECT_EQ(NumberOf(*exec, "$c"), c.C) << c.Selector;
    }
}

// A case with extra value 1 is no target for break, so the jump goes on to the loop around it.
// That is the only way out of this while (1).
TEST(MacroExec, BreakInACaseLeavesTheLoopAndItsSelector) {
    TTestOwner owner(false);
    // while (1) { $i++; case $i of 3: break; end; $n++; }
    auto root = Block(Stmt(TNode::ntPreLoop, 0, Expr({Num("1")}), Bump("$i"),
                           Stmt(TNode::ntSelect, 1, Expr({Glob("$i")}), Expr({Num("3")}), Jump(TNode::ntBreak)),
                           Bump("$n")));
    // Rounds 1 and 2 reach $n++; in round 3 the break leaves before it, hence $i = 3 and $n = 2.
    auto exec = RunTree(owner, root.get());
    EXPECT_EQ(NumberOf(*exec, "$i"), 3);
    EXPECT_EQ(NumberOf(*exec, "$n"), 2);
    // The jump passes through the case without finishing it, so the case's stack has to be cleared
    // on the way out to the loop.
    EXPECT_EQ(root->Child(0)->Child(2)->SaveStack->Count(), 0);
}

TEST(MacroExec, JumpsOutsideTheirStatementFail) {
    struct TCase {
        const char* Name;
        std::unique_ptr<TNode> Root;
        const char* Message;
    };
    std::vector<TCase> cases;
    cases.push_back({"break", Block(Jump(TNode::ntBreak)), "ループの外にbreak文があるようです"});
    cases.push_back({"continue", Block(Jump(TNode::ntContinue)), "ループの外にcontinue文があるようです"});
    cases.push_back({"return", Block(Jump(TNode::ntReturn)), "関数の外にreturn文があるようです"});
    // Unlike a switch, a case does not accept a break, so without a loop around it this is the
    // same error as a bare break.
    cases.push_back({"break in a case",
                     Block(Stmt(TNode::ntSelect, 1, Expr({Num("1")}), Expr({Num("1")}), Jump(TNode::ntBreak))),
                     "ループの外にbreak文があるようです"});
    // The search for an enclosing loop must end at the function's own statements. The caller's
    // loop is running but does not count.
    cases.push_back({"break in a function called from a loop",
                     Block(Stmt(TNode::ntPreLoop, 0, Expr({Num("1")}), Expr({Call("f", false)}))),
                     "ループの外にbreak文があるようです"});
    cases.push_back({"continue in a function called from a loop",
                     Block(Stmt(TNode::ntPreLoop, 0, Expr({Num("1")}), Expr({Call("g", false)}))),
                     "ループの外にcontinue文があるようです"});
    for (TCase& c : cases) {
        TTestOwner owner(false);
        // Both functions are defined for each case, though only the last two cases call them.
        DefineFunction(owner, "f", 0, Jump(TNode::ntBreak));
        DefineFunction(owner, "g", 0, Jump(TNode::ntContinue));
        const TFailure failure = RunForFailure(owner, c.Root.get());
        EXPECT_EQ(failure.Message, c.Message) << c.Name;
        EXPECT_EQ(failure.Line, 5) << c.Name;
        EXPECT_EQ(failure.Position, 50) << c.Name;
    }
}

TEST(MacroExec, ReturnAndExitInFunctionsAndTheMainRoutine) {
    TTestOwner owner(false);
    // function f { while (1) { switch (6) { case 7: ; case 6: return; } } 8; }: the value is
    // the last one evaluated, the matching label
    DefineFunction(owner, "f", 0,
                   Stmt(TNode::ntPreLoop, 0, Expr({Num("1")}),
                        Stmt(TNode::ntSelect, 0, Expr({Num("6")}), Expr({Num("7")}), Empty(), Expr({Num("6")}),
                             Block(Jump(TNode::ntReturn)))),
                   Expr({Num("8")}));
    // function g { 5; exit/ret; 6; }: leaves the function only
    DefineFunction(owner, "g", 0, Expr({Num("5")}), Jump(TNode::ntExitRet), Expr({Num("6")}));
    auto root = Block(Expr({Glob("$f"), Call("f", false), Op('=')}), Expr({Glob("$g"), Call("g", false), Op('=')}),
                      Jump(TNode::ntExitRet), Set("$after", "1"));
    auto exec = RunTree(owner, root.get());
    // The return skips the 8 that follows the loop, so the value is 6 from the matching label. An
    // 8 here would mean that the return had only left the loop.
    EXPECT_EQ(NumberOf(*exec, "$f"), 6);
    // Child(0) is the loop in f and Child(1) its switch. The return leaves both at once, and the
    // switch must still clear its stack.
    EXPECT_EQ(owner.Table.Node(owner.Table.IndexOf("f"))->Child(0)->Child(1)->SaveStack->Count(), 0);
    // The value 5, evaluated before the jump, is the result of g, and the main routine goes on
    // with the assignment.
    EXPECT_EQ(NumberOf(*exec, "$g"), 5);
    EXPECT_EQ(Global(*exec, "$after"), nullptr);  // exit in the main routine ended the run
    // Leaving a function by a jump must close its variable scope just as running to its end does.
    EXPECT_EQ(exec->Vars->ScopeCount(), 0);
}

// Unlike ntExitRet in the test above, ntExit does not stop at the function: the caller's next
// statement is not run either. RunTree still expects true from Execute, so this counts as a normal
// end and not as a failure.
TEST(MacroExec, ExitInsideAFunctionEndsTheRun) {
    TTestOwner owner(false);
    DefineFunction(owner, "f", 0, Set("$in", "1"), Jump(TNode::ntExit), Set("$in", "2"));
    auto root = Block(Expr({Call("f", false)}), Set("$after", "1"));
    auto exec = RunTree(owner, root.get());
    EXPECT_EQ(NumberOf(*exec, "$in"), 1);
    EXPECT_EQ(Global(*exec, "$after"), nullptr);
    EXPECT_EQ(exec->Vars->ScopeCount(), 0);
}

// A loop of n rounds makes 2n + 2 statement entries (the loop, each test and body, the last
// test), the statement before it one more; the end of the run is a step too.
TEST(MacroExec, LongRunsPumpMessagesEvery1001StatementEntries) {
    struct TCase {
        const char* Rounds;
        bool Init;
        bool ProcMessages;
        int Pumps;
    } cases[] = {
        {"1500", true, true, 3},   // 3,003 entries
        {"999", true, true, 2},    // 2,001 entries, 2,002 steps
        {"999", false, true, 1},   // 2,000 entries, 2,001 steps
        {"1500", true, false, 0},  // pumping off
    };
    // A pump falls on each 1001st step. 3,003 entries give three; 2,001 entries give two only
    // because the end of the run is step 2,002; 2,000 entries stop at step 2,001, one short of the
    // second pump.
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        owner.ProcMessages = c.ProcMessages;
        auto root = Block(Stmt(TNode::ntPreLoop, 0, Less("$i", c.Rounds), Bump("$i")));
        // Without this statement $i starts undefined and counts from 0 all the same, so the number
        // of rounds stays equal and just one entry is missing.
        if (c.Init) root->Children.insert(root->Children.begin(), Set("$i", "0"));
        RunTree(owner, root.get());
        EXPECT_EQ(owner.Pumps, c.Pumps) << c.Rounds << c.Init << c.ProcMessages;
    }
}

TEST(MacroExec, SteppingStopsAtEveryStatementEntry) {
    TTestOwner owner(false);
    auto root = Block(Set("$a", "1"), Set("$b", "2"));
    // RunTree can't be used for stepping, as it expects one call of Execute to reach the end.
    TExec exec(&owner, nullptr, root.get());
    exec.Mode = TExec::emStepping;
    EXPECT_FALSE(exec.Execute());  // entered $a = 1
    EXPECT_EQ(exec.Node, root->Child(0));
    // The stop comes before the entered statement runs, so its variable does not exist yet.
    EXPECT_EQ(Global(exec, "$a"), nullptr);
    EXPECT_FALSE(exec.Execute());  // ran it, entered $b = 2
    EXPECT_EQ(exec.Node, root->Child(1));
    EXPECT_EQ(NumberOf(exec, "$a"), 1);
    // The mode was set once and holds over all three calls. The last one runs $b = 2 and returns
    // true, as reaching the end is not a stop.
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(NumberOf(exec, "$b"), 2);
}

TEST(MacroExec, SteppingAForToStopsAtEveryStatementEntry) {
    TTestOwner owner(true);
    // var i, n = 0; for i := 1 to 2 do n := n + i
    auto root = Block(Tokens(TNode::ntVar, {Glob("i"), Op('v'), Glob("n"), Num("0"), Op('c')}),
                      Stmt(TNode::ntForTo, 1, Expr({Glob("i"), Num("1"), Op('=')}), Expr({Num("2")}), Empty(),
                           Expr({Glob("n"), Glob("n"), Glob("i"), Op('+'), Op('=')})));
    // Child 2 of the loop is the empty entry, so the body is child 3.
    TNode* loop = root->Child(1);
    const std::vector<std::pair<TNode*, const char*>> names = {
        {root->Child(0), "var"}, {loop, "for"}, {loop->Child(0), "start"}, {loop->Child(1), "limit"},
        {loop->Child(3), "body"}};
    TExec exec(&owner, nullptr, root.get());
    exec.Mode = TExec::emStepping;
    std::string stops;
    // Each stop adds the name of its node and the value of n at that moment. A stop at a node
    // missing from the list would add a value without a name and so still break the comparison
    // below.
    while (!exec.Execute()) {
        for (const auto& name : names)
            if (exec.Node == name.first) stops += std::string(name.second) + " ";
        // At the first stop the var statement has not run and n does not exist, so the text begins
        // with "var" and no number.
        if (TVariable* n = Global(exec, "n")) stops += n->AsString() + ", ";
    }
    // Start and limit are entered once each. Advancing the counter and comparing it are no
    // statement entries, so one body stop follows directly on the other.
    EXPECT_EQ(stops, "var for 0, start 0, limit 0, body 0, body 1, ");
    EXPECT_EQ(NumberOf(exec, "n"), 3);
    EXPECT_EQ(NumberOf(exec, "i"), 3);
}

TEST(MacroExec, BreakpointStopsARunningMacroAndResumes) {
    TTestOwner owner(false);
    // while ($i < 3) { $i++; $n++ } with a breakpoint on $n++
    auto root = Block(Stmt(TNode::ntPreLoop, 0, Less("$i", "3"), Bump("$i"), Bump("$n")));
    // The flag is set on the tree node itself: child 0 of the root is the loop, and its child 2 is
    // $n++.
    root->Child(0)->Child(2)->Break = true;
    TExec exec(&owner, nullptr, root.get());
    exec.Mode = TExec::emRunning;
    // The stop comes before $n++ runs, so stop 0 sees 0, stop 1 sees 1 and stop 2 sees 2. Each new
    // call must first run the statement it stopped at; halting there again at once would leave $n
    // at 0. The fourth call finds the loop finished.
    for (int stop = 0; stop < 3; ++stop) {
        EXPECT_FALSE(exec.Execute()) << stop;
        EXPECT_EQ(exec.Node, root->Child(0)->Child(2));
        EXPECT_EQ(NumberOf(exec, "$n"), stop);
    }
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(NumberOf(exec, "$n"), 3);
}

// Built-ins are registered as plain function pointers and cannot capture anything, so they count
// in globals.
int g_init = 0, g_final = 0;
// A hook gets neither arguments nor a place for a result, so it must not use these pointers.
void InitHook(TBaseBiML*, TArgs* args, TValue* result) {
    EXPECT_EQ(args, nullptr);
    EXPECT_EQ(result, nullptr);
    ++g_init;
}
void FinalHook(TBaseBiML*, TArgs*, TValue*) { ++g_final; }

TEST(MacroExec, HooksAreCalledWhenRegistered) {
    TTestOwner owner(false);
    auto root = Block();
    TExec exec(&owner, nullptr, root.get());
    // The counters outlive a single test run and have to start from 0.
    g_init = g_final = 0;
    exec.CallInit();
    exec.CallFinal();
    // Calling a hook that is not registered does nothing and raises no error.
    EXPECT_EQ(g_init + g_final, 0);
    owner.Table.Register("*Init", &InitHook);
    owner.Table.Register("*Final", &FinalHook);
    // The executor was created before the hooks were registered, so they have to be looked up at
    // the time of the call.
    exec.CallInit();
    EXPECT_EQ(g_init, 1);
    EXPECT_EQ(g_final, 0);
    exec.CallFinal();
    EXPECT_EQ(g_final, 1);
}

TEST(MacroExec, GlobalArgumentArray) {
    struct TCase {
        const char* Argument;
        const char* Shown;
    } cases[] = {{"abc", "abc,x,y"}, {"", "x,y"}};
    for (const TCase& c : cases) {
        TTestOwner owner(true);
        owner.Argument = c.Argument;
        owner.ArgumentList = {"x", "y"};
        auto root = Block();
        TExec exec(&owner, nullptr, root.get());
        // The array is there before anything has run. The executor fills it from the owner's
        // argument and list, which are therefore set before it is created.
        TVariable* args = Global(exec, "PARAMSTR");
        ASSERT_NE(args, nullptr);
        // An empty argument keeps its place and the count stays 3; only the text leaves it out,
        // with no comma at the front.
        EXPECT_EQ(args->ArrayCount(), 3);
        EXPECT_EQ(args->AsString(), c.Shown);
    }
}

// ---------------------------------------------------------------------------------------
// Nested evaluations and changes made by built-ins during a run

TTestOwner* g_owner = nullptr;
// These point at locals of the running test. A test sets the ones its built-ins use after creating
// the objects and before calling Execute.
TExec* g_outer = nullptr;
TNode* g_nested = nullptr;

// Runs g_nested in a nested executor sharing the running table, as eval does.
void Nested(TBaseBiML*, TArgs*, TValue* result) {
    // The other tests pass nullptr here; the outer table makes the inner run see and change the
    // same variables, which is how $x gets back to the outer macro.
    TExec inner(g_owner, g_outer->Vars, g_nested);
    inner.Mode = TExec::emRunning;
    inner.Execute();
    result->SetNumber(1);
}

TEST(MacroExec, NestedEvaluationLeavesNoScopeOpen) {
    TTestOwner owner(false);
    owner.Table.Register("nested", &Nested);
    // function f { $x = 1; exit; }   function g { #v = 5; nested(); #v; }
    DefineFunction(owner, "f", 0, Set("$x", "1"), Jump(TNode::ntExit));
    // Three levels are open when f exits: g in the outer run, the nested run, and f in it. The
    // exit must end the nested run and close the scope of f, but not the scope of g.
    DefineFunction(owner, "g", 0, Expr({Loc("#v"), Num("5"), Op('=')}), Expr({Call("nested", false)}),
                   Expr({Loc("#v")}));
    auto nested = Block(Expr({Call("f", false)}));
    auto root = Block(Expr({Glob("$r"), Call("g", false), Op('=')}));
    TExec exec(&owner, nullptr, root.get());
    g_owner = &owner;
    g_outer = &exec;
    g_nested = nested.get();
    exec.Mode = TExec::emRunning;
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(NumberOf(exec, "$x"), 1);
    // The 5 is read from #v after the nested run. It would be lost if that run had closed the
    // scope of g, or if the scope of f were still the current one.
    EXPECT_EQ(NumberOf(exec, "$r"), 5);
    EXPECT_EQ(exec.Vars->ScopeCount(), 0);
}

// Rebinds the global $x to $y (as sort and grep bind their names).
void Rebind(TBaseBiML*, TArgs*, TValue*) {
    TVarTable& vars = *g_outer->Vars;
    // This changes which variable the name $x stands for and leaves the value of the former
    // variable alone.
    vars.PutRef("$x", vars.Lookup("$y"));
}

TEST(MacroExec, CachedVariableFollowsARebinding) {
    TTestOwner owner(false);
    owner.Table.Register("rebind", &Rebind);
    // $x = 1; $y = 42; for ($i = 0; $i < 2; $i++) { $r[$i] = $x; rebind(); }
    auto root = Block(Set("$x", "1"), Set("$y", "42"),
                      Stmt(TNode::ntFor, 0, Set("$i", "0"), Less("$i", "2"), Bump("$i"),
                           Expr({Glob("$i"), Elem("$r"), Glob("$x"), Op('=')}), Expr({Call("rebind", false)})));
    // The executor is made by hand and not by RunTree because the built-in needs its address
    // before the run starts.
    TExec exec(&owner, nullptr, root.get());
    g_outer = &exec;
    exec.Mode = TExec::emRunning;
    EXPECT_TRUE(exec.Execute());
    // The same $x token is evaluated in both rounds. Round 0 reads 1 and then rebinds; round 1
    // must read 42. Keeping the variable found in round 0 would give "1,1".
    EXPECT_EQ(Global(exec, "$r")->AsString(), "1,42");
}

// Drop $x, or the local #v, from its table in the middle of an expression (as sort and
// grep unbind their names); each returns 1.
void DropGlobal(TBaseBiML*, TArgs*, TValue* result) {
    g_outer->Vars->Remove("$x");
    result->SetNumber(1);
}
void DropLocal(TBaseBiML*, TArgs*, TValue* result) {
    // Called from f, so the current scope is the one that holds #v.
    g_outer->Vars->CurrentScope()->Remove("#v");
    result->SetNumber(1);
}
void RebindGlobal(TBaseBiML* sender, TArgs* args, TValue* result) {
    Rebind(sender, args, result);
    // Rebind sets no result, but the expression needs a number to add.
    result->SetNumber(1);
}

TEST(MacroExec, VariableOnTheStackOutlivesItsTableEntry) {
    struct TCase {
        const char* Name;
        std::vector<TTok> Statement;
        double Result;
    };
    // In postfix order $x is on the stack before the call removes or rebinds its name. The operand
    // must remain the old variable: 5 + 1 = 6 and 5 + 5 * 1 = 10. Reading $x only at the addition
    // would give 42 + 1 = 43 in the rebind case. In the fourth case the variable is the target of
    // an assignment, which must still work and yield 1.
    const std::vector<TCase> cases = {
        {"$r = $x + drop()", {Glob("$r"), Glob("$x"), Call("drop", false), Op('+'), Op('=')}, 6},
        {"$r = $x + $x * drop()",
         {Glob("$r"), Glob("$x"), Glob("$x"), Call("drop", false), Op('*'), Op('+'), Op('=')}, 10},
        {"$r = $x + rebind()", {Glob("$r"), Glob("$x"), Call("rebind", false), Op('+'), Op('=')}, 6},
        {"$r = ($x = drop())", {Glob("$r"), Glob("$x"), Call("drop", false), Op('='), Op('=')}, 1},
        {"$r = f()  with  f { #v = 5; #v + droplocal() }", {Glob("$r"), Call("f", false), Op('=')}, 6},
    };
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        owner.Table.Register("drop", &DropGlobal);
        owner.Table.Register("droplocal", &DropLocal);
        owner.Table.Register("rebind", &RebindGlobal);
        DefineFunction(owner, "f", 0, Expr({Loc("#v"), Num("5"), Op('=')}),
                       Expr({Loc("#v"), Call("droplocal", false), Op('+')}));
        // Each case needs its own owner and variables, since the built-ins take $x out of the
        // table or bind it to $y.
        auto root = Block(Set("$x", "5"), Set("$y", "42"), Expr(c.Statement));
        TExec exec(&owner, nullptr, root.get());
        g_outer = &exec;
        exec.Mode = TExec::emRunning;
        EXPECT_TRUE(exec.Execute()) << c.Name;
        EXPECT_EQ(NumberOf(exec, "$r"), c.Result) << c.Name;
    }
}

// Replaces the running function f with one whose value is 8 (as eval may define it anew).
void Redefine(TBaseBiML*, TArgs*, TValue*) { DefineFunction(*g_owner, "f", 0, Expr({Num("8")})); }

TEST(MacroExec, FunctionReplacedWhileRunningFinishesItsOldTree) {
    TTestOwner owner(false);
    owner.Table.Register("redefine", &Redefine);
    // The first statement of f replaces f in the table, and the 7 is still to come. The running
    // call must keep the old tree alive until it returns, as the table no longer refers to it.
    DefineFunction(owner, "f", 0, Expr({Call("redefine", false)}), Expr({Num("7")}));
    // for ($i = 0; $i < 2; $i++) $r[$i] = f();
    auto root = Block(Stmt(TNode::ntFor, 0, Set("$i", "0"), Less("$i", "2"), Bump("$i"),
                           Expr({Glob("$i"), Elem("$r"), Call("f", false), Op('=')})));
    // RunTree is enough here, because the built-in needs only the owner and not the executor.
    g_owner = &owner;
    auto exec = RunTree(owner, root.get());
    // The first call finishes its old tree and gives 7; the second looks f up anew and gives 8.
    EXPECT_EQ(Global(*exec, "$r")->AsString(), "7,8");
}

}  // namespace
