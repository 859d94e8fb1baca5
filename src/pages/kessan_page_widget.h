#pragma once
// The widgets of the financial statements page "財務": a silver scroll box with the two
// prompts, the write button and the page control PageControl2 of ten sheets. The results
// sheets show the grids that the page's logic fills; the information and statement sheets
// hold their empty grids for their fillers.
#include "pages/kessan_page.h"

#include <QScrollArea>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TKessanPageWidget : public QScrollArea {
public:
    explicit TKessanPageWidget(QWidget* parent);
    // The page became active or was resized: fonts, layout, the grids filled again.
    void ShowKessanPage();
    // The sheet's grid by its name ("KihonJohoGrid" ...), for the sub-pages' fillers.
    QTableWidget* Grid(const char* name) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* AddGrid(QWidget* sheet, const char* name, int cols, int rows);
    void BuildResultsSheet(QWidget* sheet, bool consolidated);
    void KessanScrollBoxResize();
    void ShowState();
    void ShowResultsGrid(QTableWidget* view, const TTextGrid& grid);
    void ApplyFont();

    QWidget* content_ = nullptr;
    QLabel* prompt1_ = nullptr;
    QLabel* prompt2_ = nullptr;
    QPushButton* kessanLabel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QTableWidget* kessanGrid_ = nullptr;
    QTableWidget* renketuGrid_ = nullptr;
    QPushButton* insertBtn_ = nullptr;
    QPushButton* deleteBtn_ = nullptr;
    bool showing_ = false;
};

// Puts the page on the tab sheet and registers its show handler.
TKessanPageWidget* InstallKessanPage(QWidget* page);
