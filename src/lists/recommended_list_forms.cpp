/*
 * Three dialogs for the recommended lists: one to choose, delete or open a list file, one to edit
 * a list and one to fetch lists from the web. Each builds its widgets in the constructor, loads
 * its data when first shown and leaves file and network work to the list routines. TMinnaForm owns
 * the grids' data and lends it to TMinSub2Form by reference, so it must refresh its views after
 * the editor closes. TMinSub3Form shares nothing with them and hands its fields to
 * RunMinSub3Fetch.
 */
#include "lists/recommended_list_forms.h"

#include "controls/dialog_runner.h"
#include "controls/text_grid_model.h"
#include "lists/recommended_list_fetch.h"
#include "platform/text_codec.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <string>

namespace {

// Captions in the source pass through here just like file contents, so the literals must be in the
// encoding ToQt expects.
QString Q(const std::string& cp932) { return ToQt(cp932); }

// Push buttons in a QDialog are auto-default, and Enter would press the one with the focus.
// Switched off, Enter goes to the button marked with setDefault.
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    if (hint != nullptr) button->setToolTip(Q(hint));
    return button;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The model is set before the column widths, as the view has no columns without it. The 24 spare
// pixels leave room beside the columns: 150 + 89 + 24 = 263 for the file grid.
QTableView* NewGridView(QWidget* parent, const char* name, TTextGridModel* model, int width0, int width1) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(20);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setColumnWidth(0, width0);
    view->setColumnWidth(1, width1);
    view->setMinimumSize(width0 + width1 + 24, 240);
    return view;
}

}  // namespace

TMinnaForm::TMinnaForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MinnaForm"));
    setWindowTitle(Q("売買推奨株式リストの編集"));
    // The models show Grids.Files and Grids.Issues; after a routine has changed these, Refresh has
    // to be called for the views to follow.
    fileModel_ = new TTextGridModel(Grids.Files, 2, this);
    meigaraModel_ = new TTextGridModel(Grids.Issues, 2, this);
    MinFileGrid = NewGridView(this, "MinFileGrid", fileModel_, 150, 89);
    MinMeigaraGrid = NewGridView(this, "MinMeigaraGrid", meigaraModel_, 241, 221);
    OwariBtn = NewButton(this, "OwariBtn", "終り", "終了後、選択ファイルの銘柄リストを表示します。");
    OwariBtn->setDefault(true);
    CancelBtn = NewButton(this, "CancelBtn", "ｷｬﾝｾﾙ", "なにもせず、終了します。");
    EditBtn = NewButton(this, "EditBtn", "リスト編集", "銘柄リストを編集あるいは新規作成");
    DeleteBtn = NewButton(this, "DeleteBtn", "削除", "左欄の指定ファイルを削除します。");

    auto* grids = new QHBoxLayout;
    grids->addWidget(MinFileGrid);
    grids->addWidget(MinMeigaraGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EditBtn);
    buttons->addWidget(DeleteBtn);
    buttons->addStretch(1);
    buttons->addWidget(OwariBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q("左画面でファイル名をクリックすると、右画面に売買銘柄のリストが表示されます。"
                                   "　修正は、リスト編集ボタンで。"),
                                 this));
    layout->addWidget(new QLabel(Q("新規作成は、左欄の空白位置でクリックし、リスト編集ボタンをクリックします。"), this));
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);

    // Qt sends pressed for cells only. A click below the last row does nothing, so a new list
    // starts from a blank row inside the grid.
    connect(MinFileGrid, &QTableView::pressed, this,
            [this](const QModelIndex& index) { MinFileGridMouseDown(index.column(), index.row()); });
    connect(OwariBtn, &QPushButton::clicked, this, [this] { OwariBtnClick(); });
    // Leaves without FinishMinnaChoice, so no choice is taken over; files edited or deleted
    // meanwhile stay as they are.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(EditBtn, &QPushButton::clicked, this, [this] { EditBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
}

// A window can be shown more than once, for example after being minimised. activated_ keeps later
// events from moving it and filling the grids again.
void TMinnaForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // Centres the dialog: on a free area of 1920 x 1040 at the origin, a 600 x 400 dialog goes to
    // 660, 320.
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    FormActivate();
}

// Row 0 of Grids.Files is the header, so row 1 is view row 0; with no row chosen the view's
// current cell isn't touched. Setting the current index sends no pressed signal, so the choice
// isn't run again.
void TMinnaForm::ShowGrids() {
    fileModel_->Refresh();
    meigaraModel_->Refresh();
    if (Grids.Files.Row >= 1) MinFileGrid->setCurrentIndex(fileModel_->index(Grids.Files.Row - 1, Grids.SelCol));
}

void TMinnaForm::FormActivate() {
    FillMinnaGrids(Grids);
    ShowGrids();
}

// The leading :: picks the free routine, which the member of the same name hides. It counts the
// header row, hence viewRow + 1, and takes the column first. Only the issue grid is refreshed
// afterwards.
void TMinnaForm::MinFileGridMouseDown(int col, int viewRow) {
    ::MinFileGridMouseDown(Grids, col, viewRow + 1);
    meigaraModel_->Refresh();
}

// The choice is finished before accept, so it is ready when the caller's modal run returns.
void TMinnaForm::OwariBtnClick() {
    FinishMinnaChoice(Grids);
    accept();
}

// The editor works directly on Grids. RunModal returns once it is closed, so the reference can't
// outlive the data, and the grids are shown again whether it was saved or cancelled.
void TMinnaForm::EditBtnClick() {
    TMinSub2Form editor(Grids, this);
    RunModal(editor);
    ShowGrids();
}

// The routine may change both the files and the chosen row, so both grids and the current cell are
// brought up to date.
void TMinnaForm::DeleteBtnClick() {
    DeleteChosenCmpFile(Grids);
    ShowGrids();
}

// Keeps a reference to grids, not a copy; the caller's object must live as long as this dialog.
TMinSub2Form::TMinSub2Form(TMinnaGrids& grids, QWidget* parent) : QDialog(parent), grids_(grids) {
    setObjectName(QStringLiteral("MinSub2Form"));
    setWindowTitle(QStringLiteral("MinSub2Form"));
    filename = NewEdit(this, "filename");
    ListDate = NewEdit(this, "ListDate");
    BuyCode = NewEdit(this, "BuyCode");
    SellCode = NewEdit(this, "SellCode");
    struct TRow {
        const char* Caption;
        QLineEdit* Edit;
        const char* Note;
    };
    // The table copies the edit pointers, so the four edits have to be created above it. A further
    // field needs just one more row here; the loop gives it the next grid line.
    const TRow rows[] = {
        {"ファイル名 ", filename, "（ex. 日経(160504)）.cmp 、書式自由、拡張子は.cmp"},
        {"日    付　 ", ListDate, "(ex. 20160504  半角 8桁、必須)"},
        {"買い銘柄　", BuyCode, "(ex. 6501,6701  半角4桁、カンマ区切り、省略可)"},
        {"売り銘柄 　", SellCode, "(ex. 6501,6701  半角4桁、カンマ区切り、省略可)"},
    };
    auto* fields = new QGridLayout;
    int r = 0;
    for (const TRow& row : rows) {
        fields->addWidget(new QLabel(Q(row.Caption), this), r, 0);
        fields->addWidget(row.Edit, r, 1);
        fields->addWidget(new QLabel(Q(row.Note), this), r, 2);
        ++r;
    }
    OKBtn = NewButton(this, "OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = NewButton(this, "CancelBtn", "ｷｬﾝｾﾙ");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(Q("ファイル名、リストの日付は必須、買い、売り銘柄の一方でも可能です。。"), this));
    layout->addWidget(new QLabel(Q("ファイル(***.cmp)は、テキストファイルなので、メモ帳でも編集可能です。"), this));
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads once only, as a second load would overwrite what the user has typed.
void TMinSub2Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

// edit_ stays a member because OKBtnClick writes the fields back into the same record and saves
// that.
void TMinSub2Form::FormActivate() {
    PrepareCmpListEdit(grids_, edit_);
    filename->setText(Q(edit_.FileName));
    ListDate->setText(Q(edit_.ListDate));
    BuyCode->setText(Q(edit_.BuyCode));
    SellCode->setText(Q(edit_.SellCode));
}

// Blanks at the ends are cut before saving, so a field of blanks counts as empty. When saving
// fails, the dialog stays open with the input for another try.
void TMinSub2Form::OKBtnClick() {
    edit_.FileName = FromQt(filename->text().trimmed());
    edit_.ListDate = FromQt(ListDate->text().trimmed());
    edit_.BuyCode = FromQt(BuyCode->text().trimmed());
    edit_.SellCode = FromQt(SellCode->text().trimmed());
    const bool saved = SaveCmpListEdit(edit_, grids_);
    // Shows the buy codes as SaveCmpListEdit left them, before the outcome is looked at, so they
    // are visible when the dialog stays open.
    BuyCode->setText(Q(edit_.BuyCode));
    if (saved) accept();
}

TMinSub3Form::TMinSub3Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MinSub3Form"));
    setWindowTitle(QStringLiteral("MinSub3Form"));
    FileDate = NewEdit(this, "FileDate");
    // The 10 in the caption is kKabuTechCodes of recommended_list_fetch.cpp; change both together.
    GetFromKabuTech = new QCheckBox(Q("株テク(10銘柄)"), this);
    GetFromKabuTech->setObjectName(QStringLiteral("GetFromKabuTech"));
    GetFromMinna = new QCheckBox(Q("みんなの株式(５銘柄)"), this);
    GetFromMinna->setObjectName(QStringLiteral("GetFromMinna"));
    KabuTechFileName = NewEdit(this, "KabuTechFileName");
    MinnaFileName = NewEdit(this, "MinnaFileName");
    RunBtn = NewButton(this, "RunBtn", "実行");
    RunBtn->setDefault(true);
    CancelBtn = NewButton(this, "CancelBtn", "ｷｬﾝｾﾙ");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Q("データの日付"), this), 0, 0);
    grid->addWidget(FileDate, 0, 1);
    grid->addWidget(new QLabel(Q("(ex. 20160404)"), this), 0, 2);
    grid->addWidget(GetFromKabuTech, 1, 0);
    grid->addWidget(new QLabel(Q("ファイルの名前"), this), 1, 1);
    grid->addWidget(KabuTechFileName, 1, 2);
    grid->addWidget(GetFromMinna, 2, 0);
    grid->addWidget(new QLabel(Q("ファイルの名前"), this), 2, 1);
    grid->addWidget(MinnaFileName, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RunBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(RunBtn, &QPushButton::clicked, this, [this] { RunBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Proposals are filled in on the first showing only, so a later one keeps changed dates, names and
// checks.
void TMinSub3Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

// The names get today's date once; editing the date field later doesn't rename the files.
void TMinSub3Form::FormActivate() {
    TMinSub3Fetch fetch;
    PrepareMinSub3Fetch(fetch);
    FileDate->setText(Q(fetch.FileDate));
    KabuTechFileName->setText(Q(fetch.KabuTechFileName));
    MinnaFileName->setText(Q(fetch.MinnaFileName));
    GetFromKabuTech->setChecked(fetch.GetFromKabuTech);
    GetFromMinna->setChecked(fetch.GetFromMinna);
}

// Builds a fresh record from the fields. A date left blank arrives empty, and RunMinSub3Fetch then
// puts in today's.
void TMinSub3Form::RunBtnClick() {
    TMinSub3Fetch fetch;
    fetch.FileDate = FromQt(FileDate->text().trimmed());
    fetch.GetFromKabuTech = GetFromKabuTech->isChecked();
    fetch.GetFromMinna = GetFromMinna->isChecked();
    fetch.KabuTechFileName = FromQt(KabuTechFileName->text());
    fetch.MinnaFileName = FromQt(MinnaFileName->text());
    // The fetch waits for each page; the window shows a busy cursor meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs in the window's own thread for up to three pages, so the dialog doesn't react until it
    // returns.
    RunMinSub3Fetch(fetch);
    // Override cursors are stacked, so each set needs its restore; a return added in between would
    // leave the busy cursor on. The fetch reports no result, so the dialog closes after a failure
    // as well.
    QApplication::restoreOverrideCursor();
    accept();
}
