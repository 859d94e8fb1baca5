// The settings dialogs of the main window: the basic settings and the three small chart
// dialogs, their menu items, their numbered commands and their openers by class name.
#include "chart/paint_entry.h"
#include "mainwin/chart_dialogs.h"
#include "mainwin/main_form.h"
#include "mainwin/parameter_form.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <QAction>
#include <QMenu>

// Does not set MainState.ParameterPage, so the dialog opens on the page set there before; the menu
// item below sets page 0 first.
void TMainForm::ParameterClick() { OpenParameterForm(this); }

// The :: is needed: the bare name would find this member, which takes no argument.
void TMainForm::OpenDispPriceSubForm() { ::OpenDispPriceSubForm(this); }

void TMainForm::BuildSettingsDialogMenus() {
    auto add = [this](QMenu* menu, const char* name, const char* caption, const std::function<void()>& click) {
        QAction* action = menu->addAction(ToQt(std::string(caption)));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, click);
        return action;
    };
    auto parameter = [this] {
        EndLineEdit();
        // Set to 1 before the wide page is rewound and back to 0 before the layout below.
        // OpenParameterForm lays out and repaints too, but still with the 1 in place, so both are
        // done again afterwards.
        MainState.SuppressPaint = 1;
        RewindWidePage();
        MainState.ParameterPage = 0;
        OpenParameterForm(this);
        MainState.SuppressPaint = 0;
        LayoutMainWindow(true, MainState.MeigaraIndex);
        RepaintMainWindow();
    };
    auto nValue = [this] {
        // Set before the dialog opens, so that it is there for the dialog to read.
        MainState.SisuParaPageIndex = 1;
        OpenSisuParameterForm(this);
        MenuBar.ShowState();
        ShowMenuCaptions();
    };
    auto fixMemori = [this] {
        OpenMemoriForm(this);
        ShowMenuCaptions();
    };
    add(mnSetteiMenu, "mnParameter", "基本パラメーターの設定", parameter);
    QMenu* chart = MenuBar.Menu(QStringLiteral("mnChartMenu"));
    add(chart, "mnDispPriceAndDateInChart", "カーソル連動の株価、日付の表示設定", [this] { ::OpenDispPriceSubForm(this); });
    mnNValueParameter = add(chart, "mnNValueParameter", "   〃   ﾊﾟﾗﾒｰﾀｰの設定", nValue);
    add(chart, "mnFixMemoriRate", "   〃  固定目盛の設定", fixMemori);

    // By the global window, so that a registration outlives no window.
    RegisterModalForm("TParameterForm", [] { OpenParameterForm(MainForm); });
    RegisterModalForm("TSisuParameterForm", [] { OpenSisuParameterForm(MainForm); });
    RegisterModalForm("TMemoriForm", [] { OpenMemoriForm(MainForm); });
    // The local lambda is copied into the handler, which outlives this function.
    CommandHandlerRegistry.Register("mnFixMemoriRateClick", [fixMemori](const std::string&) { fixMemori(); });
}

// The captions logic keeps for the dialogs' menu items.
void TMainForm::ShowMenuCaptions() {
    // An empty caption leaves the item's text alone, and a name without an item in the window is
    // passed over, so the list may name items that were not built.
    for (const char* name : {"mnNValueParameter", "mnFixMemori", "mnFixMemoriAll"}) {
        const std::string caption = MainState.MenuItemStates.CaptionOf(name);
        if (caption.empty()) continue;
        if (QAction* action = findChild<QAction*>(QString::fromLatin1(name))) action->setText(ToQt(caption));
    }
}
