#pragma once
// The text-list editor "テキスト管理銘柄リストの編集": text lists 1..5 side by side in one
// grid; entries added by code or by the issue search, moved by drag and drop, pasted,
// deleted, copied, and written back to their files. The logic is text_list_editor.h.
#include "lists/text_list_editor.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TTextGridModel;

class TTextListForm : public QDialog {
    Q_OBJECT

public:
    explicit TTextListForm(QWidget* parent = nullptr);

    TTextListEditor Editor;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // "リスト"
    QWidget* TabSheet2 = nullptr;  // "説明"
    QTableView* MeigaraGrid = nullptr;
    QPlainTextEdit* HelpText = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;                  // "コード入力"
    QAction* DeleteOneMeigara = nullptr;    // "指定銘柄削除"
    QAction* DeleteAllMeigara = nullptr;    // "指定リスト銘柄の全行削除"
    QAction* Find1 = nullptr;               // "全銘柄から検索後指定位置へ追加"
    QAction* PasteFromClipBord = nullptr;   // "指定位置にクリップボードから貼り付け"
    QAction* CopyToClipBoard = nullptr;     // "指定行をクリップボードへ"
    QPushButton* OKBtn = nullptr;
    QPushButton* CanselBtn = nullptr;
    QPushButton* Button1 = nullptr;  // "HELP"

    void FormActivate();
    // Presses and releases on the grid by grid cell (row 0 the titles; -1 outside).
    void MeigaraGridMouseDown(int col, int row);
    void MeigaraGridMouseUp(int col, int row);
    void MeigaraGridDblClick();
    void PasteFromClipBordClick();
    void CopyToClipBoardClick();
    void Button1Click();
    void OKBtnClick();
    void CanselBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class F>
    void Run(F&& command);
    TTextGridModel* model_ = nullptr;
    bool activated_ = false;
};
