/*
 * Implements the values of the macro language: undefined, number, text or array, where a number's
 * text and a text's number are worked out on demand and cached. An array keeps indexed elements in
 * TElementList and named ones in TKeyList. Both store short scalars directly in small slots and
 * make a full variable when a pointer to the element is wanted. Access may take back the variable
 * it handed out last, so its plain pointer is good until the next Access, while Get and its like
 * cancel that. Nested arrays are copied, freed and joined into text with explicit stacks instead
 * of recursion. Emptied storage goes to pools shared by all lists, each behind a mutex.
 */
#include "macro/macro_value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <typeinfo>

#include "macro/macro_errors.h"
#include "macro/macro_text.h"
#include "macro/macro_variables.h"
#include "platform/text_codec.h"

namespace {

class TPascalValueRules : public TValueRules {
public:
    double StrToNumber(const std::string& text) const override { return MacroTextToNumber(text); }
    std::string QuoteString(const std::string& text) const override { return QuoteTextPascal(text); }
};
const TPascalValueRules PascalRules;
// Not owned: a rules object that has been installed must live until another one, or null, replaces
// it.
const TValueRules* CurrentRules = &PascalRules;

const char* const ConvertErrorText = "Convert Error";

// An entry leaves the list that owns it: the element no longer has that parent.
void Detach(TVariable* var, bool borrowed) {
    // A borrowed variable is an element of some other owner, so its Parent is not this list's to
    // clear.
    if (var && !borrowed) var->Parent = nullptr;
}

}  // namespace

void SetCurrentValueRules(const TValueRules* rules) { CurrentRules = rules ? rules : &PascalRules; }
const TValueRules* CurrentValueRules() { return CurrentRules; }

// ---------------------------------------------------------------------------------------
// TElementSlot

static_assert(sizeof(TElementSlot) == 32, "an element slot costs 32 bytes");
// The slot builds its handle with placement new in the same bytes that otherwise hold a short
// text.
static_assert(sizeof(TVarPtr) <= TElementSlot::ShortTextMax, "the handle fits the text bytes");

// Moves the content and leaves the other slot a hole. Whatever this slot held is not released
// here, so it must hold no handle when this is called. The present counts of the lists are not
// touched either.
void TElementSlot::TakeFrom(TElementSlot& other) noexcept {
    FState = other.FState;
    FBorrowed = other.FBorrowed;
    FKind = other.FKind;
    FValid = other.FValid;
    FLength = other.FLength;
    FNumber = other.FNumber;
    if (other.FState == sVar) {
        // Moving from a handle does not end its life. It is destroyed by hand because its bytes
        // are about to count as plain storage again.
        new (FBytes) TVarPtr(std::move(other.VarRef()));
        other.VarRef().~TVarPtr();
    } else {
        std::memcpy(FBytes, other.FBytes, sizeof FBytes);  // a fixed size copies inline
    }
    other.FState = sHole;
    other.FBorrowed = false;
    other.FKind = 0;
    other.FValid = 0;
    other.FLength = 0;
    other.FNumber = 0;
}

// Returns false, with the slot unchanged, for what does not fit in place: arrays, texts longer
// than ShortTextMax and values whose valid flag is missing. The caller then needs a variable.
bool TElementSlot::SetScalar(const TValue& value) {
    switch (value.Kind) {
        case TValue::vkUndefined:
            SetUndefined();
            return true;
        case TValue::vkNumber:
            if (!(value.Valid & TValue::ValidNumber)) break;
            SetNumber(value.Number);
            return true;
        case TValue::vkText:
            if ((value.Valid & TValue::ValidText) && value.Text.size() <= ShortTextMax) {
                // Reset may free the variable in this slot, so value must not be that variable
                // unless someone else holds it. PutInPlace takes it out first for this reason.
                Reset();
                FState = sInline;
                FKind = TValue::vkText;
                FValid = value.Valid;
                // A number already worked out from the text moves along, which saves parsing it
                // again.
                FNumber = (value.Valid & TValue::ValidNumber) ? value.Number : 0;
                FLength = static_cast<uint8_t>(value.Text.size());
                std::memcpy(FBytes, value.Text.data(), FLength);
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

// Element lists in value are left alone, so value has to be a scalar, fresh or emptied.
void TElementSlot::LoadInto(TValue& value) const {
    value.Kind = FKind;
    value.Valid = FValid;
    value.Number = FNumber;
    if (FValid & TValue::ValidText)
        value.Text.assign(reinterpret_cast<const char*>(FBytes), FLength);
    else
        value.Text.clear();
}

void TElementSlot::CopyInline(const TElementSlot& source) {
    Reset();
    // A source that is a hole or holds a variable leaves this slot a hole; CopySlot deals with
    // variables itself.
    if (source.FState != sInline) return;
    FState = sInline;
    FKind = source.FKind;
    FValid = source.FValid;
    FNumber = source.FNumber;
    FLength = source.FLength;
    std::memcpy(FBytes, source.FBytes, FLength);
}

// ---------------------------------------------------------------------------------------
// TElementList

namespace {

// An element variable that nothing but its list holds, plain and scalar: it can go back in
// place without anyone noticing.
bool CanGoInPlace(const TElementSlot& slot) {
    if (!slot.IsVar() || slot.Borrowed()) return false;
    const TVarPtr& var = slot.SharedVar();
    // A use count of 1 shows that no other handle exists; a watcher, a pin from the stack or a
    // parked state would also notice the change. Plain pointers show in none of these, so callers
    // must know that none is in use.
    if (var.use_count() != 1 || var->Watcher || var->StackPins != 0 || var->Parked) return false;
    if (var->Elements || var->Keys || var->Kind == TValue::vkArray) return false;
    if (var->Kind == TValue::vkText && var->Text.size() > TElementSlot::ShortTextMax) return false;
    // An object of a derived class may carry more than a slot can keep, so only the exact type
    // goes back.
    return typeid(*var) == typeid(TVariable);
}

// Puts the variable of a slot that CanGoInPlace back in place; the variable is handed back.
TVarPtr PutInPlace(TElementSlot& slot) {
    TVarPtr var = slot.TakeVar();
    var->Parent = nullptr;
    // The result can be ignored because CanGoInPlace has ruled out arrays and long texts. The slot
    // is a hole only between these two steps, so the list's present count stays right.
    slot.SetScalar(*var);
    return var;
}

// The variable of a slot that CanGoInPlace, put back in place and emptied to what a new
// one is, for another element of the same list.
TVarPtr TakeForReuse(TElementSlot& slot) {
    // Parent is already null after PutInPlace; GiveVariable sets it again for the next element.
    TVarPtr var = PutInPlace(slot);
    var->Kind = TValue::vkUndefined;
    var->Valid = 0;
    var->Number = 0;
    var->Text.clear();
    return var;
}

// Gives a present slot the variable var (fresh or emptied), which takes over the scalar in
// place and gets owner as its parent.
void GiveVariable(TElementSlot& slot, TVarPtr var, TVariable* owner) {
    // The scalar is read out first, since the handle will lie in the same bytes.
    if (slot.IsInline()) slot.LoadInto(*var);
    var->Parent = owner;
    slot.SetVar(std::move(var), false);
}

// Fills to (a hole) with a copy of the present slot from: scalars in place, variables that
// are scalars in place where they fit. A nested array gets a fresh empty array variable,
// handed out with its source in nested for the caller to fill.
void CopySlot(const TElementSlot& from, TElementSlot& to, TVariable* owner,
              std::vector<std::pair<TVariable*, const TValue*>>& nested) {
    const TVariable* var = from.Var();
    if (!var) {
        to.CopyInline(from);
    } else if (var->IsArray()) {
        TVarPtr element = NewVariable(owner);
        // The plain pointer stays good when the list later moves its slots: a move takes along the
        // handle, not the variable.
        nested.emplace_back(element.get(), var);
        to.SetVar(std::move(element), false);
    } else if (!to.SetScalar(*var)) {
        // Reached by a scalar too large for the slot, such as a long text, which goes into a
        // variable of its own.
        TVarPtr element = NewVariable(owner);
        element->Kind = var->Kind;
        element->Valid = var->Valid;
        if (var->Valid & TValue::ValidNumber) element->Number = var->Number;
        if (var->Valid & TValue::ValidText) element->Text = var->Text;
        to.SetVar(std::move(element), false);
    }
}

}  // namespace

TElementList::TElementList(TVariable* owner) : FOwner(owner) {}

TElementList::~TElementList() {
    // A list already emptied (as FreeLists leaves it) has nothing to let go of.
    if (FCount != 0 || FHead != FInline) TakeVariables([](TVarPtr&& var, bool borrowed) { Detach(var.get(), borrowed); });
}

// Absence shows in two ways: a sparse list gives null, a dense one gives a slot that is a hole.
// Callers have to test for both.
const TElementSlot* TElementList::Slot(int64_t index) const {
    if (index < 0 || index >= FCount) return nullptr;
    if (!FSparse) return &DenseAt(index);
    auto it = FSparseSlots.find(static_cast<int32_t>(index));
    return it == FSparseSlots.end() ? nullptr : &it->second;
}

TElementSlot* TElementList::MutableSlot(int64_t index) {
    return const_cast<TElementSlot*>(static_cast<const TElementList*>(this)->Slot(index));
}

// Adds no element, unlike Access: a hole or an index out of range gives null. A scalar in place
// moves into a new variable so that there is something to point to.
TVariable* TElementList::Get(int64_t index) {
    TElementSlot* slot = MutableSlot(index);
    if (!slot || slot->IsHole()) return nullptr;
    // A pointer handed out here may be kept across a later Access.
    if (index == FLastAccess) FLastAccess = -1;
    if (!slot->IsVar()) GiveVariable(*slot, NewVariable(FOwner), FOwner);
    return slot->Var();
}

TVarPtr TElementList::GetShared(int64_t index) {
    TVariable* var = Get(index);
    // Get has made sure that the slot holds a variable, so its handle can be shared now.
    return var ? MutableSlot(index)->SharedVar() : nullptr;
}

bool TElementList::IsBorrowed(int64_t index) const {
    const TElementSlot* slot = Slot(index);
    return slot && slot->IsVar() && slot->Borrowed();
}

// The first present index at or after from, or -1. Loops go on with the found index plus 1 in 64
// bits, which cannot overflow at the largest index.
int32_t TElementList::NextPresent(int64_t from) const {
    if (from < 0) from = 0;
    if (from >= FCount) return -1;
    if (FSparse) {
        auto it = FSparseSlots.lower_bound(static_cast<int32_t>(from));
        return it == FSparseSlots.end() ? -1 : it->first;
    }
    for (int64_t i = from; i < FCount; ++i)
        if (!DenseIsHole(i)) return static_cast<int32_t>(i);
    return -1;
}

// Elements stored in place have no variable and so cannot match. The dense walk has no early exit;
// testing found keeps the first match.
int32_t TElementList::IndexOf(const TVariable* variable) const {
    if (!variable) return -1;
    if (FSparse) {
        for (const auto& entry : FSparseSlots)
            if (entry.second.Var() == variable) return entry.first;
        return -1;
    }
    int32_t found = -1;
    const_cast<TElementList*>(this)->ForEachDenseSlot([&](int64_t i, const TElementSlot& slot) {
        if (found < 0 && slot.Var() == variable) found = static_cast<int32_t>(i);
    });
    return found;
}

// Reads an element as a number without making a variable for it. Holes, undefined elements and
// indexes out of range count as 0.
double TElementList::NumberAt(int64_t index) {
    if (!FSparse && index >= 0 && index < FCount)
        if (const double* numbers = NumbersAt(index)) {
            // The mask gives the place within the block, which works because the block size is a
            // power of two.
            const double x = numbers[index & (BlockSize - 1)];
            return IsHoleNumber(x) ? 0 : x;
        }
    TElementSlot* slot = MutableSlot(index);
    if (!slot || slot->IsHole()) return 0;
    if (TVariable* var = slot->Var()) return var->AsNumber();
    if (slot->Valid() & TValue::ValidNumber) return slot->Number();
    if (!(slot->Valid() & TValue::ValidText)) return 0;
    double x = 0;
    try {
        x = CurrentRules->StrToNumber(std::string(slot->Text()));
    } catch (const EExecError&) {
        throw EExecError(ConvertErrorText);
    }
    // The number is kept beside the text, so the next read does not parse it. A text that fails to
    // convert caches nothing and fails again.
    slot->CacheNumber(x);
    return x;
}

namespace {

// The spare blocks of all element lists.
struct TSpareBlocks {
    // Either list may come to fill the common limit alone, so both reserve all of it.
    // KeepSpareOrDelete is noexcept and relies on push_back not allocating.
    TSpareBlocks() {
        // Giving back never allocates.
        Blocks.reserve(TElementList::SpareBlocksMax);
        Numbers.reserve(TElementList::SpareBlocksMax);
    }
    bool Full() const { return Blocks.size() + Numbers.size() >= static_cast<size_t>(TElementList::SpareBlocksMax); }
    std::mutex Lock;
    std::vector<TElementSlot*> Blocks;
    std::vector<double*> Numbers;
};

// Never destroyed: lists freed during exit still give their blocks back.
TSpareBlocks& SpareBlocks() {
    static auto* spare = new TSpareBlocks;
    return *spare;
}

// The last block of a spare list, taken off it; null when the list is empty.
template <class T>
T* TakeSpare(std::vector<T*> TSpareBlocks::*list) {
    TSpareBlocks& spare = SpareBlocks();
    const std::lock_guard<std::mutex> lock(spare.Lock);
    std::vector<T*>& blocks = spare.*list;
    if (blocks.empty()) return nullptr;
    T* block = blocks.back();
    blocks.pop_back();
    return block;
}

// Puts a freed block on its spare list, or deletes it when the spares are full.
template <class T>
void KeepSpareOrDelete(T* block, std::vector<T*> TSpareBlocks::*list) noexcept {
    TSpareBlocks& spare = SpareBlocks();
    {
        const std::lock_guard<std::mutex> lock(spare.Lock);
        if (!spare.Full()) {
            (spare.*list).push_back(block);
            return;
        }
    }
    // The mutex has been released by now, so other threads do not wait for the delete.
    delete[] block;
}

}  // namespace

TElementSlot* TElementList::NewBlock() {
    // A spare block needs no clearing, because TBlockRelease turned its slots into holes before
    // giving it back.
    TElementSlot* block = TakeSpare(&TSpareBlocks::Blocks);
    return block ? block : new TElementSlot[BlockSize];
}

double* TElementList::NewNumberBlock() {
    double* block = TakeSpare(&TSpareBlocks::Numbers);
    if (!block) block = new double[BlockSize];
    double hole;
    std::memcpy(&hole, &HoleBits, sizeof hole);
    // A spare number block still has its old numbers, so all cells are set to the hole pattern.
    // The pattern is copied as bits, since it marks a cell as absent by its bits and not by its
    // value.
    std::fill_n(block, BlockSize, hole);
    return block;
}

void TElementList::TBlockRelease::operator()(TElementSlot* block) const noexcept {
    // The slots are emptied before the pool is locked. Freeing a variable may free lists of its
    // own, whose blocks come back through here and would lock the same mutex a second time.
    for (int32_t i = 0; i < BlockSize; ++i)
        if (!block[i].IsHole()) block[i].Reset();
    KeepSpareOrDelete(block, &TSpareBlocks::Blocks);
}

void TElementList::TNumberBlockRelease::operator()(double* block) const noexcept {
    KeepSpareOrDelete(block, &TSpareBlocks::Numbers);
}

void TElementList::TrimSpareBlocks() {
    std::vector<TElementSlot*> blocks;
    std::vector<double*> numbers;
    {
        TSpareBlocks& spare = SpareBlocks();
        const std::lock_guard<std::mutex> lock(spare.Lock);
        // Copied, not swapped out, so that the pool's vectors keep the capacity they reserved. The
        // blocks themselves are deleted after the mutex is released.
        blocks.assign(spare.Blocks.begin(), spare.Blocks.end());
        spare.Blocks.clear();
        numbers.assign(spare.Numbers.begin(), spare.Numbers.end());
        spare.Numbers.clear();
    }
    for (TElementSlot* block : blocks) delete[] block;
    for (double* block : numbers) delete[] block;
}

int32_t TElementList::SpareBlockCount() {
    TSpareBlocks& spare = SpareBlocks();
    const std::lock_guard<std::mutex> lock(spare.Lock);
    return static_cast<int32_t>(spare.Blocks.size() + spare.Numbers.size());
}

// Turns a block of plain numbers into a block of slots, for content that a number cell cannot
// hold. Of the two pointers kept for a block exactly one is set, and this changes over from one to
// the other.
void TElementList::WidenBlock(size_t block) {
    TElementSlot* widened = NewBlock();
    const double* numbers = FNumberBlocks[block].get();
    for (int32_t k = 0; k < BlockSize; ++k)
        if (!IsHoleNumber(numbers[k])) widened[k].SetNumber(numbers[k]);
    FBlocks[block].reset(widened);
    FNumberBlocks[block].reset();
}

bool TElementList::MoveNumberIntoDense(int64_t index, TElementSlot& slot) {
    double* numbers = NumbersAt(index);
    // A number cell has room for nothing but the number, so cached text keeps a slot out. A number
    // with the bits of the hole pattern stays out too, as it would read as absent.
    if (!numbers || !slot.IsInline() || slot.Kind() != TValue::vkNumber || slot.Valid() != TValue::ValidNumber ||
        IsHoleNumber(slot.Number()))
        return false;
    numbers[index & (BlockSize - 1)] = slot.Number();
    // The source slot becomes a hole and FPresent is left to the caller. When false is returned
    // the slot is unchanged and can still be moved by other means.
    slot.Reset();
    return true;
}

void TElementList::VacateDense(int64_t from, int64_t to) {
    double hole;
    std::memcpy(&hole, &HoleBits, sizeof hole);
    for (int64_t i = from; i < to; ++i) {
        if (double* numbers = NumbersAt(i)) {
            double& cell = numbers[i & (BlockSize - 1)];
            // Subtracts 1 for a present number and 0 for a hole, so a cell that is already vacant
            // is not counted twice.
            FPresent -= !IsHoleNumber(cell);
            cell = hole;
        } else {
            Vacate(DenseAt(i));
        }
    }
}

// Frees the dense storage but leaves FCount and FPresent alone, and clears no element's Parent.
// Callers have moved or vacated the elements before, or see to the counts themselves.
void TElementList::ClearDense() {
    if (FHead != FInline) {
        delete[] FHead;
        FHead = FInline;
        FHeadCapacity = InlineSlots;
    }
    for (TElementSlot& slot : FInline)
        if (!slot.IsHole()) slot.Reset();
    if (!FBlocks.empty()) FBlocks.clear();
    if (!FNumberBlocks.empty()) FNumberBlocks.clear();
}

void TElementList::ResizeDense(int64_t count) {
    if (count <= 0) {
        ClearDense();
        return;
    }
    // Rounds up to whole blocks. The first one lives in the head, so FBlocks has one entry fewer:
    // a count equal to the block size needs none, one more element needs one.
    const size_t blocks = static_cast<size_t>((count + BlockSize - 1) >> BlockShift);
    if (blocks - 1 < FBlocks.size()) {
        // Slots dropped here are not counted out, so the elements above the new count must have
        // been vacated or moved already.
        FBlocks.resize(blocks - 1);
        FNumberBlocks.resize(blocks - 1);
        return;
    }
    // The head grows geometrically up to a block; blocks above it come whole.
    const int64_t head = std::min<int64_t>(count, BlockSize);
    if (head > FHeadCapacity) {
        // At least doubles, up to the size of a block: a capacity of 8 asked for 9 slots becomes
        // 16 where a block is that large.
        const int64_t capacity = std::min<int64_t>(BlockSize, std::max<int64_t>(head, 2 * int64_t{FHeadCapacity}));
        auto grown = std::make_unique<TElementSlot[]>(static_cast<size_t>(capacity));
        for (int32_t i = 0; i < FHeadCapacity; ++i) grown[i] = std::move(FHead[i]);
        if (FHead != FInline) delete[] FHead;
        FHead = grown.release();
        FHeadCapacity = static_cast<int32_t>(capacity);
    }
    // New blocks hold numbers until anything else goes in.
    while (FBlocks.size() + 1 < blocks) {
        FNumberBlocks.push_back(TNumberBlockPtr(NewNumberBlock()));
        FBlocks.push_back(TBlockPtr());
    }
}

// FCount stays as it is, so the length of the list does not change; holes are simply not stored in
// the map.
void TElementList::MakeSparse() {
    ForEachDense([this](int64_t i, TElementSlot& slot) {
        if (!slot.IsHole()) FSparseSlots.emplace(static_cast<int32_t>(i), std::move(slot));
    });
    ClearDense();
    FSparse = true;
}

void TElementList::MakeDense() {
    FSparse = false;
    // The storage is sized from FCount, which must therefore already have its final value when
    // this is called.
    ResizeDense(FCount);
    for (auto& entry : FSparseSlots)
        if (!MoveNumberIntoDense(entry.first, entry.second)) DenseAt(entry.first) = std::move(entry.second);
    FSparseSlots.clear();
}

// Goes back to dense once half the indexes are in use, whereas GrowTo leaves dense only when less
// than about a quarter are. The gap keeps a list near one limit from switching to and fro.
void TElementList::DenseAfterAdd() {
    if (FSparse && static_cast<int64_t>(FPresent) * 2 >= FCount) MakeDense();
}

void TElementList::GrowTo(int64_t count) {
    if (count <= FCount) return;
    // With 10 elements present a count of 45 exceeds 4 * 11 = 44 and turns the list sparse, if it
    // is also above DenseMinimum. At that length it takes 23 present elements to become dense
    // again.
    if (!FSparse && count > DenseMinimum && count > 4 * (static_cast<int64_t>(FPresent) + 1))
        MakeSparse();
    if (!FSparse) ResizeDense(count);
    FCount = static_cast<int32_t>(count);
}

// May move or restructure all the slots, so slot pointers taken earlier are no longer good. A new
// slot comes as a hole, which the caller must fill and count in FPresent.
TElementSlot& TElementList::SlotForWrite(int64_t index) {
    GrowTo(index + 1);
    if (!FSparse) return DenseAt(index);
    return FSparseSlots[static_cast<int32_t>(index)];
}

void TElementList::Vacate(TElementSlot& slot) {
    if (slot.IsHole()) return;
    // Read before TakeVar, which empties the slot and the flag with it.
    const bool borrowed = slot.Borrowed();
    TVarPtr var = slot.TakeVar();
    Detach(var.get(), borrowed);
    --FPresent;
}

// Forgets the last accessed element first, so its variable is taken back at most once. Null means
// that it cannot be spared, because something else holds it or its content does not fit in place.
TVarPtr TElementList::Recycle() {
    const int32_t last = FLastAccess;
    FLastAccess = -1;
    TElementSlot* slot = last >= 0 ? MutableSlot(last) : nullptr;
    if (!slot || !CanGoInPlace(*slot)) return nullptr;
    return TakeForReuse(*slot);
}

// Finds or adds an element and returns its variable. Filling a[0], a[1] and a[2] in turn can do
// with one variable: each call puts the previous value back into its slot and hands the emptied
// variable on. A caller that needs the pointer beyond the next Access must hold a handle or use
// Get.
TVariable* TElementList::Access(int64_t index) {
    if (index < 0 || index > MaxElementIndex) return nullptr;
    TElementSlot* slot = MutableSlot(index);
    // A variable that was already there is not recorded as the last access, since an earlier
    // caller may still have a plain pointer to it.
    if (slot && slot->IsVar()) return slot->Var();
    TVarPtr var = Recycle();
    if (!var) var = NewVariable(FOwner);
    TVariable* result = var.get();
    if (!slot) slot = &SlotForWrite(index);  // may restructure: the recycled slot is done
    if (slot->IsHole()) {
        ++FPresent;
        // Makes the hole a present, undefined scalar, so that GiveVariable has something to load.
        slot->SetUndefined();
    }
    GiveVariable(*slot, std::move(var), FOwner);
    DenseAfterAdd();
    FLastAccess = static_cast<int32_t>(index);
    return result;
}

// A null variable makes the element a hole and, beyond the end, lengthens the list. The Parent of
// a variable put in is left as the caller set it.
bool TElementList::Put(int64_t index, TVarPtr var, bool borrowed) {
    if (index < 0 || index > MaxElementIndex) return false;
    if (!var) {
        if (TElementSlot* slot = MutableSlot(index)) {
            Vacate(*slot);
            // Holes are not kept in the map: walks over a sparse list take its entries to be
            // present.
            if (FSparse) FSparseSlots.erase(static_cast<int32_t>(index));
        } else {
            GrowTo(index + 1);
        }
        return true;
    }
    TElementSlot& slot = SlotForWrite(index);
    // The old element is detached and counted out first, so the addition below balances whether or
    // not there was one.
    Vacate(slot);
    slot.SetVar(std::move(var), borrowed);
    ++FPresent;
    DenseAfterAdd();
    return true;
}

// Goes through the variable and not the slot, so that whoever holds the variable sees the new
// number.
void TElementList::AssignNumber(TElementSlot& slot, double x) { slot.Var()->SetNumber(x); }

void TElementList::GrowDenseTo(int64_t count) {
    if (count <= FCount) {
        if (FSparse) MakeDense();
        return;
    }
    // Set before MakeDense, which sizes its storage from FCount.
    FCount = static_cast<int32_t>(count);
    if (FSparse)
        MakeDense();
    else
        ResizeDense(count);
}

// Stores a number without making a variable, unless the element already has one. False means that
// the index is out of range and nothing was changed.
bool TElementList::PutNumberGrowing(int64_t index, double x) {
    if (index < 0 || index > MaxElementIndex) return false;
    GrowTo(index + 1);
    if (!FSparse) {
        StoreDenseNumber(index, x);
        return true;
    }
    TElementSlot& slot = FSparseSlots[static_cast<int32_t>(index)];
    if (slot.IsVar()) {
        AssignNumber(slot, x);
        return true;
    }
    // Tested before the number goes in, because afterwards the slot no longer shows that it was
    // new.
    if (slot.IsHole()) ++FPresent;
    slot.SetNumber(x);
    DenseAfterAdd();
    return true;
}

void TElementList::SetCount(int32_t count) {
    if (count < 0) count = 0;
    if (count >= FCount) {
        GrowTo(count);
        return;
    }
    // The remembered element is about to go, and a later element at the same index must not be
    // mistaken for it.
    if (FLastAccess >= count) FLastAccess = -1;
    if (!FSparse && FBlocks.empty() && (count > 0 || FHeadCapacity <= KeptHeadSlots)) {
        // All in a head that stays as it is: a small one even when emptied, since a list
        // emptied and refilled on every call (a built-in's arguments) would otherwise
        // allocate it anew each time.
        for (int64_t i = count; i < FCount; ++i) Vacate(FHead[i]);
        FCount = count;
        return;
    }
    if (FSparse) {
        auto it = FSparseSlots.lower_bound(count);
        while (it != FSparseSlots.end()) {
            Vacate(it->second);
            it = FSparseSlots.erase(it);
        }
    } else {
        // Vacating detaches the variables and keeps FPresent right; ResizeDense then merely drops
        // the storage.
        VacateDense(count, FCount);
        ResizeDense(count);
    }
    FCount = count;
}

// An index below 0 means the front and one beyond the end means the end. A null variable inserts a
// hole, which lengthens the list but is not counted as present.
void TElementList::Insert(int64_t index, TVarPtr var, bool borrowed) {
    if (FCount == std::numeric_limits<int32_t>::max()) return;
    if (index < 0) index = 0;
    if (index > FCount) index = FCount;
    // The remembered element moves up with the others, so its index has to follow.
    if (FLastAccess >= index) ++FLastAccess;
    const bool adds = static_cast<bool>(var);
    if (FSparse) {
        // Shift the entries at and above index up by one, highest first.
        std::vector<decltype(FSparseSlots)::node_type> moved;
        for (auto it = FSparseSlots.lower_bound(static_cast<int32_t>(index)); it != FSparseSlots.end();)
            moved.push_back(FSparseSlots.extract(it++));
        // All the entries to be moved are out of the map before the first goes back, so the raised
        // keys cannot collide: with keys 5 and 7, inserting at 5 gives 6 and 8. They go back in
        // ascending order, which suits the hint at the end.
        for (auto& node : moved) {
            ++node.key();
            FSparseSlots.insert(FSparseSlots.end(), std::move(node));
        }
        if (adds) FSparseSlots[static_cast<int32_t>(index)].SetVar(std::move(var), borrowed);
        ++FCount;
    } else {
        ResizeDense(int64_t{FCount} + 1);
        ++FCount;
        // Runs from the top down so that no slot is overwritten before it has moved. The slot at
        // index is left a hole for the new element.
        for (int64_t i = FCount - 1; i > index; --i) DenseAt(i) = std::move(DenseAt(i - 1));
        DenseAt(index).SetVar(std::move(var), borrowed);
    }
    if (adds) ++FPresent;
    DenseAfterAdd();
}

// Removes the element and closes the gap, so later elements move down by one. An index out of
// range is ignored.
void TElementList::Delete(int64_t index) {
    if (index < 0 || index >= FCount) return;
    if (FLastAccess == index)
        FLastAccess = -1;
    else if (FLastAccess > index)
        --FLastAccess;
    if (FSparse) {
        auto it = FSparseSlots.find(static_cast<int32_t>(index));
        if (it != FSparseSlots.end()) {
            Vacate(it->second);
            FSparseSlots.erase(it);
        }
        std::vector<decltype(FSparseSlots)::node_type> moved;
        for (auto it2 = FSparseSlots.upper_bound(static_cast<int32_t>(index)); it2 != FSparseSlots.end();)
            moved.push_back(FSparseSlots.extract(it2++));
        for (auto& node : moved) {
            --node.key();
            FSparseSlots.insert(FSparseSlots.end(), std::move(node));
        }
    } else {
        Vacate(DenseAt(index));
        // The moves carry the hole at index to the last place, which ResizeDense can then drop
        // without losing an element.
        for (int64_t i = index; i + 1 < FCount; ++i) DenseAt(i) = std::move(DenseAt(i + 1));
        ResizeDense(int64_t{FCount} - 1);
    }
    --FCount;
}

// Moves the present elements together in their order: those at 0, 3 and 7 end at 0, 1 and 2.
// FPresent needs no change, and the list is dense afterwards.
void TElementList::CloseHoles() {
    FLastAccess = -1;
    std::vector<TElementSlot> present;
    present.reserve(static_cast<size_t>(FPresent));
    if (FSparse) {
        for (auto& entry : FSparseSlots) present.push_back(std::move(entry.second));
    } else {
        ForEachDense([&present](int64_t, TElementSlot& slot) {
            if (!slot.IsHole()) present.push_back(std::move(slot));
        });
    }
    FSparseSlots.clear();
    ClearDense();
    FSparse = false;
    FCount = static_cast<int32_t>(present.size());
    ResizeDense(FCount);
    for (size_t k = 0; k < present.size(); ++k) {
        const auto i = static_cast<int64_t>(k);
        if (!MoveNumberIntoDense(i, present[k])) DenseAt(i) = std::move(present[k]);
    }
}

// Empties the list into a vector. From a dense list the holes come too, so a place in the vector
// is the index; from a sparse one only the stored slots come, in index order. The variables keep
// their Parent until PutSlot sets it.
std::vector<TElementSlot> TElementList::TakeSlots() {
    FLastAccess = -1;
    std::vector<TElementSlot> taken;
    if (FSparse) {
        taken.reserve(FSparseSlots.size());
        for (auto& entry : FSparseSlots) taken.push_back(std::move(entry.second));
    } else {
        taken.reserve(static_cast<size_t>(FCount));
        ForEachDense([&taken](int64_t, TElementSlot& slot) { taken.push_back(std::move(slot)); });
    }
    FSparseSlots.clear();
    ClearDense();
    FSparse = false;
    FCount = 0;
    FPresent = 0;
    return taken;
}

void TElementList::PutSlot(int64_t index, TElementSlot&& slot) {
    if (slot.IsHole() || index < 0 || index > MaxElementIndex) return;
    GrowTo(index + 1);
    // Only a hole may be filled by this shorter way, since it counts one more present element. Any
    // other element is vacated first, below.
    if (!FSparse && DenseIsHole(index) && MoveNumberIntoDense(index, slot)) {
        ++FPresent;
        return;
    }
    TElementSlot& to = SlotForWrite(index);
    Vacate(to);
    to = std::move(slot);
    if (TVariable* var = to.Var(); var && !to.Borrowed()) var->Parent = FOwner;
    ++FPresent;
    DenseAfterAdd();
}

// Puts variables that nothing else holds back into their slots to save memory. Plain pointers to
// such elements are dead afterwards, so none may be in use when this is called.
void TElementList::Compact() {
    FLastAccess = -1;
    if (FSparse) {
        for (auto& entry : FSparseSlots)
            if (CanGoInPlace(entry.second)) PutInPlace(entry.second);
        return;
    }
    ForEachDenseSlot([](int64_t, TElementSlot& slot) {
        if (CanGoInPlace(slot)) PutInPlace(slot);
    });
}

// Replaces the content of this list, which must not be the source itself. Nested arrays are only
// created empty here and listed in nested, where BuildArrayCopy picks them up.
void TElementList::CopyFrom(const TElementList& source, std::vector<std::pair<TVariable*, const TValue*>>& nested) {
    SetCount(0);
    if (source.FSparse) {
        GrowTo(source.Count());  // holes stay holes
    } else {
        // SetCount leaves a sparse list sparse even when it is empty, so the flag is reset by
        // hand.
        FSparse = false;
        ResizeDense(source.Count());
        FCount = source.Count();
    }
    for (int32_t i = source.NextPresent(0); i >= 0; i = source.NextPresent(int64_t{i} + 1)) {
        // A plain number of a block of numbers is read where it is, not given a slot.
        if (!source.FSparse && !FSparse)
            if (const double* numbers = source.NumbersAt(i)) {
                StoreDenseNumber(i, numbers[i & (BlockSize - 1)]);
                continue;
            }
        const TElementSlot& from = *source.Slot(i);
        TElementSlot& to = SlotForWrite(i);
        Vacate(to);
        ++FPresent;
        CopySlot(from, to, FOwner, nested);
    }
    DenseAfterAdd();
}

// Moves the source's elements in and leaves the source empty. Where the source has a hole, the
// element already here stays.
void TElementList::AdoptFrom(TElementList& source) {
    FLastAccess = -1;
    if (FPresent == 0 && FCount <= source.FCount) {
        // Nothing here to keep: the source's slots move over whole.
        ClearDense();
        FSparseSlots.clear();
        // A head on the heap changes hands by its pointer. Inline slots are part of the list
        // object itself and have to be moved one by one.
        if (source.FHead != source.FInline) {
            FHead = source.FHead;
            FHeadCapacity = source.FHeadCapacity;
            source.FHead = source.FInline;
            source.FHeadCapacity = InlineSlots;
        } else {
            for (int32_t i = 0; i < InlineSlots; ++i) FInline[i] = std::move(source.FInline[i]);
        }
        FBlocks = std::move(source.FBlocks);
        source.FBlocks.clear();
        FNumberBlocks = std::move(source.FNumberBlocks);
        source.FNumberBlocks.clear();
        FSparseSlots = std::move(source.FSparseSlots);
        source.FSparseSlots.clear();
        FSparse = source.FSparse;
        FCount = source.FCount;
        FPresent = source.FPresent;
        source.FSparse = false;
        source.FCount = 0;
        source.FPresent = 0;
        for (int32_t i = NextPresent(0); i >= 0; i = NextPresent(int64_t{i} + 1)) {
            TElementSlot& slot = *MutableSlot(i);
            // The elements came over with their old owner as Parent. Borrowed ones keep theirs,
            // since they belong elsewhere.
            if (TVariable* var = slot.Var(); var && !slot.Borrowed()) var->Parent = FOwner;
        }
        return;
    }
    if (source.Count() > FCount) {
        if (source.FSparse) {
            GrowTo(source.Count());
        } else {
            FCount = source.Count();
            if (FSparse)
                MakeDense();
            else
                ResizeDense(FCount);
        }
    }
    for (int32_t i = source.NextPresent(0); i >= 0; i = source.NextPresent(int64_t{i} + 1)) {
        TElementSlot& from = *source.MutableSlot(i);
        TElementSlot& to = SlotForWrite(i);
        Vacate(to);
        to = std::move(from);
        if (TVariable* var = to.Var(); var && !to.Borrowed()) var->Parent = FOwner;
        ++FPresent;
    }
    source.FSparseSlots.clear();
    source.ClearDense();
    source.FSparse = false;
    source.FCount = 0;
    source.FPresent = 0;
    source.FLastAccess = -1;
    DenseAfterAdd();
}

// ---------------------------------------------------------------------------------------
// TKeyList

namespace {

using TKeyEntries = std::vector<TSortedStrings<TElementSlot>::TEntry>;

// The emptied storage of large key lists, for the next ones.
struct TSpareKeyStorage {
    // Room for as many lists as the byte cap lets in: giving back (in a destructor) never
    // allocates.
    TSpareKeyStorage() {
        Lists.reserve(TKeyList::SpareBytesMax /
                      (TKeyList::SpareMinimum * sizeof(TSortedStrings<TElementSlot>::TEntry)) + 1);
    }
    std::mutex Lock;
    std::vector<TKeyEntries> Lists;
    size_t Bytes = 0;
};

// Never destroyed: lists freed during exit still give their storage back.
TSpareKeyStorage& SpareKeyStorage() {
    static auto* spare = new TSpareKeyStorage;
    return *spare;
}

// Counts capacity, not size, because the lists in the pool are empty and it is their reserved
// memory that matters.
size_t StorageBytes(const TKeyEntries& entries) { return entries.capacity() * sizeof(TKeyEntries::value_type); }

}  // namespace

TKeyList::~TKeyList() {
    TKeyEntries& entries = UnorderedEntries();
    if (entries.capacity() < SpareMinimum) return;
    // Done before the mutex is taken: the elements destroyed here may have key lists of their own,
    // which end in this same destructor.
    entries.clear();  // element variables still here go with their entries
    TSpareKeyStorage& spare = SpareKeyStorage();
    const std::lock_guard<std::mutex> lock(spare.Lock);
    if (spare.Bytes + StorageBytes(entries) > SpareBytesMax) return;
    // Added while entries still has its storage; after the move its capacity would no longer tell
    // the size.
    spare.Bytes += StorageBytes(entries);
    spare.Lists.push_back(std::move(entries));
}

// Called to move the entries into a larger storage from the pool, if there is one. When no spare
// is larger than the present number of entries, nothing changes.
void TKeyList::GrowIntoSpare() {
    TKeyEntries& entries = UnorderedEntries();
    TKeyEntries larger;
    {
        TSpareKeyStorage& spare = SpareKeyStorage();
        const std::lock_guard<std::mutex> lock(spare.Lock);
        auto largest = std::max_element(spare.Lists.begin(), spare.Lists.end(),
                                        [](const TKeyEntries& a, const TKeyEntries& b) { return a.capacity() < b.capacity(); });
        if (largest == spare.Lists.end() || largest->capacity() <= entries.size()) return;
        spare.Bytes -= StorageBytes(*largest);
        larger = std::move(*largest);
        spare.Lists.erase(largest);
    }
    // In the same order: the hash index refers to entries by place.
    std::move(entries.begin(), entries.end(), std::back_inserter(larger));
    // The old, smaller storage ends up in larger and is freed on return; it does not go to the
    // pool.
    entries.swap(larger);
}

void TKeyList::TrimSpareStorage() {
    std::vector<TKeyEntries> lists;
    {
        TSpareKeyStorage& spare = SpareKeyStorage();
        const std::lock_guard<std::mutex> lock(spare.Lock);
        lists.swap(spare.Lists);
        spare.Bytes = 0;
    }
}

size_t TKeyList::SpareStorageBytes() {
    TSpareKeyStorage& spare = SpareKeyStorage();
    const std::lock_guard<std::mutex> lock(spare.Lock);
    return spare.Bytes;
}

// The variables handed out here may be kept as plain pointers across a later Access, which
// must then not take its previous one back (as TElementList::Get).
TVariable* TKeyList::ElementByKey(std::string_view key) {
    TElementSlot* found = FindItem(key);
    if (!found) return nullptr;
    FLastAccess = -1;
    return found->IsVar() ? found->Var() : Materialize(*found).get();
}

TVarPtr TKeyList::Objects(int64_t position) {
    TElementSlot& slot = TBase::Objects(position);
    FLastAccess = -1;
    return slot.IsVar() ? slot.SharedVar() : Materialize(slot);
}

// Finds or adds like Access, but takes no variable back and leaves none to be taken back, so a
// plain pointer to the result survives a later Access.
const TVarPtr& TKeyList::Element(std::string_view key, bool& added) {
    TElementSlot& slot = FindOrAdd(key, added);
    FLastAccess = -1;
    if (!slot.IsVar()) GiveVariableOrDrop(slot, key, added, nullptr);
    return slot.SharedVar();
}

// The reference returned points into the slot, so it is good only until the list's entries move,
// as they may when a key is added.
const TVarPtr& TKeyList::Materialize(TElementSlot& slot) {
    GiveVariable(slot, NewVariable(FOwner), FOwner);
    return slot.SharedVar();
}

TVarPtr TKeyList::Recycle() {
    const int32_t last = FLastAccess;
    FLastAccess = -1;
    auto& entries = UnorderedEntries();
    if (last < 0 || static_cast<size_t>(last) >= entries.size()) return nullptr;
    TElementSlot& slot = entries[static_cast<size_t>(last)].Item;
    // The remembered place may hold another entry by now, after sorting or deleting, so the
    // variable is compared as well. FLastVariable is only compared and not followed, hence it does
    // no harm when its variable is long gone.
    if (slot.Var() != FLastVariable || !CanGoInPlace(slot)) return nullptr;
    return TakeForReuse(slot);
}

const TVarPtr& TKeyList::Access(std::string_view key, bool& added) {
    TElementSlot& slot = FindOrAdd(key, added);
    // A variable already there may be held by a plain pointer: only one given here serves
    // again (as in TElementList::Access).
    if (slot.IsVar()) return slot.SharedVar();
    const int32_t at = LastAppended();
    // Recycle runs before the new access is recorded and empties another entry's slot without
    // moving entries, so slot remains good.
    GiveVariableOrDrop(slot, key, added, Recycle());
    FLastAccess = at;
    FLastVariable = slot.Var();
    return slot.SharedVar();
}

// Makes a variable if none was handed in. If that fails, a key that was added for it is removed
// again, while a key that existed before keeps its scalar.
void TKeyList::GiveVariableOrDrop(TElementSlot& slot, std::string_view key, bool added, TVarPtr var) {
    if (!var) {
        try {
            var = NewVariable(FOwner);
        } catch (...) {
            if (added) Delete(IndexOf(key));  // no key without its element
            throw;
        }
    }
    GiveVariable(slot, std::move(var), FOwner);
}

int32_t TKeyList::IndexOfElement(const TVariable* variable) const {
    if (!variable) return -1;
    const auto& entries = Entries();
    // A plain search through the entries; a scalar stored in place has no variable and so cannot
    // be found.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Item.Var() == variable) return static_cast<int32_t>(i);
    return -1;
}

void TKeyList::Compact() {
    FLastAccess = -1;
    for (auto& entry : UnorderedEntries())
        if (CanGoInPlace(entry.Item)) PutInPlace(entry.Item);
}

// Does not empty this list first, unlike the copy of TElementList: a key already here keeps its
// element. BuildArrayCopy calls it on newly made arrays.
void TKeyList::CopyFrom(const TKeyList& source, std::vector<std::pair<TVariable*, const TValue*>>& nested) {
    const auto& entries = source.Entries();
    for (const auto& entry : entries) {
        bool added = false;
        TElementSlot& to = FindOrAdd(entry.Name, added);
        if (!added) continue;  // a copy of a list with each key once never gets here
        CopySlot(entry.Item, to, FOwner, nested);
    }
}

// Moves the source's elements in by name. A key in both lists takes the source's element, and keys
// found only here stay.
void TKeyList::AdoptFrom(TKeyList& source) {
    FLastAccess = -1;
    for (auto& entry : source.Entries()) {
        bool added = false;
        TElementSlot& to = FindOrAdd(entry.Name, added);
        // Someone else may still hold the old variable, so it must not go on naming this array as
        // its parent.
        if (TVariable* old = to.Var()) old->Parent = nullptr;
        to = std::move(entry.Item);
        if (TVariable* var = to.Var()) var->Parent = FOwner;
    }
    source.ClearEntries();
    source.FLastAccess = -1;
}

// ---------------------------------------------------------------------------------------
// TValue

TValue::TValue() = default;

TValue::~TValue() { FreeElements(); }

// For a value made with new that nothing else owns; it must not be touched after this call.
void TValue::Release() { delete this; }

void TValue::FreeLists() {
    // Nested arrays are taken apart level by level here rather than by their destructors
    // recursing, so that any depth of nesting frees within a fixed stack.
    std::vector<std::pair<TVarPtr, bool>> pending;
    auto takeFrom = [&pending](TValue& v) {
        if (v.Elements) {
            v.Elements->TakeVariables([&pending](TVarPtr&& var, bool borrowed) {
                Detach(var.get(), borrowed);
                // A plain element frees with its pointer; only nested lists wait their turn.
                if (!var->Elements && !var->Keys) return;
                pending.emplace_back(std::move(var), borrowed);
            });
            v.Elements.reset();
        }
        if (v.Keys) {
            v.Keys->TakeElements([&pending](TVarPtr&& var) {
                Detach(var.get(), false);
                if (!var->Elements && !var->Keys) return;
                pending.emplace_back(std::move(var), false);
            });
            v.Keys.reset();
        }
    };
    takeFrom(*this);
    while (!pending.empty()) {
        // Moved out before takeFrom runs, since that may add to pending and so move its entries.
        TVarPtr var = std::move(pending.back().first);
        pending.pop_back();
        // An array that someone else still holds keeps its elements and merely loses this handle.
        // One held here alone is emptied first, so its own destructor finds nothing nested to
        // descend into.
        if (var && var.use_count() == 1) takeFrom(*var);
    }
}

// Turning a scalar into an array drops the scalar, whereas a value that is an array already keeps
// its elements and just gains the lists it lacks. Elements is set in either case; Keys is made
// only on request.
void TValue::BecomeArray(bool withKeys) {
    if (Kind != vkArray) {
        FreeElements();
        Kind = vkArray;
        Text.clear();
        Number = 0;
    }
    Valid = 0;
    if (!Elements) Elements = std::make_unique<TElementList>(ElementParent());
    if (withKeys && !Keys) Keys = std::make_unique<TKeyList>(ElementParent());
}

void TValue::SetNumber(double x) {
    FreeElements();
    Number = x;
    Text.clear();
    Kind = vkNumber;
    Valid = ValidNumber;
}

void TValue::SetString(const std::string& s) {
    if (Elements || Keys) {
        std::string copy = s;  // s may live inside an element freed below
        FreeElements();
        Text = std::move(copy);
    } else {
        Text = s;  // into the buffer there is
    }
    // The text is not parsed here. Without ValidNumber the stored 0 is not taken for its number,
    // and NumberSlow works that out when asked.
    Number = 0;
    Kind = vkText;
    Valid = ValidText;
}

// Gives this value the text of the source. For a plain number the text is written straight into
// this value's buffer and is not cached in the source.
void TValue::SetTextOf(TValue& source) {
    if (source.Kind != vkNumber || (source.Valid & ValidText) || !(source.Valid & ValidNumber) || &source == this) {
        std::string store;
        TValue::SetString(source.TextRef(store));
        return;
    }
    // Copied out first, because the source may be an element that FreeElements destroys.
    const double x = source.Number;
    FreeElements();
    AssignGeneralText(Text, x);
    Number = 0;
    Kind = vkText;
    Valid = ValidText;
}

void TValue::BuildArrayCopy(const TValue& source, TValue& copy) {
    struct TJob {
        TValue* Target;
        const TValue* Source;
    };
    std::vector<TJob> jobs{{&copy, &source}};
    std::vector<std::pair<TVariable*, const TValue*>> nested;
    // Nested arrays are copied level by level with an explicit stack.
    while (!jobs.empty()) {
        // Copied out of the stack, because pushing the nested jobs below may move its storage.
        TJob job = jobs.back();
        jobs.pop_back();
        job.Target->MakeArray(job.Source->Keys != nullptr);
        nested.clear();
        if (const TElementList* list = job.Source->Elements.get()) job.Target->Elements->CopyFrom(*list, nested);
        if (const TKeyList* keys = job.Source->Keys.get()) job.Target->Keys->CopyFrom(*keys, nested);
        // The targets are owned by the slots just filled, so their plain pointers stay good while
        // other arrays are copied.
        for (auto& item : nested) jobs.push_back({item.first, item.second});
    }
}

// Moves the elements out of the copy over those already here; AssignFreeing empties this value
// beforehand and AssignArray does not.
void TValue::AdoptCopy(TValue& copy) {
    MakeArray(copy.Keys != nullptr);
    if (TElementList* list = copy.Elements.get()) Elements->AdoptFrom(*list);
    if (TKeyList* keys = copy.Keys.get()) Keys->AdoptFrom(*keys);
}

void TValue::AssignArray(const TValue& source) {
    // A source that is not an array changes nothing. Elements the source lacks are kept: 1,2,3
    // assigned from an array holding just 9 becomes 9,2,3, where Assign would leave 9 alone.
    if (!source.IsArray()) return;
    // The copy is built apart from this value first: the source may contain this value
    // (a[0] := a) or lie inside it, and must not change while it is read.
    TValue copy;
    BuildArrayCopy(source, copy);
    AdoptCopy(copy);
}

void TValue::Assign(const TValue& source) {
    if (&source == this) return;
    // Any array involved means that elements are freed or copied, where the source may be part of
    // this value. That needs the slower way with its fixed order of steps.
    if (source.IsArray() || Elements || Keys) {
        AssignFreeing(source);
        return;
    }
    // Scalar to scalar: nothing is freed, and the text goes into the buffer this value has.
    // A number's cached text is not copied: it is made again from the number alike.
    Kind = source.Kind;
    Valid = source.Kind == vkNumber ? static_cast<uint8_t>(source.Valid & ~ValidText) : source.Valid;
    Number = (Valid & ValidNumber) ? source.Number : 0;
    if (Valid & ValidText)
        Text = source.Text;
    else
        Text.clear();
}

void TValue::AssignFreeing(const TValue& source) {
    if (source.IsArray()) {
        // The copy is complete before the old elements go, so the source may be one of them.
        TValue copy;
        BuildArrayCopy(source, copy);
        FreeElements();
        Kind = vkUndefined;
        AdoptCopy(copy);
        return;
    }
    // All the fields are copied out now, because the source may no longer exist after
    // FreeElements.
    const uint8_t kind = source.Kind;
    const uint8_t valid = source.Valid;
    const double number = (valid & ValidNumber) ? source.Number : 0;
    std::string text = (valid & ValidText) ? source.Text : std::string();
    FreeElements();  // may free the source when it is an element of this value
    Kind = kind;
    Valid = valid;
    Number = number;
    Text = std::move(text);
}

// An array counts as its number of entries: a length of 3, holes included, and 2 keys give 5.
// Undefined gives 0 and a text is parsed by the current rules.
double TValue::NumberSlow() {
    switch (Kind) {
        case vkArray:
            return static_cast<double>(Elements ? Elements->Count() : 0) +
                   static_cast<double>(Keys ? Keys->Count() : 0);
        case vkUndefined:
            return 0;
        default:
            break;
    }
    if (Valid & ValidNumber) return Number;
    if (!(Valid & ValidText)) return 0;
    double x = 0;
    try {
        x = CurrentRules->StrToNumber(Text);
    } catch (const EExecError&) {
        throw EExecError(ConvertErrorText);
    }
    // The value remains a text; the number is merely cached beside it. If parsing throws, the flag
    // stays unset and the next call tries again. Numbers already cached are not redone when other
    // rules are installed.
    Number = x;
    Valid |= ValidNumber;
    return x;
}

// An array reads as its leaves joined by commas, indexed elements before keys, holes left out and
// nested arrays flattened: 1, an array of 2 and 3, and a key holding 4 give "1,2,3,4".
std::string TValue::AsString() {
    if (Kind == vkArray) {
        std::string out;
        auto append = [&out](TValue& leaf) {
            std::string text = leaf.AsString();
            // The comma depends on there being output already, so empty leaves at the front add
            // nothing: "" and "a" give "a", while "a" and "" give "a,".
            if (!out.empty()) out += ',';
            out += text;
        };
        // A scalar in place reads as its variable would.
        auto appendSlot = [&out](const TElementSlot& slot) {
            if (!out.empty()) out += ',';
            if (slot.Valid() & ValidText)
                out += slot.Text();
            else if (slot.Valid() & ValidNumber)
                out += FloatToGeneralText(slot.Number());
        };
        // Nested arrays are walked in place with an explicit stack.
        struct TFrame {
            TValue* Value;
            int64_t NextIndex;
            int32_t NextKey;
        };
        std::vector<TFrame> frames{{this, 0, 0}};
        while (!frames.empty()) {
            // The reference is dead once a frame is pushed or popped, so nothing below may use it
            // after that.
            TFrame& frame = frames.back();
            TValue* child = nullptr;
            if (frame.Value->Elements && frame.NextIndex >= 0) {
                const int32_t i = frame.Value->Elements->NextPresent(frame.NextIndex);
                if (i >= 0) {
                    frame.NextIndex = int64_t{i} + 1;
                    const TElementSlot& slot = *frame.Value->Elements->Slot(i);
                    child = slot.Var();
                    if (!child) {
                        appendSlot(slot);
                        continue;
                    }
                } else {
                    // Marks the indexed elements as done, so that further rounds for this frame go
                    // straight to the keys.
                    frame.NextIndex = -1;
                }
            }
            if (!child && frame.Value->Keys && frame.NextKey < frame.Value->Keys->Count()) {
                const TElementSlot& slot = frame.Value->Keys->Slot(frame.NextKey++);
                child = slot.Var();
                if (!child) {
                    appendSlot(slot);
                    continue;
                }
            }
            if (!child) {
                frames.pop_back();
                continue;
            }
            if (child->IsArray())
                frames.push_back({child, 0, 0});
            else
                append(*child);
        }
        return out;
    }
    return ScalarText();
}

// Returns a reference to this value's own text, or to a shared empty string for undefined, so it
// is good only until the value changes. A number's text is made once and then cached.
const std::string& TValue::ScalarText() {
    static const std::string none;
    if (Valid & ValidText) return Text;
    if (Valid & ValidNumber) {
        AssignGeneralText(Text, Number);
        Valid |= ValidText;
        return Text;
    }
    return none;
}

int64_t TValue::AsInteger() {
    const double x = AsNumber();
    if (!std::isfinite(x)) throw EExecError(ConvertErrorText);
    // Rounds to the nearest integer, halves to the even one: 2.5 has the even floor 2 and stays 2,
    // 3.5 goes from 3 to 4, and -2.5 goes from -3 to -2.
    double r = std::floor(x);
    const double fraction = x - r;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    // Only values in [-2^63, 2^63) fit.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) throw EExecError(ConvertErrorText);
    return static_cast<int64_t>(r);
}

bool TValue::AsBoolean() {
    switch (Kind) {
        case vkNumber:
        case vkArray:
            return AsNumber() != 0;
        // A text is true when it is not empty, whatever it says: "0" is true. It is not converted,
        // so no conversion error can arise.
        case vkText:
            return !AsString().empty();
        default:
            return false;
    }
}

void TValue::Clear() {
    FreeElements();
    Text.clear();
    Number = 0;
    Kind = vkUndefined;
    Valid = 0;
}

std::string TValue::DisplayText() {
    switch (Kind) {
        case vkNumber:
            return AsString();
        case vkText: {
            std::string quoted = CurrentRules->QuoteString(Text);
            // The limit applies to the text after quoting, so the quote marks and anything quoting
            // adds count as well.
            constexpr size_t Limit = 128;
            if (quoted.size() <= Limit) return quoted;
            // Cut without splitting a double-byte character.
            size_t cut = 0;
            while (cut < Limit) {
                // If 127 bytes are taken and a double-byte character follows, 127 + 2 exceeds 128
                // and the cut stays at 127.
                const size_t width = IsSjisLeadByte(static_cast<unsigned char>(quoted[cut])) ? 2 : 1;
                if (cut + width > Limit) break;
                cut += width;
            }
            // The cut removed the closing quote, so the added dots end with one.
            return quoted.substr(0, cut) + "...\"";
        }
        case vkArray:
            // The figure is the array's number value, so it counts holes and keys as well.
            return "<Array(" + std::to_string(AsInteger()) + ")>";
        default:
            return "<Undefined>";
    }
}
