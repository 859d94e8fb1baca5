#pragma once
// The recommended-list dialogs: the browser "売買推奨株式リストの編集" (TMinnaForm), the hand
// editor of one list (TMinSub2Form) and the fetch from the two community sites
// (TMinSub3Form). The logic is cmp_list_files.h and recommended_list_fetch.h.
#include "lists/cmp_list_files.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TTextGridModel;

class TMinnaForm : public QDialog {
    Q_OBJECT

public:
    explicit TMinnaForm(QWidget* parent = nullptr);

    TMinnaGrids Grids;

    QTableView* MinFileGrid = nullptr;
    QTableView* MinMeigaraGrid = nullptr;
    QPushButton* OwariBtn = nullptr;   // "終り"
    QPushButton* CancelBtn = nullptr;
    QPushButton* EditBtn = nullptr;    // "リスト編集"
    QPushButton* DeleteBtn = nullptr;  // "削除"

    void FormActivate();
    // A press on the file grid at its view cell.
    void MinFileGridMouseDown(int col, int viewRow);
    void OwariBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    // Shows the grids as Grids holds them.
    void ShowGrids();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TTextGridModel* fileModel_ = nullptr;
    TTextGridModel* meigaraModel_ = nullptr;
    bool activated_ = false;
};

class TMinSub2Form : public QDialog {
    Q_OBJECT

public:
    // grids: the browser's grids, which the editor reads and updates.
    explicit TMinSub2Form(TMinnaGrids& grids, QWidget* parent = nullptr);

    QLineEdit* filename = nullptr;
    QLineEdit* ListDate = nullptr;
    QLineEdit* BuyCode = nullptr;
    QLineEdit* SellCode = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void FormActivate();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMinnaGrids& grids_;
    TCmpListEdit edit_;
    bool activated_ = false;
};

class TMinSub3Form : public QDialog {
    Q_OBJECT

public:
    explicit TMinSub3Form(QWidget* parent = nullptr);

    QLineEdit* FileDate = nullptr;
    QCheckBox* GetFromKabuTech = nullptr;
    QCheckBox* GetFromMinna = nullptr;
    QLineEdit* KabuTechFileName = nullptr;
    QLineEdit* MinnaFileName = nullptr;
    QPushButton* RunBtn = nullptr;     // "実行"
    QPushButton* CancelBtn = nullptr;

    void FormActivate();
    void RunBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool activated_ = false;
};
