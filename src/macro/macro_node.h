#pragma once
// The syntax tree of a compiled macro. Statement nodes (types 0 to 7) hold child nodes,
// where an entry may be empty; expression, declaration and parameter nodes (8 to 10) hold
// their tokens in postfix order; the jump statements (11 to 15) hold nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "macro/macro_stacks.h"
#include "macro/macro_token.h"

// What evaluation remembers of a token beside the token's own cache: the variable table's
// change count when a global variable was cached, and the macro function a call token
// resolved to (weakly: a function replaced while the run goes on is looked up again once
// its old tree is gone).
struct TTokenState {
    uint64_t VarChangeCount = 0;
    int32_t NameHint = -1;  // where the token's local name sat in the last scope it was found in
    std::weak_ptr<TNode> Function;
};

// One step of the compiled form of an expression statement over plain numbers (see
// TExec::QuickEval): the token it stands for and what it does.
struct TQuickOp {
    enum : char {
        qoVariable = 'v',  // push a variable that must hold a number
        qoTarget = 't',    // push the target of the final assignment (any kind)
        qoLiteral = 'n',   // push a number literal (or a text literal that is appended)
        qoBinary = 'b',    // apply a binary operator to numbers
        qoUnary = 'u',     // apply a unary operator to a number
        qoAssign = '=',    // assign the top value to the target below it
        qoAssignElement = 'a',  // the same for an element target (array and index below)
        qoCombine = 'c',   // compound assignment (Code: its binary operator)
        qoStep = 's',      // ++ or -- of the one variable (Code: the token's code)
        // A binary operator (Operator) whose right operand is the variable or literal of
        // Token, read directly rather than pushed first.
        qoBinaryVariable = 'B',
        qoBinaryLiteral = 'L',
        // The element of the variable of Token at the number on top (one subscript),
        // which must hold a number, or which is the target of the final assignment.
        qoElement = 'e',
        qoElementTarget = 'E',
        // A call of a macro function with the Args numbers on top, run through the
        // function's native form.
        qoCall = 'f',
        // The operands of a key built by a "+" chain (a variable of Token, or its literal),
        // with Operator 'T' when the operand is passed to str/ToStr (Args: the call's
        // token), and the array the number is stored into under that key.
        qoKeyVariable = 'k',
        qoKeyLiteral = 'y',
        qoKeyTarget = 'K',
    };
    // Shapes of whole statements run without the step loop (TNode::QuickShape).
    enum : uint8_t {
        qsSteps = 0,   // any other: the steps one by one
        qsUpdate = 1,  // a := b op c (c a variable or a literal)
        qsStoreElement = 2,  // a[x] := y (x and y variables or literals)
        qsCompound = 3,      // a op= b (b a variable or a literal)
        // a[key] := y (key a chain of texts and numbers, y a number read or arithmetic)
        qsStoreKey = 4,
    };
    char Op;
    char Code;
    char Operator = 0;
    int32_t Token;
    // A global's variable as the token's cache gave it, while the table's change count is
    // still Change.
    TVariable* Var = nullptr;
    uint64_t Change = 0;
    int32_t Args = 0;  // qoCall: the numbers on top that are its arguments
};

// A value on the stack of a compiled statement: its number and the variable or literal it
// was read from (none for a computed value).
struct TQuickSlot {
    double Number;
    TValue* Source;
};

struct TNativeFunction;

class TNode {
public:
    enum : uint8_t {
        ntBlock = 0,
        ntIf = 1,
        ntSelect = 2,
        ntPreLoop = 3,
        ntPostLoop = 4,
        ntFor = 5,
        ntForTo = 6,
        ntFunction = 7,
        ntExpression = 8,
        ntVar = 9,
        ntParam = 10,
        ntBreak = 11,
        ntContinue = 12,
        ntReturn = 13,
        ntExit = 14,
        ntExitRet = 15,
    };

    explicit TNode(uint8_t nodeType, int32_t position = 0, int32_t line = 0, int32_t extra = 0);
    ~TNode();
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;

    uint8_t NodeType;
    int32_t Position;  // byte offset of the node's first token in the source
    int32_t Line;      // 0-based line of that token
    // Types 0 to 7: child nodes (an entry may be empty). Types 8 to 10: Tokens instead.
    std::vector<std::unique_ptr<TNode>> Children;
    std::vector<std::unique_ptr<TToken>> Tokens;
    int32_t Extra;
    // Types 2 and 6: values saved per active execution of the node.
    std::unique_ptr<TVStack> SaveStack;
    bool Break = false;  // a breakpoint is on this node
    // Types 8 to 10: evaluation state per token, sized on first evaluation.
    std::vector<TTokenState> TokenStates;
    // Type 8: the compiled form, made on first evaluation; QuickForm 0 not made yet, 1 the
    // statement has none, 2 QuickOps holds it.
    std::vector<TQuickOp> QuickOps;
    uint8_t QuickForm = 0;
    bool HasCalls = false;  // QuickOps call macro functions
    // QuickOps are of a shape that runs through a step of its own (TQuickOp::qs...).
    uint8_t QuickShape = 0;
    // Type 7: the native form (macro_native_call.h), made on the first compiled call;
    // NativeForm 0 not made yet, 1 the function has none, 2 Native holds it, 3 being made.
    std::unique_ptr<TNativeFunction> Native;
    uint8_t NativeForm = 0;

    // The evaluation state of token i (within the list).
    TTokenState& TokenState(int32_t i) {
        if (TokenStates.size() != Tokens.size()) SizeTokenStates();
        return TokenStates[static_cast<size_t>(i)];
    }

    bool HoldsTokens() const {
        return NodeType == ntExpression || NodeType == ntVar || NodeType == ntParam;
    }
    // The number of children (or tokens).
    int32_t Count() const {
        return static_cast<int32_t>(HoldsTokens() ? Tokens.size() : Children.size());
    }
    // Child i, or none when the entry is empty or i is outside the list.
    TNode* Child(int32_t i) const {
        return i >= 0 && static_cast<size_t>(i) < Children.size() ? Children[static_cast<size_t>(i)].get()
                                                                  : nullptr;
    }
    // Token i, or none when i is outside the list.
    TToken* Token(int32_t i) const {
        return i >= 0 && static_cast<size_t>(i) < Tokens.size() ? Tokens[static_cast<size_t>(i)].get()
                                                                : nullptr;
    }
    // Appends a child (none for an empty entry) and returns it.
    TNode* AddChild(std::unique_ptr<TNode> child);
    TToken* AddToken(std::unique_ptr<TToken> token);

private:
    void SizeTokenStates();
};

// Forgets the variables that tokens of the tree cached: a new run has a new variable table.
void ForgetCachedVariables(TNode* root);

// The name of a node type as messages name it ("block", "if" ... "exit/ret"); empty for
// an unknown type.
const char* NodeTypeName(uint8_t nodeType);
