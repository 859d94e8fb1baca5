/*
 * Cuts separated text into fields. One walker finds the separators and passes each numbered field
 * to a callback, and the three split functions differ in that callback, the field limit and the
 * trimming. The comma cutter works alone and consumes its string one field per call.
 */
#include "core/field_split.h"

#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "platform/faults.h"

#include <cstring>

namespace {

void Store(TFieldSlot& slot, std::string_view field) {
    // Cutting first keeps the size at 255 or less, so it fits the one-byte Len.
    field = field.substr(0, sizeof slot.Chars);
    slot.Len = static_cast<uint8_t>(field.size());
    if (!field.empty()) std::memcpy(slot.Chars, field.data(), field.size());
}

// Calls take(k, field) for fields k = 1 .. at most maxFields; each field after the first
// begins after its separator with blanks trimmed at both ends of the rest when trim is set.
// Returns the number of fields taken.
template <typename Take>
int32_t ForEachField(char sep, std::string_view text, int32_t maxFields, bool trim, Take take) {
    if (text.empty()) return 0;
    std::string_view rest = text;
    for (int32_t n = 1;; ++n) {
        std::size_t p = FindSjisChar(rest, sep);
        if (p == std::string_view::npos) {
            take(n, rest);
            return n;
        }
        take(n, rest.substr(0, p));
        rest = rest.substr(p + 1);
        if (trim) rest = TrimBlanks(rest);
        // Stops before a field past the limit reaches take, which may index a fixed array of that
        // size.
        if (n + 1 > maxFields) return maxFields;
        if (rest.empty()) return n;
    }
}

}  // namespace

std::string_view TFieldTable::operator[](int k) const {
    return Slots[CheckedIndex(k, 0, 100)].View();
}

int32_t SplitFields(char sep, std::string_view text, TFieldTable& table) {
    std::memset(&table, 0, sizeof table);
    return ForEachField(sep, text, 100, true,
                        [&](int32_t k, std::string_view field) { Store(table.Slots[k], field); });
}

// The views point into text, so they are valid only while its characters live.
void SplitFieldViews(char sep, std::string_view text, std::vector<std::string_view>& fields) {
    fields.clear();
    ForEachField(sep, text, 100, true, [&](int32_t, std::string_view field) {
        fields.push_back(field.substr(0, sizeof(TFieldSlot::Chars)));
    });
}

float TFloatFields::operator[](int k) const { return Values[CheckedIndex(k, 1, 50) - 1]; }
float& TFloatFields::operator[](int k) { return Values[CheckedIndex(k, 1, 50) - 1]; }

void SplitToFloats(char sep, std::string_view text, TFloatFields& values) {
    std::memset(&values, 0, sizeof values);
    ForEachField(sep, text, 50, false, [&](int32_t k, std::string_view field) {
        values.Values[k - 1] = TextToFloat(field.substr(0, kShortTextMax));
    });
}

std::string CutCommaField(std::string& s) {
    if (s.size() > kShortTextMax) s.resize(kShortTextMax);
    // A plain byte search is enough here: Shift-JIS second bytes start at 0x40, above the comma's
    // 0x2C.
    std::size_t p = s.find(',');
    std::string field;
    if (p == std::string::npos) {
        field = std::string(TrimBlanks(s));
        s.clear();
    } else if (p == 0) {
        // This branch does not trim: ", x" leaves " x".
        s.erase(0, 1);
    } else {
        field = std::string(TrimBlanks(std::string_view(s).substr(0, p)));
        // "ab , cd" returns "ab" and leaves "cd".
        s = std::string(TrimBlanks(std::string_view(s).substr(p + 1)));
    }
    return field;
}
