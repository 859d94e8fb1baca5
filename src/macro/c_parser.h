#pragma once
// Syntax analyser of the C-style macro language: turns the tokens of TParseC into the
// executor's syntax tree. Variables need no declarations ("$name" global, "#name" local),
// functions take their arguments through "#" and return the value of the last
// expression they evaluated. Identifiers stay unresolved (kind F) and are looked up in
// the function table when run. The first error is raised as ESyntaxError at the current
// token.
#include <memory>
#include <string>

#include "macro/base_syntax.h"

class TSyntaxC : public TBaseSyntax {
public:
    // Reads the owner's lexer, which must cut C-style tokens (TParseC).
    explicit TSyntaxC(TBaseParse& lexer);

    void Parse(const std::string& source, std::unique_ptr<TNode>& root, TVarTable* vars,
               TFuncTable& funcs) override;

private:
    void ParseFunction();
    void ParseStatement(TNode* parent);
    // The statements up to "}" or the end of the text go into parent.
    void ParseStatementsUntilClose(TNode* parent);
    void ParseIf(TNode* parent);
    void ParseSwitch(TNode* parent);
    void ParseWhile(TNode* parent);
    void ParseDo(TNode* parent);
    void ParseFor(TNode* parent);
    void ParseJump(TNode* parent, uint8_t nodeType);
    // "(" condition ")" of if, switch, while and do; leaves the token after ")" current.
    void ParseCondition(TNode* node);
    // One expression node in parent; terminator is ';', ')' or ':'. The terminator is
    // left current for the caller to check.
    void ParseExpression(TNode* parent, char terminator);

    // Expression helpers.
    void Emit(std::unique_ptr<TToken> token);
    void EmitTop() { Emit(OpStack.Pop()); }
    void PopTighter(const TToken& incoming);
    void CloseParen(char terminator, bool& ended);
    void CloseBracket();
    void CloseBrace();
    // After "]" or "}": chains a following subscript, or emits the element access.
    void ChainOrEmitElement();
    void EmptyStack();

    bool IsDelim(char code) const;
    void Expect(char delim, const std::string& message);
};
