#pragma once
// The memo dialogs: "メモ入力" edits the shown issue's memo as free text and sets the memo
// font size and colours; "メモの全銘柄編集" shows the first three memo lines of every issue
// in one grid and writes back the edited ones. The logic is memo_edit.h.
#include "controls/color_picker_dialog.h"
#include "state/sim_grids.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TTextGridModel;

class TMemoForm : public QDialog {
    Q_OBJECT

public:
    explicit TMemoForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
    QPushButton* OKBit = nullptr;
    QPushButton* FontSizeBtn = nullptr;   // "参照" of the font size
    QPushButton* FontColorBtn = nullptr;  // "参照" of the text colour
    QPushButton* bkColorBtn = nullptr;    // "参照" of the background colour
    QLabel* FontColorLabel = nullptr;     // "フォント色"
    QLabel* bkLabel = nullptr;            // "背景色"
    TColorPickerDialog ColorDialog1;

    void FormActivate();
    void OKBitClick();
    // The font-size button: a font dialog whose size becomes the memo font size.
    void FontColorBtnClick();
    // Both colour buttons: the colour picker; the button tells which colour it sets.
    void bkColorBtnClick(QPushButton* sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowColors();
    bool activated_ = false;
};

class TEditMemoForm : public QDialog {
    Q_OBJECT

public:
    explicit TEditMemoForm(QWidget* parent = nullptr);

    TTextGrid Grid;
    QTableView* MemoGrid = nullptr;
    QLineEdit* Code = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // "ｷｬﾝｾﾙ"

    void FormCreate();
    void FormActivate();
    void CodeChange();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CommitEdit();
    TTextGridModel* model_ = nullptr;
    bool activated_ = false;
};
