#pragma once
// "ユーザー・ボタン・キーの設定": the user toolbar's buttons on the first page, the keys of
// the numbered commands on the second. Edits of the buttons show on the toolbar at once;
// OK writes both to the settings file.
#include "commands/tool_bar_setup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

class TToolBarForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int FormWidth = 643;

    explicit TToolBarForm(QWidget* parent = nullptr);

    QPushButton* OKBtn = nullptr;
    QPushButton* Button2 = nullptr;  // "ボタン数の設定(n)"
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTableWidget* ToolBarGrid = nullptr;
    QComboBox* ToolBarIndexMenu = nullptr;
    QListWidget* ToolBarMenu = nullptr;
    QLabel* ToolBarMenuLabel = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;
    QPushButton* Button1 = nullptr;  // "株銘柄検索"
    QTableWidget* KeyGrid = nullptr;

    // The grids as the logic sees them.
    const TToolBarGrid& Grid() const { return grid_; }
    TKeyGrid KeyRows() const;

    void OKBtnClick();
    void Button2Click();
    void Button1Click();
    void DeleteBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void ToolBarIndexMenuChange(int index);
    void ToolBarMenuClick(int row);
    // Selects button grid row k (1-based).
    void SelectToolBarRow(int k);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    // A click on the first page hides the function list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBarPage();
    void CreateKeyPage();
    void FillKeyGridView();
    void ShowGrid();
    void HideFunctionList();
    void GridCellChanged(int row, int column);

    TToolBarGrid grid_;
    bool filling_ = false;
};
