#pragma once
// The "YYMMDD" bar-date texts of pack date-table entries (year - 1970, month, day), as the
// loader writes them into the bars: formatted, or stored whole from a word made once per
// entry when the file's date table is read.
#include "state/short_string.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pack_dates {

// "00" .. "99", for the date of every bar, and the two year digits of every year byte.
struct TTwoDigits {
    uint16_t Text[100];
    uint16_t Year[256];
    static constexpr uint16_t Digits(int v) {
        return static_cast<uint16_t>(('0' + v / 10) | ('0' + v % 10) << 8);
    }
    constexpr TTwoDigits() : Text(), Year() {
        for (int v = 0; v < 100; ++v) Text[v] = Digits(v);
        for (int y = 0; y < 256; ++y) Year[y] = Digits((y + 1970) % 100);
    }
};
inline constexpr TTwoDigits TwoDigits;

// Writes v with at least two digits ("05", "12"; a damaged month byte may need three).
inline char* PutTwoDigits(char* out, int32_t v) {
    if (v >= 100) *out++ = static_cast<char>('0' + v / 100 % 10);
    *out++ = static_cast<char>('0' + v / 10 % 10);
    *out++ = static_cast<char>('0' + v % 10);
    return out;
}

}  // namespace pack_dates

// The first eight bytes of the "YYMMDD" field of a date-table entry, length byte and all
// (the eighth is 0); 0 for a damaged entry whose month or day needs three digits.
inline uint64_t DateWord(const uint8_t* entry) {
    using pack_dates::TwoDigits;
    if (entry[1] >= 100 || entry[2] >= 100) return 0;
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    return 6u | static_cast<uint64_t>(TwoDigits.Year[entry[0]]) << 8 |
           static_cast<uint64_t>(TwoDigits.Text[entry[1]]) << 24 |
           static_cast<uint64_t>(TwoDigits.Text[entry[2]]) << 40;
}

// year, month and day with at least two digits each, in buffer.
inline std::string_view DateText(char (&buffer)[9], int32_t year, int32_t month, int32_t day) {
    using pack_dates::PutTwoDigits;
    char* end = PutTwoDigits(PutTwoDigits(PutTwoDigits(buffer, year), month), day);
    return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

// The "YYMMDD" text of a date-table entry whose year byte is not 0.
inline std::string_view EntryDateText(char (&buffer)[9], const uint8_t* entry) {
    return DateText(buffer, (entry[0] + 1970) % 100, entry[1], entry[2]);
}

// The bar's date from its date-table entry and the entry's DateWord: EntryDateText written
// in place.
[[gnu::always_inline]] inline void SetBarDate(ShortString<13>& date, const uint8_t* entry,
                                              uint64_t word) {
    if (word == 0) {  // a damaged entry: three digits
        char buffer[9];
        date = EntryDateText(buffer, entry);
        return;
    }
    // Stored whole, length byte and all: a text built in memory and copied at once stalls
    // on the partial stores. The 14 bytes of the field are two overlapping 8-byte stores:
    // bytes 0-7, then 6-13 (the last digit and zeros).
    static_assert(sizeof date == 14 && sizeof date.Chars == 13 && offsetof(ShortString<13>, Chars) == 1);
    const uint64_t tail = word >> 48;
    auto* bytes = reinterpret_cast<unsigned char*>(&date);
    std::memcpy(bytes, &word, 8);
    std::memcpy(bytes + 6, &tail, 8);
}
