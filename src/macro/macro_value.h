#pragma once
// Macro values: undefined, number, text, or an array of numbered and keyed element
// variables. A value converts between number and text with the rules of the current
// interpreter's lexer and caches the converted form.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "macro/macro_sorted_strings.h"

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

// The numbered elements of an array: Count() entries, each an element variable or a hole.
// An entry may be borrowed (the caller's own variable in an argument list): freeing the
// list never touches what a borrowed entry refers to beyond dropping the reference.
// Few entries over a wide index range are kept sparse, so one high index costs one entry.
class TElementList {
public:
    TElementList();
    ~TElementList();
    TElementList(const TElementList&) = delete;
    TElementList& operator=(const TElementList&) = delete;

    int32_t Count() const { return FCount; }
    // Present (non-hole) entries.
    int32_t PresentCount() const;
    // The element at index; none for a hole or an index outside 0..Count()-1.
    TVariable* Get(int64_t index) const;
    TVarPtr GetShared(int64_t index) const;
    bool IsBorrowed(int64_t index) const;
    // The first present index at or after from, or -1: iterates the elements in order.
    int32_t NextPresent(int64_t from) const;
    // Where the variable sits, or -1.
    int32_t IndexOf(const TVariable* variable) const;

    // Stores var at index (0..MaxElementIndex), extending with holes; returns false and
    // changes nothing for an index outside that range.
    bool Put(int64_t index, TVarPtr var, bool borrowed = false);
    // Extends with holes or cuts from the end.
    void SetCount(int32_t count);
    // Inserts at index (clamped to 0..Count()) and shifts the later entries up.
    void Insert(int64_t index, TVarPtr var, bool borrowed = false);
    // Removes the entry at index (nothing outside 0..Count()-1) and closes the gap.
    void Delete(int64_t index);
    // Empties the list and hands over its entries (present ones only).
    std::vector<std::pair<TVarPtr, bool>> TakeAll();

    bool IsSparse() const { return FSparse; }

private:
    struct TSlot {
        TVarPtr Var;
        bool Borrowed = false;
    };
    const TSlot* Slot(int64_t index) const;
    void GrowTo(int64_t count);
    void MakeSparse();
    void MakeDense();

    int32_t FCount = 0;
    int32_t FPresent = 0;
    bool FSparse = false;
    std::vector<TSlot> FDense;              // FCount slots while dense
    std::map<int32_t, TSlot> FSparseSlots;  // present slots only while sparse
};

// Keyed elements: key texts compared without regard to case, in that sorted order.
class TKeyList : public TSortedStrings<TVarPtr> {
public:
    TKeyList() : TSortedStrings<TVarPtr>(false) {}
    // Inserts the key with its element unless present.
    void Add(const std::string& key, TVarPtr element) { AppendEntry(key, std::move(element)); }
    // The keyed element, or none.
    TVariable* ElementByKey(std::string_view key) const {
        const TVarPtr* found = FindItem(key);
        return found ? found->get() : nullptr;
    }
    void Delete(int64_t position) { DeleteEntry(position); }
    TVariable* Element(int64_t position) const { return Objects(position).get(); }
    // Where the variable sits, or -1.
    int32_t IndexOfElement(const TVariable* variable) const;
    // Empties the list and hands over its elements, in no particular order.
    std::vector<TVarPtr> TakeAll();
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
    // Turns the value into an array (a scalar loses its value) with its lists present.
    void MakeArray(bool withKeys);
    // Element variables created for this value's lists get this parent.
    virtual TVariable* ElementParent() { return nullptr; }
    // Builds into copy (a fresh value) a deep copy of an array source; the source is
    // only read.
    static void BuildArrayCopy(const TValue& source, TValue& copy);
    // Moves the elements of a finished copy into this array, replacing elements of the
    // same index or key.
    void AdoptCopy(TValue& copy);

private:
    // The less common parts of AsNumber, FreeElements and Assign, out of line.
    double NumberSlow();
    void FreeLists();
    void AssignFreeing(const TValue& source);
};

// A text value that marks a key subscript on the value stack.
class TKeyValue : public TValue {};

// A value owned by a table, an array, an argument list, a token or the function table.
class TLinkedValue : public TValue {
public:
    void Release() override {}
};

// A named constant, or a literal of the syntax tree.
class TConstant : public TLinkedValue {};
