#pragma once
// The issue information editor "銘柄情報編集" of the shown issue (always on top): sector,
// market, trading unit and delisting mark on the tab "銘柄情報", the rights-off records on
// the tab "株式分割". The logic is meigara_info_editor.h.
#include "lists/meigara_info_editor.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TTextGridModel;

class TMeigaraForm : public QDialog {
    Q_OBJECT

public:
    explicit TMeigaraForm(QWidget* parent = nullptr);

    TMeigaraInfoEditor Editor;

    QTabWidget* PageControl1 = nullptr;
    QWidget* InfoPage = nullptr;   // "銘柄情報"
    QWidget* SplitPage = nullptr;  // "株式分割"
    QLabel* MeigaraInfo = nullptr;
    QComboBox* GyoshuBox = nullptr;
    QComboBox* Sijo = nullptr;
    QComboBox* NikkeiBox = nullptr;
    QLineEdit* BaikaiTani = nullptr;
    QCheckBox* CheckJojoHaisi = nullptr;
    QCheckBox* NotDispJojoHaisiMeigara = nullptr;
    QPushButton* DeleteAllJojoHaisi = nullptr;
    QPushButton* YahooBtn = nullptr;
    QTableView* ZosiGrid = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CanselBtn = nullptr;

    void FormActivate();
    void OKBtnClick();
    void YahooBtnClick();
    void DeleteAllJojoHaisiClick();
    // Every close, by either button or the title bar, writes the issue list.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowControls();
    void ReadControls();
    TTextGridModel* model_ = nullptr;
    bool activated_ = false;
};
