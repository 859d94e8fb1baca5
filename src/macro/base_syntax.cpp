/*
 * Resets the state the syntax analysers share before a parse, and makes tokens and errors that
 * carry the lexer's current line and position, so they have to be made before the lexer moves on.
 */
#include "macro/base_syntax.h"

#include "macro/macro_errors.h"
#include "macro/macro_lexer.h"

void TBaseSyntax::BeginParse(const std::string& source, std::unique_ptr<TNode>& root, TFuncTable& funcs) {
    root = std::make_unique<TNode>(TNode::ntBlock, 0, 0, 0);
    FuncTable = &funcs;
    OpStack.Clear();
    Current = nullptr;
    Depth = 0;
    FLexer.SetText(source);
    FLexer.NextToken();
}

std::unique_ptr<TToken> TBaseSyntax::NewToken() const {
    return std::make_unique<TToken>(FLexer.TokenText, FLexer.Kind, FLexer.Code, FLexer.TokenPos(), FLexer.Line);
}

std::unique_ptr<TToken> TBaseSyntax::MakeToken(const std::string& text, char kind, char code) const {
    return std::make_unique<TToken>(text, kind, code, FLexer.TokenPos(), FLexer.Line);
}

bool TBaseSyntax::IsKeyword(char code) const { return FLexer.Kind == 'K' && FLexer.Code == code; }

void TBaseSyntax::SyntaxError(const std::string& message) const {
    throw ESyntaxError(message, FLexer.Line, FLexer.TokenPos());
}

// The test precedes the increment because a constructor that throws gets no destructor call; a
// refused level must not stay counted in Depth.
TBaseSyntax::TDepthScope::TDepthScope(TBaseSyntax& syntax) : FDepth(syntax.Depth) {
    if (FDepth >= kMaxDepth) syntax.SyntaxError("文の入れ子が深すぎるようです");
    ++FDepth;
}
