#pragma once
// A text of fixed byte capacity inside a binary record: one length byte followed by N
// CP932 bytes, exactly as the records of the price and list files hold it.
//
// The type is trivial (no default member initialisers), so records made of it can be
// cleared with memset, allocated zeroed and copied with memcpy; a zeroed ShortString is the
// empty text. Declare locals as `ShortString<13> s{};` when they are not assigned at once.
// Assignment cuts the text to N bytes (a plain byte cut) and zeroes the unused tail, so a
// record written to a file carries no stale bytes. A length byte above N, as a damaged
// file may hold, reads as N.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

template <std::size_t N>
struct ShortString {
    static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 bytes");

    uint8_t Len;
    char Chars[N];

    ShortString() = default;
    ShortString(std::string_view text) { Assign(text); }
    ShortString(const std::string& text) { Assign(text); }
    ShortString(const char* text) { Assign(text ? std::string_view(text) : std::string_view()); }

    ShortString& operator=(std::string_view text) { Assign(text); return *this; }
    ShortString& operator=(const std::string& text) { Assign(text); return *this; }
    ShortString& operator=(const char* text) {
        Assign(text ? std::string_view(text) : std::string_view());
        return *this;
    }

    void Assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        Len = static_cast<uint8_t>(n);
        if (n != 0) std::memcpy(Chars, text.data(), n);
        std::memset(Chars + n, 0, N - n);
    }
    void Clear() { std::memset(this, 0, sizeof *this); }

    static constexpr std::size_t Capacity() { return N; }
    std::size_t Length() const { return std::min<std::size_t>(Len, N); }
    bool Empty() const { return Length() == 0; }
    std::string_view View() const { return std::string_view(Chars, Length()); }
    std::string Str() const { return std::string(View()); }
    operator std::string() const { return Str(); }

    bool operator==(std::string_view text) const { return View() == text; }
    bool operator!=(std::string_view text) const { return View() != text; }
};

static_assert(sizeof(ShortString<13>) == 14 && alignof(ShortString<13>) == 1);
static_assert(std::is_trivial_v<ShortString<8>> && std::is_standard_layout_v<ShortString<8>>);
