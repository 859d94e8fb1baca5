#pragma once
// Syntax analyser of the C-style macro language: turns the tokens of TParseC into the
// executor's syntax tree. Variables need no declarations ("$name" global, "#name" local),
// functions take their arguments through "#" and return the value of the last
// expression they evaluated. Identifiers stay unresolved (kind F) and are looked up in
// the function table when run. The first error is raised as ESyntaxError at the current
// token.
#include <memory>
#include <string>

#include "macro/macro_node.h"
#include "macro/macro_stacks.h"

class TBaseParse;
class TFuncTable;
class TVarTable;

class TSyntaxC {
public:
    // Reads the owner's lexer, which must cut C-style tokens (TParseC).
    explicit TSyntaxC(TBaseParse& lexer);
    TSyntaxC(const TSyntaxC&) = delete;
    TSyntaxC& operator=(const TSyntaxC&) = delete;

    // Compiles source into a new root block. Macro functions are registered in funcs
    // (kind 2) as they are met, replacing entries of the same name; the caller removes
    // them after a failure. vars is not needed by this syntax.
    void Parse(const std::string& source, std::unique_ptr<TNode>& root, TVarTable* vars, TFuncTable& funcs);

    TBaseParse& Lexer() const { return FLexer; }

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

    std::unique_ptr<TToken> NewToken() const;
    std::unique_ptr<TToken> MakeToken(const std::string& text, char kind, char code) const;
    bool IsDelim(char code) const;
    bool IsKeyword(char code) const;
    void Expect(char delim, const std::string& message);
    [[noreturn]] void SyntaxError(const std::string& message) const;

    TBaseParse& FLexer;
    TStack OpStack;
    TFuncTable* FuncTable = nullptr;
    TNode* Current = nullptr;  // the expression node being filled
    int Depth = 0;              // statements being read inside each other
};
