#pragma once
// What the compiled forms of expression statements share (macro_quick_eval.cpp,
// macro_quick_keys.cpp): in-place stores of plain numbers, the last value set in place,
// and the bindings of a compiled step to its variable or literal. Inline: they are the
// inner steps of every compiled statement.
#include "macro/macro_exec.h"

// SetNumber of a plain variable (no elements, keys or watch) done in place; the others
// take the full path.
inline void StoreNumber(TVariable& variable, double x) {
    if (variable.Watcher || variable.Elements || variable.Keys) {
        variable.SetNumber(x);
        return;
    }
    variable.Number = x;
    variable.Text.clear();
    variable.Kind = TValue::vkNumber;
    variable.Valid = TValue::ValidNumber;
}

// Assign of a number value (or SetNumber of a computed one) to the plain last value,
// done in place; the others take the full path.
inline void SetLast(TValue& last, bool plain, const TValue* source, double number) {
    if (!plain || last.Elements || last.Keys || source == &last) {
        if (source)
            last.Assign(*source);
        else
            last.SetNumber(number);
        return;
    }
    if (source && (source->Valid & TValue::ValidText)) {
        last.Text = source->Text;  // a number that keeps its text form
        last.Valid = source->Valid;
    } else {
        last.Text.clear();
        last.Valid = TValue::ValidNumber;
    }
    last.Kind = TValue::vkNumber;
    last.Number = number;
}

inline bool HoldsNumber(const TValue& value) {
    return value.Kind == TValue::vkNumber && (value.Valid & TValue::ValidNumber) != 0;
}

inline TVariable* TExec::QuickBind(TNode& node, TQuickOp& op, uint64_t change) {
    if (op.Code == 'l') return QuickLocal(node, op.Token, *node.Tokens[static_cast<size_t>(op.Token)]);
    if (op.Change == change) return op.Var;
    // The token's cache, bound to the step while the table keeps its names.
    TVariable* variable = CachedGlobal(node, op.Token, *node.Tokens[static_cast<size_t>(op.Token)]);
    op.Var = variable;
    op.Change = variable ? change : 0;
    return variable;
}

inline void TExec::QuickSetLast(const TQuickSlot& top) {
    if (FLastVariable) FLastVariable.reset();
    if (!FLastValue) FindLastValue();
    // An assigned target holds its new number; the slot may hold the old one.
    SetLast(*FLastValue, FLastPlain, top.Source, top.Source ? top.Source->Number : top.Number);
}

inline TValue* TExec::QuickOperand(TNode& node, TQuickOp& op, uint64_t change) {
    if (op.Op == TQuickOp::qoBinaryVariable || op.Op == TQuickOp::qoVariable) return QuickBind(node, op, change);
    return node.Tokens[static_cast<size_t>(op.Token)]->CacheConstant.get();
}
