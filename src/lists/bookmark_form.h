#pragma once
// The bookmark editor "ブックマークの編集": one of the three bookmark lists at a time as a
// 40-row grid; issues put in by code or by a name search, rows moved, emptied and given a
// bar period, and the list written back. The logic is bookmark_grid.h.
#include "lists/bookmark_grid.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QTableView;
class TTextGridModel;

class TBookMarkForm : public QDialog {
    Q_OBJECT

public:
    explicit TBookMarkForm(QWidget* parent = nullptr);

    TBookMarkEditor Editor;

    QTabBar* TabControl1 = nullptr;
    QTableView* MeigaraGrid = nullptr;
    QLineEdit* MeigaraCode = nullptr;
    QLineEdit* SearchName = nullptr;
    QPushButton* KensakuBtn = nullptr;  // "検索"
    QListWidget* SearchBox = nullptr;
    QPushButton* AddBtn = nullptr;      // "〈--"
    QPushButton* DeleteBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;
    QPushButton* DayBtn = nullptr;
    QPushButton* WeekBtn = nullptr;
    QPushButton* MonthBtn = nullptr;
    QPushButton* SpaceBtn = nullptr;    // "空"
    QPushButton* OKBtn = nullptr;       // "終り"
    QPushButton* CanselBtn = nullptr;   // "ｷｬﾝｾﾙ"

    void FormActivate();
    void TabControl1Change(int tab);
    // A press on the grid selects the row under the pointer (0 outside the rows).
    void MeigaraGridMouseDown(int gridRow);
    void MeigaraCodeChange();
    void KensakuBtnClick();
    void SearchBoxClick();
    void OKBtnClick();
    void CanselBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a command of the editor and shows the grid and the selected row afterwards.
    template <class F>
    void Run(F&& command);
    void ShowGrid();
    TTextGridModel* model_ = nullptr;
    bool activated_ = false;
};
