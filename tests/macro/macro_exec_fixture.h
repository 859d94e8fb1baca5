#pragma once
// Builds syntax trees by hand (the analysers are not needed to test the executor) and an
// executor owner with a real lexer, a function table and an observable message pump.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "macro/c_lexer.h"
#include "macro/macro_errors.h"
#include "macro/macro_exec.h"
#include "macro/macro_func_table.h"
#include "macro/pascal_lexer.h"

class TTestOwner : public TExecOwner, public TValueRules {
public:
    explicit TTestOwner(bool pascal)
        : Parser(pascal ? std::unique_ptr<TBaseParse>(new TParseP) : std::unique_ptr<TBaseParse>(new TParseC)),
          Table(!pascal) {
        SetCurrentValueRules(this);
    }
    ~TTestOwner() override {
        if (CurrentValueRules() == this) SetCurrentValueRules(nullptr);
    }

    TBaseBiML* ExecComponent() override { return nullptr; }
    TBaseParse& ExecParser() override { return *Parser; }
    TFuncTable& ExecFuncTable() override { return Table; }
    TValue& ExecLastValue() override { return Last; }
    bool ExecProcMessages() override { return ProcMessages; }
    const std::string& ExecArgument() override { return Argument; }
    const std::vector<std::string>& ExecArgumentList() override { return ArgumentList; }
    void MakeCurrent() override { SetCurrentValueRules(this); }
    void ExecPumpMessages() override { ++Pumps; }

    double StrToNumber(const std::string& text) const override { return Parser->StrToNumber(text); }
    std::string QuoteString(const std::string& text) const override {
        std::string literal;
        Parser->QuoteString(text, literal);
        return literal;
    }

    std::unique_ptr<TBaseParse> Parser;
    TFuncTable Table;
    TValue Last;
    bool ProcMessages = true;
    int Pumps = 0;
    std::string Argument;
    std::vector<std::string> ArgumentList;
};

// Token descriptions: text, kind, code.
struct TTok {
    std::string Text;
    char Kind;
    char Code;
};
inline TTok Num(const std::string& text) { return {text, 'N', 0}; }
inline TTok Str(const std::string& literal) { return {literal, 'S', 0}; }
inline TTok Glob(const std::string& name) { return {name, 'V', 'g'}; }
inline TTok Loc(const std::string& name) { return {name, 'V', 'l'}; }
inline TTok Elem(const std::string& name, char code = 'g') { return {name, 'A', code}; }
inline TTok Call(const std::string& name, bool withArgs) { return {name, 'F', withArgs ? '1' : '0'}; }
inline TTok Op(char code) { return {std::string(1, code), 'O', code}; }
inline TTok Delim(char code) { return {std::string(1, code), 'D', code}; }

// A node of tokens; token i sits at position 1 + i on the node's line.
inline std::unique_ptr<TNode> Tokens(uint8_t type, const std::vector<TTok>& tokens, int32_t extra = 0,
                                     int32_t line = 0) {
    auto node = std::make_unique<TNode>(type, 1, line, extra);
    for (size_t i = 0; i < tokens.size(); ++i)
        node->AddToken(std::make_unique<TToken>(tokens[i].Text, tokens[i].Kind, tokens[i].Code,
                                                static_cast<int32_t>(i) + 1, line));
    return node;
}
inline std::unique_ptr<TNode> Expr(const std::vector<TTok>& tokens, int32_t line = 0) {
    return Tokens(TNode::ntExpression, tokens, 0, line);
}
inline std::unique_ptr<TNode> Empty() { return nullptr; }

inline void AddAll(TNode&) {}
template <class TFirst, class... TRest>
void AddAll(TNode& node, TFirst&& first, TRest&&... rest) {
    node.AddChild(std::forward<TFirst>(first));
    AddAll(node, std::forward<TRest>(rest)...);
}

// A statement node with its children in order (Empty() for an empty entry).
template <class... TChildren>
std::unique_ptr<TNode> Stmt(uint8_t type, int32_t extra, TChildren&&... children) {
    auto node = std::make_unique<TNode>(type, 0, 0, extra);
    AddAll(*node, std::forward<TChildren>(children)...);
    return node;
}
template <class... TChildren>
std::unique_ptr<TNode> Block(TChildren&&... children) {
    return Stmt(TNode::ntBlock, 0, std::forward<TChildren>(children)...);
}
// A jump statement at a known place, for the errors reported there.
inline std::unique_ptr<TNode> Jump(uint8_t type, int32_t line = 5, int32_t position = 50) {
    return std::make_unique<TNode>(type, position, line, 0);
}

// Registers a macro function; its children are passed in order.
template <class... TChildren>
void DefineFunction(TTestOwner& owner, const std::string& name, int32_t extra, TChildren&&... children) {
    std::shared_ptr<TNode> node = Stmt(TNode::ntFunction, extra, std::forward<TChildren>(children)...);
    owner.Table.Register(name, node);
}

// Runs the tree to its end; the executor is returned for a look at its variables.
inline std::unique_ptr<TExec> RunTree(TTestOwner& owner, TNode* root) {
    auto exec = std::make_unique<TExec>(&owner, nullptr, root);
    exec->Mode = TExec::emRunning;
    EXPECT_TRUE(exec->Execute());
    return exec;
}

// The failure of a run: message, line and position; an empty message when it ran through.
struct TFailure {
    std::string Message;
    int32_t Line = -1;
    int32_t Position = -1;
};
inline TFailure RunForFailure(TTestOwner& owner, TNode* root) {
    TExec exec(&owner, nullptr, root);
    exec.Mode = TExec::emRunning;
    try {
        exec.Execute();
    } catch (const EExecError& error) {
        return {error.what(), error.Line, error.Position};
    }
    return {};
}

// The display text of the last value after running one expression statement.
inline std::string EvalText(TTestOwner& owner, const std::vector<TTok>& tokens) {
    auto root = Block(Expr(tokens));
    RunTree(owner, root.get());
    return owner.Last.DisplayText();
}

inline TVariable* Global(TExec& exec, const std::string& name) { return exec.Vars->FindVar(name); }
