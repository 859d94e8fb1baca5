/*
 * Builds the syntax tree of a macro by recursive descent over the lexer's current token. Parse
 * loops over the top-level items; the parsing methods start at the current token and leave the one
 * after their construct current, so separators are checked by the callers. Children are found by
 * position, with null children for empty statements and missing labels, so the order of the
 * AddChild calls is part of the tree's format. InFunction tells ParseGroup whether declared names
 * are local or global. Other names stay open until Resolve runs over the finished tree and the
 * function table.
 */
#include "macro/pascal_parser.h"

#include <utility>

#include "macro/macro_errors.h"
#include "macro/macro_func_table.h"
#include "macro/macro_lexer.h"

namespace {

// Keyword codes of TParseP.
constexpr char kwAbort = 'a', kwBreak = 'b', kwContinue = 'c', kwDo = 'd', kwElse = 'e', kwFor = 'f',
               kwFunction = 'g', kwIf = 'i', kwTo = 'o', kwDownto = 'p', kwOf = 'q', kwRepeat = 'r',
               kwCase = 's', kwThen = 't', kwUntil = 'u', kwVar = 'v', kwWhile = 'w', kwExit = 'x',
               kwBegin = 'y', kwEnd = 'z';

const char* const kNoNames = "変数宣言部、引数リストに変数名が無いようです";

// Restores a flag when the reading of a function ends, also by an error.
class TFlagScope {
public:
    explicit TFlagScope(uint8_t& flag) : FFlag(flag) { FFlag = 1; }
    // Clears the flag instead of putting back an earlier value. That is enough because functions
    // do not nest: the function keyword inside a statement raises an error.
    ~TFlagScope() { FFlag = 0; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    uint8_t& FFlag;
};

}  // namespace

std::string PascalQuoted(const std::string& text) { return "\"" + text + "\""; }
std::string PascalMissingDelimiter(const std::string& text) { return "区切り記号( " + text + " )が無いようです"; }
std::string PascalStatementLacks(const std::string& statement, const std::string& text) {
    return statement + "文に " + PascalQuoted(text) + " が無いようです";
}
std::string PascalNoMatching(const std::string& text) { return "対応する " + PascalQuoted(text) + " が無いようです"; }
std::string PascalTooFew(const std::string& text) { return PascalQuoted(text) + " が足りないようです"; }

TSyntaxP::TSyntaxP(TBaseParse& lexer) : TBaseSyntax(lexer) {}

void TSyntaxP::Parse(const std::string& source, std::unique_ptr<TNode>& root, TVarTable* vars,
                     TFuncTable& funcs) {
    InFunction = 0;
    BeginParse(source, root, funcs);
    while (FLexer.Kind != 0) {
        // Separators between top-level items are skipped here, before ParseStatement could turn
        // them into empty entries of the root.
        if (IsDelim(';'))
            FLexer.NextToken();
        else if (IsKeyword(kwFunction))
            ParseFunction();
        else if (IsKeyword(kwVar) || IsKeyword(kwBegin))
            ParseMainBlock(root.get());
        else
            ParseStatement(root.get());
    }
    // Runs only after the whole text is read, so a function may be called above the place where it
    // is written.
    Resolve(root.get(), vars);
}

bool TSyntaxP::IsDelim(char code) const { return FLexer.Kind == 'D' && FLexer.Code == code; }
bool TSyntaxP::IsOperator(char code) const { return FLexer.Kind == 'O' && FLexer.Code == code; }

// ---------------------------------------------------------------------------------------
// Functions and blocks

void TSyntaxP::ParseFunction() {
    // Set before the header is read, so that ParseGroup marks the parameters local as well as the
    // variables of the body.
    TFlagScope inFunction(InFunction);
    auto function = std::make_shared<TNode>(TNode::ntFunction, FLexer.TokenPos(), FLexer.Line, 1);
    FLexer.NextToken();
    if (FLexer.Kind != 'I') SyntaxError("関数名が無いようです");
    FuncTable->Register(FLexer.TokenText, function);
    FLexer.NextToken();
    if (IsDelim('(')) {
        FLexer.NextToken();
        ParseParameters(function.get());
        if (!IsDelim(')')) SyntaxError(PascalTooFew(")"));
        FLexer.NextToken();
    } else {
        // Stands in for a missing list, so the first child of a function node is its parameter
        // list in either case. Empty parentheses do not lead here: ParseParameters finds no name
        // in them and raises an error.
        function->AddChild(std::make_unique<TNode>(TNode::ntParam, FLexer.TokenPos(), FLexer.Line, 0));
    }
    if (!IsDelim(';')) SyntaxError(PascalMissingDelimiter(";"));
    FLexer.NextToken();
    ParseBlock(function.get());
}

// Entered at var or begin outside functions. The declarations go into the block node, but their
// names are global because InFunction is 0 here.
void TSyntaxP::ParseMainBlock(TNode* parent) {
    TNode* block = parent->AddChild(std::make_unique<TNode>(TNode::ntBlock, FLexer.TokenPos(), FLexer.Line, 0));
    ParseBlock(block);
}

void TSyntaxP::ParseBlock(TNode* target) {
    if (IsKeyword(kwVar)) ParseDeclarations(target);
    if (!IsKeyword(kwBegin)) SyntaxError("ブロックの最初に begin が無いようです");
    FLexer.NextToken();
    ParseCompoundBody(target);
}

void TSyntaxP::ParseCompoundBody(TNode* target) {
    const char* const noEnd = "ブロックの最後に end が無いようです";
    if (IsKeyword(kwEnd)) {
        // Keeps the place of the empty body. In "if a then begin end else b" the children are a,
        // null, b; without the null, b would stand where the first statement of the then branch is
        // expected.
        target->AddChild(nullptr);
        FLexer.NextToken();
        return;
    }
    for (;;) {
        if (FLexer.Kind == 0) SyntaxError(noEnd);
        ParseStatement(target);
        if (IsDelim(';')) {
            FLexer.NextToken();
            // A separator before end is allowed. Without this test the loop would pass end to
            // ParseStatement, which rejects it as a misplaced keyword.
            if (IsKeyword(kwEnd)) break;
            continue;
        }
        if (IsKeyword(kwEnd)) break;
        if (FLexer.Kind == 0) SyntaxError(noEnd);
        SyntaxError(PascalMissingDelimiter(";"));
    }
    FLexer.NextToken();
}

// ---------------------------------------------------------------------------------------
// Statements

void TSyntaxP::ParseStatement(TNode* parent) {
    TDepthScope depth(*this);
    const char kind = FLexer.Kind;
    if (kind == 'K') {
        const int32_t position = FLexer.TokenPos();
        const int32_t line = FLexer.Line;
        uint8_t jump = 0;
        switch (FLexer.Code) {
            case kwBegin:
                FLexer.NextToken();
                // A compound gets no node of its own: its statements become direct children of the
                // parent. "while c do begin a; b end" gives the loop the children c, a, b.
                ParseCompoundBody(parent);
                return;
            case kwIf: ParseIf(parent); return;
            case kwCase: ParseCase(parent); return;
            case kwWhile: ParseWhile(parent); return;
            case kwRepeat: ParseRepeat(parent); return;
            case kwFor: ParseFor(parent); return;
            case kwBreak: jump = TNode::ntBreak; break;
            case kwContinue: jump = TNode::ntContinue; break;
            case kwExit: jump = TNode::ntExitRet; break;
            case kwAbort: jump = TNode::ntExit; break;
            // Does not return, so jump holds a node type whenever the node below is built.
            default: MisplacedKeyword();
        }
        parent->AddChild(std::make_unique<TNode>(jump, position, line, 0));
        FLexer.NextToken();
        return;
    }
    if (kind == 'I' || kind == 'N' || kind == 'O' || kind == 'S' || IsDelim('(') || IsDelim(')')) {
        ParseExpression(parent);
        return;
    }
    if (IsDelim(';')) {
        // The separator is left for the caller; a block holds no empty entries for it.
        if (parent->NodeType != TNode::ntBlock) parent->AddChild(nullptr);
        return;
    }
    // The text ended where a statement had to start, as after a final "then".
    if (kind == 0) SyntaxError(PascalMissingDelimiter(";"));
    SyntaxError("不正な文字が入っているようです");
}

void TSyntaxP::MisplacedKeyword() {
    switch (FLexer.Code) {
        case kwDo: SyntaxError(PascalNoMatching("while, for"));
        case kwElse: SyntaxError(PascalNoMatching("if, case"));
        case kwTo:
        case kwDownto: SyntaxError(PascalNoMatching("for"));
        case kwOf: SyntaxError(PascalNoMatching("case"));
        case kwThen: SyntaxError(PascalNoMatching("if"));
        case kwUntil: SyntaxError(PascalNoMatching("repeat"));
        case kwEnd: SyntaxError(PascalNoMatching("begin"));
        case kwVar: SyntaxError("ここで変数宣言できません");
        case kwFunction: SyntaxError("function文を実行文の中に書く事はできません");
        default: SyntaxError("不正な予約語です");
    }
}

void TSyntaxP::ParseIf(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntIf, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    ParseExpression(node);
    if (!IsKeyword(kwThen)) SyntaxError(PascalStatementLacks("if", "then"));
    FLexer.NextToken();
    ParseStatement(node);
    // The innermost if sees else first, so else belongs to the nearest one. A ";" before else ends
    // the if, and the else then fails as a misplaced keyword.
    if (IsKeyword(kwElse)) {
        // Index of the first child of the else branch, needed because a compound then branch adds
        // several children. "if a then begin b; c end else d" holds a, b, c, d and gets 3.
        node->Extra = node->Count();
        FLexer.NextToken();
        ParseStatement(node);
    }
}

// After the selector the children come in pairs of label and branch. "case x of 1, 2: a; else b
// end" becomes x, 1, null, 2, a, null, b: a null branch shares the next one, a null label marks
// the default.
void TSyntaxP::ParseCase(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntSelect, FLexer.TokenPos(), FLexer.Line, 1));
    FLexer.NextToken();
    ParseExpression(node);
    if (!IsKeyword(kwOf)) SyntaxError(PascalStatementLacks("case", "of"));
    FLexer.NextToken();
    for (;;) {
        if (FLexer.Kind == 0) SyntaxError(PascalStatementLacks("case", "end"));
        if (IsKeyword(kwEnd)) break;
        if (IsKeyword(kwElse)) {
            node->AddChild(nullptr);  // the default branch has no label
            FLexer.NextToken();
            ParseBranch(node);
            if (IsDelim(';')) FLexer.NextToken();
            // The default branch is a single statement and must be the last one, so whatever
            // follows it apart from one ";" must be end.
            if (!IsKeyword(kwEnd)) SyntaxError(PascalStatementLacks("case", "end"));
            break;
        }
        ParseExpression(node, true);
        if (IsOperator(',')) {
            node->AddChild(nullptr);  // this label shares the branch of the next one
            FLexer.NextToken();
            continue;
        }
        if (!IsDelim(':')) SyntaxError(PascalMissingDelimiter(", :"));
        FLexer.NextToken();
        ParseBranch(node);
        // Required after the last labelled branch too, unlike in a begin block.
        if (!IsDelim(';')) SyntaxError(PascalMissingDelimiter(";"));
        FLexer.NextToken();
    }
    FLexer.NextToken();
}

// Must add exactly one child, or the pairs of label and branch in the select node would shift. A
// compound would add its statements one by one and therefore gets a block node around it.
void TSyntaxP::ParseBranch(TNode* select) {
    if (IsKeyword(kwBegin)) {
        TNode* block = select->AddChild(std::make_unique<TNode>(TNode::ntBlock, FLexer.TokenPos(), FLexer.Line, 0));
        FLexer.NextToken();
        ParseCompoundBody(block);
        return;
    }
    if (IsDelim(';')) {
        // An empty entry would mean "shares the next branch": an empty branch is a block
        // without statements instead.
        select->AddChild(std::make_unique<TNode>(TNode::ntBlock, FLexer.TokenPos(), FLexer.Line, 0));
        return;
    }
    ParseStatement(select);
}

void TSyntaxP::ParseWhile(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntPreLoop, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    ParseExpression(node);
    if (!IsKeyword(kwDo)) SyntaxError(PascalStatementLacks("while", "do"));
    FLexer.NextToken();
    ParseStatement(node);
}

// The condition is the last child, after the statements of the body: "repeat a; b until c" gives
// a, b, c, and "repeat until c" gives c alone.
void TSyntaxP::ParseRepeat(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntPostLoop, FLexer.TokenPos(), FLexer.Line, 1));
    FLexer.NextToken();
    for (;;) {
        if (IsKeyword(kwUntil)) break;
        if (FLexer.Kind == 0 || IsKeyword(kwEnd)) SyntaxError(PascalStatementLacks("repeat", "until"));
        ParseStatement(node);
        if (IsDelim(';')) {
            FLexer.NextToken();
            continue;
        }
        if (IsKeyword(kwUntil)) break;
        // Tested before the general message, so that a missing until is reported as such and not
        // as a missing separator.
        if (FLexer.Kind == 0 || IsKeyword(kwEnd)) SyntaxError(PascalStatementLacks("repeat", "until"));
        SyntaxError(PascalMissingDelimiter(";"));
    }
    FLexer.NextToken();
    ParseExpression(node);
}

void TSyntaxP::ParseFor(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntForTo, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    const TNode* start = ParseExpression(node);
    // Expressions are postfix, so "i := 1" is stored as i, 1, "=". The counter must be the first
    // token and the assignment the last; a bare "i" passes the first check and fails the second.
    const TToken* first = start->Token(0);
    const TToken* last = start->Token(start->Count() - 1);
    if (!first || first->Kind != 'I') SyntaxError("for文のカウンタ変数が不正です");
    if (!last || last->Kind != 'O' || last->Code != '=')
        SyntaxError("for文のカウンタ変数に初期値が代入されていないようです");
    if (IsKeyword(kwTo))
        node->Extra = 1;
    else if (IsKeyword(kwDownto))
        node->Extra = -1;
    else
        SyntaxError(PascalStatementLacks("for", "to/downto"));
    FLexer.NextToken();
    ParseExpression(node);
    if (!IsKeyword(kwDo)) SyntaxError(PascalStatementLacks("for", "do"));
    FLexer.NextToken();
    // An entry that is always empty. The children are start, limit, null and then the body, which
    // begins at index 3.
    node->AddChild(nullptr);
    ParseStatement(node);
}

// ---------------------------------------------------------------------------------------
// Declarations and parameters

void TSyntaxP::ParseDeclarations(TNode* parent) {
    TNode* node = parent->AddChild(std::make_unique<TNode>(TNode::ntVar, FLexer.TokenPos(), FLexer.Line, 0));
    FLexer.NextToken();
    // One var covers several groups, each closed by ";". The first token that is not a name ends
    // the section, and ParseBlock then expects begin.
    while (FLexer.Kind == 'I') {
        ParseGroup(node, false, false);
        if (!IsDelim(';')) SyntaxError(PascalMissingDelimiter(";"));
        FLexer.NextToken();
    }
    if (node->Count() == 0) SyntaxError(kNoNames);
}

void TSyntaxP::ParseParameters(TNode* function) {
    TNode* node = function->AddChild(std::make_unique<TNode>(TNode::ntParam, FLexer.TokenPos(), FLexer.Line, 0));
    for (;;) {
        if (IsOperator('*')) {
            // Everything after "*" up to the closing bracket is skipped unread. The bracket stays
            // current for ParseFunction, which also reports it when the text ends first.
            node->Extra = 1;
            while (FLexer.Kind != 0 && !IsDelim(')')) FLexer.NextToken();
            return;
        }
        const bool byRef = IsKeyword(kwVar);
        if (byRef) FLexer.NextToken();
        if (FLexer.Kind != 'I') SyntaxError(kNoNames);
        ParseGroup(node, true, byRef);
        if (IsDelim(')')) return;
        if (!IsDelim(';')) SyntaxError(PascalMissingDelimiter(";"));
        FLexer.NextToken();
    }
}

// Writes a group as a flat token list: sizes before their name, and a closing marker at the end.
// "a, b[2,3];" becomes a, 2, 3, "[", b, ";", and "b[2][3]" gives the same tokens as "b[2,3]".
void TSyntaxP::ParseGroup(TNode* node, bool isParam, bool byRef) {
    const char scope = InFunction ? 'l' : 'g';
    for (;;) {
        if (FLexer.Kind != 'I') SyntaxError(kNoNames);
        // Taken before the lexer moves on, but held back until the sizes are read, because they
        // come first in the list and decide the kind of the name.
        std::unique_ptr<TToken> name = NewToken();
        FLexer.NextToken();
        if (IsDelim('[') && isParam) SyntaxError("関数の仮引数に配列要素を書く事はできません");
        int sizes = 0;
        while (IsDelim('[')) {
            FLexer.NextToken();
            for (;;) {
                // A size must be a number token; names and expressions are rejected.
                if (FLexer.Kind != 'N') SyntaxError("配列の添字が無いようです");
                node->AddToken(NewToken());
                if (sizes > 0) node->AddToken(MakeToken("[", 'D', '['));
                ++sizes;
                FLexer.NextToken();
                if (!IsOperator(',')) break;
                FLexer.NextToken();
            }
            if (!IsDelim(']')) SyntaxError(PascalNoMatching("]"));
            FLexer.NextToken();
        }
        // Kind and scope code together mark a declaration. Left as 'I', the name would be treated
        // by Resolve as a use and not be added to the known names.
        name->Kind = sizes > 0 ? 'A' : 'V';
        name->Code = scope;
        node->AddToken(std::move(name));
        if (IsOperator(',')) {
            FLexer.NextToken();
            continue;
        }
        if (IsDelim(';') || IsOperator('E') || (isParam && IsDelim(')'))) break;
        SyntaxError(PascalMissingDelimiter(", ; ="));
    }
    if (!IsOperator('E')) {
        // Closes a group without a value. The code tells parameters passed by reference, 'r', from
        // all other names, 'v'.
        node->AddToken(MakeToken(";", 'O', byRef ? 'r' : 'v'));
        return;
    }
    if (byRef) SyntaxError("参照渡し引数に初期値を書く事はできません");
    FLexer.NextToken();
    // The value is one token, not an expression. A name is stored with kind 'F', which Resolve
    // leaves alone, so it does not become a variable even if one has the same name.
    if (FLexer.Kind == 'N' || FLexer.Kind == 'S') {
        node->AddToken(NewToken());
    } else if (FLexer.Kind == 'I') {
        // A constant, or a function called without arguments.
        node->AddToken(MakeToken(FLexer.TokenText, 'F', '0'));
    } else {
        SyntaxError("初期値/省略値が無いようです");
    }
    FLexer.NextToken();
    node->AddToken(MakeToken("=", 'O', 'c'));
}
