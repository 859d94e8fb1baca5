/*
 * Remembers the last-shown position per data kind in Settings and keeps a newest-first history in
 * two menus that receive the same insertions. Settings.DataKind selects the position field; a kind
 * without one yields an empty caption, which AddRirekiCaption does not insert. The text before a
 * caption's bracket is its key, so an issue shown again with only another candle width replaces
 * its older entry. Each item copies the click handler when it is inserted, so SetRirekiClick has
 * to run before entries are added.
 */
#include "chart/chart_history.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/kind_letters.h"
#include "data/meigara_list.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <utility>

namespace {

// A function-local static is built on first use, so the handler can be set even while other
// statics are still being initialised.
TMenuClick& RirekiClick() {
    static TMenuClick click;
    return click;
}

// Kinds 0 and 2 share a field, so storing a position for one overwrites the other's.
int32_t* LastShownField(uint8_t kind) {
    switch (kind) {
    case 0:
    case 2: return &Settings.UNoBefore;
    case 3: return &Settings.QNoBefore;
    case 4: return &Settings.ANoBefore;
    case 5: return &Settings.DNoBefore;
    case 6: return &Settings.CNoBefore;
    case 7: return &Settings.TNoBefore;
    default: return nullptr;
    }
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Columns of 20 entries, each after the first with a bar.
void LayOutColumns(TMenuModel& menu) {
    auto& items = menu.Items;
    // The whole list is redone because an insertion or removal moves items across the boundary;
    // with 40 entries only index 20 gets a bar.
    for (size_t i = 0; i < items.size(); ++i)
        items[i].Break = i > 0 && i % RirekiBreakIndex == 0 ? TMenuBreak::BarColumn : TMenuBreak::None;
}

void Insert(TMenuModel& menu, const std::string& caption) {
    auto& items = menu.Items;
    // Dropping the last item first keeps the list within its capacity.
    if (static_cast<int32_t>(items.size()) >= RirekiCapacity) items.pop_back();
    items.insert(items.begin(), TMenuItemModel{caption, RirekiClick(), TMenuBreak::None, false});
    LayOutColumns(menu);
}

}  // namespace

bool StoreLastShownPosition(int32_t issueIndex) {
    int32_t* field = LastShownField(Settings.DataKind);
    if (field == nullptr) return false;
    *field = issueIndex;
    return true;
}

std::string RirekiCaption(int32_t issueIndex) {
    const uint8_t kind = Settings.DataKind;
    if (LastShownField(kind) == nullptr) return std::string();
    const TMeigaraRec& rec = MeigaraList->Rec[CheckedIndex(issueIndex, 1, MaxMeigaraCount)];
    const std::string a(1, AshiToChar(Settings.AshiKind));
    const std::string c(1, DataKindToChar(kind));
    const std::string d = NumToText(static_cast<float>(Settings.AshiDot));
    const std::string name = rec.Name.Str();
    const int32_t codeValue = rec.Code;
    const std::string code = NumToText(static_cast<float>(codeValue));
    const std::string head = a + "/" + name + " [" + d + c;
    if (kind >= 3 && kind <= 5) return head + code + "]";
    if (kind == 6) {
        const std::string code3 = FloatToZeroFixedText(3, 0, static_cast<float>(codeValue));
        const bool digitName = !name.empty() && name[0] >= '0' && name[0] <= '9';
        return head + code3 + (digitName ? name : std::string("0000")) + "]";
    }
    return head + "]";
}

// Without a bracket, find returns npos and the whole trimmed caption becomes the key.
std::string RirekiKey(const std::string& caption) { return Trim(caption.substr(0, caption.find('['))); }

void SetRirekiClick(TMenuClick click) { RirekiClick() = std::move(click); }

void AddRirekiCaption(const std::string& caption) {
    TMenuModel& popup = MainState.PopupMenuRireki;
    TMenuModel& menu = MainState.pmRireki;
    if (!popup.Empty()) {
        const std::string key = RirekiKey(caption);
        for (size_t i = 0; i < popup.Items.size(); ++i) {
            if (RirekiKey(popup.Items[i].Caption) != key) continue;
            popup.Items.erase(popup.Items.begin() + static_cast<std::ptrdiff_t>(i));
            // The popup's index is reused here, which relies on both menus having the same order.
            if (i < menu.Items.size())
                menu.Items.erase(menu.Items.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (caption.empty() || (!popup.Empty() && popup.Items.front().Caption == caption)) return;
    Insert(popup, caption);
    Insert(menu, caption);
}

void RemoveNewestRireki() {
    for (TMenuModel* menu : {&MainState.PopupMenuRireki, &MainState.pmRireki}) {
        // Erasing begin() of an empty vector is undefined, so an empty menu is passed over.
        if (menu->Empty()) continue;
        menu->Items.erase(menu->Items.begin());
        LayOutColumns(*menu);
    }
}

int32_t LastShownPosition() {
    const int32_t* field = LastShownField(Settings.DataKind);
    return field == nullptr ? 0 : *field;
}
