#pragma once
// Splitting of separated field lists (day files, list files, settings values).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One field: a short text of up to 255 bytes (a length byte and the characters).
struct TFieldSlot {
    uint8_t Len;
    char Chars[255];

    std::string_view View() const { return std::string_view(Chars, Len); }
    std::string Str() const { return std::string(View()); }
};

// Fields 1..100 of a split line; slot 0 is never written.
struct TFieldTable {
    TFieldSlot Slots[101];

    // Field k (0..100); any other k raises ERangeError.
    std::string_view operator[](int k) const;
};
static_assert(sizeof(TFieldTable) == 25856, "101 slots of 256 bytes");

// Splits text at sep into table slots 1, 2, ... and returns the number of fields (0..100).
// The table is cleared first. Fields are cut to 255 bytes; every field after the first
// loses its leading blanks and the last one its trailing blanks; a separator at the end
// adds no empty field ("a,b," gives 2). Fields beyond 100 are dropped.
int32_t SplitFields(char sep, std::string_view text, TFieldTable& table);

// SplitFields without the table: views into text of fields 1, 2, ... (fields[0] is field 1),
// cut to 255 bytes, with the same trimming and the same limit of 100 fields. For readers
// of many lines, where clearing a whole table per line would cost more than the reading.
void SplitFieldViews(char sep, std::string_view text, std::vector<std::string_view>& fields);

// Values 1..50 of a split line of numbers.
struct TFloatFields {
    float Values[50];

    // Value k (1..50); any other k raises ERangeError.
    float operator[](int k) const;
    float& operator[](int k);
};
static_assert(sizeof(TFloatFields) == 200, "50 single values");

// Clears the values, then reads the fields of text (split at sep as SplitFields does, but
// without trimming) through TextToFloat into values 1, 2, ...; at most 50 fields.
void SplitToFloats(char sep, std::string_view text, TFloatFields& values);

// Takes the first comma field off s (cut to 255 bytes first) and returns it trimmed; s
// keeps the rest, trimmed, or loses just the comma when the field is empty.
std::string CutCommaField(std::string& s);
