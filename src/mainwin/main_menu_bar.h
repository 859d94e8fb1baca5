#pragma once
// The main window's menu bar: the sixteen top-level menus and the items that the start-up
// and the shared state name, as QActions named after the items. A checkable item and its
// MainState flag follow each other both ways.
#include <QString>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
struct TMainState;

struct TMainMenuBar {
    // Top-level menus in the bar's order, by name ("mnFileMenu" ...).
    std::vector<QMenu*> Menus;
    QMenu* Menu(const QString& name) const;
    QAction* Action(const QString& name) const;

    // Builds the menus on the bar; checkable items write their flag when toggled.
    void Build(QMenuBar* bar);
    // Sets the check marks and the captions that logic keeps in MainState.
    void ShowState();

private:
    std::vector<QAction*> actions_;
};
