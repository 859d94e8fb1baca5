/*
 * Builds the per-list menus whose items open a member issue. RebuildChumokuMenus empties both menu
 * sets, recounts the members and walks the master list once, adding an entry to the lists it
 * belongs to. The add and remove functions change the popup of one list without touching its
 * submenu. Captions begin with the issue code, which removal relies on to find its item.
 */
#include "lists/chumoku_menus.h"

#include "core/number_format.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "data/chumoku_members.h"
#include "lists/list_menu_handlers.h"
#include "state/main_state.h"

namespace {

constexpr int32_t PopupMemberLimit = 149;
constexpr int32_t ShortColumn = 26;        // column length of lists of 100 members or fewer
constexpr int32_t AddedItemColumn = 25;
constexpr int32_t LongPopupColumn = 30;

bool IsEntry(int32_t index) { return MeigaraList && index >= 1 && index <= MaxMeigaraCount; }

std::string CodeText(int32_t index) {
    return NumToText(static_cast<float>(MeigaraList->Rec[index].Code));
}

// A member item opens its issue with the list walk placed on it.
TMenuClick ChumokuItemHandler(int32_t list) {
    return [list](const TMenuItemModel& item) { ChumokuItemClick(list, item.Caption); };
}

// The counter starts at 1: with a length of 26 the 26th item opens the second column, leaving 25
// in the first. A length of 0 gives one unbroken column.
TMenuBreak BreakAt(int32_t counter, int32_t columnLength) {
    return columnLength > 0 && counter % columnLength == 0 ? TMenuBreak::BarColumn
                                                            : TMenuBreak::None;
}

}  // namespace

std::string ChumokuMemberCaption(int32_t index) {
    if (!IsEntry(index)) return std::string();
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    const std::string name = rec.FormalName.Empty()
                                 ? rec.Name.Str()
                                 : std::string(CutAtCharBoundary(rec.FormalName.View(), 12));
    return CodeText(index) + "/" + GetSijoShortName(MeigaraInfo->Rec[index].Sijo) + "/" + name;
}

void RebuildChumokuMenus() {
    TMainState& m = MainState;
    m.SuppressPaint = 0;
    const int32_t lineHeight = 3 + m.MenuTextHeight;
    // Items that fit the client height: 690 pixels at a line height of 23 give 30. A line height
    // of 0 or less gives 0, which means no breaks.
    const int32_t longColumn = lineHeight > 0 ? m.ClientHeight / lineHeight : 0;
    for (int32_t list = 1; list <= ChumokuListCount; ++list) {
        m.PopupMenuChumoku[list].Clear();
        m.pmChumokuList[list].Clear();
    }
    // The counts must be fresh before the walk, since they choose the column length below.
    CountChumokuMembers();

    int32_t counter[ChumokuListCount + 1] = {};
    if (MeigaraList) {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            const TMeigaraRec& rec = MeigaraList->Rec[i];
            if (rec.Code == 0 || rec.Haishi != 0 || rec.ChumokuFlags == 0) continue;
            const std::string caption = ChumokuMemberCaption(i);
            for (int32_t list = 1; list <= ChumokuListCount; ++list) {
                if (!IsChumokuMeigara(i, list)) continue;
                const int32_t column = m.ChumokuCount[list] <= 100 ? ShortColumn : longColumn;
                const int32_t n = ++counter[list];
                const TMenuBreak brk = BreakAt(n, column);
                if (n <= PopupMemberLimit)
                    m.PopupMenuChumoku[list].Add(caption, ChumokuItemHandler(list), brk);
                m.pmChumokuList[list].Add(caption, ChumokuItemHandler(list), brk);
            }
        }
    }
    // Runs after the fill because it depends on the final item count and replaces the bar breaks
    // of long popups.
    for (int32_t list = 1; list <= ChumokuListCount; ++list)
        SetMenuColumnBreaks(m.PopupMenuChumoku[list]);
}

void SetMenuColumnBreaks(TMenuModel& popup) {
    MainState.SuppressPaint = 0;
    if (popup.Count() <= 100) return;
    // Indices count from 0 here, so items 30, 60 and 90 open new columns and a full column holds
    // 30.
    for (int32_t i = 0; i < popup.Count(); ++i)
        popup.Items[i].Break = i > 0 && i % LongPopupColumn == 0 ? TMenuBreak::Column
                                                                  : TMenuBreak::None;
}

void AddChumokuMenuItem(int32_t index, int32_t list) {
    if (list < 1 || list > ChumokuListCount || !IsEntry(index)) return;
    TMenuModel& popup = MainState.PopupMenuChumoku[list];
    // Taken before the item is added: with 25 items present, the new 26th one opens a column.
    const int32_t count = popup.Count();
    popup.Add(ChumokuMemberCaption(index), ChumokuItemHandler(list),
              count > 0 && count % AddedItemColumn == 0 ? TMenuBreak::BarColumn
                                                        : TMenuBreak::None);
}

void RemoveChumokuMenuItem(int32_t index, int32_t list) {
    if (list < 1 || list > ChumokuListCount || !IsEntry(index)) return;
    if (MeigaraList->Rec[index].Code == 0) return;
    const std::string code = CodeText(index);
    auto& items = MainState.PopupMenuChumoku[list].Items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        // The code text leads the caption, as in "7203/...", so the first four bytes are compared
        // with it. Erasing invalidates the iterator, which is why the function returns at once.
        if (it->Caption.compare(0, 4, code) == 0) {
            items.erase(it);
            return;
        }
    }
}
