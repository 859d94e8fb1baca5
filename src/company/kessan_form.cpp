/*
 * Shows the company data of the current issue in a modal dialog and lets the user edit its results
 * per period. The constructor only builds empty pages; FormActivate loads the record buffers and
 * fills the widgets, so it has to run before the dialog is shown. From then on edits live in the
 * grid widgets: insert and delete copy both grids out, change the copies and put them back, and
 * the write button moves the cells into the buffers and then to the record. SelectedRow and
 * readFailed_ carry state between these steps.
 */
#include "company/kessan_form.h"

#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "core/message_box.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// The form now alive, or null: set at the end of the constructor and cleared by the destructor.
TKessanForm* KessanForm = nullptr;

namespace {

// Rows 11 and 12 of a grid, the two forecasts, are drawn in blue.
class TForecastRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row() + 1;
        if (row == KessanForecastRow1 || row == KessanForecastRow2) {
            // The colour goes by row position, so it stays on these two rows when an insert or
            // delete moves figures through them. The highlight colour is set too, or a selected
            // forecast would lose its blue.
            option->palette.setColor(QPalette::Text, Qt::blue);
            option->palette.setColor(QPalette::HighlightedText, Qt::blue);
        }
    }
};

// The company page's controls with their captions, in the page's order.
struct TCompanyField {
    // Object name of the edit and also the key from KigyoPageTexts; the two must match, since a
    // text whose name finds no edit is skipped.
    const char* Name;
    const char* Caption;
};
constexpr TCompanyField CompanyFields[] = {
    {"fmKigyoDate", "ﾃﾞｰﾀ日付"},        {"fmSijoNo", "市場"},
    {"fmSihon", "資本金(百万)"},        {"fmKabu", "発行株数(千株)"},
    {"fmSisan", "総資産(百万)"},        {"fmKabunusiSihon", "株主資本(百万)"},
    {"fmHitokabusisan", "1株純資産"},   {"fmJikosihonhiritu", "自己資本比率(%)"},
    {"fmTorihikiTani", "売買単位"},     {"fmBunkatuyoryoku", "分割余力(倍)"},
    {"fmSinyoNo", "信用"},              {"fmKubunCode", "区分"},
    {"fmFudoKabuhiritu", "浮動株比率(%)"}, {"fmTjugyoin", "従業員(単独)"},
    {"fmRjugyoin", "従業員(連結)"},     {"fmNenrei", "平均年齢"},
    {"fmShunyu", "平均年収(千円)"},     {"YoteiEkimawari", "予想配当利回り(%)"},
    {"JikaSogaku", "時価総額(億)"},     {"HaitoSeiko", "配当性向(%)"},
    {"Urikeiriritu", "売上経常利益率(%)"}, {"fmTokushoku", "特色"},
    {"fmBiko", "備考"},
};

// The close of the loaded issue's last bar; 0 when none is loaded.
double LastClose() {
    // Bars count from 1, so KabukaCount is itself the index of the last one. It is range-checked
    // before it is used, and the 0 makes the page leave yield and market value empty.
    return KabukaCount >= 1 && KabukaCount <= MaxBarCount && KabukaData != nullptr ? KabukaData->Rec[KabukaCount].Close
                                                                                    : 0.0;
}

// The developer fix of a known mislabelling: periods of rows 6 to 10 as stored and as
// they should read.
struct TPeriodFix {
    // Six periods identify the case but five are replaced: the first, in row 5, only helps to
    // recognise it. In the first entry row 6 goes from "9601" to "9612" and row 10 from " 112" to
    // "0012".
    std::array<const char*, 6> Stored;  // Kigyo2Rec slots 5, 6, Tandoku 1 to 4
    std::array<const char*, 5> Fixed;   // rows 6 to 10
};
constexpr TPeriodFix PeriodFixes[] = {
    {{"9512", "9601", "9701", "9801", "9901", " 112"}, {"  9612", "  9712", "  9812", "  9912", "  0012"}},
    {{"9511", "9601", "9701", "9801", "9901", " 111"}, {"  9611", "  9711", "  9811", "  9911", "  0011"}},
};

// Compares the buffers, not the cells on screen, so typed changes do not affect the match. All six
// texts must be equal, leading blanks included.
bool StoredPeriodsAre(const std::array<const char*, 6>& periods) {
    const TKessanSlot* stored[6] = {&Kigyo2Rec.Slots[5], &Kigyo2Rec.Slots[6], &KigyoRec.Tandoku[1],
                                   &KigyoRec.Tandoku[2], &KigyoRec.Tandoku[3], &KigyoRec.Tandoku[4]};
    for (std::size_t k = 0; k < periods.size(); ++k)
        if (stored[k]->Kessanki.View() != periods[k]) return false;
    return true;
}

}  // namespace

TKessanForm::TKessanForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KessanForm"));
    setWindowTitle(ToQt(std::string("企業データ")));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);

    PageControl1->addTab(TabSheet1 = BuildCompanyPage(), ToQt(std::string("企業ﾃﾞｰﾀ")));

    TabSheet2 = new QWidget;
    auto* parentLayout = new QVBoxLayout(TabSheet2);
    KessanGrid = BuildGrid(TabSheet2, "KessanGrid");
    parentLayout->addWidget(KessanGrid, 1);
    auto* parentButtons = new QHBoxLayout;
    auto* insert = NamedButton(TabSheet2, "InsertBtn", "決算期挿入");
    auto* remove = NamedButton(TabSheet2, "DeleteBtn", "決算期削除");
    connect(insert, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    parentButtons->addWidget(insert);
    parentButtons->addWidget(remove);
    parentButtons->addWidget(NamedLabel(TabSheet2, "最終の2行は予想ﾃﾞｰﾀ専用のため、削除不可"));
    parentButtons->addStretch();
    parentLayout->addLayout(parentButtons);
    PageControl1->addTab(TabSheet2, ToQt(std::string("決算ﾃﾞｰﾀ(単独)")));

    TabSheet4 = new QWidget;
    auto* consolidatedLayout = new QVBoxLayout(TabSheet4);
    RenketuGrid = BuildGrid(TabSheet4, "RenketuGrid");
    consolidatedLayout->addWidget(RenketuGrid, 1);
    auto* notes = new QHBoxLayout;
    notes->addWidget(NamedLabel(TabSheet4, "決算期は単独と同じです。"));
    notes->addWidget(NamedLabel(TabSheet4, "最終の2行は予想ﾃﾞｰﾀ専用"));
    notes->addStretch();
    consolidatedLayout->addLayout(notes);
    PageControl1->addTab(TabSheet4, ToQt(std::string("決算ﾃﾞｰﾀ(連結)")));

    // An empty page without a title; FormActivate shows its tab in a developer run only, as with
    // tempBtn.
    TabSheet3 = new QWidget;
    PageControl1->addTab(TabSheet3, QString());

    auto* buttons = new QHBoxLayout;
    tempBtn = NamedButton(this, "tempBtn", "temp");
    auto* write = NamedButton(this, "BitBtn1", "決算ﾃﾞｰﾀ書込終了");
    auto* cancel = NamedButton(this, "BitBtn3", "ｷｬﾝｾﾙ");
    connect(tempBtn, &QPushButton::clicked, this, [this] { tempBtnClick(); });
    connect(write, &QPushButton::clicked, this, [this] { WriteBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(tempBtn);
    buttons->addStretch();
    buttons->addWidget(write);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    NoAutoDefault(this);
    KessanForm = this;
}

TKessanForm::~TKessanForm() {
    // The test keeps an older form, destroyed late, from clearing the pointer of a newer one.
    if (KessanForm == this) KessanForm = nullptr;
}

QWidget* TKessanForm::BuildCompanyPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (const TCompanyField& field : CompanyFields) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(field.Name));
        // The page is for display: the write-back reads the two grids and nothing from here.
        edit->setReadOnly(true);
        form->addRow(ToQt(std::string(field.Caption)), edit);
    }
    return page;
}

QTableWidget* TKessanForm::BuildGrid(QWidget* page, const char* name) {
    auto* grid = new QTableWidget(KessanGridRows - 1, KessanGridCols, page);
    grid->setObjectName(QString::fromLatin1(name));
    QStringList titles;
    for (const char* title : KessanGridTitles()) titles << ToQt(std::string(title));
    grid->setHorizontalHeaderLabels(titles);
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    grid->setItemDelegate(new TForecastRowDelegate(grid));
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setDefaultSectionSize(78);
    // A new table has no items, and SetCells uses item() without a null test, so each cell gets
    // one here.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) grid->setItem(r, c, new QTableWidgetItem);
    // Both grids share SelectedRow, counted from 1 as in the cell arrays, so the last press in
    // either grid decides the row for insert and delete.
    connect(grid, &QTableWidget::cellPressed, this, [this](int row, int) { SelectedRow = row + 1; });  // KessanGridMouseDown
    return grid;
}

TKessanGridCells TKessanForm::Cells(const QTableWidget* grid) const {
    TKessanGridCells cells{};
    for (std::size_t c = 0; c < KessanGridCols; ++c) cells[0][c] = KessanGridTitles()[c];
    for (int r = 1; r < KessanGridRows; ++r)
        for (int c = 0; c < KessanGridCols; ++c)
            if (const QTableWidgetItem* item = grid->item(r - 1, c))
                cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = FromQt(item->text());
    return cells;
}

void TKessanForm::SetCells(QTableWidget* grid, const TKessanGridCells& cells) {
    for (int r = 1; r < KessanGridRows; ++r)
        for (int c = 0; c < KessanGridCols; ++c)
            grid->item(r - 1, c)->setText(ToQt(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
}

void TKessanForm::FormActivate() {
    SelectedRow = 0;
    const bool developer = IsDeveloperRun();
    tempBtn->setVisible(developer);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), developer);
    PageControl1->setCurrentWidget(Settings.KigyoGraphKind == 2 ? TabSheet4 : TabSheet2);
    const int32_t index = MainState.MeigaraIndex;
    // Kept before the early return below, because WriteBtnClick must know of a failed read even
    // when nothing was filled in.
    readFailed_ = !LoadShownKigyoRecords(index);
    // The range tests must stand before the lookup in MeigaraInfo. For an issue without a record
    // the grids stay blank over cleared buffers, ready for typing in a new one.
    if (!MainState.KigyoDataOpen || readFailed_ || index < 1 || index > MaxMeigaraCount ||
        MeigaraInfo->Rec[index].KigyoRecNo <= 0)
        return;
    if (MeigaraInfo->Rec[index].Sijo != 5) {
        KigyoRec.Tokushoku = CutFeaturesText(KigyoRec.Tokushoku.View());
        for (const auto& [name, text] : KigyoPageTexts(KigyoRec, LastClose()))
            if (auto* edit = TabSheet1->findChild<QLineEdit*>(QString::fromLatin1(name.c_str())))
                edit->setText(ToQt(text));
    }
    TKessanGridCells cells{};
    FillKessanGrid(cells, Kigyo2Rec.Slots, KigyoRec.Tandoku);
    SetCells(KessanGrid, cells);
    FillKessanGrid(cells, Kigyo3Rec.Slots, KigyoRec.Renketu);
    SetCells(RenketuGrid, cells);
}

void TKessanForm::InsertBtnClick() {
    if (SelectedRow == 0) return;
    // Read from the widgets, so figures typed but not yet written survive the shift. Both grids
    // shift at the same row, which keeps their periods side by side.
    TKessanGridCells parent = Cells(KessanGrid);
    TKessanGridCells consolidated = Cells(RenketuGrid);
    InsertKessanRow(parent, SelectedRow, false);
    InsertKessanRow(consolidated, SelectedRow, true);
    SetCells(KessanGrid, parent);
    SetCells(RenketuGrid, consolidated);
}

void TKessanForm::DeleteBtnClick() {
    // SelectedRow is not changed by a delete, so a second press removes the row that has just
    // moved up.
    if (SelectedRow == 0) return;
    TKessanGridCells parent = Cells(KessanGrid);
    TKessanGridCells consolidated = Cells(RenketuGrid);
    DeleteKessanRow(parent, SelectedRow);
    DeleteKessanRow(consolidated, SelectedRow);
    SetCells(KessanGrid, parent);
    SetCells(RenketuGrid, consolidated);
}

void TKessanForm::WriteBtnClick() {
    if (readFailed_) {
        // The buffers hold another issue's records; writing them would overwrite this one's.
        ShowMsgBox(FaultText(TFaultClass::InOut), "", 1);
        accept();
        return;
    }
    // The cells must reach the buffers before WriteKigyoData is called, or the edits would be left
    // out.
    TakeKessanGrids(Cells(KessanGrid), Cells(RenketuGrid));
    WriteKigyoData(MainState.MeigaraIndex);
    accept();
}

void TKessanForm::tempBtnClick() {
    for (const TPeriodFix& fix : PeriodFixes) {
        if (!StoredPeriodsAre(fix.Stored)) continue;
        if (!AskOkCancel("決算期を修正しますか？\r\n修正後、書込ボタンを押すと修正されます。")) return;
        // Only the period cells of the parent grid change; the record follows with the write
        // button, and cancelling the dialog drops the fix.
        for (int r = 6; r <= 10; ++r) KessanGrid->item(r - 1, 0)->setText(ToQt(std::string(fix.Fixed[r - 6])));
        return;
    }
}

void RegisterKessanForm(QWidget* owner) {
    // Each run builds a fresh form on the stack, so no selection or typed text carries over from
    // the last one. The lambda keeps the owner pointer, so owner must still exist whenever the
    // form is opened.
    RegisterModalForm("TKessanForm", [owner] {
        TKessanForm form(owner);
        form.FormActivate();
        RunModal(form);
    });
}
