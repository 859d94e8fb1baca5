#pragma once
// The names a macro can call: built-in functions (kind 0), constants (kind 1) and the
// macro functions of the current run (kind 2).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "macro/macro_sorted_strings.h"
#include "macro/macro_value.h"

class TBaseBiML;
class TArgs;
class TNode;

// A built-in: sender is the interpreter running the macro; args and result are none for
// the *Init and *Final hooks.
using TBuiltinHandler = void (*)(TBaseBiML* sender, TArgs* args, TValue* result);

struct TFuncItem {
    uint8_t Kind = 0;
    TBuiltinHandler Handler = nullptr;    // kind 0
    std::unique_ptr<TConstant> Constant;  // kind 1, owned
    std::shared_ptr<TNode> Node;          // kind 2, the function's tree, held by the table
};

class TFuncTable : public TSortedStrings<TFuncItem> {
public:
    enum : uint8_t { fkBuiltin = 0, fkConstant = 1, fkMacroFunction = 2 };

    explicit TFuncTable(bool caseSensitive);
    ~TFuncTable() override;

    // A new name is inserted; an existing one keeps its place and takes the new object
    // and kind. Returns the entry's index.
    int32_t Register(const std::string& name, TBuiltinHandler handler);
    int32_t Register(const std::string& name, std::unique_ptr<TConstant> constant);
    int32_t Register(const std::string& name, std::shared_ptr<TNode> node);

    uint8_t KindOf(int64_t index) const { return Objects(index).Kind; }
    // The entry's object, or none when the entry is of another kind.
    TBuiltinHandler Handler(int64_t index) const;
    TConstant* Constant(int64_t index) const;
    TNode* Node(int64_t index) const;

    // Removes every macro function; a built-in or constant that a macro function of the
    // same name displaced comes back.
    void RemoveMacroFunctions();

private:
    int32_t Store(const std::string& name, TFuncItem item);
    // Built-ins and constants displaced by the run's macro functions, by name.
    std::vector<std::pair<std::string, TFuncItem>> FShadowed;
};
