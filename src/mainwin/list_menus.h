#pragma once
// The main window's list menus: the items that name a watch list (main menu and chart
// popup) and the run-time menus, which mirror their models in MainState
// each time they open.
#include <QObject>

#include <string>

class QMainWindow;
class QMenu;
class QMenuBar;
class QAction;
class QWidget;
struct TMenuModel;

// The submenu `name` of `parent`, made with `caption` when the window has none yet.
QMenu* ListSubMenu(QWidget* owner, QMenu* parent, const char* name, const char* caption);

// Fills `menu` from `model` whenever it opens: a column start with a bar shows as a
// separator, one without as nothing (QMenu has no columns).
void MirrorMenuModel(QMenu* menu, const TMenuModel& model);

class TListMenus : public QObject {
    Q_OBJECT

public:
    // Builds the button and menus on the window; `bar` holds the main menus.
    TListMenus(QMainWindow* window, QMenuBar* bar);

    QMenu* PopUpMenu1 = nullptr;      // the chart popup
    // Member popups PopupMenuA..J and the chart popup's submenus pmChumokuAList..JList
    // (lists 1..10, element 0 unused).
    QMenu* PopupMenuChumoku[11] = {};
    QMenu* pmChumokuList[11] = {};
    // The chart popup's submenu or a stand-alone popup of that name ("pmRireki",
    // "PopupMenuBook1", "PopupMenuUSA" ...), or null.
    QMenu* Menu(const QString& name) const;

    // Sets the list-naming captions from MainState.
    void ShowCaptions();
    // The stand-alone list popup of that name ("PopupMenuA" ..), or null.
    QMenu* ListPopup(const std::string& name) const;

private:
    void AddRunTimeMenus(QMainWindow* window);
    // The market, sector and watched-sector items, the group editor and, in the chart
    // popup, the bookmark commands.
    void AddListChoiceItems(QMenu* meigara, QMenu* popup);
    // The ten items `itemPrefix` + letter + `itemSuffix` in `parent`.
    void AddListItems(QMenu* parent, const char* itemPrefix, const char* itemSuffix);
};
