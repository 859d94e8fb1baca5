// The items and the button that open the dialogs of the issue lists.
#include "lists/gyoshu_rate_rank.h"
#include "lists/list_dialogs.h"
#include "mainwin/main_form.h"
#include "pages/before_cmp_file.h"
#include "pages/sihyo_compare.h"
#include "platform/text_codec.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <string>

namespace {

QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(ToQt(std::string(caption)));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

void TMainForm::OpenMemoForm() { ::OpenMemoForm(); }

void TMainForm::BuildListDialogMenus() {
    RegisterListDialogs(this);
    InstallBeforeCmpNameHooks();
    if (QToolButton* search = Controls.Button(TMainControl::sbSearchName))
        connect(search, &QToolButton::clicked, this, [] { SearchNameClick(); });
    QMenu* meigara = MenuBar.Menu(QStringLiteral("mnMeigaraMenu"));
    struct TItem {
        const char* Menu;  // a submenu of 銘柄, or the menu itself
        const char* Name;
        const char* Caption;
        void (*Click)();
    };
    const TItem items[] = {
        {"mnRenzokuMeigara", "mnSetUser", "     〃      (　　　〃　　　条件設定)", &SetUserClick},
        {"mnFukusuMeigara", "mnWideSetUser", "     〃     (   〃   パレメータ)", &SetUserClick},
        {"mnMeigaraMenu", "mnZosijoho", "　　　〃　　　増減資(株式分割)情報の変更", &ZosijohoClick},
        {"mnDataMenu", "mnEditMemo", "MEMO全銘柄編集", &EditMemoClick},
    };
    for (const TItem& item : items) {
        QMenu* menu = findChild<QMenu*>(QString::fromLatin1(item.Menu));
        if (menu == nullptr) menu = meigara;
        if (menu == nullptr) continue;
        QAction* action = AddItem(menu, item.Name, item.Caption);
        connect(action, &QAction::triggered, this, [click = item.Click] { click(); });
    }
    // The rights-off editor is also numbered command 190.
    CommandHandlerRegistry.Register("mnZosijohoClick", [](const std::string&) { ZosijohoClick(); });
    // The sector view picks the best or worst six through the ranking of the selection
    // window's logic.
    SetSectorRankingHooks(TSectorRankingHooks{SelectUpRateGyoshu, SelectDownRateGyoshu});
}
