/*
 * Builds and drives the dialog that edits the rights-off records of the issue at
 * MainState.MeigaraIndex. Grid holds the cell texts: the table view shows and edits them through
 * model_, while the functions of kenri_records.h fill, change and save Grid directly, so loading,
 * inserting and deleting are each followed by a Refresh of the model. Records are loaded at the
 * first show, not in the constructor. Text still in an open cell editor is not yet in Grid, so the
 * insert, delete and OK handlers call CommitEdit first.
 */
#include "lists/zosi_form.h"

#include "controls/text_grid_model.h"
#include "data/data_paths.h"
#include "lists/kenri_records.h"
#include "platform/internet_link.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& cp932) { return ToQt(cp932); }

// Shown beside the grid, one label per entry in this order. For a split, the rate is the
// percentage of shares added: 1:3 gives (3-1)*100 = 200, 1:10 gives 900.
const char* const kHelpTexts[] = {
    "種別 1:分割　2:抱合増資　3:額面変更  4:減資(無償合併)",
    "記入例　1:3の分割は、(3-1)*100で、200％。",
    "割合の記入は、分割が1:1000までは、(a-1)*100で計算",
    "[注] 日付は、20020730のように(権利付最終売買日を入力。",
    "2株⇒1株への減資は、種別が４で、100％。",
    "1:100(x)の分割は、(x-1)*100で、9900％。",
    "分割が1000を超える場合は、(a-10)*100になります。",
    "1:1000(x)の分割は、(x-1)*100で、99900％。",
    "1:10(x)の分割は、(x-1)*100で、900％。",
};

// Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press the
// focused one. Turning it off leaves OKbtn, made the default in the constructor, as the button for
// Enter.
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TZosiForm::TZosiForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZosiForm"));
    setWindowTitle(Q("増減資情報の編集"));
    PageControl1 = new QTabWidget(this);
    DataPage = new QWidget;
    PageControl1->addTab(DataPage, Q("権利落ちデータ"));
    ImportPage = new QWidget;
    PageControl1->addTab(ImportPage, Q("データ取得"));

    // Date, kind and rate are edited.
    model_ = new TTextGridModel(Grid, Grid.ColCount(), this,
                                [](int col) { return col >= 1 && col <= 3; });
    ZosiGrid = new QTableView(DataPage);
    ZosiGrid->setObjectName(QStringLiteral("ZosiGrid"));
    ZosiGrid->setModel(model_);
    ZosiGrid->verticalHeader()->hide();
    ZosiGrid->verticalHeader()->setDefaultSectionSize(20);
    ZosiGrid->setToolTip(Q("ここの日付は権利落ち日の前日の日付を入力"));
    ZosiGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[5] = {48, 90, 60, 80, 80};
    for (int c = 0; c < 5; ++c) ZosiGrid->setColumnWidth(c, widths[c]);
    ZosiGrid->setMinimumSize(380, 300);
    auto* help = new QVBoxLayout;
    for (const char* text : kHelpTexts) help->addWidget(new QLabel(Q(text), DataPage));
    // The "#" target is a placeholder: it makes the text a link, and linkActivated then calls
    // Label11Click, which opens the address.
    Label11 = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(Q("株式分割等の銘柄情報はこちら")),
                         DataPage);
    Label11->setObjectName(QStringLiteral("Label11"));
    help->addWidget(Label11);
    help->addStretch(1);
    auto* dataLayout = new QHBoxLayout(DataPage);
    dataLayout->addWidget(ZosiGrid, 1);
    dataLayout->addLayout(help);

    Prompt = new QLabel(ImportPage);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Button14 = NewButton(ImportPage, "Button14", "実行");
    auto* importLayout = new QVBoxLayout(ImportPage);
    importLayout->addWidget(new QLabel(Q("データを追加。"), ImportPage));
    importLayout->addWidget(new QLabel(Q("作成された" + JoinPath(Settings.DataDir.View(), "株式分割.txt") +
                                         "から、" + KenriIniFileName() + "へ"),
                                       ImportPage));
    importLayout->addWidget(new QLabel(Q(KabuSplitPageAddress()), ImportPage));
    importLayout->addWidget(Prompt);
    importLayout->addWidget(Button14);
    importLayout->addStretch(1);

    OKbtn = NewButton(this, "OKbtn", "OK");
    OKbtn->setDefault(true);
    CancelBtn = NewButton(this, "CancelBtn", "ｷｬﾝｾﾙ");
    InsertBtn = NewButton(this, "InsertBtn", "挿入");
    DeleteBtn = NewButton(this, "DeleteBtn", "削除");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(InsertBtn);
    buttons->addWidget(DeleteBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKbtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // Qt emits pressed only for a valid cell, so a press on the empty area keeps the earlier
    // ClickedRow.
    connect(ZosiGrid, &QTableView::pressed, this,
            [this](const QModelIndex& index) { ZosiGridMouseDown(index.row()); });
    connect(InsertBtn, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(OKbtn, &QPushButton::clicked, this, [this] { OKbtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Label11, &QLabel::linkActivated, this, [this] { Label11Click(); });
    connect(Button14, &QPushButton::clicked, this, [this] { Button14Click(); });
    FormCreate();
}

// Called last in the constructor because it needs the pages and Prompt. Outside developer runs the
// import tab is only hidden; its widgets still exist.
void TZosiForm::FormCreate() {
    Prompt->clear();
    PageControl1->setCurrentWidget(DataPage);
    PageControl1->setTabVisible(PageControl1->indexOf(ImportPage), IsDeveloperRun());
}

// A dialog can be shown more than once; activated_ keeps a later show from refilling Grid over
// edits in progress.
void TZosiForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

// MeigaraIndex must stay the same while the dialog is open, since OKbtnClick reads it again to
// save.
void TZosiForm::FormActivate() {
    ClickedRow = 0;
    FillKenriGrid(Grid, MainState.MeigaraIndex);
    ShowGrid();
}

// The view has no title row, so grid row 3 is view row 2. Column 1 is the first editable one. A
// Grid.Row outside the data rows leaves the current cell as it is.
void TZosiForm::ShowGrid() {
    model_->Refresh();
    if (Grid.Row >= 1 && Grid.Row < Grid.RowCount())
        ZosiGrid->setCurrentIndex(model_->index(Grid.Row - 1, 1));
}

void TZosiForm::ZosiGridMouseDown(int viewRow) { ClickedRow = viewRow + 1; }

// The current cell is remembered and set again, so the cursor ends where it was.
void TZosiForm::CommitEdit() {
    const QModelIndex current = ZosiGrid->currentIndex();
    // Moving the cursor commits the open editor.
    ZosiGrid->setCurrentIndex(QModelIndex());
    ZosiGrid->setCurrentIndex(current);
}

void TZosiForm::InsertBtnClick() {
    CommitEdit();
    InsertKenriRow(Grid, ClickedRow);
    model_->Refresh();
}

void TZosiForm::DeleteBtnClick() {
    CommitEdit();
    DeleteKenriRow(Grid, ClickedRow);
    model_->Refresh();
}

// When SaveKenriGrid returns false the dialog stays open with the entries still in Grid.
void TZosiForm::OKbtnClick() {
    CommitEdit();
    if (SaveKenriGrid(Grid, MainState.MeigaraIndex)) accept();
}

void TZosiForm::Label11Click() { OpenWebAddress(KabuSplitPageAddress()); }

// The callback shows each progress line at once, although the import keeps the event loop busy.
// User input is held back meanwhile, so a second press of the button cannot start another import
// inside this one.
void TZosiForm::Button14Click() {
    ImportKenriSplitList([this](const std::string& line) {
        Prompt->setText(Q(line));
        Prompt->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}
