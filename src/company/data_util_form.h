#pragma once
// "株価ﾃﾞｰﾀﾕｰﾃｲﾘﾃｰ": the price-data conversion tools on five tabs. Users see only the export to
// text files; a developer run shows the import and test tools too. The window reads its
// controls into the tools' options (company/kabuka_text_export.h, company/text_to_pack.h).
#include "company/kabuka_text_export.h"
#include "company/text_to_pack.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TDataUtilForm : public QDialog {
    Q_OBJECT

public:
    explicit TDataUtilForm(QWidget* parent = nullptr);
    ~TDataUtilForm() override;  // FormDestroy: the settings into Quelba2.ini

    template <typename T>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }

    void FormActivate();
    void done(int result) override;  // FormClose first

    TKabukaExportOptions ExportOptions() const;
    TTextImportOptions ImportOptions() const;

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* ToTextMeigaraCode = nullptr;
    QLineEdit* StartDate = nullptr;
    QComboBox* SelSijo = nullptr;
    QLineEdit* OutFolder = nullptr;
    QCheckBox* MakeSubFolder = nullptr;
    QCheckBox* AddSijoCode = nullptr;
    QButtonGroup* DataShubetu = nullptr;
    QButtonGroup* Format = nullptr;
    QCheckBox* DoDate6keta = nullptr;
    QCheckBox* doExcelDateFormat = nullptr;
    QCheckBox* DoDeki1000 = nullptr;
    QLabel* ToTextPrompt = nullptr;
    QPushButton* ChgUSAData = nullptr;
    QLineEdit* ChgUsaDataName = nullptr;
    QPushButton* ChgUSABtn = nullptr;
    QLineEdit* ToKabukaMeigaraCode = nullptr;
    QLineEdit* InFolder = nullptr;
    QCheckBox* UseSubFolder = nullptr;
    QLineEdit* ChangeFname = nullptr;
    QLineEdit* NewDate = nullptr;
    QLineEdit* txtNewNumP = nullptr;
    QLineEdit* txtNewNumQ = nullptr;
    QLineEdit* txtNewNumW = nullptr;
    QLabel* ToKabukaPrompt = nullptr;
    QLineEdit* TextMeigaraName = nullptr;
    QLineEdit* OutFormat = nullptr;
    QCheckBox* Date4Keta = nullptr;
    QLabel* TextPrompt = nullptr;
    QLabel* testprompt = nullptr;

    TDataUtilRun Run;  // the stop flag and the prompt of the export

private:
    // A row of "実行", "終り" (and "中止" when Stop is named) with the prompt line below.
    struct TRunRowNames {
        const char* Ok;
        const char* Cancel;
        const char* Stop;
        const char* Prompt;
    };
    QLabel* AddRunRow(QWidget* page, QGridLayout* grid, int& row, const TRunRowNames& names,
                      void (TDataUtilForm::*run)());
    void BuildExportPage(QWidget* page);
    void BuildImportPage(QWidget* page);
    void BuildTextPage(QWidget* page);
    void OKBtn1Click();
    void TextOKBtnClick();
    void BitBtn1Click();
    void ChgUSABtnClick();
    void CancelBtn1Click();
    void ChangeFnameChange(const QString& text);
    void ShowPrompt(QLabel* label, const std::string& text);
};

// Registers the opener under "TDataUtilForm" (ShowModalForm); owner is the window's parent.
void RegisterDataUtilForm(QWidget* owner);
