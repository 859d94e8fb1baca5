// The Pascal-style analyser: syntax errors with their line and byte position, the postfix
// form of expressions and declarations, the shape of statement trees, identifier
// resolution, and compiled programs run by the executor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "macro/macro_errors.h"
#include "macro/pascal_parser.h"
#include "macro_exec_fixture.h"

namespace {

// Root holds the main program's tree, while the function bodies are reached through Owner->Table.
// Owner sits behind a pointer, so moving a TCompiled leaves the parser and the table at their
// addresses.
struct TCompiled {
    std::unique_ptr<TTestOwner> Owner = std::make_unique<TTestOwner>(true);
    std::unique_ptr<TNode> Root;
};

// The analyser object lives only for this call; what it builds stays in out. The nullptr means
// that no table of running variables is given. A syntax error passes through to the caller.
TCompiled Compile(const std::string& source) {
    TCompiled out;
    TSyntaxP syntax(*out.Owner->Parser);
    syntax.Parse(source, out.Root, nullptr, out.Owner->Table);
    return out;
}

// Lines and positions count from 0, so -1 is the value that marks a text without an error.
struct TSyntaxFailure {
    std::string Message;
    int32_t Line = -1;
    int32_t Position = -1;
};

TSyntaxFailure CompileForFailure(const std::string& source) {
    TTestOwner owner(true);
    TSyntaxP syntax(*owner.Parser);
    std::unique_ptr<TNode> root;
    try {
        syntax.Parse(source, root, nullptr, owner.Table);
    } catch (const ESyntaxError& error) {
        return {error.what(), error.Line, error.Position};
    }
    // A text that compiles gives an empty message, which fails the comparison with any expected
    // one.
    return {};
}

// Tokens as text/kind+code, separated by blanks.
std::string Postfix(const TNode* node) {
    std::string out;
    for (const auto& token : node->Tokens) {
        if (!out.empty()) out += ' ';
        out += token->Text + "/" + token->Kind;
        // Numbers and strings have code 0 and show their kind alone, as in 1/N. For a function the
        // code tells whether arguments follow, not how many: pi is F0, while f(1, 2 + 3) is F1.
        if (token->Code) out += token->Code;
    }
    return out;
}

// Node types with their children in parentheses; "-" for an empty entry, "x" for Extra.
std::string Shape(const TNode* node) {
    // An empty entry is printed rather than skipped, because its place among the children carries
    // meaning, as in the label and body pairs of a case statement.
    if (!node) return "-";
    std::string out = std::to_string(node->NodeType);
    if (node->Extra) out += "x" + std::to_string(node->Extra);
    // A node that holds tokens is shown by its type alone; Postfix is the helper for its content.
    // A block without entries loses its parentheses too, so "begin ; end" gives 0(0), but "begin
    // end" has one empty entry and gives 0(0(-)).
    if (node->HoldsTokens() || node->Children.empty()) return out;
    out += '(';
    for (size_t i = 0; i < node->Children.size(); ++i) {
        if (i) out += ',';
        out += Shape(node->Children[i].get());
    }
    return out + ')';
}

// The first expression node of the tree, depth first.
const TNode* FirstExpression(const TNode* node) {
    // Children may be empty entries, so the recursion has to accept null.
    if (!node) return nullptr;
    // Declaration and parameter nodes have other types, so an initial value in a var part is not
    // taken for the first expression.
    if (node->NodeType == TNode::ntExpression) return node;
    for (const auto& child : node->Children)
        if (const TNode* found = FirstExpression(child.get())) return found;
    return nullptr;
}

// The node found belongs to the tree in compiled, so its text is built before that tree is
// destroyed on return.
std::string ExpressionOf(const std::string& statement) {
    TCompiled compiled = Compile(statement);
    const TNode* expression = FirstExpression(compiled.Root.get());
    return expression ? Postfix(expression) : "<none>";
}

// Runs a compiled program and gives the display text of a global variable afterwards.
struct TRun {
    // Exec works on the tree and the owner kept in Compiled. It is declared after them and
    // therefore destroyed first.
    TCompiled Compiled;
    std::unique_ptr<TExec> Exec;
    std::string Text(const std::string& name) const {
        TVariable* variable = Exec->Vars->FindVar(name);
        return variable ? variable->DisplayText() : "<none>";
    }
};

// A syntax error is recorded as a test failure and leaves Exec null, so callers must check Exec
// before they ask for a variable's text.
TRun RunProgram(const std::string& source) {
    TRun run;
    try {
        run.Compiled = Compile(source);
    } catch (const ESyntaxError& error) {
        ADD_FAILURE() << source << ": " << error.what() << " at " << error.Position;
        return run;
    }
    // RunTree gets a plain pointer to the root. It stays valid when run is returned, since a move
    // hands over the unique_ptr and not the node.
    run.Exec = RunTree(*run.Compiled.Owner, run.Compiled.Root.get());
    return run;
}

}  // namespace

TEST(PascalParser, SyntaxErrorsCarryMessageLineAndPosition) {
    struct TCase {
        const char* Source;
        const char* Message;
        int32_t Line;
        int32_t Position;
    };
    const TCase cases[] = {
        {"begin x := y z end", "演算子が抜けているようです", 0, 13},
        {"if a then b; else c", "対応する \"if, case\" が無いようです", 0, 13},
        {"begin\n  x := 1;\n  x := 2 +\nend", "式の最後に演算子があるようです", 3, 27},
        {"for i = 1 to 3 do x", "for文のカウンタ変数に初期値が代入されていないようです", 0, 10},
        {"for a[1] := 1 to 3 do x", "for文のカウンタ変数が不正です", 0, 14},
        {"for i := 1 do x", "for文に \"to/downto\" が無いようです", 0, 11},
        {"for i := 1 to 3; x", "for文に \"do\" が無いようです", 0, 15},
        {"x := f()", "括弧内が空のようです", 0, 7},
        {"var x = -1; begin end", "初期値/省略値が無いようです", 0, 8},
        {"if a b", "演算子が抜けているようです", 0, 5},
        {"if a x := 1", "演算子が抜けているようです", 0, 5},
        {"if a; x", "if文に \"then\" が無いようです", 0, 4},
        {"while a x := 1", "演算子が抜けているようです", 0, 8},
        {"while a; x", "while文に \"do\" が無いようです", 0, 7},
        {"case x 1: y; end", "演算子が抜けているようです", 0, 7},
        {"case x; end", "case文に \"of\" が無いようです", 0, 6},
        {"case x of 1 y; end", "演算子が抜けているようです", 0, 12},
        {"case x of 1; end", "区切り記号( , : )が無いようです", 0, 11},
        {"case x of 1: y end", "区切り記号( ; )が無いようです", 0, 15},
        {"case x of 1: y; else z x", "演算子が抜けているようです", 0, 23},
        {"case x of 1: y; else z; y := 1", "case文に \"end\" が無いようです", 0, 24},
        {"repeat x := 1", "repeat文に \"until\" が無いようです", 0, 13},
        {"repeat x := 1 end", "repeat文に \"until\" が無いようです", 0, 14},
        {"begin x := 1", "ブロックの最後に end が無いようです", 0, 12},
        {"begin x := 1 )", "\")\" が多すぎるようです", 0, 13},
        {"var x; if", "ブロックの最初に begin が無いようです", 0, 7},
        {"begin do end", "対応する \"while, for\" が無いようです", 0, 6},
        {"begin x; to end", "対応する \"for\" が無いようです", 0, 9},
        {"begin x to end", "区切り記号( ; )が無いようです", 0, 8},
        {"begin of end", "対応する \"case\" が無いようです", 0, 6},
        {"begin then end", "対応する \"if\" が無いようです", 0, 6},
        {"begin until end", "対応する \"repeat\" が無いようです", 0, 6},
        {"end", "対応する \"begin\" が無いようです", 0, 0},
        {"begin var x; end", "ここで変数宣言できません", 0, 6},
        {"begin function f; begin end end", "function文を実行文の中に書く事はできません", 0, 6},
        {"begin ] end", "不正な文字が入っているようです", 0, 6},
        {"if a then", "区切り記号( ; )が無いようです", 0, 9},
        {"function ; begin end", "関数名が無いようです", 0, 9},
        {"function f(a; begin end", "変数宣言部、引数リストに変数名が無いようです", 0, 14},
        {"function f(a x) begin end", "区切り記号( , ; = )が無いようです", 0, 13},
        {"function f(a begin end", "区切り記号( , ; = )が無いようです", 0, 13},
        {"function f(a[2]); begin end", "関数の仮引数に配列要素を書く事はできません", 0, 12},
        {"function f(var a = 1); begin end", "参照渡し引数に初期値を書く事はできません", 0, 17},
        {"function f(a) begin end", "区切り記号( ; )が無いようです", 0, 14},
        {"function f(); begin end", "変数宣言部、引数リストに変数名が無いようです", 0, 11},
        {"var begin end", "変数宣言部、引数リストに変数名が無いようです", 0, 4},
        {"var a[x]; begin end", "配列の添字が無いようです", 0, 6},
        {"var a[3; begin end", "対応する \"]\" が無いようです", 0, 7},
        {"var a b; begin end", "区切り記号( , ; = )が無いようです", 0, 6},
        {"var a begin end", "区切り記号( , ; = )が無いようです", 0, 6},
        {"x := * 2", "演算子が連続しているようです", 0, 5},
        {"* 2", "2項演算子の左辺が無いようです", 0, 0},
        {"x := (* 2)", "2項演算子の左辺が無いようです", 0, 6},
        {"x := y not z", "演算子が抜けているようです", 0, 7},
        {"x := f(1, 2", "\")\" が足りないようです", 0, 11},
        {"x := (1", "\")\" が足りないようです", 0, 7},
        {"x := a[1", "\"]\" が足りないようです", 0, 8},
        {"x := a[\"k", "\"}\" が足りないようです", 0, 9},
        {"x := a[1)", "\"]\" が足りないようです", 0, 8},
        {"x := f(a[1)", "\"]\" が足りないようです", 0, 10},
        {"x := f(1]", "\")\" が足りないようです", 0, 8},
        {"x := 1]", "対応する \"[\" が無いようです", 0, 6},
        {"x := a[1\"]", "対応する \"{\" が無いようです", 0, 8},
        {"x := a[1][2\"]", "対応する \"{\" が無いようです", 0, 11},
        {"x := a[\"'k']", "\"}\" が足りないようです", 0, 11},
        {"x := a[\"'j', 'k' + 1]", "\"}\" が足りないようです", 0, 20},
        {"x := a[1][\"'k'", "\"}\" が足りないようです", 0, 14},
        {"x := a[1][2", "\"]\" が足りないようです", 0, 11},
        {"x := 1 + )", "\")\" の直前に演算子があるようです", 0, 9},
        {"x := a[1 + ]", "\"]\" の直前に演算子があるようです", 0, 11},
        {"x := a[\"k + \"]", "\"}\" の直前に演算子があるようです", 0, 12},
        {"x := a[]", "配列の添字が無いようです", 0, 7},
        {"x := a[\"\"]", "配列の添字が無いようです", 0, 8},
        {"x := 1, 2", "式に不正なカンマが入っているようです", 0, 6},
        {"x := (1) [2]", "式に不正な文字が入っているようです", 0, 9},
        {"x := ;", "式の最後に演算子があるようです", 0, 5},
        {"if then x", "式が空のようです", 0, 3},
        {"x := 1 @", "不正な文字が入っているようです", 0, 7},
        {"begin x := 1 @ end", "区切り記号( ; )が無いようです", 0, 13},
    };
    for (const TCase& c : cases) {
        // Each text gets a fresh owner, so a function declared in one case is unknown in the next.
        const TSyntaxFailure failure = CompileForFailure(c.Source);
        EXPECT_EQ(failure.Message, c.Message) << c.Source;
        EXPECT_EQ(failure.Line, c.Line) << c.Source;
        EXPECT_EQ(failure.Position, c.Position) << c.Source;
    }
}

TEST(PascalParser, AcceptedProgramsCompileToTheExpectedTree) {
    struct TCase {
        const char* Source;
        const char* Shape;
    };
    // In an if node Extra is the index of the first else child, since both branches lie flat
    // behind the condition: x2 for one then statement, x3 for two. A for node has the start, the
    // end value, an empty entry and the body, and Extra is the step, 1 or -1.
    const TCase cases[] = {
        {"", "0"},
        {"begin x := 1 end", "0(0(8))"},
        {"begin end", "0(0(-))"},
        {"begin ; end", "0(0)"},
        {"x := 1; ; y := 2;", "0(8,8)"},
        {"var x; begin x := 1; end", "0(0(9,8))"},
        {"if a then b else begin c; d end", "0(1x2(8,8,8,8))"},
        {"if a then begin b; c end else d", "0(1x3(8,8,8,8))"},
        {"if a then ;", "0(1(8,-))"},
        {"while a do begin b; c end", "0(3(8,8,8))"},
        {"repeat a; b until c", "0(4x1(8,8,8))"},
        {"for i := 1 to 3 do x", "0(6x1(8,8,-,8))"},
        {"for i := 3 downto 1 do begin x; y end", "0(6x-1(8,8,-,8,8))"},
        {"case n of 1, 2: x := 1; 3: x := 2; else x := 0 end", "0(2x1(8,8,-,8,8,8,8,-,8))"},
        {"case n of 1: begin x; y end; 2: ; end", "0(2x1(8,8,0(8,8),8,0))"},
        {"case n of 1: x; else ; end", "0(2x1(8,8,8,-,0))"},
        {"break; continue; exit; abort", "0(11,12,15,14)"},
    };
    // Case children after the selector come in pairs of label and body. With "1, 2: x := 1" the
    // first label has an empty body, which means it shares the next one: 8,- then 8,8. A body that
    // does nothing must therefore be an empty block, 0, and not an empty entry. The else part is a
    // pair with an empty label.
    for (const TCase& c : cases) {
        TCompiled compiled = Compile(c.Source);
        EXPECT_EQ(Shape(compiled.Root.get()), c.Shape) << c.Source;
    }
}

TEST(PascalParser, ExpressionsCompileToPostfixTokens) {
    struct TCase {
        const char* Statement;
        const char* Postfix;
    };
    // The table pins the binding strength of the operators: "not" and "xor" bind tighter than the
    // comparisons, so "not a = b" is (not a) = b and "a < b xor c" is a < (b xor c). Equal
    // operators group from the left, but assignments from the right. Each "and" or "or" leaves two
    // tokens, a small-letter one after the left operand and a capital one after the right. Signs
    // have the codes M and P, apart from the two-sided - and +.
    const TCase cases[] = {
        {"x := 1 + 2 * 3", "x/Vg 1/N 2/N 3/N */O* +/O+ :=/O="},
        {"x := (1 + 2) * 3", "x/Vg 1/N 2/N +/O+ 3/N */O* :=/O="},
        {"x := 1 - 2 - 3", "x/Vg 1/N 2/N -/O- 3/N -/O- :=/O="},
        {"x := y := 3", "x/Vg y/Vg 3/N :=/O= :=/O="},
        {"x := -1 + +2", "x/Vg 1/N -/OM 2/N +/OP +/O+ :=/O="},
        {"x := not a = b", "x/Vg a/Vg not/O! b/Vg =/OE :=/O="},
        {"x := a and b or c", "x/Vg a/Vg and/Oa b/Vg and/OA or/Oo c/Vg or/OO :=/O="},
        {"x := a < b xor c", "x/Vg a/Vg b/Vg c/Vg xor/OX </O< :=/O="},
        {"x := 7 div 2 mod 3 shl 1", "x/Vg 7/N 2/N div/O\\ 3/N mod/O% 1/N shl/OS :=/O="},
        {"x := f(1, 2 + 3)", "x/Vg 1/N 2/N 3/N +/O+ ,/O, f/F1 :=/O="},
        {"x := f(g(1), 2)", "x/Vg 1/N g/F1 2/N ,/O, f/F1 :=/O="},
        {"x := a[1, 2]", "x/Vg 1/N 2/N [/D[ a/Ag :=/O="},
        {"x := a[1][2]", "x/Vg 1/N 2/N [/D[ a/Ag :=/O="},
        {"x := a[1, 2, 3]", "x/Vg 1/N 2/N [/D[ 3/N [/D[ a/Ag :=/O="},
        {"x := a[i + 1]", "x/Vg i/Vg 1/N +/O+ a/Ag :=/O="},
        {"x := a[\"'k'\"]", "x/Vg 'k'/S [\"/D{ a/Ag :=/O="},
        {"x := a[\"'k'\"][2]", "x/Vg 'k'/S [\"/D{ 2/N [/D[ a/Ag :=/O="},
        {"x := a[1][\"'k'\"]", "x/Vg 1/N 'k'/S [\"/D{ [/D[ a/Ag :=/O="},
        {"x := a[\"'j', 'k'\"]", "x/Vg 'j'/S [\"/D{ 'k'/S [\"/D{ [/D[ a/Ag :=/O="},
        {"x := a[\"'j' + 'k', 1\"]", "x/Vg 'j'/S 'k'/S +/O+ [\"/D{ 1/N [\"/D{ [/D[ a/Ag :=/O="},
        {"x := a[b[1]]", "x/Vg 1/N b/Ag a/Ag :=/O="},
        // Each further subscript is linked as it starts, as a comma would be.
        {"x := a[1][2, 3]", "x/Vg 1/N 2/N [/D[ 3/N [/D[ a/Ag :=/O="},
        {"x := a[\"'k'\"][1, 2]", "x/Vg 'k'/S [\"/D{ 1/N [/D[ 2/N [/D[ a/Ag :=/O="},
        {"x := a[1][\"'j', 'k'\"]", "x/Vg 1/N 'j'/S [\"/D{ [/D[ 'k'/S [\"/D{ [/D[ a/Ag :=/O="},
        {"x := a[1][f(2, 3)]", "x/Vg 1/N 2/N 3/N ,/O, f/F1 [/D[ a/Ag :=/O="},
    };
    // The prefix declares the names used as globals, hence the Vg and Ag kinds. It has no
    // expression node of its own, so ExpressionOf finds the statement under test. The functions f
    // and g stay undeclared, and the parentheses alone make them calls.
    for (const TCase& c : cases)
        EXPECT_EQ(ExpressionOf(std::string("var x, y, a, b, i; begin ") + c.Statement + " end"), c.Postfix)
            << c.Statement;
}

TEST(PascalParser, DeclarationsAndParametersCompileToTokens) {
    struct TCase {
        const char* Source;
        const char* Tokens;  // the first declaration or parameter node
    };
    // Names without a value are closed by one ;/Ov, or by ;/Or when they are passed by reference.
    // An initial value closes its group with =/Oc instead, so "a, b = 2" has no end token after a.
    // Array sizes come before the name, in the same order as subscripts in an expression.
    // Parameters are locals, and names of the program's var part are globals.
    const TCase cases[] = {
        {"var a, b; begin end", "a/Vg b/Vg ;/Ov"},
        {"var a = 1; s = 'x'; begin end", "a/Vg 1/N =/Oc s/Vg 'x'/S =/Oc"},
        {"var a[3, 4], b[2][5] = 0; begin end", "3/N 4/N [/D[ a/Ag 2/N 5/N [/D[ b/Ag 0/N =/Oc"},
        {"var z = pi; begin end", "z/Vg pi/F0 =/Oc"},
        {"function f(a, b = 2; var c); begin end", "a/Vl b/Vl 2/N =/Oc c/Vl ;/Or"},
        {"function f(a; *); begin end", "a/Vl ;/Ov"},
    };
    for (const TCase& c : cases) {
        TCompiled compiled = Compile(c.Source);
        const TNode* node = nullptr;
        // A var part is the first child of the program's block. The sources with only a function
        // leave node null here, and the parameter node is then taken from the function's own tree
        // in the table.
        if (TNode* block = compiled.Root->Child(0)) node = block->Child(0);
        if (!node) {
            const int32_t index = compiled.Owner->Table.IndexOf("f");
            ASSERT_GE(index, 0) << c.Source;
            node = compiled.Owner->Table.Node(index)->Child(0);
        }
        ASSERT_NE(node, nullptr) << c.Source;
        EXPECT_TRUE(node->NodeType == TNode::ntVar || node->NodeType == TNode::ntParam) << c.Source;
        EXPECT_EQ(Postfix(node), c.Tokens) << c.Source;
    }
    TCompiled star = Compile("function f(*); begin end");
    // The star leaves no token, as "f(a; *)" above shows; it is kept in Extra of the parameter
    // node.
    EXPECT_EQ(star.Owner->Table.Node(star.Owner->Table.IndexOf("f"))->Child(0)->Extra, 1);
}

TEST(PascalParser, IdentifiersResolveToLocalsGlobalsAndFunctions) {
    // The functions use g and Other before either is declared, so the kind of a name cannot be
    // settled while its line is read. The name h is declared nowhere and still counts as a global.
    TCompiled compiled = Compile(
        "function F(p); var loc; begin loc := p + g + h + Result + Arguments; other end;\n"
        "function Other; begin end;\n"
        "var g; begin G := other + undeclared end");
    TFuncTable& table = compiled.Owner->Table;
    ASSERT_GE(table.IndexOf("f"), 0);  // names in any case are the same
    const TNode* body = FirstExpression(table.Node(table.IndexOf("F")));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Postfix(body),
              "loc/Vl p/Vl g/Vg +/O+ h/Vg +/O+ Result/Vl +/O+ Arguments/Vl +/O+ :=/O=");
    // The parameter node is child 0 of the function and the second statement of its body is child
    // 3. A bare name that matches a function is a call without arguments.
    const TNode* call = body->Count() ? FirstExpression(table.Node(table.IndexOf("F"))->Child(3)) : nullptr;
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(Postfix(call), "other/F0");
    // Even a function that follows the main block is found. The token keeps the spelling of the
    // source, G here, although the declaration says g.
    EXPECT_EQ(ExpressionOf("var g; begin G := other end; function other; begin end"), "G/Vg other/F0 :=/O=");
    EXPECT_EQ(Postfix(FirstExpression(compiled.Root.get())), "G/Vg other/F0 undeclared/Vg +/O+ :=/O=");
}

TEST(PascalParser, CompiledProgramsRunToTheirResults) {
    struct TCase {
        const char* Source;
        const char* Variable;
        const char* Value;
    };
    // A for loop leaves its counter one step past the end: 1 to 3 ends with 4, 3 downto 1 with 0,
    // and 1 to 0 makes no pass and leaves 1. Of two functions whose names differ only in case, the
    // later one wins. The array program gives 5 * 100 + 3 * 10 + 4 = 534, which shows that a["'p',
    // 'q'"] and a["'p'"]["'q'"] name the same element. Texts are displayed with their quotes.
    const TCase cases[] = {
        {"var i, n = 0; begin for i := 1 to 3 do n := n + i end", "i", "4"},
        {"var i, n = 0; begin for i := 1 to 3 do n := n + i end", "n", "6"},
        {"var i, n = 0; begin for i := 3 downto 1 do n := n * 10 + i end", "i", "0"},
        {"var i, n = 0; begin for i := 3 downto 1 do n := n * 10 + i end", "n", "321"},
        {"var i, n = 0; begin for i := 1 to 0 do n := n + 1 end", "n", "0"},
        {"var i, n = 0; begin for i := 1 to 0 do n := n + 1 end", "i", "1"},
        {"var x = 0; n = 2; begin case n of 1, 2: x := 1; 3: x := 2; else x := 9 end end", "x", "1"},
        {"var x = 0; n = 1; begin case n of 1, 2: x := 1; 3: x := 2; else x := 9 end end", "x", "1"},
        {"var x = 0; n = 3; begin case n of 1, 2: x := 1; 3: x := 2; else x := 9 end end", "x", "2"},
        {"var x = 0; n = 4; begin case n of 1, 2: x := 1; 3: x := 2; else x := 9 end end", "x", "9"},
        {"var x = 0; n = 1; begin case n of 1: ; 2: x := 5; end end", "x", "0"},
        {"var x = 0; begin while x < 5 do x := x + 2 end", "x", "6"},
        {"var x = 0; begin repeat x := x + 1 until x >= 3 end", "x", "3"},
        {"var x = 0; begin if x = 0 then x := 1 else x := 2 end", "x", "1"},
        {"var x = 1; begin if x = 0 then x := 1 else begin x := 2; x := x * 3 end end", "x", "6"},
        {"var x; begin x := 2 + 3 * 4 - 6 div 4 end", "x", "13"},
        {"var x; begin x := (0 = 1) or (2 > 1) end", "x", "1"},
        {"var x; begin x := 'a' + 'b' end", "x", "'ab'"},
        {"var a[2, 3], x; begin a[1, 2] := 7; x := a[1][2] end", "x", "7"},
        {"var a, x; begin a[\"'k'\"][2] := 5; a[1][\"'j'\"] := 3; a[\"'p', 'q'\"] := 4;"
         " x := a[\"'k'\"][2] * 100 + a[1][\"'j'\"] * 10 + a[\"'p'\"][\"'q'\"] end",
         "x", "534"},
        {"function sq(v); begin Result := v * v end; var x; begin x := sq(4) end", "x", "16"},
        {"function two; begin Result := 2 end; var x; begin x := two + 1 end", "x", "3"},
        {"function f(a, b = 10); begin Result := a + b end; var x; begin x := f(1) + f(1, 2) end", "x", "14"},
        {"function inc(var v); begin v := v + 1 end; var x = 1; begin inc(x); inc(x) end", "x", "3"},
        {"function f; begin Result := 1 end; function F; begin Result := 2 end; var x = 0; begin x := f end",
         "x", "2"},
        {"var i; x = 0; begin for i := 1 to 10 do begin if i = 4 then break; x := i end end", "x", "3"},
        {"var x = 0; begin x := 1; exit; x := 2 end", "x", "1"},
        {"VAR X; BEGIN x := 4 END", "x", "4"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        TRun run = RunProgram(c.Source);
        // A null Exec means RunProgram has already reported the failure; going on would
        // dereference it.
        if (run.Exec) {
            EXPECT_EQ(run.Text(c.Variable), c.Value);
        }
    }
}

TEST(PascalParser, UndeclaredNamesFailOnlyWhenRun) {
    TCompiled compiled = Compile("var x; begin x := missing + 1 end");
    const TFailure failure = RunForFailure(*compiled.Owner, compiled.Root.get());
    EXPECT_EQ(failure.Message, "missingが定義されていません");
    // The position is that of the name in the source: "var x; " and "begin " and "x := " take 7, 6
    // and 5 bytes, which makes 18.
    EXPECT_EQ(failure.Position, 18);
}

TEST(PascalParser, RunningTableNamesCountAsGlobals) {
    TTestOwner owner(true);
    TVarTable vars(false, false, "Arguments");
    // The text itself never declares outer; it is known only through the table handed to Parse.
    vars.GetVar("outer");
    TSyntaxP syntax(*owner.Parser);
    std::unique_ptr<TNode> root;
    // The source is a function alone, without a main block, so its body is looked up in the
    // function table and not under root.
    syntax.Parse("function f; begin Result := outer end", root, &vars, owner.Table);
    const TNode* body = FirstExpression(owner.Table.Node(owner.Table.IndexOf("f")));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Postfix(body), "Result/Vl outer/Vg :=/O=");
}

TEST(PascalParser, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    std::string source;
    // None of the blocks is closed, yet the expected message is the one about nesting and not the
    // one about a missing end. The depth must therefore be checked on the way down, before the end
    // of the text is reached.
    for (int i = 0; i < 5000; ++i) source += "begin ";
    const TSyntaxFailure failure = CompileForFailure(source);
    EXPECT_EQ(failure.Message, "文の入れ子が深すぎるようです");
}

// Odd texts that the analyser accepts or refuses must neither crash it nor the run.
TEST(PascalParser, OddTextsCompileOrFailCleanly) {
    // No result is fixed for the single texts. Each may compile or raise ESyntaxError, and a
    // compiled one may finish or raise EExecError; an exception of another type leaves the test
    // body and fails it. A text added here should be one whose outcome does not matter.
    const char* const sources[] = {
        "var a, x; begin x := a[\"(1, 2)\"] end",
        "var a, x; begin x := a[\"1\"][\"2\"][3, 4] end",
        "var a, x; begin x := a[\"k] end",
        "var a, x; begin a[(1, 2)] := 3; x := a[2] end",
        "var x; function f(*); begin Result := 1 end; begin x := f((1, 2)) end",
        "var x; begin x := f[1] end; function f; begin end",
        "case 1 of else end",
        "repeat until 1",
        "x := 'abc",
        "[\"\"]",
        "function f(a = x); begin end; begin f end",
        "begin \x82\xa0 end",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        TTestOwner owner(true);
        TSyntaxP syntax(*owner.Parser);
        std::unique_ptr<TNode> root;
        try {
            syntax.Parse(source, root, nullptr, owner.Table);
        } catch (const ESyntaxError&) {
            // After a refusal there is no finished tree to run, so the loop goes on to the next
            // text.
            continue;
        }
        TExec exec(&owner, nullptr, root.get());
        // The executor is built directly and not through RunTree, so its mode has to be set before
        // Execute.
        exec.Mode = TExec::emRunning;
        try {
            exec.Execute();
        } catch (const EExecError&) {
        }
    }
}
