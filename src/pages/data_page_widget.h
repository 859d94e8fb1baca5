#pragma once
// The widgets of the page "ﾃﾞｰﾀ": the scroll box DataScrollBox with the page control
// DataPageControl and its sub-pages "株価" (price table and CSV export), "信用" (margin
// editor), "指数" (indicator table) and the developer's hidden "test". The tables are views
// over the grids of data_page_tables.h; the logic is in data_page.h.
#include <QScrollArea>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TDataTestPageWidget;
class TTextGridModel;

class TDataPageWidget : public QScrollArea {
public:
    explicit TDataPageWidget(QWidget* parent);

    // Entering the page: fonts, the sub-page last shown, and its fill.
    void ShowDataPage();
    // The widgets from the grids and DataPageView.
    void Refresh();

    QTabWidget* DataPageControl = nullptr;
    QLabel* MeigaraName = nullptr;
    QLabel* MeigaraCode = nullptr;
    QTableView* DataGridView = nullptr;
    QTableView* SinyoGridView = nullptr;
    QTableView* SisuGridView = nullptr;
    QLineEdit* OutFileName = nullptr;
    QPushButton* outCSVFile = nullptr;
    QPushButton* CSVFileSanshoBtn = nullptr;
    QPushButton* ReadAllFileBtn = nullptr;
    QPushButton* SinyoInsertBtn = nullptr;
    QPushButton* SinyoDeleteBtn = nullptr;
    QPushButton* SinyoAllInsertBtn = nullptr;
    QPushButton* SinyoAllDeleteBtn = nullptr;
    QPushButton* SaveSinyoBtn = nullptr;
    QPushButton* Button9 = nullptr;
    TDataTestPageWidget* TestPage = nullptr;

private:
    void DataPageControlChange();
    void ApplyFonts();
    TTextGridModel* dataModel_ = nullptr;
    TTextGridModel* sinyoModel_ = nullptr;
    TTextGridModel* sisuModel_ = nullptr;
    bool showing_ = false;
};

// Puts the page's widget on the tab sheet and joins the page-change table.
TDataPageWidget* InstallDataPage(QWidget* page);
