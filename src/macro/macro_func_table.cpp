/*
 * Keeps built-ins, constants and macro functions in one name-sorted table, every registration
 * going through Store. A macro function may take over the name of a built-in or constant for one
 * run; the displaced entry waits in FShadowed until RemoveMacroFunctions puts it back. Indices
 * shift when entries are added or deleted, so one held across such a change may point to another
 * entry.
 */
#include "macro/macro_func_table.h"

TFuncTable::TFuncTable(bool caseSensitive) : TSortedStrings<TFuncItem>(caseSensitive) {}

TFuncTable::~TFuncTable() = default;

int32_t TFuncTable::Store(const std::string& name, TFuncItem item) {
    int32_t place = 0;
    if (!Find(name, place)) return AddEntry(name, std::move(item));
    TFuncItem& old = Objects(place);
    const std::string& stored = Strings(place);
    // Only the first takeover saves an entry: when a second macro function replaces the first,
    // neither branch runs and the saved built-in stays as it was.
    if (item.Kind == fkMacroFunction && old.Kind != fkMacroFunction) {
        // Kept for the end of the run instead of freed.
        FShadowed.emplace_back(stored, std::move(old));
    } else if (item.Kind != fkMacroFunction) {
        // A built-in or constant registered now outlives the run: nothing to restore.
        for (auto it = FShadowed.begin(); it != FShadowed.end();)
            it = CompareMacroNames(it->first, stored, CaseSensitive()) == 0 ? FShadowed.erase(it) : it + 1;
    }
    old = std::move(item);
    return place;
}

int32_t TFuncTable::Register(const std::string& name, TBuiltinHandler handler) {
    TFuncItem item;
    item.Kind = fkBuiltin;
    item.Handler = handler;
    return Store(name, std::move(item));
}

int32_t TFuncTable::Register(const std::string& name, std::unique_ptr<TConstant> constant) {
    TFuncItem item;
    item.Kind = fkConstant;
    item.Constant = std::move(constant);
    return Store(name, std::move(item));
}

int32_t TFuncTable::Register(const std::string& name, std::shared_ptr<TNode> node) {
    TFuncItem item;
    item.Kind = fkMacroFunction;
    item.Node = std::move(node);
    return Store(name, std::move(item));
}

// The kind is checked first, so an index of another kind gives null rather than an empty member.
TBuiltinHandler TFuncTable::Handler(int64_t index) const {
    const TFuncItem& item = Objects(index);
    return item.Kind == fkBuiltin ? item.Handler : nullptr;
}

TConstant* TFuncTable::Constant(int64_t index) const {
    const TFuncItem& item = Objects(index);
    return item.Kind == fkConstant ? item.Constant.get() : nullptr;
}

TNode* TFuncTable::Node(int64_t index) const {
    const TFuncItem& item = Objects(index);
    return item.Kind == fkMacroFunction ? item.Node.get() : nullptr;
}

void TFuncTable::RemoveMacroFunctions() {
    // Runs from the end because a deletion moves later entries down, which would make a forward
    // loop skip one.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Objects(i).Kind == fkMacroFunction) DeleteEntry(i);
    for (auto& shadowed : FShadowed) {
        int32_t place = 0;
        // A name that is in the table again keeps its present entry.
        if (!Find(shadowed.first, place)) AddEntry(shadowed.first, std::move(shadowed.second));
    }
    FShadowed.clear();
}
