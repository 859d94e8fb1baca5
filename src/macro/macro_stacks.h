#pragma once
// The stacks of the macro executor and analysers: resumption points of the executor
// (TEStack), values with their group links (TVStack) and the analysers' operator stack of
// tokens (TStack).
#include <cstdint>
#include <memory>
#include <vector>

#include "macro/macro_value.h"
#include "macro/macro_variables.h"

class TNode;
class TToken;

// A stack of fixed-size entries that can also be read, changed and cut anywhere.
template <class TEntry>
class TBaseStack {
public:
    TBaseStack() = default;
    virtual ~TBaseStack() = default;
    TBaseStack(const TBaseStack&) = delete;
    TBaseStack& operator=(const TBaseStack&) = delete;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    bool Empty() const { return Items.empty(); }
    void Push(TEntry entry) { Items.push_back(std::move(entry)); }
    // Entry i from the bottom; the caller keeps i within 0..Count()-1.
    TEntry& Item(int32_t i) { return Items[static_cast<size_t>(i)]; }
    const TEntry& Item(int32_t i) const { return Items[static_cast<size_t>(i)]; }
    // Removes entry i and closes the gap; nothing for an index outside the stack.
    void Delete(int32_t i) {
        if (i >= 0 && i < Count()) Items.erase(Items.begin() + i);
    }
    // New entries are default (zeroed) entries.
    void SetCount(int32_t count) { Items.resize(count < 0 ? 0 : static_cast<size_t>(count)); }

protected:
    std::vector<TEntry> Items;
};

// A resumption point: the node and the index of its next child or token.
struct TExecFrame {
    TNode* Node = nullptr;
    int32_t State = 0;
};

class TEStack : public TBaseStack<TExecFrame> {
public:
    // Removes the top entry into node and state; false on an empty stack.
    bool Pop(TNode*& node, int32_t& state) {
        if (Items.empty()) return false;
        node = Items.back().Node;
        state = Items.back().State;
        Items.pop_back();
        return true;
    }
};

class TVStack;

// One entry of the value stack. Link 0 is an ordinary value, k > 0 closes a comma group
// with the k entries below it, -k marks the k-th further subscript of an element access.
// Temporary values (and keys) belong to the stack; constants and variables are owned
// elsewhere. An element variable is held while it is on the stack so that an assignment
// that drops it from its array cannot leave the entry dangling; a named variable is only
// pinned (see TValue::StackPins), which costs no atomic reference counting.
struct TVEntry {
    enum : uint8_t { Temp = 0, Key = 1, Linked = 2, Variable = 3 };
    TValue* Value = nullptr;
    int32_t Link = 0;
    uint8_t Tag = Temp;
    bool Pinned = false;
    TVarPtr Hold;
};

// A value taken off the value stack: it releases a temporary value when it goes.
class TVItem {
public:
    TVItem() = default;
    TVItem(TVStack* owner, TVEntry entry) : FOwner(owner), FEntry(std::move(entry)) {}
    TVItem(TVItem&& other) noexcept : FOwner(other.FOwner), FEntry(std::move(other.FEntry)) {
        other.FOwner = nullptr;
        other.FEntry.Value = nullptr;
    }
    TVItem& operator=(TVItem&& other) noexcept;
    TVItem(const TVItem&) = delete;
    TVItem& operator=(const TVItem&) = delete;
    ~TVItem();

    TValue* Value() const { return FEntry.Value; }
    bool IsVariable() const { return FEntry.Tag == TVEntry::Variable; }
    bool IsKey() const { return FEntry.Tag == TVEntry::Key; }
    bool IsTemp() const { return FEntry.Tag == TVEntry::Temp; }
    TVariable* Variable() const {
        return IsVariable() ? static_cast<TVariable*>(FEntry.Value) : nullptr;
    }
    // Hands the entry over (for pushing it again).
    TVEntry Take() {
        FOwner = nullptr;
        TVEntry out = std::move(FEntry);
        FEntry = TVEntry();
        return out;
    }

private:
    TVStack* FOwner = nullptr;
    TVEntry FEntry;
};

class TVStack : public TBaseStack<TVEntry> {
public:
    TVStack() = default;
    ~TVStack() override;

    // A fresh undefined temporary value for pushing; recycled ones are reused so that
    // evaluation does not allocate per operator.
    TValue* NewValue() {
        if (FSpare.empty()) return new TValue;
        TValue* value = FSpare.back();
        FSpare.pop_back();
        return value;
    }
    // Frees a temporary value or key (recycling it), unpins a pinned variable; values
    // owned elsewhere stay.
    void ReleaseEntry(TVEntry& entry) {
        if (entry.Pinned && entry.Value) {
            auto* variable = static_cast<TVariable*>(entry.Value);
            entry.Value = nullptr;
            entry.Pinned = false;
            if (--variable->StackPins == 0 && variable->Parked) ReleaseParked(*variable);
            return;
        }
        ReleaseOther(entry);
    }

    // Pushes with link 0: a temporary value created by NewValue (owned from now on),
    // a key value (likewise from NewValue), a constant or a variable (both owned elsewhere).
    void PushTemp(TValue* value) { PushTagged(value, TVEntry::Temp, 0); }
    void PushKey(TValue* value) { PushTagged(value, TVEntry::Key, 0); }
    void PushConstant(TConstant* value) { PushTagged(value, TVEntry::Linked, 0); }
    // Any variable: held while on the stack.
    void PushVariable(TVariable* variable);
    // The same, with a handle to it at hand (a copy is cheaper than watching it).
    void PushVariable(const TVarPtr& variable);
    // A variable just found through an entry of a variable table: pinned instead of held.
    void PushNamed(TVariable* variable) {
        TVEntry& entry = Items.emplace_back();
        entry.Value = variable;
        entry.Tag = TVEntry::Variable;
        entry.Pinned = true;
        ++variable->StackPins;
    }
    void PushEntry(TVEntry entry, int32_t link);

    // The top value and link; none and 0 on an empty stack.
    TValue* Top() const { return Items.empty() ? nullptr : Items.back().Value; }
    int32_t TopLink() const { return Items.empty() ? 0 : Items.back().Link; }
    bool TopIsVariable() const { return !Items.empty() && Items.back().Tag == TVEntry::Variable; }
    bool TopIsTemp() const { return !Items.empty() && Items.back().Tag == TVEntry::Temp; }
    bool TopIsKey() const { return !Items.empty() && Items.back().Tag == TVEntry::Key; }
    // Puts a temporary value in the top entry, keeping the link and releasing the old one.
    void ReplaceTop(TValue* value);

    // Removes the top entry; a group or subscript chain releases its other members too,
    // so a group yields its last value. An empty stack yields an undefined temporary.
    TVItem Pop();
    // The top value read in place as Pop would yield it: a group or subscript chain on top
    // gives way to its last value with link 0, an empty stack gets an undefined temporary.
    // Operators read their operands this way and drop them after, without moving entries.
    TValue* TopOperand() {
        if (Items.empty() || Items.back().Link != 0) MakeTopOperand();
        return Items.back().Value;
    }
    // The entry below TopOperand, an undefined temporary put there when there is none
    // (as an operator finds after popping its right operand).
    TVEntry& LeftOperand() {
        if (Items.size() < 2) InsertBelowTop(NewValue());
        return Items[Items.size() - 2];
    }
    // Releases the top entry alone.
    void DropTop() {
        ReleaseEntry(Items.back());
        Items.pop_back();
    }
    // Pop without touching the entries below, whatever the link.
    TVItem PopRaw();
    // Pushes with the top link + 1 (joins the comma group below).
    void PushComma(TVItem item);
    // Collapses a comma group on top to its last value, then pushes with the top link - 1.
    void PushSubscript(TVItem item);
    // The first member of the group on top (moving the other members' links towards 0),
    // or the top value when it is no group.
    TVItem PopFirst();

    // Releases every entry above count.
    void CutTo(int32_t count);

private:
    void PushTagged(TValue* value, uint8_t tag, int32_t link);
    // The rarer parts of the above, out of line.
    void ReleaseOther(TVEntry& entry);
    void MakeTopOperand();
    void InsertBelowTop(TValue* temp);
    std::vector<TValue*> FSpare;
};

// The analysers' operator stack of tokens; the stack owns them.
class TStack {
public:
    TStack();
    ~TStack();
    TStack(const TStack&) = delete;
    TStack& operator=(const TStack&) = delete;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    bool Empty() const { return Items.empty(); }
    // Frees every token.
    void Clear();
    void Push(std::unique_ptr<TToken> token);
    // The top token, or none.
    TToken* Top() const;
    // Takes the top token off; none on an empty stack.
    std::unique_ptr<TToken> Pop();
    TToken* Item(int32_t i) const;

private:
    std::vector<std::unique_ptr<TToken>> Items;
};
