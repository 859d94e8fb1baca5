/*
 * Shows the list editor in a dialog and passes mouse, menu and button actions on to Editor, which
 * holds all list data. The grid view reads Editor.Grid through model_, so a command that changes
 * cells must be followed by model_->Refresh(), which Run does. The first show loads the lists,
 * mouse presses and releases reach Editor through an event filter, and the menu commands then use
 * the pressed cell. OK writes the lists and closes; the cancel button closes without writing.
 */
#include "lists/text_list_form.h"

#include "controls/named_widgets.h"
#include "controls/text_grid_model.h"
#include "data/data_paths.h"
#include "platform/html_help.h"
#include "platform/text_codec.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }


constexpr intptr_t kHelpContext = 238;

const char* const kHelpLines =
    "テキストファイル(Text1.lst～Text5.lst)で管理する銘柄リストを編集します。\n"
    "リストの銘柄をクリックして選び、右クリックのポップアップメニューから\n"
    "コード入力、削除、クリップボードとの受け渡しを行います。\n"
    "銘柄はドラッグして別の位置やリストへ移せます。\n"
    "ＯＫでリストをファイルへ書き込みます。";

}  // namespace

TTextListForm::TTextListForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TextListForm"));
    setWindowTitle(Q("テキスト管理銘柄リストの編集"));
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, Q("リスト"));
    PageControl1->addTab(TabSheet2, Q("説明"));

    // The model works on Editor.Grid itself, so the grid must live as long as the model; both
    // belong to this dialog.
    model_ = new TTextGridModel(Editor.Grid, Editor.Grid.ColCount(), this);
    MeigaraGrid = new QTableView(TabSheet1);
    MeigaraGrid->setObjectName(QStringLiteral("MeigaraGrid"));
    MeigaraGrid->setModel(model_);
    // Typing into cells is off, so their text changes only through Editor's commands.
    MeigaraGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MeigaraGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MeigaraGrid->verticalHeader()->hide();
    MeigaraGrid->verticalHeader()->setDefaultSectionSize(18);
    MeigaraGrid->setColumnWidth(0, 44);
    for (int c = 1; c <= TextListEditorColumns; ++c) MeigaraGrid->setColumnWidth(c, 130);
    MeigaraGrid->setMinimumSize(720, 420);
    MeigaraGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of an item view arrive at its viewport, so a filter on the view itself would
    // miss them.
    MeigaraGrid->viewport()->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(TabSheet1);
    listLayout->addWidget(MeigaraGrid);

    HelpText = new QPlainTextEdit(TabSheet2);
    HelpText->setReadOnly(true);
    HelpText->setPlainText(Q(kHelpLines));
    auto* helpLayout = new QVBoxLayout(TabSheet2);
    helpLayout->addWidget(HelpText);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Creates a menu entry with its caption and gives the action an object name by which it can be
    // found.
    const auto item = [this](const char* name, const char* caption) {
        QAction* action = PopupMenu1->addAction(Q(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    N1 = item("N1", "コード入力");
    DeleteOneMeigara = item("DeleteOneMeigara", "指定銘柄削除");
    DeleteAllMeigara = item("DeleteAllMeigara", "指定リスト銘柄の全行削除");
    Find1 = item("Find1", "全銘柄から検索後指定位置へ追加");
    PasteFromClipBord = item("PasteFromClipBord", "指定位置にクリップボードから貼り付け");
    CopyToClipBoard = item("CopyToClipBoard", "指定行をクリップボードへ");

    OKBtn = NamedButton(this, "OKBtn", "OK");
    CanselBtn = NamedButton(this, "CanselBtn", "ｷｬﾝｾﾙ");
    Button1 = NamedButton(this, "Button1", "HELP");
    NoAutoDefault(this);
    // Set after NoAutoDefault, which goes over the dialog's buttons; Enter then triggers OK.
    OKBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(Q("ポップアップメニューがあります。"), this));
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CanselBtn);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(MeigaraGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(MeigaraGrid->viewport()->mapToGlobal(at)); });
    connect(MeigaraGrid, &QAbstractItemView::doubleClicked, this, [this] { MeigaraGridDblClick(); });
    connect(N1, &QAction::triggered, this, [this] { Run([this] { Editor.EnterCode(); }); });
    connect(DeleteOneMeigara, &QAction::triggered, this, [this] { Run([this] { Editor.DeleteOne(); }); });
    connect(DeleteAllMeigara, &QAction::triggered, this, [this] { Run([this] { Editor.DeleteAll(); }); });
    connect(Find1, &QAction::triggered, this, [this] { Run([this] { Editor.FindAndInsert(); }); });
    connect(PasteFromClipBord, &QAction::triggered, this, [this] { PasteFromClipBordClick(); });
    // Copying leaves the grid unchanged, so it does not go through Run and needs no refresh.
    connect(CopyToClipBoard, &QAction::triggered, this, [this] { CopyToClipBoardClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CanselBtn, &QPushButton::clicked, this, [this] { CanselBtnClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Runs an editor command and redraws the grid. Exceptions end here because they must not pass
// through Qt's event handling, and the refresh also follows a failed command, which may have
// changed some cells before it threw.
template <class F>
void TTextListForm::Run(F&& command) {
    try {
        command();
    } catch (...) {
    }
    model_->Refresh();
}

void TTextListForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown again after being hidden; loading a second time would overwrite the
    // edits made so far.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TTextListForm::FormActivate() {
    Run([this] { Editor.Open(); });
}

bool TTextListForm::eventFilter(QObject* watched, QEvent* event) {
    // The button is not tested, so a right press also sets the position that the popup menu's
    // commands use.
    if (watched == MeigaraGrid->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const QModelIndex index =
            MeigaraGrid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const int col = index.isValid() ? index.column() : -1;
        // Model rows leave out the title row, so model row 0 is grid row 1. Outside the cells both
        // values are -1, which Press ignores and Release turns into column 1, row 1.
        const int row = index.isValid() ? index.row() + 1 : -1;
        if (event->type() == QEvent::MouseButtonPress)
            MeigaraGridMouseDown(col, row);
        else
            MeigaraGridMouseUp(col, row);
    }
    // The event is passed on, so the view still does its own selecting and double-click handling.
    return QDialog::eventFilter(watched, event);
}

void TTextListForm::MeigaraGridMouseDown(int col, int row) { Editor.Press(col, row); }

void TTextListForm::MeigaraGridMouseUp(int col, int row) {
    // Most releases end a plain click and move nothing, so the grid is redrawn only after a real
    // move.
    if (Editor.Release(col, row)) model_->Refresh();
}

void TTextListForm::MeigaraGridDblClick() {
    // The first press of the double click has already picked the issue; on an empty cell nothing
    // is picked and the dialog stays open.
    if (Editor.DoubleClick()) accept();
}

void TTextListForm::PasteFromClipBordClick() {
    Run([this] {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a clipboard an empty text is pasted, which inserts nothing.
        Editor.Paste(clipboard ? FromQt(clipboard->text()) : std::string());
    });
}

void TTextListForm::CopyToClipBoardClick() {
    try {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(ToQt(Editor.CopyText()));
    } catch (...) {
    }
}

void TTextListForm::Button1Click() { CallHtmlHelp(this, GetHelpFileName('F'), HH_HELP_CONTEXT, kHelpContext); }

void TTextListForm::OKBtnClick() {
    // The result is not needed here, as WriteTextListEntries has already shown a message for each
    // file it could not write.
    Editor.Ok();
    accept();
}

void TTextListForm::CanselBtnClick() {
    repaint();
    reject();
}
