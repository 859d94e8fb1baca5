#pragma once
// "マクロの検索・置換": the small dialog in which the macro editor asks for the text to find,
// or the text to replace and its replacement, with their options. It only fills the
// editor's search state; the command that opened it does the find or the replacement.
#include "macroui/find_replace_state.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TUserChartSubForm : public QDialog {
    Q_OBJECT

public:
    TUserChartSubForm(TFindReplaceState& state, QWidget* parent = nullptr);

    QPushButton* OKBtn = nullptr;
    QPushButton* EndBtn = nullptr;  // "ｷｬﾝｾﾙ"
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet2 = nullptr;  // "置換", page 0
    QLineEdit* OrgReplaceStr = nullptr;
    QLineEdit* ReplaceStr = nullptr;
    QCheckBox* checkWord = nullptr;
    QCheckBox* CheckReplace = nullptr;
    QCheckBox* CheckReplaceArea = nullptr;
    QWidget* TabSheet1 = nullptr;  // "検索", page 1
    QLineEdit* FindStr = nullptr;
    QCheckBox* CheckFindWord = nullptr;

    void OKBtnClick();
    void EndBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    TFindReplaceState& state_;
};
