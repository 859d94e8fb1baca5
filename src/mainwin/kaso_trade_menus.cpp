/*
 * Connects the virtual-trade commands to the main window. Their handlers go into the window's
 * command registry first; the menu items and trade buttons then carry only a handler name and a
 * sender name, and look the command up in that registry when clicked. The mode flag in MainState
 * is shared by the mode's own item and the option menu, which works out again at every opening
 * which of its items are usable.
 */
#include "mainwin/kaso_trade_menus.h"

#include "mainwin/main_form.h"
#include "pages/kaso_trade_commands.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <string>

namespace {

using C = TMainControl;

struct TItemRow {
    const char* Name;
    const char* Caption;
    const char* Handler;
};

const TItemRow kItems[] = {
    {"mnKasoNewmeigara", "   〃  新規銘柄表示", "mnKasoNewMeigaraClick"},
    {"mnKasoDataClear", "   〃  新規銘柄表示(含初期化)", "mnKasoDataClearClick"},
    {"mnKasoTesuryo", "   〃  手数料の設定", "mnKasoTesuryoClick"},
    {"mnKasoDispData", "   〃  銘柄データの表示", "mnKasoDispDataClick"},
};

const std::pair<C, const char*> kButtons[] = {
    {C::sbBuyBtn, "sbBuyBtnClick"},
    {C::sbSellBtn, "sbSellBtnClick"},
    {C::sbDotenBtn, "sbDotenBtnClick"},
};

}  // namespace

void BuildKasoTradeMenus(TMainForm& form) {
    TMainForm* window = &form;
    for (const TSenderCommand& row : KasoTradeCommands()) {
        const auto run = row.Run;
        form.CommandHandlerRegistry.Register(row.Name, [window, run](const std::string& from) {
            window->RunDisplayCommand([&run, &from] { run(from); });
        });
    }
    // The returned callable owns copies of both names, so it does not depend on the pointers
    // passed in.
    auto runner = [window](const char* handler, const char* sender) {
        return [window, name = std::string(handler), from = std::string(sender)] {
            window->CommandHandlerRegistry.Run(name, from);
        };
    };

    QAction* trade = form.MenuBar.Action(QStringLiteral("mnKasoTrade"));
    if (trade != nullptr) {
        // The item's own toggle already flipped the check; the command flips it itself.
        QObject::connect(trade, &QAction::triggered, window, [runner](bool on) {
            // With the mode off, a click arrives with on = true, so false is stored and the
            // command then turns it to true.
            MainState.mnKasoTrade = !on;
            runner("mnKasoTradeClick", "mnKasoTrade")();
        });
    }
    if (QMenu* menu = form.MenuBar.Menu(QStringLiteral("mnOptionMenu1"))) {
        // While the mode is on, only its own items of this menu are usable.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
            for (QAction* action : menu->actions()) {
                bool own = false;
                for (const char* name : KasoOwnMenuItems()) own = own || action->objectName() == QLatin1String(name);
                // The mode's own items stay usable whatever MenuItemStates says; the others need
                // its consent and the mode off.
                const bool free = MainState.MenuItemStates.IsEnabled(FromQt(action->objectName()));
                action->setEnabled(own || (free && !MainState.mnKasoTrade));
            }
        });
        // The items stand right under the mode's own item.
        const QList<QAction*> actions = menu->actions();
        // With the mode item at index 4, each new item goes before the action that was at index 5,
        // which keeps the table's order. If the mode item is missing, in another menu or last,
        // before is null and insertAction appends.
        const qsizetype at = trade != nullptr ? actions.indexOf(trade) : -1;
        QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
        for (const TItemRow& row : kItems) {
            auto* action = new QAction(ToQt(std::string(row.Caption)), menu);
            action->setObjectName(QString::fromLatin1(row.Name));
            menu->insertAction(before, action);
            QObject::connect(action, &QAction::triggered, window, runner(row.Handler, row.Name));
            // Qt toggles this item on a click, so the mark is set again from MainState at each
            // opening.
            if (std::string(row.Name) == "mnKasoDispData") {
                action->setCheckable(true);
                QObject::connect(menu, &QMenu::aboutToShow, action,
                                 [action] { action->setChecked(MainState.mnKasoDispData); });
            }
        }
    }
    for (const auto& [control, handler] : kButtons)
        if (QToolButton* button = form.Controls.Button(control))
            QObject::connect(button, &QToolButton::clicked, window,
                             runner(handler, MainControlName(control)));
}
