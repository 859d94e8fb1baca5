/*
 * Adds the toolbar, export and import items to the main window's menus and registers how the
 * dialogs open. The openers are registered by form class name, apart from the items, which carry
 * only a click function. A menu that is not there is skipped without an error.
 */
#include "mainwin/settings_file_menu.h"

#include "commands/settings_file_commands.h"
#include "controls/dialog_runner.h"
#include "mainwin/list_menus.h"
#include "mainwin/main_form.h"
#include "mainwin/settings_exchange_forms.h"
#include "mainwin/tool_bar_form.h"
#include "platform/text_codec.h"
#include "state/main_window_services.h"

#include <QAction>
#include <QMenu>

#include <string>

namespace {

// Each opening makes the window afresh over the main window and releases it.
template <typename Form>
void RegisterOpener(const char* formClass) {
    RegisterModalForm(formClass, [] {
        // The form lives on the stack and is destroyed when the opener returns. MainForm is read
        // when the opener runs, not when it is registered.
        Form form(MainForm);
        RunModal(form);
    });
}

QAction* AddItem(QMenu* menu, const char* name, const char* caption, void (*click)()) {
    QAction* action = menu->addAction(ToQt(std::string(caption)));
    action->setObjectName(QString::fromLatin1(name));
    // The menu is the context object, so the connection ends with it.
    QObject::connect(action, &QAction::triggered, menu, [click] { click(); });
    return action;
}

}  // namespace

void BuildSettingsFileMenus(TMainForm& form) {
    RegisterOpener<TToolBarForm>("TToolBarForm");
    RegisterOpener<TExPortForm>("TExPortForm");
    RegisterOpener<TImPortForm>("TImPortForm");
    const char* customise = "ユーザー・ツールバー・キーのカスタマイズ";
    if (QMenu* settings = form.MenuBar.Menu(QStringLiteral("mnSetteiMenu"))) {
        AddItem(settings, "mnToolBarParameter", customise, &mnToolBarParameterClick);
        AddItem(settings, "mnExtport", "エクスポート", &mnExtportClick);
        AddItem(settings, "N65", "インポート", &N65Click);
    }
    if (form.ListMenus != nullptr && form.ListMenus->PopUpMenu1 != nullptr)
        AddItem(form.ListMenus->PopUpMenu1, "pmToolBarParameter", customise,
                &mnToolBarParameterClick);
}
