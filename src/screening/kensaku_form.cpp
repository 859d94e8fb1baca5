/*
 * Builds the screening dialog in Qt and copies values between its widgets and one
 * TKensakuFormState, on which the screening functions work without touching a widget. An opening
 * fills State from the saved conditions and then shows it. The run, signal and macro buttons read
 * the widgets into State, call the matching function and show State again, so whatever that
 * function changed becomes visible. During a scan, State.Pump refreshes only the result part and
 * lets messages through. Page numbers in State differ from tab positions, so the two copying
 * methods must keep matching tables.
 */
#include "screening/kensaku_form.h"

#include "controls/dialog_runner.h"
#include "controls/radio_groups.h"
#include "core/kensaku_ini.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/sector_names.h"
#include "indicators/sisu_kinds.h"
#include "platform/file_chooser.h"
#include "platform/html_help.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "screening/kensaku_conditions.h"
#include "screening/sign_kensaku.h"
#include "screening/sisu_kensaku.h"
#include "screening/sim_kensaku.h"
#include "state/macro_output.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Null until the registered opener runs for the first time, and null again once the form is
// destroyed, so test it before use.
TKensakuForm* KensakuForm = nullptr;

namespace {

// Captions go through the same ToQt as the strings held in State, so both get one conversion.
QString Q(const char* text) { return ToQt(std::string(text)); }

// Takes two grid columns from `col`, or three with a note, so neighbours in a row must be spaced
// to match: "HLW１" at column 0 has its edit in column 1, and "HLW２" can start at column 2.
QLineEdit* LabeledEdit(QWidget* parent, QGridLayout* grid, int row, int col, const char* label,
                       const char* note = nullptr) {
    grid->addWidget(new QLabel(Q(label), parent), row, col);
    auto* edit = new QLineEdit(parent);
    grid->addWidget(edit, row, col + 1);
    if (note) grid->addWidget(new QLabel(Q(note), parent), row, col + 2);
    return edit;
}

// The captions sit in Qt's own header, not in a table row, so the table needs one row fewer than
// KensakuGridRows, which counts the heading row of the text grid.
QTableWidget* ResultGrid(QWidget* parent) {
    auto* grid = new QTableWidget(KensakuGridRows - 1, 3, parent);
    grid->setHorizontalHeaderLabels({Q("コード"), Q("市場"), Q("銘柄名")});
    grid->setColumnWidth(0, 76);
    grid->setColumnWidth(1, 55);
    grid->setColumnWidth(2, 172);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

// Row 0 of the text grid is skipped, so its row 1 lands in view row 0. The view never drops below
// KensakuGridRows - 1 rows; a text grid with one row more than KensakuGridRows gives exactly
// KensakuGridRows view rows. Rows left from a longer earlier result are removed by setRowCount.
void FillGrid(QTableWidget* view, const TTextGrid& grid) {
    view->setRowCount(std::max(KensakuGridRows, grid.RowCount()) - 1);
    for (int32_t row = 1; row < std::max(KensakuGridRows, grid.RowCount()); ++row)
        for (int32_t col = 0; col < 3; ++col) {
            const QString text = ToQt(grid.At(col, row));
            // A cell that was never filled has no item yet; the table owns the one created here.
            // Later calls reuse it and write only changed texts, which matters because this runs
            // at each pump of a scan.
            QTableWidgetItem* item = view->item(row - 1, col);
            if (item == nullptr)
                view->setItem(row - 1, col, new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
}

}  // namespace

// The order of the addTab calls is part of the contract: search 0, signs 1, verification 2,
// results 3, parameters 4. Pages in ShowState, RunPages in ReadState and the setTabVisible calls
// there rely on these positions, so a tab added or moved means changing them too.
TKensakuForm::TKensakuForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KensakuForm"));
    setWindowTitle(Q("各種条件による銘柄検索"));
    auto* top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    top->addWidget(PageControl1);

    // "指数の検索"
    TabSheet1 = new QWidget(PageControl1);
    auto* sisuLayout = new QVBoxLayout(TabSheet1);
    auto* rows = new QGridLayout();
    rows->addWidget(new QLabel(Q("指数(買・売)"), TabSheet1), 0, 2);
    const char* const rowNames[KensakuRowCount] = {"指数１", "指数２", "指数３", "指数４", "指数５", "指数６"};
    QStringList sisuNames;
    // The names are numbered from 1 but combo items from 0, so State.RowSisu holds the kind number
    // minus one: index 0 is SisuKindNames[1].
    for (int32_t k = 1; k <= SisuKindCount; ++k) sisuNames << ToQt(SisuKindNames[k].Str());
    for (int32_t r = 0; r < KensakuRowCount; ++r) {
        KensakuChk[r] = new QCheckBox(Q(rowNames[r]), TabSheet1);
        KensakuSisu[r] = new QComboBox(TabSheet1);
        KensakuSisu[r]->addItems(sisuNames);
        Keisu[r] = new QLineEdit(TabSheet1);
        Keisu[r]->setToolTip(Q("検索を絶対値で指定する時入力。"));
        rows->addWidget(KensakuChk[r], r + 1, 0);
        rows->addWidget(KensakuSisu[r], r + 1, 1);
        rows->addWidget(Keisu[r], r + 1, 2);
        connect(KensakuSisu[r], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, r](int index) {
            // setCurrentIndex in ShowState raises this signal as well; without the guard, showing
            // State would run the change handler and could alter thresholds while they are being
            // displayed.
            if (showing_) return;
            // The handler receives only the row number, so the new index must be in State before
            // the call. The threshold is then shown from State, whatever the handler left there.
            State.RowSisu[r] = index;
            KensakuSisuChange(State, r);
            Keisu[r]->setText(ToQt(State.RowKeisu[r]));
        });
    }
    // Only the first row's edit keeps its text for the indicator, as it always did.
    connect(Keisu[0], &QLineEdit::textEdited, this, [this](const QString& text) {
        // Stored first because KensakuKeisuChange gets the row number and takes the text from
        // State. textEdited fires for typing only, so the setText calls elsewhere don't come back
        // here.
        State.RowKeisu[0] = FromQt(text);
        KensakuKeisuChange(State, 0);
    });
    sisuLayout->addLayout(rows);
    auto* kinds = new QHBoxLayout();
    KensakuKind1 = AddRadioGroup(TabSheet1, kinds, "", {"指数ｻｲﾝ", "指数絶対値"});
    KensakuKind2 = AddRadioGroup(TabSheet1, kinds, "", {"OR検索", "AND検索"});
    sisuLayout->addLayout(kinds);
    for (const char* note : {"[注] 株移動平均線変化率とSP天底ﾚｼｵは使用出来ません。", "(ex -30,30)",
                             "[注]　指数の入力は、売買選択が買いの場合は、-30など数字１個",
                             "売りのみ場合は、,10など、カンマに続いて売の指数を入力。",
                             "買・売の場合のみ、-30,30 のように二つの数字を入力。"})
        sisuLayout->addWidget(new QLabel(Q(note), TabSheet1));
    PageControl1->addTab(TabSheet1, Q("指数の検索"));

    // "各種ｻｲﾝの検索"
    TabSheet2 = new QWidget(PageControl1);
    auto* signLayout = new QVBoxLayout(TabSheet2);
    KensakuSignKind = AddRadioGroup(TabSheet2, signLayout, "種別", {"1", "2", "3"});
    QuelbaSignKind = new QComboBox(TabSheet2);
    QuelbaSignKind->addItem(Q("Quelbaｻｲﾝ(週足)"));
    signLayout->addWidget(QuelbaSignKind);
    auto* signButtons = new QHBoxLayout();
    auto* selTanki1 = new QPushButton(Q("検索ｻｲﾝの選択"), TabSheet2);
    auto* simSel1 = new QPushButton(Q("マクロ選択・編集"), TabSheet2);
    signButtons->addWidget(selTanki1);
    signButtons->addWidget(simSel1);
    signLayout->addLayout(signButtons);
    SelectMacro = new QLabel(TabSheet2);
    signLayout->addWidget(SelectMacro);
    MacroMemo = new QPlainTextEdit(TabSheet2);
    signLayout->addWidget(MacroMemo);
    PageControl1->addTab(TabSheet2, Q("各種ｻｲﾝの検索"));

    // "各種ｻｲﾝの検証"
    TabSheet4 = new QWidget(PageControl1);
    auto* kenshoLayout = new QVBoxLayout(TabSheet4);
    KenshoSignKind = AddRadioGroup(TabSheet4, kenshoLayout, "種別", {"１", "２", "３"});
    QuelbaSignKindName = new QLabel(TabSheet4);
    kenshoLayout->addWidget(QuelbaSignKindName);
    auto* tesuryo = new QGridLayout();
    QuelbaSignTesuryo = LabeledEdit(TabSheet4, tesuryo, 0, 0, "手数料(往復)", "％");
    kenshoLayout->addLayout(tesuryo);
    auto* kenshoButtons = new QHBoxLayout();
    auto* selTanki2 = new QPushButton(Q("検索ｻｲﾝの選択"), TabSheet4);
    auto* simSel2 = new QPushButton(Q("種別選択"), TabSheet4);
    kenshoButtons->addWidget(selTanki2);
    kenshoButtons->addWidget(simSel2);
    kenshoLayout->addLayout(kenshoButtons);
    kenshoLayout->addStretch();
    PageControl1->addTab(TabSheet4, Q("各種ｻｲﾝの検証"));

    // "検索結果・Print"
    TabSheet5 = new QWidget(PageControl1);
    auto* resultLayout = new QVBoxLayout(TabSheet5);
    KensakuOutControl = new QTabWidget(TabSheet5);
    BuyGrid = ResultGrid(KensakuOutControl);
    SellGrid = ResultGrid(KensakuOutControl);
    ErrorMemo = new QPlainTextEdit(KensakuOutControl);
    // Read-only because the text flows one way: ShowGrids replaces the whole content from
    // State.ErrorMemo and nothing reads it back.
    ErrorMemo->setReadOnly(true);
    KensakuOutControl->addTab(BuyGrid, Q("買い銘柄"));
    KensakuOutControl->addTab(SellGrid, Q("売り銘柄"));
    KensakuOutControl->addTab(ErrorMemo, Q("エラー・Print文出力"));
    resultLayout->addWidget(KensakuOutControl);
    PageControl1->addTab(TabSheet5, Q("検索結果・Print"));

    // The parameter page, whose tab is never shown.
    TabSheet3 = new QWidget(PageControl1);
    auto* params = new QGridLayout(TabSheet3);
    Param1 = LabeledEdit(TabSheet3, params, 0, 0, "HLW１");
    Param2 = LabeledEdit(TabSheet3, params, 0, 2, "HLW２");
    // Three label and edit pairs per line: k = 4 goes to row 1 + 4 / 3 = 2 and column (4 % 3) * 2
    // = 2, with its edit in column 3.
    for (int k = 0; k < 6; ++k) KabuW[k] = LabeledEdit(TabSheet3, params, 1 + k / 3, (k % 3) * 2, "");
    KalmanW = LabeledEdit(TabSheet3, params, 3, 0, "ｶﾙﾏﾝ");
    MacdW = LabeledEdit(TabSheet3, params, 3, 2, "MACD");
    SisuSumheikatu = LabeledEdit(TabSheet3, params, 4, 0, "総合指数平滑");
    DispHLBand = new QCheckBox(Q("HLバンド表示"), TabSheet3);
    params->addWidget(DispHLBand, 4, 2);
    PageControl1->addTab(TabSheet3, QString());
    // Hiding the tab keeps its edits alive, so ShowState and ReadState still carry the parameters
    // through them unchanged.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), false);

    // "検索・検証条件" and "出力条件"
    auto* conditions = new QGroupBox(Q("検索・検証条件"), this);
    auto* cond = new QGridLayout(conditions);
    BuySellKind = new QButtonGroup(conditions);
    auto* buySell = new QHBoxLayout();
    // The ids 0, 1 and 2 follow the order of the captions and are the values State.BuySellKind
    // takes, so reordering the captions changes their meaning.
    int id = 0;
    for (const char* item : {"買", "売", "買・売"}) {
        auto* b = new QRadioButton(Q(item), conditions);
        BuySellKind->addButton(b, id++);
        buySell->addWidget(b);
    }
    cond->addLayout(buySell, 0, 0, 1, 3);
    SijoName = new QComboBox(conditions);
    for (const char* item : KensakuSijoItems) SijoName->addItem(Q(item));
    SijoName->setEditable(true);
    cond->addWidget(SijoName, 1, 0, 1, 2);
    auto* clearSijo = new QPushButton(Q("全"), conditions);
    cond->addWidget(clearSijo, 1, 2);
    GyoshuBox = new QComboBox(conditions);
    GyoshuBox->setEditable(true);
    cond->addWidget(new QLabel(Q("業種選択"), conditions), 2, 0);
    cond->addWidget(GyoshuBox, 2, 1);
    auto* clearGyoshu = new QPushButton(Q("全"), conditions);
    cond->addWidget(clearGyoshu, 2, 2);
    Kabuka = LabeledEdit(conditions, cond, 3, 0, "株価", "(ex. 1-1000)");
    KensakuHani = LabeledEdit(conditions, cond, 4, 0, "検索期日", "(1で今日、3で3日間)");
    KensakuHani->setToolTip(Q("ここに5と入力すると今日を含め5日間のｻｲﾝを検索"));
    CalcPriod = LabeledEdit(conditions, cond, 5, 0, "計算期間", "(月数 ex 5)");
    InChumoku = LabeledEdit(conditions, cond, 6, 0, "検索対象の注目銘柄", "(A-J)");
    top->addWidget(conditions);
    auto* output = new QGroupBox(Q("出力条件"), this);
    auto* out = new QGridLayout(output);
    KensakuOutFname = LabeledEdit(output, out, 0, 0, "ﾌｧｲﾙ名");
    auto* browse = new QPushButton(Q("参照"), output);
    out->addWidget(browse, 0, 2);
    OutToChumoku = LabeledEdit(output, out, 1, 0, "出力先の注目銘柄区分", "(A-J)");
    top->addWidget(output);

    Prompt = new QLabel(this);
    ResultNum1 = new QLabel(this);
    ResultNum2 = new QLabel(this);
    // Hidden until State.ResultNumVisible is set; ShowGrids then switches both labels together.
    ResultNum1->hide();
    ResultNum2->hide();
    top->addWidget(Prompt);
    top->addWidget(ResultNum1);
    top->addWidget(ResultNum2);
    top->addWidget(new QLabel(Q("< 実行中の中断は<終り>をクリック>"), this));
    auto* buttons = new QHBoxLayout();
    OKBtn = new QPushButton(Q("実行"), this);
    CanselBtn = new QPushButton(Q("終り"), this);
    BitBtn1 = new QPushButton(Q("ﾍﾙﾌﾟ"), this);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CanselBtn);
    buttons->addWidget(BitBtn1);
    top->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CanselBtn, &QPushButton::clicked, this, [this] { CanselBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { CallHtmlHelp(this, GetHelpFileName('F'), 15, 469); });
    // Goes straight into Settings at the click, without waiting for a ReadState. idClicked isn't
    // raised when code checks a button.
    connect(KensakuSignKind, &QButtonGroup::idClicked, this, [](int index) { Settings.KensakuSignKindNo = index; });
    // Also written directly to Settings, at each keystroke; filling the edit from ShowState
    // doesn't trigger it.
    connect(CalcPriod, &QLineEdit::textEdited, this, [](const QString& text) {
        Settings.SimCalcPriod = TextToInt(FromQt(text));
    });
    connect(clearGyoshu, &QPushButton::clicked, this, [this] {
        KensakuClearGyoshu(State);
        ShowState();
    });
    connect(clearSijo, &QPushButton::clicked, this, [this] {
        KensakuClearSijo(State);
        ShowState();
    });
    // The same action is offered on the search and the verification tab. ReadState comes first
    // because the closing ShowState rewrites the controls from State, and anything typed since the
    // last read would be lost.
    for (QPushButton* b : {selTanki1, selTanki2})
        connect(b, &QPushButton::clicked, this, [this] {
            ReadState();
            KensakuSelTankiSignClick(State);
            ShowState();
        });
    for (QPushButton* b : {simSel1, simSel2})
        connect(b, &QPushButton::clicked, this, [this] {
            ReadState();
            KensakuSimSelClick(State);
            ShowState();
        });
    connect(browse, &QPushButton::clicked, this, [this] {
        TFileRequest request;
        request.Folder = KensakuOutFname->text();
        const std::string name = ChooseFile(request);
        // An empty name leaves the edit as it was. A chosen one is put only in the edit and
        // reaches State with the next ReadState.
        if (!name.empty()) KensakuOutFname->setText(ToQt(name));
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        // Compared by page, not by index, so this test doesn't depend on the tab order. Each
        // switch to the results brings the buy list to the front.
        if (PageControl1->currentWidget() != TabSheet5) return;
        KensakuOutControl->setCurrentWidget(BuyGrid);
        for (QTableWidget* grid : {BuyGrid, SellGrid}) {
            grid->setColumnWidth(0, 76);
            // The name column takes the width left by the others but at least 94: a control 500
            // wide gives 330, while one 200 wide would give 30 and gets 94.
            grid->setColumnWidth(2, std::max(94, KensakuOutControl->width() - 170));
        }
    });
    // Every way of closing (終り, the title bar, Esc) ends here.
    connect(this, &QDialog::finished, this, [this] {
        // KensakuFormClose sees only State, so the last edits have to be collected before it is
        // called.
        ReadState();
        KensakuFormClose(State);
    });
    // The lines that macros print during a scan.
    SetMacroOutputSink(TMacroOutputTarget::ScreeningErrors,
                       [this](const std::string& line) { AddKensakuErrorLine(State, line); });
    // The scan runs inside the click handler of "実行", so without this call neither new results nor
    // a click on "終り" would get through until it ended.
    State.Pump = [this] {
        ShowGrids();
        PumpMessages(1);
    };

    // Created with the start-up windows: the second settings file is read once.
    ReadKensakuIni(0, "");
}

TKensakuForm::~TKensakuForm() {
    // The sink captured this form; left installed, the next macro line would call into a destroyed
    // object.
    SetMacroOutputSink(TMacroOutputTarget::ScreeningErrors, nullptr);
    // Counterpart of the ReadKensakuIni at the end of the constructor: the pair spans the life of
    // the form, not a single opening.
    WriteKensakuIni("");
    // These two are globals that outlive the form, so they are set back to 0 here.
    Settings.RangeStartDno = 0;
    NowMeigaraNo = 0;
}

// The output half of ShowState, separate so that it can run in the middle of a scan: it touches no
// input control, so text being typed isn't overwritten.
void TKensakuForm::ShowGrids() {
    Prompt->setText(ToQt(State.Prompt));
    ResultNum1->setText(ToQt(State.ResultNum1));
    ResultNum2->setText(ToQt(State.ResultNum2));
    ResultNum1->setVisible(State.ResultNumVisible);
    ResultNum2->setVisible(State.ResultNumVisible);
    FillGrid(BuyGrid, State.BuyGrid);
    FillGrid(SellGrid, State.SellGrid);
    ErrorMemo->setPlainText(ToQt(State.ErrorMemo));
}

void TKensakuForm::ShowState() {
    // Must be cleared again on every way out; an early return added below would leave the
    // indicator combos ignoring the user.
    showing_ = true;
    const TKensakuFormState& s = State;
    // Inverse of RunPages in ReadState: page 4 is tab 2, and tab 2 reads back as page 4. Entry 0
    // is only a filler, since the clamp below turns page 0 into 1 and page 9 into 5, which is tab
    // 3.
    static constexpr int32_t Pages[] = {0, 0, 1, 4, 2, 3};  // RunPage number -> tab index
    // Visibility is set before the current page, because hiding the tab in front makes Qt select
    // another one; the selection from State has to come last.
    PageControl1->setTabVisible(1, s.SignTabsShown);
    PageControl1->setTabVisible(2, s.SignTabsShown);
    PageControl1->setCurrentIndex(Pages[std::clamp(s.ActivePage, 1, 5)]);
    for (int32_t r = 0; r < KensakuRowCount; ++r) {
        KensakuChk[r]->setChecked(s.RowCheck[r]);
        KensakuSisu[r]->setCurrentIndex(s.RowSisu[r]);
        Keisu[r]->setText(ToQt(s.RowKeisu[r]));
        // Only the check box and the combo are locked; the threshold edit stays open.
        KensakuChk[r]->setEnabled(s.RowEnabled[r]);
        KensakuSisu[r]->setEnabled(s.RowEnabled[r]);
    }
    SetRadioIndex(KensakuKind1, s.KensakuKind1);
    SetRadioIndex(KensakuKind2, s.KensakuKind2);
    SetRadioIndex(KensakuSignKind, s.KensakuSignKind);
    SetRadioIndex(KenshoSignKind, s.KenshoSignKind);
    SetRadioIndex(BuySellKind, s.BuySellKind);
    QuelbaSignKind->setCurrentIndex(s.QuelbaSignKind);
    QuelbaSignKindName->setText(ToQt(s.QuelbaSignKindName));
    MacroMemo->setPlainText(ToQt(s.MacroMemo));
    // Has to follow setPlainText, which clears the modified flag; otherwise an edited macro would
    // read back as unmodified.
    MacroMemo->document()->setModified(s.MacroMemoModified);
    SelectMacro->setText(ToQt(s.SelectMacro));
    QuelbaSignTesuryo->setText(ToQt(s.QuelbaSignTesuryo));
    Param1->setText(ToQt(s.Param1));
    Param2->setText(ToQt(s.Param2));
    KalmanW->setText(ToQt(s.KalmanW));
    MacdW->setText(ToQt(s.MacdW));
    SisuSumheikatu->setText(ToQt(s.SisuSumheikatu));
    for (int k = 0; k < 6; ++k) KabuW[k]->setText(ToQt(s.KabuW[k]));
    DispHLBand->setChecked(s.DispHLBand);
    // Index first, text second: selecting an item in an editable combo overwrites its edit text,
    // so the reverse order would lose a text that differs from the item.
    SijoName->setCurrentIndex(s.SijoIndex);
    SijoName->setEditText(ToQt(s.SijoText));
    // Filled once, at the first display. As with the indicators, item 0 is name 1, so GyoshuIndex
    // runs one behind the number in GyoshuNames.
    if (GyoshuBox->count() == 0)
        for (int32_t k = 1; k <= 41; ++k) GyoshuBox->addItem(ToQt(GyoshuNames[k].Str()));
    GyoshuBox->setCurrentIndex(s.GyoshuIndex);
    GyoshuBox->setEditText(ToQt(s.GyoshuText));
    Kabuka->setText(ToQt(s.Kabuka));
    KensakuHani->setText(ToQt(s.KensakuHani));
    CalcPriod->setText(ToQt(s.CalcPriod));
    InChumoku->setText(ToQt(s.InChumoku));
    KensakuOutFname->setText(ToQt(s.KensakuOutFname));
    OutToChumoku->setText(ToQt(s.OutToChumoku));
    ShowGrids();
    showing_ = false;
}

// Copies inputs only. The grids, messages, result counts and enabled states go from State to the
// widgets and are left untouched here, so a read can't damage results.
void TKensakuForm::ReadState() {
    TKensakuFormState& s = State;
    static constexpr int32_t RunPages[] = {1, 2, 4, 5, 3};  // tab index -> page number
    // The clamp also covers the -1 that Qt returns when no tab is current, which becomes page 1.
    s.ActivePage = RunPages[std::clamp(PageControl1->currentIndex(), 0, 4)];
    for (int32_t r = 0; r < KensakuRowCount; ++r) {
        s.RowCheck[r] = KensakuChk[r]->isChecked();
        s.RowSisu[r] = KensakuSisu[r]->currentIndex();
        s.RowKeisu[r] = FromQt(Keisu[r]->text());
    }
    s.KensakuKind1 = KensakuKind1->checkedId();
    s.KensakuKind2 = KensakuKind2->checkedId();
    s.KensakuSignKind = KensakuSignKind->checkedId();
    s.KenshoSignKind = KenshoSignKind->checkedId();
    // checkedId is -1 when no button is checked; this group then counts as 0, the first choice,
    // while the groups above keep the -1.
    s.BuySellKind = std::max(0, BuySellKind->checkedId());
    s.QuelbaSignKind = QuelbaSignKind->currentIndex();
    s.MacroMemo = FromQt(MacroMemo->toPlainText());
    s.MacroMemoModified = MacroMemo->document()->isModified();
    s.QuelbaSignTesuryo = FromQt(QuelbaSignTesuryo->text());
    s.Param1 = FromQt(Param1->text());
    s.Param2 = FromQt(Param2->text());
    s.KalmanW = FromQt(KalmanW->text());
    s.MacdW = FromQt(MacdW->text());
    s.SisuSumheikatu = FromQt(SisuSumheikatu->text());
    for (int k = 0; k < 6; ++k) s.KabuW[k] = FromQt(KabuW[k]->text());
    s.DispHLBand = DispHLBand->isChecked();
    s.SijoIndex = SijoName->currentIndex();
    s.GyoshuIndex = GyoshuBox->currentIndex();
    s.Kabuka = FromQt(Kabuka->text());
    s.KensakuHani = FromQt(KensakuHani->text());
    s.CalcPriod = FromQt(CalcPriod->text());
    s.InChumoku = FromQt(InChumoku->text());
    s.KensakuOutFname = FromQt(KensakuOutFname->text());
    s.OutToChumoku = FromQt(OutToChumoku->text());
}

// State is refilled at each opening, before it is shown, because the form object is reused and
// still holds the values of the previous opening.
void TKensakuForm::FormActivate() {
    ActivateKensakuForm(State);
    ShowState();
}

void TKensakuForm::OKBtnClick() {
    ReadState();
    // Messages are handled during the scan, so an enabled button could start a second run on the
    // same State inside the first. "終り" stays enabled to allow the interruption.
    OKBtn->setEnabled(false);
    KensakuOkClick(State);
    OKBtn->setEnabled(true);
    ShowState();
}

// close() raises finished, whose handler reads the widgets a second time. A value that
// KensakuCancelClick puts in a State field backed by a widget is therefore overwritten before
// KensakuFormClose sees it.
void TKensakuForm::CanselBtnClick() {
    ReadState();
    KensakuCancelClick(State);
    close();
}

// Installs the runs at once but builds the window only when it is first opened. `owner` is
// captured by the opener and must stay valid as long as that can be called.
void RegisterKensakuForm(QWidget* owner) {
    InstallSisuKensaku();
    InstallSignKensaku();
    RegisterSimKensakuRuns();
    RegisterModalForm("TKensakuForm", [owner] {
        if (KensakuForm == nullptr) {
            KensakuForm = new TKensakuForm(owner);
            // If the form is destroyed, for instance together with its owner, the pointer is reset
            // and the next opening builds a new one instead of using a dead object.
            QObject::connect(KensakuForm, &QObject::destroyed, [] { KensakuForm = nullptr; });
        }
        // Set before the activation and cleared only after the modal run returns, so it holds for
        // the whole time the window is open.
        MainState.SuppressPaint = 1;
        KensakuForm->FormActivate();
        RunModal(*KensakuForm);
        MainState.SuppressPaint = 0;
    });
}
