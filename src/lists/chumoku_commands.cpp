/*
 * Changes which watch lists the shown issue belongs to, for menu items and numbered commands
 * alike. The sender's name, or failing that a command number, is translated into a change and a
 * list, and Apply carries it out on the issue's ChumokuFlags. Menus, captions, list tree and chart
 * title are then refreshed from the new flags and the issue list is saved.
 */
#include "lists/chumoku_commands.h"

#include "chart/chart_surfaces.h"
#include "chart/show_meigara_chart.h"
#include "data/chumoku_members.h"
#include "data/data_kind_switch.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/watch_lists.h"
#include "lists/chumoku_menus.h"
#include "lists/list_tree.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

namespace {

enum class TMembershipChange { None, Toggle, Only, Remove, RemoveAll, Add };

// List counts from 1; 0 goes with RemoveAll and None, which need no list.
struct TMembershipAsk {
    TMembershipChange Change = TMembershipChange::None;
    int32_t List = 0;
};

// The items, by name: prefix, list letter (none for "AllDel"), suffix.
struct TItemRow {
    const char* Prefix;
    const char* Suffix;
    TMembershipChange Change;
};
// Names are compared whole, so "pmChumokuC" cannot catch "pmChumokuCOnly" and the order of the
// rows does not matter. The latter gives Only for list 3.
const TItemRow kItems[] = {
    {"mnChumoku", "", TMembershipChange::Toggle},    {"pmChumoku", "", TMembershipChange::Toggle},
    {"pmChumoku", "Only", TMembershipChange::Only},  {"mnChumoku", "Del", TMembershipChange::Remove},
    {"pmChumoku", "Del", TMembershipChange::Remove},
};

// The numbered commands: first and last number, and the change.
struct TCommandRow {
    int32_t First;
    int32_t Last;
    TMembershipChange Change;
};
// The place within a range is the list number: 193 adds to list 2 and 205 removes from list 4.
// Each of the two ranges must stay as long as the number of lists.
const TCommandRow kCommands[] = {
    {192, 201, TMembershipChange::Add},
    {202, 211, TMembershipChange::Remove},
    {212, 212, TMembershipChange::RemoveAll},
};

TMembershipAsk AskOfSender(const std::string& sender) {
    if (sender == "mnChumokuAllDel" || sender == "pmChumokuAllDel") return {TMembershipChange::RemoveAll, 0};
    for (const TItemRow& row : kItems)
        for (int32_t list = 1; list <= ChumokuListCount; ++list)
            if (sender == std::string(row.Prefix) + static_cast<char>('A' + list - 1) + row.Suffix)
                return {row.Change, list};
    return {};
}

TMembershipAsk AskOfCommand(int32_t number) {
    for (const TCommandRow& row : kCommands)
        if (number >= row.First && number <= row.Last)
            return {row.Change, row.Change == TMembershipChange::RemoveAll ? 0 : number - row.First + 1};
    return {};
}

// "cmd193" names command 193 (the command menus pass it); any other sender none.
int32_t CommandOfSender(const std::string& sender) {
    // Exactly three digits are accepted. "cmd000" yields 0 as well, which the caller reads as no
    // command.
    if (sender.size() != 6 || sender.compare(0, 3, "cmd") != 0) return 0;
    int32_t number = 0;
    for (size_t i = 3; i < sender.size(); ++i) {
        if (sender[i] < '0' || sender[i] > '9') return 0;
        number = number * 10 + (sender[i] - '0');
    }
    return number;
}

// Does not check the index; the caller must have made sure that the list is loaded and the index
// is in range.
void Apply(const TMembershipAsk& ask, int32_t index) {
    switch (ask.Change) {
    case TMembershipChange::Toggle:
        if (IsChumokuMeigara(index, ask.List))
            ClearChumokuFlag(index, ask.List);
        else
            SetChumokuFlag(index, ask.List);
        break;
    case TMembershipChange::Only:
        // The flags of all lists share this one field, so it is emptied first and the chosen list
        // set afterwards; the other order would lose the new flag.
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

void mnChumokuAClick(const std::string& sender) {
    TMainState& m = MainState;
    try {
        if (Settings.DispMode != 8) return;
        // Outside the chart display the click is ignored silently; on the chart, kinds other than
        // 3 and 5 beep.
        if (Settings.DataKind != 3 && Settings.DataKind != 5) {
            WarningBeep();
            return;
        }
        TMembershipAsk ask = AskOfSender(sender);
        if (ask.Change == TMembershipChange::None) {
            const int32_t number = CommandOfSender(sender);
            // A sender that names neither an item nor a command falls back to LastCommandNo, so a
            // command can arrive without its number in the name.
            ask = AskOfCommand(number != 0 ? number : m.LastCommandNo);
        }
        const int32_t index = m.MeigaraIndex;
        // When nothing is recognized or no valid issue is shown, the flags stay as they are, but
        // the refresh and the save below still run.
        if (ask.Change != TMembershipChange::None && MeigaraList && index >= 1 &&
            index <= MaxMeigaraCount)
            Apply(ask, index);
        // RebuildChumokuMenus recounts the lists first.
        RebuildChumokuMenus();
        UpdateChumokuCaptions();
        if (m.ListTabShown) BuildListTree();
        MainWindowServices().DrawChartTitle();
        // Set before the save, so that an exception there, which is swallowed, still leaves the
        // lists marked as changed.
        m.ListsChanged = true;
        SaveMeigaraList(true);
        m.SuppressPaint = 0;
    } catch (...) {
    }
}
