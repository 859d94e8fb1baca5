#pragma once
// What the two syntax analysers share: the lexer they read, the operator stack of
// expression compilation, the function table of the current compilation, and the way a
// token is made or an error raised at the current token.
#include <memory>
#include <string>

#include "macro/macro_node.h"
#include "macro/macro_stacks.h"

class TBaseParse;
class TFuncTable;
class TVarTable;

class TBaseSyntax {
public:
    explicit TBaseSyntax(TBaseParse& lexer) : FLexer(lexer) {}
    virtual ~TBaseSyntax() = default;
    TBaseSyntax(const TBaseSyntax&) = delete;
    TBaseSyntax& operator=(const TBaseSyntax&) = delete;

    // Compiles source into a new root block. Macro functions are registered in funcs
    // (kind 2) as they are met, replacing entries of the same name; the caller removes
    // them after a failure. vars is the running table when a macro compiles text during a
    // run, else none.
    virtual void Parse(const std::string& source, std::unique_ptr<TNode>& root, TVarTable* vars,
                       TFuncTable& funcs) = 0;

    TBaseParse& Lexer() const { return FLexer; }

protected:
    // The common start of Parse: a new root block, the function table, a clean state and
    // the first token read.
    void BeginParse(const std::string& source, std::unique_ptr<TNode>& root, TFuncTable& funcs);

    std::unique_ptr<TToken> NewToken() const;
    std::unique_ptr<TToken> MakeToken(const std::string& text, char kind, char code) const;
    bool IsKeyword(char code) const;
    [[noreturn]] void SyntaxError(const std::string& message) const;

    // Statements are read recursively; nesting deeper than this is refused so that a
    // hostile text cannot run the analyser out of native stack.
    static constexpr int kMaxDepth = 1000;

    // Counts one level of statement nesting while it lives.
    class TDepthScope {
    public:
        explicit TDepthScope(TBaseSyntax& syntax);
        ~TDepthScope() { --FDepth; }
        TDepthScope(const TDepthScope&) = delete;
        TDepthScope& operator=(const TDepthScope&) = delete;

    private:
        int& FDepth;
    };

    TBaseParse& FLexer;
    TStack OpStack;
    TFuncTable* FuncTable = nullptr;
    TNode* Current = nullptr;  // the expression node being filled
    int Depth = 0;             // statements being read inside each other
};
