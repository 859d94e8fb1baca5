/*
 * Builds the share-data dialog in code, page by page, and connects its controls to the global
 * KabukaDataView, KabukaDataState and Settings. Typing and choices go from the controls into the
 * view; the buttons start runs that take no reference to the form, and ShowView then copies the
 * whole view back into the controls. Builders and binders meet only through object names, so a
 * name must be spelled alike in both. The constructor therefore builds the pages first, binds them
 * next, and shows the view last. Closing goes through done, whichever button asked for it.
 */
#include "controls/kabuka_data_form.h"

#include "core/registry_settings.h"
#include "state/settings_record.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_handlers.h"
#include "download/kabuka_data_state.h"
#include "download/kessan_data_run.h"
#include "download/us_share_data.h"
#include "download/futures_date_grid.h"
#include "download/futures_minute_daily.h"
#include "download/futures_minute_sheet.h"
#include "download/sinyo_download.h"
#include "download/text_series_runs.h"
#include "download/yahoo_issue_info.h"
#include "download/zaimu_to_kigyo.h"
#include "platform/html_help.h"
#include "platform/text_codec.h"
#include "state/main_window_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The destructor clears this pointer, but only if it still points to the form being destroyed.
TKabukaDataForm* KabukaDataForm = nullptr;

namespace {

// Makes a Qt string from a literal with ToQt, the same conversion ShowView uses for the view's
// strings, so captions and data are decoded alike.
QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

constexpr TColor kWindowText = 0x000000;

// A page laid out as a grid that fills row by row, two cells a row.
class TPageGrid {
public:
    // The layout installs itself on the page, so a page can have one TPageGrid and must not have
    // another layout. The alignment keeps the rows together at the top left when the page is
    // larger than its controls.
    explicit TPageGrid(QWidget* page) : page_(page), grid_(new QGridLayout(page)) {
        grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    }
    QWidget* Page() const { return page_; }

    // Gives the widget the name by which the binders and ShowView find it. With a caption the text
    // goes in column 0 and the widget in column 1; with a null caption the widget spans both
    // columns. An empty caption is not null, so it still takes up column 0.
    template <typename T>
    T* Add(T* widget, const char* name, const char* caption = nullptr) {
        widget->setObjectName(QString::fromLatin1(name));
        if (caption != nullptr) grid_->addWidget(new QLabel(Q(caption), page_), row_, 0);
        grid_->addWidget(widget, row_, caption != nullptr ? 1 : 0, 1, caption != nullptr ? 1 : 2);
        ++row_;
        return widget;
    }
    QLineEdit* Edit(const char* name, const char* caption) {
        return Add(new QLineEdit(page_), name, caption);
    }
    QPushButton* Button(const char* name, const char* caption) {
        return Add(new QPushButton(Q(caption), page_), name);
    }
    QCheckBox* Check(const char* name, const char* caption) {
        return Add(new QCheckBox(Q(caption), page_), name);
    }
    // The caption here is the label's own text, not a text to its left, so ShowView can replace it
    // later through the name.
    QLabel* Label(const char* name, const char* caption) {
        return Add(new QLabel(Q(caption), page_), name);
    }
    QComboBox* Combo(const char* name, const char* caption, std::initializer_list<const char*> items) {
        auto* combo = Add(new QComboBox(page_), name, caption);
        for (const char* item : items) combo->addItem(Q(item));
        return combo;
    }
    // For a widget that already has its name, or gets it from the caller: it takes a whole row and
    // its object name is left alone.
    QWidget* Grid(QWidget* widget) {
        grid_->addWidget(widget, row_++, 0, 1, 2);
        return widget;
    }

private:
    // Page, layout and widgets belong to each other through Qt's parents. The helper owns nothing,
    // so the builders can let it go out of scope as a local.
    QWidget* page_;
    QGridLayout* grid_;
    // The next free row. Both Add and Grid move it on, so the order of the calls is the order on
    // the page.
    int row_ = 0;
};

// Makes the fixed KabukaDateGridRows rows with no items in them. A cell has an item only after
// ShowView or the user puts one there, which is why readers of a cell must allow for null.
QTableWidget* DateGrid(QWidget* parent, const char* name) {
    auto* grid = new QTableWidget(KabukaDateGridRows, 1, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels({Q("日付")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumHeight(160);
    return grid;
}

// Writes an edit without raising textChanged, so the handlers of BindEdits see typing and not the
// program's own writes. Without the block, showing TeiseiCode1 would run its handler and empty
// TeiseiCode2. An equal text is not set again, which leaves the cursor where the user has it.
void SetText(QLineEdit* edit, const std::string& text) {
    if (edit == nullptr) return;
    const QSignalBlocker block(edit);
    if (edit->text() != ToQt(text)) edit->setText(ToQt(text));
}

// Blocked for the same reason as SetText: the handler of UseProxy also writes to Settings, and
// showing a state must not do that.
void SetCheck(QCheckBox* box, bool on) {
    if (box == nullptr) return;
    const QSignalBlocker block(box);
    box->setChecked(on);
}

void SetVisible(QWidget* widget, bool on) {
    if (widget != nullptr) widget->setVisible(on);
}

// TColor keeps red in its lowest byte and blue in its third, the reverse of a style sheet's order,
// so the bytes are taken from the bottom up. 0x0000FF gives ff, 00, 00 and so "color: #ff0000",
// which is red. Each part is padded to two digits.
QString ColorStyle(TColor color) {
    return QStringLiteral("color: #%1%2%3")
        .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Today as "yyyymmdd", whatever the locale's date format.
std::string TodayText() { return FromQt(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))); }

// The position in this table is also the index into the view's chkCSV and into the captions in
// BuildOtherTabs; the three must keep one order. Creating, binding and showing all read the names
// from here, so the capital in ChkCSV15 matches everywhere.
const char* const kMinuteChecks[8] = {"chkCSV1",  "chkCSV3",  "chkCSV5",  "chkCSV10",
                                      "ChkCSV15", "chkCSV20", "chkCSV30", "chkCSV60"};

// Plain functions, so that ChooseFolder can take them as function pointers. Each puts the chosen
// folder in its own field of Settings.
void StoreDataDotComDir(const std::string& folder) { Settings.DataDotComDir = folder; }
void StoreToshoSinyoDir(const std::string& folder) { Settings.ToshoSinyoDir = folder; }
void StoreChokanDir(const std::string& folder) { Settings.ChokanDir = folder; }

}  // namespace

// The order matters: the builders look up pages by index, the binders use the combos and grids
// that the builders made, and ShowView writes to all of them. A control created after the binders
// would have no handler.
TKabukaDataForm::TKabukaDataForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KabukaDataForm"));
    setWindowTitle(Q("株価データの取得と追加"));
    resize(640, 600);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    struct TTab {
        const char* Name;
        const char* Caption;
    };
    // A row's position is the page number used by the builders, by PageVisible and CurrentPage in
    // the view, and by the help binding for pages 7 and 8. Inserting a tab in the middle shifts
    // all of these. The array has PageCount entries, so a missing row would leave null names.
    static const TTab kTabs[TKabukaDataView::PageCount] = {
        {"TabSheet1", "株価"},
        {"TabSheet11", "ﾃｷｽﾄ"},
        {"TabSheet2", "信用"},
        {"TabSheet5", "米株"},
        {"TabSheet12", "ﾃｷｽﾄ(ﾋｽﾄﾘｶﾙ)"},
        {"TabSheet13", "YahooからデータをDL"},
        {"TabSheet14", "決算データ"},
        {"TabSheet10", "先物過去データ"},
        {"TabSheet15", "先物日々データ"},
        {"TabSheet19", "(n.b.t)各種情報収集１"},
        {"TabSheet18", "(n.b.t)各種情報収集２"},
        {"TabSheet21", "(n.b.t)各種情報収集３"},
        {"TabSheet20", "自動取得時の出力メッセージ"},
    };
    // All pages are added empty first, so that each builder can fetch its page by number.
    for (const TTab& tab : kTabs) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromLatin1(tab.Name));
        PageControl1->addTab(page, Q(tab.Caption));
    }
    BuildPriceTab(PageControl1->widget(0));
    BuildTextTab(PageControl1->widget(1));
    BuildSinyoTab(PageControl1->widget(2));
    BuildUsaTab(PageControl1->widget(3));
    BuildOtherTabs();

    Prompt = new QLabel(this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    ConectPrompt = new QLabel(Q("自動追加"), this);
    ConectPrompt->setObjectName(QStringLiteral("ConectPrompt"));
    layout->addWidget(Prompt);
    layout->addWidget(ConectPrompt);
    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(Q("ﾍﾙﾌﾟ"), this);
    help->setObjectName(QStringLiteral("BitBtn3"));
    auto* detail = new QPushButton(Q("詳細設定"), this);
    detail->setObjectName(QStringLiteral("SetShosaiJokenBtn"));
    EndBtn = new QPushButton(Q("終り"), this);
    EndBtn->setObjectName(QStringLiteral("EndBtn"));
    buttons->addWidget(help);
    buttons->addWidget(detail);
    buttons->addStretch();
    buttons->addWidget(EndBtn);
    layout->addLayout(buttons);

    // reject ends in done, so KabukaDataFormClose runs after KabukaDataEndBtnClick.
    connect(EndBtn, &QPushButton::clicked, this, [this] {
        KabukaDataEndBtnClick();
        reject();
    });
    // The settings are written only when the sub-form returns true, so a cancelled sub-form leaves
    // the stored ones as they were.
    connect(detail, &QPushButton::clicked, this, [] {
        if (ShowModalForm("TKabukaDataSubForm")) WriteRegistrySettings();
    });
    connect(help, &QPushButton::clicked, this, [this] {
        // Changing a window flag makes Qt hide the window, so show has to follow or the form would
        // vanish when help opens.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        CallHtmlHelp(this, GetHelpFileName('F'), HH_HELP_CONTEXT, 276);
    });
    BindEdits();
    BindTextAndMarginRuns();

    // The services hold a pointer to this form. The destructor resets them itself, while the child
    // widgets still exist.
    services_ = std::make_unique<TScopedKabukaDataServices>(this);
    // The issue-information fetches run the earnings tab for one code.
    SetIssueEarningsFetch([](const std::string& code) {
        // Both ends of the range get the same code, so the run covers one issue. The view is
        // written directly, not through the edits, so the handler that empties TeiseiCode2 when
        // TeiseiCode1 is typed does not run.
        KabukaDataView.TeiseiCode1 = code;
        KabukaDataView.TeiseiCode2 = code;
        DoKessanDataClick("mnAutoKessanData");
    });
    // Only an empty text gets the default; a message already in the state stays and is shown.
    if (KabukaDataState.ConectPrompt.empty()) KabukaDataState.ConectPrompt = "自動追加";
    // Runs before ShowView, so the controls show the view as this call leaves it.
    KabukaDataFormCreate(TodayText());
    ShowView();
}

// The fetch function and the services are taken back before the members and child widgets go. The
// global pointer is cleared only if it is this form's, so destroying one form cannot drop a
// pointer to another.
TKabukaDataForm::~TKabukaDataForm() {
    SetIssueEarningsFetch({});
    services_.reset();
    if (KabukaDataForm == this) KabukaDataForm = nullptr;
}

// The inner pages are numbered in the order they are added: 0 data, 1 proxy, 2 vendor. ShowView
// hides the proxy page by its number 1, so the order must stay.
void TKabukaDataForm::BuildPriceTab(QWidget* tab) {
    auto* layout = new QVBoxLayout(tab);
    PageControl2 = new QTabWidget(tab);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    layout->addWidget(PageControl2);
    auto* data = new QWidget(PageControl2);
    data->setObjectName(QStringLiteral("TabSheet6"));
    auto* proxy = new QWidget(PageControl2);
    proxy->setObjectName(QStringLiteral("TabSheet7"));
    auto* vendor = new QWidget(PageControl2);
    vendor->setObjectName(QStringLiteral("TabSheet8"));
    PageControl2->addTab(data, Q("ﾃﾞｰﾀ追加"));
    PageControl2->addTab(proxy, Q("ﾌﾟﾛｷｼ設定"));
    PageControl2->addTab(vendor, Q("ﾃﾞｰﾀ･ﾄﾞｯﾄｺﾑ"));

    TPageGrid d(data);
    // The position of an item is the value kept as DataSourceItem and passed to
    // KabukaDataSourceNameChange; for example "Yahoo(全銘柄、現在値)" is 4. New items belong at the end,
    // or the numbers of the others change.
    DataSourceName = d.Combo("DataSourceName", "取得先",
                             {"ﾃﾞｰﾀ･ﾄﾞｯﾄｺﾑ(有料)", "無料ﾃﾞｰﾀ１", "無料ﾃﾞｰﾀ２", "株価情報",
                              "Yahoo(全銘柄、現在値)", "Yahoo(注目銘柄、現在値)", "その他"});
    d.Label("Label54", "この日付は、USA、テキスト取得を兼ねています。");
    d.Label("Label76", "祭日の日付も削除せず、そのまま実行してください。");
    // DateGrid has already set the name, so the grid goes in through Grid and not Add.
    AddFnameGrid = DateGrid(data, "AddFnameGrid");
    d.Grid(AddFnameGrid);
    QpacFileSize = d.Label("QpacFileSize", "");
    d.Button("DoKabuBtn", "実行");
    d.Button("DoKabuOnlyBtn", "株のみ");
    d.Button("HPBtn", "ﾃﾞｰﾀHPへ");
    d.Button("IPOHPBtn", "ＩＰＯ情報");
    d.Button("TestButton", "test");
    d.Button("Deki100", "出来高100");

    TPageGrid p(proxy);
    p.Check("UseProxy", "プロキシを使う");
    p.Edit("ProxyName", "プロキシ名");
    p.Edit("ProxyPort", "ポート");

    TPageGrid v(vendor);
    v.Edit("UserID", "ユーザーID");
    PassWord = v.Edit("PassWord", "パスワード");
    PassWord->setEchoMode(QLineEdit::Password);
    // Read-only, because the folder comes from the dialog behind the button below; ChooseFolder
    // and ShowView fill it.
    v.Edit("DataDotComDir", "保存フォルダー")->setReadOnly(true);
    v.Button("FolderSearchBtn", "参照");
}

void TKabukaDataForm::BuildTextTab(QWidget* tab) {
    TPageGrid t(tab);
    t.Edit("TextStartDate", "開始日付");
    t.Edit("TimeOut", "タイムアウト(秒)");
    t.Button("AddTextDataBtn", "実行(全)");
    t.Button("TfxBtn", "Tfx(為替)のみ");
    t.Button("K_DBBtn", "先物データの取得");
    t.Button("TestBtn", "test");
    t.Button("BitBtn4", "会員ページ");
    t.Label("TfxLabel2", "");
    t.Label("Label92", "");
}

void TKabukaDataForm::BuildSinyoTab(QWidget* tab) {
    TPageGrid s(tab);
    s.Edit("SinyoDate", "取得日付");
    s.Edit("LastSinyoDate", "最終日付")->setReadOnly(true);
    // The item's position is stored as SinyoSourceItem, so 東証 is 3. The link button of this tab
    // passes the same number on.
    AddKabuSinyoDataSource = s.Combo("AddKabuSinyoDataSource", "取得先",
                                     {"信用１(停止)", "信用２(停止)", "ﾃﾞｰﾀ･ﾄﾞｯﾄｺﾑ", "東証"});
    s.Edit("ToMakeFolder", "保存フォルダー")->setReadOnly(true);
    s.Button("ToMakeBtn", "参照");
    s.Button("DoSinyoBtn", "実行");
    s.Button("SinyoHPBtn", "信用HPへ");
    // The exchange controls sit in a panel with a grid of its own, so one call hides the whole
    // group. GetSinyoFromTosho also has a flag of its own and is seen only when both the panel and
    // the button are visible.
    auto* panel = s.Grid(new QWidget(tab));
    panel->setObjectName(QStringLiteral("ToshoSinyoPanel"));
    TPageGrid tp(panel);
    tp.Label("ToshoSinyoFolder", "");
    tp.Button("ToshoSinyoBtn", "参照");
    tp.Button("ToshoSinyoHPBtn", "東証HPへ");
    tp.Button("GetSinyoFromTosho", "東証から取得");
}

void TKabukaDataForm::BuildUsaTab(QWidget* tab) {
    auto* layout = new QVBoxLayout(tab);
    PageControl3 = new QTabWidget(tab);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    layout->addWidget(PageControl3);
    // Names and captions go in pairs, and the index is the page number: ShowView hides page 0 and
    // page 2 by UsaDailyPageVisible and UsaListPageVisible.
    const char* const names[3] = {"TabSheet3", "TabSheet4", "TabSheet9"};
    const char* const captions[3] = {"日々ﾃﾞｰﾀの取得", "ﾋｽﾄﾘｶﾙ･ﾃﾞｰﾀの取得", "銘柄ﾘｽﾄ"};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(PageControl3);
        page->setObjectName(QString::fromLatin1(names[i]));
        PageControl3->addTab(page, Q(captions[i]));
    }
    TPageGrid daily(PageControl3->widget(0));
    daily.Edit("NewDate", "日付");
    daily.Button("GetNewDataBtn", "実行")->setToolTip(Q("1日分の全銘柄ﾃﾞｰﾀを取得"));
    TPageGrid history(PageControl3->widget(1));
    history.Edit("meigaraname", "Ticker Symbol")->setToolTip(Q("(Symbolの一部を入力)"));
    history.Label("Label_meigaraname", "Simbol名に、ALLと入れると全銘柄になります。");
    history.Edit("StartDate", "開始日付");
    history.Button("HistoricalBtn", "実行");
    history.Button("BitBtn1", "ダウ平均のページ");
    // This edit has no field in the view; its text is read from the control when a link button is
    // clicked.
    history.Edit("LookUpChr", "シンボル");
    history.Button("LookUpSymbol", "シンボル検索");
    TPageGrid list(PageControl3->widget(2));
    list.Label("Label_UsaList", "半角ｼﾝﾎﾞﾙ+半角ｶﾝﾏ+銘柄名(ex. msft,マイクロソフト)");
    list.Add(new QPlainTextEdit(PageControl3->widget(2)), "UsaList");
    list.Button("Button1", "保存");
}

// Fills pages 4 to 12 by number, so the indexes here must follow the order of kTabs in the
// constructor.
void TKabukaDataForm::BuildOtherTabs() {
    TPageGrid hist(PageControl1->widget(4));
    hist.Edit("KawaseSakimonoStartDate", "開始日付");
    hist.Button("AddKawaseSakimonoBtn", "実行");
    hist.Add(new QPlainTextEdit(PageControl1->widget(4)), "TextHistoricalMemo");

    TPageGrid yahoo(PageControl1->widget(5));
    yahoo.Edit("SaveFolderYahoo", "保存フォルダー");

    TPageGrid kessan(PageControl1->widget(6));
    kessan.Edit("TeiseiCode1", "開始コード");
    kessan.Edit("TeiseiCode2", "終了コード");
    kessan.Check("YahooCheckBox", "Yahoo");
    kessan.Check("MSNCheckBox", "MSN");
    kessan.Button("AddFromZaimuToKigyoData", "財務データを決算データへコピー");
    kessan.Button("AddFromKigyoToZaimuData", "決算データを財務データへコピー");
    kessan.Button("DoKessanData", "実行");
    kessan.Button("DoGetYoso", "決算予想取得")->setToolTip(Q("決算予想のみ取得"));
    kessan.Button("Button2", "現表示銘柄を取得");
    kessan.Button("SetCodeBTn1", "1301-4000");
    kessan.Button("SetCodeBtn2", "4001-7000");
    kessan.Button("SetCodeBtn3", "7001-9999");
    kessan.Add(new QProgressBar(PageControl1->widget(6)), "ProgressBar");
    kessan.Label("ErrorLabel", "エラー銘柄");
    // The empty caption puts an empty label in column 0, so the edit stands in column 1 under the
    // other edits.
    kessan.Edit("ErrorMeigara", "");

    TPageGrid futures(PageControl1->widget(7));
    futures.Edit("NKSYear", "DL年")->setPlaceholderText(Q("(ex. 2012 今年、前年のみ)"));
    NikkeiDataKind = futures.Combo("NikkeiDataKind", "種類", {"２２５", "２２５mini"});
    const char* const minutes[8] = {"１分足", "３分足", "５分足", "１０分足", "１５分足", "２０分足", "３０分足", "６０分足"};
    // The captions in minutes run in the order of kMinuteChecks, so box i is the view's chkCSV[i].
    for (int i = 0; i < 8; ++i) futures.Check(kMinuteChecks[i], minutes[i]);
    futures.Button("Nikkei225DLBtn", "(Ⅰ) エクセルファイルのＤＬと解凍");
    futures.Button("ChangeCSVBtn", "(Ⅱ) Sheetの抽出とCSV変換");
    futures.Button("HelpBtn", "ヘルプ");

    TPageGrid daily(PageControl1->widget(8));
    AddSakimonoGrid = DateGrid(PageControl1->widget(8), "AddSakimonoGrid");
    daily.Grid(AddSakimonoGrid);
    daily.Button("NikkeiDateDLBtn", "実行");
    daily.Button("HelpBtn", "ヘルプ");

    TPageGrid tools1(PageControl1->widget(9));
    tools1.Edit("ReitMeigaraFile", "REITファイル");
    tools1.Check("SaveNikkei225List", "日経225.lstの保存");
    tools1.Check("SaveSinyoList", "信用銘柄.lstの保存");
    TPageGrid tools2(PageControl1->widget(10));
    tools2.Label("Label81", "投資部門別売買状況");
    TPageGrid tools3(PageControl1->widget(11));
    tools3.Edit("InFolder", "フォルダー");
    tools3.Edit("SelectYear", "年");
    // Starts without items; ShowView fills it from the view's SelectGyoshu.
    tools3.Combo("SelectGyoshu", "業種", {});

    TPageGrid messages(PageControl1->widget(12));
    messages.Add(new QPlainTextEdit(PageControl1->widget(12)), "Memo1");
    BuildToolTabs();
}

// A cancelled dialog returns an empty string, and then neither the setting nor the control
// changes. The name in box may belong to an edit or to a label: DataDotComDir is an edit,
// ToshoSinyoFolder a label. Both types are tried, and the one that exists shows the folder.
void TKabukaDataForm::ChooseFolder(const char* box, void (*store)(const std::string&)) {
    const QString folder = QFileDialog::getExistingDirectory(this, Q("フォルダーの選択"));
    if (folder.isEmpty()) return;
    const std::string text = FromQt(folder);
    store(text);
    if (auto* edit = Control<QLineEdit>(box)) SetText(edit, text);
    if (auto* label = Control<QLabel>(box)) label->setText(folder);
}

// The handlers keep a reference to KabukaDataView, which is a global and so outlives this
// function. Each connection has the form as its context, so it ends with the form.
void TKabukaDataForm::BindEdits() {
    TKabukaDataView& v = KabukaDataView;
    // Connects a line edit by name and passes on its text converted with FromQt; a name with no
    // edit is passed over. The handler runs at each change of the text, so it also sees half-typed
    // values.
    auto onEdit = [this](const char* name, auto&& apply) {
        if (auto* edit = Control<QLineEdit>(name))
            connect(edit, &QLineEdit::textChanged, this,
                    [apply](const QString& text) { apply(FromQt(text)); });
    };
    onEdit("UserID", [](const std::string& t) { KabukaUserIdChange(t); });
    onEdit("PassWord", [](const std::string& t) { KabukaPassWordChange(t); });
    onEdit("ProxyName", [&v](const std::string& t) { v.ProxyName = t; });
    onEdit("ProxyPort", [&v](const std::string& t) { v.ProxyPort = t; });
    onEdit("TimeOut", [&v](const std::string& t) { v.TimeOut = t; });
    onEdit("NKSYear", [&v](const std::string& t) { v.NKSYear = t; });
    onEdit("SinyoDate", [&v](const std::string& t) { v.SinyoDate = t; });
    onEdit("NewDate", [&v](const std::string& t) { v.NewDate = t; });
    onEdit("StartDate", [&v](const std::string& t) { v.StartDate = t; });
    onEdit("meigaraname", [&v](const std::string& t) { v.meigaraname = t; });
    // The text is stored first, because KabukaTextStartDateChange takes no argument and the new
    // date has to be in the view by then.
    onEdit("TextStartDate", [&v](const std::string& t) {
        v.TextStartDate = t;
        KabukaTextStartDateChange();
    });
    // A new start code makes the old end code void. With 1301 to 4000 entered, changing the start
    // to 1302 empties the end. SetText raises no signal, so the view's TeiseiCode2 must be cleared
    // separately.
    onEdit("TeiseiCode1", [this, &v](const std::string& t) {
        v.TeiseiCode1 = t;
        v.TeiseiCode2.clear();
        SetText(Control<QLineEdit>("TeiseiCode2"), std::string());
    });
    onEdit("TeiseiCode2", [&v](const std::string& t) { v.TeiseiCode2 = t; });
    // The choice goes to the view and to Settings, so both hold the same state after a click.
    if (auto* proxy = Control<QCheckBox>("UseProxy"))
        connect(proxy, &QCheckBox::toggled, this, [&v](bool on) {
            v.UseProxy = on;
            Settings.UseProxy = on;
        });
    for (int i = 0; i < 8; ++i)
        if (auto* box = Control<QCheckBox>(kMinuteChecks[i]))
            connect(box, &QCheckBox::toggled, this, [&v, i](bool on) { v.chkCSV[i] = on; });
    connect(NikkeiDataKind, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [&v](int i) { v.NikkeiDataKind = i; });
    // Only keeps the index. The work for a new source hangs on the activated signal in
    // BindTextAndMarginRuns.
    connect(AddKabuSinyoDataSource, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [&v](int i) { v.SinyoSourceItem = i; });
    // activated comes only from the user's choice, so setting the index in ShowView does not start
    // this handler. The handler may change other parts of the view, hence the ShowView after it.
    connect(DataSourceName, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        KabukaDataSourceNameChange(i);
        ShowView();
    });
    // ShowView itself changes the current page; showing_ stops that from being taken for a click
    // and calling ShowView again from within.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (showing_) return;
        KabukaPageControl1Change(page);
        ShowView();
    });

    // The OK buttons: the run of the button, then the window closes.
    struct TOkButton {
        const char* Name;
        TKabukaRunSlot Slot;
    };
    // Three buttons share one slot; the name passed along with it tells the run which of them was
    // pressed.
    static const TOkButton kOkButtons[] = {
        {"DoKabuBtn", TKabukaRunSlot::DoKabuBtnClick},
        {"DoKabuOnlyBtn", TKabukaRunSlot::DoKabuBtnClick},
        {"DoSinyoBtn", TKabukaRunSlot::DoKabuBtnClick},
        {"AddTextDataBtn", TKabukaRunSlot::AddTextDataBtnClick},
    };
    for (const TOkButton& row : kOkButtons)
        if (auto* button = Control<QPushButton>(row.Name))
            connect(button, &QPushButton::clicked, this, [this, row] {
                // The run comes back before accept is called, and accept goes through done, so
                // KabukaDataFormClose follows the run.
                RunKabukaSlot(row.Slot, row.Name);
                accept();
            });

    // The US tab: its runs close the window themselves when they end.
    RegisterUsShareRuns();
    connect(Control<QPushButton>("HistoricalBtn"), &QPushButton::clicked, this, [] { HistoricalBtnClick(); });
    connect(Control<QPushButton>("GetNewDataBtn"), &QPushButton::clicked, this, [] { GetNewDataBtnClick(); });
    connect(Control<QPushButton>("Button1"), &QPushButton::clicked, this, [] { SaveUsaListClick(); });
    if (auto* memo = Control<QPlainTextEdit>("UsaList"))
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            if (showing_) return;
            // Split gives one piece more than there are line ends: "a\nb\n" gives a, b and an
            // empty piece, which is dropped, leaving two lines. An empty memo gives a single empty
            // piece and so an empty list. Just one piece is dropped; blank lines before it stay.
            QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
            if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's end
            std::vector<std::string>& into = KabukaDataView.UsaList.Lines;
            // The list is rebuilt in full before UsaListChange is called, so that call finds the
            // complete new list.
            into.clear();
            for (const QString& line : lines) into.push_back(FromQt(line));
            UsaListChange();
        });
    connect(PageControl3, &QTabWidget::currentChanged, this, [this](int page) {
        if (!showing_) PageControl3Change(page);
    });

    // Links to outside pages.
    struct TLinkButton {
        const char* Name;
        TKabukaLink Link;
    };
    static const TLinkButton kLinks[] = {
        {"HPBtn", TKabukaLink::HPBtn},         {"SinyoHPBtn", TKabukaLink::SinyoHPBtn},
        {"ToshoSinyoHPBtn", TKabukaLink::ToshoSinyoHPBtn}, {"IPOHPBtn", TKabukaLink::IPOHPBtn},
        {"BitBtn4", TKabukaLink::BitBtn4},     {"LookUpSymbol", TKabukaLink::LookUpSymbol},
        {"BitBtn1", TKabukaLink::BitBtn1},
    };
    for (const TLinkButton& row : kLinks)
        if (auto* button = Control<QPushButton>(row.Name))
            connect(button, &QPushButton::clicked, this, [this, row] {
                // The margin page link depends on the margin source, the other links get the price
                // source. The index is read at the click, so it is the current one.
                const int32_t item = row.Link == TKabukaLink::SinyoHPBtn
                                         ? AddKabuSinyoDataSource->currentIndex()
                                         : DataSourceName->currentIndex();
                const QLineEdit* symbol = Control<QLineEdit>("LookUpChr");
                OpenKabukaLink(row.Link, item, symbol ? FromQt(symbol->text()) : std::string());
            });
    for (const char* name : {"TfxLabel2", "Label81"})
        if (auto* label = Control<QLabel>(name)) {
            label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
            // The first letter is enough to tell the two names apart. A third name in the list
            // would need a test of its own, or it would open Label81's link. The address inside
            // the label's text is ignored; the link value decides.
            const TKabukaLink link = name[0] == 'T' ? TKabukaLink::TfxLabel2 : TKabukaLink::Label81;
            connect(label, &QLabel::linkActivated, this,
                    [link](const QString&) { OpenKabukaLink(link, 0, std::string()); });
        }

    // Folder choices.
    connect(Control<QPushButton>("FolderSearchBtn"), &QPushButton::clicked, this,
            [this] { ChooseFolder("DataDotComDir", StoreDataDotComDir); });
    connect(Control<QPushButton>("ToshoSinyoBtn"), &QPushButton::clicked, this,
            [this] { ChooseFolder("ToshoSinyoFolder", StoreToshoSinyoDir); });
    connect(Control<QPushButton>("ToMakeBtn"), &QPushButton::clicked, this,
            [this] { ChooseFolder("ToMakeFolder", StoreChokanDir); });
}

// The text tab's other buttons, the futures date grid and the margin tab's source and
// exchange button; their runs fill the window's run slots.
void TKabukaDataForm::BindTextAndMarginRuns() {
    // The slots are filled here, before a click can reach the RunKabukaSlot calls below.
    RegisterTextSeriesRuns();
    RegisterFuturesMinuteRuns();
    // Connects a button so that the view is shown again after its run; this is how results written
    // to the view reach the controls. Unlike the OK buttons, these leave the window open. A name
    // with no button is passed over.
    auto onClick = [this](const char* name, std::function<void()> run) {
        if (auto* button = Control<QPushButton>(name))
            connect(button, &QPushButton::clicked, this, [this, run] {
                run();
                ShowView();
            });
    };
    onClick("TfxBtn", [] { RunKabukaSlot(TKabukaRunSlot::TfxBtnClick, "TfxBtn"); });
    onClick("K_DBBtn", [] { TestBtnClick(TodayText()); });
    onClick("TestBtn", [] { TestBtnClick(TodayText()); });
    onClick("AddKawaseSakimonoBtn", [] { AddKawaseSakimonoBtnClick(); });
    onClick("GetSinyoFromTosho", [] { GetSinyoFromToshoClick(); });
    onClick("AddFromZaimuToKigyoData", [] { AddFromZaimuToKigyoDataClick("AddFromZaimuToKigyoData"); });
    onClick("AddFromKigyoToZaimuData", [] { AddFromKigyoToZaimuDataClick(); });
    // The futures minute tabs.
    onClick("NikkeiDateDLBtn", [] { RunKabukaSlot(TKabukaRunSlot::NikkeiDateDLBtnClick, "NikkeiDateDLBtn"); });
    onClick("Nikkei225DLBtn", [] { Nikkei225DLBtnClick(TodayText()); });
    onClick("ChangeCSVBtn", [] { ChangeCSVBtnClick(); });
    // Pages 7 and 8 each have a button named HelpBtn, so a search of the form for one such name
    // would reach only one of them. Searching page by page connects both.
    for (int page : {7, 8})
        for (auto* help : PageControl1->widget(page)->findChildren<QPushButton*>(QStringLiteral("HelpBtn")))
            connect(help, &QPushButton::clicked, this, [this] {
                setWindowFlag(Qt::WindowStaysOnTopHint, true);
                show();
                CallHtmlHelp(this, GetHelpFileName('F'), HH_HELP_CONTEXT, 286);
            });
    onClick("DoKessanData", [] { DoKessanDataClick("DoKessanData"); });
    onClick("DoGetYoso", [] { DoKessanDataClick("DoGetYoso"); });
    onClick("Button2", [] { KabukaDataEarningsTab::Button2Click(); });
    onClick("SetCodeBTn1", [] { KabukaDataEarningsTab::SetCodeBTn1Click(); });
    onClick("SetCodeBtn2", [] { KabukaDataEarningsTab::SetCodeBtn2Click(); });
    onClick("SetCodeBtn3", [] { KabukaDataEarningsTab::SetCodeBtn3Click(); });
    connect(AddKabuSinyoDataSource, qOverload<int>(&QComboBox::activated), this, [this](int item) {
        AddKabuSinyoDataSourceChange(item);
        ShowView();
    });
    connect(AddSakimonoGrid, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (showing_) return;
        std::vector<std::string>& cells = KabukaDataView.AddSakimonoGrid;
        // The list in the view may be shorter than the grid; it is brought to full length first,
        // so that writing cells[row] stays inside it.
        if (static_cast<int>(cells.size()) < KabukaDateGridRows) cells.resize(KabukaDateGridRows);
        const QTableWidgetItem* item = AddSakimonoGrid->item(row, 0);
        // An emptied cell may have no item, and is stored as an empty string. The cell is stored
        // before AddFnameGridSetEditText, which takes no argument.
        if (row >= 0 && row < KabukaDateGridRows) cells[row] = item != nullptr ? FromQt(item->text()) : std::string();
        AddFnameGridSetEditText();
    });
    // An edit of the price grid reads the futures grid again too.
    connect(AddFnameGrid, &QTableWidget::cellChanged, this, [this](int, int) {
        if (!showing_) AddFnameGridSetEditText();
    });
}

// Copies the view into the controls, one way, and is called again after whatever may have changed
// the view. Page changes and the ticker memo are kept from acting as user input by showing_, the
// edits, check boxes and bound combos by blocked signals. A new field in the view needs a line
// here to be seen.
void TKabukaDataForm::ShowView() {
    const TKabukaDataView& v = KabukaDataView;
    showing_ = true;
    // Visibility is set before the current page, because hiding the current tab makes Qt move to
    // another one; the index set afterwards has the last word.
    for (int i = 0; i < TKabukaDataView::PageCount; ++i) PageControl1->setTabVisible(i, v.PageVisible[i]);
    // A page number outside the range goes to the nearest end, so -1 shows page 0.
    PageControl1->setCurrentIndex(std::clamp(v.CurrentPage, 0, TKabukaDataView::PageCount - 1));
    PageControl2->setTabVisible(1, v.ProxyPageVisible);
    PageControl2->setCurrentIndex(v.PricePage);
    PageControl3->setTabVisible(0, v.UsaDailyPageVisible);
    PageControl3->setTabVisible(2, v.UsaListPageVisible);
    PageControl3->setCurrentIndex(v.UsaPage);
    showing_ = false;

    SetVisible(Control<QWidget>("TestButton"), v.TestButtonVisible);
    SetVisible(Control<QWidget>("TestBtn"), v.TestBtnVisible);
    SetVisible(Control<QWidget>("K_DBBtn"), v.K_DBBtnVisible);
    SetVisible(Control<QWidget>("DoGetYoso"), v.DoGetYosoVisible);
    SetVisible(Control<QWidget>("GetSinyoFromTosho"), v.GetSinyoFromToshoVisible);
    SetVisible(Control<QWidget>("ToshoSinyoPanel"), v.ToshoSinyoPanelVisible);
    SetVisible(Control<QWidget>("Deki100"), v.Deki100Visible);
    // One flag governs all six of these controls of the earnings tab.
    for (const char* name : {"YahooCheckBox", "MSNCheckBox", "AddFromZaimuToKigyoData", "AddFromKigyoToZaimuData", "ErrorLabel",
                             "ErrorMeigara"})
        SetVisible(Control<QWidget>(name), v.EarningsDeveloperControlsVisible);

    // Pairs each edit's name with the address of its string in the view. An edit that should show
    // a view field needs a row here; storing what is typed is the separate job of the handlers in
    // BindEdits.
    const std::pair<const char*, const std::string*> texts[] = {
        {"TeiseiCode1", &v.TeiseiCode1},   {"TeiseiCode2", &v.TeiseiCode2},
        {"ReitMeigaraFile", &v.ReitMeigaraFile}, {"InFolder", &v.InFolder},
        {"SelectYear", &v.SelectYear},     {"TimeOut", &v.TimeOut},
        {"ErrorMeigara", &v.ErrorMeigara}, {"SaveFolderYahoo", &v.SaveFolderYahoo},
        {"KawaseSakimonoStartDate", &v.KawaseSakimonoStartDate}, {"UserID", &v.UserID},
        {"PassWord", &v.PassWord},         {"DataDotComDir", &v.DataDotComDir},
        {"meigaraname", &v.meigaraname},   {"ProxyName", &v.ProxyName},
        {"ProxyPort", &v.ProxyPort},       {"LastSinyoDate", &v.LastSinyoDate},
        {"ToMakeFolder", &v.ToMakeFolder}, {"SinyoDate", &v.SinyoDate},
        {"TextStartDate", &v.TextStartDate}, {"NewDate", &v.NewDate},
        {"StartDate", &v.StartDate},       {"NKSYear", &v.NKSYear},
    };
    for (const auto& [name, text] : texts) SetText(Control<QLineEdit>(name), *text);
    if (auto* folder = Control<QLabel>("ToshoSinyoFolder")) folder->setText(ToQt(v.ToshoSinyoFolder));
    QpacFileSize->setText(ToQt(v.QpacFileSize));
    SetCheck(Control<QCheckBox>("MSNCheckBox"), v.MSNCheckBox);
    SetCheck(Control<QCheckBox>("UseProxy"), v.UseProxy);
    SetCheck(Control<QCheckBox>("SaveNikkei225List"), v.SaveNikkei225List);
    SetCheck(Control<QCheckBox>("SaveSinyoList"), v.SaveSinyoList);
    for (int i = 0; i < 8; ++i) SetCheck(Control<QCheckBox>(kMinuteChecks[i]), v.chkCSV[i]);
    {
        // The blockers last to the end of this inner block, so the index handlers are silent while
        // the view's own numbers are written and work again afterwards.
        const QSignalBlocker b1(DataSourceName), b2(AddKabuSinyoDataSource), b3(NikkeiDataKind);
        DataSourceName->setCurrentIndex(v.DataSourceItem);
        AddKabuSinyoDataSource->setCurrentIndex(v.SinyoSourceItem);
        NikkeiDataKind->setCurrentIndex(v.NikkeiDataKind);
    }
    if (auto* sectors = Control<QComboBox>("SelectGyoshu")) {
        // Emptied first, or each ShowView would add the same names again.
        sectors->clear();
        for (const std::string& name : v.SelectGyoshu) sectors->addItem(ToQt(name));
    }
    if (auto* usa = Control<QPlainTextEdit>("UsaList")) {
        QStringList lines;
        for (const std::string& line : v.UsaList.Lines) lines << ToQt(line);
        const QString text = lines.join(QLatin1Char('\n'));
        showing_ = true;  // the memo shows the list; it is not an edit
        // setPlainText puts the cursor back at the start and drops the undo history, so it is
        // called only for a text that differs.
        if (usa->toPlainText() != text) usa->setPlainText(text);
        showing_ = false;
    }
    // With no text in Label54 both notes keep the captions they were built with. Otherwise both
    // are replaced together and share one colour; an empty style takes the red away again.
    if (!v.Label54.empty()) {
        const QString style = v.SourceNotesRed ? ColorStyle(0x0000FF) : QString();
        for (const auto& [name, text] : {std::pair{"Label54", &v.Label54}, std::pair{"Label76", &v.Label76}})
            if (auto* label = Control<QLabel>(name)) {
                label->setText(ToQt(*text));
                label->setStyleSheet(style);
            }
    }
    for (int row = 0; row < KabukaDateGridRows; ++row) {
        // Rows past the end of the list get an empty text, so dates from a longer earlier list do
        // not remain. The table takes over each new item and deletes the one it replaces.
        const std::string text = row < static_cast<int>(v.AddFnameGrid.size()) ? v.AddFnameGrid[row] : std::string();
        AddFnameGrid->setItem(row, 0, new QTableWidgetItem(ToQt(text)));
    }
    // The stored row is brought into the grid's range, so there is a current cell whatever the
    // view holds.
    AddFnameGrid->setCurrentCell(std::clamp(v.AddFnameGridRow, 0, KabukaDateGridRows - 1), 0);
    for (int row = 0; row < KabukaDateGridRows; ++row) {
        const std::string text = row < static_cast<int>(v.AddSakimonoGrid.size()) ? v.AddSakimonoGrid[row] : std::string();
        AddSakimonoGrid->setItem(row, 0, new QTableWidgetItem(ToQt(text)));
    }
    if (auto* bar = Control<QProgressBar>("ProgressBar")) {
        // The upper end is at least 1, because Qt shows a range of 0 to 0 as an endless busy bar.
        // With a maximum of 0 and a position of 5 the range is 0 to 1 and the value 1.
        bar->setRange(0, std::max(v.KessanProgressMax, 1));
        bar->setValue(std::clamp(v.KessanProgressPos, 0, std::max(v.KessanProgressMax, 1)));
    }
    // The earnings caption takes the place of the title while it is set; once it is empty the
    // constructor's title returns.
    setWindowTitle(v.KessanCaption.empty() ? Q("株価データの取得と追加") : ToQt(v.KessanCaption));
    if (auto* memo = Control<QPlainTextEdit>("Memo1")) {
        QStringList lines;
        for (const std::string& line : v.Memo1) lines << ToQt(line);
        const QString text = lines.join(QLatin1Char('\n'));
        if (memo->toPlainText() != text) memo->setPlainText(text);
    }
    Prompt->setVisible(v.PromptsVisible);
    ConectPrompt->setVisible(v.PromptsVisible);
    RepaintRunStatus();
    RepaintConnectStatus();
}

// Reads KabukaDataState, not the view, so the status can change without a full ShowView. repaint
// draws at once instead of waiting for the event loop, so the message is seen even while a run
// keeps that loop busy.
void TKabukaDataForm::RepaintRunStatus() {
    Prompt->setText(ToQt(KabukaDataState.Prompt));
    Prompt->setStyleSheet(ColorStyle(KabukaDataState.PromptColor));
    Prompt->repaint();
}

// Draws the connection line at once, in the same way as RepaintRunStatus and with its own text and
// colour.
void TKabukaDataForm::RepaintConnectStatus() {
    ConectPrompt->setText(ToQt(KabukaDataState.ConectPrompt));
    ConectPrompt->setStyleSheet(ColorStyle(KabukaDataState.ConectPromptColor));
    ConectPrompt->repaint();
}

// Closes on the next turn of the event loop, so the code that called this can return first while
// the form is still open. With the form as context, the call lapses if the form is destroyed
// before then.
void TKabukaDataForm::PostCloseWindow() {
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

void TKabukaDataForm::FormActivate() {
    KabukaDataFormActivate(TodayText());
}

// Qt calls this at each show, so FormActivate is queued again when the help button hides and shows
// the window.
void TKabukaDataForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // After the window is on screen, so that an unattended run shows its progress.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// accept, reject and PostCloseWindow all end here, which makes it the one place for
// KabukaDataFormClose. That call comes before QDialog::done, so the window is not yet hidden when
// it runs.
void TKabukaDataForm::done(int result) {
    KabukaDataFormClose();
    QDialog::done(result);
}
