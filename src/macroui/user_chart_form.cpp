// The editor window's controls and their arrangement.
#include "macroui/user_chart_form.h"

#include "controls/form_placement.h"
#include "data/data_paths.h"
#include "macroui/af_edit.h"
#include "macroui/macro_keywords.h"
#include "platform/text_codec.h"
#include "state/macro_output.h"
#include "state/macro_search_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Builds the editor window: a tool bar over four tabs for the editor, the issue search, the back
// test and the usage text. The constructor creates the controls through the Build methods, whose
// order matters because later steps use widgets made by earlier ones, and ends with FormCreate.
// Button and menu signals lead to handlers of the same class, several of them in the command and
// debug files. LayoutEditorWindow fills in what depends on actual sizes and stored settings, such
// as column widths, splitter positions and fonts, and resets the back test grids.
TUserChartForm* UserChartForm = nullptr;

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

// Passes the pointer back with its own type, so a widget can be created, named and stored in one
// expression. The name is read as Latin-1, which suits the plain ASCII names used here, while
// captions go through Q.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The button has no parent until a layout takes it in.
QPushButton* Button(const char* caption, const char* name) { return Named(new QPushButton(Q(caption)), name); }

// The colours the two colour boxes offer.
constexpr std::pair<const char*, TColor> kBoxColors[] = {
    {"Black", clBlack},   {"Maroon", clMaroon}, {"Green", clGreen}, {"Olive", clOlive},   {"Navy", clNavy},
    {"Purple", clPurple}, {"Teal", clTeal},     {"Gray", clGray},   {"Silver", clSilver}, {"Red", clRed},
    {"Lime", clLime},     {"Yellow", clYellow}, {"Blue", clBlue},   {"Fuchsia", clFuchsia}, {"Aqua", clAqua},
    {"White", clWhite},
};

// Each entry carries its colour as item data, a qint64 beside the caption, so code reading the box
// can take the data and need not translate colour names.
QComboBox* ColorBox(const char* name) {
    auto* box = Named(new QComboBox, name);
    for (const auto& [caption, color] : kBoxColors) {
        QPixmap swatch(14, 14);
        swatch.fill(TColorToQColor(color));
        box->addItem(QIcon(swatch), QString::fromLatin1(caption), QVariant::fromValue<qint64>(color));
    }
    return box;
}

// One caption for each of the 17 rows of AnalysGrid, the last being empty. LayoutEditorWindow
// copies them by index, so this array and the row counts of 17 there and in BuildBackTestPage
// change together.
const char* const kAnalysCaptions[17] = {
    " ﾄﾚｰﾄﾞ期間",    " 総ﾄﾚｰﾄﾞ数",      " 利益ﾄﾚｰﾄﾞ数", " 損失ﾄﾚｰﾄﾞ数", " 同値ﾄﾚｰﾄﾞ数", " 勝       率",
    " 総  損  益",   " 総  利  益",     " 総  損  失",   " ﾌﾟﾛﾌｨｯﾄ･ﾌｧｸﾀｰ", " 利益の平均値", " 損失の平均値",
    " 利益の連続日数", " 損失の連続日数", " 損 益 ﾚｼｵ",     " 最大ﾄﾞﾛｰﾀﾞｳﾝ", "",
};

// The three bytes are equal, so the light gray is the same whichever end red is stored at.
constexpr TColor kGridColor = 0xE8E8E8;

}  // namespace

// The order of the steps matters. BuildToolBar creates Panel1, whose parent is the bar added to
// the layout; SimJoken has to exist before BuildPopupMenu connects to it; FormCreate comes last,
// when the controls of each page are there to be used.
TUserChartForm::TUserChartForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UserChartForm"));
    setWindowTitle(Q("マクロの編集"));
    // Makes the dialog an ordinary top-level window with minimise, maximise and close buttons.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(1100, 720);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    BuildToolBar();
    layout->addWidget(Panel1->parentWidget());
    MacroControl = Named(new QTabWidget, "MacroControl");
    layout->addWidget(MacroControl, 1);
    BuildEditorPage();
    BuildSearchPage();
    BuildBackTestPage();
    TabSheet5 = Named(new QWidget, "TabSheet5");
    KensakuMemo = Named(new QPlainTextEdit, "KensakuMemo");
    KensakuMemo->setReadOnly(true);
    (new QVBoxLayout(TabSheet5))->addWidget(KensakuMemo);
    // The order of these calls is the order of the tabs, whatever the numbers in the page names
    // suggest.
    MacroControl->addTab(TabSheet1, Q("マクロの編集"));
    MacroControl->addTab(TabSheet7, Q("銘柄検索"));
    MacroControl->addTab(TabSheet4, Q("バックテスト"));
    MacroControl->addTab(TabSheet5, Q("検索、バックテストマクロの使い方"));
    BuildPopupMenu();
    FormCreate();
}

// Panel1 holds the run buttons apart from ManualBtn, so their width can be measured alone when the
// window decides whether the manual button still fits.
void TUserChartForm::BuildToolBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    Panel1 = Named(new QWidget(bar), "Panel1");
    auto* tools = new QHBoxLayout(Panel1);
    tools->setContentsMargins(0, 0, 0, 0);
    btCheck = Button("C&heck", "btCheck");
    btRun = Button("&Run", "btRun");
    btStep = Button("&Step", "btStep");
    btPause = Button("&Pause", "btPause");
    btAbort = Button("Ab&ort", "btAbort");
    btClear = Button("C&lear", "btClear");
    btReRun = Button("ReR&un", "btReRun");
    btExec = Button("E&xec", "btExec");
    pnStatus = Named(new QLabel, "pnStatus");
    pnStatus->setMinimumWidth(90);
    pnStatus->setAlignment(Qt::AlignCenter);
    // A plain label paints its palette's Window colour only with this on; btClearClick changes
    // that colour.
    pnStatus->setAutoFillBackground(true);
    pnStatus->setFrameShape(QFrame::Panel);
    pnStatus->setFrameShadow(QFrame::Sunken);
    OKBtn = Button("終り", "OKBtn");
    OKBtn->setToolTip(Q("編集終了時、画面の内容は自動保存されます。"));
    Sample1 = Button("雛形１", "Sample1");
    Sample2 = Button("雛形２", "Sample2");
    for (QWidget* w : std::initializer_list<QWidget*>{btCheck, btRun, btStep, btPause, btAbort, btClear, btReRun,
                                                      btExec, pnStatus, OKBtn, Sample1, Sample2})
        tools->addWidget(w);
    ManualBtn = Button("マニュアル", "ManualBtn");
    row->addStretch();
    row->addWidget(Panel1);
    row->addSpacing(20);
    row->addWidget(ManualBtn);
    // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them and
    // start a run. The tool bar's buttons are switched off here and in the two lines below.
    for (QPushButton* b : {btCheck, btRun, btStep, btPause, btReRun, btExec, OKBtn, Sample1, Sample2, ManualBtn})
        b->setAutoDefault(false);
    btAbort->setAutoDefault(false);
    btClear->setAutoDefault(false);
    connect(btAbort, &QPushButton::clicked, this, [this] { btAbortClick(); });
    connect(btClear, &QPushButton::clicked, this, [this] { btClearClick(); });
    connect(btCheck, &QPushButton::clicked, this, [this] { btCheckClick(); });
    connect(btPause, &QPushButton::clicked, this, [this] { btPauseClick(); });
    // The four run buttons share one handler and differ only in the sender value.
    const std::pair<QPushButton*, TEditorRunSender> runs[] = {{btRun, TEditorRunSender::Run},
                                                              {btStep, TEditorRunSender::Step},
                                                              {btReRun, TEditorRunSender::ReRun},
                                                              {btExec, TEditorRunSender::Exec}};
    // The init capture gives each lambda its own copy: C++17 does not let a structured binding be
    // captured by name, and the array is gone by the time a button is clicked.
    for (const auto& [button, sender] : runs)
        connect(button, &QPushButton::clicked, this, [this, sender = sender] { CheckMacroBtnClick(sender); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // The number picks the template, 1 for sample1.s1 and 2 for sample2.s1.
    connect(Sample1, &QPushButton::clicked, this, [this] { Sample1Click(1); });
    connect(Sample2, &QPushButton::clicked, this, [this] { Sample1Click(2); });
    connect(ManualBtn, &QPushButton::clicked, this, [this] { ManualBtnClick(); });
}

// Lays out the option row, the splitters with the text, the output and the debug panel, and the
// status line, from top to bottom. It only creates and connects; the splitter sizes come from the
// settings in LayoutEditorWindow.
void TUserChartForm::BuildEditorPage() {
    TabSheet1 = Named(new QWidget, "TabSheet1");
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(2, 2, 2, 2);

    auto* options = new QHBoxLayout;
    // Slots count from 1, so a slot number is directly an index into chk and element 0 is not set
    // here. The clicked signal comes from the user's clicks, so a setChecked in code does not
    // reach chk1Click.
    for (int slot = 1; slot <= 5; ++slot) {
        chk[slot] = new QCheckBox;
        chk[slot]->setObjectName(QStringLiteral("chk%1").arg(slot));
        options->addWidget(chk[slot]);
        // Exclusive by hand: all boxes off is allowed.
        connect(chk[slot], &QCheckBox::clicked, this, [this, slot] { chk1Click(slot); });
    }
    options->addSpacing(12);
    FontSize = Named(new QSpinBox, "FontSize");
    FontSize->setRange(6, 40);
    options->addWidget(FontSize);
    ColorBox1 = ColorBox("ColorBox1");
    ColorBox2 = ColorBox("ColorBox2");
    options->addWidget(ColorBox1);
    options->addWidget(ColorBox2);
    dispCR = Named(new QCheckBox(Q("CR表示")), "dispCR");
    DispHint = Named(new QCheckBox(Q("ヒントを表示")), "DispHint");
    options->addWidget(dispCR);
    options->addWidget(DispHint);
    options->addStretch();
    options->addWidget(new QLabel(Q("編集終了時")));
    ExecAfterEdit = Named(new QCheckBox(Q("選択ﾏｸﾛを実行")), "ExecAfterEdit");
    options->addWidget(ExecAfterEdit);
    DeleteSimJokenBtn = Button("全削除", "DeleteSimJokenBtn");
    SetSisuBtn = Button("指数設定", "SetSisuBtn");
    DeleteSimJokenBtn->setAutoDefault(false);
    SetSisuBtn->setAutoDefault(false);
    connect(DeleteSimJokenBtn, &QPushButton::clicked, this, [this] { DeleteSimJokenBtnClick(); });
    connect(SetSisuBtn, &QPushButton::clicked, this, [this] { SetSisuBtnClick(); });
    options->addWidget(DeleteSimJokenBtn);
    options->addWidget(SetSisuBtn);
    page->addLayout(options);

    SimJoken = Named(new TAFEdit, "SimJoken");
    SimJoken->SetKeywords(MacroEditorKeywords());
    // Needed for customContextMenuRequested, which BuildPopupMenu connects to PopupMenu3.
    SimJoken->setContextMenuPolicy(Qt::CustomContextMenu);
    DebugOut = Named(new QTextEdit, "DebugOut");
    DebugOut->setReadOnly(true);
    DebugOut->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    PopupMenu1->addAction(Q("コピー"), this, [this] { Copy1Click(); })->setObjectName(QStringLiteral("Copy1"));
    PopupMenu1->addAction(Q("全て選択"), this, [this] { SelectAllClick(); })->setObjectName(QStringLiteral("SelectAll"));
    connect(DebugOut, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DebugOut->mapToGlobal(at)); });
    DebugSplit = new QSplitter(Qt::Vertical);
    DebugSplit->addWidget(SimJoken);
    DebugSplit->addWidget(DebugOut);
    // The editor takes the height gained when the window grows, and DebugOut keeps its own.
    DebugSplit->setStretchFactor(0, 1);

    DebugPanel = Named(new QWidget, "DebugPanel");
    auto* debug = new QVBoxLayout(DebugPanel);
    debug->setContentsMargins(0, 0, 0, 0);
    meStatus = Named(new QPlainTextEdit, "meStatus");
    meStatus->setReadOnly(true);
    meStatus->setMaximumHeight(60);
    debug->addWidget(meStatus);
    MacroDebugPage = Named(new QTabWidget, "MacroDebugPage");
    tbVar = Named(new QWidget, "tbVar");
    auto* vars = new QVBoxLayout(tbVar);
    vars->setContentsMargins(0, 0, 0, 0);
    VarTree = Named(new QTreeWidget, "VarTree");
    VarTree->setHeaderHidden(true);
    vars->addWidget(VarTree);
    ArrayNum = Named(new QSpinBox, "ArrayNum");
    ArrayNum->setRange(0, 100000);
    vars->addWidget(ArrayNum);
    // editingFinished comes on Enter or when the box loses focus, and refills the tree once;
    // valueChanged comes with each step and only stores the number. A setValue in code can trigger
    // the second but not the first.
    connect(ArrayNum, &QSpinBox::editingFinished, this, [this] { ArrayNumKeyPress(); });
    connect(ArrayNum, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { ArrayNumChange(); });
    tbPrint = Named(new QWidget, "tbPrint");
    mePrint = Named(new QPlainTextEdit, "mePrint");
    mePrint->setReadOnly(true);
    auto* print = new QVBoxLayout(tbPrint);
    print->setContentsMargins(0, 0, 0, 0);
    print->addWidget(mePrint);
    MacroDebugPage->addTab(tbVar, QStringLiteral("Variable"));
    MacroDebugPage->addTab(tbPrint, QStringLiteral("Print"));
    debug->addWidget(MacroDebugPage, 1);
    BreakPointPanel = Named(new QWidget, "BreakPointPanel");
    auto* breaks = new QGridLayout(BreakPointPanel);
    breaks->setContentsMargins(0, 0, 0, 0);
    meBreak = Named(new QPlainTextEdit, "meBreak");
    meBreak->setMaximumHeight(60);
    // textChanged also fires when code alters the memo, which is why the breakpoint commands block
    // signals around their own changes.
    connect(meBreak, &QPlainTextEdit::textChanged, this, [this] { meBreakChange(); });
    mtStartDno = Named(new QLineEdit, "mtStartDno");
    mtEndDno = Named(new QLineEdit, "mtEndDno");
    breaks->addWidget(meBreak, 0, 0, 1, 2);
    breaks->addWidget(mtStartDno, 1, 0);
    breaks->addWidget(mtEndDno, 1, 1);
    debug->addWidget(BreakPointPanel);

    EditorSplit = new QSplitter(Qt::Horizontal);
    EditorSplit->addWidget(DebugSplit);
    EditorSplit->addWidget(DebugPanel);
    // Extra width goes to the editor side, so the debug panel keeps its width when the window
    // grows.
    EditorSplit->setStretchFactor(0, 1);
    page->addWidget(EditorSplit, 1);

    auto* status = new QHBoxLayout;
    UserChartError = Named(new QLabel, "UserChartError");
    ChartLineNo = Named(new QLabel, "ChartLineNo");
    ChartLineNo->setMinimumWidth(140);
    // The message label takes the spare width and pushes the caret position to the right edge.
    status->addWidget(UserChartError, 1);
    status->addWidget(ChartLineNo);
    page->addLayout(status);
}

void TUserChartForm::BuildSearchPage() {
    TabSheet7 = Named(new QWidget, "TabSheet7");
    auto* grid = new QGridLayout(TabSheet7);
    int row = 0;
    // Puts one line into the grid, with the label in column 0, the control in column 1 and an
    // optional button or note in column 2, then moves row on. Because row is captured by
    // reference, the full-width widgets placed outside the lambda share the same count.
    auto add = [&](const char* label, QWidget* w, QWidget* beside = nullptr) {
        grid->addWidget(new QLabel(Q(label)), row, 0);
        grid->addWidget(w, row, 1);
        if (beside != nullptr) grid->addWidget(beside, row, 2);
        ++row;
    };
    auto* intro = new QLabel(Q("マクロ編集画面に表示されているマクロで銘柄検索を行います。"));
    grid->addWidget(intro, row++, 0, 1, 3);
    KensakuAshiKind = Named(new QComboBox, "KensakuAshiKind");
    // The order of daily, weekly and monthly is the same as in BkAshiKind on the back test page.
    KensakuAshiKind->addItems({Q("日足"), Q("週足"), Q("月足")});
    add("計算足", KensakuAshiKind);
    SijoName = Named(new QComboBox, "SijoName");
    ClearSijoBtn = Button("全", "ClearSijoBtn");
    add("市場", SijoName, ClearSijoBtn);
    GyoshuBox = Named(new QComboBox, "GyoshuBox");
    ClearGyoshuBtn = Button("全", "ClearGyoshuBtn");
    add("業種", GyoshuBox, ClearGyoshuBtn);
    Kabuka = Named(new QLineEdit, "Kabuka");
    Kabuka->setMaxLength(20);
    add("株価", Kabuka, new QLabel(Q("(ex. 1-1000)")));
    // Also used outside this page: CheckMacroBtnClick reads it as the number of months for a run
    // from the editor.
    CalcPriod = Named(new QSpinBox, "CalcPriod");
    CalcPriod->setRange(1, 100000);
    add("計算期間", CalcPriod, new QLabel(Q("(月)")));
    KensakuHani = Named(new QLineEdit, "KensakuHani");
    add("検索日数", KensakuHani, new QLabel(Q("(1で今日、3で3日間)")));
    InChumoku = Named(new QLineEdit, "InChumoku");
    OutToChumoku = Named(new QLineEdit, "OutToChumoku");
    OutToTextFile = Named(new QLineEdit, "OutToTextFile");
    for (QLineEdit* e : {InChumoku, OutToChumoku, OutToTextFile}) e->setMaxLength(3);
    add("検索対象の注目銘柄", InChumoku, new QLabel(QStringLiteral("(A..J)")));
    add("結果を注目銘柄へ", OutToChumoku, new QLabel(QStringLiteral("(A..J)")));
    add("結果をテキストファイルへ", OutToTextFile, new QLabel(Q("(1..10)")));
    KensakuBtn = Button("検索実行", "KensakuBtn");
    KensakuBtn->setAutoDefault(false);
    grid->addWidget(KensakuBtn, row++, 1, 1, 2, Qt::AlignRight);
    Prompt = Named(new QLabel, "Prompt");
    grid->addWidget(Prompt, row++, 0, 1, 3);
    // row is now 12, one past Prompt in row 11. This empty row takes the spare height and keeps
    // the fields together at the top.
    grid->setRowStretch(row, 1);
    // The object name lacks the View of the member's name, so a lookup by name needs the short
    // form. AnalysGridView and ResultSimGridView are named the same way.
    KensakuOutGridView = Named(new QTableWidget(0, 6), "KensakuOutGrid");
    KensakuOutGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KensakuOutGridView->verticalHeader()->hide();
    // Starts in row 0 and spans 13 rows, the stretch row included, so the list fills the height of
    // the page.
    grid->addWidget(KensakuOutGridView, 0, 3, row + 1, 1);
    grid->setColumnStretch(3, 1);
    for (QPushButton* b : {ClearSijoBtn, ClearGyoshuBtn}) b->setAutoDefault(false);
    connect(KensakuBtn, &QPushButton::clicked, this, [this] { btKensakuClick(); });
    connect(ClearSijoBtn, &QPushButton::clicked, this, [this] { ClearSijoBtnClick(); });
    connect(ClearGyoshuBtn, &QPushButton::clicked, this, [this] { ClearGyoshuBtnClick(); });
    // activated follows a choice by the user, not a setCurrentIndex in code.
    connect(KensakuAshiKind, QOverload<int>::of(&QComboBox::activated), this, [this] { KensakuAshiKindClick(); });
}

// The inputs, buttons and statistics run down columns 0 and 1, and the result tabs stand beside
// them in column 2.
void TUserChartForm::BuildBackTestPage() {
    TabSheet4 = Named(new QWidget, "TabSheet4");
    auto* grid = new QGridLayout(TabSheet4);
    int row = 0;
    // Both widgets go into the same row; the increment takes effect only after the second has been
    // given its place.
    auto add = [&](QWidget* label, QWidget* w) {
        grid->addWidget(label, row, 0);
        grid->addWidget(w, row++, 1);
    };
    BkAshiKind = Named(new QComboBox, "BkAshiKind");
    BkAshiKind->addItems({Q("日足"), Q("週足"), Q("月足")});
    add(new QLabel(Q("計算足")), BkAshiKind);
    BackTestCalcPriod = Named(new QSpinBox, "BackTestCalcPriod");
    BackTestCalcPriod->setRange(1, 100000);
    add(new QLabel(Q("テストの期間を年数で指定")), BackTestCalcPriod);
    BackTestCode = Named(new QLineEdit, "BackTestCode");
    BackTestCode->setMaxLength(6);
    add(new QLabel(Q("銘柄コード")), BackTestCode);
    MeigaraName = Named(new QLabel, "MeigaraName");
    grid->addWidget(MeigaraName, row++, 0, 1, 2);
    Tesuryo = Named(new QLineEdit, "Tesuryo");
    add(new QLabel(Q("仕掛株価に対する％(往復)")), Tesuryo);
    // The label is kept in a member because LayoutEditorWindow shows or hides it together with
    // KabuNum.
    KabuNumLabel = Named(new QLabel(Q("株数")), "KabuNumLabel");
    KabuNum = Named(new QSpinBox, "KabuNum");
    KabuNum->setRange(1, 100000000);
    add(KabuNumLabel, KabuNum);
    TejimaiAllAtLast = Named(new QCheckBox(Q("最終日で手仕舞い")), "TejimaiAllAtLast");
    grid->addWidget(TejimaiAllAtLast, row++, 0, 1, 2);
    btBackTest = Button("テスト実行", "btBackTest");
    UseComma = Button("カンマ不使用", "UseComma");
    ToClipBrdBtn = Button("クリップボードへ", "ToClipBrdBtn");
    for (QPushButton* b : {btBackTest, UseComma, ToClipBrdBtn}) {
        b->setAutoDefault(false);
        grid->addWidget(b, row++, 0, 1, 2);
    }
    // The 17 rows match kAnalysCaptions. The minimum height set below, 17 * 18 + 4 = 310, counts
    // on the row height of 18 that LayoutEditorWindow applies, so a change to one number needs the
    // other.
    AnalysGridView = Named(new QTableWidget(17, 2), "AnalysGrid");
    AnalysGridView->horizontalHeader()->hide();
    AnalysGridView->verticalHeader()->hide();
    AnalysGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The sixteen statistics fit without scrolling.
    AnalysGridView->setMinimumSize(280, 17 * 18 + 4);
    grid->addWidget(AnalysGridView, row++, 0, 1, 2);
    // row is 11 here, one past the statistics. The empty row takes up the spare height, and
    // BackTestControl spans rows 0 to 11 so that it shares it.
    grid->setRowStretch(row, 1);

    BackTestControl = Named(new QTabWidget, "BackTestControl");
    TabSheet2 = Named(new QWidget, "TabSheet2");
    SonekiImage = Named(new QLabel, "SonekiImage");
    (new QVBoxLayout(TabSheet2))->addWidget(SonekiImage);
    TabSheet3 = Named(new QWidget, "TabSheet3");
    ResultSimGridView = Named(new QTableWidget(1, 11), "ResultSimGrid");
    ResultSimGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultSimGridView->verticalHeader()->hide();
    (new QVBoxLayout(TabSheet3))->addWidget(ResultSimGridView);
    TabSheet6 = Named(new QWidget, "TabSheet6");
    Memo1 = Named(new QPlainTextEdit, "Memo1");
    Memo1->setReadOnly(true);
    (new QVBoxLayout(TabSheet6))->addWidget(Memo1);
    // Anchors the chart in the top left corner; a label centres its content vertically by default.
    SonekiImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BackTestControl->addTab(TabSheet2, Q("累積損益図"));
    BackTestControl->addTab(TabSheet3, Q("取引履歴"));
    BackTestControl->addTab(TabSheet6, Q("開発用"));
    grid->addWidget(BackTestControl, 0, 2, row + 1, 1);
    grid->setColumnStretch(2, 1);
    // Runs for each character typed or deleted, and also when code changes the text.
    connect(BackTestCode, &QLineEdit::textChanged, this, [this] { BackTestCodeEnter(); });
    connect(btBackTest, &QPushButton::clicked, this, [this] { btBackTestClick(); });
    connect(UseComma, &QPushButton::clicked, this, [this] { UseCommaClick(); });
    connect(ToClipBrdBtn, &QPushButton::clicked, this, [this] { ToClipBrdBtnClick(); });
    connect(TejimaiAllAtLast, &QCheckBox::clicked, this, [this] { TejimaiAllAtLastClick(); });
    connect(BkAshiKind, QOverload<int>::of(&QComboBox::activated), this, [this] { BkAshiKindClick(); });
}

// Fills the context menu of SimJoken. It has to run after BuildEditorPage, because its last step
// connects to a signal of the editor.
void TUserChartForm::BuildPopupMenu() {
    PopupMenu3 = Named(new QMenu(this), "PopupMenu3");
    // The handler's type is left open because each lambda has a type of its own. Passing the form
    // as context ends the connection when the form is destroyed.
    auto add = [this](const char* caption, const char* name, auto handler) {
        PopupMenu3->addAction(Q(caption), this, handler)->setObjectName(QString::fromLatin1(name));
    };
    add("現在行をBreak Pointへ", "BreakPoint1", [this] { BreakPoint1Click(); });
    add("現在行のBreak Pointをクリア", "BreakPoint3", [this] { BreakPoint3Click(); });
    add("全てのBreak Pointをクリア", "BreakPoint2", [this] { BreakPoint2Click(); });
    PopupMenu3->addSeparator();
    add("カーソル位置に実行条件を選択挿入(&J)", "mnInsertJikkoJoken", [this] { mnInsertJikkoJokenClick(); });
    add("指定の位置に関数を選択挿入(&U)", "mnInsertMacroFunction", [this] { mnInsertMacroFunctionClick(); });
    PopupMenu3->addSeparator();
    add("元に戻す", "mmUndo", [this] { SimJoken->Undo(); });
    add("コピー", "mmCopy", [this] {
        // Emptied beforehand, so older contents do not outlive a copy that adds nothing.
        QApplication::clipboard()->clear();
        SimJoken->CopyToClipboard(false);
    });
    add("DebugOut画面のコピー", "mmCopyDebugOut", [this] { mmCopyDebugOutClick(); });
    add("切り取り", "mmCut", [this] {
        QApplication::clipboard()->clear();
        // The copy has to precede DeleteSelection, which takes away the text it reads.
        SimJoken->CopyToClipboard(false);
        SimJoken->DeleteSelection();
        SimJoken->Paint();
    });
    add("貼り付け", "mmPaste", [this] { SimJoken->PasteFromClipboard(); });
    add("全て選択", "mmSelectAll", [this] { SimJoken->SelectAll(); });
    PopupMenu3->addSeparator();
    // The key combinations in this caption and the next two are only text; no shortcut is set on
    // the actions here.
    add("置換(^QA)", "mmSearch", [this] { mmSearchClick(); });
    add("検索(^QF)", "mnFind", [this] { mnFindClick(); });
    add("次を検索(^L)", "mnFindNext", [this] { mnFindNextClick(); });
    PopupMenu3->addSeparator();
    add("マクロファイルを開く", "mmOpen", [this] { UserChartLoadBtnClick(); });
    add("名前を付けて保存", "mmSave", [this] { UserChartSaveBtnClick(); });
    connect(SimJoken, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(SimJoken->mapToGlobal(at)); });
}

// Brings the window to its starting look. It reads current widths and heights, so it needs widgets
// that have been laid out; before that they report default sizes. It also blanks the chart, the
// statistics and the trade list, so a further call discards back test results on display.
void TUserChartForm::LayoutEditorWindow() {
    // Hiding leaves the number in KabuNum as it is, so code reading the box still gets it.
    KabuNumLabel->setVisible(IsDeveloperRun());
    KabuNum->setVisible(IsDeveloperRun());

    const QColor gridColor = TColorToQColor(kGridColor);
    for (QWidget* w : std::initializer_list<QWidget*>{KensakuMemo, KensakuOutGridView, AnalysGridView, ResultSimGridView}) {
        QPalette p = w->palette();
        // Base is the background role of text and item views, so one setting serves the memo and
        // the three grids.
        p.setColor(QPalette::Base, gridColor);
        w->setPalette(p);
    }
    // The page size less a margin, held at 1 or more because a small page would give zero or a
    // negative size: 900 by 500 gives 760 by 400, while a height of 100 gives 1.
    SonekiBitmap.SetSize(std::max(1, TabSheet4->width() - 140), std::max(1, TabSheet4->height() - 100));
    TCanvas& soneki = SonekiBitmap.Canvas();
    soneki.Brush.Color = kGridColor;
    soneki.Brush.Style = bsSolid;
    soneki.Pen.Color = clBlack;
    soneki.Pen.Style = psSolid;
    // One call paints the gray ground with the brush and the black frame with the pen, so both
    // have to be set beforehand.
    soneki.Rectangle(0, 0, SonekiBitmap.Width(), SonekiBitmap.Height());
    // The label gets a copy of the picture. Later drawing on SonekiBitmap shows only after
    // setPixmap is called again.
    SonekiImage->setPixmap(QPixmap::fromImage(SonekiBitmap.Image()));
    BackTestControl->setCurrentWidget(TabSheet2);

    // The manual button goes when the tool bar leaves no room for it.
    ManualBtn->setVisible(width() >= Panel1->sizeHint().width() + ManualBtn->sizeHint().width() + 20);

    // The hits of the last macro scan over all issues, row by row.
    ShowSearchResults();
    // Five of the six columns get a fixed width; the sixth, the issue name, stretches over the
    // rest.
    const int searchWidths[5] = {50, 60, 60, 60, 120};
    for (int c = 0; c < 5; ++c) KensakuOutGridView->setColumnWidth(c, searchWidths[c]);
    KensakuOutGridView->horizontalHeader()->setStretchLastSection(true);
    KensakuOutGridView->setHorizontalHeaderLabels({Q(" No."), Q(" ｺｰﾄﾞ"), Q("買/売"), Q(" 市場"), Q(" 業種"), Q(" 銘柄名")});

    // One width for each of the eleven columns created in BuildBackTestPage; a new column there
    // needs an entry and a higher loop bound here.
    const int resultWidths[11] = {40, 100, 50, 120, 50, 100, 120, 80, 120, 80, 120};
    for (int c = 0; c < 11; ++c) ResultSimGridView->setColumnWidth(c, resultWidths[c]);
    ResultSimGrid.ClearRows(1);
    ResultSimGridView->setRowCount(1);

    // AnalysGrid holds the texts and AnalysGridView shows them. The two are separate, so the size
    // and the captions are set in both.
    AnalysGrid.SetRowCount(17);
    AnalysGridView->setRowCount(17);
    for (int r = 0; r < 17; ++r) {
        AnalysGrid.Cell(0, r) = kAnalysCaptions[r];
        AnalysGrid.Cell(1, r).clear();
        // The view owns its items and deletes the one that setItem replaces, so a repeated call
        // does not pile them up.
        AnalysGridView->setItem(r, 0, new QTableWidgetItem(Q(kAnalysCaptions[r])));
        AnalysGridView->setItem(r, 1, new QTableWidgetItem);
        AnalysGridView->setRowHeight(r, 18);
    }
    // Half the view less 5 pixels, but at least 135 so that the captions have room: a width of 400
    // gives 195, one of 280 gives 135.
    const int half = std::max(135, AnalysGridView->width() / 2 - 5);
    AnalysGridView->setColumnWidth(0, half);
    AnalysGridView->setColumnWidth(1, half);

    // A stored width of 50 becomes 160, and one of 900 becomes 600.
    const int panelWidth = std::clamp<int>(Settings.MacroDebugPanelWidth, 160, 600);
    // Reckons at least 200 pixels for the editor side. With a panel of 300, a splitter of 1000 is
    // divided 700 to 300, and one of 400 is taken as 500 and divided 200 to 300; QSplitter then
    // scales the pair to its real width.
    const int total = std::max(EditorSplit->width(), panelWidth + 200);
    EditorSplit->setSizes({total - panelWidth, panelWidth});
    // A stored height under 100 leaves the splitter's own division. Otherwise at least 100 is
    // reckoned for the editor: a height of 150 in a splitter of 200 gives 100 to 150, and in one
    // of 600 it gives 450 to 150.
    if (Settings.MacroDebugOutHeight >= 100) {
        const int all = std::max(DebugSplit->height(), Settings.MacroDebugOutHeight + 100);
        DebugSplit->setSizes({all - Settings.MacroDebugOutHeight, Settings.MacroDebugOutHeight});
    }
    QFont f = DebugOut->font();
    // The output is two points smaller than the size in the settings, 12 giving 10. Sizes of 2 or
    // less are passed over, as setPointSize needs a value above 0.
    if (Settings.MacroFontSize > 2) f.setPointSize(Settings.MacroFontSize - 2);
    DebugOut->setFont(f);
    // The same setting colours the editor's rows without a breakpoint, so the output area matches
    // them.
    QPalette p = DebugOut->palette();
    p.setColor(QPalette::Base, TColorToQColor(Settings.MacroBackColor));
    DebugOut->setPalette(p);
}

void TUserChartForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Repeats the test of LayoutEditorWindow so that the button goes and returns with the width.
    // With size hints of 900 and 80 the window needs 1000 pixels, the 20 being the spacing put
    // between the two in BuildToolBar. A hidden button still reports its size hint, which lets it
    // come back when the window is widened.
    if (isVisible()) ManualBtn->setVisible(width() >= Panel1->sizeHint().width() + ManualBtn->sizeHint().width() + 20);
}
