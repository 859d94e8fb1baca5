#pragma once
// "株価データの取得と追加の詳細設定": the detail settings of the price-data acquisition and,
// after a run, the list of changed issues. Thin: it shows TKabukaDataSubView and calls
// download/kabuka_data_sub_settings.h.
#include "download/kabuka_data_sub_settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TKabukaDataSubForm : public QDialog {
    Q_OBJECT

public:
    explicit TKabukaDataSubForm(QWidget* parent = nullptr);
    ~TKabukaDataSubForm() override;

    // Fills the controls from the settings, with their change handlers quiet.
    void FormActivate();
    void BitBtn1Click();
    void sashoBtnClick();
    // The view as the controls stand.
    TKabukaDataSubView ReadView() const;

    void done(int result) override;  // FormClose

    QTabWidget* PageControl1 = nullptr;
    std::array<QCheckBox*, SubCheckBoxCount> CheckBoxes{};
    std::array<QCheckBox*, 10> WatchListBoxes{};  // CheckA .. CheckJ
    QLineEdit* TimeoutMiliSec = nullptr;
    QComboBox* FormatNo = nullptr;
    QLineEdit* KabukaJohoDrive = nullptr;
    QPushButton* sashoBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* Prompt = nullptr;
    QPlainTextEdit* MeigaraMemo = nullptr;
    QLabel* drive = nullptr;

private:
    void BuildSettingsPage(QWidget* page);
    void BuildListPage(QWidget* page);
};

// The window while it is shown; nullptr otherwise.
extern TKabukaDataSubForm* KabukaDataSubForm;

// Registers the opener under "TKabukaDataSubForm" (ShowModalForm); owner is the parent.
void RegisterKabukaDataSubForm(QWidget* owner);
