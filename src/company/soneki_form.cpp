/*
 * Keeps a grid widget and a TSonekiCells table in step and leaves loading, calculation and saving
 * to the functions of soneki_table. On activation the grid is read into a table,
 * SonekiFormActivate changes it, and the table goes back into the grid. OK reads the grid afresh,
 * so what is saved is what the user sees, and closes the window only when the save succeeded.
 * Whichever way the dialog ends, done stores its placement first.
 */
#include "company/soneki_form.h"

#include "controls/modal_form_opener.h"
#include "controls/form_placement.h"
#include "controls/named_widgets.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

TSonekiForm* SonekiForm = nullptr;

TSonekiForm::TSonekiForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SonekiForm"));
    setWindowTitle(ToQt(std::string("損益")));
    resize(760, 420);
    OKBtn = NamedButton(this, "OKBtn", "OK");
    BitBtn2 = NamedButton(this, "BitBtn2", "ｷｬﾝｾﾙ");
    BitBtn3 = NamedButton(this, "BitBtn3", "１行挿入");
    BitBtn4 = NamedButton(this, "BitBtn4", "１行削除");
    int x = 8;
    for (QPushButton* button : {OKBtn, BitBtn2, BitBtn3, BitBtn4}) {
        button->setGeometry(x, 12, 90, 28);
        x += 100;
    }
    NoAutoDefault(this);
    // Every cell the table addresses is shown: the month columns 1..12 and the result row,
    // which lies up to two rows below row 100.
    SonekiGrid = new QTableWidget(TSonekiCells::Rows, TSonekiCells::Cols, this);
    SonekiGrid->setObjectName(QStringLiteral("SonekiGrid"));
    SonekiGrid->horizontalHeader()->setVisible(false);
    SonekiGrid->verticalHeader()->setVisible(false);
    SonekiGrid->verticalHeader()->setDefaultSectionSize(20);
    SonekiGrid->horizontalHeader()->setDefaultSectionSize(80);
    SonekiGrid->setColumnWidth(0, 90);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // A failed save keeps the window open with the user's cells.
        if (OKBtnClick()) accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TSonekiForm::~TSonekiForm() {
    // Another instance may have taken over the pointer, so it is cleared only while it still names
    // this one.
    if (SonekiForm == this) SonekiForm = nullptr;
}

TSonekiCells TSonekiForm::ReadCells() const {
    TSonekiCells cells;
    for (int32_t row = 0; row < TSonekiCells::Rows; ++row)
        for (int32_t col = 0; col < TSonekiCells::Cols; ++col)
            if (const QTableWidgetItem* item = SonekiGrid->item(row, col))
                cells.Set(col, row, FromQt(item->text()));
    return cells;
}

void TSonekiForm::ShowCells(const TSonekiCells& cells) {
    for (int32_t row = 0; row < TSonekiCells::Rows; ++row)
        for (int32_t col = 0; col < TSonekiCells::Cols; ++col) {
            const std::string& text = cells.At(col, row);
            QTableWidgetItem* item = SonekiGrid->item(row, col);
            // No item is created for a blank cell, but an item that already exists is still
            // overwritten with the empty text, so old contents vanish.
            if (item == nullptr && text.empty()) continue;
            if (item == nullptr) {
                item = new QTableWidgetItem;
                SonekiGrid->setItem(row, col, item);
            }
            item->setText(ToQt(text));
        }
}

void TSonekiForm::FormActivate() {
    // Declared outside the try, so whatever was loaded or computed before a fault still reaches
    // the grid.
    TSonekiCells cells = ReadCells();
    try {
        SonekiFormActivate(cells);
    } catch (...) {
        ShowMessage(CurrentFaultText());
    }
    ShowCells(cells);
}

bool TSonekiForm::OKBtnClick() {
    if (SonekiOkClick(ReadCells())) return true;
    ShowMessage(SonekiIniPath() + "を保存できませんでした。");
    return false;
}

void TSonekiForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The grid starts below the buttons, which end at 40, and keeps 2 pixels free at each side and
    // 4 at the bottom.
    SonekiGrid->setGeometry(2, 50, width() - 4, height() - 54);
}

void TSonekiForm::done(int result) {
    SaveWindowPlacement(this, "SonekiForm");
    QDialog::done(result);
}

void RegisterSonekiForm(QWidget* owner) {
    RegisterActivatedModalForm("TSonekiForm", owner, SonekiForm);
}
