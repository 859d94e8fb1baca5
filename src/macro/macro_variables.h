#pragma once
// Variables (values that may grow into arrays of element variables) and the variable
// tables of a run: the global table plus one scope per active macro-function call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_sorted_strings.h"
#include "macro/macro_value.h"

class TArgs;
class TVarTable;

// Told of every assignment to a watched variable (the interpreter component).
class TVariableWatcher {
public:
    virtual ~TVariableWatcher() = default;
    virtual void VariableAssigned(TVariable& variable) = 0;
};

// Variables are shared objects: an argument list or a scope that refers to a variable
// keeps it alive even when its owner drops it, and the dropped element loses its Parent.
// Create them with std::make_shared (NewVariable) wherever they can be referred to.
class TVariable : public TLinkedValue, public std::enable_shared_from_this<TVariable> {
public:
    explicit TVariable(TVariable* parent = nullptr);
    ~TVariable() override;

    TVariable* Parent = nullptr;             // the array variable of which this is an element
    TVariableWatcher* Watcher = nullptr;     // reports every assignment, or none

    void SetNumber(double x) override;
    void SetString(const std::string& s) override;
    void SetTextOf(TValue& source) override;
    void Assign(const TValue& source) override;
    // A text variable: appends tail in place (the buffer grows geometrically, so a text
    // built by repeated appends costs linear time) and reports the assignment.
    void AppendText(const std::string& tail);

    // Index outside 0..MaxElementIndex: none. Otherwise makes this an array and returns
    // the element at index, creating it (and holes below it) when missing. The pointer
    // stays valid until the next ElementAt of this array unless a TVarPtr holds the
    // element (see TElementList::Access).
    TVariable* ElementAt(int64_t index);
    // Makes this an array and returns its numbered elements (for filling in bulk).
    TElementList& MakeElementList() {
        MakeArray(false);
        return *Elements;
    }
    // Makes this an array and returns the keyed element, creating it when missing.
    TVariable* KeyElement(const std::string& key) {
        bool added = false;
        return KeyElementShared(key, added).get();
    }
    // KeyElement as the handle the key list keeps (valid until the list changes).
    const TVarPtr& KeyElementShared(const std::string& key, bool& created);
    // Stores x under key (making this an array), as `v[key] := x` does for a plain
    // number: false (nothing changed) where the caller must take the general path
    // (e.g. the element is watched or holds an array).
    bool PutKeyNumber(std::string_view key, double x);
    // The keyed element, or none.
    TVariable* FindKey(const std::string& key) const;
    // Makes this an array and inserts a new empty element at index (at the end when
    // beyond it); none when the list is full.
    TVariable* InsertElement(int64_t index);
    // Arrays only: frees the element at index and closes the gap.
    void DeleteElement(int64_t index);
    // Arrays only: frees the keyed element at that place of the key list.
    void DeleteKey(int64_t position);
    int32_t ArrayCount() const;
    int32_t KeyCount() const;
    TElementList* ElementList() const { return Elements.get(); }
    int32_t IndexInParent() const;
    int32_t KeyIndexInParent() const;
    void SetWatch(TVariableWatcher* watcher) { Watcher = watcher; }

    // Declared sizes from level on: indexes n down to 0 at each level, value assigned to
    // every innermost element when given. A size above MaxElementIndex, or more elements
    // than MaxDimElements in all, raises EExecError.
    void MakeDims(const std::vector<int64_t>& sizes, size_t level, const TValue* value);
    static constexpr int64_t MaxDimElements = 1 << 24;

protected:
    TVariable* ElementParent() override { return this; }
    void ReportAssignment() {
        if (Watcher) Watcher->VariableAssigned(*this);
    }
};

TVarPtr NewVariable(TVariable* parent = nullptr);
// The last pin of a parked variable has gone (see TValue::StackPins): it may go now.
void ReleaseParked(TVariable& variable);
// A handle that keeps the variable alive; for a variable not made by NewVariable, one that
// only refers to it.
TVarPtr SharedVariable(TVariable* variable);

struct TVarEntry {
    TVarPtr Var;
    bool Ref = false;  // true: the entry refers to a variable owned elsewhere
};

// Variable names to variables, each owned or a reference.
class TVarStrings : public TSortedStrings<TVarEntry> {
public:
    TVarStrings(bool caseSensitive, bool autoCreate);
    ~TVarStrings() override;

    bool AutoCreate;

    // The named variable and its reference flag; when missing and (create or
    // AutoCreate) a new variable (a TArgs when asArgs) without parent is inserted as
    // owned; otherwise none.
    TVariable* Lookup(const std::string& name, bool* refFlag = nullptr, bool asArgs = false,
                      bool create = false);
    // Lookup without reference flag or arguments array, with a hint of where the name was
    // (see FindItemHinted), updated.
    TVariable* LookupHinted(const std::string& name, bool create, int32_t& hint);
    // Makes name refer to a variable owned elsewhere (replacing an owned one).
    void PutRef(const std::string& name, TVariable* variable);
    // Frees the variable when owned and removes the name.
    void Remove(const std::string& name);
    TVariable* Variable(int64_t index) const { return Objects(index).Var.get(); }
    bool IsRef(int64_t index) const { return Objects(index).Ref; }
    // Changes whenever PutRef or Remove replaces or drops a variable, and is never the
    // same in two tables, so a holder of a cached variable knows to look its name up
    // again, in a later run's table too.
    uint64_t ChangeCount() const { return FChangeCount; }

protected:
    friend class TVarTable;
    // Variables that no one else holds, kept for reuse so that a call's scope does not
    // allocate its variables afresh (a scope's table sets these; the global table has none).
    struct TSparePool {
        std::vector<TVarPtr> Variables;
        std::vector<std::shared_ptr<TArgs>> Args;
    };
    // Drops every name as the destructor would, returning unshared variables to pool, and
    // takes a new change count; the table's memory stays for the next scope.
    void ResetForReuse();
    TSparePool* FPool = nullptr;

private:
    // The entry's variable is about to be dropped: it is parked while stack entries pin it.
    static void KeepWhilePinned(const TVarEntry& entry);
    // A new owned variable (a TArgs when asArgs), from the pool when it has one.
    TVarPtr NewOwned(bool asArgs);
    uint64_t FChangeCount;
};

class TVarTable : public TVarStrings {
public:
    static constexpr int32_t MaxScopes = 100000;

    TVarTable(bool caseSensitive, bool autoCreate, std::string argsName);
    ~TVarTable() override;

    std::string ArgsName;

    int32_t ScopeCount() const { return static_cast<int32_t>(FScopes.size()); }
    TVarStrings* Scope(int64_t index) const;
    // The innermost scope, or none outside macro functions.
    TVarStrings* CurrentScope() const;
    // Innermost scope, then the global table (callers' scopes are not searched).
    TVariable* FindVar(const std::string& name);
    // Looks up, creating when missing, in the innermost scope, or in the global table
    // when there is no scope or global is set.
    TVariable* GetVar(const std::string& name, bool global = false);
    // A new scope with its argument array; none when more than MaxScopes are open.
    TArgs* PushScope();
    void PopScope();
    // "name", then "[index]" or "{key}" per element level; false when the root variable
    // is neither in the global table nor in the innermost scope.
    bool VarName(const TVariable* variable, std::string& text) const;

private:
    std::vector<std::unique_ptr<TVarStrings>> FScopes;
    // Popped scopes and their variables, reused by the next calls.
    std::vector<std::unique_ptr<TVarStrings>> FSpareScopes;
    TSparePool FPoolOfScopes;
};

// The debug-output line of an assignment to a watched variable.
std::string WatchReportLine(const TVarTable& table, TVariable& variable);
