#pragma once
// The watched-sector group editor "注目銘柄２一覧・編集": the 30 groups as the columns of
// one grid, whose titles can be dragged into another order; members moved by drag and
// drop, added, pasted, copied and deleted through the popup menu, memos entered, and the
// group names edited in the label editor. The logic is chumoku_gyoshu_editor.h.
#include "lists/chumoku_gyoshu_editor.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TTextGridModel;

class TChumokuGyoshuForm : public QDialog {
    Q_OBJECT

public:
    explicit TChumokuGyoshuForm(QWidget* parent = nullptr);

    TChumokuGyoshuEditor Editor;

    QTableView* ChumokuGrid = nullptr;
    QMenu* ChumokuGyoshuPopupMenu = nullptr;
    QAction* N1 = nullptr;                  // "コード入力"
    QAction* Delete1 = nullptr;             // "削除"
    QAction* DeleteOneGyoshu = nullptr;     // "指定業種の全銘柄を削除"
    QAction* Copy1 = nullptr;               // "コピー（指定の１銘柄のみ）"
    QAction* N4 = nullptr;                  // "コピー（指定業種全銘柄）"
    QAction* PasteFromClipBoard = nullptr;  // "クリップボードから貼り付け"
    QAction* InputMemo = nullptr;           // "メモ入力"
    QAction* AddKensaku = nullptr;          // "銘柄検索で追加"
    QAction* SetChumoku[6] = {};            // A..E, then [0] "の解除"
    QPushButton* OKBtn = nullptr;
    QPushButton* CanselBtn = nullptr;  // "終り"
    QPushButton* BitBtn1 = nullptr;    // "業種名編集"
    QPushButton* Button1 = nullptr;    // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ"
    QLabel* MemoLabel = nullptr;
    QLabel* MemoMeigara = nullptr;
    QLabel* MemoComment = nullptr;

    void FormActivate();
    // The mouse on the grid by the cell's place and row (row 0 the titles, -1 outside).
    void ChumokuGridMouseDown(int place, int row);
    void ChumokuGridMouseUp(int place, int row);
    void ChumokuGridMouseMove(int place, int row);
    void BitBtn1Click();
    void OKBtnClick();
    // The place (1..30) a column of the grid is shown at.
    int PlaceOfColumn(int column) const;
    // The header follows Editor.Order, and the grid shows the table again.
    void ShowGrid();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormResize();
    void OrderFromHeader();
    void ToClipboard(const std::string& text);
    template <class F>
    void Run(F&& command);
    TTextGridModel* model_ = nullptr;
    QLabel* helpLabels_[3] = {};
    bool activated_ = false;
    bool movingSections_ = false;
    int hoverPlace_ = -1;
    int hoverRow_ = -1;
};
