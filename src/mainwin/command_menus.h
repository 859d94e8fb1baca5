#pragma once
// The numbered commands in the main menu: each command whose handler the window has
// becomes an item of the top-level menu of its category, captioned from the catalog.
struct TMainMenuBar;
class QAction;
class QMenuBar;
class QString;

// Adds the items of the available commands that no menu holds yet (a second call adds
// only what became available since). A top-level menu with several categories gets one
// submenu per category, titled with the category's name. An item runs its command as a
// menu item does, with itself as the sender unless the command names another.
void BuildCommandMenus(TMainMenuBar& bar);

// The item of that name anywhere in the bar's menus and their submenus, or null.
QAction* FindMenuAction(const TMainMenuBar& bar, const QString& name);
