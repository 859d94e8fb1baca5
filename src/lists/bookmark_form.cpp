/*
 * Builds the bookmark dialog in code and turns its signals into calls of Editor, which holds the
 * grid and the editing rules. Row commands go through Run, so the table is refreshed and the
 * selected row shown again after each. The table model works on Editor.Grid, so the form keeps no
 * copy of the rows. The first show loads list 1; after that the tabs switch lists, and the two
 * closing buttons let the editor finish before the dialog ends.
 */
#include "lists/bookmark_form.h"

#include "controls/named_widgets.h"
#include "controls/text_grid_model.h"
#include "platform/text_codec.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }


const char* const kInstructions[] = {
    "1．左のﾌﾞｯｸﾏｰｸの追加したい場所(No.)をｸﾘｯｸし選択します。",
    "2. ｺｰﾄﾞ、銘柄ﾘｽﾄあるいは検索でﾌﾞｯｸﾏｰｸに追加する銘柄を選びます。",
    "3. 次に、<-- ﾏｰｸをｸﾘｯｸすると右から左へ銘柄が追加されます。",
    "4. 商品銘柄、ﾃｷｽﾄ銘柄を入れる場合は、表示銘柄をﾌﾞｯｸﾏｰｸ追加の後、ここで編集して下さい。。",
};

}  // namespace

TBookMarkForm::TBookMarkForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BookMarkForm"));
    setWindowTitle(Q("ブックマークの編集"));

    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    for (const char* tab : {"ﾌﾞｯｸﾏｰｸ１", "ﾌﾞｯｸﾏｰｸ２", "ﾌﾞｯｸﾏｰｸ３"}) TabControl1->addTab(Q(tab));

    // The model is limited to the shown columns; the columns behind them carry the stored bracket
    // and period letter and stay off the screen.
    model_ = new TTextGridModel(Editor.Grid, BookMarkShownCols, this);
    MeigaraGrid = new QTableView(this);
    MeigaraGrid->setObjectName(QStringLiteral("MeigaraGrid"));
    MeigaraGrid->setModel(model_);
    MeigaraGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MeigaraGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MeigaraGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MeigaraGrid->verticalHeader()->hide();
    MeigaraGrid->verticalHeader()->setDefaultSectionSize(18);
    // The widths add up to 346, which leaves 24 of the minimum width of 370 for the frame and
    // scroll bar.
    const int widths[BookMarkShownCols] = {36, 44, 80, 150, 36};
    for (int c = 0; c < BookMarkShownCols; ++c) MeigaraGrid->setColumnWidth(c, widths[c]);
    MeigaraGrid->setMinimumSize(370, 420);
    // Mouse presses on an item view arrive at its viewport, so a filter on the table itself would
    // not see them.
    MeigaraGrid->viewport()->installEventFilter(this);

    MeigaraCode = new QLineEdit(this);
    MeigaraCode->setObjectName(QStringLiteral("MeigaraCode"));
    // Four characters is the length at which Editor.CodeChanged starts to act.
    MeigaraCode->setMaxLength(4);
    SearchName = new QLineEdit(this);
    SearchName->setObjectName(QStringLiteral("SearchName"));
    SearchName->installEventFilter(this);
    KensakuBtn = NamedButton(this, "KensakuBtn", "検索");
    SearchBox = new QListWidget(this);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->setMinimumWidth(260);

    AddBtn = NamedButton(this, "AddBtn", "〈--");
    DeleteBtn = NamedButton(this, "DeleteBtn", "削除");
    UpBtn = NamedButton(this, "UpBtn", "上へ");
    DownBtn = NamedButton(this, "DownBtn", "下へ");
    DayBtn = NamedButton(this, "DayBtn", "日足");
    WeekBtn = NamedButton(this, "WeekBtn", "週足");
    MonthBtn = NamedButton(this, "MonthBtn", "月足");
    SpaceBtn = NamedButton(this, "SpaceBtn", "空");
    OKBtn = NamedButton(this, "OKBtn", "終り");
    CanselBtn = NamedButton(this, "CanselBtn", "ｷｬﾝｾﾙ");
    NoAutoDefault(this);
    KensakuBtn->setDefault(true);

    auto* rowButtons = new QVBoxLayout;
    for (QPushButton* b : {AddBtn, UpBtn, DownBtn, SpaceBtn, DeleteBtn, DayBtn, WeekBtn, MonthBtn})
        rowButtons->addWidget(b);
    rowButtons->addStretch(1);

    auto* search = new QGridLayout;
    search->addWidget(new QLabel(Q("ｺｰﾄﾞ"), this), 0, 0);
    search->addWidget(MeigaraCode, 0, 1);
    search->addWidget(new QLabel(Q("銘柄名"), this), 1, 0);
    search->addWidget(SearchName, 1, 1);
    search->addWidget(KensakuBtn, 1, 2);
    auto* right = new QVBoxLayout;
    right->addLayout(search);
    right->addWidget(SearchBox, 1);
    right->addWidget(new QLabel(Q("右ﾏｳｽ･ｸﾘｯｸで表示される銘柄ﾘｽﾄを編集します。"), this));

    auto* gridSide = new QVBoxLayout;
    gridSide->setSpacing(0);
    gridSide->addWidget(TabControl1);
    gridSide->addWidget(MeigaraGrid, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(gridSide);
    body->addLayout(rowButtons);
    body->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CanselBtn);
    auto* layout = new QVBoxLayout(this);
    for (const char* text : kInstructions) layout->addWidget(new QLabel(Q(text), this));
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    // Connected after the tabs are added: the first addTab already changes the current index, and
    // that must not load a list.
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int tab) { TabControl1Change(tab); });
    // textEdited comes from the user's typing alone, so text set by the program would not put an
    // issue in the grid.
    connect(MeigaraCode, &QLineEdit::textEdited, this, [this] { MeigaraCodeChange(); });
    connect(SearchName, &QLineEdit::returnPressed, this, [this] { KensakuBtnClick(); });
    connect(KensakuBtn, &QPushButton::clicked, this, [this] { KensakuBtnClick(); });
    connect(SearchBox, &QListWidget::itemClicked, this, [this] { SearchBoxClick(); });
    connect(SearchBox, &QListWidget::itemDoubleClicked, this, [this] { SearchBoxClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { Run([this] { Editor.AddClick(); }); });
    connect(UpBtn, &QPushButton::clicked, this, [this] { Run([this] { Editor.UpClick(); }); });
    connect(DownBtn, &QPushButton::clicked, this, [this] { Run([this] { Editor.DownClick(); }); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { Run([this] { Editor.DeleteClick(); }); });
    connect(SpaceBtn, &QPushButton::clicked, this, [this] { Run([this] { Editor.SpaceClick(); }); });
    connect(DayBtn, &QPushButton::clicked, this, [this] { Run([this] { Editor.PeriodClick(0); }); });
    connect(WeekBtn, &QPushButton::clicked, this, [this] { Run([this] { Editor.PeriodClick(1); }); });
    connect(MonthBtn, &QPushButton::clicked, this, [this] { Run([this] { Editor.PeriodClick(2); }); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CanselBtn, &QPushButton::clicked, this, [this] { CanselBtnClick(); });
}

// Defined here because the uses are all in this file; a call from another source file would need
// the definition in the header.
template <class F>
void TBookMarkForm::Run(F&& command) {
    command();
    ShowGrid();
}

// Row 0 of the editor's grid holds the titles, while the view counts its data rows from 0, so
// editor row 5 is view row 4. A SelectedRow of 0 means no row and clears the highlight.
void TBookMarkForm::ShowGrid() {
    model_->Refresh();
    const int row = Editor.SelectedRow;
    if (row >= 1 && row <= BookMarkGridRows)
        MeigaraGrid->selectRow(row - 1);
    else
        MeigaraGrid->clearSelection();
}

// Only the first show opens the editor. Hiding and showing the same dialog again keeps the list,
// the edits and the selection.
void TBookMarkForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TBookMarkForm::FormActivate() {
    // Without the blocker, going back to the first tab would run TabControl1Change and load the
    // list there; Editor.Open loads it anyway.
    const QSignalBlocker block(TabControl1);
    TabControl1->setCurrentIndex(0);
    Editor.Open();
    ShowGrid();
    MeigaraCode->setFocus();
}

bool TBookMarkForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MeigaraGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // An index of row 0 is passed on as 1, and a press beside the rows as 0, after which the
        // editor looks for a free row itself when an issue is added.
        const QModelIndex index = MeigaraGrid->indexAt(mouse->position().toPoint());
        MeigaraGridMouseDown(index.isValid() ? index.row() + 1 : 0);
    } else if (watched == SearchName && event->type() == QEvent::FocusIn) {
        // Entering the field from another control searches; a return of the window's
        // focus (after the message box the search itself may show) does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Queued so that the search, which may open a message box, runs after the focus change has
        // been dealt with and not inside it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, [this] { KensakuBtnClick(); }, Qt::QueuedConnection);
    }
    // The press goes on to the table, which highlights the row by itself; that is why
    // MeigaraGridMouseDown needs no ShowGrid.
    return QDialog::eventFilter(watched, event);
}

// Tabs count from 0 and lists from 1. The editor writes a changed list before it loads the other
// one.
void TBookMarkForm::TabControl1Change(int tab) {
    Editor.ChangeList(tab + 1);
    ShowGrid();
}

void TBookMarkForm::MeigaraGridMouseDown(int gridRow) { Editor.SelectedRow = gridRow; }

// Each keystroke is passed on, but a text of another length than four bytes does nothing. A known
// code goes into the grid at once, with no press of the add button.
void TBookMarkForm::MeigaraCodeChange() {
    Run([this] { Editor.CodeChanged(FromQt(MeigaraCode->text())); });
}

void TBookMarkForm::KensakuBtnClick() {
    std::vector<std::string> lines;
    // False means that no name was entered, and the earlier results stay; a name without a match
    // empties the box.
    if (!Editor.SearchNames(FromQt(SearchName->text()), lines)) return;
    SearchBox->clear();
    for (const std::string& line : lines) SearchBox->addItem(ToQt(line));
}

// Notes the line's issue as the source for the add button. The grid does not change here, so it is
// not redrawn.
void TBookMarkForm::SearchBoxClick() {
    QListWidgetItem* line = SearchBox->currentItem();
    if (SearchName->text().isEmpty() || line == nullptr || !line->isSelected()) return;
    Editor.ChooseSearchLine(FromQt(line->text()));
}

// The editor writes the list and redraws the main window's chart while the dialog is still open.
void TBookMarkForm::OKBtnClick() {
    Editor.OkClick();
    accept();
}

// Drops the unsaved edits of the list on screen; a list already written by a change of tab stays
// written.
void TBookMarkForm::CanselBtnClick() {
    Editor.CancelClick();
    repaint();
    reject();
}
