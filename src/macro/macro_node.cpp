/*
 * Builds and takes apart the syntax tree of a compiled macro. Nodes own their children and tokens
 * through unique pointers, so the raw pointers AddChild and AddToken return stay good when the
 * lists grow. Freeing a tree and clearing its caches both walk it with an explicit stack instead
 * of recursion.
 */
#include "macro/macro_node.h"

#include <utility>

#include "macro/macro_native_call.h"

TNode::TNode(uint8_t nodeType, int32_t position, int32_t line, int32_t extra)
    : NodeType(nodeType), Position(position), Line(line), Extra(extra) {
    if (nodeType == ntSelect || nodeType == ntForTo) SaveStack = std::make_unique<TVStack>();
}

TNode::~TNode() {
    // Deeply nested statements are freed level by level here rather than by the children's
    // destructors recursing, so that any depth frees within a fixed stack.
    std::vector<std::unique_ptr<TNode>> pending = std::move(Children);
    while (!pending.empty()) {
        std::unique_ptr<TNode> node = std::move(pending.back());
        pending.pop_back();
        if (!node) continue;
        for (auto& child : node->Children) pending.push_back(std::move(child));
        // The node dies at the end of this pass with no children left, so its own destructor has
        // nothing to descend into.
        node->Children.clear();
    }
}

TNode* TNode::AddChild(std::unique_ptr<TNode> child) {
    Children.push_back(std::move(child));
    return Children.back().get();
}

TToken* TNode::AddToken(std::unique_ptr<TToken> token) {
    Tokens.push_back(std::move(token));
    return Tokens.back().get();
}

void TNode::SizeTokenStates() { TokenStates.resize(Tokens.size()); }

void ForgetCachedVariables(TNode* root) {
    std::vector<TNode*> pending{root};
    while (!pending.empty()) {
        TNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        for (auto& token : node->Tokens) token->CacheVariable = nullptr;
        // The emptied list no longer matches the token count, which makes TokenState size it
        // afresh on next use.
        node->TokenStates.clear();
        // Native forms point at token states and at other functions' forms.
        node->Native.reset();
        node->NativeForm = 0;
        for (auto& child : node->Children) pending.push_back(child.get());
    }
}

const char* NodeTypeName(uint8_t nodeType) {
    // Indexed by node type, so the order must follow the enum: 15 gives "exit/ret", 16 gives the
    // empty text.
    static const char* const Names[] = {"block", "if",         "select", "pre-loop", "post-loop", "for",
                                        "for-to", "function",  "EXPRESSION", "VAR", "PARAM", "break",
                                        "continue", "return", "exit",       "exit/ret"};
    return nodeType < sizeof Names / sizeof Names[0] ? Names[nodeType] : "";
}
