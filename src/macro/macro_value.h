#pragma once
// Macro values: undefined, number, text, or an array of numbered and keyed element
// variables. A value converts between number and text with the rules of the current
// interpreter's lexer and caches the converted form.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_sorted_strings.h"

class TValue;
class TVariable;
using TVarPtr = std::shared_ptr<TVariable>;

// The literal rules that values follow: those of the lexer of the interpreter that was
// created last or that most recently started to step a syntax tree.
class TValueRules {
public:
    virtual ~TValueRules() = default;
    // Raises EExecError when the text is not a number.
    virtual double StrToNumber(const std::string& text) const = 0;
    // The text written as a literal of the language.
    virtual std::string QuoteString(const std::string& text) const = 0;
};
// The interpreter installs its rules; with none installed (or after
// SetCurrentValueRules(nullptr)) the Pascal-style rules apply, as the program's one
// interpreter is of that kind.
void SetCurrentValueRules(const TValueRules* rules);
const TValueRules* CurrentValueRules();  // never none

// Highest numbered array index.
constexpr int32_t MaxElementIndex = 0x7FFFFFF;

// One numbered entry of an array: a hole, a scalar kept in place (undefined, a number, or
// a text of up to ShortTextMax bytes with the number it may have cached), or an element
// variable. An element gets a variable of its own only when something needs one (an
// access that yields the element, a nested array, a long text, a watch); the 32 bytes
// here are all that a number element costs otherwise.
class TElementSlot {
public:
    static constexpr size_t ShortTextMax = 19;
    enum : uint8_t { sHole = 0, sInline = 1, sVar = 2 };

    TElementSlot() = default;  // a hole
    TElementSlot(TElementSlot&& other) noexcept { TakeFrom(other); }
    TElementSlot& operator=(TElementSlot&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    TElementSlot(const TElementSlot&) = delete;
    TElementSlot& operator=(const TElementSlot&) = delete;
    ~TElementSlot() { Reset(); }

    bool IsHole() const { return FState == sHole; }
    bool IsInline() const { return FState == sInline; }
    bool IsVar() const { return FState == sVar; }
    bool Borrowed() const { return FBorrowed; }
    TVariable* Var() const { return IsVar() ? VarRef().get() : nullptr; }
    const TVarPtr& SharedVar() const { return VarRef(); }  // IsVar() only

    // In-place scalars only: Kind and Valid as TValue has them (declared below, hence the
    // plain numbers here: kind 1 a number, valid bit 2 the number).
    uint8_t Kind() const { return FKind; }
    uint8_t Valid() const { return FValid; }
    double Number() const { return FNumber; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(FBytes), FLength}; }
    void CacheNumber(double x) {
        FNumber = x;
        FValid |= 2;
    }

    // Makes this a hole, dropping an element variable without detaching it.
    void Reset() {
        if (FState == sVar) VarRef().~TVarPtr();
        FState = sHole;
        FBorrowed = false;
        FKind = 0;
        FValid = 0;
        FLength = 0;
        FNumber = 0;
    }
    void SetVar(TVarPtr var, bool borrowed) {
        Reset();
        if (!var) return;
        new (FBytes) TVarPtr(std::move(var));
        FState = sVar;
        FBorrowed = borrowed;
    }
    // Hands the element variable over and leaves a hole.
    TVarPtr TakeVar() {
        TVarPtr var;
        if (FState == sVar) var = std::move(VarRef());
        Reset();
        return var;
    }
    void SetNumber(double x) {
        Reset();
        FState = sInline;
        FKind = 1;
        FValid = 2;
        FNumber = x;
    }
    // A present undefined element.
    void SetUndefined() {
        Reset();
        FState = sInline;
    }
    // Stores a scalar in place; false (and nothing changed) for an array or a long text.
    // A number's cached text is not kept: it is made again from the number alike.
    bool SetScalar(const TValue& value);
    // An in-place scalar into value, replacing what it held (its text buffer is reused).
    void LoadInto(TValue& value) const;
    // A copy of an in-place scalar or a hole.
    void CopyInline(const TElementSlot& source);

private:
    void TakeFrom(TElementSlot& other) noexcept;
    TVarPtr& VarRef() { return *std::launder(reinterpret_cast<TVarPtr*>(FBytes)); }
    const TVarPtr& VarRef() const { return *std::launder(reinterpret_cast<const TVarPtr*>(FBytes)); }

    double FNumber = 0;
    alignas(8) unsigned char FBytes[ShortTextMax] = {};  // the text, or the variable's handle
    uint8_t FLength = 0;
    uint8_t FKind = 0;
    uint8_t FValid = 0;
    uint8_t FState = sHole;
    bool FBorrowed = false;
};

// The numbered elements of an array: Count() slots, each a hole, a scalar in place or an
// element variable. An entry may be borrowed (the caller's own variable in an argument
// list): freeing the list never touches what a borrowed entry refers to beyond dropping
// the reference. Few entries over a wide index range are kept sparse, so one high index
// costs one entry; a dense list keeps its slots in blocks, so growing never copies the
// whole list. A block past the first holds plain numbers alone (8 bytes an element) until
// anything else goes in or a slot of it is asked for: a long array of numbers costs a
// quarter of what slots would.
class TElementList {
public:
    explicit TElementList(TVariable* owner = nullptr);
    ~TElementList();
    TElementList(const TElementList&) = delete;
    TElementList& operator=(const TElementList&) = delete;

    int32_t Count() const { return FCount; }
    // Present (non-hole) entries.
    int32_t PresentCount() const { return FPresent; }
    // The slot at index; none for an index outside 0..Count()-1 or a hole of a sparse list.
    const TElementSlot* Slot(int64_t index) const;
    // The element at index, given a variable of its own when it has none yet; none for a
    // hole or an index outside 0..Count()-1.
    TVariable* Get(int64_t index);
    TVarPtr GetShared(int64_t index);
    bool IsBorrowed(int64_t index) const;
    // The first present index at or after from, or -1: iterates the elements in order.
    int32_t NextPresent(int64_t from) const;
    // Where the element variable sits, or -1.
    int32_t IndexOf(const TVariable* variable) const;
    // The element's number as AsNumber gives it (a text converts, raising "Convert
    // Error"); 0 for a hole or an index outside the list.
    double NumberAt(int64_t index);

    // The element at index (0..MaxElementIndex) with a variable of its own, created
    // undefined (with holes below it) when missing; none outside that range. The variable
    // that the previous Access gave, when nothing holds it any more (no TVarPtr, no
    // watch), goes back in place and serves this one: a pointer from Access stays valid
    // until the next Access to the same list unless it is held by a TVarPtr.
    TVariable* Access(int64_t index);
    // Stores var at index (0..MaxElementIndex), extending with holes; returns false and
    // changes nothing for an index outside that range.
    bool Put(int64_t index, TVarPtr var, bool borrowed = false);
    // Assigns a number to the element at index (0..MaxElementIndex), kept in place unless
    // the element has a variable (which then is assigned and reports it).
    bool PutNumber(int64_t index, double x) {
        // Within what the dense list holds, or one past its end (no switch to sparse due).
        if (!FSparse && index >= 0 && index <= FCount && HeldDense(index)) {
            if (index == FCount) {
                if (index + 1 > DenseMinimum && index + 1 > 4 * (int64_t{FPresent} + 1)) return PutNumberGrowing(index, x);
                FCount = static_cast<int32_t>(index + 1);
            }
            StoreDenseNumber(index, x);
            return true;
        }
        return PutNumberGrowing(index, x);
    }
    // PutNumber(i, value(i)) for i = first..last in order, the list grown once; false
    // (nothing changed) for a range outside 0..MaxElementIndex.
    template <class TFunc>
    bool PutNumbers(int64_t first, int64_t last, TFunc&& value) {
        if (first > last) return true;
        if (first < 0 || last > MaxElementIndex) return false;
        // A fill of at least half the list makes it dense, as element by element would.
        if (!FSparse || 2 * (last - first + 1) >= last + 1) GrowDenseTo(last + 1);
        if (FSparse) {
            for (int64_t i = first; i <= last; ++i) PutNumber(i, value(i));
            return true;
        }
        FLastAccess = -1;
        for (int64_t i = first; i <= last; ++i) StoreDenseNumber(i, value(i));
        return true;
    }
    // Extends with holes or cuts from the end.
    void SetCount(int32_t count);
    // Inserts at index (clamped to 0..Count()) and shifts the later entries up.
    void Insert(int64_t index, TVarPtr var, bool borrowed = false);
    // Insert at the end.
    void Append(TVarPtr var, bool borrowed) {
        // A short dense list takes it in place (an argument list, mostly).
        if (!FSparse && FBlocks.empty() && FCount < FHeadCapacity && var) {
            if (FLastAccess >= FCount) ++FLastAccess;
            FHead[FCount].SetVar(std::move(var), borrowed);
            ++FCount;
            ++FPresent;
            return;
        }
        Insert(FCount, std::move(var), borrowed);
    }
    // Removes the entry at index (nothing outside 0..Count()-1) and closes the gap.
    void Delete(int64_t index);
    // Moves the present entries together, in their order, and drops every hole.
    void CloseHoles();
    // Empties the list and hands over its slots in order: all of a dense list, holes
    // included, or the present ones of a sparse list.
    std::vector<TElementSlot> TakeSlots();
    // Puts a present slot (one that TakeSlots gave) at index, extending the list as needed;
    // an element variable's parent becomes this list's owner.
    void PutSlot(int64_t index, TElementSlot&& slot);
    // Puts every element variable that nothing else holds back in place.
    void Compact();
    // Empties the list, handing each element variable with its borrowed flag to take
    // (take(TVarPtr&&, bool)).
    template <class TTake>
    void TakeVariables(TTake&& take) {
        auto each = [&take](TElementSlot& slot) {
            if (!slot.IsVar()) return;
            const bool borrowed = slot.Borrowed();
            take(slot.TakeVar(), borrowed);
        };
        if (FSparse) {
            for (auto& entry : FSparseSlots) each(entry.second);
        } else {
            ForEachDenseSlot([&each](int64_t, TElementSlot& slot) { each(slot); });
        }
        FSparseSlots.clear();
        ClearDense();
        FSparse = false;
        FCount = 0;
        FPresent = 0;
        FLastAccess = -1;
    }
    // Copies of the source's entries: scalars in place, variables that are scalars in
    // place where they fit. Nested arrays get fresh empty array variables, handed out
    // with their sources in nested for the caller to fill.
    void CopyFrom(const TElementList& source, std::vector<std::pair<TVariable*, const TValue*>>& nested);
    // Moves the source's entries into this list (replacing entries of the same index),
    // leaving the source empty.
    void AdoptFrom(TElementList& source);

    bool IsSparse() const { return FSparse; }
    TVariable* Owner() const { return FOwner; }

    // Blocks that lists let go of are kept (up to SpareBlocksMax of them, of both kinds,
    // for all lists) for the next lists to grow into: a run that builds a large array
    // again reuses memory already in use rather than having the system hand out fresh
    // pages one by one.
    static constexpr int32_t SpareBlocksMax = 1024;  // 64 MiB at most
    // Frees the spare blocks (an interpreter does when it is destroyed).
    static void TrimSpareBlocks();
    static int32_t SpareBlockCount();

private:
    // Blocks of 2048 slots (64 KiB) or numbers (16 KiB).
    static constexpr int BlockShift = 11;
    static constexpr int32_t BlockSize = 1 << BlockShift;
    // Below this many entries a list stays dense whatever its holes; above it a list whose
    // present entries are fewer than a quarter of its count goes sparse, and a sparse list
    // whose present entries reach half its count goes dense again.
    static constexpr int64_t DenseMinimum = 4096;
    // A hole in a block of numbers: a NaN that no arithmetic or conversion makes. A number
    // of just these bits goes into a slot.
    static constexpr uint64_t HoleBits = 0x7FF4D1E5B10C4A5Full;
    static bool IsHoleNumber(double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits == HoleBits;
    }
    // A block of holes, spare or new.
    static TElementSlot* NewBlock();
    static double* NewNumberBlock();
    // Puts a block (its slots holes or scalars in place) back with the spare ones.
    struct TBlockRelease {
        void operator()(TElementSlot* block) const noexcept;
    };
    struct TNumberBlockRelease {
        void operator()(double* block) const noexcept;
    };
    using TBlockPtr = std::unique_ptr<TElementSlot[], TBlockRelease>;
    using TNumberBlockPtr = std::unique_ptr<double[], TNumberBlockRelease>;
    // Slots 0..BlockSize-1 are in FHead (at first the two in FInline, so that a short list
    // such as an argument list costs no allocation), entries of block b > 0 in
    // FBlocks[b - 1] when it is a block of slots, else in FNumberBlocks[b - 1]. Every
    // entry held at or above FCount is a hole, so growing within what is held costs
    // nothing.
    TElementSlot& DenseAt(int64_t index) {
        if (index < BlockSize) return FHead[index];
        const auto block = static_cast<size_t>((index >> BlockShift) - 1);
        if (!FBlocks[block]) WidenBlock(block);
        return FBlocks[block][index & (BlockSize - 1)];
    }
    const TElementSlot& DenseAt(int64_t index) const {
        return const_cast<TElementList*>(this)->DenseAt(index);
    }
    // The block of numbers that holds index (BlockSize and above), or none.
    double* NumbersAt(int64_t index) const {
        return index < BlockSize ? nullptr : FNumberBlocks[static_cast<size_t>((index >> BlockShift) - 1)].get();
    }
    bool DenseIsHole(int64_t index) const {
        if (const double* numbers = NumbersAt(index)) return IsHoleNumber(numbers[index & (BlockSize - 1)]);
        return DenseAt(index).IsHole();
    }
    // Whether the dense storage reaches index.
    bool HeldDense(int64_t index) const {
        return index < BlockSize ? index < FHeadCapacity : static_cast<size_t>((index >> BlockShift) - 1) < FBlocks.size();
    }
    // A block of numbers becomes a block of slots.
    void WidenBlock(size_t block);
    // PutNumber of a dense index below FCount.
    void StoreDenseNumber(int64_t index, double x) {
        if (double* numbers = NumbersAt(index); numbers && !IsHoleNumber(x)) {
            double& cell = numbers[index & (BlockSize - 1)];
            FPresent += IsHoleNumber(cell);
            cell = x;
            return;
        }
        TElementSlot& slot = DenseAt(index);
        if (slot.IsVar()) {
            AssignNumber(slot, x);
            return;
        }
        FPresent += slot.IsHole();
        slot.SetNumber(x);
    }
    // PutNumber where the list grows otherwise.
    bool PutNumberGrowing(int64_t index, double x);
    // Moves a plain number slot into a hole of a block of numbers, leaving slot a hole;
    // false (nothing done) for anything else.
    bool MoveNumberIntoDense(int64_t index, TElementSlot& slot);
    // Makes the dense entries from..to-1 holes.
    void VacateDense(int64_t from, int64_t to);
    // Drops all dense storage; what it holds must be holes or scalars in place.
    void ClearDense();
    // Holds at least count slots (count above FCount), or lets go of the blocks above count.
    void ResizeDense(int64_t count);
    TElementSlot* MutableSlot(int64_t index);
    // The slot at index, extending the list (and creating a sparse entry) as needed.
    TElementSlot& SlotForWrite(int64_t index);
    void GrowTo(int64_t count);
    // Grows to at least count entries, dense.
    void GrowDenseTo(int64_t count);
    static void AssignNumber(TElementSlot& slot, double x);
    // Calls visit(index, slot) for every slot of a dense list, in order: blocks of numbers
    // become blocks of slots (ForEachDense) or are passed over, as they hold no variables
    // (ForEachDenseSlot).
    template <class TVisit>
    void ForEachDense(TVisit&& visit) {
        VisitDense(true, visit);
    }
    template <class TVisit>
    void ForEachDenseSlot(TVisit&& visit) {
        VisitDense(false, visit);
    }
    template <class TVisit>
    void VisitDense(bool widen, TVisit& visit) {
        const int64_t head = FCount < BlockSize ? FCount : BlockSize;
        for (int64_t i = 0; i < head; ++i) visit(i, FHead[i]);
        for (int64_t i = BlockSize; i < FCount; i += BlockSize) {
            const auto b = static_cast<size_t>((i >> BlockShift) - 1);
            if (!FBlocks[b]) {
                if (!widen) continue;
                WidenBlock(b);
            }
            TElementSlot* block = FBlocks[b].get();
            const int64_t n = FCount - i < BlockSize ? FCount - i : BlockSize;
            for (int64_t k = 0; k < n; ++k) visit(i + k, block[k]);
        }
    }
    void MakeSparse();
    void MakeDense();
    void DenseAfterAdd();
    // Empties a slot that held an entry, detaching its element variable.
    void Vacate(TElementSlot& slot);
    // The variable of the previous Access when it may serve again, put back in place.
    TVarPtr Recycle();

    TVariable* FOwner = nullptr;
    int32_t FCount = 0;
    int32_t FPresent = 0;
    int32_t FLastAccess = -1;  // where the previous Access's variable sits, or -1
    bool FSparse = false;
    static constexpr int32_t InlineSlots = 2;
    // A head of at most this many slots is kept when the list is emptied.
    static constexpr int32_t KeptHeadSlots = 8;
    TElementSlot FInline[InlineSlots];
    TElementSlot* FHead = FInline;
    int32_t FHeadCapacity = InlineSlots;
    std::vector<TBlockPtr> FBlocks;
    std::vector<TNumberBlockPtr> FNumberBlocks;
    std::map<int32_t, TElementSlot> FSparseSlots;    // present slots only while sparse
};

// Keyed elements: key texts compared without regard to case, in that sorted order. Each
// key's element is a slot as in TElementList (never a hole once filled): a scalar in place
// until something needs a variable of its own, so that a key holding a number costs its
// entry only.
class TKeyList : private TSortedStrings<TElementSlot> {
    using TBase = TSortedStrings<TElementSlot>;

public:
    explicit TKeyList(TVariable* owner = nullptr) : TBase(false), FOwner(owner) {}
    ~TKeyList() override;

    using TBase::Count;
    using TBase::Find;
    using TBase::IndexOf;
    using TBase::Strings;

    // The slot at that place of the sorted order.
    const TElementSlot& Slot(int64_t position) const { return TBase::Objects(position); }
    // The keyed slot, or a hole just added under the key (added then set) for the caller
    // to fill; valid until the list changes.
    TElementSlot& FindOrAdd(std::string_view key, bool& added) {
        BeforeAdd();
        return FindOrAppend(key, added);
    }
    // The keyed element's variable when it has one; none for a missing key or a scalar in
    // place.
    TVariable* VarByKey(std::string_view key) const {
        const TElementSlot* found = FindItem(key);
        return found ? found->Var() : nullptr;
    }
    // The keyed element given a variable of its own when it has none yet, or none.
    TVariable* ElementByKey(std::string_view key);
    // The element at that place of the sorted order with a variable of its own.
    TVarPtr Objects(int64_t position);
    // The keyed element with a variable of its own, or one just added under the key (added
    // then set): the handle, valid until the list changes.
    const TVarPtr& Element(std::string_view key, bool& added);
    // FindOrAdd with a variable of its own, as TElementList::Access gives one: the variable
    // that the previous Access gave, when nothing holds it any more (no TVarPtr, no watch),
    // goes back in place and serves this one.
    const TVarPtr& Access(std::string_view key, bool& added);
    // Removes the entry at that place; its variable keeps its parent (see
    // TVariable::DeleteKey).
    void Delete(int64_t position) {
        DeleteEntry(position);
        FLastAccess = -1;  // the variable it gave may have gone with the entry
    }
    // Where the variable sits in the sorted order, or -1.
    int32_t IndexOfElement(const TVariable* variable) const;
    // Puts every element variable that nothing else holds back in place.
    void Compact();
    // Empties the list, handing each element variable to take (take(TVarPtr&&)) in no
    // particular order; an element that take leaves goes with its entry. Scalars in place
    // just go.
    template <class TTake>
    void TakeElements(TTake&& take) {
        for (auto& entry : UnorderedEntries())
            if (entry.Item.IsVar()) take(entry.Item.TakeVar());
        ClearEntries();
        FLastAccess = -1;
    }
    // Copies of the source's keys, in its order, as TElementList::CopyFrom makes them.
    void CopyFrom(const TKeyList& source, std::vector<std::pair<TVariable*, const TValue*>>& nested);
    // Moves the source's keys into this list (replacing the elements of keys present here),
    // leaving the source empty.
    void AdoptFrom(TKeyList& source);

    // The storage of large key lists that went is kept (up to SpareBytesMax in all) for the
    // next large lists to grow into, as TElementList keeps its blocks: a run that builds a
    // large array of keys again reuses memory already in use.
    static constexpr size_t SpareBytesMax = size_t{64} << 20;
    // Lists from this many entries on grow into spare storage when there is some.
    static constexpr size_t SpareMinimum = 4096;
    // Frees the spare storage (an interpreter does when it is destroyed).
    static void TrimSpareStorage();
    static size_t SpareStorageBytes();

private:
    // Before a key may be added: a full large list moves into the largest spare storage.
    void BeforeAdd() {
        const auto& entries = UnorderedEntries();
        if (entries.size() == entries.capacity() && entries.size() >= SpareMinimum) GrowIntoSpare();
    }
    void GrowIntoSpare();
    // The variable of the previous Access when it may serve again, put back in place.
    TVarPtr Recycle();
    // A present slot given a variable of its own, the scalar in place moved into it: the
    // handle, valid until the list changes.
    const TVarPtr& Materialize(TElementSlot& slot);
    // Gives a slot just found or added under key the variable var, or a new one: a key just
    // added goes again when there is no memory for it.
    void GiveVariableOrDrop(TElementSlot& slot, std::string_view key, bool added, TVarPtr var);

    TVariable* FOwner;
    // Where the previous Access's variable sits (in the order of storage), and which it
    // was: a list that moved its entries since no longer has it there.
    int32_t FLastAccess = -1;
    const TVariable* FLastVariable = nullptr;
};

class TValue {
public:
    enum : uint8_t { vkUndefined = 0, vkNumber = 1, vkText = 2, vkArray = 3 };
    enum : uint8_t { ValidNumber = 2, ValidText = 4 };

    TValue();
    virtual ~TValue();
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    std::string Text;    // a text value, or the cached text of a number
    double Number = 0;   // a number value, or the cached number of a text
    std::unique_ptr<TElementList> Elements;  // arrays only
    std::unique_ptr<TKeyList> Keys;          // arrays only
    uint8_t Kind = vkUndefined;
    uint8_t Valid = 0;
    // Value-stack entries that refer to this value without holding it (a named variable
    // found through a table is alive while its table entry is), and whether the table has
    // dropped it meanwhile: then the last unpin releases it. Kept here rather than in
    // TVariable, where they would make every element larger.
    bool Parked = false;
    uint32_t StackPins = 0;

    bool IsArray() const { return Kind == vkArray; }

    // Frees a value that the holder owns; values owned elsewhere ignore it.
    virtual void Release();
    virtual void SetNumber(double x);
    virtual void SetString(const std::string& s);
    // SetString(source.AsString()), where a number's text is written straight into this
    // value rather than first cached in the source and then copied.
    virtual void SetTextOf(TValue& source);
    // Deep copy of the source's numbered and keyed elements into this value.
    virtual void AssignArray(const TValue& source);
    virtual void Assign(const TValue& source);

    // Array: entries (holes included) plus keys. Text: converted and cached; a text that
    // is not a number raises EExecError "Convert Error". Undefined: 0.
    double AsNumber() {
        if ((Valid & ValidNumber) && (Kind == vkNumber || Kind == vkText)) return Number;
        return NumberSlow();
    }
    std::string AsString();
    // AsString of a value that is no array, without a copy: valid until the value changes.
    const std::string& ScalarText();
    // AsString without a copy where it can: an array's text is made in store.
    const std::string& TextRef(std::string& store) { return IsArray() ? (store = AsString()) : ScalarText(); }
    // Rounded to nearest, halves to even; "Convert Error" when it cannot be rounded.
    int64_t AsInteger();
    // The low 32 bits of AsInteger as a signed integer: what built-ins take as positions,
    // counts and bit patterns.
    int32_t AsLow32() { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(AsInteger()))); }
    bool AsBoolean();
    void Clear();
    std::string DisplayText();

protected:
    // Frees the elements of an array (without recursing into nested arrays).
    void FreeElements() {
        if (Elements || Keys) FreeLists();
    }
    // Turns the value into an array (a scalar loses its value) with its lists present; an
    // array that has them stays as it is, checked inline as element stores run it often.
    void MakeArray(bool withKeys) {
        if (Kind == vkArray && Valid == 0 && Elements && (!withKeys || Keys)) return;
        BecomeArray(withKeys);
    }
    // Element variables created for this value's lists get this parent.
    virtual TVariable* ElementParent() { return nullptr; }
    // Builds into copy (a fresh value) a deep copy of an array source; the source is
    // only read.
    static void BuildArrayCopy(const TValue& source, TValue& copy);
    // Moves the elements of a finished copy into this array, replacing elements of the
    // same index or key.
    void AdoptCopy(TValue& copy);

private:
    // The less common parts of AsNumber, FreeElements, Assign and MakeArray, out of line.
    double NumberSlow();
    void BecomeArray(bool withKeys);
    void FreeLists();
    void AssignFreeing(const TValue& source);
};

// A value owned by a table, an array, an argument list, a token or the function table.
class TLinkedValue : public TValue {
public:
    void Release() override {}
};

// A named constant, or a literal of the syntax tree.
class TConstant : public TLinkedValue {};
