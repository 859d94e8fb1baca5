#pragma once
// A token kept by the syntax analysers and stored in expression nodes, with what
// evaluation attaches to it on first use.
#include <cstdint>
#include <memory>
#include <string>

#include "state/string_list.h"
#include "macro/macro_func_table.h"

class TConstant;
class TNode;
class TVariable;

class TToken {
public:
    TToken() = default;
    TToken(std::string text, char kind, char code, int32_t position, int32_t line);
    ~TToken();
    TToken(const TToken&) = delete;
    TToken& operator=(const TToken&) = delete;

    std::string Text;
    char Kind = 0;
    char Code = 0;
    int32_t Position = 0;  // byte offset in the macro text
    int32_t Line = 0;      // counted from 0

    // The cache of the first evaluation, one member by Kind and Code. Only the constant is
    // the token's own: the literal (N, S) or the copy of a named constant (F, code c).
    std::unique_ptr<TConstant> CacheConstant;
    TVariable* CacheVariable = nullptr;        // V, A: owned by its variable table
    TBuiltinHandler CacheHandler = nullptr;    // F, codes b and B
    TNode* CacheNode = nullptr;                // F, codes s and S: held by the function table

    // The debug-output list while calls of this function are traced, else none.
    TStringList* Trace = nullptr;
};
