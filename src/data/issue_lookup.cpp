/*
 * Turns a code text into a position in the master list: the text is split into market prefix and
 * code, then the list is searched by the rules of the current data kind. The plain call and the
 * index class share this path and differ only in scanning the list or searching a sorted copy.
 * SijoPrefix is shared state which each lookup overwrites and the stock match reads, so the split
 * has to come first. An index object does not follow later changes to the list.
 */
#include "data/issue_lookup.h"

#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"

#include <algorithm>

int32_t SijoPrefix = 0;

namespace {

bool IsStockKind(uint8_t kind) { return kind >= 3 && kind <= 5; }

// The code part of a code text, with SijoPrefix set from the market prefix in front.
std::string_view SplitMarketPrefix(std::string_view text) {
    if (text.size() == 5) {
        // "27203" gives prefix 2 and code 7203. A leading 0 gives prefix 0, which lets every
        // market match.
        SijoPrefix = TextToInt(text.substr(0, 1));
        return TrimBlanks(text.substr(1, 4));
    }
    if (text.size() == 6) {
        const int32_t prefix = TextToInt(text.substr(0, 2));
        // "107203" gives prefix 10. A number outside 1..10, such as 11, counts as no prefix, so
        // the code alone decides.
        SijoPrefix = prefix >= 1 && prefix <= 10 ? prefix : 0;
        return TrimBlanks(text.substr(2, 4));
    }
    SijoPrefix = 0;
    return text;
}

bool StockEntryMatches(int32_t j, int32_t code) {
    if (MeigaraList->Rec[j].Code != code) return false;
    if (SijoPrefix == 0) return true;
    const int32_t sijo = MeigaraInfo->Rec[j].Sijo;
    // Prefix 2 names both sections of that exchange (markets 2 and 8).
    return sijo == SijoPrefix || (SijoPrefix == 2 && sijo == 8);
}

int32_t FirstEntryWithCode(const TMeigaraCodeIndex* codes, int32_t code) {
    if (codes != nullptr) {
        // Entries keeps list order within a code, so its first entry is the one the scan below
        // would find.
        const auto range = codes->Entries(code);
        return range.first != range.second ? *range.first : 0;
    }
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == code) return i;
    return 0;
}

int32_t FirstStockEntry(const TMeigaraCodeIndex* codes, int32_t code) {
    if (codes != nullptr) {
        const auto range = codes->Entries(code);
        for (const int32_t* j = range.first; j != range.second; ++j)
            if (StockEntryMatches(*j, code)) return *j;
        return 0;
    }
    for (int32_t j = 1; j <= MaxMeigaraCount; ++j)
        if (StockEntryMatches(j, code)) return j;
    return 0;
}

// MeigaraCodeToIndex, looking entries up in codes where given, else scanning the list.
bool CodeToIndex(const TMeigaraCodeIndex* codes, std::string_view codeText, int32_t& index) {
    const std::string_view code4 = SplitMarketPrefix(codeText.substr(0, kShortTextMax));
    // SijoPrefix has already been overwritten at this point, even when the text is turned down.
    if (code4.size() != 4) return false;

    int32_t code = TextToInt(code4);
    index = code;
    if (code < 1 || code > 9999) return false;
    if (!MeigaraList || !MeigaraInfo) {
        index = 0;
        return false;
    }

    const uint8_t kind = Settings.DataKind;
    if (IsStockKind(kind)) {
        index = FirstStockEntry(codes, code);
        return index != 0;
    }

    if (kind == 6) {
        // Commodities: three digits of the commodity, then the contract month as a digit
        // or as a letter for offsets 10 and above.
        int32_t monthOffset = 0;
        const char last = code4[3];
        if (last >= 'A' && last <= 'Z') {
            code = TextToInt(code4.substr(0, 3));
            // 'A' is 65, so "123A" gives offset 65 - 55 = 10.
            monthOffset = last - 55;
        } else if (code > 1000) {
            // "1234" gives offset 1234 % 10 = 4 and code 1234 / 10 = 123. A value up to 1000, as
            // from "0123", stays whole with offset 0 and finds the first entry of the commodity.
            monthOffset = code % 10;
            code /= 10;
        }
        index = code;
        const int32_t first = FirstEntryWithCode(codes, code);
        if (first == 0) return false;
        if (monthOffset == 0) {
            index = first;
            return true;
        }
        // The months of a commodity are expected right behind its first entry: with that entry at
        // 40, offset 4 leads to 44.
        const int32_t month = first + monthOffset;
        // The bound has to be tested before the entry is read. Comparing the code keeps a large
        // offset from landing in the next commodity.
        if (month > MaxMeigaraCount || MeigaraList->Rec[month].Code != code) return false;
        index = month;
        return true;
    }
    return false;
}

}  // namespace

bool MeigaraCodeToIndex(std::string_view codeText, int32_t& index) {
    return CodeToIndex(nullptr, codeText, index);
}

TMeigaraCodeIndex::TMeigaraCodeIndex() {
    if (!MeigaraList) return;
    for (int32_t j = 1; j <= MaxMeigaraCount; ++j) {
        const int32_t code = MeigaraList->Rec[j].Code;
        if (code >= 1 && code <= 9999) entries_.push_back(j);
    }
    // A stable sort keeps list order within each code.
    std::stable_sort(entries_.begin(), entries_.end(), [](int32_t a, int32_t b) {
        return MeigaraList->Rec[a].Code < MeigaraList->Rec[b].Code;
    });
    codes_.reserve(entries_.size());
    // Filled after the sort, so that the same position in codes_ and entries_ stands for the same
    // entry.
    for (const int32_t j : entries_) codes_.push_back(MeigaraList->Rec[j].Code);
}

bool TMeigaraCodeIndex::Find(std::string_view codeText, int32_t& index) const {
    return CodeToIndex(this, codeText, index);
}

std::pair<const int32_t*, const int32_t*> TMeigaraCodeIndex::Entries(int32_t code) const {
    const auto range = std::equal_range(codes_.begin(), codes_.end(), code);
    const int32_t* const base = entries_.data();
    // The offsets found in codes_ apply to entries_ as they are; an unknown code gives an empty
    // range. The pointers reach into entries_ and are good only while this object lives.
    return {base + (range.first - codes_.begin()), base + (range.second - codes_.begin())};
}

int32_t FindMeigaraIndexes(int32_t code, std::array<int32_t, 5>& indexes) {
    indexes.fill(0);
    if (!IsStockKind(Settings.DataKind) || code < 1 || code > 9999 || !MeigaraList) return 0;
    int32_t count = 0;
    for (int32_t j = 1; j <= MaxMeigaraCount && count < 5; ++j)
        if (MeigaraList->Rec[j].Code == code) indexes[count++] = j;
    return count;
}
