/*
 * Appends a table of items to menus that already exist and wires the code search box. Items()
 * lists the rows, MenuOf finds each row's menu, and the loop turns the row into an action that
 * runs its handler by name inside RunDisplayCommand. The menu bar, the list menus and the controls
 * must be built before this runs, because a row whose menu is not found is skipped without a
 * message.
 */
#include "mainwin/issue_menus.h"

#include "commands/command_handlers.h"
#include "mainwin/list_menus.h"
#include "mainwin/main_form.h"
#include "pages/code_search_box.h"
#include "pages/issue_attribute_commands.h"
#include "pages/issue_web_pages.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <string>
#include <vector>

namespace {

struct TIssueItem {
    std::string Menu;  // a menu of the bar, a submenu by name, or "PopUpMenu1"
    std::string Name;
    std::string Caption;
    std::string Handler;  // empty: the item has no action
    // When set, the item is checkable and its tick follows this flag, which has to live as long as
    // the menu.
    bool* Check;
};

// Items are appended in this order, and it matters: captions with "〃" repeat the words of the item
// above them. The market items share one handler, so the sender's name is what tells them apart.
std::vector<TIssueItem> Items() {
    std::vector<TIssueItem> items;
    for (const TMarketItem& m : MarketItems) items.push_back({"mnMeigaraMenu", m.Name, m.Caption, "mnChgTosho1Click", nullptr});
    const TIssueItem fixed[] = {
        {"mnMeigaraMenu", "N2253001", "　　　〃　　　日経225/300の指定", "N2253001Click", nullptr},
        {"mnMeigaraMenu", "N2253002", "　　　〃　　　信用/貸借の指定", "N2253002Click", nullptr},
        {"mnMeigaraMenu", "mnJojohaishiShitei", "　　　〃　　　上場廃止銘柄の指定", "mnJojohaishiShiteiClick", nullptr},
        {"mnMeigaraMenu", "N83", "　　　〃　　　売買単位の変更", "N83Click", nullptr},
        {"mnMeigaraMenu", "N101", "　　　〃　　　業種の指定", "N101Click", nullptr},
        {"mnMeigaraMenu", "N105", "現表示銘柄の過去データの削除", "N105Click", nullptr},
        {"mnMeigaraMenu", "mnEditTextList", "        〃         (テキスト銘柄リスト)", "mnEditTextListClick", nullptr},
        {"mnRenzokuMeigara", "mnSelectUser", "     〃      (ユーザー条件)", "mnSelectUserClick", nullptr},
        {"mnChartMenu", "mnCompMeigaraNo", "　〃　比較銘柄の指定", "mnCompMeigaraNoClick", nullptr},
        {"mnChartMenu", "mnDispCompMeigaraChart", "サヤ銘柄チャートの表示", "mnDispCompMeigaraChartClick",
         &MainState.mnDispCompMeigaraChart},
        {"mnDataMenu", "mnMeigaraListToAllData", "銘柄リストと各種データを纏めてリンク", "mnMeigaraListToAllDataClick",
         nullptr},
        {"mnDataMenu", "mnKabukaBoard", "株価ボード(ザラ場対応)", "", nullptr},
        {"mnDataMenu", "mnDispSikiho", "四季報CD-ROMの起動", "", nullptr},
        {"mnInternetMenu", "mnNicchuAshi", "日中足のチャート(Quick)", "mnNicchuAshiClick", nullptr},
        {"mnOtherMenu", "QuelbaHP1", "ＱｕｅｌｂａのHP(メイン)", "QuelbaHP1Click", nullptr},
        {"mnOtherMenu", "N99", "       〃      (ダウンロード)", "N99Click", nullptr},
    };
    items.insert(items.end(), std::begin(fixed), std::end(fixed));
    // The user's pages go into both the internet menu and the pop-up menu. The prefix keeps the
    // names distinct: n = 1 gives mnUserInternet1 in one and pmUserInternet1 in the other, both
    // run by the same handler.
    for (const char* menu : {"mnInternetMenu", "PopUpMenu1"}) {
        const std::string prefix = std::string(menu) == "PopUpMenu1" ? "pmUserInternet" : "mnUserInternet";
        for (int32_t n = 1; n <= UserInternetItemCount; ++n)
            items.push_back({menu, prefix + std::to_string(n), UserInternetCaption(n), "mnUserInternet1Click", nullptr});
    }
    return items;
}

// The pop-up menu is not part of the bar and comes from ListMenus, if that exists. Other names are
// tried as a top-level menu first, then as a submenu at any depth below the form.
QMenu* MenuOf(TMainForm& form, const std::string& name) {
    if (name == "PopUpMenu1") return form.ListMenus != nullptr ? form.ListMenus->PopUpMenu1 : nullptr;
    const QString objectName = QString::fromLatin1(name.c_str());
    if (QMenu* menu = form.MenuBar.Menu(objectName)) return menu;
    return form.findChild<QMenu*>(objectName);
}

}  // namespace

// Each call appends the whole table again without looking for items already there, so it is meant
// to run once per window.
void BuildIssueMenus(TMainForm& form) {
    TMainForm* window = &form;
    for (const TIssueItem& item : Items()) {
        QMenu* menu = MenuOf(form, item.Menu);
        if (menu == nullptr) continue;
        QAction* action = menu->addAction(ToQt(item.Caption));
        action->setObjectName(QString::fromLatin1(item.Name.c_str()));
        if (item.Check != nullptr) {
            action->setCheckable(true);
            bool* check = item.Check;
            // The flag is read at every opening of the menu, since it can change elsewhere. A
            // click flips the tick by itself; the next opening brings it back to the flag's value.
            QObject::connect(menu, &QMenu::aboutToShow, action, [action, check] { action->setChecked(*check); });
        }
        if (item.Handler.empty()) continue;
        // Handler and name are copied into the closure because the list from Items() is gone once
        // the loop ends. With the form as context, the connection ends when the form does.
        QObject::connect(action, &QAction::triggered, &form, [window, handler = item.Handler, sender = item.Name] {
            window->RunDisplayCommand([&handler, &sender] { CommandHandlers().Run(handler, sender); });
        });
    }
    // The code box: a typed code jumps at once, Enter searches a name.
    QLineEdit* box = form.Controls.sbSearchCode;
    if (box == nullptr) return;
    box->setToolTip(ToQt(std::string("コード４桁を入力。")));
    // textEdited reports typing only, so text set by the program does not start a jump.
    QObject::connect(box, &QLineEdit::textEdited, &form, [window](const QString& text) {
        window->RunDisplayCommand([text] { sbSearchCodeChange(FromQt(text)); });
    });
    QObject::connect(box, &QLineEdit::returnPressed, &form, [window, box] {
        // The text is taken before the command starts, so a command that changes the box does not
        // alter what is searched.
        const std::string text = FromQt(box->text());
        window->RunDisplayCommand([text] { sbSearchCodeKeyDown(text); });
    });
}
