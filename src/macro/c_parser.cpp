/*
 * Turns C-style macro text into a tree of statement nodes whose expressions are token lists in
 * postfix order. Statements are parsed by recursive descent: a method starts with its first token
 * current and leaves the token after the construct current. ParseExpression instead uses an
 * operator stack and stops on its terminator, which the caller consumes with Expect. OpStack and
 * Current are shared by the expression methods, so one expression must be finished before the next
 * begins. The code relies on SyntaxError not returning.
 */
#include "macro/c_parser.h"

#include <utility>

#include "macro/macro_errors.h"
#include "macro/macro_func_table.h"
#include "macro/macro_lexer.h"

namespace {

// Keyword codes of TParseC.
constexpr char kwCase = 'a', kwBreak = 'b', kwContinue = 'c', kwDo = 'd', kwElse = 'e', kwFor = 'f',
               kwIf = 'i', kwReturn = 'r', kwSwitch = 's', kwDefault = 't', kwFunction = 'u',
               kwWhile = 'w', kwExit = 'x';

// Binding level of an operator token; anything else (brackets, pending calls and element
// accesses) counts 100 and is never popped by precedence.
int Precedence(const TToken& token) {
    // The kind is tested first because codes repeat across kinds: 'i' is the keyword if under K
    // but postfix ++ under O.
    if (token.Kind != 'O') return 100;
    switch (token.Code) {
        // A smaller level binds tighter, so 1 + 2 * 3 keeps "+" (2) on the stack while "*" (1)
        // goes out first, giving 1 2 3 * +.
        case 'I': case 'D': case 'i': case 'd': case 'P': case 'M': case '!': case '~':
            return 0;
        case '*': case '/': case '%':
            return 1;
        case '+': case '-':
            return 2;
        case 'S': case 'R':
            return 3;
        case 'L': case 'G': case '<': case '>':
            return 4;
        case 'E': case 'N':
            return 5;
        case '&':
            return 6;
        case '^':
            return 7;
        case '|':
            return 8;
        case 'A':
            return 9;
        case 'O':
            return 10;
        case '?': case ':':
            return 11;
        case '=': case 'K': case 'W': case 'J': case 'T': case 'H': case '`': case '\'': case 'Z':
        case 'Q': case 'Y':
            return 12;
        case ',':
            return 13;
        default:
            return 100;
    }
}

// Matters only between equal levels. 8 - 3 - 2 becomes 8 3 - 2 -, while assignments, missing here,
// group from the right: $a = $b = 1 becomes $a $b 1 = =.
bool IsLeftAssociative(char code) {
    switch (code) {
        case '%': case '&': case '*': case '+': case ',': case '-': case '/': case '<': case '>':
        case 'A': case 'E': case 'G': case 'L': case 'N': case 'O': case 'R': case 'S': case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

// 'P' and 'M' are sign operators and do not come from the lexer: ParseExpression renames "+" and
// "-" to them where an operand is expected.
bool IsPrefixOperator(char code) {
    return code == '!' || code == 'D' || code == 'I' || code == 'M' || code == 'P' || code == '~';
}

// ParseExpression gives these lower-case codes to ++ and -- that follow a variable or a closed
// subscript.
bool IsPostfixCode(char code) { return code == 'i' || code == 'd'; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string Missing(const std::string& text) { return Quoted(text) + " が足りないようです"; }
std::string StatementEnd(const std::string& name, const std::string& text) {
    return name + "文の最後に " + Quoted(text) + " が無いようです";
}
std::string ExpressionEnd(char terminator) {
    return "式の最後に " + Quoted(std::string(1, terminator)) + " が無いか、式に不正な文字が入っているようです";
}
const char* const kMissingOperator = "演算子が抜けているようです";
const char* const kNoSubscript = "配列の添字が無いようです";
const char* const kBlockEnd = "ブロックの最後に \"}\" が無いようです";

}  // namespace

TSyntaxC::TSyntaxC(TBaseParse& lexer) : TBaseSyntax(lexer) {}

// Functions are accepted only at this level; ParseStatement rejects the keyword inside other
// statements.
void TSyntaxC::Parse(const std::string& source, std::unique_ptr<TNode>& root, TVarTable* /*vars*/,
                     TFuncTable& funcs) {
    BeginParse(source, root, funcs);
    while (FLexer.Kind != 0) {
        if (IsKeyword(kwFunction))
            ParseFunction();
        else
            ParseStatement(root.get());
    }
}

// The lexer cuts ":" as an operator; statements use it as a delimiter.
bool TSyntaxC::IsDelim(char code) const {
    return (FLexer.Kind == 'D' || (code == ':' && FLexer.Kind == 'O')) && FLexer.Code == code;
}

// Moves on only after the check, so on failure the offending token is still current.
void TSyntaxC::Expect(char delim, const std::string& message) {
    if (!IsDelim(delim)) SyntaxError(message);
    FLexer.NextToken();
}

// ---------------------------------------------------------------------------------------
// Statements

void TSyntaxC::ParseFunction() {
    // The node is shared because it goes to the function table and not under root. Its children
    // are the body's statements directly, and there is no parameter list: the name must be
    // followed by "{".
    auto node = std::make_shared<TNode>(TNode::ntFunction, FLexer.TokenPos(), FLexer.Line, 0);
    FLexer.NextToken();
    if (FLexer.Kind != 'F') SyntaxError("関数名が無いようです");
    // Must run before the next NextToken, while TokenText still holds the name.
    FuncTable->Register(FLexer.TokenText, node);
    FLexer.NextToken();
    if (!IsDelim('{')) SyntaxError("function文にブロックが無いようです");
    FLexer.NextToken();
    ParseStatementsUntilClose(node.get());
    Expect('}', kBlockEnd);
}

// Leaves the "}" current. It also stops at the end of the text, where ParseFunction and
// ParseSwitch then report the missing brace through Expect.
void TSyntaxC::ParseStatementsUntilClose(TNode* parent) {
    while (FLexer.Kind != 0 && !IsDelim('}')) ParseStatement(parent);
}

// Adds the statement to parent. A block gets no node of its own: its statements become children of
// parent, so callers must work with child positions and not assume one child per statement.
void TSyntaxC::ParseStatement(TNode* parent) {
    TDepthScope depth(*this);
    const char kind = FLexer.Kind;
    const char code = FLexer.Code;
    if (kind == 0) {
        SyntaxError(StatementEnd("", ";"));
    } else if (kind == 'D' && code == '{') {
        FLexer.NextToken();
        const int32_t before = parent->Count();
        ParseStatementsUntilClose(parent);
        // An empty block still leaves one null child, just as a lone ";" does, so a body always
        // occupies a position.
        if (parent->Count() == before) parent->AddChild(nullptr);
        if (IsDelim('}')) FLexer.NextToken();
    } else if (kind == 'F' || kind == 'N' || kind == 'O' || kind == 'S' || kind == 'V' ||
               (kind == 'D' && (code == '(' || code == ')'))) {
        // A stray ")" is sent here too, so that CloseParen can report it as one too many.
        ParseExpression(parent, ';');
        Expect(';', ExpressionEnd(';'));
    } else if (kind == 'D' && code == ';') {
        parent->AddChild(nullptr);
        FLexer.NextToken();
    } else if (kind == 'K') {
        switch (code) {
            case kwIf: ParseIf(parent); break;
            case kwSwitch: ParseSwitch(parent); break;
            case kwWhile: ParseWhile(parent); break;
            case kwDo: ParseDo(parent); break;
            case kwFor: ParseFor(parent); break;
            case kwBreak: ParseJump(parent, TNode::ntBreak); break;
            case kwContinue: ParseJump(parent, TNode::ntContinue); break;
            case kwReturn: ParseJump(parent, TNode::ntReturn); break;
            case kwExit: ParseJump(parent, TNode::ntExit); break;
            // These cases need no break, as SyntaxError does not come back.
            case kwCase: SyntaxError("switchがないのにcaseが書かれているようです");
            case kwDefault: SyntaxError("switchがないのにdefaultが書かれているようです");
            case kwElse: SyntaxError("ifがないのにelseが書かれているようです");
            case kwFunction: SyntaxError("function文を実行文の中に書く事はできません");
            default: SyntaxError("不正な文字が入っているようです");
        }
    } else {
        SyntaxError("不正な文字が入っているようです");
    }
}

void TSyntaxC::ParseCondition(TNode* node) {
    if (!IsDelim('(')) SyntaxError("条件式の最初に " + Quoted("(") + " が無いようです");
    FLexer.NextToken();
    // With ")" as terminator the closing parenthesis stays current for the Expect below.
    ParseExpression(node, ')');
    Expect(')', "条件式の最後に " + Quoted(")") + " が無いようです");
}

// Child 0 is the condition and the statements of the first branch follow it. An else belongs to
// the nearest if, because the inner call meets the keyword first.
void TSyntaxC::ParseIf(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntIf, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    ParseCondition(node);
    ParseStatement(node);
    if (IsKeyword(kwElse)) {
        // Extra is the index of the first child of the else branch. For if (c) { a; b; } else d;
        // the children are c, a, b, d and Extra is 3.
        node->Extra = node->Count();
        FLexer.NextToken();
        ParseStatement(node);
    }
}

// Child 0 is the selector, followed by pairs of label and block. switch (x) { case 1: a; default:
// b; } gives x, the label 1, a block, null, a block.
void TSyntaxC::ParseSwitch(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntSelect, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    ParseCondition(node);
    if (!IsDelim('{')) SyntaxError("switch文にブロックが無いようです");
    FLexer.NextToken();
    auto branchEnds = [this] {
        return FLexer.Kind == 0 || IsDelim('}') || IsKeyword(kwCase) || IsKeyword(kwDefault);
    };
    while (IsKeyword(kwCase)) {
        FLexer.NextToken();
        ParseExpression(node, ':');
        Expect(':', "条件式の最後に " + Quoted(":") + " が無いようです");
        // Every label gets its own block, so case 1: case 2: leaves an empty one for the first
        // label.
        TNode* branch = node->AddChild(std::make_unique<TNode>(TNode::ntBlock, FLexer.TokenPos(), FLexer.Line, 0));
        while (!branchEnds()) ParseStatement(branch);
    }
    if (IsKeyword(kwDefault)) {
        // The null stands in the label's place and keeps the children in pairs.
        node->AddChild(nullptr);
        FLexer.NextToken();
        Expect(':', StatementEnd("default", ":"));
        TNode* branch = node->AddChild(std::make_unique<TNode>(TNode::ntBlock, FLexer.TokenPos(), FLexer.Line, 0));
        // default has to come last: a case after it reaches ParseStatement and fails there.
        ParseStatementsUntilClose(branch);
    }
    Expect('}', kBlockEnd);
}

// The condition is child 0 and the body takes the children after it.
void TSyntaxC::ParseWhile(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntPreLoop, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    ParseCondition(node);
    ParseStatement(node);
}

// The body comes first here, so the condition is the last child.
void TSyntaxC::ParseDo(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntPostLoop, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    ParseStatement(node);
    if (!IsKeyword(kwWhile)) SyntaxError("do文にwhileキーワードが無いようです");
    FLexer.NextToken();
    ParseCondition(node);
    Expect(';', StatementEnd("do", ";"));
}

// Children 0, 1 and 2 are the initial, condition and step expressions, and the body starts at 3.
// None of the three may be left out, since ParseExpression rejects an empty expression.
void TSyntaxC::ParseFor(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntFor, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    Expect('(', "初期化式の最初に \"(\" が無いようです");
    ParseExpression(node, ';');
    Expect(';', "初期化式の最後に \";\" が無いようです");
    ParseExpression(node, ';');
    Expect(';', "条件式の最後に " + Quoted(";") + " が無いようです");
    ParseExpression(node, ')');
    Expect(')', "増加式の最後に \")\" が無いようです");
    ParseStatement(node);
}

// Only ";" may follow the keyword, so return takes no value.
void TSyntaxC::ParseJump(TNode* parent, uint8_t nodeType) {
    parent->AddChild(std::make_unique<TNode>(nodeType, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    Expect(';', StatementEnd(NodeTypeName(nodeType), ";"));
}

// ---------------------------------------------------------------------------------------
// Expressions: operator precedence with OpStack, emitting tokens in postfix order.

void TSyntaxC::Emit(std::unique_ptr<TToken> token) {
    if (token) Current->AddToken(std::move(token));
}

// Emits the stacked operators that must act before the incoming one. A prefix or postfix operator
// has level 0 and is not left-associative, so it emits nothing: in -$a++ the sign waits on the
// stack and the result is $a, ++, sign.
void TSyntaxC::PopTighter(const TToken& incoming) {
    const int level = Precedence(incoming);
    const bool left = IsLeftAssociative(incoming.Code);
    while (TToken* top = OpStack.Top()) {
        const int topLevel = Precedence(*top);
        if (topLevel < level || (topLevel == level && left))
            EmitTop();
        else
            break;
    }
}

// Reads one expression into a new node under parent. Operands are emitted at once, while
// operators, open brackets, calls and element accesses wait on OpStack. Parentheses and subscripts
// use that same stack and no recursive call, so one loop covers the whole expression.
void TSyntaxC::ParseExpression(TNode* parent, char terminator) {
    Current = parent->AddChild(std::make_unique<TNode>(TNode::ntExpression, FLexer.TokenPos(), FLexer.Line, 0));
    OpStack.Clear();
    int pending = 0;  // conditionals whose ":" is still to come
    bool first = true;  // no token of the expression read yet
    for (;; first = false) {
        // Copied now because the branches below advance the lexer before they are done.
        const char prevKind = FLexer.PrevKind;
        const char prevCode = FLexer.PrevCode;
        // The previous token was an operator that wants a right operand (postfix ++ and --
        // end an operand instead).
        const bool afterOperator = !first && prevKind == 'O' && !IsPostfixCode(prevCode);
        auto afterOpen = [&](char open) { return !first && prevKind == 'D' && prevCode == open; };
        // The flag first is needed since the previous token then belongs to the text before the
        // expression and says nothing about it.
        const bool expectOperand = first || afterOperator || afterOpen('(') || afterOpen('[') || afterOpen('{');
        const char kind = FLexer.Kind;
        char code = FLexer.Code;

        if (kind == 'F' || kind == 'V') {
            if (!expectOperand) SyntaxError(kMissingOperator);
            // The token is made before the lexer moves on to look for a bracket.
            std::unique_ptr<TToken> token = NewToken();
            FLexer.NextToken();
            if (kind == 'F') {
                if (IsDelim('(')) {
                    // Code '1' marks a call with arguments, which waits on the stack until its
                    // ")"; '0' marks a name without parentheses, emitted at once. The "(" is
                    // consumed here and not stacked.
                    token->Code = '1';
                    OpStack.Push(std::move(token));
                    FLexer.NextToken();
                } else {
                    token->Code = '0';
                    Emit(std::move(token));
                }
            } else if (IsDelim('[') || IsDelim('{')) {
                // A variable with a subscript becomes kind A and waits below its subscripts. For
                // "{" the brace is stacked as well, while a first "[" is not.
                token->Kind = 'A';
                OpStack.Push(std::move(token));
                if (IsDelim('{')) OpStack.Push(NewToken());
                FLexer.NextToken();
            } else {
                Emit(std::move(token));
            }
        } else if (kind == 'N' || kind == 'S') {
            if (!expectOperand) SyntaxError(kMissingOperator);
            Emit(NewToken());
            FLexer.NextToken();
        } else if (kind == 'O') {
            if ((code == '+' || code == '-') && expectOperand) {
                code = code == '+' ? 'P' : 'M';
            } else if ((code == 'I' || code == 'D') && !expectOperand &&
                       (prevKind == 'V' || (prevKind == 'D' && (prevCode == ']' || prevCode == '}')))) {
                // Other uses of ++ after an operand, as in 5++, keep the prefix code and fail
                // below.
                code = code == 'I' ? 'i' : 'd';
            }
            FLexer.Code = code;  // the next token sees what this one became
            if (expectOperand && !IsPrefixOperator(code))
                SyntaxError(afterOperator ? "演算子が連続しているようです" : "2項演算子の左辺が無いようです");
            // A prefix operator where an operand has just ended would compile into a
            // postfix list with two operands and nothing joining them.
            if (!expectOperand && IsPrefixOperator(code)) SyntaxError(kMissingOperator);
            std::unique_ptr<TToken> token = NewToken();
            if (code == ':' && pending == 0 && terminator != ':')
                SyntaxError("対応する " + Quoted("?") + " が無いようです");
            // Runs before the new operator is stored, so the left operand is complete in the
            // output.
            PopTighter(*token);
            if (code == ':' && pending == 0) {
                // The end of a case label: the ":" goes out with the rest of the stack and
                // stays current for the switch to consume.
                OpStack.Push(std::move(token));
                break;
            }
            // The "?" is emitted right after the condition and ":" waits for the last operand,
            // with a ';' marker between the two results: a ? b : c becomes a ? b ; c :. The
            // counter pairs each ":" with an earlier "?".
            if (code == '?') {
                Emit(std::move(token));
                ++pending;
            } else if (code == ':') {
                OpStack.Push(std::move(token));
                Emit(MakeToken(":", 'O', ';'));
                --pending;
            } else {
                // Copied because the token is moved to the stack before the markers are made. The
                // marker falls between the operands: x && y becomes x, 'a', y, 'A'.
                const std::string text = token->Text;
                OpStack.Push(std::move(token));
                if (code == 'A') Emit(MakeToken(text, 'O', 'a'));
                if (code == 'O') Emit(MakeToken(text, 'O', 'o'));
            }
            FLexer.NextToken();
        } else if (kind == 'D' && code == '(') {
            if (!expectOperand) SyntaxError(kMissingOperator);
            OpStack.Push(NewToken());
            FLexer.NextToken();
        } else if (kind == 'D' && (code == ')' || code == ']' || code == '}')) {
            if (afterOperator) SyntaxError(Quoted(std::string(1, code)) + " の直前に演算子があるようです");
            if (code == ')') {
                // Also for the "()" of if, while and switch, whose "(" came before the expression.
                if (prevKind == 'D' && prevCode == '(') SyntaxError("括弧内が空のようです");
                bool ended = false;
                CloseParen(terminator, ended);
                if (ended) break;
            } else if (code == ']') {
                // Subscripts may not be empty, whether first or chained.
                if (afterOpen('[')) SyntaxError(kNoSubscript);
                CloseBracket();
            } else {
                if (afterOpen('{')) SyntaxError(kNoSubscript);
                CloseBrace();
            }
        } else if (kind == 'D' && (code == '[' || code == '{')) {
            // Brackets after a variable or a closed subscript are consumed elsewhere, so one met
            // here has nothing to index.
            SyntaxError(ExpressionEnd(terminator));
        } else {
            // Whether the stopping token is the right one is left to the caller's Expect.
            break;  // ";", keywords, invalid characters and the end of the text
        }
    }
    // Leaving the loop by break skips the update of first, so it is still true if the very first
    // token ended the expression.
    if (first) SyntaxError("式が空のようです");
    // For a case label the ":" is still the current token, so this looks at the token before it.
    if (FLexer.PrevKind == 'O' && !IsPostfixCode(FLexer.PrevCode))
        SyntaxError("式の最後に演算子があるようです");
    EmptyStack();
    if (pending > 0) SyntaxError(Missing(":"));
}

// Emits operators back to the matching opener. A plain "(" is dropped, while a call is emitted
// after its arguments: f(1, 2) becomes 1 2 , f.
void TSyntaxC::CloseParen(char terminator, bool& ended) {
    for (;;) {
        TToken* top = OpStack.Top();
        if (!top) {
            // With the stack empty the ")" belongs to the enclosing statement. It stays current
            // and ends the expression.
            if (terminator == ')') {
                ended = true;
                return;
            }
            SyntaxError(Quoted(")") + " が多すぎるようです");
        }
        if (top->Kind == 'O') {
            EmitTop();
        } else if (top->Kind == 'D' && top->Code == '(') {
            OpStack.Pop();
            break;
        } else if (top->Kind == 'F') {
            EmitTop();
            break;
        } else if (top->Kind == 'D' && top->Code == '{') {
            SyntaxError(Missing("}"));
        } else {
            SyntaxError(Missing("]"));
        }
    }
    FLexer.NextToken();
}

// Closes one subscript and then looks for another directly after it.
void TSyntaxC::CloseBracket() {
    for (;;) {
        TToken* top = OpStack.Top();
        if (!top) SyntaxError("対応する " + Quoted("[") + " が無いようです");
        if (top->Kind == 'O') {
            EmitTop();
        } else if (top->Kind == 'A') {
            // The first subscript has no "[" on the stack, so the variable itself is the opener.
            // It stays there in case more subscripts follow.
            break;
        } else if (top->Kind == 'D' && top->Code == '[') {
            // A later subscript has its own "[", emitted as the link to the one before: $a[1][2]
            // becomes 1 2 [ $a.
            EmitTop();
            break;
        } else if (top->Kind == 'D' && top->Code == '{') {
            SyntaxError(Missing("}"));
        } else {
            SyntaxError(Missing(")"));
        }
    }
    FLexer.NextToken();
    ChainOrEmitElement();
}

void TSyntaxC::CloseBrace() {
    for (;;) {
        TToken* top = OpStack.Top();
        if (!top || top->Kind == 'A') SyntaxError("対応する " + Quoted("{") + " が無いようです");
        if (top->Kind == 'O') {
            EmitTop();
        } else if (top->Kind == 'D' && top->Code == '{') {
            EmitTop();
            // The link that joins this key to the subscript before it.
            TToken* below = OpStack.Top();
            // In $a[1]{k} the "{" goes out before the link, giving 1 k { [ $a.
            if (below && below->Kind == 'D' && below->Code == '[') EmitTop();
            break;
        } else if (top->Kind == 'D' && top->Code == '[') {
            SyntaxError(Missing("]"));
        } else {
            SyntaxError(Missing(")"));
        }
    }
    FLexer.NextToken();
    ChainOrEmitElement();
}

// Keeps the variable waiting while subscripts follow and emits it after the last one.
void TSyntaxC::ChainOrEmitElement() {
    if (IsDelim('[')) {
        OpStack.Push(NewToken());
        FLexer.NextToken();
    } else if (IsDelim('{')) {
        // A "{" after a closed subscript brings no "[" of its own, so the link is made here and
        // placed under the brace, where CloseBrace expects it.
        OpStack.Push(MakeToken("[", 'D', '['));
        OpStack.Push(NewToken());
        FLexer.NextToken();
    } else {
        TToken* top = OpStack.Top();
        if (top && top->Kind == 'A') EmitTop();
    }
}

// Emits the operators left at the end of the expression. Anything else still stacked is an
// unclosed opener, and its kind selects the bracket named in the error.
void TSyntaxC::EmptyStack() {
    while (TToken* top = OpStack.Top()) {
        if (top->Kind == 'O') {
            EmitTop();
        } else if (top->Kind == 'A' || (top->Kind == 'D' && top->Code == '[')) {
            SyntaxError(Missing("]"));
        } else if (top->Kind == 'D' && top->Code == '{') {
            SyntaxError(Missing("}"));
        } else {
            SyntaxError(Missing(")"));
        }
    }
}
