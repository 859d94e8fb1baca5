#pragma once
// The holdings dialog "持ち株評価データ" of the shown issue: twenty rows of trades (date,
// buy or sell, price, shares, digit correction) kept with the drawn lines. The
// logic is motikabu_entries.h.
#include "state/sim_grids.h"

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;
class QTableView;
class TTextGridModel;

class TMotikabuForm : public QDialog {
    Q_OBJECT

public:
    explicit TMotikabuForm(QWidget* parent = nullptr);

    TTextGrid Grid;            // MotikabuGrid's cells, row 0 the titles
    int32_t ClickedRow = 0;    // the grid row last pressed, kept only when above 0

    QTableView* MotikabuGrid = nullptr;
    QLineEdit* LossCutEdit = nullptr;  // "ロスカットレベル(％)", hidden
    QPushButton* DeleteBtn = nullptr;  // "指定行削除"
    QPushButton* Button1 = nullptr;    // "投資管理"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void FormActivate();
    void OKBtnClick();
    void DeleteBtnClick();
    void MotikabuGridMouseDown(int viewRow);
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Ends an edit in progress so that its text is in Grid.
    void CommitEdit();
    TTextGridModel* model_ = nullptr;
    bool activated_ = false;
};
