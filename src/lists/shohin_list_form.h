#pragma once
// The commodity list editor "商品リストの編集": code, name and tick text of each commodity,
// edited in place; entries deleted and empty ones inserted. The logic is
// shohin_list_editor.h.
#include "lists/shohin_list_editor.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class TShohinListForm : public QDialog {
    Q_OBJECT

public:
    explicit TShohinListForm(QWidget* parent = nullptr);

    TShohinListEditor Editor;

    QTableWidget* ShohinGrid = nullptr;
    QPushButton* SaveBtn = nullptr;    // "保存"
    QPushButton* BitBtn2 = nullptr;    // "ｷｬﾝｾﾙ"
    QPushButton* DeleteBtn = nullptr;  // "削除"
    QPushButton* InsertBtn = nullptr;  // "挿入"

    void FormActivate();
    void ShohinGridMouseDown(int row);
    void SaveBtnClick();
    void DeleteBtnClick();
    void InsertBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The grid's cells into Editor.Grid, and back.
    void ReadGrid();
    void ShowGrid();
    bool activated_ = false;
    bool showing_ = false;
};
