/*
 * Builds the watch-list, market, sector and bookmark menus, both in the main menu and in the chart
 * popup. Items are tied to their data by object name: a prefix, a list letter or number, and
 * sometimes a suffix; the same name finds an item again for its caption and tells the shared click
 * handler which entry was chosen. Fixed items are made once, many without text, and ShowCaptions
 * fills in their captions from MainState. Run-time menus are instead emptied and refilled from
 * their MainState model at each opening.
 */
#include "mainwin/list_menus.h"

#include "data/sector_names.h"
#include "lists/chumoku_commands.h"
#include "lists/list_menu_builders.h"
#include "lists/list_menu_handlers.h"
#include "platform/menu_model.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <string>

namespace {

const char kListLetters[] = "ABCDEFGHIJ";

// The list number must be 1 to 10: prefix "pmChumoku", list 3 and suffix "List" give
// "pmChumokuCList".
QString ItemName(const char* prefix, int list, const char* suffix) {
    return QString::fromLatin1(prefix) + QLatin1Char(kListLetters[list - 1]) +
           QString::fromLatin1(suffix);
}

// The caption field of each list-naming item, by the item's name pattern.
struct TCaptionRow {
    const char* Prefix;
    const char* Suffix;
    std::string TChumokuCaptions::*Caption;
};
// A naming pattern needs a row here to get its caption, because the list items are created with
// empty text.
const TCaptionRow kCaptionRows[] = {
    {"pmChumoku", "List", &TChumokuCaptions::pmChumokuList},
    {"mnWideChumoku", "", &TChumokuCaptions::mnWideChumoku},
    {"pmWideChumoku", "", &TChumokuCaptions::pmWideChumoku},
    {"mnSelectChumoku", "", &TChumokuCaptions::mnSelectChumoku},
    {"mnChumoku", "", &TChumokuCaptions::mnChumoku},
    {"pmChumoku", "", &TChumokuCaptions::pmChumoku},
    {"pmChumoku", "Only", &TChumokuCaptions::pmChumokuOnly},
    {"mnChumoku", "Del", &TChumokuCaptions::mnChumokuDel},
    {"pmChumoku", "Del", &TChumokuCaptions::pmChumokuDel},
};

}  // namespace

// The search covers the whole owner, not just the parent. A menu found that way keeps its place
// and its caption; parent and caption count only when a new one is made.
QMenu* ListSubMenu(QWidget* owner, QMenu* parent, const char* name, const char* caption) {
    if (QMenu* found = owner->findChild<QMenu*>(QString::fromLatin1(name))) return found;
    QMenu* menu = parent->addMenu(ToQt(std::string(caption)));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The model is held by reference and read at each opening, so it must outlive the menu; the calls
// in this class pass models that live in MainState.
void MirrorMenuModel(QMenu* menu, const TMenuModel& model) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &model] {
        menu->clear();
        for (const TMenuItemModel& item : model.Items) {
            // No separator is added at the top, so a first item that starts a column gets none.
            if (item.Break == TMenuBreak::BarColumn && !menu->isEmpty()) menu->addSeparator();
            QAction* action = menu->addAction(ToQt(item.Caption));
            // Only checked items are made checkable. A click may toggle the mark, but the next
            // opening rebuilds the action from the model.
            action->setCheckable(item.Checked);
            action->setChecked(item.Checked);
            if (!item.OnClick) continue;
            // The model may be rebuilt before the click arrives: the item goes with it.
            QObject::connect(action, &QAction::triggered, menu,
                             [copy = item] { copy.OnClick(copy); });
        }
    });
}

// The order matters: the submenus of the main menu come first because later items hang below them,
// and PopUpMenu1 must exist before AddRunTimeMenus and AddListChoiceItems add to it. Captions come
// last, when the named items can be found.
TListMenus::TListMenus(QMainWindow* window, QMenuBar* bar) : QObject(window) {
    QMenu* meigara = window->findChild<QMenu*>(QStringLiteral("mnMeigaraMenu"));
    if (!meigara) meigara = bar->addMenu(ToQt(std::string("銘柄")));
    QMenu* renzoku = ListSubMenu(window, meigara, "mnRenzokuMeigara", "連続");
    QMenu* fukusu = ListSubMenu(window, meigara, "mnFukusuMeigara", "複数");
    AddListItems(ListSubMenu(window, renzoku, "mnSelectChumoku", "     〃      (注目銘柄)"),
                 "mnSelectChumoku", "");
    AddListItems(ListSubMenu(window, fukusu, "mnWideChumoku", "     〃     (注目銘柄)"),
                 "mnWideChumoku", "");
    AddListItems(ListSubMenu(window, meigara, "N57", "注目銘柄の設定"), "mnChumoku", "");
    AddListItems(ListSubMenu(window, meigara, "N91", "注目銘柄の解除"), "mnChumoku", "Del");

    PopUpMenu1 = new QMenu(window);
    PopUpMenu1->setObjectName(QStringLiteral("PopUpMenu1"));
    for (int list = 1; list <= 10; ++list) {
        // The title stays blank until ShowCaptions finds this submenu by the object name set next.
        pmChumokuList[list] = PopUpMenu1->addMenu(QString());
        pmChumokuList[list]->setObjectName(ItemName("pmChumoku", list, "List"));
        MirrorMenuModel(pmChumokuList[list], MainState.pmChumokuList[list]);
        PopupMenuChumoku[list] = new QMenu(window);
        PopupMenuChumoku[list]->setObjectName(ItemName("PopupMenu", list, ""));
        MirrorMenuModel(PopupMenuChumoku[list], MainState.PopupMenuChumoku[list]);
    }
    PopUpMenu1->addSeparator();
    AddListItems(ListSubMenu(window, PopUpMenu1, "pmWideChumoku", "     〃     (注目銘柄)"),
                 "pmWideChumoku", "");
    AddListItems(ListSubMenu(window, PopUpMenu1, "ChgMenu3", "注目銘柄の設定"), "pmChumoku", "");
    AddListItems(ListSubMenu(window, PopUpMenu1, "N104", "     〃     単独設定"), "pmChumoku",
                 "Only");
    AddListItems(ListSubMenu(window, PopUpMenu1, "N90", "     〃     解除"), "pmChumoku", "Del");
    AddRunTimeMenus(window);
    AddListChoiceItems(meigara, PopUpMenu1);
    connect(PopUpMenu1, &QMenu::aboutToShow, this, &TListMenus::ShowCaptions);
    // Captions are refreshed before these menus appear, so a list renamed in MainState shows its
    // new name at the next opening.
    for (QMenu* menu : {renzoku, fukusu, meigara})
        connect(menu, &QMenu::aboutToShow, this, &TListMenus::ShowCaptions);
    ShowCaptions();
}

// The items that set or unset a list change the shown issue's membership; what the
// other list-naming items do comes with the list commands.
void TListMenus::AddListItems(QMenu* parent, const char* itemPrefix, const char* itemSuffix) {
    const QString prefix = QString::fromLatin1(itemPrefix);
    // The suffix is passed apart from the prefix, so this also covers the "Del" and "Only" items.
    // The "mnSelectChumoku", "mnWideChumoku" and "pmWideChumoku" items get no click handler here.
    const bool membership = prefix == QLatin1String("mnChumoku") || prefix == QLatin1String("pmChumoku");
    for (int list = 1; list <= 10; ++list) {
        const QString name = ItemName(itemPrefix, list, itemSuffix);
        // An item that already exists is left as it is and is not connected a second time.
        if (parent->findChild<QAction*>(name)) continue;
        QAction* action = parent->addAction(QString());
        action->setObjectName(name);
        // One handler serves all lists and tells them apart by the sender name, such as
        // "mnChumokuCDel", which the lambda keeps as its own copy.
        if (membership)
            connect(action, &QAction::triggered, this,
                    [sender = name.toStdString()] { mnChumokuAClick(sender); });
    }
}

void TListMenus::ShowCaptions() {
    QObject* window = parent();
    // Watched-sector groups: a group without a name has no item.
    for (int g = 1; g <= 30; ++g) {
        // Groups count from 1 in the item names but from 0 in the array: group 7 is "mnCg7" and
        // "pmCg7" with caption element 6.
        const std::string& caption = MainState.ChumokuGyoshuCaptions[g - 1];
        for (const char* prefix : {"mnCg", "pmCg"})
            for (QAction* action : window->findChildren<QAction*>(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(g))) {
                action->setText(ToQt(caption));
                action->setVisible(!caption.empty());
            }
    }
    for (int list = 1; list <= 10; ++list) {
        const TChumokuCaptions& captions = MainState.ChumokuCaptions[list];
        for (const TCaptionRow& row : kCaptionRows) {
            const QString name = ItemName(row.Prefix, list, row.Suffix);
            const QString text = ToQt(captions.*(row.Caption));
            // A name can belong to a submenu, as with "pmChumokuAList", or to plain actions, so
            // both kinds are looked up; names that match nothing are passed over.
            if (QMenu* menu = window->findChild<QMenu*>(name)) menu->setTitle(text);
            for (QAction* action : window->findChildren<QAction*>(name)) action->setText(text);
        }
    }
}

// "PopupMenuRireki" is returned because its parent is the window, while "pmRireki" gives null
// because it hangs directly under PopUpMenu1. An unknown name gives null too.
QMenu* TListMenus::ListPopup(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    QMenu* menu = Menu(wanted);
    // Submenus of the chart popup are not opened on their own.
    return menu && menu->parent() != PopUpMenu1 ? menu : nullptr;
}

// Searches all levels below the window, so submenus of the chart popup are found as well.
QMenu* TListMenus::Menu(const QString& name) const {
    return parent()->findChild<QMenu*>(name);
}

namespace {

// A run-time menu: its name, the caption of the chart popup's submenu (null for a
// stand-alone popup) and its model (null for bookmark list Index).
struct TRunTimeMenuRow {
    const char* Name;
    const char* SubmenuCaption;
    TMenuModel TMainState::*Model;
    int Index;
};

}  // namespace

// Creates the menus with their names only; MirrorMenuModel gives them their items when they open.
void TListMenus::AddRunTimeMenus(QMainWindow* window) {
    static const TRunTimeMenuRow rows[] = {
        {"pmBookMark1", "ブックマーク１リスト", nullptr, 1},
        {"pmBookMark2", "ブックマーク２リスト", nullptr, 2},
        {"pmBookMark3", "ブックマーク３リスト", nullptr, 3},
        {"pmRireki", "表示履歴", &TMainState::pmRireki, -1},
        {"pmTextFileList", "テキスト系列リスト", &TMainState::pmTextFileList, -1},
        {"pmUSAList", "米国株リスト", &TMainState::pmUSAList, -1},
        {"PopupMenuBook1", nullptr, nullptr, 1},
        {"PopupMenuBook2", nullptr, nullptr, 2},
        {"PopupMenuBook3", nullptr, nullptr, 3},
        {"PopupMenuRireki", nullptr, &TMainState::PopupMenuRireki, -1},
        {"PopupMenuText", nullptr, &TMainState::PopupMenuText, -1},
        {"PopupMenuUSA", nullptr, &TMainState::PopupMenuUSA, -1},
        {"PopupMenuChangeParameter", nullptr, &TMainState::PopupMenuChangeParameter, -1},
        {"PopupMenuSijo", nullptr, &TMainState::PopupMenuSijo, -1},
        {"PopupMenuGyoshu", nullptr, &TMainState::PopupMenuGyoshu, -1},
        {"PopupMenuSetChumoku", nullptr, &TMainState::PopupMenuSetChumoku, -1},
        {"PopupMenuDelChumoku", nullptr, &TMainState::PopupMenuDelChumoku, -1},
    };
    PopUpMenu1->addSeparator();
    for (const TRunTimeMenuRow& row : rows) {
        // Submenus belong to PopUpMenu1 and stand-alone popups to the window, a difference
        // ListPopup relies on.
        QMenu* menu = row.SubmenuCaption
                          ? PopUpMenu1->addMenu(ToQt(std::string(row.SubmenuCaption)))
                          : new QMenu(window);
        menu->setObjectName(QString::fromLatin1(row.Name));
        // A row with a model pointer uses it. Without one, a captioned row takes pmBookMark and an
        // uncaptioned row PopupMenuBook, both at Index. The rows with Index -1 all have a model,
        // so -1 is never used as an index.
        TMenuModel& model = row.Model          ? MainState.*(row.Model)
                            : row.SubmenuCaption ? MainState.pmBookMark[row.Index]
                                                 : MainState.PopupMenuBook[row.Index];
        MirrorMenuModel(menu, model);
    }
    // The text lists' submenus pmTextFile1List .. pmTextFile10List.
    QMenu* textLists = PopUpMenu1->addMenu(ToQt(std::string("テキスト銘柄リスト")));
    for (int n = 1; n <= 10; ++n) {
        QMenu* menu = textLists->addMenu(QString::number(n));
        menu->setObjectName(QStringLiteral("pmTextFile%1List").arg(n));
        MirrorMenuModel(menu, MainState.TextListMenus[n]);
    }
}

namespace {

using TItemHandler = void (*)(const std::string& sender);

// `count` items prefix + 1 .. prefix + count in `menu`, captioned by `caption`, each
// running `handler` with its own name.
void AddNumberedItems(QObject* owner, QMenu* menu, const char* prefix, int count,
                      const std::function<std::string(int)>& caption, TItemHandler handler) {
    // Prefix "pmG" with a count of 36 gives "pmG1" to "pmG36". The handler receives that name as
    // its sender, so names and numbering must stay in step with what it expects.
    for (int n = 1; n <= count; ++n) {
        const std::string name = prefix + std::to_string(n);
        QAction* action = menu->addAction(ToQt(caption(n)));
        action->setObjectName(QString::fromStdString(name));
        QObject::connect(action, &QAction::triggered, owner, [handler, name] { handler(name); });
    }
}

// The name is copied into both the action and the click lambda, so a caller may pass a pointer
// into a temporary string.
QAction* AddItem(QObject* owner, QMenu* menu, const char* name, const char* caption,
                 TItemHandler handler) {
    QAction* action = menu->addAction(ToQt(std::string(caption)));
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, owner,
                     [handler, sender = std::string(name)] { handler(sender); });
    return action;
}

// SijoMenuNames is read from element 0 for item 1, while GyoshuNames below is read at the item
// number itself.
std::string SijoCaption(int k) { return SijoMenuNames[k - 1]; }
std::string GyoshuCaption(int s) { return GyoshuNames[s].Str(); }
// For the watched-sector items, which ShowCaptions names later and hides while their group has no
// name.
std::string NoCaption(int) { return std::string(); }

}  // namespace

void TListMenus::AddListChoiceItems(QMenu* meigara, QMenu* popup) {
    struct TSide {
        QMenu* Menu;
        const char *Sijo, *SijoCaption, *SijoItem;
        const char *Gyoshu, *GyoshuItem;
        const char *Group, *GroupItem;
        const char *Editor, *EditorCaption;
    };
    // Both sides run the same handlers; only the item prefix, such as "mnS" or "pmSj", shows which
    // menu was clicked.
    const TSide sides[] = {
        {meigara, "mnSijoList", "銘柄リスト(市場別)", "mnS", "mnGyoshuList", "mnG",
         "mnChumokuGyoshu", "mnCg", "mnChumokuGyoshuList", "        〃         (追加注目銘柄リスト)"},
        {popup, "pmSijoList", "銘柄リスト（市場別）", "pmSj", "pmGyoshuList", "pmG",
         "pmChumokuGyoshu", "pmCg", "pmChumokuGyoshuList", "注目業種 リスト・編集"},
    };
    // The parent is the QMainWindow given to the constructor, so this cast succeeds.
    QWidget* owner = qobject_cast<QWidget*>(parent());
    for (const TSide& side : sides) {
        side.Menu->addSeparator();
        AddNumberedItems(this, ListSubMenu(owner, side.Menu, side.Sijo, side.SijoCaption), side.SijoItem,
                         10, SijoCaption, pmSj1Click);
        AddNumberedItems(this, ListSubMenu(owner, side.Menu, side.Gyoshu, "    〃      (業種別)"),
                         side.GyoshuItem, 36, GyoshuCaption, pmG1Click);
        AddNumberedItems(this, ListSubMenu(owner, side.Menu, side.Group, "     〃     (注目業種)"),
                         side.GroupItem, 30, NoCaption, pmCg1Click);
        AddItem(this, side.Menu, side.Editor, side.EditorCaption, pmChumokuGyoshuListClick);
    }
    popup->addSeparator();
    const char* const add[] = {"ﾌﾞｯｸ･ﾏｰｸ1へ追加", "    〃     2へ追加", "    〃     3へ追加"};
    const char* const del[] = {"ﾌﾞｯｸ･ﾏｰｸ1から削除", "ﾌﾞｯｸ･ﾏｰｸ２から削除", "ﾌﾞｯｸ･ﾏｰｸ３から削除"};
    // The joined name lives until the call ends, which is enough because AddItem copies it. All
    // three items share one handler, told apart by the digit in the name.
    for (int n = 1; n <= 3; ++n)
        AddItem(this, popup, ("AddBookMark" + std::to_string(n)).c_str(), add[n - 1], AddBookMark1Click);
    for (int n = 1; n <= 3; ++n)
        AddItem(this, popup, ("DelBookMark" + std::to_string(n)).c_str(), del[n - 1], DelBookMark1Click);
}
