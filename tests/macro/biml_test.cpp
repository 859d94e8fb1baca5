// The interpreter component: compile and run in both syntaxes, the error texts and places,
// registered functions and constants, stepping, pause and abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

namespace {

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
    int32_t Line;
    int32_t Pos;
};

template <class T>
void RunCases(const std::vector<TRunCase>& cases) {
    for (const TRunCase& c : cases) {
        T biml;
        Prepare(biml);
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
    biml.BreakLines.Add("2");
    biml.BreakLines.Add("x");  // not a line number
    const char* source = "begin\n  out(1);\n  out(2)\nend";
    EXPECT_EQ(biml.Run(source), 2);
    EXPECT_EQ(Joined(), "1");
    EXPECT_EQ(biml.ErrorLine(), 2);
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
    ASSERT_NE(biml.VarTable(), nullptr);
    TVariable* v = biml.VarTable()->FindVar("v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->AsNumber(), 5);
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_TRUE(biml.ErrorText.empty());
    EXPECT_EQ(biml.Exec(), nullptr);
    EXPECT_EQ(FinalCalls, 0);
}

namespace {
void PauseHandler(TBaseBiML* sender, TArgs*, TValue*) { sender->Pause(); }
void AbortHandler(TBaseBiML* sender, TArgs*, TValue*) { sender->Abort(); }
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
        EXPECT_THROW(biml.Run("begin out(1) end"), EExecError) << hook;
        EXPECT_EQ(biml.Status(), 0) << hook;
        EXPECT_EQ(biml.Exec(), nullptr) << hook;
        biml.AddFunction(hook, InitHook);
        EXPECT_EQ(biml.Run("begin out(2) end"), 0) << hook;
        EXPECT_EQ(Output.back(), "2") << hook;
    }
}

TEST(BimlTest, WatchedVariablesReportEveryAssignmentInBothSyntaxes) {
    struct TWatchCase {
        bool Pascal;
        const char* Source;
        std::vector<std::string> Lines;
    };
    const std::vector<TWatchCase> cases = {
        {true, "var x, a[2]; begin watch(1, x); x := 5; x := x + 1; watch(0, x); x := 9; "
               "watch(1, a[1]); a[1] := 'p' end",
         {"** x:5", "** x:6", "** a[1]:'p'"}},
        {false, "watch(1, $x); $x = 3; $x++; watch(0, $x); $x = 0;", {"** $x:3", "** $x:4"}},
    };
    for (const TWatchCase& c : cases) {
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
