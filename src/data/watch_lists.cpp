/*
 * Keeps watch-list membership as bits in each issue's record and turns those bits into list
 * numbers, letters and captions. Setting, clearing and testing a membership go through
 * UsableEntry, and the number and letter routines build on that test. The lists chosen for
 * browsing are a second bit set in Settings with the same bit order, so IsInChumokuSel can compare
 * the two directly.
 */
#include "data/watch_lists.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"

namespace {

// Ten lists give 1023, the low ten bits; the six bits above them belong to no list.
constexpr uint16_t kAllListBits = (1u << ChumokuListCount) - 1;

bool IsValidList(int32_t list) { return list >= 1 && list <= ChumokuListCount; }

// The list must already be known to be 1..10, since 0 would shift by a negative count. List 3
// gives 4.
uint16_t ListBit(int32_t list) { return static_cast<uint16_t>(1u << (list - 1)); }

char ListLetter(int32_t list) { return static_cast<char>('A' + list - 1); }

bool IsInTable(int32_t index) {
    return MeigaraList != nullptr && index >= 1 && index <= MaxMeigaraCount;
}

// The entry of a usable issue, or null.
TMeigaraRec* UsableEntry(int32_t index) {
    if (!IsInTable(index)) return nullptr;
    TMeigaraRec& rec = MeigaraList->Rec[index];
    if (rec.Haishi != 0 || rec.Code == 0) return nullptr;
    return &rec;
}

}  // namespace

void SetChumokuFlag(int32_t index, int32_t list) {
    TMeigaraRec* rec = UsableEntry(index);
    if (!rec || !IsValidList(list)) return;
    rec->ChumokuFlags = static_cast<uint16_t>(rec->ChumokuFlags | ListBit(list));
}

void ClearChumokuFlag(int32_t index, int32_t list) {
    TMeigaraRec* rec = UsableEntry(index);
    if (!rec || list < 0 || list > ChumokuListCount) return;
    const uint16_t bits = list == 0 ? kAllListBits : ListBit(list);
    // Only the chosen list bits are removed; bits above the tenth keep their value even with list
    // 0.
    rec->ChumokuFlags = static_cast<uint16_t>(rec->ChumokuFlags & ~bits);
    Settings.SelectMeigara = 0;
}

bool IsChumokuMeigara(int32_t index, int32_t list) {
    const TMeigaraRec* rec = UsableEntry(index);
    return rec && IsValidList(list) && (rec->ChumokuFlags & ListBit(list)) != 0;
}

int32_t GetChumokuNo(int32_t index) {
    for (int32_t list = 1; list <= ChumokuListCount; ++list)
        if (IsChumokuMeigara(index, list)) return list;
    return 0;
}

void GetChumokuLetters(int32_t index, std::string& text) {
    // Only a delisted issue leaves here. An index outside the table or a code of 0 goes on and
    // yields "[]".
    if (IsInTable(index) && MeigaraList->Rec[index].Haishi != 0) return;
    std::string s = "[";
    for (int32_t list = 1; list <= ChumokuListCount; ++list) {
        if (!IsChumokuMeigara(index, list)) continue;
        // A size above 1 means a letter already follows the bracket, so a comma is due.
        if (s.size() > 1) s += ',';
        s += ListLetter(list);
    }
    text = s + "]";
}

void GetChumokuCaption(int32_t list, std::string& text) {
    if (list == 0) {
        text = "全注目銘柄";
    } else if (IsValidList(list)) {
        const std::string name = Settings.ChumokuName[list].Str();
        text = "注目銘柄(" + (name.empty() ? std::string(1, ListLetter(list)) : name) + ")";
    } else {
        text.clear();
    }
}

void GetChumokuSelText(std::string& text) {
    const uint16_t sel = Settings.ChumokuSelFlags;
    if ((sel & kAllListBits) == kAllListBits) {
        text = "全注目銘柄";
        return;
    }
    text.clear();
    for (int32_t list = 1; list <= ChumokuListCount; ++list) {
        if ((sel & ListBit(list)) == 0) continue;
        if (!text.empty()) text += ',';
        text += ListLetter(list);
    }
}

bool IsInChumokuSel(int32_t mode, int32_t index) {
    if (mode == 5) return true;
    if (mode != 6 || !IsInTable(index)) return false;
    const uint16_t bits = MeigaraList->Rec[index].ChumokuFlags & kAllListBits;
    // Flags 5 (lists A and C) and a selection of 4 (list C) share a bit, so the issue takes part;
    // with nothing selected, mode 6 takes none.
    return (bits & Settings.ChumokuSelFlags) != 0;
}
