#include "lists/chumoku_commands.h"

#include "chart/chart_surfaces.h"
#include "chart/show_meigara_chart.h"
#include "data/chumoku_members.h"
#include "data/data_kind_switch.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "lists/chumoku_menus.h"
#include "lists/list_tree.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cstring>

namespace {

enum class TMembershipChange { None, Toggle, Only, Remove, RemoveAll, Add };

struct TMembershipAsk {
    TMembershipChange Change = TMembershipChange::None;
    int32_t List = 0;
};

// "mnChumokuC" -> toggle list 3, "pmChumokuCOnly" -> only list 3 and so on.
TMembershipAsk AskOfSender(const std::string& sender) {
    for (const char* prefix : {"mnChumoku", "pmChumoku"}) {
        const size_t n = std::strlen(prefix);
        if (sender.compare(0, n, prefix) != 0) continue;
        const std::string rest = sender.substr(n);
        if (rest == "AllDel") return {TMembershipChange::RemoveAll, 0};
        if (rest.empty() || rest[0] < 'A' || rest[0] > 'J') return {};
        const int32_t list = rest[0] - 'A' + 1;
        const std::string tail = rest.substr(1);
        if (tail.empty()) return {TMembershipChange::Toggle, list};
        if (tail == "Only" && prefix[0] == 'p') return {TMembershipChange::Only, list};
        if (tail == "Del") return {TMembershipChange::Remove, list};
        return {};
    }
    return {};
}

TMembershipAsk AskOfCommand(int32_t number) {
    if (number >= 192 && number <= 201) return {TMembershipChange::Add, number - 191};
    if (number >= 202 && number <= 211) return {TMembershipChange::Remove, number - 201};
    if (number == 212) return {TMembershipChange::RemoveAll, 0};
    return {};
}

void Apply(const TMembershipAsk& ask, int32_t index) {
    switch (ask.Change) {
    case TMembershipChange::Toggle:
        if (IsChumokuMeigara(index, ask.List))
            ClearChumokuFlag(index, ask.List);
        else
            SetChumokuFlag(index, ask.List);
        break;
    case TMembershipChange::Only:
        MeigaraList->Rec[index].ChumokuFlags = 0;
        SetChumokuFlag(index, ask.List);
        break;
    case TMembershipChange::Add: SetChumokuFlag(index, ask.List); break;
    case TMembershipChange::Remove: ClearChumokuFlag(index, ask.List); break;
    case TMembershipChange::RemoveAll: MeigaraList->Rec[index].ChumokuFlags = 0; break;
    case TMembershipChange::None: break;
    }
}

}  // namespace

void ChumokuMembershipClick(const std::string& sender) {
    TMainState& m = MainState;
    if (Settings.DispMode != 8) return;
    if (Settings.DataKind != 3 && Settings.DataKind != 5) {
        WarningBeep();
        return;
    }
    TMembershipAsk ask = AskOfSender(sender);
    if (ask.Change == TMembershipChange::None) ask = AskOfCommand(m.LastCommandNo);
    const int32_t index = m.MeigaraIndex;
    if (ask.Change != TMembershipChange::None && MeigaraList && index >= 1 &&
        index <= MaxMeigaraCount) {
        Apply(ask, index);
        m.ListsChanged = true;
    }
    RebuildChumokuMenus();
    UpdateChumokuCaptions();
    if (m.ListTabShown) BuildListTree();
    MainWindowServices().DrawChartTitle();
}
