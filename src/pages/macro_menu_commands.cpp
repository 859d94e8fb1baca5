/*
 * Turns clicks on the macro menu into matching changes of settings flags and check marks, then
 * repaints so that the chart shows the new choice. Several handlers read which chart, display,
 * macro or simulation is meant from the digits that end the sender's name, so one function serves
 * a whole family of items. Where a display mode is refused, that happens before any state changes.
 * The editor commands share one function that holds painting back while the editor is open. The
 * table at the end ties handler names to these functions.
 */
#include "pages/macro_menu_commands.h"

#include "chart/main_layout.h"
#include "chart/menu_captions.h"
#include "chart/page_handlers.h"
#include "chart/show_meigara_chart.h"
#include "platform/message_handler.h"
#include "state/main_window_services.h"

using namespace command_steps;
using namespace page_steps;

namespace {

TMainState& M() { return MainState; }
TSettingsRec& S() { return Settings; }

bool MultiIssueDisplay() { return S().DispMode == 4; }

// The user-indicator and simulation commands also stay off while a full-canvas chart is on.
bool CanvasOrWideRefused() { return Refuse(IsFullCanvasUserChartOn() || MultiIssueDisplay()); }

// The number (1..5) that ends a sender's name, or 0.
int32_t TrailingDigit(const std::string& sender, size_t fromEnd = 1) {
    // fromEnd counts back from 1 for the last character: "mnUser23" gives 3 for 1 and 2 for 2. A
    // name that is too short, or a character outside 1 to 5, gives 0, which the callers take as no
    // item.
    if (sender.size() < fromEnd) return 0;
    const char c = sender[sender.size() - fromEnd];
    return c >= '1' && c <= '5' ? c - '0' : 0;
}

// The flags are separate settings fields, so a pointer table lets them be reached by number. Slot
// 0 is null: k must be 1 to 5, and callers rule out 0 first.
bool& UserChartFlag(int32_t k) {
    bool* const flags[6] = {nullptr, &S().UserChart1Flag, &S().UserChart2Flag, &S().UserChart3Flag,
                            &S().UserChart4Flag, &S().UserChart5Flag};
    return *flags[k];
}

bool& SgnUserFlag(int32_t k) {
    bool* const flags[6] = {nullptr, &S().SgnUser1Flag, &S().SgnUser2Flag, &S().SgnUser3Flag,
                            &S().SgnUser4Flag, &S().SgnUser5Flag};
    return *flags[k];
}

int32_t& UserSisuMacro(int32_t display) {
    int32_t* const fields[6] = {nullptr, &S().UserSisuNo1, &S().UserSisuNo2, &S().UserSisuNo3,
                                &S().UserSisuNo4, &S().UserSisuNo5};
    return *fields[display];
}

bool AnyUserChartOn() {
    for (int32_t k = 1; k <= 5; ++k)
        if (M().mnUserChart[k]) return true;
    return false;
}

// The remembered issue position of the data kinds that keep one.
int32_t* RememberedIssue(uint8_t kind) {
    switch (kind) {
        case 0: return &S().UNoBefore;
        case 3: return &S().QNoBefore;
        case 6: return &S().CNoBefore;
        case 7: return &S().TNoBefore;
        default: return nullptr;
    }
}

}  // namespace

void UserChartClick(const std::string& sender) {
    const int32_t k = TrailingDigit(sender);
    if (k == 0 || Refuse(MultiIssueDisplay())) return;
    try {
        TMainState& m = M();
        Window().ShowChartPage();
        m.SuppressPaint = 0;
        // The new state comes from the check mark, not from the settings flag; both are then
        // written together so they agree.
        const bool on = !m.mnUserChart[k];
        m.mnUserChart[k] = UserChartFlag(k) = on;
        if (!on || S().MultiUserChartFlag) AbortMacroRun();
        // Without the multi-chart switch the charts exclude each other: with chart 1 on, a click
        // on 3 leaves only 3 on.
        if (on && !S().MultiUserChartFlag)
            for (int32_t other = 1; other <= 5; ++other)
                if (other != k) m.mnUserChart[other] = UserChartFlag(other) = false;
        if (!AnyUserChartOn()) {
            // The chart takes the whole height again.
            m.UseGraphCanvas = false;
            Window().LayoutMainWindow(true, m.MeigaraIndex);
            LayoutSisuPanes(m.MeigaraIndex);
        }
        m.SuppressPaint = 0;
        Window().ShowMeigaraChart();
    } catch (...) {
    }
}

void MultUserChartClick() {
    S().MultiUserChartFlag = !S().MultiUserChartFlag;
    Repaint();
}

void UserSisuItemClick(const std::string& sender) {
    // "mnUser" + display + macro.
    const int32_t display = TrailingDigit(sender, 2);
    const int32_t macro = TrailingDigit(sender);
    if (display == 0 || macro == 0 || CanvasOrWideRefused()) return;
    Window().ShowChartPage();
    M().SuppressPaint = 0;
    // The items of one display act as a single choice: "mnUser23" checks item 3 of display 2 and
    // clears its other four.
    for (int32_t item = 1; item <= 5; ++item) M().mnUser[display][item] = item == macro;
    UserSisuMacro(display) = macro;
    RefreshUserSisuItems();
    Repaint();
}

void SelectSGNUserDisplay(int32_t n) {
    TMainState& m = M();
    S().SignFlags[1] = false;
    m.mnSGNQuelba = false;
    S().DispTankiSignFlag = false;
    m.mnDispTankiSign = false;
    // Only when partial loading was on is the loaded data forgotten and the range start put back
    // to 0.
    if (m.mnReadDataWithinChart) {
        m.mnReadDataWithinChart = false;
        S().ReadDataWithinChartFlag = false;
        ForgetLoaded();
        S().RangeStartDno = 0;
    }
    // All five are cleared first, so at most one stays checked; n = 7 then checks simulation 3.
    for (int32_t k = 1; k <= 5; ++k) m.mnSGNUser[k] = SgnUserFlag(k) = false;
    if (n >= 5 && n <= 9) m.mnSGNUser[n - 4] = SgnUserFlag(n - 4) = true;
}

void SGNUserClick(const std::string& sender) {
    const int32_t k = TrailingDigit(sender);
    if (k == 0 || CanvasOrWideRefused()) return;
    TMainState& m = M();
    m.SuppressPaint = 0;
    const bool on = !m.mnSGNUser[k];
    m.mnSGNUser[k] = SgnUserFlag(k) = on;
    if (on) {
        // The call clears all simulations, this one too, and checks it again: k = 2 passes 6, and
        // 6 - 4 is 2.
        SelectSGNUserDisplay(k + 4);
    } else if (int32_t* remembered = RememberedIssue(S().DataKind)) {
        *remembered = 0;
    }
    Repaint();
}

void EditMacroClick(int32_t macroKind) {
    const bool userSisu = macroKind == 2;
    const bool scan = macroKind == 4 || macroKind == 5;
    if (userSisu ? CanvasOrWideRefused() : Refuse(MultiIssueDisplay())) return;
    if (scan && S().DataKind != 3) {
        ShowMessage("株価データ専用です。");
        return;
    }
    try {
        TMainState& m = M();
        Window().EndLineEdit();
        // Painting stays off while the editor is open. Every way out from here must set this back
        // to 0, which is why the catch block does so too.
        m.SuppressPaint = 1;
        m.MacroKind = macroKind;
        m.MacroSubKind = 0;
        Window().ShowMacroEditor();
        // The user chart, search and back-test commands drop the loaded data and return to the
        // chart page; the user indicator keeps both as they are.
        if (!userSisu) {
            ForgetLoaded();
            S().RangeStartDno = 0;
        }
        m.SuppressPaint = 0;
        if (macroKind == 4) Window().RebuildTextListMenus();
        if (!userSisu) Window().ShowChartPage();
        Repaint();
    } catch (...) {
        // The user-indicator editor swallows its faults; the others end here as well.
        M().SuppressPaint = 0;
    }
}

const std::vector<TSenderCommand>& MacroMenuCommands() {
    static const std::vector<TSenderCommand> rows = [] {
        std::vector<TSenderCommand> r = {
            {"mnUserChart1Click", UserChartClick},
            Command("mnMultUserChartClick", MultUserChartClick),
            {"mnSGNUser1Click", SGNUserClick},
            {"mnEditUserChartClick", [](const std::string&) { EditMacroClick(1); }},
            {"mnEditUserSisuClick", [](const std::string&) { EditMacroClick(2); }},
            {"mnSimKensakuClick", [](const std::string&) { EditMacroClick(4); }},
            {"mnSimBackTestClick", [](const std::string&) { EditMacroClick(5); }},
        };
        static const char* const families[5] = {"mnUser11Click", "mnUser21Click", "mnUser31Click",
                                                "mnUser41Click", "mnUser51Click"};
        // The five items of a display share the handler named after its first item; the sender's
        // name tells them apart.
        for (const char* name : families) r.push_back({name, UserSisuItemClick});
        return r;
    }();
    return rows;
}
