/*
 * Counts the members of each watch list, builds the menu captions that show those counts, and
 * finds where an issue stands within a list. Counts and captions live in MainState, so a caption
 * is only as fresh as the last CountChumokuMembers run.
 */
#include "data/chumoku_members.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "state/main_state.h"

const char* const ChumokuLetters[11] = {"",   "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ",
                                        "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ"};

namespace {

bool IsUsableEntry(const TMeigaraRec& rec) { return rec.Code != 0 && rec.Haishi == 0; }

}  // namespace

void CountChumokuMembers() {
    TMainState& m = MainState;
    for (int32_t& count : m.ChumokuCount) count = 0;
    if (MeigaraList) {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            if (!IsUsableEntry(MeigaraList->Rec[i])) continue;
            for (int32_t list = 1; list <= ChumokuListCount; ++list)
                if (IsChumokuMeigara(i, list)) ++m.ChumokuCount[list];
        }
    }
    // Must follow the counting because the captions embed the numbers; without a master list they
    // show zero counts.
    UpdateChumokuCaptions();
}

void UpdateChumokuCaptions() {
    TMainState& m = MainState;
    for (int32_t list = 1; list <= ChumokuListCount; ++list) {
        const std::string name = Settings.ChumokuName[list].Str();
        const std::string head = std::string("(") + ChumokuLetters[list] + ")";
        const std::string count = NumToText(static_cast<float>(m.ChumokuCount[list]));
        // Only the submenu caption keeps a blank before the count of a named list.
        const std::string counted = head + (name.empty() ? "注目銘柄" : name) + "(" + count + ")";
        TChumokuCaptions& c = m.ChumokuCaptions[list];
        c.pmChumokuList = name.empty() ? counted : head + name + " (" + count + ")";
        c.mnWideChumoku = counted;
        c.pmWideChumoku = counted;
        c.mnSelectChumoku = counted;
        // An unnamed list shows just its letter here; the substitute word is used in the counted
        // captions only.
        c.mnChumoku = head + name + "に設定";
        c.pmChumoku = c.mnChumoku;
        c.pmChumokuOnly = head + name + "のみに設定";
        c.mnChumokuDel = head + name + "の解除";
        c.pmChumokuDel = c.mnChumokuDel;
    }
}

void LocateMeigaraInChumoku(int32_t index, int32_t list, int32_t& listKind, int32_t& position) {
    TMainState& m = MainState;
    // Cleared ahead of the checks, so this takes effect even when the call returns early.
    m.SuppressPaint = 0;
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount) return;
    const TMeigaraRec& shown = MeigaraList->Rec[index];
    if (!Settings.WideStartFromOneFlag && shown.ChumokuFlags == 0) return;
    m.mnNikkeiTDN = false;
    m.mnNikkeiSML = false;
    // list is a by-value copy, so the caller learns which list was chosen only through listKind.
    if (list == 0) list = GetChumokuNo(index);
    if (list == 0)
        listKind = 0;
    else if (list >= 1 && list <= 5)
        listKind = list;
    else if (list >= 6 && list <= ChumokuListCount)
        listKind = list + 100;
    // listKind is already set at this point, while position and ListMeigaraIndex keep their old
    // values.
    if (list < 1 || list > ChumokuListCount || shown.Code == 0) return;

    // The place counts the members up to the shown issue's entry, so an issue outside the
    // list gets the place after the members before it.
    int32_t count = 0;
    // With members at entries 3, 8 and 12 and entry 8 shown, count ends at 2, giving position 1
    // and ListMeigaraIndex 7. The walk matches by Code, so the first entry with the same code ends
    // it.
    int32_t i = 1;
    for (;; ++i) {
        if (IsChumokuMeigara(i, list)) ++count;
        if (MeigaraList->Rec[i].Code == shown.Code || i == MaxMeigaraCount) break;
    }
    if (MeigaraList->Rec[i].Code != shown.Code) return;
    position = count - 1;
    m.ListMeigaraIndex = i - 1;
}
