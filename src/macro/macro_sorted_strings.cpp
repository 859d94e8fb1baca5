#include "macro/macro_sorted_strings.h"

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
    // FNV-1a over the bytes, letters folded as the comparison folds them.
    uint64_t hash = 14695981039346656037ull;
    bool trail = false;
    for (const char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        const bool lead = !trail && IsSjisLeadByte(c);
        if (!caseSensitive && !trail && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        hash = (hash ^ c) * 1099511628211ull;
        trail = lead;
    }
    return hash ^ (hash >> 29);
}
