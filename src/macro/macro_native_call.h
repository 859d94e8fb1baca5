#pragma once
// The compiled form of a macro function that runs as a plain native call: a function whose
// statements are expressions over numbers and ifs, whose variables are its own locals
// (parameters, Result, C-style locals) and whose calls go to such functions. Such a call
// changes nothing outside its own frame, so a call that meets anything the form cannot do
// exactly (a value that is no plain number, a fault, a depth beyond the form's, a stop
// request) is given up as a whole and the token steps run it from its start, reaching the
// same place, the same result or the same error.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TNode;
struct TNativeFunction;

// One step of a compiled expression over a stack of numbers.
struct TNativeOp {
    enum : char {
        noSlot = 'v',     // push a local's number (the local must hold one)
        noArgument = 'a', // push argument Index (C style #[Index])
        noLiteral = 'n',  // push Number
        noBinary = 'b',   // binary operator Code
        // Binary operator Code whose right operand is local Index or Number, read in place.
        noBinarySlot = 'B',
        noBinaryLiteral = 'L',
        // Push local Index op Number (Code): a local and a literal as one step (n - 1).
        noSlotLiteral = 'S',
        noUnary = 'u',    // unary operator Code
        noCall = 'f',     // call Callee with the Index numbers on top
        noStore = '=',    // store the top number in local Index (the final assignment)
    };
    char Op;
    char Code = 0;
    int32_t Index = 0;
    double Number = 0;
    TNativeFunction* Callee = nullptr;
};

struct TNativeStatement {
    enum : uint8_t { nsExpression, nsIf, nsBlock };
    uint8_t Kind = nsExpression;
    // An expression statement, or the condition of an if.
    std::vector<TNativeOp> Ops;
    // The then-part of an if, or a block's statements; the else-part of an if.
    std::vector<TNativeStatement> Then, Else;
};

// A call token of the form and the tree it resolved to, checked before each outer call (a
// function replaced at run time, or a call being traced, leaves the form unused).
struct TNativeCallLink {
    TNode* Node;
    int32_t Token;
    TNode* Function;
    TNativeFunction* Callee;
};

struct TNativeFunction {
    // Locals in one frame; operand stack depth.
    static constexpr int32_t MaxSlots = 16;
    static constexpr int32_t MaxDepth = 16;

    TNode* Node = nullptr;
    int32_t Params = -1;          // declared parameters, -1 when there is no declaration (C style)
    std::vector<int32_t> ParamSlots;
    std::vector<std::string> SlotNames;  // the local of each slot
    int32_t ResultSlot = -1;      // the Result local, -1 when the value is the last statement's
    std::vector<TNativeStatement> Body;
    std::vector<TNode*> Nodes;    // the nodes a breakpoint can be on
    std::vector<TNativeCallLink> Calls;
    std::vector<TNativeFunction*> Reach;  // this form and every form it calls, once each
    int32_t GivenUp = 0;          // calls given up for a reason of their own (a value, a fault)
};
