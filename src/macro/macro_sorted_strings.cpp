#include "macro/macro_sorted_strings.h"

#include <cstring>

#include "platform/text_codec.h"

namespace {

// Sort weight of a byte in the user's collation: controls and punctuation first, then
// digits, then letters (folded unless case counts), then the bytes of double-byte and
// half-width kana characters.
int Weight(unsigned char c, bool trail) {
    if (trail || c >= 0x80) return 0x300 + c;
    if (c >= 'a' && c <= 'z') return 0x200 + (c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return 0x200 + c;
    if (c >= '0' && c <= '9') return 0x100 + c;
    return c;
}

}  // namespace

int CompareMacroNames(std::string_view a, std::string_view b, bool caseSensitive) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    bool trail = false;  // the byte at i follows a lead byte (alike in both: equal prefix)
    int caseOrder = 0;   // lower case before upper case at the first such difference
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        const int wa = Weight(ca, trail);
        const int wb = Weight(cb, trail);
        if (wa != wb) return wa < wb ? -1 : 1;
        if (caseOrder == 0 && ca != cb) caseOrder = ca > cb ? -1 : 1;  // 'a' > 'A' in bytes
        trail = !trail && IsSjisLeadByte(ca);
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return caseSensitive ? caseOrder : 0;
}

uint64_t HashMacroName(std::string_view name, bool caseSensitive) {
    // Eight bytes at a time, letters folded as the comparison folds them: a run of plain
    // ASCII after no lead byte is folded all at once; a run with other bytes one by one,
    // so that a trail byte is never folded.
    constexpr uint64_t High = 0x8080808080808080ull;
    constexpr uint64_t Ones = 0x0101010101010101ull;
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
    bool trail = false;  // the next byte follows a lead byte
    const char* p = name.data();
    for (size_t left = name.size(); left > 0;) {
        const size_t n = left < 8 ? left : 8;
        uint64_t word = 0;
        std::memcpy(&word, p, n);
        if (caseSensitive) {
            // Names are equal only with the same bytes.
        } else if (!trail && (word & High) == 0) {
            // Bytes below 0x80: no lead bytes; 0x20 off every byte in 'a'..'z'.
            const uint64_t atLeastA = word + Ones * (0x80 - 'a');
            const uint64_t aboveZ = word + Ones * (0x80 - 'z' - 1);
            word -= (atLeastA & ~aboveZ & High) >> 2;
        } else {
            word = 0;
            for (size_t k = 0; k < n; ++k) {
                auto c = static_cast<unsigned char>(p[k]);
                const bool lead = !trail && IsSjisLeadByte(c);
                if (!trail && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
                word |= static_cast<uint64_t>(c) << (8 * k);
                trail = lead;
            }
        }
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 29;
        p += n;
        left -= n;
    }
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 32);
}
