/*
 * Runs a numbered command and tells whether it can run. CommandRoute turns the number into a
 * route, and the route's action selects a row of kActionKinds that holds both the runner and the
 * availability check. Runners first put what the command needs into MainState or Settings and then
 * call the named handler, which is passed nothing but the sender. ExecuteCommand is the entry for
 * user actions: it refuses in certain states, closes open edits and stops exceptions, while
 * RunCommandAction dispatches without any of that.
 */
#include "commands/execute_command.h"

#include "commands/command_handlers.h"
#include "commands/command_routes.h"
#include "commands/user_toolbar_items.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "lists/list_kinds.h"
#include "lists/sector_list.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <algorithm>
#include <iterator>

namespace {

// The runners ignore the result, so a command whose handler is not registered passes silently.
bool RunHandler(const char* handler, const std::string& sender) {
    return handler != nullptr && CommandHandlers().Run(handler, sender);
}

// The control the row names, else the caller's.
std::string SenderOf(const TCommandRoute& route, const std::string& sender) {
    return route.Sender != nullptr ? std::string(route.Sender) : sender;
}

void RunNothing(const TCommandRoute&, const std::string&, int32_t, const std::string&) {}

void RunPlainHandler(const TCommandRoute& route, const std::string& sender, int32_t,
                     const std::string&) {
    RunHandler(route.Handler, SenderOf(route, sender));
}

void RunHandlerThenPaint(const TCommandRoute& route, const std::string& sender, int32_t,
                         const std::string&) {
    const std::string from = SenderOf(route, sender);
    RunHandler(route.Handler, from);
    RunHandler("FormPaint", from);
}

void RunIssueButton(const TCommandRoute&, const std::string&, int32_t, const std::string& text) {
    ShowIssueButtonEntry(text);
}

void RunListMenu(const TCommandRoute& route, const std::string&, int32_t buttonNo,
                 const std::string&) {
    int32_t x = 0;
    int32_t y = 0;
    // Without a position, which happens when no toolbar button is in use, no menu appears.
    if (ListMenuPoint(buttonNo, x, y)) MainWindowServices().PopupListMenu(route.Menu, x, y);
}

void RunSector(const TCommandRoute& route, const std::string& sender, int32_t,
               const std::string&) {
    // The state has to be complete before the handler runs at the end, since the handler gets only
    // the sender. 17 is the sector kind of the multi-issue lists, and GyoshuPos 0 starts that list
    // from its beginning.
    SelectGyoshuNo = route.Arg;
    MainState.GyoshuPos = 0;
    Settings.SelectMeigara = 17;
    const int32_t first = FirstIssueOfSector(route.Arg);
    MainState.MeigaraIndex = first;
    // One below the first issue: for a sector that begins at entry 120, MeigaraIndex is 120 and
    // ListMeigaraIndex 119.
    MainState.ListMeigaraIndex = first - 1;
    MainWindowServices().MarkUserToolButton(0);
    RunHandler(route.Handler, SenderOf(route, sender));
}

void RunMacroEditor(const TCommandRoute& route, const std::string& sender, int32_t,
                    const std::string&) {
    // The macro kind is set before the editor opens, and the handler runs only after
    // ShowMacroEditor has returned.
    MainState.MacroKind = route.Arg;
    MainWindowServices().ShowMacroEditor();
    RunHandler(route.Handler, SenderOf(route, sender));
}

void RunCloseMainWindow(const TCommandRoute&, const std::string&, int32_t, const std::string&) {
    MainWindowServices().PostCloseMainWindow();
}

void RunInteractiveDataGet(const TCommandRoute& route, const std::string& sender, int32_t,
                           const std::string&) {
    MainState.AutoDataGetMode = 0;  // interactive
    MainState.DataGetMode = 1;      // normal acquisition
    RunHandler(route.Handler, SenderOf(route, sender));
}

void RunTatiaiRate(const TCommandRoute& route, const std::string& sender, int32_t,
                   const std::string&) {
    // Both flags are switched on, not toggled, so repeating the command leaves them on.
    MainState.mnHigaraAndRate = true;
    MainState.sbTatiaiRateBtn = true;
    RunHandler(route.Handler, SenderOf(route, sender));
}

void RunTranslucency(const TCommandRoute& route, const std::string& sender, int32_t,
                     const std::string&) {
    // TranslucencyPossible tests the same condition for the availability check; the two have to
    // change together.
    if (MainWindowServices().CanMakeWindowTranslucent())
        RunHandler(route.Handler, SenderOf(route, sender));
}

using TActionRunner = void (*)(const TCommandRoute&, const std::string&, int32_t,
                               const std::string&);
using TActionCheck = bool (*)(const TCommandRoute&);

bool Never(const TCommandRoute&) { return false; }
bool Always(const TCommandRoute&) { return true; }
bool HandlerExists(const TCommandRoute& route) {
    return route.Handler != nullptr && CommandHandlers().Has(route.Handler);
}
bool HandlerAndPaintExist(const TCommandRoute& route) {
    return HandlerExists(route) && CommandHandlers().Has("FormPaint");
}
bool ListMenuExists(const TCommandRoute& route) {
    return MainWindowServices().HasListMenu(route.Menu);
}
bool MacroEditorExists(const TCommandRoute&) { return MainWindowServices().HasMacroEditor(); }
bool TranslucencyPossible(const TCommandRoute& route) {
    return HandlerExists(route) && MainWindowServices().CanMakeWindowTranslucent();
}

// Pairs what an action does with the test for whether it can be done, so a new action needs both.
struct TActionKind {
    TCommandAction Action;
    TActionRunner Run;
    TActionCheck Available;
};

// One row per kind of action, in the order of TCommandAction.
constexpr TActionKind kActionKinds[] = {
    {TCommandAction::None, RunNothing, Never},
    {TCommandAction::Handler, RunPlainHandler, HandlerExists},
    {TCommandAction::HandlerThenPaint, RunHandlerThenPaint, HandlerAndPaintExist},
    {TCommandAction::IssueButton, RunIssueButton, Always},
    {TCommandAction::ListMenu, RunListMenu, ListMenuExists},
    {TCommandAction::Sector, RunSector, HandlerExists},
    {TCommandAction::MacroEditor, RunMacroEditor, MacroEditorExists},
    {TCommandAction::CloseMainWindow, RunCloseMainWindow, Always},
    {TCommandAction::InteractiveDataGet, RunInteractiveDataGet, HandlerExists},
    {TCommandAction::TatiaiRate, RunTatiaiRate, HandlerExists},
    {TCommandAction::Translucency, RunTranslucency, TranslucencyPossible},
};

// Evaluated at compile time, because KindOf uses the action's value as the row number: two swapped
// rows would run each other's commands. It checks only the rows that exist, so an action added to
// the enum without a row still compiles.
constexpr bool KindsInActionOrder() {
    for (std::size_t i = 0; i < std::size(kActionKinds); ++i)
        if (static_cast<std::size_t>(kActionKinds[i].Action) != i) return false;
    return true;
}
static_assert(KindsInActionOrder(), "row i of kActionKinds is action i");

const TActionKind& KindOf(const TCommandRoute& route) {
    const auto index = static_cast<std::size_t>(route.Action);
    // An action value without a row falls back to row 0, which does nothing and is never
    // available.
    return index < std::size(kActionKinds) ? kActionKinds[index] : kActionKinds[0];
}

}  // namespace

void RunCommandAction(const std::string& sender, int32_t number, int32_t buttonNo,
                      const std::string& text) {
    const TCommandRoute& route = CommandRoute(number);
    KindOf(route).Run(route, sender, buttonNo, text);
}

// Looks only at the route and at what is registered. ExecuteCommand may still refuse an available
// command because of the state of the window.
bool IsCommandAvailable(int32_t number) {
    const TCommandRoute& route = CommandRoute(number);
    return KindOf(route).Available(route);
}

void ExecuteCommand(const std::string& sender, int32_t number, int32_t buttonNo,
                    const std::string& text) {
    // Returns without a beep, whereas the refusals below sound one.
    if (MainState.SuppressPaint) return;
    if (MainState.MacroRunState.UseUserCanvas || IsFullCanvasUserChartOn()) {
        WarningBeep();
        return;
    }
    TMainWindowServices& window = MainWindowServices();
    // A fault of a command ends it here: nothing may cross the event loop.
    try {
        // Open line and day-count edits are ended before the command runs, and also before the
        // mnKasoTrade refusal, so they are closed even if the command is then turned down.
        window.EnableContextMenuAutoPopup();
        window.EndLineEdit();
        window.EndHigaraEdit();
        if (MainState.mnKasoTrade) {
            // The setting is limited to the buttons that exist, so a stored value below 0 or above
            // UserToolButtonCount cannot address others.
            window.ReleaseToolButtons(
                std::clamp<int32_t>(Settings.MaxToolButtonNum, 0, UserToolButtonCount));
            WarningBeep();
            return;
        }
        RunCommandAction(sender, number, buttonNo, text);
    } catch (...) {
        WarningBeep();
    }
}

// Finds where a list menu opens. Button 0 stands for a call without a button and gets the fixed
// point (300, 50); false is returned only when a button is given but none is in use.
bool ListMenuPoint(int32_t buttonNo, int32_t& x, int32_t& y) {
    if (buttonNo == 0) {
        x = 300;
        y = 50;
        return true;
    }
    const int32_t used = UsedToolButtonCount();
    if (used == 0) return false;
    TMainWindowServices& window = MainWindowServices();
    if (buttonNo == used) {
        const TRect button = window.ToolButtonBounds(used);
        // There is no button after the 80th: its own width stands in.
        const int32_t next = used < UserToolButtonCount ? used + 1 : used;
        // The last used button has no used neighbour to take the edge from, so its right edge is
        // estimated with the next button's width: Left 500 and width 40 give x 510.
        x = button.Left + window.ToolButtonBounds(next).Width() - 30;
        y = button.Top + 50;
    } else {
        // Other buttons take the left edge of their right neighbour, less 10: a neighbour at 540
        // gives x 530. The limit keeps the neighbour's number within the existing buttons.
        const TRect next = window.ToolButtonBounds(std::min(buttonNo + 1, UserToolButtonCount));
        x = next.Left - 10;
        y = next.Top + 50;
    }
    return true;
}
