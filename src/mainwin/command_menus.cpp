#include "mainwin/command_menus.h"

#include "commands/command_catalog.h"
#include "commands/command_routes.h"
#include "commands/execute_command.h"
#include "mainwin/main_menu_bar.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"

#include <QAction>
#include <QMenu>

#include <string>

namespace {

// The top-level menu of each category 1..16.
const char* const kCategoryMenus[CommandCategoryCount] = {
    "mnMeigaraMenu",   // 01
    "mnOptionMenu1",   // 02
    "mnChartMenu",     // 03
    "mnSisuMenu",      // 04
    "mnOptionMenuSign",// 05
    "mnMeigaraMenu",   // 06
    "mnMeigaraMenu",   // 07
    "mnMeigaraMenu",   // 08
    "mnMeigaraMenu",   // 09
    "mnMeigaraMenu",   // 10
    "mnDataMenu",      // 11
    "mnInternetMenu",  // 12
    "mnShohinMenu",    // 13
    "mnUtility1",      // 14
    "mnDataMenu",      // 15
    "mnMacroMenu",     // 16
    nullptr,           // 17 lists every command; no menu
};

const char* MenuOfCategory(int32_t category) {
    return category >= 1 && category <= CommandCategoryCount ? kCategoryMenus[category - 1]
                                                             : nullptr;
}

int CategoriesOfMenu(const char* menu) {
    int n = 0;
    for (const char* name : kCategoryMenus)
        if (name != nullptr && std::string(name) == menu) ++n;
    return n;
}

QAction* FindIn(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name) return action;
        if (QMenu* sub = action->menu())
            if (QAction* found = FindIn(sub, name)) return found;
    }
    return nullptr;
}

// The menu that holds the category's items: the top-level menu itself, or its submenu
// for the category (made on first use).
QMenu* CategoryMenu(QMenu* top, int32_t category) {
    if (CategoriesOfMenu(MenuOfCategory(category)) < 2) return top;
    const QString name = QStringLiteral("cat%1").arg(category, 2, 10, QLatin1Char('0'));
    for (QAction* action : top->actions())
        if (action->menu() != nullptr && action->menu()->objectName() == name) return action->menu();
    QMenu* sub = top->addMenu(ToQt(CommandCategoryName(category)));
    sub->setObjectName(name);
    return sub;
}

void RunFromMenu(const std::string& sender, int32_t number) {
    // A fault ends the command here, as every handler ends its own faults.
    try {
        RunCommandAction(sender, number, 0, std::string());
    } catch (...) {
        WarningBeep();
    }
}

}  // namespace

QAction* FindMenuAction(const TMainMenuBar& bar, const QString& name) {
    for (QMenu* menu : bar.Menus)
        if (QAction* found = FindIn(menu, name)) return found;
    return bar.Action(name);
}

void BuildCommandMenus(TMainMenuBar& bar) {
    for (int32_t category = 1; category < CommandCategoryCount; ++category) {
        QMenu* top = bar.Menu(QString::fromLatin1(MenuOfCategory(category)));
        if (top == nullptr) continue;
        for (int32_t n = 1; n <= CommandCount; ++n) {
            // The issue button (1) shows the issue of its own button's text: no menu item.
            if (n == 1 || CommandCategory(n) != category || !IsCommandAvailable(n)) continue;
            const std::string name = CommandMenuItemName(n);
            const QString qname = QString::fromLatin1(name.c_str());
            // An item that a menu already holds stays the only one.
            if (FindMenuAction(bar, qname) != nullptr) continue;
            QMenu* menu = CategoryMenu(top, category);
            QAction* action = menu->addAction(ToQt(CommandCaption(CommandCatalog[n])));
            action->setObjectName(qname);
            QObject::connect(action, &QAction::triggered, action,
                             [name, n] { RunFromMenu(name, n); });
        }
    }
}
