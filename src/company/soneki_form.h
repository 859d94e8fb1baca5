#pragma once
// "損益": the open positions in the contract months of the shown commodity and their profit
// or loss at each month's latest close. The window shows and edits the cells; loading,
// computing and saving are company/soneki_table.h.
#include "company/soneki_table.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class TSonekiForm : public QDialog {
    Q_OBJECT

public:
    explicit TSonekiForm(QWidget* parent = nullptr);
    ~TSonekiForm() override;

    // Loads the positions, fills the heads and computes the result row.
    void FormActivate();
    // Saves the positions to "soneki.ini"; false (with a message) when that failed.
    bool OKBtnClick();

    // The grid's cells as a table, and the table into the grid.
    TSonekiCells ReadCells() const;
    void ShowCells(const TSonekiCells& cells);

    void done(int result) override;  // FormClose

    QTableWidget* SonekiGrid = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;  // FormResize
};

// The window while it is shown; nullptr otherwise.
extern TSonekiForm* SonekiForm;

// Registers the opener under "TSonekiForm" (ShowModalForm); owner is the window's parent.
void RegisterSonekiForm(QWidget* owner);
