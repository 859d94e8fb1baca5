/*
 * Holds a macro's variables and the tables that find them by name: a variable can hold a number,
 * text, an indexed array or keyed elements, and a table pairs one global list with a stack of
 * local scopes. PushScope and PopScope bracket a call, and name lookups go to the innermost scope
 * or to the global list. Popped scopes are emptied and kept with their variables in a pool, so
 * that later calls can reuse them. A variable still pinned by the value stack when its table lets
 * go of it is parked in a process-wide map until ReleaseParked is called for it.
 */
#include "macro/macro_variables.h"

#include <typeinfo>
#include <unordered_map>

#include "macro/macro_args.h"
#include "macro/macro_errors.h"

namespace {

const char* const BadSubscriptText = "負の数、または大きすぎる数です:配列の添字";

// Spare scopes and variables kept per table: enough for a deep recursion's way back
// down, not so many that a one-off deep run keeps much memory.
constexpr size_t MaxSpareScopes = 256;
// Applies separately to plain variables and to argument lists, so a pool can hold up to 1024 of
// each.
constexpr size_t MaxSpareVariables = 1024;
// A pooled variable's text buffer is kept up to this size.
constexpr size_t MaxSpareTextCapacity = 256;

// Change counts come from one sequence so that no two tables or states share one.
uint64_t NextChangeCount() {
    // The first count handed out is 1, which leaves 0 free to mean that nothing has been seen yet.
    static uint64_t last = 0;
    return ++last;
}

// Variables that their table dropped while value-stack entries pinned them (a run that
// fails deep in a recursion parks a local per level). Never freed, as a stack may let go of
// one at exit.
std::unordered_map<const TVariable*, TVarPtr>& ParkedVariables() {
    static auto* parked = new std::unordered_map<const TVariable*, TVarPtr>;
    return *parked;
}

}  // namespace

TVarPtr NewVariable(TVariable* parent) { return std::make_shared<TVariable>(parent); }

// The variable may be destroyed before this returns, so the caller must not touch it afterwards
// unless it holds its own share.
void ReleaseParked(TVariable& variable) {
    variable.Parked = false;
    auto& parked = ParkedVariables();
    auto it = parked.find(&variable);
    if (it == parked.end()) return;
    // Moving the pointer out first means the variable is destroyed only after the map entry is
    // gone, so its destructor never runs in the middle of the map's erase.
    TVarPtr last = std::move(it->second);  // the variable goes with it unless held elsewhere
    parked.erase(it);
}

// A variable that no shared pointer owns gets a pointer that owns nothing: it never deletes the
// variable, and whoever owns that variable must keep it alive for as long as the pointer is used.
TVarPtr SharedVariable(TVariable* variable) {
    TVarPtr shared = variable->weak_from_this().lock();
    return shared ? shared : TVarPtr(TVarPtr(), variable);
}

// ---------------------------------------------------------------------------------------
// TVariable

TVariable::TVariable(TVariable* parent) : Parent(parent) {}

TVariable::~TVariable() = default;

// This and the other setters store the value first and report afterwards, so that whoever hears of
// the assignment reads the new value.
void TVariable::SetNumber(double x) {
    TValue::SetNumber(x);
    ReportAssignment();
}

void TVariable::SetString(const std::string& s) {
    TValue::SetString(s);
    ReportAssignment();
}

void TVariable::SetTextOf(TValue& source) {
    TValue::SetTextOf(source);
    ReportAssignment();
}

void TVariable::Assign(const TValue& source) {
    TValue::Assign(source);
    ReportAssignment();
}

// The tail joins Text as it stands, with no conversion from Number here. Marking only the text as
// valid drops the old number: after "12" gains "3", a remembered 12 would be wrong.
void TVariable::AppendText(const std::string& tail) {
    Text += tail;
    Number = 0;
    Valid = ValidText;
    ReportAssignment();
}

// The range is checked before the variable becomes an array, so a refused index leaves its present
// value alone.
TVariable* TVariable::ElementAt(int64_t index) {
    if (index < 0 || index > MaxElementIndex) return nullptr;
    MakeArray(false);
    return Elements->Access(index);
}

const TVarPtr& TVariable::KeyElementShared(const std::string& key, bool& created) {
    MakeArray(true);
    return Keys->Element(key, created);
}

const TVarPtr& TVariable::KeyElementAccess(const std::string& key, bool& created) {
    MakeArray(true);
    return Keys->Access(key, created);
}

// A false result means the key already has a variable that is watched or has array contents. That
// variable is left untouched, and the caller has to make the assignment by another route.
bool TVariable::PutKeyNumber(std::string_view key, double x) {
    MakeArray(true);
    bool added = false;
    TElementSlot& slot = Keys->FindOrAdd(key, added);
    TVariable* element = slot.Var();
    // No variable behind the slot, as with a key just added, lets the number live in the slot
    // itself and saves creating a TVariable.
    if (!element) {
        slot.SetNumber(x);
        return true;
    }
    // A plain element variable takes the number as an assignment would.
    if (element->Watcher || element->IsArray() || element->Elements || element->Keys) return false;
    element->SetNumber(x);
    return true;
}

// Unlike the writing methods, this never turns the variable into an array, so looking up a key
// changes nothing.
TVariable* TVariable::FindKey(const std::string& key) const {
    if (!IsArray() || !Keys) return nullptr;
    return Keys->ElementByKey(key);
}

// An index past the end is pulled back to append: with 3 elements, inserting at 10 puts the new
// one at 3. A negative index returns null before anything is changed.
TVariable* TVariable::InsertElement(int64_t index) {
    if (index < 0) return nullptr;
    MakeArray(false);
    const int32_t before = Elements->Count();
    if (index > before) index = before;
    TVarPtr element = NewVariable(this);
    TVariable* result = element.get();
    Elements->Insert(index, std::move(element));
    // An unchanged count shows that the list refused the element, in which case the raw pointer
    // must not be handed out.
    return Elements->Count() > before ? result : nullptr;
}

void TVariable::DeleteElement(int64_t index) {
    if (IsArray() && Elements) Elements->Delete(index);
}

void TVariable::DeleteKey(int64_t position) {
    if (!IsArray() || !Keys || position < 0 || position >= Keys->Count()) return;
    // Only an element with a variable has a parent to drop; it is held until then.
    const TElementSlot& slot = Keys->Slot(position);
    const TVarPtr element = slot.IsVar() ? slot.SharedVar() : nullptr;
    Keys->Delete(position);
    // Someone else may still hold the element, and it must not go on pointing at an array it no
    // longer belongs to.
    if (element) element->Parent = nullptr;
}

// The list may exist while the variable is not an array, so both are tested and such a leftover
// list counts as 0.
int32_t TVariable::ArrayCount() const { return IsArray() && Elements ? Elements->Count() : 0; }

int32_t TVariable::KeyCount() const { return IsArray() && Keys ? Keys->Count() : 0; }

int32_t TVariable::IndexInParent() const {
    return Parent && Parent->Elements ? Parent->Elements->IndexOf(this) : -1;
}

int32_t TVariable::KeyIndexInParent() const {
    return Parent && Parent->Keys ? Parent->Keys->IndexOfElement(this) : -1;
}

// Each size is the highest index, not a count. Sizes {2, 3} make 3 elements with 4 each: perLevel
// goes 3, 12 and total reaches 15, since the middle-level elements count too. A null value leaves
// the new elements as they were created.
void TVariable::MakeDims(const std::vector<int64_t>& sizes, size_t level, const TValue* value) {
    // Refuse before creating anything when the declaration is beyond what memory holds.
    int64_t perLevel = 1;
    int64_t total = 0;
    for (size_t l = level; l < sizes.size(); ++l) {
        if (sizes[l] > MaxElementIndex) throw EExecError(BadSubscriptText);
        // The creating loop makes nothing for a negative size, so the levels below it are never
        // reached and need no counting.
        if (sizes[l] < 0) break;
        perLevel *= sizes[l] + 1;  // at most 2^24 * 2^27: no overflow
        total += perLevel;
        if (total > MaxDimElements) throw EExecError(BadSubscriptText);
    }
    if (level >= sizes.size()) return;
    // Counting down asks for the highest index first. The checks above keep each index within the
    // range ElementAt accepts.
    for (int64_t index = sizes[level]; index >= 0; --index) {
        TVariable* element = ElementAt(index);
        if (level + 1 < sizes.size())
            element->MakeDims(sizes, level + 1, value);
        else if (value)
            element->Assign(*value);
    }
}

// ---------------------------------------------------------------------------------------
// TVarStrings

TVarStrings::TVarStrings(bool caseSensitive, bool autoCreate)
    : TSortedStrings<TVarEntry>(caseSensitive), AutoCreate(autoCreate), FChangeCount(NextChangeCount()) {}

TVarStrings::~TVarStrings() {
    for (const auto& entry : UnorderedEntries()) KeepWhilePinned(entry.Item);
}

// The map takes a second share of the variable, so the table can drop its own. The Parked flag
// keeps a variable reachable through several entries from being parked twice.
void TVarStrings::KeepWhilePinned(const TVarEntry& entry) {
    TVariable* variable = entry.Var.get();
    if (!variable || variable->StackPins == 0 || variable->Parked) return;
    variable->Parked = true;
    ParkedVariables().emplace(variable, entry.Var);
}

// Argument lists and plain variables have separate spares because callers cast the result to TArgs
// when they asked for one. Without a pool, or with no spare of the right kind, a new object is
// made.
TVarPtr TVarStrings::NewOwned(bool asArgs) {
    if (FPool) {
        if (asArgs && !FPool->Args.empty()) {
            TVarPtr args = std::move(FPool->Args.back());
            FPool->Args.pop_back();
            return args;
        }
        if (!asArgs && !FPool->Variables.empty()) {
            TVarPtr variable = std::move(FPool->Variables.back());
            FPool->Variables.pop_back();
            return variable;
        }
    }
    return asArgs ? TVarPtr(std::make_shared<TArgs>()) : NewVariable();
}

// Leaves the table empty but usable, with its own variables moved to the pool where possible.
// Entries that are skipped here are released by ClearEntries at the end.
void TVarStrings::ResetForReuse() {
    for (auto& entry : UnorderedEntries()) {
        // Must come before the tests below: parking sets the flag and adds a share, and either one
        // keeps the variable out of the pool.
        KeepWhilePinned(entry.Item);
        TVariable* variable = entry.Item.Var.get();
        // Only a variable that nothing else holds or pins goes back, emptied to what a new
        // one is; any other goes as it went before.
        if (!FPool || entry.Item.Ref || !variable || entry.Item.Var.use_count() != 1 || variable->StackPins != 0 ||
            variable->Parked)
            continue;
        // The exact type is compared because a variable of another derived class could carry state
        // that the steps below do not reset.
        const std::type_info& type = typeid(*variable);
        const bool isArgs = type == typeid(TArgs);
        if (!isArgs && type != typeid(TVariable)) continue;
        if ((isArgs ? FPool->Args.size() : FPool->Variables.size()) >= MaxSpareVariables) continue;
        variable->Clear();
        // Clearing a string usually keeps its buffer, so swapping with an empty one is what gives
        // a large buffer back.
        if (variable->Text.capacity() > MaxSpareTextCapacity) std::string().swap(variable->Text);
        variable->Parent = nullptr;
        variable->Watcher = nullptr;
        if (isArgs) {
            auto args = std::static_pointer_cast<TArgs>(std::move(entry.Item.Var));
            args->FunctionName.clear();
            args->MakeElementList();  // a new argument list is an empty array
            FPool->Args.push_back(std::move(args));
        } else {
            FPool->Variables.push_back(std::move(entry.Item.Var));
        }
    }
    ClearEntries();
    FChangeCount = NextChangeCount();
}

// A missing name is added if either the caller or the table's AutoCreate asks for it; otherwise
// the result is null. The flag tells whether the entry was set by PutRef, and is false for a new
// or missing name.
TVariable* TVarStrings::Lookup(const std::string& name, bool* refFlag, bool asArgs, bool create) {
    if (const TVarEntry* found = FindItem(name)) {
        if (refFlag) *refFlag = found->Ref;
        return found->Var.get();
    }
    if (refFlag) *refFlag = false;
    if (!create && !AutoCreate) return nullptr;
    TVarPtr variable = NewOwned(asArgs);
    TVariable* result = variable.get();
    AppendEntry(name, TVarEntry{std::move(variable), false});
    return result;
}

TVariable* TVarStrings::LookupHinted(const std::string& name, bool create, int32_t& hint) {
    if (const TVarEntry* found = FindItemHinted(name, hint)) return found->Var.get();
    if (!create && !AutoCreate) return nullptr;
    TVarPtr variable = NewOwned(false);
    TVariable* result = variable.get();
    AppendEntry(name, TVarEntry{std::move(variable), false});
    // The next lookup with this hint can then start at the entry just added.
    hint = LastAppended();
    return result;
}

// The name becomes another way to reach an existing variable, as for an argument passed by
// reference. The Ref mark also keeps ResetForReuse from emptying a variable that belongs
// elsewhere.
void TVarStrings::PutRef(const std::string& name, TVariable* variable) {
    if (!variable) return;
    // Taken before the old entry is overwritten, so that pointing a name at the variable it
    // already owns does not destroy it.
    TVarPtr shared = SharedVariable(variable);
    if (TVarEntry* found = FindItem(name)) {
        KeepWhilePinned(*found);
        *found = TVarEntry{std::move(shared), true};
    } else {
        AppendEntry(name, TVarEntry{std::move(shared), true});
    }
    // The name may now lead to a different variable, so a result remembered under the old count
    // must be looked up again.
    FChangeCount = NextChangeCount();
}

void TVarStrings::Remove(const std::string& name) {
    int32_t place = 0;
    if (!Find(name, place)) return;
    KeepWhilePinned(Objects(place));
    DeleteEntry(place);
    FChangeCount = NextChangeCount();
}

// ---------------------------------------------------------------------------------------
// TVarTable

TVarTable::TVarTable(bool caseSensitive, bool autoCreate, std::string argsName)
    : TVarStrings(caseSensitive, autoCreate), ArgsName(std::move(argsName)) {}

// Scopes are taken down from the innermost outwards, an order that the vector's own destructor
// does not promise.
TVarTable::~TVarTable() {
    while (!FScopes.empty()) FScopes.pop_back();
}

TVarStrings* TVarTable::Scope(int64_t index) const {
    return FScopes[static_cast<size_t>(CheckedIndex(index, 0, ScopeCount() - 1))].get();
}

TVarStrings* TVarTable::CurrentScope() const {
    return FScopes.empty() ? nullptr : FScopes.back().get();
}

// A local hides a global of the same name. Nothing is created, and the scopes of outer calls are
// not searched.
TVariable* TVarTable::FindVar(const std::string& name) {
    if (TVarStrings* scope = CurrentScope())
        if (const TVarEntry* found = scope->FindItem(name)) return found->Var.get();
    const TVarEntry* found = FindItem(name);
    return found ? found->Var.get() : nullptr;
}

// Unlike FindVar, this does not fall back to the global list: inside a call, a name missing from
// the local scope becomes a new local unless global is set.
TVariable* TVarTable::GetVar(const std::string& name, bool global) {
    TVarStrings* scope = CurrentScope();
    TVarStrings* table = (!scope || global) ? this : scope;
    return table->Lookup(name, nullptr, false, true);
}

// Returns the new scope's argument list for the caller to fill, or null when the nesting limit
// refuses the scope, in which case nothing was pushed.
TArgs* TVarTable::PushScope() {
    if (ScopeCount() > MaxScopes) return nullptr;
    std::unique_ptr<TVarStrings> scope;
    if (!FSpareScopes.empty()) {
        scope = std::move(FSpareScopes.back());
        FSpareScopes.pop_back();
        // The table's setting may have changed since this scope was last in use.
        scope->AutoCreate = AutoCreate;
    } else {
        scope = std::make_unique<TVarStrings>(CaseSensitive(), AutoCreate);
        scope->FPool = &FPoolOfScopes;
    }
    // The cast holds because the scope is empty at this point, so Lookup has to create the entry,
    // and it does so as a TArgs.
    auto* args = static_cast<TArgs*>(scope->Lookup(ArgsName, nullptr, true, true));
    FScopes.push_back(std::move(scope));
    return args;
}

// The scope leaves the stack before it is emptied, so it is no longer the current scope while its
// variables go. With no scope open, the call does nothing.
void TVarTable::PopScope() {
    if (FScopes.empty()) return;
    std::unique_ptr<TVarStrings> scope = std::move(FScopes.back());
    FScopes.pop_back();
    if (FSpareScopes.size() >= MaxSpareScopes) return;  // goes as before
    scope->ResetForReuse();
    FSpareScopes.push_back(std::move(scope));
}

// Climbs from the variable to its outermost parent, collecting a subscript at each step, then
// looks for that root by address. Element 3 of key a in x collects "[3]" and "{a}", which are
// joined in reverse to give "x{a}[3]".
bool TVarTable::VarName(const TVariable* variable, std::string& text) const {
    text.clear();
    if (!variable) return false;
    std::vector<std::string> parts;
    const TVariable* root = variable;
    while (root->Parent) {
        const int32_t index = root->IndexInParent();
        if (index >= 0) {
            parts.push_back("[" + std::to_string(index) + "]");
        } else {
            const int32_t place = root->KeyIndexInParent();
            // The parent no longer lists this element, so the climb stops and the element itself
            // is looked for as the root.
            if (place < 0) break;
            parts.push_back("{" + root->Parent->Keys->Strings(place) + "}");
        }
        root = root->Parent;
    }
    bool found = false;
    auto nameIn = [&](const TVarStrings& table) {
        for (int32_t i = 0; i < table.Count() && !found; ++i)
            if (table.Variable(i) == root) {
                text = table.Strings(i);
                found = true;
            }
    };
    // The global list is searched before the current scope, and the first name that leads to the
    // root wins. If neither has it, the text holds only the subscripts and the result is false.
    nameIn(*this);
    if (!found && CurrentScope()) nameIn(*CurrentScope());
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) text += *it;
    return found;
}

// A variable without a findable name still gets a line, with whatever subscripts VarName collected
// in place of the full name.
std::string WatchReportLine(const TVarTable& table, TVariable& variable) {
    std::string name;
    table.VarName(&variable, name);
    return "** " + name + ":" + variable.DisplayText();
}
