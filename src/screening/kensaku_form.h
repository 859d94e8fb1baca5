#pragma once
// The screening window "各種条件による銘柄検索": a thin Qt dialog over TKensakuFormState.
// It is created once, kept, and opened by every command through ShowModalForm
// ("TKensakuForm") after the command has set MainState.KensakuMode.
#include "screening/kensaku_form_state.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QButtonGroup;

class TKensakuForm : public QDialog {
public:
    explicit TKensakuForm(QWidget* parent);
    ~TKensakuForm() override;

    TKensakuFormState State;

    // The activation: the state from the settings, then into the controls.
    void FormActivate();
    void OKBtnClick();
    void CanselBtnClick();
    // The state into the controls, and the controls into the state.
    void ShowState();
    void ReadState();

    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
            *TabSheet5 = nullptr;
    QCheckBox* KensakuChk[KensakuRowCount] = {};
    QComboBox* KensakuSisu[KensakuRowCount] = {};
    QLineEdit* Keisu[KensakuRowCount] = {};
    QButtonGroup *KensakuKind1 = nullptr, *KensakuKind2 = nullptr, *KensakuSignKind = nullptr,
                 *KenshoSignKind = nullptr, *BuySellKind = nullptr;
    QComboBox *QuelbaSignKind = nullptr, *SijoName = nullptr, *GyoshuBox = nullptr;
    QPlainTextEdit* MacroMemo = nullptr;
    QLabel *SelectMacro = nullptr, *QuelbaSignKindName = nullptr, *Prompt = nullptr,
           *ResultNum1 = nullptr, *ResultNum2 = nullptr;
    QLineEdit *QuelbaSignTesuryo = nullptr, *Param1 = nullptr, *Param2 = nullptr, *KalmanW = nullptr,
              *MacdW = nullptr, *SisuSumheikatu = nullptr, *Kabuka = nullptr, *KensakuHani = nullptr,
              *CalcPriod = nullptr, *InChumoku = nullptr, *KensakuOutFname = nullptr,
              *OutToChumoku = nullptr;
    QLineEdit* KabuW[6] = {};
    QCheckBox* DispHLBand = nullptr;
    QTabWidget* KensakuOutControl = nullptr;
    QTableWidget *BuyGrid = nullptr, *SellGrid = nullptr;
    QPlainTextEdit* ErrorMemo = nullptr;
    QPushButton *OKBtn = nullptr, *CanselBtn = nullptr, *BitBtn1 = nullptr;

private:
    void ShowGrids();
    bool showing_ = false;  // controls being filled: their change handlers keep still
};

extern TKensakuForm* KensakuForm;

// Registers the opener under "TKensakuForm"; owner is the window's parent.
void RegisterKensakuForm(QWidget* owner);
