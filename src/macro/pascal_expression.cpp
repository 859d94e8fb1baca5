// Expression compilation of the Pascal-style analyser: operator precedence with an
// operator stack, calls, numbered and keyed subscripts chained in any mix.
#include <utility>

#include "macro/macro_errors.h"
#include "macro/macro_lexer.h"
#include "macro/pascal_parser.h"

namespace {

// Shared by ParseExpression, where an operand follows an operand, and HandleOperator, where not or
// ~ does.
const char* const kMissingOperator = "演算子が抜けているようです";
const char* const kNoSubscript = "配列の添字が無いようです";

// Binding level of an operator token; brackets, pending calls and element accesses count
// 100 and are never popped by precedence.
int Precedence(const TToken& token) {
    // A lower number binds tighter. The codes A (and) and O (or) rank with * and +, ahead of the
    // comparisons, so a < 1 and b < 2 compiles as (a < (1 and b)) < 2 unless the comparisons are
    // bracketed.
    if (token.Kind != 'O') return 100;
    switch (token.Code) {
        case '~': case 'P': case 'M': case '!':
            return 0;
        case '*': case '/': case '\\': case '%': case '&': case 'S': case 'R': case 'A':
            return 1;
        case '+': case '-': case '|': case '^': case 'O': case 'X':
            return 2;
        case 'E': case 'N': case '<': case '>': case 'L': case 'G':
            return 3;
        case '=':
            return 4;
        case ',':
            return 5;
        default:
            return 100;
    }
}

// The codes left out matter: := and the prefix operators group to the right. In a := b := c the
// second := does not pop the first, which gives a b c := :=. A second unary minus likewise has to
// wait above the first, because neither has its operand yet.
bool IsLeftAssociative(char code) {
    switch (code) {
        case '%': case '&': case '*': case '+': case ',': case '-': case '/': case '<': case '>':
        case 'A': case 'E': case 'G': case 'L': case 'N': case 'O': case 'R': case 'S': case 'X':
        case '\\': case '^': case '|':
            return true;
        default:
            return false;
    }
}

bool IsPrefixOperator(char code) { return code == '!' || code == 'M' || code == 'P' || code == '~'; }

// A plain ( does not count, so a comma inside grouping brackets belongs to the call or array
// around them: a[(1, 2)] links 1 and 2 just as a[1, 2] does.
bool IsOpener(const TToken& token) {
    return token.Kind == 'F' || token.Kind == 'A' || (token.Kind == 'D' && (token.Code == '[' || token.Code == '{'));
}

}  // namespace

// Appends one token to the postfix output. The meaning of a comma is settled here, after it has
// left the stack, from the nearest opener still below it, so callers must emit their commas before
// they pop that opener. f(1, 2) gives 1 2 , f while a[1, 2] gives 1 2 [ a.
void TSyntaxP::Emit(std::unique_ptr<TToken> token) {
    if (token->Kind == 'O' && token->Code == ',') {
        // A comma between subscripts joins them; between arguments it groups them.
        const int32_t opener = NearestOpener();
        const TToken* below = OpStack.Item(opener);
        if (below && below->Kind != 'F') {
            token->Kind = 'D';
            token->Code = '[';
            token->Text = "[";
        }
    }
    Current->AddToken(std::move(token));
}

// Gives -1 when the stack holds nothing but operators and plain ( tokens.
int32_t TSyntaxP::NearestOpener() const {
    for (int32_t i = OpStack.Count() - 1; i >= 0; --i)
        if (IsOpener(*OpStack.Item(i))) return i;
    return -1;
}

// Emits the stacked operators whose right operand is complete once incoming arrives. In 2 - 3 * 4
// - 5 the second minus pops * (1 is below 2) and then the first minus (equal level,
// left-associative), giving 2 3 4 * - 5 -.
void TSyntaxP::PopTighter(const TToken& incoming) {
    const int level = Precedence(incoming);
    const bool left = IsLeftAssociative(incoming.Code);
    while (!OpStack.Empty()) {
        const int top = Precedence(*OpStack.Top());
        if (top < level || (top == level && left))
            Emit(OpStack.Pop());
        else
            break;
    }
}

// Compiles one expression in postfix order into a new child of parent. The lexer must stand on its
// first token and is left on the token that ended it. Current and OpStack are members that serve
// one expression at a time, so this must not be entered again before it returns.
TNode* TSyntaxP::ParseExpression(TNode* parent, bool caseLabel) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntExpression, FLexer.TokenPos(), FLexer.Line, 0));
    Current = node;
    OpStack.Clear();
    bool expect = true;  // an operand may come next
    // Stays false when the very first token ends the expression, as only a continue reaches the
    // loop's increment. The operator check after the loop then cannot blame an operator that stood
    // before the expression.
    bool started = false;
    for (;; started = true) {
        const char kind = FLexer.Kind;
        if (kind == 'I') {
            if (!expect) SyntaxError(kMissingOperator);
            std::unique_ptr<TToken> name = NewToken();
            FLexer.NextToken();
            if (IsDelim('[') || IsDelim('{')) {
                // The stacked name stands for a plain [ as well; just a key bracket gets a token
                // of its own, above the name. The name is emitted after its subscripts.
                name->Kind = 'A';
                name->Code = 0;
                OpStack.Push(std::move(name));
                if (IsDelim('{')) OpStack.Push(NewToken());
                FLexer.NextToken();
                expect = true;
            } else if (IsDelim('(')) {
                name->Kind = 'F';
                name->Code = '1';
                OpStack.Push(std::move(name));
                FLexer.NextToken();
                expect = true;
            } else {
                Emit(std::move(name));
                expect = false;
            }
            continue;
        }
        if (kind == 'N' || kind == 'S') {
            if (!expect) SyntaxError(kMissingOperator);
            Emit(NewToken());
            FLexer.NextToken();
            expect = false;
            continue;
        }
        if (kind == 'O') {
            if (FLexer.Code == ',') {
                // False means a comma between case labels. It stays the current token, so the
                // caller can read on from it.
                if (!HandleComma(expect, caseLabel)) break;
            } else {
                HandleOperator(expect);
            }
            continue;
        }
        if (kind == 'D') {
            const char code = FLexer.Code;
            if (code == '(') {
                if (!expect) SyntaxError(kMissingOperator);
                OpStack.Push(NewToken());
                FLexer.NextToken();
                expect = true;
                continue;
            }
            if (code == ')') {
                CloseParen();
                expect = false;
                continue;
            }
            if (code == ']') {
                CloseBracket();
                ChainOrEmitElement(expect);
                continue;
            }
            if (code == '}') {
                CloseKey();
                ChainOrEmitElement(expect);
                continue;
            }
            // Opening brackets are consumed together with the name or the subscript before them.
            // One met here follows something else, as in f(1)[2], and is refused.
            if (code == '[' || code == '{') SyntaxError("式に不正な文字が入っているようです");
        }
        break;
    }
    if (started && FLexer.PrevKind == 'O') SyntaxError("式の最後に演算子があるようです");
    EmptyStack();
    if (node->Count() == 0) SyntaxError("式が空のようです");
    Current = nullptr;
    return node;
}

void TSyntaxP::HandleOperator(bool& expect) {
    std::unique_ptr<TToken> op = NewToken();
    // Where an operand is expected, + and - are signs and get codes of their own: a - -b gives a b
    // M -.
    if (expect && (op->Code == '+' || op->Code == '-')) op->Code = op->Code == '+' ? 'P' : 'M';
    if (expect) {
        if (!IsPrefixOperator(op->Code)) {
            // PrevKind may describe a token from before this expression, so the message about
            // consecutive operators needs something already emitted or stacked here.
            if (FLexer.PrevKind == 'O' && Current->Count() + OpStack.Count() > 0)
                SyntaxError("演算子が連続しているようです");
            SyntaxError("2項演算子の左辺が無いようです");
        }
    } else if (IsPrefixOperator(op->Code)) {
        // "not" or "~" straight after an operand would take that operand's place.
        SyntaxError(kMissingOperator);
    }
    // Popping first completes the left operand, so the marker emitted below lands between the two
    // operands: p and q gives p, marker a, q, A. Code and text are copied because the push moves
    // op away.
    PopTighter(*op);
    const char code = op->Code;
    const std::string text = op->Text;
    OpStack.Push(std::move(op));
    // and/or: a marker lets evaluation skip the right operand when the left decides.
    if (code == 'A') Emit(MakeToken(text, 'O', 'a'));
    if (code == 'O') Emit(MakeToken(text, 'O', 'o'));
    FLexer.NextToken();
    expect = true;
}

bool TSyntaxP::HandleComma(bool& expect, bool caseLabel) {
    const int32_t opener = NearestOpener();
    if (opener < 0) {
        if (caseLabel) return false;
        SyntaxError("式に不正なカンマが入っているようです");
    }
    if (expect) {
        if (FLexer.PrevKind == 'O') SyntaxError("演算子が連続しているようです");
        SyntaxError("2項演算子の左辺が無いようです");
    }
    std::unique_ptr<TToken> comma = NewToken();
    const TToken* found = OpStack.Item(opener);
    if (found->Kind == 'D' && found->Code == '{') {
        // The key so far is complete: it is turned into a key before the previous
        // subscript link is emitted.
        while (!OpStack.Empty() && Precedence(*OpStack.Top()) < Precedence(*comma)) Emit(OpStack.Pop());
        Emit(MakeToken(found->Text, 'D', '{'));
    }
    // The previous comma of the same list has an equal level and is left-associative, so it goes
    // out here, before the next operand is read: a[1, 2, 3] gives 1 2 [ 3 [ a.
    PopTighter(*comma);
    OpStack.Push(std::move(comma));
    FLexer.NextToken();
    expect = true;
    return true;
}

void TSyntaxP::CloseParen() {
    if (FLexer.PrevKind == 'O') SyntaxError(PascalQuoted(")") + " の直前に演算子があるようです");
    // This refuses f() as well as a bare ().
    if (FLexer.PrevKind == 'D' && FLexer.PrevCode == '(') SyntaxError("括弧内が空のようです");
    // Operators inside the brackets go out first. A call follows its arguments into the output,
    // while a grouping ( is dropped because the order alone carries it: (1 + 2) * 3 gives 1 2 + 3
    // *.
    for (;;) {
        TToken* top = OpStack.Top();
        if (!top) SyntaxError(PascalQuoted(")") + " が多すぎるようです");
        if (top->Kind == 'O') {
            Emit(OpStack.Pop());
            continue;
        }
        if (top->Kind == 'F') {
            Emit(OpStack.Pop());
            break;
        }
        if (top->Kind == 'D' && top->Code == '(') {
            OpStack.Pop();
            break;
        }
        SyntaxError(PascalTooFew(top->Kind == 'D' && top->Code == '{' ? "}" : "]"));
    }
    FLexer.NextToken();
}

void TSyntaxP::CloseBracket() {
    if (FLexer.PrevKind == 'O') SyntaxError(PascalQuoted("]") + " の直前に演算子があるようです");
    if (FLexer.PrevKind == 'D' && FLexer.PrevCode == '[') SyntaxError(kNoSubscript);
    // A key opened with a double quote must be closed with one: popping through it would
    // link the subscripts before the key is made.
    const int32_t opener = NearestOpener();
    if (opener >= 0 && OpStack.Item(opener)->Kind == 'D' && OpStack.Item(opener)->Code == '{')
        SyntaxError(PascalTooFew("}"));
    for (;;) {
        TToken* top = OpStack.Top();
        if (!top) SyntaxError(PascalNoMatching("["));
        if (top->Kind == 'O') {
            Emit(OpStack.Pop());
        } else if (top->Kind == 'D' && top->Code == '[') {
            Emit(OpStack.Pop());
            break;
        } else if (top->Kind == 'A') {
            // The name stays on the stack because another subscript may follow; ChainOrEmitElement
            // emits it after the last one.
            break;
        } else {
            SyntaxError(PascalTooFew(")"));
        }
    }
}

void TSyntaxP::CloseKey() {
    if (FLexer.PrevKind == 'O') SyntaxError(PascalQuoted("}") + " の直前に演算子があるようです");
    if (FLexer.PrevKind == 'D' && FLexer.PrevCode == '{') SyntaxError(kNoSubscript);
    const int32_t opener = NearestOpener();
    if (opener < 0 || OpStack.Item(opener)->Kind == 'A' || OpStack.Item(opener)->Code == '[')
        SyntaxError(PascalNoMatching("{"));
    // Past the test above, the nearest opener is a key bracket or a call. The loop therefore stops
    // at that or at a plain ( before the stack runs out, and top needs no null check.
    bool keyed = false;  // the last key subscript has been emitted
    for (;;) {
        TToken* top = OpStack.Top();
        // A waiting comma means an earlier subscript exists, so the operand just read is made a
        // key and then linked to it. The opening bracket is then dropped, since emitting it too
        // would make a key twice. The key list k, m of a gives k { m { [ a; a single key k gives k
        // { a.
        if (top->Kind == 'O' && top->Code == ',') {
            Emit(MakeToken("[\"", 'D', '{'));
            keyed = true;
            Emit(OpStack.Pop());
            continue;
        }
        if (top->Kind == 'O') {
            Emit(OpStack.Pop());
            continue;
        }
        if (top->Kind == 'D' && top->Code == '{') {
            std::unique_ptr<TToken> opening = OpStack.Pop();
            if (!keyed) Emit(std::move(opening));
            break;
        }
        SyntaxError(PascalTooFew(")"));
    }
}

// Expects the lexer on the closing bracket and the element's name on top of the stack, as
// CloseBracket and CloseKey leave them.
void TSyntaxP::ChainOrEmitElement(bool& expect) {
    FLexer.NextToken();
    if (IsDelim('[') || IsDelim('{')) {
        // The next subscript is joined as if a comma stood there, so that a[1][2, 3] links
        // its subscripts in the same order as a[1, 2, 3]; a link emitted only when the
        // second bracket closes would join 2 and 3 first and lose one of them at run time.
        if (IsDelim('{')) OpStack.Push(NewToken());
        // The comma has to lie above a key bracket: CloseKey then meets it first and links the new
        // key before it drops the bracket.
        OpStack.Push(MakeToken(",", 'O', ','));
        FLexer.NextToken();
        expect = true;
        return;
    }
    std::unique_ptr<TToken> element = OpStack.Pop();
    if (element) Emit(std::move(element));
    expect = false;
}

// Flushes the stack at the end of the expression: for 1 + 2 * 3 both operators are still waiting
// and come out as * and then +. Whatever is not an operator is a bracket left open, and its kind
// picks the message.
void TSyntaxP::EmptyStack() {
    while (TToken* top = OpStack.Top()) {
        if (top->Kind == 'O') {
            Emit(OpStack.Pop());
            continue;
        }
        if (top->Kind == 'A' || (top->Kind == 'D' && top->Code == '[')) SyntaxError(PascalTooFew("]"));
        if (top->Kind == 'D' && top->Code == '{') SyntaxError(PascalTooFew("}"));
        SyntaxError(PascalTooFew(")"));
    }
}
