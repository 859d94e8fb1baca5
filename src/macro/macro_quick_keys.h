#pragma once
// The compiled form of a store under a computed key (see macro_quick_keys.cpp).
class TNode;

// Makes the compiled form of an expression statement "a[key] := y" whose key is a "+"
// chain of literals, variables and str/ToStr of one of them, and whose value is a number
// read or arithmetic on such reads; false (the node untouched) for any other statement.
bool CompileQuickKeyStore(TNode& node);
