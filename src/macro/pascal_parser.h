#pragma once
// Syntax analyser of the Pascal-style macro language: turns the tokens of TParseP into
// the executor's syntax tree. Statements become nodes, expressions and declarations become
// postfix token lists compiled by operator precedence, macro functions are registered in
// the function table, and a final pass resolves every plain identifier to a local
// variable, a global variable or a function. The first error is raised as ESyntaxError at
// the current token.
#include <cstdint>
#include <memory>
#include <string>

#include "macro/base_syntax.h"

class TSyntaxP : public TBaseSyntax {
public:
    // Reads the owner's lexer, which must cut Pascal-style tokens (TParseP).
    explicit TSyntaxP(TBaseParse& lexer);

    void Parse(const std::string& source, std::unique_ptr<TNode>& root, TVarTable* vars,
               TFuncTable& funcs) override;

    // Set while a function header and body are read: declared names are local then.
    uint8_t InFunction = 0;

private:
    // Statements and declarations (pascal_parser.cpp).
    void ParseFunction();
    void ParseMainBlock(TNode* parent);
    // [ "var" declarations ] "begin" statements "end", into target.
    void ParseBlock(TNode* target);
    // The statements after "begin" up to and including "end", into target.
    void ParseCompoundBody(TNode* target);
    void ParseStatement(TNode* parent);
    void ParseIf(TNode* parent);
    void ParseCase(TNode* parent);
    // One branch statement of a case: a block node when it is a compound or empty.
    void ParseBranch(TNode* select);
    void ParseWhile(TNode* parent);
    void ParseRepeat(TNode* parent);
    void ParseFor(TNode* parent);
    void ParseDeclarations(TNode* parent);
    void ParseParameters(TNode* function);
    // One group of names with its sizes and initial or default value, into node.
    void ParseGroup(TNode* node, bool isParam, bool byRef);
    [[noreturn]] void MisplacedKeyword();

    // Expressions (pascal_expression.cpp). One expression node in parent; the token that
    // ended it is left current. A case label also ends at a comma outside brackets.
    TNode* ParseExpression(TNode* parent, bool caseLabel = false);
    void Emit(std::unique_ptr<TToken> token);
    void PopTighter(const TToken& incoming);
    void HandleOperator(bool& expect);
    bool HandleComma(bool& expect, bool caseLabel);
    void CloseParen();
    void CloseBracket();
    void CloseKey();
    // After a closing bracket: chains a following subscript, or emits the element access.
    void ChainOrEmitElement(bool& expect);
    // The index of the nearest pending call, element access or subscript opener in OpStack
    // from the top, or -1.
    int32_t NearestOpener() const;
    void EmptyStack();

    // Identifier resolution (pascal_resolve.cpp).
    void Resolve(TNode* root, TVarTable* vars);

    bool IsDelim(char code) const;
    bool IsOperator(char code) const;
};

// Message texts shared by the parts of the analyser.
std::string PascalQuoted(const std::string& text);
std::string PascalMissingDelimiter(const std::string& text);  // 区切り記号( text )が無いようです
std::string PascalStatementLacks(const std::string& statement, const std::string& text);
std::string PascalNoMatching(const std::string& text);       // 対応する "text" が無いようです
std::string PascalTooFew(const std::string& text);           // "text" が足りないようです
