// The interpreter component: compile and run in both syntaxes, the error texts and places,
// registered functions and constants, stepping, pause and abort.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

namespace {

// Runs small scripts through the Pascal and C interpreters and checks what they print, where they
// stop and what state they leave. Script functions registered by Prepare write to the file-wide
// Output, and hooks count in InitCalls and FinalCalls, so a test reads the effects of a run from
// these shared variables. Prepare resets them and must come before the first run that a test
// measures; later runs on the same component add to the same Output. Run returns 0 when a run has
// ended, 2 when it is paused and 1 when another run is already active. A paused run stays in the
// component until a further Run or an Abort.
std::vector<std::string> Output;
int InitCalls = 0;
int FinalCalls = 0;

void OutHandler(TBaseBiML*, TArgs* args, TValue*) { Output.push_back(BuiltinText(args, 0)); }
void TwiceHandler(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(2 * BuiltinArg(args, 0)->AsNumber());
}
void FailHandler(TBaseBiML* sender, TArgs*, TValue*) { RaiseExecError(sender, "だめです"); }
void InitHook(TBaseBiML*, TArgs*, TValue*) { ++InitCalls; }
void FinalHook(TBaseBiML*, TArgs*, TValue*) { ++FinalCalls; }

template <class T>
void Prepare(T& biml) {
    Output.clear();
    InitCalls = FinalCalls = 0;
    // A new component allows pausing. Left on, a script error would keep the run paused and make
    // Run return 2, so tests that need pauses switch it back on after Prepare.
    biml.AllowPause = false;
    biml.AddFunction("out", OutHandler);
    biml.AddFunction("twice", TwiceHandler);
    biml.AddFunction("fail", FailHandler);
    biml.AddConstant("ANSWER", 42);
}

std::string Joined() {
    std::string text;
    for (const std::string& s : Output) text += (text.empty() ? "" : ",") + s;
    return text;
}

struct TRunCase {
    const char* Source;
    const char* Output;    // lines written by out(), comma-joined
    const char* Error;     // whole ErrorText
    // Zero-based, and compared only when Error is not empty.
    int32_t Line;
    // Zero-based offset into the whole text with line breaks counted, not a column within the
    // line.
    int32_t Pos;
};

template <class T>
void RunCases(const std::vector<TRunCase>& cases) {
    for (const TRunCase& c : cases) {
        T biml;
        Prepare(biml);
        // A syntax or execution error still gives 0 here, because without pausing a failed run
        // simply ends. The failure shows in ErrorText alone.
        EXPECT_EQ(biml.Run(c.Source), 0) << c.Source;
        EXPECT_EQ(Joined(), c.Output) << c.Source;
        EXPECT_EQ(biml.ErrorText, c.Error) << c.Source;
        if (*c.Error) {
            EXPECT_EQ(biml.ErrorLine(), c.Line) << c.Source;
            EXPECT_EQ(biml.ErrorPos(), c.Pos) << c.Source;
        }
        EXPECT_EQ(biml.Status(), 0);
        EXPECT_EQ(biml.Exec(), nullptr);
    }
}

}  // namespace

TEST(BimlTest, PascalProgramsGiveTheirOutputOrError) {
    // The places point at the offending token. In the call with three arguments it is the called
    // name f at 60, not the extra argument. In "x := y z" it is z at 13, where an operator was
    // expected, and for the undeclared x it is the assignment target at 6.
    RunCases<TBiMLp>({
        {"begin out(1 + 2) end", "3", "", 0, 0},
        {"var x; begin x := twice(ANSWER); out(x) end", "84", "", 0, 0},
        {"function f(a; b = 10); begin result := a + b end; begin out(f(1)); out(f(1, 2)) end", "11,3", "", 0,
         0},
        {"function f(a; b = 10); begin result := a + b end; begin out(f(1, 2, 3)) end", "",
         "実行エラー: マクロ関数呼び出しの引数が多すぎます", 0, 60},
        {"begin x := y z end", "", "構文エラー: 演算子が抜けているようです", 0, 13},
        {"begin x := 1 end", "", "実行エラー: xが定義されていません", 0, 6},
        {"begin\n  out(1);\n  fail(0)\nend", "1", "実行エラー: だめです", 2, 18},
        {"", "", "", 0, 0},
    });
}

TEST(BimlTest, CProgramsGiveTheirOutputOrError) {
    RunCases<TBiML>({
        {"out(1 + 2);", "3", "", 0, 0},
        {"$x = twice(ANSWER); out($x);", "84", "", 0, 0},
        {"out(1);\nfail(0);", "1", "実行エラー: だめです", 1, 8},
    });
}

TEST(BimlTest, HooksRunAroundEveryCompiledRun) {
    TBiMLp biml;
    Prepare(biml);
    biml.AddFunction("*Init", InitHook);
    biml.AddFunction("*Final", FinalHook);
    // An empty program still counts as a compiled run, so both hooks are called.
    EXPECT_EQ(biml.Run(""), 0);
    EXPECT_EQ(InitCalls, 1);
    EXPECT_EQ(FinalCalls, 1);
    // A syntax error runs nothing.
    EXPECT_EQ(biml.Run("begin x := y z end"), 0);
    EXPECT_EQ(InitCalls, 1);
}

TEST(BimlTest, CheckCompilesWithoutRunningAndDropsMacroFunctions) {
    TBiMLp biml;
    Prepare(biml);
    EXPECT_TRUE(biml.Check("function g; begin end; begin out(1) end"));
    EXPECT_TRUE(Output.empty());
    // Compiling enters g in the shared function table, so Check has to take it out again even when
    // it succeeds. Otherwise a later text could call a function it never declared.
    EXPECT_EQ(biml.FuncTable.IndexOf("g"), -1);
    EXPECT_FALSE(biml.Check("begin x := y z end"));
    EXPECT_EQ(biml.ErrorText, "構文エラー: 演算子が抜けているようです");
    EXPECT_EQ(biml.ErrorPos(), 13);
}

TEST(BimlTest, SteppingPausesAfterEachStatementAndAbortSkipsFinal) {
    TBiMLp biml;
    Prepare(biml);
    biml.AllowPause = true;
    biml.AddFunction("*Final", FinalHook);
    std::vector<int> statuses;
    biml.OnStatusChange = [&](TBaseBiML*, TResultStatus s) { statuses.push_back(s); };
    const char* source = "begin\n  out(1);\n  out(2);\n  out(3)\nend";
    // The second argument asks for a single step. The first call compiles and stops before out(1),
    // so nothing is printed yet; the second runs out(1) and stops before out(2).
    EXPECT_EQ(biml.Run(source, true), 2);
    EXPECT_TRUE(Output.empty());
    EXPECT_EQ(biml.ErrorLine(), 1);  // where the paused run stands
    EXPECT_EQ(biml.Run(source, true), 2);
    EXPECT_EQ(Joined(), "1");
    EXPECT_EQ(biml.Check(source), false);  // a paused run stays intact
    EXPECT_NE(biml.Exec(), nullptr);
    biml.Abort();
    EXPECT_EQ(biml.Status(), 0);
    EXPECT_EQ(biml.Exec(), nullptr);
    EXPECT_EQ(FinalCalls, 0);
    // Two steps give running and paused twice (1, 2, 1, 2), and aborting the paused run goes
    // straight to idle (0) without passing through running again.
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 1, 2, 0}));
}

TEST(BimlTest, WithoutAllowPauseStepAndBreakpointsAreIgnored) {
    TBiMLp biml;
    Prepare(biml);
    biml.BreakLines.Add("2");
    EXPECT_EQ(biml.Run("begin\n  out(1);\n  out(2)\nend", true), 0);
    EXPECT_EQ(Joined(), "1,2");
}

TEST(BimlTest, BreakpointStopsBeforeItsLine) {
    TBiMLp biml;
    Prepare(biml);
    biml.AllowPause = true;
    // Breakpoint lines are zero-based text, so "2" is the third line, out(2).
    biml.BreakLines.Add("2");
    biml.BreakLines.Add("x");  // not a line number
    const char* source = "begin\n  out(1);\n  out(2)\nend";
    EXPECT_EQ(biml.Run(source), 2);
    EXPECT_EQ(Joined(), "1");
    EXPECT_EQ(biml.ErrorLine(), 2);
    // Breakpoints are read again on resumption, so clearing the list here lets the same run go on
    // to its end. Output then holds "1,2" and not a second "1", since Run resumes instead of
    // starting over.
    biml.BreakLines.Clear();
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_EQ(Joined(), "1,2");
}

TEST(BimlTest, ErrorWithAllowPauseKeepsTheRunUntilTheNextRun) {
    TBiMLp biml;
    Prepare(biml);
    biml.AllowPause = true;
    biml.AddFunction("*Final", FinalHook);
    const char* source = "var v; begin\n  v := 5;\n  fail(0)\nend";
    EXPECT_EQ(biml.Run(source), 2);
    EXPECT_EQ(biml.ErrorText, "実行エラー: だめです");
    EXPECT_EQ(biml.ErrorLine(), 2);
    // The variables can be inspected because the failed run is still held. They belong to that
    // run, so the pointer must not be used after the next Run ends it.
    ASSERT_NE(biml.VarTable(), nullptr);
    TVariable* v = biml.VarTable()->FindVar("v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->AsNumber(), 5);
    // After an error pause this call neither continues behind fail(0) nor starts the text again.
    // It ends the held run, clears the error and skips *Final.
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_TRUE(biml.ErrorText.empty());
    EXPECT_EQ(biml.Exec(), nullptr);
    EXPECT_EQ(FinalCalls, 0);
}

namespace {
void PauseHandler(TBaseBiML* sender, TArgs*, TValue*) { sender->Pause(); }
void AbortHandler(TBaseBiML* sender, TArgs*, TValue*) { sender->Abort(); }
// Called while the sender is running, so this inner Run is refused and its return value 1 becomes
// the script value.
void NestedRunHandler(TBaseBiML* sender, TArgs*, TValue* result) {
    result->SetNumber(sender->Run("begin end"));
}
}  // namespace

TEST(BimlTest, PauseAndAbortFromInsideARun) {
    TBiMLp biml;
    Prepare(biml);
    biml.AllowPause = true;
    biml.AddFunction("pausenow", PauseHandler);
    biml.AddFunction("abortnow", AbortHandler);
    biml.AddFunction("nested", NestedRunHandler);
    biml.AddFunction("*Final", FinalHook);
    // The first Run prints the 1 returned by nested and stops after pausenow. The second resumes
    // with out(2), then abortnow prevents out(3).
    const char* source = "begin out(nested(0)); pausenow(0); out(2); abortnow(0); out(3) end";
    EXPECT_EQ(biml.Run(source), 2);
    EXPECT_EQ(Joined(), "1");
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_EQ(Joined(), "1,2");
    EXPECT_EQ(FinalCalls, 1);  // an abort while running still ends as complete
}

TEST(BimlTest, BreakpointOnCommentLineFlagsNothingAndOneInAFunctionStops) {
    TBiMLp biml;
    Prepare(biml);
    biml.AllowPause = true;
    biml.BreakLines.Add("1");
    const char* source = "function f; begin\n  out(1)\nend;\nbegin\n  { note }\n  f\nend";
    EXPECT_EQ(biml.Run(source), 2);
    EXPECT_TRUE(Output.empty());
    EXPECT_EQ(biml.ErrorLine(), 1);
    biml.BreakLines.Clear();
    biml.BreakLines.Add("4");  // only a comment there
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_EQ(Joined(), "1");
}

namespace {
void FailingHook(TBaseBiML* sender, TArgs*, TValue*) { RaiseExecError(sender, "hook"); }
}  // namespace

TEST(BimlTest, FailingHooksReachTheCallerAndLeaveNoRunBehind) {
    for (const char* hook : {"*Init", "*Final"}) {
        TBiMLp biml;
        Prepare(biml);
        biml.AddFunction(hook, FailingHook);
        // An error raised in a script statement ends up in ErrorText, but the same error raised in
        // a hook leaves Run as an exception. The component must still drop the run, or the next
        // Run would find one to resume.
        EXPECT_THROW(biml.Run("begin out(1) end"), EExecError) << hook;
        EXPECT_EQ(biml.Status(), 0) << hook;
        EXPECT_EQ(biml.Exec(), nullptr) << hook;
        // Registering the same name again replaces the failing hook, so the following run can
        // succeed on the same component.
        biml.AddFunction(hook, InitHook);
        EXPECT_EQ(biml.Run("begin out(2) end"), 0) << hook;
        // Only the last entry is compared, because with a failing *Final the first script has
        // already printed its 1.
        EXPECT_EQ(Output.back(), "2") << hook;
    }
}

TEST(BimlTest, WatchedVariablesReportEveryAssignmentInBothSyntaxes) {
    struct TWatchCase {
        bool Pascal;
        const char* Source;
        std::vector<std::string> Lines;
    };
    // watch(1, v) starts the reports and watch(0, v) stops them, so the later x := 9 leaves no
    // line. Texts are quoted in the style of the syntax, 'ab' in Pascal and "ab" in C. A value
    // assigned before the watch starts, such as the first "a", is not reported.
    const std::vector<TWatchCase> cases = {
        {true, "var x, a[2]; begin watch(1, x); x := 5; x := x + 1; watch(0, x); x := 9; "
               "watch(1, a[1]); a[1] := 'p' end",
         {"** x:5", "** x:6", "** a[1]:'p'"}},
        {false, "watch(1, $x); $x = 3; $x++; watch(0, $x); $x = 0;", {"** $x:3", "** $x:4"}},
        // Appends to a text report like any other assignment.
        {true, "var s = 'a'; begin watch(1, s); s := s + 'b'; s := s + 1 end", {"** s:'ab'", "** s:'ab1'"}},
        {false, "$s = \"a\"; watch(1, $s); $s += \"b\"; $s = $s + $s;", {"** $s:\"ab\"", "** $s:\"abab\""}},
    };
    for (const TWatchCase& c : cases) {
        // Declared ahead of the component, which gets a plain pointer to it, so the list outlives
        // its user.
        TStringList lines;
        auto check = [&](TBaseBiML& biml) {
            Prepare(biml);
            biml.DebugLines = &lines;
            biml.Run(c.Source);
            EXPECT_EQ(biml.ErrorText, "") << c.Source;
            EXPECT_EQ(lines.Lines, c.Lines) << c.Source;
        };
        if (c.Pascal) {
            TBiMLp biml;
            check(biml);
        } else {
            TBiML biml;
            check(biml);
        }
    }
    // Without an output list watch does nothing and the run goes on.
    TBiMLp quiet;
    Prepare(quiet);
    quiet.Run("var x; begin watch(1, x); x := 1; out(x) end");
    EXPECT_EQ(quiet.ErrorText, "");
    EXPECT_EQ(Joined(), "1");
}

namespace {
// Throws an exception that is not the interpreter's own error type, to show that such errors are
// not turned into ErrorText.
void ForeignHandler(TBaseBiML*, TArgs*, TValue*) { throw std::logic_error("foreign"); }
void CheckInsideHandler(TBaseBiML* sender, TArgs*, TValue* result) {
    result->SetNumber(sender->Check("begin end") ? 1 : 0);
}
}  // namespace

TEST(BimlTest, NewComponentStartsIdleWithPauseAndMessagesAllowed) {
    TBiMLp pascal;
    TBiML c;
    // The casts give both pointers one type, since a braced list of two different pointer types
    // could not be deduced in the loop.
    for (TBaseBiML* biml : {static_cast<TBaseBiML*>(&pascal), static_cast<TBaseBiML*>(&c)}) {
        EXPECT_TRUE(biml->AllowPause);
        EXPECT_TRUE(biml->ProcMessages);
        EXPECT_EQ(biml->Status(), 0);
        EXPECT_EQ(biml->Exec(), nullptr);
        EXPECT_EQ(biml->VarTable(), nullptr);
        EXPECT_TRUE(biml->ErrorText.empty());
        // Abort without a run does nothing.
        std::vector<int> statuses;
        biml->OnStatusChange = [&](TBaseBiML*, TResultStatus s) { statuses.push_back(s); };
        biml->Abort();
        biml->Pause();
        EXPECT_TRUE(statuses.empty());
    }
}

TEST(BimlTest, FunctionNamesFollowTheSyntaxCaseRule) {
    TBiMLp pascal;
    Prepare(pascal);
    // Pascal finds out and ANSWER although both are written in another case; the C run below fails
    // on the same kind of spelling.
    EXPECT_EQ(pascal.Run("begin OUT(answer) end"), 0);
    EXPECT_EQ(pascal.ErrorText, "");
    EXPECT_EQ(Joined(), "42");
    TBiML c;
    Prepare(c);
    c.Run("OUT(1);");
    EXPECT_NE(c.ErrorText, "");
    EXPECT_TRUE(Output.empty());
}

TEST(BimlTest, StatusChangesSeenForEveryKindOfRun) {
    struct TStatusCase {
        const char* Source;
        bool AllowPause;
        std::vector<int> Statuses;  // over the first Run and one more Run
        int FirstResult;
    };
    // In the list, 1 is running, 2 is paused and 0 is idle. A syntax error gives an empty list,
    // because the handler is called only once a run really starts.
    const std::vector<TStatusCase> cases = {
        {"begin out(1) end", false, {1, 0}, 0},
        {"begin fail(0) end", false, {1, 0}, 0},
        {"begin fail(0) end", true, {1, 2, 0}, 2},  // the second Run only ends the run
        {"begin x := y z end", true, {}, 0},        // compiles nothing, runs nothing
        {"begin\n  out(1);\n  out(2)\nend", true, {1, 2, 1, 0}, 2},  // breakpoint on line 2, then resumed
    };
    for (const TStatusCase& c : cases) {
        TBiMLp biml;
        Prepare(biml);
        biml.AllowPause = c.AllowPause;
        biml.BreakLines.Add("2");
        std::vector<int> statuses;
        biml.OnStatusChange = [&](TBaseBiML* sender, TResultStatus s) {
            EXPECT_EQ(sender, &biml);
            // The component stores the new status before it calls the handler, so a handler may
            // rely on Status().
            EXPECT_EQ(sender->Status(), s);
            statuses.push_back(s);
        };
        EXPECT_EQ(biml.Run(c.Source), c.FirstResult) << c.Source;
        if (c.FirstResult == 2) {
            EXPECT_EQ(biml.Run(c.Source), 0) << c.Source;
        }
        EXPECT_EQ(statuses, c.Statuses) << c.Source;
        EXPECT_EQ(biml.Exec(), nullptr) << c.Source;
    }
}

TEST(BimlTest, ExecErrorFromStatusHandlerFailsTheRun) {
    for (bool allowPause : {false, true}) {
        TBiMLp biml;
        Prepare(biml);
        biml.AllowPause = allowPause;
        biml.AddFunction("*Final", FinalHook);
        biml.OnStatusChange = [](TBaseBiML*, TResultStatus s) {
            // An execution error thrown by the handler as the run starts is treated like one from
            // the script: it is stored with its own place 3, 7 and, when pausing is allowed, keeps
            // the run paused. The script body never gets to out(1).
            if (s == 1) throw EExecError("状態", 3, 7);
        };
        EXPECT_EQ(biml.Run("begin out(1) end"), allowPause ? 2 : 0);
        EXPECT_TRUE(Output.empty());
        EXPECT_EQ(biml.ErrorText, "実行エラー: 状態");
        EXPECT_EQ(biml.ErrorLine(), 3);
        EXPECT_EQ(biml.ErrorPos(), 7);
        EXPECT_EQ(biml.Exec() != nullptr, allowPause);
        if (allowPause) {
            // The held run failed, so this call just ends it, and *Final stays uncalled.
            EXPECT_EQ(biml.Run(""), 0);
        }
        EXPECT_EQ(biml.Exec(), nullptr);
        EXPECT_EQ(FinalCalls, 0);
    }
}

TEST(BimlTest, ForeignExceptionEndsTheRunAndPassesOn) {
    for (bool allowPause : {false, true}) {
        TBiMLp biml;
        Prepare(biml);
        biml.AllowPause = allowPause;
        biml.AddFunction("foreign", ForeignHandler);
        biml.AddFunction("*Final", FinalHook);
        std::vector<int> statuses;
        biml.OnStatusChange = [&](TBaseBiML*, TResultStatus s) { statuses.push_back(s); };
        // A foreign exception passes through Run even when pausing is allowed, and no paused run
        // is kept. The macro function g is removed and the status returns to idle before the
        // caller sees the exception.
        EXPECT_THROW(biml.Run("function g; begin end; begin out(1); foreign(0); out(2) end"), std::logic_error);
        EXPECT_EQ(Joined(), "1");
        EXPECT_EQ(biml.Status(), 0);
        EXPECT_EQ(biml.Exec(), nullptr);
        EXPECT_EQ(biml.FuncTable.IndexOf("g"), -1);
        EXPECT_EQ(FinalCalls, 0);
        EXPECT_EQ(statuses, (std::vector<int>{1, 0}));
        // The component is usable again.
        EXPECT_EQ(biml.Run("begin out(3) end"), 0);
        // Output was not reset, so the 1 printed before the exception is still in front.
        EXPECT_EQ(Joined(), "1,3");
    }
}

TEST(BimlTest, PauseAndStepNeedAllowPause) {
    TBiMLp biml;
    Prepare(biml);
    biml.AddFunction("pausenow", PauseHandler);
    biml.AddFunction("abortnow", AbortHandler);
    biml.AddFunction("*Final", FinalHook);
    // Both the step request and pausenow are ignored here, so the script prints 1 and 2 in a
    // single call.
    EXPECT_EQ(biml.Run("begin out(1); pausenow(0); out(2) end", true), 0);
    EXPECT_EQ(Joined(), "1,2");
    // Abort while running still works and still calls *Final.
    EXPECT_EQ(biml.Run("begin out(3); abortnow(0); out(4) end"), 0);
    EXPECT_EQ(Joined(), "1,2,3");
    // One call for the completed run and one for the run aborted from inside.
    EXPECT_EQ(FinalCalls, 2);
}

TEST(BimlTest, SteppingFollowsStatementsAndIgnoresNewLines) {
    TBiMLp biml;
    Prepare(biml);
    biml.AllowPause = true;
    biml.AddFunction("*Final", FinalHook);
    const char* source = "function f; begin end;\nbegin\n  out(1); out(2);\n  out(3)\nend";
    struct TStop {
        int32_t Line;
        int32_t Pos;
        const char* Output;
    };
    const std::vector<TStop> stops = {{2, 31, ""}, {2, 39, "1"}, {3, 49, "1,2"}};
    for (const TStop& stop : stops) {
        EXPECT_EQ(biml.Run(source, true), 2);
        EXPECT_EQ(biml.ErrorLine(), stop.Line);
        EXPECT_EQ(biml.ErrorPos(), stop.Pos);
        EXPECT_EQ(Joined(), stop.Output);
        EXPECT_NE(biml.FuncTable.IndexOf("f"), -1);  // macro functions live as long as the run
        EXPECT_TRUE(biml.ErrorText.empty());
    }
    // A paused run goes on with its own program whatever lines are passed.
    EXPECT_EQ(biml.Run("begin out(7) end"), 0);
    EXPECT_EQ(Joined(), "1,2,3");
    EXPECT_EQ(FinalCalls, 1);
    EXPECT_EQ(biml.FuncTable.IndexOf("f"), -1);
}

TEST(BimlTest, BreakpointsAreSetAgainOnEveryResume) {
    TBiMLp biml;
    Prepare(biml);
    biml.AllowPause = true;
    const char* source = "var i; begin\n  for i := 1 to 3 do\n    out(i);\n  out(0)\nend";
    biml.BreakLines.Add("2");
    for (const char* expected : {"", "1", "1,2"}) {
        EXPECT_EQ(biml.Run(source), 2);
        EXPECT_EQ(biml.ErrorLine(), 2);
        EXPECT_EQ(Joined(), expected);
    }
    // A breakpoint added while paused applies from the resumption on.
    biml.BreakLines.Clear();
    biml.BreakLines.Add("3");
    // Resuming prints the 3 that was pending in the loop and then stops at the new line before
    // out(0).
    EXPECT_EQ(biml.Run(source), 2);
    EXPECT_EQ(Joined(), "1,2,3");
    EXPECT_EQ(biml.ErrorLine(), 3);
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_EQ(Joined(), "1,2,3,0");
}

TEST(BimlTest, BreakpointPicksTheFirstStatementOfItsLine) {
    struct TBreakCase {
        bool Pascal;
        const char* Source;
        const char* Line;
        int Result;
        const char* Output;  // at the stop (or at the end)
        int32_t Pos;
    };
    // A breakpoint needs a statement that starts on its line. Lines holding just a begin, a brace
    // or a comment, and numbers outside the text such as -1 and 99, are passed over without an
    // error. Where two statements share a line the first is taken, which puts the stop at 8 and
    // not at the second out.
    const std::vector<TBreakCase> cases = {
        {true, "begin\n  out(1); out(2)\nend", "1", 2, "", 8},
        {true, "begin\n  out(1);\n  begin\n    out(2)\n  end\nend", "2", 0, "1,2", 0},  // inner begin only
        {true, "begin\n  out(1)\nend", "-1", 0, "1", 0},
        {true, "begin\n  out(1)\nend", "99", 0, "1", 0},
        {false, "out(1);\nif (1)\n{\n  out(2);\n}\nout(3);", "2", 0, "1,2,3", 0},  // a brace
        {false, "out(1);\nif (1)\n{\n  out(2);\n}\nout(3);", "4", 0, "1,2,3", 0},
        {false, "out(1);\nif (1)\n{\n  out(2);\n}\nout(3);", "3", 2, "1", 19},
        {false, "// note\nout(1);", "0", 0, "1", 0},
    };
    for (const TBreakCase& c : cases) {
        auto check = [&](TBaseBiML& biml) {
            Prepare(biml);
            biml.AllowPause = true;
            biml.BreakLines.Add(c.Line);
            EXPECT_EQ(biml.Run(c.Source), c.Result) << c.Source << " @" << c.Line;
            EXPECT_EQ(biml.ErrorText, "") << c.Source;
            EXPECT_EQ(Joined(), c.Output) << c.Source << " @" << c.Line;
            // A finished run has no stopping place, so Pos is checked for paused cases alone.
            if (c.Result == 2) {
                EXPECT_EQ(biml.ErrorPos(), c.Pos) << c.Source;
            }
        };
        if (c.Pascal) {
            TBiMLp biml;
            check(biml);
        } else {
            TBiML biml;
            check(biml);
        }
    }
}

TEST(BimlTest, ErrorPauseKeepsStoredPlaceAndAbortEndsWithoutFinal) {
    TBiMLp biml;
    Prepare(biml);
    biml.AllowPause = true;
    biml.AddFunction("*Final", FinalHook);
    EXPECT_EQ(biml.Run("var v; begin\n  v := 1;\n  out(v); fail(0)\nend"), 2);
    EXPECT_EQ(biml.ErrorLine(), 2);
    // The place is that of fail at 33, not the start of its line, and it stays readable while the
    // run is held.
    EXPECT_EQ(biml.ErrorPos(), 33);
    // Check has to refuse here: compiling would replace the program and error of the held run.
    EXPECT_FALSE(biml.Check("begin end"));
    EXPECT_NE(biml.Exec(), nullptr);
    biml.Abort();
    EXPECT_EQ(biml.Status(), 0);
    EXPECT_EQ(biml.Exec(), nullptr);
    EXPECT_EQ(FinalCalls, 0);
    // A new run starts clean.
    EXPECT_EQ(biml.Run("begin out(2) end"), 0);
    EXPECT_EQ(biml.ErrorText, "");
    EXPECT_EQ(biml.ErrorLine(), 0);
    EXPECT_EQ(biml.ErrorPos(), 0);
    EXPECT_EQ(FinalCalls, 1);
}

TEST(BimlTest, CheckJoinsLinesAndReportsTheLatestResult) {
    TBiMLp biml;
    Prepare(biml);
    TStringList lines;
    lines.Add("function g; begin end;");
    lines.Add("begin");
    lines.Add("  x := y z");
    lines.Add("end");
    EXPECT_FALSE(biml.Check(lines));
    EXPECT_EQ(biml.ErrorText, "構文エラー: 演算子が抜けているようです");
    EXPECT_EQ(biml.ErrorLine(), 2);
    EXPECT_EQ(biml.FuncTable.IndexOf("g"), -1);
    lines.Lines[2] = "  out(1)";
    EXPECT_TRUE(biml.Check(lines));
    EXPECT_EQ(biml.ErrorText, "");
    EXPECT_EQ(biml.ErrorLine(), 0);
    EXPECT_TRUE(Output.empty());
    // Lines reach Run the same way.
    EXPECT_EQ(biml.Run(lines), 0);
    EXPECT_EQ(Joined(), "1");
    // From inside a run Check refuses and the run goes on.
    biml.AddFunction("checknow", CheckInsideHandler);
    EXPECT_EQ(biml.Run("begin out(checknow(0)) end"), 0);
    // The 0 is the refusal of the inner Check, printed by the outer run as it goes on. The leading
    // 1 comes from the run before.
    EXPECT_EQ(Joined(), "1,0");
}

TEST(BimlTest, SyntaxErrorDropsTheMacroFunctionsOfTheText) {
    TBiMLp biml;
    Prepare(biml);
    biml.AddFunction("*Init", InitHook);
    EXPECT_EQ(biml.Run("function g; begin end;\nbegin\n  x := y z\nend"), 0);
    EXPECT_EQ(biml.ErrorText, "構文エラー: 演算子が抜けているようです");
    EXPECT_EQ(biml.ErrorLine(), 2);
    EXPECT_EQ(biml.FuncTable.IndexOf("g"), -1);
    // The partly compiled program is discarded as well, so neither a tree nor the function g
    // remains for a later run to use.
    EXPECT_EQ(biml.Root(), nullptr);
    EXPECT_EQ(InitCalls, 0);
}

TEST(BimlTest, ArgumentsFillTheGlobalArgumentArray) {
    TBiMLp biml;
    Prepare(biml);
    biml.Argument = "a";
    // Argument takes index 0 and the list follows from index 1, so "b" becomes ParamStr[1].
    biml.ArgumentList = {"b", "c"};
    EXPECT_EQ(biml.Run("begin out(ParamStr[0]); out(ParamStr[1]); out(ParamStr[2]) end"), 0);
    EXPECT_EQ(biml.ErrorText, "");
    EXPECT_EQ(Joined(), "a,b,c");
}

TEST(BimlTest, LastValueHoldsTheLastExpressionOfTheRun) {
    TBiML biml;
    Prepare(biml);
    EXPECT_EQ(biml.Run("1 + 2;"), 0);
    EXPECT_EQ(biml.LastValue.AsNumber(), 3);
    EXPECT_EQ(biml.Run(""), 0);
    // The 3 of the run before must not survive; an undefined value reads as 0 when taken as a
    // number.
    EXPECT_EQ(biml.LastValue.AsNumber(), 0);  // undefined again for a new run

    // A text or array variable as the last value: its value as that statement left it,
    // whatever the run did to the variable after.
    const struct {
        const char* Source;
        const char* Text;
    } cases[] = {
        {"var s; begin s := 'ab'; s := s + 'c' end", "abc"},
        {"var i; begin for i := 1 to 2 do i := i + '' end", "2"},  // not the stepped counter
        {"var a; begin a[0] := 1; a[1] := 'q'; a end", "1,q"},
    };
    for (const auto& c : cases) {
        TBiMLp pascal;
        Prepare(pascal);
        EXPECT_EQ(pascal.Run(c.Source), 0) << pascal.ErrorText;
        EXPECT_EQ(pascal.LastValue.AsString(), c.Text) << c.Source;
    }
    // A function's value is its local's text, taken before the local goes.
    EXPECT_EQ(biml.Run("function f { #s = \"a\"; #s += \"b\"; } out(f); $t = f; $t += \"!\"; $t;"), 0);
    EXPECT_EQ(Joined(), "ab");
    EXPECT_EQ(biml.LastValue.AsString(), "ab!");
}

namespace {
// Stands in for the window system: counts the pumps and runs a handler in them, also
// while a nested run waits for a pause to end.
template <class TComponent>
class TPumped : public TComponent {
public:
    int Pumps = 0;
    int Waits = 0;
    std::function<void(TPumped&)> OnPump;
    void ExecPumpMessages() override {
        ++Pumps;
        if (OnPump) OnPump(*this);
    }
    bool ExecWaitMessages() override {
        ++Waits;
        // Waiting pumps as well, so Pumps counts both cases and OnPump still gets its turn while a
        // nested run is paused.
        ExecPumpMessages();
        return true;
    }
};
using TPumpedBiML = TPumped<TBiMLp>;
}  // namespace

TEST(BimlTest, LongRunsLetMessagesThroughWhenAllowed) {
    const char* source = "var i, n; begin for i := 1 to 3000 do n := n + 1; out(n) end";
    for (bool procMessages : {true, false}) {
        TPumpedBiML biml;
        Prepare(biml);
        biml.ProcMessages = procMessages;
        EXPECT_EQ(biml.Run(source), 0);
        EXPECT_EQ(Joined(), "3000");
        // 3000 loop passes are enough for at least one pump when messages are allowed, and there
        // must be none when they are not.
        EXPECT_EQ(biml.Pumps > 0, procMessages);
    }
    // A message handled during the run may pause it or abort it; a nested Run returns 1.
    TPumpedBiML biml;
    Prepare(biml);
    biml.AllowPause = true;
    biml.AddFunction("*Final", FinalHook);
    // Starts at a value Run does not return here, so the later 1 proves that the handler was
    // called.
    int nested = -1;
    biml.OnPump = [&](TPumpedBiML& b) {
        nested = b.Run("begin out(5) end");
        b.Pause();
    };
    // The handler pauses the run while it is still counting, so the out(n) behind the loop has
    // printed nothing. The next Run resumes with a handler that aborts, which ends the run through
    // *Final.
    EXPECT_EQ(biml.Run(source), 2);
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(Output.empty());
    biml.OnPump = [](TPumpedBiML& b) { b.Abort(); };
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_TRUE(Output.empty());
    EXPECT_EQ(FinalCalls, 1);
    EXPECT_EQ(biml.Exec(), nullptr);
}

TEST(BimlTest, StatusHandlerFailingAtTheEndLeavesNoRunToResume) {
    // The handler fails once, when the run ends (complete, or ended after an error pause).
    for (const char* source : {"begin out(1) end", "begin fail(0) end"}) {
        TBiMLp biml;
        Prepare(biml);
        biml.AllowPause = true;
        bool failed = false;
        biml.OnStatusChange = [&](TBaseBiML*, TResultStatus s) {
            // The flag lets the handler throw once only; without it the run at the end of the loop
            // would fail too.
            if (s == 0 && !failed) {
                failed = true;
                throw std::logic_error("handler");
            }
        };
        bool pausedAtError = std::string(source).find("fail") != std::string::npos;
        if (pausedAtError) {
            // This first call stops at the error and never reaches status 0. The throwing status
            // change comes with the next Run, which ends the held run.
            EXPECT_EQ(biml.Run(source), 2) << source;
        }
        EXPECT_THROW(biml.Run(source), std::logic_error) << source;
        EXPECT_EQ(biml.Status(), 0) << source;
        EXPECT_EQ(biml.Exec(), nullptr) << source;
        Output.clear();
        EXPECT_EQ(biml.Run("begin out(2) end"), 0) << source;
        EXPECT_EQ(Joined(), "2") << source;
    }
}

TEST(BimlTest, EachSyntaxRegistersItsNamesAndLaterEntriesReplaceEarlierOnes) {
    TBiMLp pascal;
    TBiML c;
    for (const char* name : {"ToStr", "Copy", "Pos", "Eval"}) {
        // The lookup on the C side is case-sensitive: "Eval" is not found there although "eval" is
        // registered.
        EXPECT_NE(pascal.FuncTable.IndexOf(name), -1) << name;
        EXPECT_EQ(c.FuncTable.IndexOf(name), -1) << name;
    }
    for (const char* name : {"str", "substr", "index", "eval"}) EXPECT_NE(c.FuncTable.IndexOf(name), -1) << name;
    EXPECT_EQ(pascal.FuncTable.IndexOf("substr"), -1);

    Prepare(pascal);
    pascal.AddConstant("ANSWER", 7);
    // twice now has the printing handler, so twice('t') writes its argument instead of doubling a
    // number.
    pascal.AddFunction("twice", OutHandler);
    EXPECT_EQ(pascal.Run("begin out(ANSWER); twice('t') end"), 0);
    EXPECT_EQ(pascal.ErrorText, "");
    EXPECT_EQ(Joined(), "7,t");
}

TEST(BimlTest, PauseBuiltinStopsOnlyWhenPauseIsAllowed) {
    for (bool allowPause : {true, false}) {
        TBiMLp biml;
        Prepare(biml);
        biml.AllowPause = allowPause;
        EXPECT_EQ(biml.Run("begin out(1); Pause; out(2) end"), allowPause ? 2 : 0);
        EXPECT_EQ(biml.ErrorText, "");
        EXPECT_EQ(Joined(), allowPause ? "1" : "1,2");
        if (allowPause) {
            EXPECT_EQ(biml.Run(""), 0);
            EXPECT_EQ(Joined(), "1,2");
        }
    }
}

TEST(BimlTest, CurrentInterpreterIsTheLastCreatedOrLastRun) {
    // Held by pointer so that it can be destroyed in the middle of the test, while the Pascal
    // component lives on.
    auto c = std::make_unique<TBiML>();
    TBiMLp pascal;
    EXPECT_EQ(CurrentValueRules(), &pascal);
    c->Run("1;");
    EXPECT_EQ(CurrentValueRules(), c.get());
    c.reset();  // no dangling rules after the component is gone
    // The single quotes are the Pascal style, so after the C component is gone the rules fall back
    // to something still usable.
    EXPECT_EQ(CurrentValueRules()->QuoteString("a"), "'a'");
    pascal.Run("begin end");
    EXPECT_EQ(CurrentValueRules(), &pascal);
}

TEST(BimlTest, DestroyingAPausedComponentFreesItsRun) {
    for (bool atError : {false, true}) {
        TBiMLp biml;
        Prepare(biml);
        biml.AllowPause = true;
        // One pass stops at fail(0) with a[1] already filled, the other at the first step. Either
        // way the component goes out of scope while it still holds a run, a macro function and an
        // array.
        EXPECT_EQ(biml.Run(atError ? "function g; begin end; var a[3]; begin a[1] := 'x'; fail(0) end"
                                   : "function g; begin end; var a[3]; begin a[1] := 'x'; out(1) end",
                           !atError),
                  2);
    }
}

// Runs that never end inside eval, a sort comparison or a grep condition: the abort or
// pause of a message handled during the nested run reaches it.
TEST(BimlTest, AbortAndPauseReachNestedRuns) {
    const char* pascal[] = {
        "begin out(1); Eval('while 1 do ;'); out(2) end",
        "var a; begin a[0] := 2; a[1] := 1; a[2] := 3; out(1); Sort(a, 'while 1 do ;'); out(2) end",
        "var a; begin a[0] := 2; a[1] := 1; out(1); Grep(a, 'while 1 do ;'); out(2) end",
    };
    for (const char* source : pascal) {
        SCOPED_TRACE(source);
        TPumpedBiML biml;
        Prepare(biml);
        biml.AllowPause = true;
        biml.AddFunction("*Final", FinalHook);
        int pumps = 0;
        biml.OnPump = [&](TPumpedBiML& b) {
            // The nested scripts loop forever, so the test ends only if the abort gets through
            // from the inner run to the outer one. Waiting for the third pump makes sure the loop
            // is well under way.
            if (++pumps == 3) b.Abort();
        };
        EXPECT_EQ(biml.Run(source), 0);
        EXPECT_EQ(Joined(), "1");
        EXPECT_TRUE(biml.ErrorText.empty());
        EXPECT_EQ(biml.Exec(), nullptr);
        EXPECT_EQ(FinalCalls, 1);  // ended as an aborted run ends
        // The component is ready for the next run.
        biml.OnPump = nullptr;
        EXPECT_EQ(biml.Run("begin out(7) end"), 0);
        EXPECT_EQ(Joined(), "1,7");
    }

    TPumped<TBiML> c;
    Prepare(c);
    c.OnPump = [](TPumped<TBiML>& b) { b.Abort(); };
    EXPECT_EQ(c.Run("$a[0] = 1; $a[1] = 2; sort($a, \"while (1) { }\"); out(2);"), 0);
    EXPECT_EQ(Joined(), "");

    // A pause waits inside the nested run; the status says paused while it waits, a
    // resume goes on where it stopped and an abort then ends the run.
    TPumpedBiML biml;
    Prepare(biml);
    biml.AllowPause = true;
    std::vector<int> statuses;
    biml.OnStatusChange = [&](TBaseBiML*, TResultStatus s) { statuses.push_back(s); };
    int pumps = 0;
    // Pump 2 pauses the nested run, pump 4 resumes it, pump 6 pauses it again and pump 8 aborts it
    // while it waits. This gives the statuses 1, 2, 1, 2, 0. The high loop limit keeps the nested
    // run busy long enough for these turns.
    biml.OnPump = [&](TPumpedBiML& b) {
        ++pumps;
        if (pumps == 2) b.Pause();
        if (pumps == 4) {
            // Returns 1 because the outer call is still active, yet it releases the waiting run.
            // The passed text is not compiled.
            EXPECT_EQ(b.Run("ignored"), 1);  // resumes the waiting run
        }
        if (pumps == 6) b.Pause();
        if (pumps == 8) b.Abort();
    };
    EXPECT_EQ(biml.Run("var i; begin out(Eval('i := 0; while i < 100000 do i := i + 1; i')); out(9) end"), 0);
    EXPECT_EQ(Joined(), "");
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 1, 2, 0}));
    EXPECT_GE(biml.Waits, 2);

    // Without aborts the nested run finishes and the outer run goes on.
    biml.OnPump = nullptr;
    statuses.clear();
    EXPECT_EQ(biml.Run("var i; begin out(Eval('i := 0; while i < 3000 do i := i + 1; i')); out(9) end"), 0);
    EXPECT_EQ(Joined(), "3000,9");
}
