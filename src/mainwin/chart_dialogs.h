#pragma once
// The three small chart dialogs: where and in which colours the cursor-linked price and
// date show, the N-value period, and the fixed price-scale expressions. Each is created by
// its opener, shown modally and released; the opener repaints the main window.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TDispPriceSubForm : public QDialog {
    Q_OBJECT

public:
    explicit TDispPriceSubForm(QWidget* parent);

    QTabWidget* Pages = nullptr;  // TabSheet1 "チャート内表示", TabSheet2 "欄外表示"
    QCheckBox* CheckInChart = nullptr;
    QCheckBox* CheckOutChart = nullptr;
    QCheckBox* CheckDispEndPrice = nullptr;
    QLineEdit* fontSize = nullptr;
    QPushButton* FontSizeBtn = nullptr;
    QLabel* PriceLabel = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* FontColorInLabel = nullptr;
    QPushButton* PriceFontColorBtn = nullptr;
    QPushButton* BkPriceColorBtn = nullptr;
    QPushButton* DateFontColorBtn = nullptr;
    QPushButton* bkDateColorBtn = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void CheckInChartClick();
    void CheckOutChartClick();
    // The colour of index `index` chosen with the colour picker.
    void PriceFontColorBtnClick(int index);
    void Button1Click();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;  // a click on the in-chart sample

private:
    void ShowSamples();
    void ShowPage();
    bool closed_ = false;
};

class TSisuParameterForm : public QDialog {
    Q_OBJECT

public:
    explicit TSisuParameterForm(QWidget* parent);

    QTabWidget* SisuParaControl = nullptr;  // page 1 is TabSheet2 "N値"
    QLineEdit* NValue = nullptr;
    QLabel* AshiName = nullptr;
    QPushButton* OKBtn = nullptr;

    void FormActivate();
    void SisuParaControlChange();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool activated_ = false;
};

class TMemoriForm : public QDialog {
    Q_OBJECT

public:
    explicit TMemoriForm(QWidget* parent);

    QLabel* MeigaraName = nullptr;
    QLineEdit* EachMemoriStr = nullptr;
    QLineEdit* AllMemoriStr = nullptr;
    QPushButton* OKBtn = nullptr;

    void OKBtnClick();

protected:
    void done(int result) override;
};

// The openers: create, show modally, release, repaint the main window.
void OpenDispPriceSubForm(QWidget* mainWindow);
void OpenSisuParameterForm(QWidget* mainWindow);
void OpenMemoriForm(QWidget* mainWindow);
