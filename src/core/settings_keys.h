#pragma once
// The keys of the main settings file: one table that names, for every field of Settings
// that the file holds, its section, its key, the text form of its value, the field itself
// and the default the reader stores when the key is absent. The reader and the writer of
// the file both walk this table, so no key name or default is written twice.
//
// Table order is the order of the record's fields, except that a key whose default is
// another field's value comes after that field's key (ApplySettingDefaults relies on it).
// The key-specific rules of the reader (ranges, clamps, the sign and start-point rules ...)
// are not in the table; they belong to the reader.
#include "state/settings_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// ---------------------------------------------------------------------------------------
// Typed references to fields, so one table can point at fields of any type.

// Any ShortString<N> field.
class TTextRef {
public:
    template <std::size_t N>
    TTextRef(ShortString<N>& text)  // NOLINT: implicit, so SettingRef(field) reads plainly
        : object_(&text), size_(sizeof text), capacity_(N), view_(&ViewOf<N>),
          assign_(&AssignTo<N>) {}

    std::size_t Capacity() const { return capacity_; }
    std::string_view View() const { return view_(object_); }
    // Cuts the text to the capacity, as the field's own assignment does.
    void Assign(std::string_view text) const { assign_(object_, text); }
    // The bytes the field occupies.
    const void* Address() const { return object_; }
    std::size_t Size() const { return size_; }

private:
    template <std::size_t N>
    static std::string_view ViewOf(const void* p) {
        return static_cast<const ShortString<N>*>(p)->View();
    }
    template <std::size_t N>
    static void AssignTo(void* p, std::string_view text) {
        static_cast<ShortString<N>*>(p)->Assign(text);
    }

    void* object_;
    std::size_t size_;
    std::size_t capacity_;
    std::string_view (*view_)(const void*);
    void (*assign_)(void*, std::string_view);
};

// A whole TRangeArray field, indexed as the field is (Low..High, checked).
template <typename T>
struct TArrayRef {
    template <int L, int H>
    TArrayRef(TRangeArray<T, L, H>& a)  // NOLINT: implicit on purpose
        : First(a.Items), Low(L), High(H) {}

    T* First;
    int Low;
    int High;

    int Count() const { return High - Low + 1; }
    T& operator[](int index) const { return First[CheckedIndex(index, Low, High) - Low]; }
};

// The four fields of one sign at one index.
struct TSignEntryRef {
    int Index;  // 0..25
    bool* Flag;
    TTextRef Name;
    int32_t* Para1;
    int32_t* Para2;
};

using TSettingRef =
    std::variant<bool*, uint8_t*, uint16_t*, int32_t*, float*, TTextRef, TArrayRef<bool>,
                 TArrayRef<int32_t>, TArrayRef<float>, TArrayRef<ShortString<10>>,
                 TThreeChargRec*, TSignEntryRef>;

// The reference to a field; a field of a type that no key uses does not compile.
inline TSettingRef SettingRef(bool& f) { return &f; }
inline TSettingRef SettingRef(uint8_t& f) { return &f; }
inline TSettingRef SettingRef(uint16_t& f) { return &f; }
inline TSettingRef SettingRef(int32_t& f) { return &f; }
inline TSettingRef SettingRef(float& f) { return &f; }
inline TSettingRef SettingRef(TThreeChargRec& f) { return &f; }
template <std::size_t N>
TSettingRef SettingRef(ShortString<N>& f) { return TTextRef(f); }
template <typename T, int L, int H>
TSettingRef SettingRef(TRangeArray<T, L, H>& f) { return TArrayRef<T>(f); }
// Sign index 0..25 (checked).
TSettingRef SignEntryRef(TSettingsRec& s, int index);

// An integer-valued field (bool, uint8_t, uint16_t or int32_t) as an Int32.
int32_t IntegerField(const TSettingRef& field);
// Stores into an integer-valued field: uint8_t keeps the low 8 bits, uint16_t the low 16.
void SetIntegerField(const TSettingRef& field, int32_t value);

// ---------------------------------------------------------------------------------------
// The table

// The text form of a key's value in the file.
enum class TSettingKind : uint8_t {
    Int,               // integer (decimal, "$" or "0x" hex) into a Byte/UInt16/Int32/TColor
    Bool,              // integer, 0 false and anything else true; written "1" / "0"
    Text,              // a text, cut to the field's capacity
    ProtectedText,     // a text kept in a protected form in the file (vendor passwords)
    Real,              // a real number text into a Single
    DataKindLetter,    // one letter for the data kind (DataKindOfLetter)
    AshiKindLetter,    // one letter for the bar period (AshiKindOfLetter)
    PaneModeText,      // the candle/indicator pane mode text (SisuPaneModeOfText)
    ColorName,         // a standard colour name or "$" and eight hex digits
    FontStyle,         // integer: 1 bold, 2 italic, anything else no style
    IntList,           // numbers separated by ",", field k into element k
    OshimeModoriList,  // seven numbers; field k into element OshimeModoriElementOfField[k]
    SectorList,        // sector numbers separated by ","; each 1..41 sets its flag
    SlashTexts,        // texts separated by "/", field k into entry k (1..31)
    RealList,          // reals separated by ",", field k into element k
    ThreeCharg,        // "A,B:C:D,E" (ParseThreeCharg)
    SisuMem,           // three reals "upper,middle,lower" of one pane kind
    SignEntry,         // "flag,name,para1,para2" of one sign
    ColorSlots,        // the whole colour section: one integer key per colour slot
};

// What the Default text means.
enum class TDefaultKind : uint8_t {
    Value,              // the default text itself, converted as the key's kind
    Unchanged,          // the field keeps the value it has
    FromField,          // the value of the DefaultSource field (plus DefaultDelta)
    ProgramFolderFile,  // the program folder joined with the Default file name
    PerKey,             // per-slot defaults of the colour table, not in this table
};

// Flags of a key.
constexpr uint8_t skMainFileOnly = 1;    // read and written only with the main settings file
constexpr uint8_t skReadOnly = 2;        // read but never written
constexpr uint8_t skWrittenOnly = 4;     // written but never read: every read sets the default
constexpr uint8_t skEmptyIsDefault = 8;  // a present but empty value counts as absent
constexpr uint8_t skWriteDefault = 16;   // written as its default, not from the field
constexpr uint8_t skUpperTrim = 32;      // a text trimmed and upper-cased on read and write
constexpr uint8_t skDeveloperOnly = 64;  // read and written only in a developer run

struct TSettingKey {
    const char* Section;
    const char* Key;  // empty for ColorSlots, whose keys come from the colour table
    TSettingKind Kind;
    TSettingRef (*Field)(TSettingsRec&);
    // The default as given: a text, a number, "true"/"false", a colour name. SisuMem keys
    // carry their pane kind's built-in levels; SignEntry keys an empty text (the sign's own
    // defaults are in SignDefault).
    const char* Default;
    uint8_t Flags = 0;
    TDefaultKind DefaultKind = TDefaultKind::Value;
    TSettingRef (*DefaultSource)(TSettingsRec&) = nullptr;  // FromField only
    int32_t DefaultDelta = 0;                               // FromField, integer fields only
    // Real and RealList: written with FloatToFixedText(FixedWidth, FixedDecimals) per value;
    // a width of 0 writes with FloatToText1.
    uint8_t FixedWidth = 0;
    uint8_t FixedDecimals = 0;
};

extern const TSettingKey SettingKeys[];
extern const int SettingKeyCount;

// Keys of section "kensaku" that fill the header of the short-term signal work area
// (TankiSignWork, state/tanki_sign_work.h) rather than Settings: their Field ignores its
// argument and reaches into the work area, so use them only while it is allocated.
extern const TSettingKey TankiSignWorkKeys[];
extern const int TankiSignWorkKeyCount;

// The entry of a section and key (compared without regard to ASCII case), or nullptr.
const TSettingKey* FindSettingKey(std::string_view section, std::string_view key);

// Sets the key's field to its default, converting the default text by the key's kind. The
// reader's key-specific rules are not applied (they leave every default as it is, except
// that the reader turns "disppricejoken" "0,0,14" into 90, 10, 14). Unchanged and PerKey
// defaults leave the field alone.
void ApplySettingDefault(const TSettingKey& key, TSettingsRec& s);
// Converts a text in the form of a kind into the field, the way default texts are
// converted: Int and FontStyle take decimal or "0x" hex and raise EConvertError for
// anything else; Bool is "true" or "false"; ColorName raises EConvertError for an unknown
// name; lists take fields by SplitFields and TextToInt / TextToFloat (a missing field
// gives 0). ColorSlots stores nothing.
void StoreSettingText(TSettingKind kind, const TSettingRef& field, std::string_view text);
// Every key's default in table order, then WeeklySignOnFlag and TankiSignOnFlag from the
// sign flags. The colour slots are left to the colour table.
void ApplySettingDefaults(TSettingsRec& s);
// WeeklySignOnFlag (any of the four weekly signs on) and TankiSignOnFlag (any short-term
// signal on) from the sign flags.
void RecomputeSignOnFlags(TSettingsRec& s);

// ---------------------------------------------------------------------------------------
// Value forms shared by the reader and the writer

// Defaults of the 26 sign entries, by sign index.
struct TSignDefault {
    const char* Name;
    int32_t Para1;
    int32_t Para2;
};
const TSignDefault& SignDefault(int index);  // 0..25 (checked)

// Data kind letters: "U" 0, "Q" 3, "K" 4, "D" 5, "C" 6, "T" 7. Unknown letter: -1;
// a kind without letter: ' '.
int DataKindOfLetter(char letter);
char DataKindLetter(int dataKind);
// Bar period letters: "D" 0, "W" 1, "M" 2, "Y" 3. Unknown letter: -1; other period: ' '.
int AshiKindOfLetter(char letter);
char AshiKindLetter(int ashiKind);

// Pane mode texts: "ﾛｰｿｸ足のみ" 0, "指数のみ" 1, "ﾛｰｿｸ足+指数" 2 (any other text gives 2).
uint8_t SisuPaneModeOfText(std::string_view text);
const char* SisuPaneModeText(uint8_t mode);

// The element of OshimeModori that field k (1..7) of its text fills: field 1 element 1,
// fields 2 and 3 elements 6 and 7, fields 4..7 elements 2..5. The writer keeps that order.
extern const TRangeArray<int, 1, 7> OshimeModoriElementOfField;

// The standard colour names: the sixteen basic colours, clMoneyGreen, clSkyBlue, clCream,
// clMedGray, the system colours clScrollBar .. clInfoBk, clNone and clDefault. Names are
// compared without regard to ASCII case.
bool ColorOfStandardName(std::string_view name, TColor& color);
// The standard name of a colour, or an empty text.
std::string StandardNameOfColor(TColor color);

// "A,B:C:D,E" into a record: missing parts give 0.
TThreeChargRec ParseThreeCharg(std::string_view text);
