#pragma once
// "QuelbaHPからのデータDL": the update download window. Thin: it shows VerupState (status
// line, progress, coloured log, notice), writes the boxes and the address back, and calls
// the logic of download/verup_run.h.
#include "download/verup_state.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;

class TDataDLForm : public QDialog, public TVerupServices {
    Q_OBJECT

public:
    explicit TDataDLForm(QWidget* parent = nullptr);
    ~TDataDLForm() override;

    QTabWidget* PageControl = nullptr;
    QPushButton* OKBtn = nullptr;     // "実行"
    QPushButton* CanselBtn = nullptr; // "終り"
    QPushButton* Button1 = nullptr;   // "切断"
    QLineEdit* HPAddres = nullptr;
    QLabel* Prompt = nullptr;
    QLabel* SizePrompt = nullptr;
    QProgressBar* PromptBar = nullptr;
    QTextEdit* ShosaiMemo = nullptr;      // the log, in colour
    QPlainTextEdit* InforMemo = nullptr;  // the notice
    // ExeData, KabuData, SinyoData, ShohinData, KigyoData, TextData, CheckDate,
    // SkipPromptDLMessage, DeleteTempFolder, CutOffInterNet, UseQuelbaIniFile,
    // UseSimulation, UseMeigaraList, in this order.
    std::array<QCheckBox*, 13> Boxes{};

    void FormActivate();
    void OKBtnClick();
    void Button1Click();

    void RepaintStatus() override;
    void LogAdded(const TVerupLogLine& line) override;
    void LogCleared() override;
    void ShowNotice() override;
    void ShowPage(TVerupPage page) override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowOptions();
    void ReadOptions();
    bool activated_ = false;
};

// The window while it is open; null otherwise.
extern TDataDLForm* DataDLForm;

// Registers the opener under "TDataDLForm" (ShowModalForm): a window of its own each time,
// created over owner, shown modally and released.
void RegisterDataDLForm(QWidget* owner);
