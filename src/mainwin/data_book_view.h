#pragma once
// The data book's "ﾘｽﾄ" tab with its list tree, the data book's tab change and the press
// on the indicator image: the window's side of the list tree, which mirrors
// MainState.TreeView1 and hands clicks and keys to the tree's logic.
#include <QObject>

#include <functional>

class QLabel;
class QTabWidget;
class QTreeWidget;
class QWidget;

class TDataBookView : public QObject {
    Q_OBJECT

public:
    // Fills `listPage` (the "ﾘｽﾄ" tab of `dataBook`) with the label and the tree.
    // `changed` runs after a tab change or a press on `sisuBox` changed the window's state.
    TDataBookView(QTabWidget* dataBook, QWidget* listPage, QWidget* sisuBox,
                  std::function<void()> changed);

    QLabel* Label1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    // Shows MainState.TreeView1 afresh.
    void ShowTree();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* dataBook_;
    QWidget* sisuBox_;
    std::function<void()> changed_;
    bool showing_ = false;
};
