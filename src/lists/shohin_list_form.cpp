/*
 * Lets the user edit the commodity list in a table widget and leaves the list rules to Editor.
 * Text goes two ways: ShowGrid rebuilds the widget from Editor.Grid, and ReadGrid copies typed
 * cells back. The save, delete and insert commands call ReadGrid before the Editor method, and the
 * last two end with ShowGrid. Widget row 0 is row 1 of Editor.Grid, whose titles go into the
 * header.
 */
#include "lists/shohin_list_form.h"

#include "controls/named_widgets.h"
#include "platform/text_codec.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TShohinListForm::TShohinListForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShohinListForm"));
    setWindowTitle(ToQt(std::string("商品リストの編集")));
    ShohinGrid = new QTableWidget(0, ShohinGridCols, this);
    ShohinGrid->setObjectName(QStringLiteral("ShohinGrid"));
    ShohinGrid->verticalHeader()->hide();
    ShohinGrid->verticalHeader()->setDefaultSectionSize(20);
    ShohinGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ShohinGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    const int widths[ShohinGridCols] = {48, 64, 140, 100};
    for (int c = 0; c < ShohinGridCols; ++c) {
        ShohinGrid->setColumnWidth(c, widths[c]);
        ShohinGrid->setHorizontalHeaderItem(c, new QTableWidgetItem(ToQt(Editor.Grid.At(c, 0))));
    }
    ShohinGrid->setMinimumSize(380, 400);

    SaveBtn = NamedButton(this, "SaveBtn", "保存");
    BitBtn2 = NamedButton(this, "BitBtn2", "ｷｬﾝｾﾙ");
    DeleteBtn = NamedButton(this, "DeleteBtn", "削除");
    InsertBtn = NamedButton(this, "InsertBtn", "挿入");
    NoAutoDefault(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(InsertBtn);
    buttons->addStretch(1);
    buttons->addWidget(SaveBtn);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ShohinGrid, 1);
    layout->addLayout(buttons);

    // A mouse press chooses the row for deleting and inserting; moving the cursor with the keys
    // doesn't.
    connect(ShohinGrid, &QTableWidget::cellPressed, this, [this](int row, int) { ShohinGridMouseDown(row + 1); });
    // Column 0 shows the entry's index and takes no cursor.
    connect(ShohinGrid, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        // The jump to column 1 raises this signal again, but col is then 1 and nothing follows.
        // The showing_ flag mutes it while ShowGrid fills the table.
        if (!showing_ && col == 0 && row >= 0) ShohinGrid->setCurrentCell(row, 1);
    });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    // Leaves without ReadGrid, so typed text is dropped; deletions and insertions already made
    // stay in memory.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(InsertBtn, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
}

void TShohinListForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Running Open again on a later show would rebuild the rows and lose unsaved text.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TShohinListForm::FormActivate() {
    try {
        Editor.Open();
    } catch (const std::exception&) {
    }
    ShowGrid();
}

void TShohinListForm::ShowGrid() {
    showing_ = true;
    const int rows = Editor.LastRow();
    ShohinGrid->setRowCount(rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < ShohinGridCols; ++c) {
            auto* item = new QTableWidgetItem(ToQt(Editor.Grid.At(c, r)));
            // With the enabled flag alone the index can be neither selected nor edited.
            if (c == 0) item->setFlags(Qt::ItemIsEnabled);
            // The table owns the item and deletes the one it replaces.
            ShohinGrid->setItem(r - 1, c, item);
        }
    showing_ = false;
}

void TShohinListForm::ReadGrid() {
    // Moving the cursor commits an open cell editor.
    const int row = ShohinGrid->currentRow();
    const int col = ShohinGrid->currentColumn();
    ShohinGrid->setCurrentCell(-1, -1);
    if (row >= 0) ShohinGrid->setCurrentCell(row, col);
    // Columns are read from 1 on because the entry numbers belong to Editor; a cell without an
    // item reads as blank.
    const int rows = std::min(ShohinGrid->rowCount(), Editor.LastRow());
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < ShohinGridCols; ++c) {
            const QTableWidgetItem* item = ShohinGrid->item(r - 1, c);
            Editor.Grid.Cell(c, r) = item ? FromQt(item->text()) : std::string();
        }
}

void TShohinListForm::ShohinGridMouseDown(int row) { Editor.Press(row); }

void TShohinListForm::SaveBtnClick() {
    ReadGrid();
    bool close = true;
    try {
        close = Editor.Save();
    } catch (const std::exception&) {
    }
    if (close) {
        accept();
        return;
    }
    // Save has put the refused row into SelectedRow; the cursor goes to its code cell.
    ShohinGrid->setCurrentCell(Editor.SelectedRow - 1, 1);
}

void TShohinListForm::DeleteBtnClick() {
    // Editor.Delete moves whole rows of its own grid, so text not read in first would be lost when
    // ShowGrid redraws.
    ReadGrid();
    try {
        Editor.Delete();
    } catch (const std::exception&) {
    }
    ShowGrid();
}

void TShohinListForm::InsertBtnClick() {
    ReadGrid();
    try {
        Editor.Insert();
    } catch (const std::exception&) {
    }
    // An insertion adds a row to Editor.Grid, and ShowGrid brings the widget to the new row count.
    ShowGrid();
}
