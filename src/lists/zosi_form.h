#pragma once
// The rights-off records editor "増減資情報の編集" of the shown issue: the records as an
// editable grid, rows inserted and deleted, OK storing them into kenri.ini; the developer
// tab "データ取得" imports a prepared split list. The logic is kenri_records.h.
#include "state/sim_grids.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TTextGridModel;

class TZosiForm : public QDialog {
    Q_OBJECT

public:
    explicit TZosiForm(QWidget* parent = nullptr);

    TTextGrid Grid{5, 31};  // ZosiGrid's cells, row 0 the titles
    int32_t ClickedRow = 0;  // the grid row last pressed, 0 none

    QTabWidget* PageControl1 = nullptr;
    QWidget* DataPage = nullptr;    // "権利落ちデータ"
    QWidget* ImportPage = nullptr;  // "データ取得", developer runs only
    QTableView* ZosiGrid = nullptr;
    QLabel* Label11 = nullptr;      // the link "株式分割等の銘柄情報はこちら"
    QLabel* Prompt = nullptr;
    QPushButton* OKbtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* InsertBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* Button14 = nullptr;  // "実行"

    void FormCreate();
    void FormActivate();
    void ZosiGridMouseDown(int viewRow);
    void InsertBtnClick();
    void DeleteBtnClick();
    void OKbtnClick();
    void Label11Click();
    void Button14Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Ends an edit in progress so that its text is in Grid.
    void CommitEdit();
    void ShowGrid();
    TTextGridModel* model_ = nullptr;
    bool activated_ = false;
};
