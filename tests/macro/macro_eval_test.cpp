// Expression evaluation: operators, markers, variables and elements, calls, macro
// functions and declarations, on trees built by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/string_list.h"
#include "macro/macro_args.h"
#include "macro_exec_fixture.h"

namespace {

// One expression, given as tokens in postfix order: operands come before the operator that
// consumes them, so 5 / 0 is 5, 0, '/'. The exceptions are markers such as 'a', 'o', '?' and ';',
// which stand between operands because they decide whether the tokens after them run at all.
struct TOperatorCase {
    const char* Name;
    std::vector<TTok> Tokens;
    // Compared as text, so the quotes are part of the check: "3" means a number came out, "'12'"
    // means a text did. The quote character follows the language style of the owner, ' for
    // TTestOwner(true) and " for TTestOwner(false).
    const char* Expected;  // display text of the result (texts in quotes)
};

TEST(MacroOperators, NumbersAndTextsFollowTheirRules) {
    // Integer operators work on 32-bit values. -7 mod 3 is -1 and -7 div 2 is -3 because division
    // truncates towards zero. A shift count is taken modulo 32, so 33 shifts by 1, and -1 shr 28
    // leaves the top four bits of $FFFFFFFF, which is 15. 2.5 rounds to 2 and 2 mod 3 is 2;
    // rounding half up would give 3 mod 3 = 0. The lowest integer mod -1 has its own case because
    // the quotient does not fit in 32 bits, yet the remainder must be 0.
    const std::vector<TOperatorCase> cases = {
        {"5 / 0 keeps the left operand", {Num("5"), Num("0"), Op('/')}, "5"},
        {"7 div 0 keeps the left operand", {Num("7"), Num("0"), Op('\\')}, "7"},
        {"'a' / 0 keeps a text", {Str("'a'"), Num("0"), Op('/')}, "'a'"},
        {"-7 mod 3", {Num("7"), Op('M'), Num("3"), Op('%')}, "-1"},
        {"-7 div 2", {Num("7"), Op('M'), Num("2"), Op('\\')}, "-3"},
        {"7 / 2", {Num("7"), Num("2"), Op('/')}, "3.5"},
        {"'1' + 2 joins texts", {Str("'1'"), Num("2"), Op('+')}, "'12'"},
        {"1 + '2' joins texts", {Num("1"), Str("'2'"), Op('+')}, "'12'"},
        {"1 + 2", {Num("1"), Num("2"), Op('+')}, "3"},
        {"'10' < 9 compares texts", {Str("'10'"), Num("9"), Op('<')}, "1"},
        {"10 < 9", {Num("10"), Num("9"), Op('<')}, "0"},
        {"'B' < 'a' byte-wise", {Str("'B'"), Str("'a'"), Op('<')}, "1"},
        {"'1' = 1 as texts", {Str("'1'"), Num("1"), Op('E')}, "1"},
        {"'a' <> 'b'", {Str("'a'"), Str("'b'"), Op('N')}, "1"},
        {"3 >= 3", {Num("3"), Num("3"), Op('G')}, "1"},
        {"2 <= 1", {Num("2"), Num("1"), Op('L')}, "0"},
        {"2 and 3", {Num("2"), Op('a'), Num("3"), Op('A')}, "1"},
        {"0 or 0", {Num("0"), Op('o'), Num("0"), Op('O')}, "0"},
        {"1 xor 1", {Num("1"), Num("1"), Op('X')}, "0"},
        {"1 xor 0", {Num("1"), Num("0"), Op('X')}, "1"},
        {"5 & 3", {Num("5"), Num("3"), Op('&')}, "1"},
        {"5 | 3", {Num("5"), Num("3"), Op('|')}, "7"},
        {"5 ^ 3", {Num("5"), Num("3"), Op('^')}, "6"},
        {"1 shl 33 shifts by 1", {Num("1"), Num("33"), Op('S')}, "2"},
        {"-1 shr 28 is logical", {Num("1"), Op('M'), Num("28"), Op('R')}, "15"},
        {"1 shl 31 is negative", {Num("1"), Num("31"), Op('S')}, "-2147483648"},
        {"~0", {Num("0"), Op('~')}, "-1"},
        {"4294967297 & 3 uses the low 32 bits", {Num("4294967297"), Num("3"), Op('&')}, "1"},
        {"2.5 mod 3 rounds to even first", {Num("2.5"), Num("3"), Op('%')}, "2"},
        {"-2147483648 mod -1", {Num("2147483648"), Op('M'), Num("1"), Op('M'), Op('%')}, "0"},
        {"not 0", {Num("0"), Op('!')}, "1"},
        {"not '0' (the text 0 is true)", {Str("'0'"), Op('!')}, "0"},
        {"not ''", {Str("''"), Op('!')}, "1"},
        {"+'4' becomes a number", {Str("'4'"), Op('P')}, "4"},
    };
    for (const TOperatorCase& c : cases) {
        // A new owner per case, so no variable or last result of one case can reach the next.
        TTestOwner owner(true);
        EXPECT_EQ(EvalText(owner, c.Tokens), c.Expected) << c.Name;
    }
}

// Operators read their operands where they lie on the value stack: a group gives its last
// value, a missing operand is undefined, a variable operand stays unchanged.
TEST(MacroOperators, OperandsFromGroupsVariablesAndAShortStack) {
    // In 3 + (1, 2) the comma binds 1 and 2 into a group, and '+' must step over the whole group
    // to find 3: 3 + 2 = 5. Taking just the two topmost values would add 1 and 2 instead. In ($x =
    // 4) + $x the assignment leaves the variable itself as left operand, so writing the sum into
    // that operand would change $x while it is still being read. An undefined operand counts as 0
    // for minus, which turns a lone minus into 0.
    const std::vector<TOperatorCase> cases = {
        {"3 + (1, 2)", {Num("3"), Num("1"), Num("2"), Op(','), Op('+')}, "5"},
        {"(1, 2) + 3", {Num("1"), Num("2"), Op(','), Num("3"), Op('+')}, "5"},
        {"a lone minus", {Op('-')}, "0"},
        {"minus without a left operand", {Num("4"), Op('-')}, "-4"},
        {"($x = 4) + $x", {Glob("$x"), Num("4"), Op('='), Glob("$x"), Op('+')}, "8"},
        {"($x = 'a') + $x", {Glob("$x"), Str("\"a\""), Op('='), Glob("$x"), Op('+')}, "\"aa\""},
        {"$x = (1, 2)", {Glob("$x"), Num("1"), Num("2"), Op(','), Op('=')}, "2"},
        {"$x += (1, 2)", {Glob("$x"), Num("1"), Num("2"), Op(','), Op('T')}, "2"},
    };
    for (const TOperatorCase& c : cases) {
        // C style is needed here: the cases assign to $x without declaring it, and texts are shown
        // in double quotes.
        TTestOwner owner(false);
        EXPECT_EQ(EvalText(owner, c.Tokens), c.Expected) << c.Name;
    }
}

// An expression that must stop the run, with the message and the place it has to report.
struct TErrorCase {
    const char* Name;
    std::vector<TTok> Tokens;
    const char* Message;
    int32_t Position;  // the failing token's position (its index + 1)
};

TEST(MacroOperators, FailuresAreReportedAtTheToken) {
    // The failure belongs to the token being executed, which is usually the operator: in 7 mod 0
    // that is '%', the third token. An oversized literal fails when it is pushed, so 1 + 1e999
    // reports position 2 and never reaches the '+'. Note the contrast with division, where '/' and
    // div by zero keep the left operand while mod by zero fails. 1e99 cannot be converted for a
    // shift, although 4294967297 is accepted by '&' and cut to its low 32 bits.
    const std::vector<TErrorCase> cases = {
        {"7 mod 0", {Num("7"), Num("0"), Op('%')}, "0で除算しました", 3},
        {"1e308 * 10", {Num("1e308"), Num("10"), Op('*')}, "数値が大きすぎてオーバーフローしました", 3},
        {"'abc' * 2", {Str("'abc'"), Num("2"), Op('*')}, "数値型に変換できません", 3},
        {"-'x'", {Str("'x'"), Op('M')}, "数値型に変換できません", 2},
        {"1e99 shl 1", {Num("1e99"), Num("1"), Op('S')}, "数値型に変換できません", 3},
        {"3 := 4", {Num("3"), Num("4"), Op('=')}, "変数や配列要素以外に代入しようとしています", 3},
        {":= 4", {Num("4"), Op('=')}, "変数や配列要素以外に代入しようとしています", 2},
        {"a lone :=", {Op('=')}, "変数や配列要素以外に代入しようとしています", 1},
        {"literal too large", {Num("1"), Num("1e999"), Op('+')}, "数値が大きすぎてオーバーフローしました", 2},
    };
    for (const TErrorCase& c : cases) {
        TTestOwner owner(true);
        // 4 is the source line given to the expression. It differs from the token positions
        // expected above, so a mixed-up line and position would show.
        auto root = Block(Expr(c.Tokens, 4));
        const TFailure failure = RunForFailure(owner, root.get());
        EXPECT_EQ(failure.Message, c.Message) << c.Name;
        EXPECT_EQ(failure.Position, c.Position) << c.Name;
        EXPECT_EQ(failure.Line, 4) << c.Name;
    }
}

// ---------------------------------------------------------------------------------------
// Markers

int g_calls = 0;
// Stands in for an operand with a side effect: the counter tells whether the right side was really
// evaluated, which the result alone cannot show.
void CountingTrue(TBaseBiML*, TArgs*, TValue* result) {
    ++g_calls;
    result->SetNumber(1);
}

// Call("f", true) is a call with arguments. The markers 'a' and 'o' look at the left operand and,
// if it settles the result, jump to the matching 'A' or 'O'. In 0 && (f(1) && f(2)) the outer 'a'
// has to pass the inner 'a' and the inner 'A' and stop at the last token; stopping at the first
// 'A' would pair the wrong operators. (0 && f(1)) || 5 gives 1 and not 5, since the logical
// operators return 0 or 1.
TEST(MacroMarkers, ShortCircuitSkipsTheRightOperand) {
    struct TCase {
        const char* Name;
        std::vector<TTok> Tokens;
        const char* Expected;
        int Calls;
    } cases[] = {
        {"0 && f(1)", {Num("0"), Op('a'), Num("1"), Call("f", true), Op('A')}, "0", 0},
        {"1 || f(1)", {Num("1"), Op('o'), Num("1"), Call("f", true), Op('O')}, "1", 0},
        {"1 && f(1)", {Num("1"), Op('a'), Num("1"), Call("f", true), Op('A')}, "1", 1},
        {"0 || f(1)", {Num("0"), Op('o'), Num("1"), Call("f", true), Op('O')}, "1", 1},
        {"0 && (f(1) && f(2))",
         {Num("0"), Op('a'), Num("1"), Call("f", true), Op('a'), Num("2"), Call("f", true), Op('A'), Op('A')},
         "0",
         0},
        {"(0 && f(1)) || 5", {Num("0"), Op('a'), Num("1"), Call("f", true), Op('A'), Op('o'), Num("5"), Op('O')}, "1", 0},
    };
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        owner.Table.Register("f", &CountingTrue);
        // The counter is global and survives from case to case, so it must be reset before the
        // run.
        g_calls = 0;
        EXPECT_EQ(EvalText(owner, c.Tokens), c.Expected) << c.Name;
        EXPECT_EQ(g_calls, c.Calls) << c.Name;
    }
}

// '?' skips to the else value when the condition is false, and ';' skips the else value when the
// first one was taken. Both have to count nested conditionals on the way, which is what the
// different token layouts below exercise.
TEST(MacroMarkers, ConditionalsPickOneValueAtAnyNesting) {
    // c ? x : y compiles to c ? x ; y :
    auto cond = [](TTok c, std::vector<TTok> x, std::vector<TTok> y) {
        std::vector<TTok> out{c, Op('?')};
        out.insert(out.end(), x.begin(), x.end());
        out.push_back(Op(';'));
        out.insert(out.end(), y.begin(), y.end());
        out.push_back(Op(':'));
        return out;
    };
    // (d ? 3 : 4) + 10 as the else value: its ":" comes before the "+".
    auto inner = [&](const char* d) {
        // The sum is appended after the inner ':', so the outer ':' comes later still. With a true
        // outer condition, the outer ';' must skip the inner ':' and the 10 and '+' behind it;
        // with both conditions false the result is 4 + 10 = 14.
        std::vector<TTok> v = cond(Num(d), {Num("3")}, {Num("4")});
        v.push_back(Num("10"));
        v.push_back(Op('+'));
        return v;
    };
    // c ? d ? 1 : 2 : 3 without brackets: both ":" at the end.
    auto rightAssoc = [](const char* c, const char* d) {
        // The first ';' belongs to the inner '?' and the second to the outer one. When c is 0 the
        // outer '?' must pass the first ';' and go on to 3; stopping there would yield 2. When c
        // is 1 and d is 0, the value 2 is taken and the second ';' skips the 3.
        return std::vector<TTok>{Num(c), Op('?'), Num(d), Op('?'), Num("1"), Op(';'), Num("2"),
                                 Op(';'), Num("3"), Op(':'), Op(':')};
    };
    struct TCase {
        const char* Name;
        std::vector<TTok> Tokens;
        const char* Expected;
    } cases[] = {
        {"1 ? 2 : 3", cond(Num("1"), {Num("2")}, {Num("3")}), "2"},
        {"0 ? 2 : 3", cond(Num("0"), {Num("2")}, {Num("3")}), "3"},
        {"1 ? 2 : (0 ? 3 : 4) + 10", cond(Num("1"), {Num("2")}, inner("0")), "2"},
        {"0 ? 2 : (0 ? 3 : 4) + 10", cond(Num("0"), {Num("2")}, inner("0")), "14"},
        {"0 ? 2 : (1 ? 3 : 4) + 10", cond(Num("0"), {Num("2")}, inner("1")), "13"},
        {"1 ? 1 ? 1 : 2 : 3", rightAssoc("1", "1"), "1"},
        {"1 ? 0 ? 1 : 2 : 3", rightAssoc("1", "0"), "2"},
        {"0 ? 1 ? 1 : 2 : 3", rightAssoc("0", "1"), "3"},
        {"comma yields the last value", {Num("1"), Num("2"), Op(','), Num("3"), Op(',')}, "3"},
    };
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        EXPECT_EQ(EvalText(owner, c.Tokens), c.Expected) << c.Name;
    }
}

// ---------------------------------------------------------------------------------------
// Assignments and increments (C style: variables come into being on first use)

TEST(MacroAssignment, IncrementsAndChainedAssignments) {
    TTestOwner owner(false);
    // The statements share their variables and run in order. $x goes 5, then 6 after $x++, then 7
    // after ++$x. The chained assignment works from right to left: $b becomes 3, then $a takes
    // that value.
    auto root = Block(Expr({Glob("$x"), Num("5"), Op('=')}),
                      Expr({Glob("$y"), Glob("$x"), Op('i'), Op('=')}),  // $y = $x++
                      Expr({Glob("$z"), Glob("$x"), Op('I'), Op('=')}),  // $z = ++$x
                      Expr({Glob("$a"), Glob("$b"), Num("3"), Op('='), Op('=')}),  // $a = $b = 3
                      Expr({Glob("$a"), Num("2"), Op('H')}),                       // $a -= 2
                      Expr({Glob("$s"), Str("\"a\""), Op('=')}), Expr({Glob("$s"), Num("1"), Op('T')}),  // $s += 1
                      Expr({Glob("$b"), Num("0"), Op('W')}));                                            // $b /= 0
    // The returned executor holds the global variables, so it is kept for the checks below.
    auto exec = RunTree(owner, root.get());
    EXPECT_EQ(Global(*exec, "$y")->DisplayText(), "5");  // the old value
    EXPECT_EQ(Global(*exec, "$z")->DisplayText(), "7");
    EXPECT_EQ(Global(*exec, "$x")->DisplayText(), "7");
    // 3 from the chained assignment, less 2. $b must not follow, as $a received a copy of its
    // value.
    EXPECT_EQ(Global(*exec, "$a")->DisplayText(), "1");
    // Dividing by zero in $b /= 0 keeps the left operand, just as the plain '/' does.
    EXPECT_EQ(Global(*exec, "$b")->DisplayText(), "3");
    EXPECT_EQ(Global(*exec, "$s")->DisplayText(), "\"a1\"");
}

// Compound assignments and increments obey the same rules as the plain operators: a zero divisor
// fails for %=, a text that is no number cannot be incremented, and the target must be a variable
// or an element.
TEST(MacroAssignment, FailuresOfAssignmentOperators) {
    struct TCase {
        const char* Name;
        std::vector<TTok> Tokens;
        const char* Message;
    } cases[] = {
        {"$u %= 0", {Glob("$u"), Num("0"), Op('J')}, "0で除算しました"},
        {"$t++ of a text", {Glob("$t"), Op('i')}, "数値型に変換できません"},
        {"++3", {Num("3"), Op('I')}, "変数や配列要素以外に代入しようとしています"},
        {"3 += 1", {Num("3"), Num("1"), Op('T')}, "変数や配列要素以外に代入しようとしています"},
    };
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        // The first statement gives $t a text for the increment case; the other cases do not use
        // it. $u is left undefined, and the zero divisor still has to be reported.
        auto root = Block(Expr({Glob("$t"), Str("\"x\""), Op('=')}), Expr(c.Tokens));
        EXPECT_EQ(RunForFailure(owner, root.get()).Message, c.Message) << c.Name;
    }
}

// ---------------------------------------------------------------------------------------
// Elements

TVariable* ElementOf(TVariable* array, int64_t index) {
    // Passes a null array on as null, and also gives null for a variable without elements, so
    // calls can be nested to walk down several dimensions.
    return array && array->ElementList() ? array->ElementList()->Get(index) : nullptr;
}

// Subscripts come before the element token that uses them. A first plain subscript stands alone,
// while a further subscript or a key is followed by its delimiter: $a[1][2] is 1, 2, '[', $a. In
// $c[1, 2] a comma operator stands in place of the delimiter, so there is one subscript, the
// group, and its last value counts.
TEST(MacroElements, ChainedSubscriptsCommasAndKeys) {
    TTestOwner owner(false);
    auto root = Block(
        // $a[1][2] = 5 (Pascal a[1, 2] compiles to the same tokens)
        Expr({Num("1"), Num("2"), Delim('['), Elem("$a"), Num("5"), Op('=')}),
        // $c[1, 2] = 6: the comma operator, so $c[2]
        Expr({Num("1"), Num("2"), Op(','), Elem("$c"), Num("6"), Op('=')}),
        // $m{"k"}[3] = 7
        Expr({Str("\"k\""), Delim('{'), Num("3"), Delim('['), Elem("$m"), Num("7"), Op('=')}),
        // reading $r{"gone"} leaves no key; $r{"kept"} = 1 keeps its key
        Expr({Str("\"gone\""), Delim('{'), Elem("$r")}),
        Expr({Str("\"kept\""), Delim('{'), Elem("$r"), Num("1"), Op('=')}),
        Expr({Str("\"gone\""), Delim('{'), Elem("$r")}));
    auto exec = RunTree(owner, root.get());
    // The last statement reads the missing key "gone", which gives an undefined value and no
    // error.
    EXPECT_EQ(owner.Last.DisplayText(), "<Undefined>");
    EXPECT_EQ(ElementOf(ElementOf(Global(*exec, "$a"), 1), 2)->DisplayText(), "5");
    TVariable* c = Global(*exec, "$c");
    // Assigning to index 2 stretches the array to indexes 0 to 2, hence a count of 3.
    EXPECT_EQ(c->ArrayCount(), 3);
    EXPECT_EQ(ElementOf(c, 2)->DisplayText(), "6");
    // Elements passed over while growing are not created; their slots stay null until used.
    EXPECT_EQ(ElementOf(c, 1), nullptr);
    TVariable* keyed = Global(*exec, "$m")->FindKey("K");  // keys ignore case
    // Stops the test here on failure, because the pointer is used on the next line.
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(ElementOf(keyed, 3)->DisplayText(), "7");
    TVariable* r = Global(*exec, "$r");
    // "gone" was read both before and after "kept" was stored, and neither read may leave a key
    // behind.
    EXPECT_EQ(r->KeyCount(), 1);
    EXPECT_NE(r->FindKey("kept"), nullptr);
}

// Two kinds of failure are told apart: a subscript that is an integer but out of range, such as -1
// or 134217728 (2 to the power 27), and one that cannot become an integer at all, such as "x" or
// 1e300.
TEST(MacroElements, BadSubscriptsFail) {
    struct TCase {
        const char* Name;
        std::vector<TTok> Tokens;
        const char* Message;
    } cases[] = {
        {"$a[-1]", {Num("1"), Op('M'), Elem("$a")}, "負の数、または大きすぎる数です:配列の添字"},
        {"$a[134217728]", {Num("134217728"), Elem("$a")}, "負の数、または大きすぎる数です:配列の添字"},
        {"$a[\"x\"]", {Str("\"x\""), Elem("$a")}, "整数に変換できません:配列の添字"},
        {"$a[1e300]", {Num("1e300"), Elem("$a")}, "整数に変換できません:配列の添字"},
        {"no subscript", {Elem("$a")}, "配列の添字が無いようです"},
    };
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        auto root = Block(Expr(c.Tokens));
        const TFailure failure = RunForFailure(owner, root.get());
        EXPECT_EQ(failure.Message, c.Message) << c.Name;
        // The element token is the last one in these cases, and it is the one that evaluates the
        // subscripts, so its position equals the token count.
        EXPECT_EQ(failure.Position, static_cast<int32_t>(c.Tokens.size())) << c.Name;
    }
}

// The target of an assignment is put on the stack before the right side runs, so the right side
// may destroy the array that holds it. The waiting element has to stay alive until the outer
// assignment has written to it.
TEST(MacroElements, AssignmentThatDropsTheTargetElementIsSafe) {
    TTestOwner owner(false);
    // $a[1] = ($a = 0): the element leaves its array while it waits on the stack.
    auto root = Block(Expr({Num("1"), Elem("$a"), Glob("$a"), Num("0"), Op('='), Op('=')}),
                      // $b[0] = $b: an array assigned into its own element
                      Expr({Num("0"), Elem("$b"), Num("9"), Op('=')}),
                      Expr({Num("0"), Elem("$b"), Glob("$b"), Op('=')}));
    auto exec = RunTree(owner, root.get());
    // The inner assignment turned $a into a plain 0; the later write goes to the detached element
    // and must not bring the array back.
    EXPECT_EQ(Global(*exec, "$a")->DisplayText(), "0");
    // The source has to be copied before the target changes. $b starts as one element holding 9
    // and ends as one element holding an array whose element 0 is 9; without the copy the array
    // would contain itself.
    EXPECT_EQ(ElementOf(ElementOf(Global(*exec, "$b"), 0), 0)->DisplayText(), "9");
}

// ---------------------------------------------------------------------------------------
// Built-in calls

std::vector<std::string> g_seen;
// Writes the arguments as one comma-separated line, with "&" after those passed as a reference to
// a variable, and returns their number. With no arguments the line is empty and the result is 0.
void Record(TBaseBiML*, TArgs* args, TValue* result) {
    std::string line;
    for (int32_t i = 0; i < args->ArrayCount(); ++i) {
        if (i) line += ",";
        line += args->ElementList()->Get(i)->DisplayText();
        if (args->IsReference(i)) line += "&";
    }
    g_seen.push_back(line);
    result->SetNumber(args->ArrayCount());
}
void Sum(TBaseBiML*, TArgs* args, TValue* result) {
    // CheckArgs raises the error itself when the arguments do not fit the signature, so the two
    // elements read below are present once it returns.
    args->CheckArgs("NN", true);
    result->SetNumber(args->ElementList()->Get(0)->AsNumber() + args->ElementList()->Get(1)->AsNumber());
}

TEST(MacroCalls, ArgumentsArriveInSourceOrder) {
    TTestOwner owner(false);
    owner.Table.Register("rec", &Record);
    owner.Table.Register("sum", &Sum);
    // The list is global, so earlier entries must go before the exact comparison below.
    g_seen.clear();
    auto root = Block(Expr({Glob("$x"), Num("4"), Op('=')}),
                      // rec(1, 2, 3)
                      Expr({Num("1"), Num("2"), Op(','), Num("3"), Op(','), Call("rec", true)}),
                      // rec(sum(1, 2), $x)
                      Expr({Num("1"), Num("2"), Op(','), Call("sum", true), Glob("$x"), Op(','), Call("rec", true)}),
                      // 10 + rec(5): values below the arguments stay
                      Expr({Num("10"), Num("5"), Call("rec", true), Op('+')}),
                      // rec without arguments
                      Expr({Call("rec", false)}));
    RunTree(owner, root.get());
    // In "3,4&" the 3 is the result of sum, a plain value, while $x arrives as a reference. "5"
    // shows that the call took just its own argument and left the 10 below it for the '+'.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"1,2,3", "3,4&", "5", ""}));
    // The last statement calls rec without arguments, so its result is 0.
    EXPECT_EQ(owner.Last.DisplayText(), "0");
}

void Fail(TBaseBiML* sender, TArgs*, TValue*) { RaiseExecError(sender, "だめです"); }

// A failure raised inside a built-in, by its signature check or by the name lookup must all carry
// the position of the call token. The unknown name has a '+' after it to show that the run stops
// at the call and not at a later token.
TEST(MacroCalls, FailuresAtTheCallToken) {
    struct TCase {
        const char* Name;
        std::vector<TTok> Tokens;
        const char* Message;
        int32_t Position;
    } cases[] = {
        {"a built-in raising", {Num("1"), Call("fail", true)}, "だめです", 2},
        {"a signature check", {Num("1"), Call("sum", true)}, "引数が 2 個必要です: sum関数", 2},
        {"an unknown name", {Num("1"), Call("nope", false), Op('+')}, "nopeが定義されていません", 2},
        {"a constant with arguments", {Num("1"), Call("K", true)}, "定数に引数は指定できません", 2},
    };
    for (const TCase& c : cases) {
        TTestOwner owner(false);
        owner.Table.Register("fail", &Fail);
        owner.Table.Register("sum", &Sum);
        // Registering hands the constant over to the table, and the table belongs to an owner made
        // anew for each case, so a new constant is needed each time.
        auto constant = std::make_unique<TConstant>();
        constant->SetNumber(5);
        owner.Table.Register("K", std::move(constant));
        auto root = Block(Expr(c.Tokens));
        const TFailure failure = RunForFailure(owner, root.get());
        EXPECT_EQ(failure.Message, c.Message) << c.Name;
        EXPECT_EQ(failure.Position, c.Position) << c.Name;
    }
}

TEST(MacroCalls, ConstantsAndTracedCalls) {
    TTestOwner owner(false);
    owner.Table.Register("sum", &Sum);
    auto constant = std::make_unique<TConstant>();
    constant->SetNumber(5);
    owner.Table.Register("K", std::move(constant));
    // Without a comma token the call takes just the topmost value, so the first statement passes 1
    // alone and fails the check. The second joins K and 1 by a comma and passes both.
    auto root = Block(Expr({Call("K", false), Num("1"), Call("sum", true)}),  // sum(K, 1): one argument
                      Expr({Call("K", false), Num("1"), Op(','), Call("sum", true)}));
    TStringList trace;
    // Token indexes start at 0, so this is the sum call of the second statement. The token holds a
    // pointer to the list, which must therefore exist during the runs.
    root->Child(1)->Token(3)->Trace = &trace;
    EXPECT_EQ(RunForFailure(owner, root.get()).Message, "引数が 2 個必要です: sum関数");
    // The first run stopped at the failing statement, before the traced call. With that statement
    // removed, the same tree runs through.
    root->Children.erase(root->Children.begin());
    RunTree(owner, root.get());
    EXPECT_EQ(owner.Last.DisplayText(), "6");
    // One line before the call with the argument values and one after it with the result. Two
    // lines in total also prove that the failed run traced nothing.
    EXPECT_EQ(trace.Lines, (std::vector<std::string>{"++ sum(5,1)", "-- sum:6"}));
}

// ---------------------------------------------------------------------------------------
// Macro functions (Pascal style: the result is the variable "Result")

// function add(a, b[ = default]) begin Result := a + b end
void DefineAdd(TTestOwner& owner, std::vector<TTok> params, int32_t paramExtra = 0) {
    DefineFunction(owner, "add", 1, Tokens(TNode::ntParam, params, paramExtra),
                   Expr({Loc("Result"), Loc("a"), Loc("b"), Op('+'), Op('=')}));
}

// Builds the call as the compiler would lay it out, with a comma after the second and each further
// argument: {1, 2, 3} becomes 1, 2, ',', 3, ',', add. An empty list gives a call marked as having
// no arguments.
std::vector<TTok> CallAdd(std::vector<const char*> args) {
    std::vector<TTok> out;
    for (size_t i = 0; i < args.size(); ++i) {
        out.push_back(Num(args[i]));
        if (i > 0) out.push_back(Op(','));
    }
    out.push_back(Call("add", !args.empty()));
    return out;
}

// A call with too few arguments succeeds only if the missing ones have defaults: add(1) with b =
// 10 gives 11. With "*" the third argument is accepted but bound to no parameter, so the sum stays
// 3.
TEST(MacroFunctions, ParametersBindToArguments) {
    struct TCase {
        const char* Name;
        std::vector<TTok> Params;
        int32_t ParamExtra;
        std::vector<const char*> Args;
        const char* Expected;  // or the message
    } cases[] = {
        {"two of two", {Loc("a"), Loc("b"), Op('v')}, 0, {"1", "2"}, "3"},
        {"three of two", {Loc("a"), Loc("b"), Op('v')}, 0, {"1", "2", "3"}, "マクロ関数呼び出しの引数が多すぎます"},
        {"one of two", {Loc("a"), Loc("b"), Op('v')}, 0, {"1"}, "マクロ関数呼び出しの引数が足りません"},
        {"default omitted", {Loc("a"), Op('v'), Loc("b"), Num("10"), Op('c')}, 0, {"1"}, "11"},
        {"default given", {Loc("a"), Op('v'), Loc("b"), Num("10"), Op('c')}, 0, {"1", "2"}, "3"},
        {"any further with *", {Loc("a"), Loc("b"), Op('v')}, 1, {"1", "2", "3"}, "3"},
    };
    for (const TCase& c : cases) {
        TTestOwner owner(true);
        DefineAdd(owner, c.Params, c.ParamExtra);
        std::vector<TTok> call = CallAdd(c.Args);
        auto root = Block(Expr(call, 3));
        const TFailure failure = RunForFailure(owner, root.get());
        // An empty message means that the run succeeded. A case expecting an error cannot slip
        // through here, because its result would be compared with the message text and differ.
        if (failure.Message.empty()) {
            EXPECT_EQ(owner.Last.DisplayText(), c.Expected) << c.Name;
        } else {
            EXPECT_EQ(failure.Message, c.Expected) << c.Name;
            // Argument errors point at the call.
            EXPECT_EQ(failure.Position, static_cast<int32_t>(call.size())) << c.Name;
            EXPECT_EQ(failure.Line, 3) << c.Name;
        }
    }
}

// 'r' marks a parameter that is bound to the caller's variable, so the assignment inside bump must
// reach x. A literal offers nothing to bind to and has to be refused at the call.
TEST(MacroFunctions, ByReferenceParameters) {
    TTestOwner owner(true);
    // function bump(var a) begin a := a + 1 end
    DefineFunction(owner, "bump", 1, Tokens(TNode::ntParam, {Loc("a"), Op('r')}),
                   Expr({Loc("a"), Loc("a"), Num("1"), Op('+'), Op('=')}));
    auto root = Block(Tokens(TNode::ntVar, {Glob("x"), Num("41"), Op('c')}),
                      Expr({Glob("x"), Call("bump", true)}),
                      Expr({Num("1"), Call("bump", true)}, 2));
    const TFailure failure = RunForFailure(owner, root.get());
    EXPECT_EQ(failure.Message, "参照渡し引数に変数、配列要素以外は指定できません");
    EXPECT_EQ(failure.Line, 2);
    EXPECT_EQ(failure.Position, 2);

    // Removing the refused call leaves the declaration and bump(x). The declaration sets x to 41
    // again, so the bump done in the first run does not count.
    root->Children.pop_back();
    auto exec = RunTree(owner, root.get());
    EXPECT_EQ(Global(*exec, "x")->DisplayText(), "42");
}

TEST(MacroFunctions, DefaultsAndInitialValuesMayCallFunctions) {
    TTestOwner owner(true);
    // function five begin Result := 5 end
    DefineFunction(owner, "five", 1, Tokens(TNode::ntParam, {}), Expr({Loc("Result"), Num("5"), Op('=')}));
    // function add(a, b = five)
    DefineAdd(owner, {Loc("a"), Op('v'), Loc("b"), Call("five", false), Op('c')});
    // A default and an initial value may hold a call, so a macro function has to run to its end in
    // the middle of binding parameters or declaring variables, and then the interrupted work goes
    // on. y becomes 5, and z becomes 1 + five = 6.
    auto root = Block(Tokens(TNode::ntVar, {Glob("y"), Call("five", false), Op('c'), Glob("z"), Op('v')}),
                      Expr({Glob("z"), Num("1"), Call("add", true), Op('=')}));
    auto exec = RunTree(owner, root.get());
    EXPECT_EQ(Global(*exec, "y")->DisplayText(), "5");
    EXPECT_EQ(Global(*exec, "z")->DisplayText(), "6");
}

TEST(MacroFunctions, RecursionUsesNoNativeStack) {
    TTestOwner owner(true);
    // function down(n) begin if n > 0 then Result := down(n - 1) + 1 else Result := 0 end
    DefineFunction(owner, "down", 1, Tokens(TNode::ntParam, {Loc("n"), Op('v')}),
                   Stmt(TNode::ntIf, 2, Expr({Loc("n"), Num("0"), Op('>')}),
                        Expr({Loc("Result"), Loc("n"), Num("1"), Op('-'), Call("down", true), Num("1"), Op('+'),
                              Op('=')}),
                        Expr({Loc("Result"), Num("0"), Op('=')})));
    // The call nests from down(5000) to down(0), and each level above the last adds 1 on the way
    // back. The scope limit must therefore leave room for 5001 open calls.
    EXPECT_EQ(EvalText(owner, {Num("5000"), Call("down", true)}), "5000");

    // A runaway recursion stops at the scope limit.
    DefineFunction(owner, "loop", 1, Tokens(TNode::ntParam, {}), Expr({Loc("Result"), Call("loop", false), Op('=')}));
    // loop calls itself with no condition, so only the limit can end it, and it must end as an
    // ordinary macro error.
    auto root = Block(Expr({Call("loop", false)}));
    EXPECT_EQ(RunForFailure(owner, root.get()).Message, "マクロ関数の呼び出し深さが制限を越えました");
}

// In Pascal style a global must be declared before use, so even an assignment to x fails, where C
// style would create the variable. A local needs a running function, and the main routine has
// none.
TEST(MacroFunctions, LocalsOutsideFunctionsAndUndeclaredNames) {
    struct TCase {
        const char* Name;
        std::vector<TTok> Tokens;
        const char* Message;
    } cases[] = {
        {"a local in the main routine", {Loc("x")}, "メインルーチンで局所変数を使用しています"},
        {"an undeclared global", {Glob("x"), Num("1"), Op('=')}, "xが定義されていません"},
    };
    for (const TCase& c : cases) {
        TTestOwner owner(true);
        auto root = Block(Expr(c.Tokens));
        EXPECT_EQ(RunForFailure(owner, root.get()).Message, c.Message) << c.Name;
    }
}

// ---------------------------------------------------------------------------------------
// Declarations

TEST(MacroDeclarations, DimensionsAndInitialValues) {
    TTestOwner owner(true);
    // var a[2, 3]; b[1] = 7; x = 5, y;
    auto root = Block(Tokens(TNode::ntVar, {Num("2"), Num("3"), Delim('['), Elem("a"), Op('v'), Num("1"), Elem("b"),
                                           Num("7"), Op('c'), Glob("x"), Num("5"), Op('c'), Glob("y"), Op('v')}));
    auto exec = RunTree(owner, root.get());
    // Declared as "a" and looked up as "A": variable names ignore case.
    TVariable* a = Global(*exec, "A");
    // An assertion, as the loop below would follow null pointers if rows were missing.
    ASSERT_EQ(a->ArrayCount(), 3);
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(ElementOf(a, i)->ArrayCount(), 4) << i;
    TVariable* b = Global(*exec, "b");
    ASSERT_EQ(b->ArrayCount(), 2);
    EXPECT_EQ(ElementOf(b, 0)->DisplayText(), "7");
    EXPECT_EQ(ElementOf(b, 1)->DisplayText(), "7");
    EXPECT_EQ(Global(*exec, "x")->DisplayText(), "5");
    // Declared without a value, y exists but stays undefined; it does not take over the 5 given to
    // x.
    EXPECT_EQ(Global(*exec, "y")->DisplayText(), "<Undefined>");
}

}  // namespace
