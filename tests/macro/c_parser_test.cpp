// The C-style analyser: small programs compiled and run with the executor, and the syntax
// errors with their line and byte position.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "macro/c_parser.h"
#include "macro_exec_fixture.h"

namespace {

// Keeps the tree together with the owner it was compiled for, as a run needs both. Members are
// destroyed in reverse order, so Root goes before Owner.
struct TCompiled {
    TTestOwner Owner{false};
    std::unique_ptr<TNode> Root;
};

// Statements end up in Root, while function declarations go to the owner's table. A syntax error
// leaves as ESyntaxError, and functions registered before it remain in the table.
void Compile(TCompiled& compiled, const std::string& source) {
    TSyntaxC syntax(compiled.Owner.ExecParser());
    syntax.Parse(source, compiled.Root, nullptr, compiled.Owner.Table);
}

// The text of global $r after running source; "<undefined>" when $r was never created.
std::string RunForR(const std::string& source) {
    // Each program gets an owner of its own, so no function carries over from one source to the
    // next.
    TCompiled compiled;
    Compile(compiled, source);
    auto exec = RunTree(compiled.Owner, compiled.Root.get());
    // The variable is looked up in exec, so its text is taken while exec is still alive.
    TVariable* r = Global(*exec, "$r");
    return r ? r->AsString() : "<undefined>";
}

// Gives back an empty TFailure when the source compiles. Exceptions other than ESyntaxError pass
// through and fail the calling test.
TFailure SyntaxFailure(const std::string& source) {
    TCompiled compiled;
    try {
        Compile(compiled, source);
    } catch (const ESyntaxError& error) {
        return {error.what(), error.Line, error.Position};
    }
    return {};
}

struct TRunCase {
    const char* Source;
    const char* Result;  // the text of $r
};

void ExpectResults(const TRunCase* begin, const TRunCase* end) {
    for (const TRunCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->Source);
        // Caught inside the loop, so a program that throws is reported with its source and the
        // rows after it still run.
        try {
            EXPECT_EQ(RunForR(c->Source), c->Result);
        } catch (const EPosException& error) {
            ADD_FAILURE() << error.what() << " at " << error.Line << ":" << error.Position;
        }
    }
}

TEST(CParser, PostfixIncrementKeepsTheOldValue) {
    TCompiled compiled;
    // $y takes 5 before $x becomes 6; the prefix form then raises $x to 7 and hands on the new
    // value.
    Compile(compiled, "$x = 5; $y = $x++; $z = ++$x;");
    auto exec = RunTree(compiled.Owner, compiled.Root.get());
    EXPECT_EQ(Global(*exec, "$y")->AsNumber(), 5);
    EXPECT_EQ(Global(*exec, "$z")->AsNumber(), 7);
    EXPECT_EQ(Global(*exec, "$x")->AsNumber(), 7);
}

TEST(CParser, OperatorsBindByPrecedenceAndAssociativity) {
    // Rows are chosen so that a wrong grouping changes the result. 1 << 2 + 1 shifts by 3 and
    // gives 8, where shifting first would give 5. 1 | 2 ^ 3 is 1 | 1, so 1; from left to right it
    // would be 0. With $x = 5, $x++ - 1 + $x is 5 - 1 + 6 = 10, which shows that the increment
    // takes effect before the later read of $x. Adding a number to a text appends it, hence "a12".
    const TRunCase cases[] = {
        {"$r = 1 + 2 * 3;", "7"},
        {"$r = (1 + 2) * 3;", "9"},
        {"$r = 10 - 4 - 3;", "3"},
        {"$r = 64 / 4 / 2;", "8"},
        {"$r = 1 << 2 + 1;", "8"},
        {"$r = 1 + 2 == 3;", "1"},
        {"$r = 6 & 3 | 8;", "10"},
        {"$r = 1 | 2 ^ 3;", "1"},
        {"$r = -2 * -3;", "6"},
        {"$r = - -4;", "4"},
        {"$r = !0 + ~0;", "0"},
        {"$a = $b = 3; $r = $a + $b;", "6"},
        {"$r = 2; $r += 3 * 2;", "8"},
        {"$r = 7; $r %= 4;", "3"},
        {"$r = 1; $r <<= 3;", "8"},
        {"$r = (1, 2, 3);", "3"},
        {"$x = 1; $r = -$x++ + $x;", "1"},
        {"$x = 5; $r = $x++ - 1 + $x;", "10"},
        {"$x = 5; $r = $x-- -1;", "4"},
        {"$r = \"a\" + 1 + 2;", "a12"},
        {"$r = 0x10 + 1;", "17"},
    };
    ExpectResults(std::begin(cases), std::end(cases));
}

TEST(CParser, ConditionalsAndShortCircuits) {
    // Adding $x to the result shows whether the right-hand side ran: 0 && ($x = 1) must leave the
    // sum at 0, and 1 || ($x = 1) at 1 instead of 2. In the second row $x is never created and
    // counts as 0. The logical operators give 1 or 0, not an operand, so 2 && 3 is 1. In 1 > 2 ?
    // 10 : 20 + 1 the addition belongs to the last branch, giving 21.
    const TRunCase cases[] = {
        {"$r = 1 ? 2 : 3;", "2"},
        {"$r = 0 ? 2 : 3;", "3"},
        {"$r = 1 > 2 ? 10 : 20 + 1;", "21"},
        {"$r = 1 ? 0 ? 5 : 6 : 7;", "6"},
        {"$r = 0 ? 5 : 0 ? 6 : 7;", "7"},
        {"$r = 0 ? 5 : 1 ? 6 : 7;", "6"},
        {"$r = (1 ? 2 : 3) * 10;", "20"},
        {"$x = 0; $r = 0 && ($x = 1); $r = $r + $x;", "0"},
        {"$r = 1 || ($x = 1); $r = $r + $x;", "1"},
        {"$r = 2 && 3;", "1"},
        {"$r = 0 || 0 || 4;", "1"},
        {"$r = 1 && 0 || 1;", "1"},
    };
    ExpectResults(std::begin(cases), std::end(cases));
}

TEST(CParser, SubscriptsChainInAnyMix) {
    // Square brackets take a number and braces a text key, and both may follow each other in one
    // element. A comma inside brackets is no second dimension: $a[1, 2] evaluates to its last
    // value and is the same element as $a[2].
    const TRunCase cases[] = {
        {"$a[1][2] = 7; $r = $a[1][2];", "7"},
        {"$a{\"k\"} = 3; $r = $a{\"k\"};", "3"},
        {"$a[1]{\"k\"}[2] = 9; $r = $a[1]{\"k\"}[2];", "9"},
        {"$a{\"k\"}[1]{\"j\"} = 4; $r = $a{\"k\"}[1]{\"j\"};", "4"},
        {"$a{\"x\"}{\"y\"} = 5; $r = $a{\"x\"}{\"y\"};", "5"},
        {"$a[1, 2] = 8; $r = $a[2];", "8"},
        {"$i = 1; $a[$i + 1] = 6; $r = $a[2] + $a[$i * 2];", "12"},
        {"$a[0] = 1; $a[0]++; $r = $a[0];", "2"},
    };
    ExpectResults(std::begin(cases), std::end(cases));
}

TEST(CParser, FunctionsTakeArgumentsAndReturnTheLastValue) {
    // A function's result is the last value it evaluated, and return ends it without a value of
    // its own: f(5) * 10 + f(-5) is 1 * 10 + 2 = 12. A bare name is a call without arguments.
    // Functions are registered while parsing, so g can be called above its declaration, and of two
    // declarations with one name the later counts.
    const TRunCase cases[] = {
        {"function add { #[0] + #[1]; } $r = add(2, 3);", "5"},
        {"function five { 5; } $r = five + 1;", "6"},
        {"function twice { #[0] * 2; } $r = twice(twice(3));", "12"},
        {"function f { if (#[0] > 0) { 1; return; } 2; } $r = f(5) * 10 + f(-5);", "12"},
        {"function f { 1; } function f { 2; } $r = f;", "2"},
        {"$r = g; function g { 3; }", "3"},
        {"function fact { if (#[0] < 2) 1; else #[0] * fact(#[0] - 1); } $r = fact(5);", "120"},
    };
    ExpectResults(std::begin(cases), std::end(cases));
}

TEST(CParser, StatementsControlTheRun) {
    // In if (1) if (0) ... else ... the else goes with the inner if; bound to the outer one it
    // would leave $r undefined. With continue on odd numbers, 0, 2 and 4 are counted, giving 3. A
    // plain block may lack its closing brace at the end of the text, unlike the block of a
    // function or a switch.
    const TRunCase cases[] = {
        {"if (1) $r = 1; else $r = 2;", "1"},
        {"if (0) $r = 1; else $r = 2;", "2"},
        {"if (0) { $r = 1; $r = 3; } else { $r = 2; $r = $r + 2; }", "4"},
        {"if (1) if (0) $r = 1; else $r = 2;", "2"},
        {"$r = 0; while ($r < 5) $r++;", "5"},
        {"$r = 10; do $r++; while (0);", "11"},
        {"$r = 0; for ($i = 0; $i < 4; $i++) $r += $i;", "6"},
        {"$r = 0; for ($i = 0; $i < 10; $i++) { if ($i == 3) break; $r++; }", "3"},
        {"$r = 0; for ($i = 0; $i < 5; $i++) { if ($i % 2) continue; $r++; }", "3"},
        {"$r = 0; while (1) { $r++; if ($r > 2) break; }", "3"},
        {"$r = 1; exit; $r = 2;", "1"},
        {"{ } ; $r = 1;", "1"},
        {"{ $r = 1; ", "1"},
        {"/* note */ $r = 1; // end", "1"},
    };
    ExpectResults(std::begin(cases), std::end(cases));
}

TEST(CParser, SwitchFallsThroughUntilBreak) {
    // In the last row continue skips the addition for $i = 1, so 10 is added for 0 and 2, giving
    // 20. A selector that matches no case runs default, or nothing where there is none.
    const TRunCase cases[] = {
        // The matching case and every following one run until break.
        {"$r = \"\"; switch (2) { case 1: $r += \"a\"; case 2: $r += \"b\"; case 3: $r += \"c\"; break; "
         "case 4: $r += \"d\"; }",
         "bc"},
        {"$r = \"\"; switch (1) { case 1: $r += \"a\"; case 2: $r += \"b\"; default: $r += \"z\"; }", "abz"},
        {"$r = \"\"; switch (9) { case 1: $r += \"a\"; default: $r += \"z\"; }", "z"},
        {"$r = \"\"; switch (9) { case 1: $r += \"a\"; }", ""},
        {"$r = \"\"; switch (\"x\") { case \"y\": $r += \"y\"; break; case \"x\": $r += \"x\"; break; }", "x"},
        {"$r = \"\"; switch (1) { case 1: case 2: $r += \"12\"; break; case 3: $r += \"3\"; }", "12"},
        {"$r = \"\"; switch (1) { case 1: { $r += \"a\"; break; } case 2: $r += \"b\"; }", "a"},
        // break leaves only the switch, continue goes on with the loop.
        {"$r = 0; for ($i = 0; $i < 3; $i++) { switch ($i) { case 1: continue; default: break; } $r += 10; }", "20"},
    };
    ExpectResults(std::begin(cases), std::end(cases));
}

TEST(CParser, TreeShapes) {
    TCompiled compiled;
    Compile(compiled, "$a = 1;\nif (1) { } else ;\nfunction f { }");
    TNode& root = *compiled.Root;
    // Two children for three statements: the function is not in the tree but in the table.
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.Child(0)->NodeType, TNode::ntExpression);
    // Postfix form: $a 1 =
    ASSERT_EQ(root.Child(0)->Count(), 3);
    EXPECT_EQ(root.Child(0)->Token(2)->Code, '=');
    TNode* ifNode = root.Child(1);
    EXPECT_EQ(ifNode->NodeType, TNode::ntIf);
    EXPECT_EQ(ifNode->Line, 1);
    // Lines count from 0, and Position is the byte offset in the whole text, not in the line:
    // seven bytes and the line break come before the if.
    EXPECT_EQ(ifNode->Position, 8);
    // condition, the empty then-block, the empty else-statement
    EXPECT_EQ(ifNode->Count(), 3);
    EXPECT_EQ(ifNode->Extra, 2);
    const int64_t f = compiled.Owner.Table.IndexOf("f");
    // A negative index means an unknown name, so the test stops here before using it to reach into
    // the table.
    ASSERT_GE(f, 0);
    EXPECT_EQ(compiled.Owner.Table.KindOf(f), TFuncTable::fkMacroFunction);
    EXPECT_EQ(compiled.Owner.Table.Node(f)->NodeType, TNode::ntFunction);
}

// The tokens of an expression node in postfix order: operators and delimiters by their
// code, elements as "A:" and the name, calls as the name, "/" and the code.
std::string PostfixOf(const TNode* node) {
    // A null node is legal input: the label of default is one.
    if (!node || node->NodeType != TNode::ntExpression) return "<no expression>";
    std::string text;
    for (int32_t i = 0; i < node->Count(); ++i) {
        const TToken& token = *node->Token(i);
        if (!text.empty()) text += ' ';
        switch (token.Kind) {
            case 'O': case 'D': text += token.Code; break;
            case 'A': text += "A:" + token.Text; break;
            // The code of a call is the character 0 or 1 and tells whether arguments were given,
            // not how many: g(2, 3) is written g/1.
            case 'F': text += token.Text + "/" + token.Code; break;
            default: text += token.Text;
        }
    }
    return text;
}

// The postfix form of the first statement of source.
std::string Postfix(const std::string& source) {
    TCompiled compiled;
    Compile(compiled, source);
    return PostfixOf(compiled.Root->Child(0));
}

// Compares the token order itself, which the run tests see only through results. Should a marker
// change its place or its letter here, the executor that reads these tokens has to agree.
TEST(CParser, ExpressionsCompileToPostfixWithMarkers) {
    const struct {
        const char* Source;
        const char* Postfix;
    } cases[] = {
        {"$a = 1 + 2 * 3;", "$a 1 2 3 * + ="},
        {"$a = $b += 1;", "$a $b 1 T ="},
        {"- -$x;", "$x M M"},
        {"-$x++;", "$x i M"},
        {"$x++ + 1;", "$x i 1 +"},
        {"$x+++$y;", "$x i $y +"},
        {"++$x * 2;", "$x I 2 *"},
        {"!$a && $b;", "$a ! a $b A"},
        {"$a || $b && $c;", "$a o $b a $c A O"},
        {"$a && $b || $c;", "$a a $b A o $c O"},
        // c ? x : y is c, the condition marker, x, the branch marker, y, ":".
        {"$r = $c ? 1 : 2;", "$r $c ? 1 ; 2 : ="},
        {"$c ? $a ? 1 : 2 : 3;", "$c ? $a ? 1 ; 2 ; 3 : :"},
        {"$c ? 1 : $d ? 2 : 3;", "$c ? 1 ; $d ? 2 ; 3 : :"},
        {"($c ? 1 : 2) + 3;", "$c ? 1 ; 2 : 3 +"},
        {"f;", "f/0"},
        {"f(1, g(2, 3));", "1 2 3 , g/1 , f/1"},
        {"$a[1];", "1 A:$a"},
        {"$a[1, 2];", "1 2 , A:$a"},
        {"$a[1][2];", "1 2 [ A:$a"},
        {"$a{\"k\"};", "\"k\" { A:$a"},
        {"$a[1]{\"k\"}[2];", "1 \"k\" { [ 2 [ A:$a"},
        {"$a{\"k\"}[1]{\"j\"};", "\"k\" { 1 [ \"j\" { [ A:$a"},
        {"#[0] + #;", "0 A:# # +"},
        {"$a[$i++]--;", "$i i A:$a d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        try {
            EXPECT_EQ(Postfix(c.Source), c.Postfix);
        } catch (const ESyntaxError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(CParser, CaseLabelsEndAtTheirColon) {
    TCompiled compiled;
    // The second label holds a colon of its own: the first one pairs with the question mark, and
    // the next one ends the label.
    Compile(compiled, "switch ($s) { case 1 + 2: case $c ? 3 : 4: $r = 1; default: }");
    TNode* select = compiled.Root->Child(0);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->NodeType, TNode::ntSelect);
    EXPECT_EQ(select->Extra, 0);
    // selector, then label and branch block for each case, an empty label for default
    ASSERT_EQ(select->Count(), 7);
    // The ":" that ends a label goes out with the rest; it does nothing when run.
    EXPECT_EQ(PostfixOf(select->Child(1)), "1 2 + :");
    EXPECT_EQ(PostfixOf(select->Child(3)), "$c ? 3 ; 4 : :");
    EXPECT_EQ(select->Child(2)->NodeType, TNode::ntBlock);
    // A case without statements still gets an empty block, so labels stay at odd indexes and
    // blocks at even ones, with the selector at 0.
    EXPECT_EQ(select->Child(2)->Count(), 0);
    EXPECT_EQ(select->Child(4)->Count(), 1);
    // The label of default is a null child, so code that walks the children of a select must test
    // for null.
    EXPECT_EQ(select->Child(5), nullptr);
    EXPECT_EQ(select->Child(6)->NodeType, TNode::ntBlock);
}

TEST(CParser, ReturnOutsideAFunctionFailsOnlyWhenRun) {
    TCompiled compiled;
    // The parser does not look at where a return stands. The first statement runs, and the run
    // then fails at the place of the return.
    ASSERT_NO_THROW(Compile(compiled, "$r = 1;\nreturn;"));
    TFailure failure = RunForFailure(compiled.Owner, compiled.Root.get());
    EXPECT_EQ(failure.Message, "関数の外にreturn文があるようです");
    EXPECT_EQ(failure.Line, 1);
    EXPECT_EQ(failure.Position, 8);
}

TEST(CParser, FunctionsRegisteredBeforeAnErrorStayInTheTable) {
    TCompiled compiled;
    EXPECT_THROW(Compile(compiled, "function f { 1; } $x = ;"), ESyntaxError);
    EXPECT_GE(compiled.Owner.Table.IndexOf("f"), 0);
    // Parsing does not undo its registrations when it fails, so whoever keeps the table has to
    // remove them like this.
    compiled.Owner.Table.RemoveMacroFunctions();
    EXPECT_LT(compiled.Owner.Table.IndexOf("f"), 0);
}

TEST(CParser, SyntaxErrorsNameTheProblemAtTheCurrentToken) {
    // The place is that of the token at which parsing gave up, which may come after the real
    // mistake. When the text ends too early it is the length of the text: "$a = 1" fails at 6. In
    // "$a = 1;\n$b = ;" the second line begins at byte 8 and its semicolon is at 13. A default
    // branch must be the last, so a case after it counts as one outside a switch.
    struct TCase {
        const char* Source;
        const char* Message;
        int32_t Line;
        int32_t Position;
    } cases[] = {
        {"$a = 1", "式の最後に \";\" が無いか、式に不正な文字が入っているようです", 0, 6},
        {"f();", "括弧内が空のようです", 0, 2},
        {"$x + ;", "式の最後に演算子があるようです", 0, 5},
        {"$a = 1;\n$b = ;", "式の最後に演算子があるようです", 1, 13},
        {"for (;;) ;", "式が空のようです", 0, 5},
        {"switch ($a) { $b = 1; case 1: }", "ブロックの最後に \"}\" が無いようです", 0, 14},
        {"$a = 1 : 2;", "対応する \"?\" が無いようです", 0, 7},
        {"$x $y;", "演算子が抜けているようです", 0, 3},
        {"$a = \"x\" 1;", "演算子が抜けているようです", 0, 9},
        {"$x++ $y;", "演算子が抜けているようです", 0, 5},
        {"$x ! $y;", "演算子が抜けているようです", 0, 3},
        {"$x (1);", "演算子が抜けているようです", 0, 3},
        {"$x = * 2;", "演算子が連続しているようです", 0, 5},
        {"* 2;", "2項演算子の左辺が無いようです", 0, 0},
        {"$a[];", "配列の添字が無いようです", 0, 3},
        {"$a{};", "配列の添字が無いようです", 0, 3},
        {"$a[1;", "\"]\" が足りないようです", 0, 4},
        {"$a[1}", "対応する \"{\" が無いようです", 0, 4},
        {"$a{1];", "\"}\" が足りないようです", 0, 4},
        {"(1;", "\")\" が足りないようです", 0, 2},
        {"f(1;", "\")\" が足りないようです", 0, 3},
        {"$a{1;", "\"}\" が足りないようです", 0, 4},
        {"1);", "\")\" が多すぎるようです", 0, 1},
        {"1];", "対応する \"[\" が無いようです", 0, 1},
        {"1 ? 2;", "\":\" が足りないようです", 0, 5},
        {"$a = (1 +);", "\")\" の直前に演算子があるようです", 0, 9},
        {"$a[1 -];", "\"]\" の直前に演算子があるようです", 0, 6},
        {"(1)[2];", "式の最後に \";\" が無いか、式に不正な文字が入っているようです", 0, 3},
        {"{ $a = 1 }", "対応する \"{\" が無いようです", 0, 9},
        {"if $a) ;", "条件式の最初に \"(\" が無いようです", 0, 3},
        {"if ($a ;", "条件式の最後に \")\" が無いようです", 0, 7},
        {"if ()", "括弧内が空のようです", 0, 4},
        {"while ( ) ;", "括弧内が空のようです", 0, 8},
        {"for ($i = 0; $i < 1; ) ;", "式が空のようです", 0, 21},
        {"while ($a ;", "条件式の最後に \")\" が無いようです", 0, 10},
        {"do ; $x;", "do文にwhileキーワードが無いようです", 0, 5},
        {"do ; while (1)", "do文の最後に \";\" が無いようです", 0, 14},
        {"for 1;", "初期化式の最初に \"(\" が無いようです", 0, 4},
        {"for ($i = 0 if", "初期化式の最後に \";\" が無いようです", 0, 12},
        {"for ($i = 0) ;", "\")\" が多すぎるようです", 0, 11},
        {"for ($i = 0; $i < 3 if", "条件式の最後に \";\" が無いようです", 0, 20},
        {"for ($i=0;1;2;", "増加式の最後に \")\" が無いようです", 0, 13},
        {"break", "break文の最後に \";\" が無いようです", 0, 5},
        {"continue 1;", "continue文の最後に \";\" が無いようです", 0, 9},
        {"return", "return文の最後に \";\" が無いようです", 0, 6},
        {"exit", "exit文の最後に \";\" が無いようです", 0, 4},
        {"case 1:", "switchがないのにcaseが書かれているようです", 0, 0},
        {"default:", "switchがないのにdefaultが書かれているようです", 0, 0},
        {"else;", "ifがないのにelseが書かれているようです", 0, 0},
        {"if (1) function f { }", "function文を実行文の中に書く事はできません", 0, 7},
        {"}", "不正な文字が入っているようです", 0, 0},
        {"@;", "不正な文字が入っているようです", 0, 0},
        {"if (1)", "文の最後に \";\" が無いようです", 0, 6},
        {"function { }", "関数名が無いようです", 0, 9},
        {"function f ;", "function文にブロックが無いようです", 0, 11},
        {"function f { 1;", "ブロックの最後に \"}\" が無いようです", 0, 15},
        {"switch (1) ;", "switch文にブロックが無いようです", 0, 11},
        {"switch (1) { case 1 ; }", "条件式の最後に \":\" が無いようです", 0, 20},
        {"switch (1) { case : }", "2項演算子の左辺が無いようです", 0, 18},
        {"switch (1) { case 1 + : }", "演算子が連続しているようです", 0, 22},
        {"switch (1) { case (1 : }", "\")\" が足りないようです", 0, 21},
        {"switch (1) { default ; }", "default文の最後に \":\" が無いようです", 0, 21},
        {"switch (1) { default: case 1: }", "switchがないのにcaseが書かれているようです", 0, 22},
        {"switch (1) { case 1: ", "ブロックの最後に \"}\" が無いようです", 0, 21},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        // A source that compiles by mistake gives an empty message and fails the first comparison.
        TFailure failure = SyntaxFailure(c.Source);
        EXPECT_EQ(failure.Message, c.Message);
        EXPECT_EQ(failure.Line, c.Line);
        EXPECT_EQ(failure.Position, c.Position);
    }
}

TEST(CParser, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // The braces are never closed, but a plain block may end with the text, so the error expected
    // here has to come from the depth. It must arrive as ESyntaxError, as SyntaxFailure catches
    // nothing else.
    const std::string deep = std::string(100000, '{') + "$r = 1;";
    TFailure failure = SyntaxFailure(deep);
    EXPECT_FALSE(failure.Message.empty());
    // Moderate nesting is fine.
    EXPECT_EQ(RunForR(std::string(200, '{') + "$r = 1;" + std::string(200, '}')), "1");
}

// Token soup built from a fixed seed: every text either compiles or fails with a syntax
// error, and nothing in between misbehaves.
TEST(CParser, TokenSoupOnlyEverRaisesSyntaxErrors) {
    // Valid tokens are mixed with a character the language does not know and with line breaks,
    // which also move the line count.
    const char* const fragments[] = {"$a", "#b", "f", "1", "\"s\"", "(", ")", "[", "]", "{", "}", ";",
                                     ":", "?", ",", "+", "-", "++", "--", "!", "=", "+=", "&&", "||",
                                     "if", "else", "switch", "case", "default", "for", "do", "while", "break",
                                     "function", "@", "\n"};
    uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string source;
        const int length = 1 + round % 24;
        for (int i = 0; i < length; ++i) {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on every
            // platform. The fragment is picked from the upper bits because the low bits of such a
            // generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            source += fragments[(seed >> 16) % std::size(fragments)];
            // The blank keeps neighbours from merging into another token, as + and = would into
            // +=.
            source += ' ';
        }
        TCompiled compiled;
        try {
            Compile(compiled, source);
        } catch (const ESyntaxError& error) {
            EXPECT_GE(error.Position, 0) << source;
            // The size itself is allowed, since an error at the end of the text is reported there.
            // An exception of another type is not caught and fails the test.
            EXPECT_LE(error.Position, static_cast<int32_t>(source.size())) << source;
        }
        // Reached after success and failure alike, so functions of half-parsed texts are removed
        // too.
        compiled.Owner.Table.RemoveMacroFunctions();
    }
}

}  // namespace
