/*
 * Builds a six-tab dialog for maintaining pack files and keeps its widgets in step with page state
 * held outside the window. Typing goes through BindEdit's handlers and the grids' cellChanged
 * slots into that state; a button then runs an action on the state, and ShowState copies the
 * result back into edits, labels and grids. The first show runs FormActivate, which prepares the
 * state, picks the tab and may close the window again. Row numbers kept in the state count from
 * one, the widgets' from zero, so they are shifted by one on the way.
 */
#include "controls/dpac_file_form.h"

#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "data/data_paths.h"
#include "data/pack_folder.h"
#include "packs/dpac_file_actions.h"
#include "packs/new_meigara_add.h"
#include "packs/pack_code_clear.h"
#include "packs/pack_correction.h"
#include "packs/pending_meigara.h"
#include "platform/html_help.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

TDpacFileForm* DpacFileForm = nullptr;

namespace {

// Text in the state and the literals here are taken as CP932 and become Qt's Unicode on the way to
// a widget; FromQt goes the other way.
QString Q(const std::string& cp932) { return ToQt(cp932); }

// The column count follows the titles, so an empty list gives a grid with no columns. BuildAddPage
// passes one and sets the count itself, since its titles come from the state.
QTableWidget* Grid(QWidget* page, const char* name, std::initializer_list<const char*> titles) {
    auto* g = new QTableWidget(page);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumnCount(static_cast<int>(titles.size()));
    QStringList labels;
    for (const char* t : titles) labels << Q(t);
    g->setHorizontalHeaderLabels(labels);
    g->verticalHeader()->setVisible(false);
    return g;
}

void SetCell(QTableWidget* g, int row, int col, const std::string& text) {
    auto* item = g->item(row, col);
    // A QTableWidget cell has no item until one is set, so the first fill creates it and later
    // fills reuse it; the grid owns it. Setting the text emits cellChanged, which is why ShowState
    // raises filling_ before it fills the grids.
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, col, item);
    }
    item->setText(Q(text));
}

std::string PackFilter() {
    // DataKind 5 offers files beginning with K, any other value those beginning with Q. The last
    // bracket holds the mask.
    return Settings.DataKind == 5 ? "DPACﾌｧｲﾙ(K**) (K*)" : "QPACﾌｧｲﾙ(Q**) (Q*)";
}

// The chosen pack file's name without its folder; empty when cancelled.
std::string ChoosePackName() {
    std::string folder;
    GetPackFolder(CurrentPackKind(), folder);
    TFileRequest request;
    request.Folder = Q(folder);
    request.Filter = Q(PackFilter());
    const std::string chosen = ChooseFile(request);
    return chosen.empty() ? std::string() : SysPath(chosen).filename().string();
}

}  // namespace

TDpacFileForm::TDpacFileForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DpacFileForm"));
    setWindowTitle(Q("株価ファイル管理"));
    auto* layout = new QVBoxLayout(this);
    DpacFileBook = new QTabWidget(this);
    DpacFileBook->setObjectName(QStringLiteral("DpacFileBook"));
    layout->addWidget(DpacFileBook);
    const char* const captions[] = {"ﾌｧｲﾙ作成(QPAC)", "銘柄訂正", "新規銘柄処理", "銘柄ﾘｽﾄのｿｰﾄ",
                                    "QPACから旧ﾃﾞｰﾀの削除", "ﾌｧｲﾙの分析"};
    QWidget* pages[6];
    // The tab index doubles as the page number: FormActivate sets it from MainState.DpacFilePage
    // and OkClicked passes it on to choose the action. Captions, Build calls and those numbers
    // must therefore keep the same order.
    for (int i = 0; i < 6; ++i) {
        pages[i] = new QWidget(DpacFileBook);
        DpacFileBook->addTab(pages[i], Q(captions[i]));
    }
    BuildMakePage(pages[0]);
    BuildChangePage(pages[1]);
    BuildAddPage(pages[2]);
    BuildSortPage(pages[3]);
    BuildDeletePage(pages[4]);
    BuildAnalysisPage(pages[5]);
    auto* bottom = new QHBoxLayout;
    auto* help = NamedButton(this, "BitBtn2", "ヘルプ");
    auto* cancel = NamedButton(this, "CancelBtn", "ｷｬﾝｾﾙ");
    bottom->addStretch();
    bottom->addWidget(help);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(help, &QPushButton::clicked, this,
            [this] { CallHtmlHelp(this, GetHelpFileName('F'), HH_HELP_CONTEXT, 61); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 640);
}

TDpacFileForm::~TDpacFileForm() {
    // Cleared only while it still names this window, so a pointer already set to another one
    // survives.
    if (DpacFileForm == this) DpacFileForm = nullptr;
}

// Ties an edit to a string in the state in both directions: typing is stored at once, and edits_
// lets ShowState write the field back. The bare pointer is kept as long as the window lives, so
// the field must outlive it; the pages pass members of global state objects. textEdited comes from
// the user's typing and not from setText, so ShowState's writes do not come back here.
QLineEdit* TDpacFileForm::BindEdit(QWidget* page, const char* name, std::string* field) {
    auto* e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(name));
    edits_.push_back({e, field});
    // Connected first, so that a page's own handler of the edit sees the new text.
    connect(e, &QLineEdit::textEdited, this, [e, field] { *field = FromQt(e->text()); });
    return e;
}

void TDpacFileForm::BuildMakePage(QWidget* page) {
    auto* g = new QGridLayout(page);
    g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    g->addWidget(NamedLabel(page, "ﾃﾞｰﾀﾌｧｲﾙ(QPAC)を作成します。", "MakeFileLabel"), 0, 0, 1, 2);
    const std::pair<const char*, const char*> rows[] = {
        {"作成ﾌｫﾙﾀﾞ", "MakeDrive"}, {"ﾌｧｲﾙ名", "MakeFname"}, {"銘柄数", "MakeNumP"}, {"ﾃﾞｰﾀ数", "MakeNumQ"},
        {"修正ﾃﾞｰﾀ数", "MakeNumW"}};
    // Paired with rows by position: a new field needs an entry at the same place in both arrays
    // and a larger loop bound.
    std::string* fields[] = {&MakePackPage.MakeDrive, &MakePackPage.MakeFname, &MakePackPage.MakeNumP,
                             &MakePackPage.MakeNumQ, &MakePackPage.MakeNumW};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(NamedLabel(page, rows[i].first), i + 1, 0);
        g->addWidget(BindEdit(page, rows[i].second, fields[i]), i + 1, 1);
    }
    // Starts empty; ShowState finds the label by this name and fills it.
    g->addWidget(NamedLabel(page, "", "MakePrompt"), 6, 0, 1, 2);
    auto* ok = NamedButton(page, "MakeOKBtn", "実行");
    auto* end = NamedButton(page, "MakeCancelBtn", "終り");
    g->addWidget(ok, 7, 0);
    g->addWidget(end, 7, 1);
    connect(ok, &QPushButton::clicked, this, &TDpacFileForm::OkClicked);
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
}

void TDpacFileForm::BuildChangePage(QWidget* page) {
    auto* g = new QGridLayout(page);
    TPackCorrectionPage& pg = PackCorrectionPage;
    g->addWidget(NamedLabel(page, "ﾌｧｲﾙ名"), 0, 0);
    auto* name = BindEdit(page, "ChangeFname", &pg.ChangeFname);
    g->addWidget(name, 0, 1);
    auto* browse = NamedButton(page, "Button2", "参照");
    g->addWidget(browse, 0, 2);
    const char* const sizes[] = {"txtNewNumP", "txtNewNumQ", "txtNewNumW"};
    std::string* fields[] = {&pg.TxtNewNumP, &pg.TxtNewNumQ, &pg.TxtNewNumW};
    const char* const captions[] = {"新銘柄数", "新ﾃﾞｰﾀ数", "新修正ﾃﾞｰﾀ数"};
    // Caption and edit lie side by side in grid row 1: i = 2 puts the caption in column 4 and its
    // edit in column 5.
    for (int i = 0; i < 3; ++i) {
        g->addWidget(NamedLabel(page, captions[i]), 1, 2 * i);
        g->addWidget(BindEdit(page, sizes[i], fields[i]), 1, 2 * i + 1);
    }
    DataGrid = Grid(page, "DataGrid", {"No", "ｺｰﾄﾞ", "銘柄名", "市場", "市場名"});
    g->addWidget(DataGrid, 2, 0, 1, 6);
    g->addWidget(NamedLabel(page, "ｺｰﾄﾞ検索"), 3, 0);
    auto* check = BindEdit(page, "CheckCode", &pg.CheckCode);
    g->addWidget(check, 3, 1);
    SearchGrid = Grid(page, "SearchGrid", {"行", "市場", "市場名"});
    // A fixed ten rows: ShowDataGrid blanks those without a match and leaves out matches beyond
    // the tenth.
    SearchGrid->setRowCount(10);
    SearchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(SearchGrid, 3, 2, 2, 4);
    auto* del = NamedButton(page, "BitBtn1", "指定行削除");
    auto* ok = NamedButton(page, "ChangeOKBtn", "確定保存");
    auto* end = NamedButton(page, "ChangeCancelBtn", "終り");
    g->addWidget(del, 4, 0);
    g->addWidget(NamedLabel(page, "", "Prompt"), 5, 0, 1, 2);
    g->addWidget(ok, 5, 4);
    g->addWidget(end, 5, 5);
    connect(name, &QLineEdit::textEdited, this, [this] {
        ChangeFnameChange();
        ShowState();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const std::string chosen = ChoosePackName();
        if (chosen.empty()) return;
        // When ShowState later sets the edit's text, no textEdited follows, so the browse path
        // stores the name and runs the change step itself, as typing would.
        PackCorrectionPage.ChangeFname = chosen;
        ChangeFnameChange();
        ShowState();
    });
    connect(check, &QLineEdit::textEdited, this, [this] {
        CheckCodeChange();
        ShowState();
    });
    connect(SearchGrid, &QTableWidget::cellClicked, this, [this](int row, int) {
        SearchGridSelect(row);
        // CurrentRow counts from one, and zero means no row: 7 selects grid row 6, in the code
        // column.
        if (PackCorrectionPage.CurrentRow > 0) DataGrid->setCurrentCell(PackCorrectionPage.CurrentRow - 1, 1);
    });
    connect(DataGrid, &QTableWidget::cellClicked, this, [this](int row, int) {
        const auto* item = DataGrid->item(row, 1);
        // A click on a row without a code leaves the earlier SelectedRow in place. Otherwise the
        // row is stored counted from one, so grid row 0 becomes 1.
        if (item && !item->text().isEmpty()) PackCorrectionPage.SelectedRow = row + 1;
    });
    connect(DataGrid, &QTableWidget::cellChanged, this, [this](int row, int col) {
        auto& rows = PackCorrectionPage.Rows;
        // cellChanged also fires when the program fills cells; without the filling_ test ShowState
        // would store its own output back into Rows. The range test covers a grid row that has no
        // entry in the state.
        if (filling_ || row < 0 || row >= static_cast<int>(rows.size())) return;
        const std::string text = FromQt(DataGrid->item(row, col)->text());
        TPackGridRow& r = rows[static_cast<std::size_t>(row)];
        // Columns 1 to 3 are stored. Text typed into the number or the market name goes nowhere
        // and is replaced from the state at the next ShowState.
        if (col == 1) r.Code = text;
        if (col == 2) r.Name = text;
        if (col == 3) r.Sijo = text;
    });
    connect(del, &QPushButton::clicked, this, [this] {
        DeleteSelectedPackRow();
        ShowState();
    });
    connect(ok, &QPushButton::clicked, this, &TDpacFileForm::OkClicked);
    connect(end, &QPushButton::clicked, this, &TDpacFileForm::ChangeCancelClicked);
}

void TDpacFileForm::BuildAddPage(QWidget* page) {
    auto* g = new QGridLayout(page);
    TDpacFileState& st = DpacFileState;
    g->addWidget(NamedLabel(page, "入力ﾌｧｲﾙ"), 0, 0);
    g->addWidget(BindEdit(page, "AddInTextFname", &st.AddInTextFname), 0, 1, 1, 3);
    auto* edit = NamedButton(page, "AddHenshuBtn", "銘柄編集");
    g->addWidget(edit, 0, 4);
    g->addWidget(NamedLabel(page, "追加先ﾌｧｲﾙ"), 1, 0);
    auto* name = BindEdit(page, "AddFname", &st.AddFname);
    g->addWidget(name, 1, 1);
    auto* browse = NamedButton(page, "Button1", "参照");
    g->addWidget(browse, 1, 2);
    const char* const sizes[] = {"AddNumP", "AddNumQ", "AddNumW"};
    std::string* fields[] = {&st.AddNumP, &st.AddNumQ, &st.AddNumW};
    const char* const captions[] = {"新銘柄数", "新ﾃﾞｰﾀ数", "新修正ﾃﾞｰﾀ数"};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(NamedLabel(page, captions[i]), 2, 2 * i);
        g->addWidget(BindEdit(page, sizes[i], fields[i]), 2, 2 * i + 1);
    }
    AddMeigaraGrid = Grid(page, "AddMeigaraGrid", {});
    AddMeigaraGrid->setColumnCount(AddGridColumns);
    // One grid row for each state row from 1 to AddGridLastRow; state row 0 holds the titles and
    // gets no grid row.
    AddMeigaraGrid->setRowCount(AddGridLastRow);
    g->addWidget(AddMeigaraGrid, 3, 0, 1, 6);
    g->addWidget(NamedLabel(page, "市場: 0:東証1 1:大証1 2:名証1 3:店頭 4:NAS･ﾏｻﾞｰ 5:指数 6:東証2 7:大証 8:名証 9:外国"), 4,
                 0, 1, 6);
    g->addWidget(NamedLabel(page, "日経:  1:日経225  2:日経300  3:日経225/300"), 5, 0, 1, 3);
    g->addWidget(NamedLabel(page, "信用:  1:信用  2:東証貸借  3:大証貸借  4:その他貸借"), 5, 3, 1, 3);
    auto* delRow = NamedButton(page, "HenshuDelBtn", "削除");
    auto* gridOk = NamedButton(page, "HenshuOKBtn", "実行");
    gridOk->setVisible(false);
    auto* ok = NamedButton(page, "AddOKBtn", "実行");
    auto* end = NamedButton(page, "AddCancelBtn", "終り");
    g->addWidget(NamedLabel(page, "", "AddPrompt"), 6, 0, 1, 3);
    g->addWidget(delRow, 6, 3);
    g->addWidget(ok, 6, 4);
    g->addWidget(end, 6, 5);
    connect(edit, &QPushButton::clicked, this, [this] {
        AddHenshuBtnClick();
        ShowState();
    });
    connect(name, &QLineEdit::textEdited, this, [this] {
        AddFnameChange();
        ShowState();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const std::string chosen = ChoosePackName();
        if (chosen.empty()) return;
        DpacFileState.AddFname = chosen;
        AddFnameChange();
        ShowState();
    });
    // The callee takes the column before the row, and the row counted from one.
    connect(AddMeigaraGrid, &QTableWidget::cellClicked, this,
            [](int row, int col) { AddMeigaraGridSelectCell(DpacFileState, col, row + 1); });
    connect(AddMeigaraGrid, &QTableWidget::cellChanged, this, [this](int row, int col) {
        // Grid cell (0, 2) is state cell [1][2]. The bounds keep the shifted index inside the
        // state's array, and filling_ keeps ShowState's own writes from being stored.
        if (filling_ || row + 1 > AddGridLastRow || col >= AddGridColumns) return;
        DpacFileState.AddMeigaraGrid[row + 1][col] = FromQt(AddMeigaraGrid->item(row, col)->text());
    });
    connect(delRow, &QPushButton::clicked, this, [this] {
        HenshuDelBtnClick(DpacFileState);
        ShowState();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // The grid's own confirm step comes first, so that the page action in OkClicked starts
        // from the state it leaves.
        HenshuOKBtnClick(DpacFileState);
        OkClicked();
    });
    connect(end, &QPushButton::clicked, this, &TDpacFileForm::ChangeCancelClicked);
}

void TDpacFileForm::BuildSortPage(QWidget* page) {
    auto* g = new QGridLayout(page);
    g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    g->addWidget(NamedLabel(page, "銘柄ﾘｽﾄをまず指定の市場順に、次に各市場の内部でｺｰﾄﾞ順に"), 0, 0, 1, 2);
    g->addWidget(NamedLabel(page, "ｿｰﾄします。"), 1, 0, 1, 2);
    g->addWidget(NamedLabel(page, "市場順"), 2, 0);
    g->addWidget(BindEdit(page, "Sijojun", &DpacFileState.Sijojun), 2, 1);
    g->addWidget(NamedLabel(page, "", "SortPrompt"), 3, 0, 1, 2);
    auto* ok = NamedButton(page, "SortOKBtn", "実行");
    auto* end = NamedButton(page, "SortCancelBtn", "終り");
    g->addWidget(ok, 4, 0);
    g->addWidget(end, 4, 1);
    // The tab index tells OkClicked that the sort is wanted, so the button passes nothing of its
    // own.
    connect(ok, &QPushButton::clicked, this, &TDpacFileForm::OkClicked);
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
}

void TDpacFileForm::BuildDeletePage(QWidget* page) {
    auto* g = new QGridLayout(page);
    g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    TDpacFileState& st = DpacFileState;
    g->addWidget(NamedLabel(page, "QPACﾌｧｲﾙ"), 0, 0);
    g->addWidget(BindEdit(page, "DeleteQpacNo", &st.DeleteQpacNo), 0, 1);
    g->addWidget(NamedLabel(page, "銘柄ｺｰﾄﾞ"), 1, 0);
    g->addWidget(BindEdit(page, "DeleteMeigaraCode", &st.DeleteMeigaraCode), 1, 1);
    g->addWidget(NamedLabel(page, "ファイル名を間違えると、必要なデータが消えてしまいます。　慎重に ！"), 2, 0, 1, 2);
    g->addWidget(NamedLabel(page, "", "DeleteMeigaraPrompt"), 3, 0, 1, 2);
    auto* ok = NamedButton(page, "OKBtn", "実行");
    auto* end = NamedButton(page, "DeleteCancelBtn", "終り");
    g->addWidget(ok, 4, 0);
    g->addWidget(end, 4, 1);
    // Does not go through OkClicked: this action reports no close flag, so the window stays open
    // and ShowState brings the prompt up to date.
    connect(ok, &QPushButton::clicked, this, [this] {
        DeleteOKBtnClick();
        ShowState();
    });
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
}

void TDpacFileForm::BuildAnalysisPage(QWidget* page) {
    auto* g = new QGridLayout(page);
    TPackAnalysisPage& pg = PackAnalysisPage;
    g->addWidget(NamedLabel(page, "銘柄ｺｰﾄﾞ"), 0, 0);
    auto* code = BindEdit(page, "MeigaraCode", &pg.MeigaraCode);
    g->addWidget(code, 0, 1);
    g->addWidget(NamedLabel(page, "", "MeigaraName"), 0, 2);
    auto* pick = NamedButton(page, "SanshoBtn", "参照");
    auto* show = NamedButton(page, "DispBtn", "表示");
    g->addWidget(pick, 0, 3);
    g->addWidget(show, 0, 4);
    FileDataGrid = Grid(page, "FileDataGrid", {"ﾌｧｲﾙ", "最終銘柄", "期間", "ﾃﾞｰﾀ数", "本数", "市場"});
    // The rows are output, and no handler stores edits from this grid.
    FileDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(FileDataGrid, 1, 0, 1, 5);
    connect(code, &QLineEdit::textEdited, this, [this] {
        // The flag tells the change step whether this tab is the one showing.
        MeigaraCodeChange(DpacFileBook->currentIndex() == DpacPageAnalysis);
        ShowState();
    });
    connect(pick, &QPushButton::clicked, this, [this] {
        SanshoBtnClick();
        ShowState();
    });
    connect(show, &QPushButton::clicked, this, [this] {
        AnalyzePackFiles();
        ShowState();
    });
}

void TDpacFileForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event again when the window is restored or shown anew; activated_ keeps that
    // from preparing the pages a second time.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TDpacFileForm::FormActivate() {
    bool closeNow = false;
    DpacFileFormActivate(closeNow);
    const int page = MainState.DpacFilePage;
    // A page number outside the tabs leaves the current tab as it is.
    if (page >= 0 && page < DpacFileBook->count()) DpacFileBook->setCurrentIndex(page);
    ShowState();
    // This runs inside show, before exec has started its loop. Accepting here would come too early
    // to end that loop, so the close waits for the loop's first pass.
    if (closeNow) QTimer::singleShot(0, this, &QDialog::accept);
}

// One handler for the make, correction, new-issue and sort pages: the current tab index selects
// the action. close stays false unless the action sets it, and the widgets are refreshed before
// the window goes.
void TDpacFileForm::OkClicked() {
    bool close = false;
    DpacFileOKBtnClick(DpacFileBook->currentIndex(), close);
    ShowState();
    if (close) accept();
}

// Serves the end buttons of the correction and new-issue pages, which run a step of their own
// before closing. The make, sort and delete pages reject directly.
void TDpacFileForm::ChangeCancelClicked() {
    ChangeCancelBtnClick();
    reject();
}

void TDpacFileForm::ShowDataGrid() {
    const auto& rows = PackCorrectionPage.Rows;
    // Sizing the grid first gives SetCell valid rows and drops leftovers of a longer list shown
    // before.
    DataGrid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TPackGridRow& row = rows[static_cast<std::size_t>(r)];
        // The order must match the titles given to DataGrid in BuildChangePage.
        const std::string cells[] = {row.No, row.Code, row.Name, row.Sijo, row.SijoName};
        for (int c = 0; c < 5; ++c) SetCell(DataGrid, r, c, cells[c]);
    }
    const auto& found = PackCorrectionPage.SearchRows;
    for (int r = 0; r < SearchGrid->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            SetCell(SearchGrid, r, c, r < static_cast<int>(found.size()) ? found[static_cast<std::size_t>(r)][c] : "");
}

void TDpacFileForm::ShowAddGrid() {
    const TDpacFileState& st = DpacFileState;
    QStringList titles;
    // The titles are read anew on each call, since building the page sets none.
    for (int c = 0; c < AddGridColumns; ++c) titles << Q(st.AddMeigaraGrid[0][c]);
    AddMeigaraGrid->setHorizontalHeaderLabels(titles);
    for (int r = 1; r <= AddGridLastRow; ++r)
        for (int c = 0; c < AddGridColumns; ++c) SetCell(AddMeigaraGrid, r - 1, c, st.AddMeigaraGrid[r][c]);
    AddMeigaraGrid->setVisible(st.AddGridVisible);
}

void TDpacFileForm::ShowState() {
    // Raised for the whole copy, because filling DataGrid and AddMeigaraGrid emits cellChanged,
    // whose slots would otherwise treat the program's writes as the user's.
    filling_ = true;
    for (const TEditBinding& b : edits_) {
        const QString text = Q(*b.Field);
        // Setting equal text would still move the cursor to the end, so the edit being typed in is
        // left alone when its field already agrees.
        if (b.Edit->text() != text) b.Edit->setText(text);
    }
    auto setLabel = [this](const char* name, const std::string& text) {
        // A name with no matching label is passed over.
        if (auto* l = Control<QLabel>(name)) l->setText(Q(text));
    };
    setLabel("MakePrompt", MakePackPage.MakePrompt);
    setLabel("Prompt", PackCorrectionPage.Prompt);
    setLabel("AddPrompt", DpacFileState.AddPrompt);
    setLabel("SortPrompt", DpacFileState.SortPrompt);
    setLabel("DeleteMeigaraPrompt", DpacFileState.DeleteMeigaraPrompt);
    setLabel("MeigaraName", PackAnalysisPage.MeigaraName);
    // An empty MakeFileLabel keeps the caption given when the page was built.
    if (!MakeFileLabel.empty()) setLabel("MakeFileLabel", MakeFileLabel);
    ShowDataGrid();
    ShowAddGrid();
    const auto& rows = PackAnalysisPage.Rows;
    FileDataGrid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < 6; ++c) SetCell(FileDataGrid, r, c, rows[static_cast<std::size_t>(r)][c]);
    // Counted from one; zero or less leaves the grid's current cell alone.
    if (PackAnalysisPage.CurrentRow > 0) FileDataGrid->setCurrentCell(PackAnalysisPage.CurrentRow - 1, 0);
    filling_ = false;
}
