#pragma once
// "企業決算データ": creating the company files, importing company and earnings files,
// linking the issue list with the company file, the developer's forecast page and the
// conversion of the earnings-data site's lists. The work is done by the company-file
// routines; the window reads its fields into them.
#include "company/kigyo_import.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TKigyoForm : public QDialog {
    Q_OBJECT

public:
    explicit TKigyoForm(QWidget* parent = nullptr);
    ~TKigyoForm() override;

    void FormActivate();
    TKigyoImportPage ImportPage() const;

    void MakeKigyoFileOPBtnClick();
    void DataInOKBtnClick();
    void LinkOKBtnClick();
    void KessanBtnClick(int n);  // 1..3
    void KigyoBtn1Click();
    void Button1Click();
    void KigyoDataHPClick();
    void BitBtn2Click();
    void InputBtnClick();
    void OkBtnClick();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QLineEdit* MakeKigyoDir = nullptr;
    QLineEdit* SanshoKigyoFile = nullptr;
    QLabel* MakekigyoPrompt1 = nullptr;
    QLabel* makekigyoprompt2 = nullptr;
    QLineEdit* GDateF[3] = {};
    QLineEdit* KDateF = nullptr;
    QLineEdit* kessanTextForm = nullptr;
    QLineEdit* KigyoTextForm = nullptr;
    QLabel* KigyoPrompt = nullptr;
    QPushButton* KigyoDataHP = nullptr;
    QPushButton* ChangeDataBtn = nullptr;
    QLineEdit* LinkDrive = nullptr;
    QLineEdit* LinkFile = nullptr;
    QLabel* LinkPrompt1 = nullptr;
    QLabel* LinkPrompt2 = nullptr;
    QPlainTextEdit* NewGyosekiMemo = nullptr;
    QLineEdit* OutFName = nullptr;
    QLineEdit* InputFile = nullptr;
    QLabel* SitePrompt = nullptr;

private:
    QWidget* BuildMakePage();
    QWidget* BuildImportPage();
    QWidget* BuildLinkPage();
    QWidget* BuildTempPage();
    QWidget* BuildSitePage();
    // The follow-up of a finished run: the shown issue is loaded again.
    void Finish(bool keepOpen);
    void CloseAndRepaint();
};

// The global of the window while it is shown.
extern TKigyoForm* KigyoForm;

// Registers the opener under "TKigyoForm" (ShowModalForm); owner is the window's parent.
void RegisterKigyoForm(QWidget* owner);
