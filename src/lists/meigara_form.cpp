/*
 * Puts a Qt dialog around TMeigaraInfoEditor, which holds the values and the rules. The
 * constructor only builds widgets; the first show activates the editor and fills them. Values go
 * from the editor to the widgets in ShowControls and back in ReadControls, which has to run before
 * the editor stores or fetches. The rights-off grid is the exception, as its table model works on
 * the editor's own grid. Standard exceptions from the editor's actions are swallowed, so the
 * dialog still refreshes or closes.
 */
#include "lists/meigara_form.h"

#include "controls/named_widgets.h"
#include "controls/text_grid_model.h"
#include "data/sector_names.h"
#include "download/yahoo_issue_info.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The program's texts are CP932 bytes, which QString would read as UTF-8 if built from them
// directly, so captions and data both pass through here.
QString Q(const std::string& cp932) { return ToQt(cp932); }
QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

const char* const kSplitHelpTexts[] = {
    "種別 1:分割　2:抱合増資　3:額面変更  4:減資(無償合併)",
    "1:3の分割は、(3-1)*100で、200％。",
    "割合の記入は、分割が1:9までは、9=aとすると(a-1)*100",
    "[注] 日付は、20020730のように入力(権利取最終日)。",
    "2株⇒1株への減資は、種別が４で、100％。",
    "1:100の分割は、(100-10)*100で、9000％。",
    "分割が10以上の場合は、(a-10)*100になります。",
    "1:1000の分割は、(1000-10)*100で、99000％。",
    "1株 -> 0.2株は、種別は2、(1/0.2-1)*100で、400",
    "1:分割とは、ex. 1株を2株するような場合で、",
    "2:増資は、ex. 1株を0.1株にするような場合で、",
    "4:減資の場合は、",
    "1:1.2の分割は、(1.2-1)*100で、20％。",
};

QComboBox* NamedCombo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A box showing `text` with no item chosen.
void ShowUnchosen(QComboBox* box, int item, const std::string& text) {
    // Qt shows the placeholder only while the index is -1. The text therefore appears when no item
    // is given and is never itself an item; ReadControls then reads back -1, which the editor
    // takes as "leave unchanged".
    box->setPlaceholderText(Q(text));
    box->setCurrentIndex(item);
}

}  // namespace

TMeigaraForm::TMeigaraForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MeigaraForm"));
    setWindowTitle(Q("銘柄情報編集"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    PageControl1 = new QTabWidget(this);
    InfoPage = new QWidget;
    SplitPage = new QWidget;
    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    PageControl1->addTab(InfoPage, Q("銘柄情報"));
    PageControl1->addTab(SplitPage, Q("株式分割"));

    MeigaraInfo = NamedLabel(InfoPage, "", "MeigaraInfo");
    GyoshuBox = NamedCombo(InfoPage, "GyoshuBox");
    GyoshuBox->setMaxVisibleItems(20);
    // Filled in code order from code 1, so code 5 is item 4. GyoshuBoxChoice and Ok count on this
    // offset of one.
    for (int32_t g = 1; g <= MaxGyoshuCode; ++g) GyoshuBox->addItem(Q(GyoshuNames[g].Str()));
    Sijo = NamedCombo(InfoPage, "Sijo");
    // The box must follow the table row for row, empty captions included, because Ok uses the item
    // number as an index into SijoItems.
    for (const TSijoItem& item : SijoItems) Sijo->addItem(Q(item.Caption));
    NikkeiBox = NamedCombo(InfoPage, "NikkeiBox");
    // For display only: it gets no items, its text comes through the placeholder, and ReadControls
    // does not read it.
    NikkeiBox->setEnabled(false);
    BaikaiTani = new QLineEdit(InfoPage);
    BaikaiTani->setObjectName(QStringLiteral("BaikaiTani"));
    CheckJojoHaisi = new QCheckBox(Q("上場廃止銘柄の指定"), InfoPage);
    CheckJojoHaisi->setObjectName(QStringLiteral("CheckJojoHaisi"));
    NotDispJojoHaisiMeigara = new QCheckBox(InfoPage);
    NotDispJojoHaisiMeigara->setObjectName(QStringLiteral("NotDispJojoHaisiMeigara"));
    DeleteAllJojoHaisi = NamedButton(InfoPage, "DeleteAllJojoHaisi", "銘柄リストから上場廃止銘柄をすべて削除");
    YahooBtn = NamedButton(InfoPage, "YahooBtn", "Yahooからデータ取得");
    YahooBtn->setToolTip(Q("Yahooから銘柄名、業績、決算データを取得する。"));
    auto* fields = new QFormLayout;
    fields->addRow(MeigaraInfo);
    fields->addRow(Q("業     種"), GyoshuBox);
    fields->addRow(Q("日経225/300"), NikkeiBox);
    fields->addRow(Q("リストでの上場廃止銘柄の非表示"), NotDispJojoHaisiMeigara);
    fields->addRow(Q("上場廃止銘柄として指定"), CheckJojoHaisi);
    fields->addRow(Q("市     場"), Sijo);
    fields->addRow(Q("売買単位"), BaikaiTani);
    auto* infoLayout = new QVBoxLayout(InfoPage);
    infoLayout->addLayout(fields);
    infoLayout->addWidget(DeleteAllJojoHaisi);
    infoLayout->addWidget(YahooBtn);
    infoLayout->addStretch(1);

    // The model is given the editor's grid and not a copy, so cell edits need no transfer in
    // ReadControls, and ShowControls only has to refresh the model.
    model_ = new TTextGridModel(Editor.ZosiGrid, Editor.ZosiGrid.ColCount(), this,
                                [](int col) { return col >= 1 && col <= 3; });
    ZosiGrid = new QTableView(SplitPage);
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
    for (const char* text : kSplitHelpTexts) help->addWidget(NamedLabel(SplitPage, text));
    help->addStretch(1);
    auto* splitLayout = new QHBoxLayout(SplitPage);
    splitLayout->addWidget(ZosiGrid, 1);
    splitLayout->addLayout(help);

    OKBtn = NamedButton(this, "OKBtn", "OK");
    CanselBtn = NamedButton(this, "CanselBtn", "ｷｬﾝｾﾙ");
    NoAutoDefault(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CanselBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NamedLabel(this, "現在表示中銘柄の銘柄情報を指定、変更可能。"));
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // QDialog::reject calls done, so cancelling takes the same closing path as OK.
    connect(CanselBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(YahooBtn, &QPushButton::clicked, this, [this] { YahooBtnClick(); });
    connect(DeleteAllJojoHaisi, &QPushButton::clicked, this, [this] { DeleteAllJojoHaisiClick(); });
}

void TMeigaraForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt can send a show event more than once. Activating again would replace what the user has
    // typed, so the editor is loaded only at the first show of this object.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TMeigaraForm::FormActivate() {
    PageControl1->setCurrentWidget(InfoPage);
    try {
        // May ask a question and download data, so it finishes before the widgets are filled.
        // After an exception they show whatever the editor holds.
        Editor.Activate();
    } catch (const std::exception&) {
    }
    ShowControls();
}

void TMeigaraForm::ShowControls() {
    MeigaraInfo->setText(Q(Editor.InfoText));
    ShowUnchosen(GyoshuBox, Editor.GyoshuItem, Editor.GyoshuText);
    ShowUnchosen(Sijo, Editor.SijoItem, Editor.SijoText);
    ShowUnchosen(NikkeiBox, -1, Editor.NikkeiText);
    BaikaiTani->setText(Q(Editor.BaikaiTani));
    CheckJojoHaisi->setChecked(Editor.CheckJojoHaisi);
    NotDispJojoHaisiMeigara->setChecked(Editor.NotDispJojoHaisiMeigara);
    DeleteAllJojoHaisi->setVisible(Editor.DeleteAllVisible);
    // Refreshed before the cursor is placed, so that the index below is made from the grid's
    // present rows.
    model_->Refresh();
    const int32_t row = Editor.ZosiGrid.Row;
    // Grid row 0 is the heading and has no row in the model, so grid row 3 is model row 2. A
    // cursor row outside the data leaves the selection alone.
    if (row >= 1 && row < Editor.ZosiGrid.RowCount()) ZosiGrid->setCurrentIndex(model_->index(row - 1, 1));
}

void TMeigaraForm::ReadControls() {
    // Moving the cursor commits an open cell editor.
    const QModelIndex current = ZosiGrid->currentIndex();
    // Clearing the index ends the edit, and setting it back leaves the cursor where the user had
    // it. Without this a value still being typed would be missing from the editor's grid.
    ZosiGrid->setCurrentIndex(QModelIndex());
    ZosiGrid->setCurrentIndex(current);
    Editor.GyoshuItem = GyoshuBox->currentIndex();
    Editor.SijoItem = Sijo->currentIndex();
    Editor.BaikaiTani = FromQt(BaikaiTani->text());
    Editor.CheckJojoHaisi = CheckJojoHaisi->isChecked();
    Editor.NotDispJojoHaisiMeigara = NotDispJojoHaisiMeigara->isChecked();
}

void TMeigaraForm::OKBtnClick() {
    // Ok stores the editor's fields and never looks at the widgets, so they must be read first.
    ReadControls();
    try {
        Editor.Ok();
    } catch (const std::exception&) {
    }
    // Runs after a failed store too. It leads to done, where the list with the changes just stored
    // is written.
    accept();
}

void TMeigaraForm::YahooBtnClick() {
    // ShowControls rewrites the widgets from the editor afterwards, so entries not read here, such
    // as a chosen market, would be lost.
    ReadControls();
    try {
        Editor.YahooFetch([] { FetchYahooIssueInfo(); });
    } catch (const std::exception&) {
    }
    ShowControls();
    raise();
    activateWindow();
    repaint();
}

void TMeigaraForm::DeleteAllJojoHaisiClick() {
    try {
        Editor.DeleteAllJojoHaisi();
    } catch (const std::exception&) {
    }
    // The editor may now stand on another list position with reloaded fields, or on no issue at
    // all.
    ShowControls();
}

// Accept, reject and the title bar end here. The base call comes last because it hides the dialog
// and signals the result, so listeners run after the list has been written; a failed write does
// not keep the dialog open.
void TMeigaraForm::done(int result) {
    try {
        Editor.Close();
    } catch (const std::exception&) {
    }
    QDialog::done(result);
}
