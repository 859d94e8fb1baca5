#pragma once
// "企業データ": the shown issue's company record, its profile on one page and its parent
// and consolidated results in two grids whose edits are written back to the company files.
#include "company/kessan_editor.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QWidget;

class TKessanForm : public QDialog {
    Q_OBJECT

public:
    explicit TKessanForm(QWidget* parent = nullptr);
    ~TKessanForm() override;

    void FormActivate();
    void InsertBtnClick();
    void DeleteBtnClick();
    void WriteBtnClick();
    void tempBtnClick();

    // The grid's cells as the logic sees them (row 0 the titles).
    TKessanGridCells Cells(const QTableWidget* grid) const;
    void SetCells(QTableWidget* grid, const TKessanGridCells& cells);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QTableWidget* KessanGrid = nullptr;
    QTableWidget* RenketuGrid = nullptr;
    QPushButton* tempBtn = nullptr;
    int32_t SelectedRow = 0;  // grid row 1..19; 0 = none

private:
    QWidget* BuildCompanyPage();
    QTableWidget* BuildGrid(QWidget* page, const char* name);
    bool readFailed_ = false;
};

// The global of the window while it is shown.
extern TKessanForm* KessanForm;

// Registers the opener under "TKessanForm" (ShowModalForm); owner is the window's parent.
void RegisterKessanForm(QWidget* owner);
