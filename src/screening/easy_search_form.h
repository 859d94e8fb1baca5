#pragma once
// The easy screening window "簡単検索とランキング": a thin Qt dialog over the condition
// values (TKensaku2Conditions) and their store (easy_search_store.h). It is created by
// its opener ("TKensaku2Form", ShowModalForm), run modally and released; the callers set
// MainState.Kensaku2OpenMode first (0 the menu, 1 the trade-system window: only the
// instant-profit panel, 2 the daily price addition: run the stored conditions and close).
#include "screening/easy_search_store.h"
#include "state/sim_grids.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;

class TKensaku2Form : public QDialog {
public:
    explicit TKensaku2Form(QWidget* parent);
    ~TKensaku2Form() override;

    // The activation: layout, the stored conditions read again and shown; mode 2 runs them
    // and closes the window once the run has ended.
    void FormActivarete();
    void ArrangeEasySearchLayout();
    // Refills the five indicator lists for the direction of BuySell and sets the direction's
    // captions. The lists show the stored choices, or with keepChoices the ones shown now.
    void ApplyBuySellCaptions(bool keepChoices = false);
    // Unchecks every ranking box but box k (1..13).
    void UncheckOtherRankings(int32_t k);

    void OKBtnClick();
    void AbortBtnClick();
    void BitBtn3Click();
    void BuySellClick();
    void SaveBtnClick();
    void LoadBtnClick();
    // Result page 1 or 2: copy to the clipboard, choose the output file, write the file.
    void ResultOutBtnClick(int32_t page);
    void SanshoBtnClick(int32_t page);
    void TextoutBtnClick(int32_t page);

    // The run's results: page 1 (ResultGrid) or 2 (ResultGrid2) shows the grid (row 0 the
    // column titles, rows 1.. the rows); the hit count and the state line.
    void ShowResultGrid(int32_t page, const TTextGrid& grid);
    // Both pages, their captions and the hit count as the shared results state holds them.
    void ShowEasySearchResults();
    void SetResultNum(const std::string& text);
    void SetPrompt(const std::string& text);

    // The widgets to the condition values and back (texts beside the conditions included).
    void ReadConditions(TKensaku2Conditions& c, TEasySearchFormTexts& t) const;
    void ShowConditions(const TKensaku2Conditions& c, const TEasySearchFormTexts& t);
    // The store's three routines over the widgets.
    void StoreForm();
    void LoadForm();
    void ClearForm();

    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox *JokenBox = nullptr, *KabukaBox = nullptr, *DekidakaBox = nullptr, *SinyoBox = nullptr,
              *KigyoBox = nullptr, *ChartAndSihyoBox = nullptr, *SisuBox = nullptr, *RankingBox = nullptr,
              *ipBox = nullptr;
    QPushButton *BitBtn1 = nullptr, *AbortBtn = nullptr, *BitBtn3 = nullptr, *SaveBtn = nullptr,
                *LoadBtn = nullptr, *BitBtn2 = nullptr;
    QLabel *Prompt = nullptr, *ResultNum = nullptr, *Ashi = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QButtonGroup* BuySell = nullptr;
    QCheckBox* SearchAtDataAdd = nullptr;
    QLineEdit *KabuIdo = nullptr, *DekidakaIdo = nullptr;

    // 検索範囲
    QCheckBox *ChkSijo = nullptr, *chk225 = nullptr, *chkJikasogaku = nullptr, *ChkKabuka = nullptr,
              *chkKijitu = nullptr, *chkOutChumoku = nullptr, *chkKensho = nullptr;
    QComboBox* SijoBox = nullptr;
    QCheckBox* ChkGyoshu[5] = {};       // 1..4
    QComboBox* GyoshuBox[5] = {};
    QCheckBox* ChkExGyoshu[7] = {};     // 1..6
    QComboBox* ExGyoshuBox[7] = {};
    QLineEdit *Jikasogaku = nullptr, *Kabuka = nullptr, *CalcKijitu = nullptr, *OutChumoku = nullptr,
              *KenshoKijitu = nullptr;
    // 株価と移動平均: box k (ChkKabuIdo1 .. chkKabuIdo28)
    QCheckBox* ChkKabuIdo[KabuIdoBoxCount + 1] = {};
    QLineEdit *KabuIdo7 = nullptr, *kabuIdo7Rate = nullptr, *KabuIdo8 = nullptr, *KabuIdo8Rate = nullptr,
              *KabuIdo9Rate = nullptr;
    QLabel* chkKabuIdo9Label = nullptr;
    // 出来高, 信用
    QCheckBox *chkDeki1 = nullptr, *chkDeki2 = nullptr, *chkSinyo1 = nullptr, *chkSinyo2 = nullptr;
    QLineEdit *Deki1Ido = nullptr, *Deki1Rate = nullptr, *Deki2Rate = nullptr, *sinyo1Rate = nullptr,
              *Sinyo2Rate = nullptr;
    QLabel *DekidakaLabel1 = nullptr, *DekidakaLabel2 = nullptr;
    // 企業情報: box k
    QButtonGroup* tandokurenketu = nullptr;
    QCheckBox* chkKigyo[10] = {};
    QLineEdit *kigyo1Rate = nullptr, *kigyo4Rate = nullptr, *kigyo5Rate = nullptr, *kigyo6Rate = nullptr,
              *kigyo7Rate = nullptr;
    // 指数: line k
    QCheckBox* chkSisu[SisuLineCount + 1] = {};
    QComboBox* SisuBoxes[SisuLineCount + 1] = {};
    QLineEdit* SisuRate[SisuLineCount + 1] = {};
    QButtonGroup* SisuUpDn[SisuLineCount + 1] = {};
    QButtonGroup* SisuANDOR = nullptr;
    // チャート・指標
    QCheckBox *chkItimoku = nullptr, *chkHLBand = nullptr, *chkBollin = nullptr, *chk3tencharge = nullptr,
              *ChkOshime = nullptr, *ChkModori = nullptr, *ChkRatiocator = nullptr, *chkNeriAshiUp = nullptr;
    QLineEdit *BollinRate = nullptr, *RatiocatorDate = nullptr, *RatiocatorRate = nullptr;
    QLabel* chkBollinLabel = nullptr;
    QButtonGroup* RatiocatorUpDnNo = nullptr;
    // ランキング: box k
    QCheckBox* chkRank[RankBoxCount + 1] = {};
    QLineEdit *Rank1 = nullptr, *Rank3 = nullptr, *Rank4 = nullptr;
    // インスタント・プロフィット
    QCheckBox* ipCheck[5] = {};
    // Result pages 1 and 2 (index 0 unused)
    QTableWidget* ResultGrids[3] = {};
    QLineEdit* TextOuts[3] = {};
    QPushButton *ResultOutBtns[3] = {}, *TextoutBtns[3] = {}, *SanshoBtns[3] = {};

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildTop(QWidget* page);
    void BuildJokenBox();
    void BuildKabukaBox();
    void BuildSmallBoxes();
    void BuildSisuBox();
    void BuildChartBox();
    void BuildRankingBox();
    void BuildIpBox();
    QWidget* BuildResultPage(int32_t page);
    void FillSectorBoxes();
    void FormClose();
    // Runs the conditions read from the widgets: the scan, then the watch-list menus; a run
    // that changed the direction shows it with the indicator lines' choices kept.
    void RunSearch(TKensaku2Conditions& c);

    TTextGrid results_[3];  // what pages 1 and 2 show (index 0 unused)
    QString lastFilter_;    // the open dialog's filter, shared by loading and output choice
    bool activated_ = false;
    bool closing_ = false;
};

extern TKensaku2Form* Kensaku2Form;

// Registers the opener under "TKensaku2Form" (ShowModalForm); owner is the window's parent.
// The opener keeps the main window's painting off while the window is open and makes it load
// its issue afresh after.
void RegisterKensaku2Form(QWidget* owner);

// The menu item "簡単検索とランキング" (mnMeigaraKensaku2Click): share data only; opens the
// window in mode 0 and repaints the main window after.
void MeigaraKensaku2Click();
