#pragma once
// "トレード・システム条件設定": the parameters of the trade systems and chart signs, one
// page each. Values are shown when the window opens and stored when it closes (there is no
// Cancel); the 3-point charge page follows the current data kind and saves and loads its
// conditions as *.CHG files. "押目買い・戻り売り条件の設定" (TUserSGNForm) is the older
// pullback window.
#include "controls/color_picker_dialog.h"
#include "signals/trade_settings.h"

#include <QDialog>

#include <array>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TColorMark;

// One 3-point charge condition's controls: SisuN (choice), SisuNP (periods), SisuNL (level).
struct TChargeControls {
    QComboBox* Sisu = nullptr;
    QLineEdit* Period = nullptr;
    QLineEdit* Level = nullptr;
    QPushButton* Del = nullptr;
};

class TTradeForm : public QDialog {
    Q_OBJECT

public:
    explicit TTradeForm(QWidget* parent = nullptr);

    TTradeFormValues Values;
    TColorPickerDialog ColorDialog1;

    QTabWidget* PageControl1 = nullptr;
    // The pages in page order (page 0 is not built); null for a page not built.
    std::array<QWidget*, TradePageCount> Pages{};
    QTabWidget* ChargeSides = nullptr;  // "買い", "売り"

    std::array<TChargeControls, 3> Buy, Sell;
    QLabel* Datakind = nullptr;
    QPushButton *DefaltBuy1Btn = nullptr, *DefaltBuy2Btn = nullptr, *DefaltSell1Btn = nullptr,
                *DefaltSell2Btn = nullptr, *SaveBtn = nullptr, *LoadBtn = nullptr;
    QLineEdit *Ido = nullptr, *SisuP = nullptr, *Alarm = nullptr;
    QComboBox* Sisu = nullptr;
    QPushButton* DefaltBtn = nullptr;
    QLineEdit *isEnvelopePara = nullptr, *isEnvelopeAddPara = nullptr, *isMACD = nullptr;
    QCheckBox* isBarChart = nullptr;
    QLineEdit* HLBandW = nullptr;
    QCheckBox* DispHLBand = nullptr;
    TColorMark *clA = nullptr, *clB = nullptr, *clC = nullptr;
    QLineEdit* Kizami = nullptr;
    QLineEdit *SumSisuNum = nullptr, *SumSisuHeikatu = nullptr, *SumSisuAlarmHigh = nullptr,
              *SumSisuAlarmLow = nullptr;
    QCheckBox* SumSisuMark = nullptr;
    QLineEdit *TripleW1 = nullptr, *TripleW2 = nullptr, *TripleW3 = nullptr, *BaseLine = nullptr;
    QCheckBox* TripleMark = nullptr;
    QLineEdit *RiskPara1 = nullptr, *RiskPara2 = nullptr, *RiskPara3 = nullptr;
    QLineEdit* CrossidoHeikinPara = nullptr;
    QLineEdit *PatternPara1 = nullptr, *PatternPara2 = nullptr;
    QLineEdit *KingPara1 = nullptr, *KingPara2 = nullptr;
    QCheckBox* isKingKeltnerBarChart = nullptr;
    QLineEdit *ThemoStatMode = nullptr, *ThemoStatBollinger = nullptr;
    QCheckBox* ThemoStatDispMode = nullptr;
    std::array<QCheckBox*, 8> Unify{};
    QPushButton *Button1 = nullptr, *Button3 = nullptr;
    QLineEdit *VolaPara1 = nullptr, *VolaPara2 = nullptr;
    QLineEdit *TrendSMApara1 = nullptr, *TrendSMApara2 = nullptr;
    QPushButton* SetSisuJokenBtn = nullptr;
    QLabel* Label159 = nullptr;
    std::array<QLabel*, 3> SampleLinks{};  // Label105, Label106, Label108 ("こちら")
    QGroupBox* TradeBox = nullptr;
    QComboBox *SelectTrade1 = nullptr, *SelectTrade2 = nullptr, *SelectTrade3 = nullptr;
    QLineEdit* CalcYear = nullptr;
    QPushButton* DoKensho = nullptr;
    QTableWidget* ResultGrid = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK

    void FormActivate();
    // Stores every page; done() calls it however the window closes.
    void FormClose();
    void DefaltSell1BtnClick(int side, int set);
    void DelBtn1Click(int side, int slot);
    void SaveBtnClick();
    void LoadBtnClick();
    void DefaltBtnClick();
    void UnifyDefaultClick(int set);
    void clAClick();
    void SetSisuJokenBtnClick();
    void SampleLinkClick(int n);
    void DoKenshoClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each edit and check box with the value it shows.
    using TEditBinding = std::pair<QLineEdit*, std::string*>;
    using TCheckBinding = std::pair<QCheckBox*, bool*>;
    std::vector<TEditBinding> EditBindings();
    std::vector<TCheckBinding> CheckBindings();
    void ShowValues();
    void ReadValues();
    void ShowCharge();
    void ReadCharge();
    bool closed_ = false;
};

extern TTradeForm* TradeForm;

class TUserSGNForm : public QDialog {
    Q_OBJECT

public:
    explicit TUserSGNForm(QWidget* parent = nullptr);

    QLineEdit* Ido = nullptr;
    QComboBox* Sisu = nullptr;
    QLineEdit* SisuP = nullptr;
    QPushButton* BitBtn1 = nullptr;   // OK
    QPushButton* DefaltBtn = nullptr;

    void BitBtn1Click();
};

extern TUserSGNForm* UserSGNForm;

// The addresses of the three sample pages, from section "TradeForm" of the main settings
// file (keys "Sample1Url" .. "Sample3Url"); only http and https addresses are opened.
std::string TradeSampleUrl(int n);

// Register the openers under "TTradeForm" and "TUserSGNForm" (ShowModalForm).
void RegisterTradeForms(QWidget* owner);
