/*
 * Builds the easy screening window, moves its state between controls, condition records and
 * settings, and runs the search. The constructor creates the controls; FormActivarete, queued by
 * the first show, fills them in. LoadForm goes from Settings through a condition record to the
 * controls, StoreForm the other way. OKBtnClick reads a record and hands it to RunSearch, whose
 * results arrive in the shared EasySearchResults and are copied into results_ for the tables, the
 * clipboard and the text files. MainState.Kensaku2OpenMode has to be set before the window is
 * made; it selects the panels and whether the search starts by itself.
 */
#include "screening/easy_search_form.h"

#include "chart/line_commands.h"
#include "controls/dialog_runner.h"
#include "controls/form_placement.h"
#include "controls/radio_groups.h"
#include "core/kensaku_ini.h"
#include "data/chumoku_members.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "lists/chumoku_menus.h"
#include "platform/file_chooser.h"
#include "platform/html_help.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "screening/easy_search_export.h"
#include "screening/easy_search_results.h"
#include "screening/easy_search_run.h"
#include "screening/easy_search_sisu.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>

// The window now open, or null. The pointer owns nothing: RegisterKensaku2Form sets it and deletes
// the window, and the destructor clears it.
TKensaku2Form* Kensaku2Form = nullptr;

namespace {

constexpr int32_t kPanelWidth = 780;
// BuildResultPage lists widths for six columns; with a larger count the extra columns would get
// width 0.
constexpr int32_t kGridCols = EasySearchResultCols;

QString Q(const char* text) { return ToQt(std::string(text)); }

// Sets the object name and hands the widget back, so creation and naming fit in one expression.
// The names matter at run time: ApplyBuySellCaptions finds its controls by them.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
    return Named(new QCheckBox(Q(caption), parent), name);
}

QLabel* Label(QWidget* parent, const char* text, const char* name = "") {
    return Named(new QLabel(Q(text), parent), name);
}

QLineEdit* Edit(QWidget* parent, const char* name, int width = 60) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setFixedWidth(width);
    return edit;
}

// A line of widgets, left-aligned.
QWidget* Line(QWidget* parent, std::initializer_list<QWidget*> items) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The items come in as children of a panel and move to the line here. A search by object name
    // from the window still finds them, since findChild looks through all levels.
    for (QWidget* item : items) {
        item->setParent(line);
        layout->addWidget(item);
    }
    layout->addStretch(1);
    return line;
}

// The name goes on both the button group and the widget that holds it. The cast relies on
// AddRadioGroup returning a group whose parent is a widget.
QButtonGroup* Radios(QWidget* parent, QLayout* layout, const char* name, const char* title,
                     std::initializer_list<const char*> items) {
    QButtonGroup* group = AddRadioGroup(parent, layout, title, items);
    group->setObjectName(QString::fromLatin1(name));
    static_cast<QWidget*>(group->parent())->setObjectName(QString::fromLatin1(name));
    return group;
}

// The box starts at the top of the panel; ArrangeEasySearchLayout moves it to its place, so the
// height given here has to fit the positions listed there.
QGroupBox* Panel(QWidget* parent, const char* name, const char* title, int32_t height) {
    auto* box = Named(new QGroupBox(Q(title), parent), name);
    box->setGeometry(4, 0, kPanelWidth - 8, height);
    return box;
}

QVBoxLayout* Column(QWidget* box) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(1);
    return layout;
}

// A combo box's choice and, with no choice, the text it shows.
void ShowChoice(QComboBox* box, int32_t index, const std::string& noneText) {
    // An index outside the list becomes no choice: in a box of 30 items, 30 and -1 both end as -1,
    // and then the placeholder is what the user sees.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    box->setPlaceholderText(ToQt(noneText));
}

// The shared results emptied, as a new window starts its pages.
const TEasySearchResults& FreshEasySearchResults() {
    // Emptied before anything is copied, because the results are shared and may still hold those
    // of an earlier window.
    ResetEasySearchResults(EasySearchResults());
    return EasySearchResults();
}

}  // namespace

// The entries of results_ are built from left to right, so FreshEasySearchResults empties the
// shared results before either page is copied. Entry 0 is a one-row filler that lets pages 1 and 2
// serve as indexes.
TKensaku2Form::TKensaku2Form(QWidget* parent)
    : QDialog(parent),
      results_{TTextGrid(kGridCols, 1), FreshEasySearchResults().ResultGrid, EasySearchResults().ResultGrid2} {
    setObjectName(QStringLiteral("Kensaku2Form"));
    setWindowTitle(Q("簡単検索とランキング"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    outer->addWidget(top);
    BuildTop(top);

    PageControl1 = new QTabWidget(this);
    outer->addWidget(PageControl1, 1);
    TabSheet1 = new QWidget(PageControl1);
    auto* sheet = new QVBoxLayout(TabSheet1);
    auto* head = new QWidget(TabSheet1);
    sheet->addWidget(head);
    {
        auto* h = new QGridLayout(head);
        h->setContentsMargins(0, 0, 0, 0);
        auto* side = new QWidget(head);
        auto* sideLayout = new QHBoxLayout(side);
        sideLayout->setContentsMargins(0, 0, 0, 0);
        BuySell = Radios(side, sideLayout, "BuySell", "買い・売り選択", {"買い", "売り"});
        h->addWidget(side, 0, 0, 2, 1);
        SearchAtDataAdd = Check(head, "SearchAtDataAdd", "株価データ追加時に、下記の条件で同時に自動検索も行う。");
        SearchAtDataAdd->setToolTip(Q("株式データを追加する際、下記の検索条件で自動検索を毎日行います。"));
        h->addWidget(SearchAtDataAdd, 0, 1, 1, 3);
        Ashi = Label(head, "", "Ashi");
        Ashi->setStyleSheet(QStringLiteral("color: red"));
        Label4 = Label(head, "株価移動平均", "Label4");
        KabuIdo = Edit(head, "KabuIdo", 90);
        KabuIdo->setReadOnly(true);
        Label5 = Label(head, "出来高移動平均", "Label5");
        DekidakaIdo = Edit(head, "DekidakaIdo", 90);
        DekidakaIdo->setReadOnly(true);
        h->addWidget(Line(head, {Ashi, Label4, KabuIdo, Label5, DekidakaIdo}), 1, 1, 1, 3);
        h->addWidget(Label(head, "下記で使われる短期、中期、長期とは、株価移動平均腺の設定値です。", "Label22"), 2, 0, 1, 4);
    }
    ScrollBox1 = new QScrollArea(TabSheet1);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    // Created without a parent; setWidget below hands it to the scroll area, which then deletes
    // it.
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The height holds the last group box, which ends at 2214 + 370 = 2584.
    Panel1->resize(kPanelWidth, 2600);
    auto* note1 = Label(Panel1, "注　検索項目に出てくる、短、中、長のパラメーターは、株価移動平均腺の");
    note1->move(8, 0);
    BuildJokenBox();
    BuildKabukaBox();
    BuildSmallBoxes();
    BuildSisuBox();
    BuildChartBox();
    BuildRankingBox();
    BuildIpBox();
    auto* note2 = Label(Panel1, "短期、中期、長期の移動平均腺の意味です。（メニューの指数、指数条件の設定にある株価移動平均腺）");
    note2->move(8, 2590 - 16);
    ScrollBox1->setWidget(Panel1);
    sheet->addWidget(ScrollBox1, 1);
    PageControl1->addTab(TabSheet1, Q("銘柄検索"));
    // The pages are added in this order so that tab 1 and tab 2 are result pages 1 and 2;
    // ShowEasySearchResults and TextoutBtnClick use the page number as the tab index.
    TabSheet2 = BuildResultPage(1);
    TabSheet3 = BuildResultPage(2);
    PageControl1->addTab(TabSheet2, Q("検索結果"));
    PageControl1->addTab(TabSheet3, Q("検索結果"));

    auto* bottom = new QHBoxLayout;
    Prompt = Label(this, "", "Prompt");
    ResultNum = Label(this, "", "ResultNum");
    bottom->addWidget(Prompt, 1);
    bottom->addWidget(ResultNum);
    outer->addLayout(bottom);

    connect(BuySell, &QButtonGroup::idClicked, this, [this](int) { BuySellClick(); });
    // Choosing a market also checks its box, and losing the choice unchecks it. The signal fires
    // for changes made in code too, which is why ShowConditions blocks it.
    connect(SijoBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { ChkSijo->setChecked(index >= 0); });
    // A click that checks one of rankings 1 to 9 clears the other rankings, those from 10 on
    // included. The boxes from 10 on have no such handler, so they can be combined with each
    // other.
    for (int32_t k = 1; k <= 9; ++k)
        connect(chkRank[k], &QCheckBox::clicked, this, [this, k](bool on) {
            if (on) UncheckOtherRankings(k);
        });
    // A partner of 0 means the box excludes nothing. Otherwise checking it clears the partner;
    // because setChecked does not emit clicked, the change does not bounce back.
    for (int32_t k = 1; k <= KabuIdoBoxCount; ++k)
        if (const int32_t other = KabuIdoExclusivePartner(k))
            connect(ChkKabuIdo[k], &QCheckBox::clicked, this, [this, other](bool on) {
                if (on) ChkKabuIdo[other]->setChecked(false);
            });
    FillSectorBoxes();
    ArrangeEasySearchLayout();
}

TKensaku2Form::~TKensaku2Form() {
    // Cleared only when it still points here, so the pointer to another window would survive.
    if (Kensaku2Form == this) Kensaku2Form = nullptr;
}

void TKensaku2Form::BuildTop(QWidget* top) {
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [top, row](const char* name, const char* caption, const char* hint = nullptr) {
        auto* b = Named(new QPushButton(Q(caption), top), name);
        if (hint) b->setToolTip(Q(hint));
        row->addWidget(b);
        return b;
    };
    BitBtn1 = button("BitBtn1", "実行");
    BitBtn1->setDefault(true);
    AbortBtn = button("AbortBtn", "中止");
    BitBtn3 = button("BitBtn3", "終り");
    SaveBtn = button("SaveBtn", "保存", "検索条件に名前を付けて保存(*.SRH)");
    LoadBtn = button("LoadBtn", "読込", "条件ファイルから読み込み(*.SRH)");
    BitBtn2 = button("BitBtn2", "ﾍﾙﾌﾟ");
    row->addStretch(1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(AbortBtn, &QPushButton::clicked, this, [this] { AbortBtnClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { CallHtmlHelp(this, GetHelpFileName('F'), HH_HELP_CONTEXT, 308); });
}

void TKensaku2Form::BuildJokenBox() {
    JokenBox = Panel(Panel1, "JokenBox", "検索範囲(AND)", 490);
    auto* col = Column(JokenBox);
    ChkSijo = Check(JokenBox, "ChkSijo", "１．市場・注目");
    SijoBox = Named(new QComboBox(JokenBox), "SijoBox");
    for (int32_t i = 0; i < EasySearchMarketCount; ++i) SijoBox->addItem(Q(EasySearchMarketNames[i]));
    SijoBox->setMaxVisibleItems(15);
    col->addWidget(Line(JokenBox, {ChkSijo, SijoBox}));
    static const char* const numbers[] = {"", "１．", "２．", "３．", "４．", "５．", "６．"};
    // Builds a two-column block of numbered check and combo boxes and stores them from index 1,
    // leaving entry 0 alone. Box 3 lands at row (3 - 1) / 2 = 1, column (3 - 1) % 2 = 0.
    auto sectors = [this, col, numbers = numbers](const char* name, const char* title, int32_t count,
                                                   QCheckBox** checks, QComboBox** boxes, const char* checkStem,
                                                   const char* boxStem) {
        auto* group = Named(new QGroupBox(Q(title), JokenBox), name);
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(4, 2, 4, 2);
        for (int32_t k = 1; k <= count; ++k) {
            const std::string checkName = checkStem + std::to_string(k);
            const std::string boxName = boxStem + std::to_string(k);
            checks[k] = Check(group, checkName.c_str(), numbers[k]);
            boxes[k] = Named(new QComboBox(group), boxName.c_str());
            boxes[k]->setMaxVisibleItems(20);
            boxes[k]->setMinimumWidth(140);
            grid->addWidget(Line(group, {checks[k], boxes[k]}), (k - 1) / 2, (k - 1) % 2);
        }
        col->addWidget(group);
    };
    sectors("GroupBox6", "２．業種（複数可OR）", 4, ChkGyoshu, GyoshuBox, "ChkGyoshu", "GyoshuBox");
    // The stem gives "ChkGyoshu2" to "ChkGyoshu4"; these three are then renamed, and lookups by
    // object name are case-sensitive.
    ChkGyoshu[2]->setObjectName(QStringLiteral("chkgyoshu2"));
    ChkGyoshu[3]->setObjectName(QStringLiteral("chkgyoshu3"));
    ChkGyoshu[4]->setObjectName(QStringLiteral("chkgyoshu4"));
    sectors("GroupBox9", "３．除外業種(複数可OR)", 6, ChkExGyoshu, ExGyoshuBox, "chkExGyoshu", "ExGyoshuBox");
    chk225 = Check(JokenBox, "chk225", "４．日経２２５");
    col->addWidget(chk225);
    chkJikasogaku = Check(JokenBox, "chkJikasogaku", "５．時価総額");
    Jikasogaku = Edit(JokenBox, "Jikasogaku", 90);
    col->addWidget(Line(JokenBox, {chkJikasogaku, Jikasogaku, Label(JokenBox, "(単位億円、ex. 100、0-100など)")}));
    ChkKabuka = Check(JokenBox, "ChkKabuka", "６．株価");
    Kabuka = Edit(JokenBox, "Kabuka", 120);
    col->addWidget(Line(JokenBox, {ChkKabuka, Kabuka, Label(JokenBox, "(ex. 1-1000, 1000)")}));
    chkKijitu = Check(JokenBox, "chkKijitu", "７．計算期日");
    CalcKijitu = Edit(JokenBox, "CalcKijitu", 50);
    CalcKijitu->setToolTip(Q("ここに5と入力すると今日を含め5日間のｻｲﾝを検索"));
    col->addWidget(Line(JokenBox, {chkKijitu, CalcKijitu, Label(JokenBox, "1で今日、３で今日を含め三日間")}));
    chkOutChumoku = Check(JokenBox, "chkOutChumoku", "８．注目出力");
    OutChumoku = Edit(JokenBox, "OutChumoku", 30);
    col->addWidget(Line(JokenBox, {chkOutChumoku, OutChumoku,
                                   Label(JokenBox, "結果を出力する注目銘柄(A-J)を1文字で指定")}));
    chkKensho = Check(JokenBox, "chkKensho", "９．騰落率");
    KenshoKijitu = Edit(JokenBox, "KenshoKijitu", 50);
    // The line is built but hidden and disabled. Its controls must exist, because ReadConditions
    // and ShowConditions use them.
    QWidget* kensho = Line(JokenBox, {chkKensho, KenshoKijitu, Label(JokenBox, "日後の利益率を計算、省略化。", "Label24")});
    kensho->setVisible(false);
    kensho->setEnabled(false);
    col->addWidget(kensho);
    col->addStretch(1);
}

void TKensaku2Form::BuildKabukaBox() {
    KabukaBox = Panel(Panel1, "KabukaBox", "株価と移動平均(AND)", 490);
    auto* grid = new QGridLayout(KabukaBox);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(1);
    // Entry k names box k and entry 0 is a blank, so the names, the captions and ChkKabuIdo share
    // one numbering. Raising KabuIdoBoxCount needs a new entry in both tables, or the added box
    // gets null pointers for its name and caption.
    static const char* const names[KabuIdoBoxCount + 1] = {
        "", "ChkKabuIdo1", "chkkabuido2", "chkkabuido3", "ChkKabuIdo4", "ChkKabuIdo5", "chkkabuido6",
        "chkKabuIdo7", "chkKabuIdo8", "chkkabuIdo9", "chkkabuido10", "chkkabuido11", "chkkabuido12",
        "chkkabuido13", "chkkabuido14", "chkkabuido15", "chkkabuido16", "chkkabuido17", "chkkabuido18",
        "chkKabuIdo19", "chkKabuIdo20", "chkKabuIdo21", "chkKabuIdo22", "chkKabuIdo23", "chkKabuIdo24",
        "chkKabuIdo25", "chkKabuIdo26", "chkKabuIdo27", "chkKabuIdo28"};
    static const char* const captions[KabuIdoBoxCount + 1] = {
        "", "１．短期線が上昇中。", "２．中期線が上昇中。", "３．長期線が上昇中。",
        "４．中、長期線が下落中、短期線が上昇中。", "５．株価が短期、中期、長期線を越えている。",
        "６．長期線が下落中、短期線が中期線を超えている。", "７．過去", "８．過去", "９．株価の長期線からのカイリが",
        "１０．短期線の陽転。", "１１．中期線の陽転。", "１２．長期線の陽転。", "１３．短期線の陰転。",
        "１４．中期線の陰転。", "１５．長期線の陰転。", "１６．短期線が下降中。", "１７．中期線が下降中。",
        "１８．長期線が下降中。", "１９．短期線が中期線を下からクロス", "２０．中期線が長期線を下からクロス",
        "２１．短期線が中期線を上からクロス", "２２．中期線が長期線を上からクロス", "２３．株価(終値)が短期線より上。",
        "２４．株価(終値)が中期線より上。", "２５．株価(終値)が長期線より上。", "２６．株価(終値)が短期線より下。",
        "２７．株価(終値)が中期線より下。", "２８．株価(終値)が長期線より下。"};
    // The boxes are created before any is placed, since the layout below does not follow their
    // numbers throughout.
    for (int32_t k = 1; k <= KabuIdoBoxCount; ++k) ChkKabuIdo[k] = Check(KabukaBox, names[k], captions[k]);
    KabuIdo7 = Edit(KabukaBox, "KabuIdo7", 40);
    kabuIdo7Rate = Edit(KabukaBox, "kabuIdo7Rate", 40);
    KabuIdo8 = Edit(KabukaBox, "KabuIdo8", 40);
    KabuIdo8Rate = Edit(KabukaBox, "KabuIdo8Rate", 40);
    KabuIdo9Rate = Edit(KabukaBox, "KabuIdo9Rate", 40);
    chkKabuIdo9Label = Label(KabukaBox, "％以上、下方カイリ。", "chkKabuIdo9Label");
    int row = 0;
    grid->addWidget(Label(KabukaBox, "以上、以下の切替は買い・売りで", "StaticText5"), row++, 0, 1, 2);
    for (int32_t k = 1; k <= 6; ++k) grid->addWidget(ChkKabuIdo[k], row++, 0, 1, 2);
    // The caption is just the start of a sentence that the edits and labels finish: so many
    // percent below the high of so many days.
    grid->addWidget(Line(KabukaBox, {ChkKabuIdo[7], KabuIdo7, Label(KabukaBox, "日間の高値から"), kabuIdo7Rate,
                                     Label(KabukaBox, "％下落。")}),
                    row++, 0, 1, 2);
    grid->addWidget(Line(KabukaBox, {ChkKabuIdo[8], KabuIdo8, Label(KabukaBox, "日間の安値から"), KabuIdo8Rate,
                                     Label(KabukaBox, "％上昇。")}),
                    row++, 0, 1, 2);
    grid->addWidget(Line(KabukaBox, {ChkKabuIdo[9], KabuIdo9Rate, chkKabuIdo9Label}), row++, 0, 1, 2);
    // Turn up beside turn down, rising beside falling, the crosses and the close in two columns.
    const int32_t pairs[][2] = {{10, 13}, {11, 14}, {12, 15}, {16, 19}, {17, 20}, {18, 21},
                                {22, 23}, {24, 25}, {26, 27}, {28, 0}};
    // The pairs set the place alone; the index in ChkKabuIdo stays the number in the caption. A
    // second entry of 0 leaves the right column free, as for box 28.
    for (const auto& pair : pairs) {
        grid->addWidget(ChkKabuIdo[pair[0]], row, 0);
        if (pair[1]) grid->addWidget(ChkKabuIdo[pair[1]], row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
}

void TKensaku2Form::BuildSmallBoxes() {
    DekidakaBox = Panel(Panel1, "DekidakaBox", "出来高(AND)", 102);
    {
        auto* col = Column(DekidakaBox);
        chkDeki1 = Check(DekidakaBox, "chkDeki1", "１．出来高が過去");
        Deki1Ido = Edit(DekidakaBox, "Deki1Ido", 40);
        Deki1Rate = Edit(DekidakaBox, "Deki1Rate", 50);
        DekidakaLabel1 = Label(DekidakaBox, "％増加。", "DekidakaLabel1");
        col->addWidget(Line(DekidakaBox, {chkDeki1, Deki1Ido, Label(DekidakaBox, "日平均から"), Deki1Rate, DekidakaLabel1}));
        chkDeki2 = Check(DekidakaBox, "chkDeki2", "２．出来高が");
        Deki2Rate = Edit(DekidakaBox, "Deki2Rate", 50);
        DekidakaLabel2 = Label(DekidakaBox, "万株以上。", "DekidakaLabel2");
        col->addWidget(Line(DekidakaBox, {chkDeki2, Deki2Rate, DekidakaLabel2}));
        col->addStretch(1);
    }
    SinyoBox = Panel(Panel1, "SinyoBox", "信用データ(AND)", 130);
    {
        auto* col = Column(SinyoBox);
        col->addWidget(Label(SinyoBox, "最新のデータで比較（日付のﾁｪｯｸはしていません。）"));
        chkSinyo1 = Check(SinyoBox, "chkSinyo1", "１．信用残データの比率（売／買）が");
        sinyo1Rate = Edit(SinyoBox, "sinyo1Rate", 50);
        col->addWidget(Line(SinyoBox, {chkSinyo1, sinyo1Rate, Label(SinyoBox, "以上。")}));
        chkSinyo2 = Check(SinyoBox, "chkSinyo2", "２．　　　　　　　同　　");
        Sinyo2Rate = Edit(SinyoBox, "Sinyo2Rate", 50);
        col->addWidget(Line(SinyoBox, {chkSinyo2, Sinyo2Rate, Label(SinyoBox, "以下。")}));
        col->addStretch(1);
    }
    KigyoBox = Panel(Panel1, "KigyoBox", "企業情報(買い、売りで条件変更なし)(AND)", 346);
    {
        auto* col = Column(KigyoBox);
        col->addWidget(Label(KigyoBox, "データは投資前に各自確認して下さい。"));
        // One choice for the whole search: CheckEasySearchConditions refuses condition 6 when the
        // id is 1, and the note in the ranking panel refers to this choice as well.
        tandokurenketu = Radios(KigyoBox, col, "tandokurenketu", "単独・連結の区分", {"単独", "連結"});
        static const char* const names[] = {"", "chkkigyo1", "chkkigyo2", "chkkigyo3", "chkkigyo4",
                                            "chkKigyo5", "chkKigyo6", "chkKigyo7", "chkKigyo8", "chkKigyo9"};
        static const char* const captions[] = {"", "１．当期経常益（予想）が", "２．前期赤字、当期経常益(予想)は黒字(黒転)。",
                                               "３．前期、当期経常益(予想)２期連続増益。", "４．予想ＰＥＲがゼロを超え",
                                               "５．一株利益が", "６．予想一株当たりの配当が", "７．予想ＲＯＥが",
                                               "８．当期経常益（予想）が赤字。", "９．経常益が２期連続赤字(前期、当期予想)。"};
        for (int32_t k = 1; k <= 9; ++k) chkKigyo[k] = Check(KigyoBox, names[k], captions[k]);
        kigyo1Rate = Edit(KigyoBox, "kigyo1Rate", 50);
        kigyo4Rate = Edit(KigyoBox, "kigyo4Rate", 50);
        kigyo5Rate = Edit(KigyoBox, "kigyo5Rate", 50);
        kigyo6Rate = Edit(KigyoBox, "kigyo6Rate", 50);
        kigyo7Rate = Edit(KigyoBox, "kigyo7Rate", 50);
        col->addWidget(Line(KigyoBox, {chkKigyo[1], kigyo1Rate, Label(KigyoBox, "％以上増益。")}));
        col->addWidget(chkKigyo[2]);
        col->addWidget(chkKigyo[3]);
        col->addWidget(Line(KigyoBox, {chkKigyo[4], kigyo4Rate, Label(KigyoBox, "以下。")}));
        col->addWidget(Line(KigyoBox, {chkKigyo[5], kigyo5Rate, Label(KigyoBox, "円以上。")}));
        col->addWidget(Line(KigyoBox, {chkKigyo[6], kigyo6Rate, Label(KigyoBox, "円以上(単独のみ)。")}));
        col->addWidget(Line(KigyoBox, {chkKigyo[7], kigyo7Rate, Label(KigyoBox, "％以上。")}));
        col->addWidget(chkKigyo[8]);
        col->addWidget(chkKigyo[9]);
        col->addStretch(1);
    }
}

void TKensaku2Form::BuildSisuBox() {
    SisuBox = Panel(Panel1, "SisuBox", "指数(AND)", 366);
    auto* col = Column(SisuBox);
    SisuANDOR = Radios(SisuBox, col, "SisuANDOR", "下記の５つの指数の並列判定方法を指定",
                       {"AND(指定の指数がすべて成立)", "OR(指定の指数が一つでも成立)"});
    static const char* const checks[] = {"", "chkSisu1", "chksisu2", "chksisu3", "chksisu4", "chkSisu5"};
    static const char* const boxes[] = {"", "SisuBox1", "sisuBox2", "sisuBox3", "sisuBox4", "sisuBox5"};
    static const char* const rates[] = {"", "Sisu1Rate", "sisu2rate", "sisu3rate", "sisu4Rate", "sisu5rate"};
    static const char* const updn[] = {"", "SisuUpDn1", "SisuUpDn2", "sisuUpDn3", "SisuUpDn4", "sisuUpDn5"};
    static const char* const captions[] = {"", "１．指数", "２．指数", "３．指数", "４．指数", "５．指数"};
    for (int32_t k = 1; k <= SisuLineCount; ++k) {
        auto* line = new QWidget(SisuBox);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        chkSisu[k] = Check(line, checks[k], captions[k]);
        // Left without items here: the names depend on the buy or sell side, so
        // ApplyBuySellCaptions fills the box.
        SisuBoxes[k] = Named(new QComboBox(line), boxes[k]);
        SisuBoxes[k]->setMaxVisibleItems(20);
        SisuBoxes[k]->setMinimumWidth(300);
        SisuRate[k] = Edit(line, rates[k], 50);
        h->addWidget(chkSisu[k]);
        h->addWidget(SisuBoxes[k]);
        h->addWidget(Label(line, "を"));
        h->addWidget(SisuRate[k]);
        // A group of its own per line, so the lines' choices of above or below do not exclude one
        // another.
        SisuUpDn[k] = Radios(line, h, updn[k], "", {"以上", "以下"});
        h->addWidget(Label(line, "で"));
        h->addStretch(1);
        col->addWidget(line);
    }
    for (const char* note : {"ユーザー定義指数による検索はユーザー指数１のマクロを指定して下さい。",
                             "注 指数の検索条件は、指数設定画面の条件をそのまま使用",
                             "選択した指数を実際に指数画面に表示している必要があります。",
                             "陽転、陰転表示の切り替えは画面上部の＜買い・売り選択＞で行います。",
                             "短期、中期、長期は、ﾊﾟﾗﾒｰﾀの1,2,3番目数値に対応しています。"})
        col->addWidget(Label(SisuBox, note));
    col->addStretch(1);
}

void TKensaku2Form::BuildChartBox() {
    ChartAndSihyoBox = Panel(Panel1, "ChartAndSihyoBox", "チャート・指標(AND)", 242);
    auto* col = Column(ChartAndSihyoBox);
    QWidget* box = ChartAndSihyoBox;
    col->addWidget(Label(box, " ７．を除き、以上、以下の切替は買い・売りで", "StaticText2"));
    chkItimoku = Check(box, "chkItimoku", "１．一目均衡表抵抗帯上抜け、下抜け。");
    chkHLBand = Check(box, "chkHLBand", "２．ＨＬバンド(チャンネルブレイクアウト)の転換。");
    chkBollin = Check(box, "chkBollin", "３．株価がボリンジャーバンドの");
    BollinRate = Edit(box, "BollinRate", 60);
    chkBollinLabel = Label(box, "σ以上。", "chkBollinLabel");
    chk3tencharge = Check(box, "chk3tencharge", "４．３点チャージ(検索条件はチャート表示を使用)");
    chk3tencharge->setToolTip(Q("検索条件は、チャートへ表示される条件をそのまま使用。"));
    ChkOshime = Check(box, "ChkOshime", "５．押し目買い");
    ChkOshime->setToolTip(Q("ユーザー設定の条件で押し目買い銘柄を検索"));
    ChkModori = Check(box, "ChkModori", "６．戻り売り");
    ChkModori->setToolTip(Q("ユーザー設定の条件で戻り売り銘柄を検索"));
    ChkRatiocator = Check(box, "ChkRatiocator", "７．レシオケーター");
    RatiocatorDate = Edit(box, "RatiocatorDate", 50);
    RatiocatorRate = Edit(box, "RatiocatorRate", 50);
    chkNeriAshiUp = Check(box, "chkNeriAshiUp", "８．ネリ足の陽転。");
    // Hidden and disabled, yet still read and shown with the other conditions, so the widget has
    // to exist.
    chkNeriAshiUp->setVisible(false);
    chkNeriAshiUp->setEnabled(false);
    col->addWidget(chkItimoku);
    col->addWidget(chkHLBand);
    col->addWidget(Line(box, {chkBollin, BollinRate, chkBollinLabel}));
    col->addWidget(chk3tencharge);
    col->addWidget(ChkOshime);
    col->addWidget(ChkModori);
    auto* ratio = new QWidget(box);
    auto* h = new QHBoxLayout(ratio);
    h->setContentsMargins(0, 0, 0, 0);
    // Line is not used here, as it ends with a stretch; the radio group must follow the second
    // edit directly.
    for (QWidget* w : std::initializer_list<QWidget*>{ChkRatiocator, RatiocatorDate, Label(ratio, "前比で"), RatiocatorRate}) {
        w->setParent(ratio);
        h->addWidget(w);
    }
    RatiocatorUpDnNo = Radios(ratio, h, "RatiocatorUpDnNo", "", {"以上", "以下"});
    h->addStretch(1);
    col->addWidget(ratio);
    col->addWidget(chkNeriAshiUp);
    col->addStretch(1);
}

void TKensaku2Form::BuildRankingBox() {
    RankingBox = Panel(Panel1, "RankingBox", "ランキング（上位・下位の５０銘柄を同時検索）(AND)", 370);
    auto* col = Column(RankingBox);
    QWidget* box = RankingBox;
    col->addWidget(Label(box, "単独・連結は企業業績指定を使用"));
    col->addWidget(Label(box, "ﾗﾝｷﾝｸﾞ結果は、ﾗﾝｷﾝｸﾞﾘｽﾄへ出力"));
    static const char* const names[RankBoxCount + 1] = {"", "chkRank1", "chkRank2", "chkrank3", "chkrank4",
                                                        "chkRank5", "chkRank6", "chkRank7", "chkRank8", "chkrank9",
                                                        "ChkRank10", "chkRank11", "ChkRank12", "ChkRank13"};
    static const char* const captions[RankBoxCount + 1] = {
        "", "　１．株価の", "　２．株価の長期線からのカイリ率。", "　３．出来高の", "　４．出来高の",
        "　５．信用残の売/買倍率。", "　６．前期、今期経常変化率。", "　７．予想ＰＥＲ順位。", "　８．ＰＢＲ順位。",
        "　９．ＲＯＥ順位。", "１０．従業員数(単独)", "１１．従業員数(連結)", "１２．従業員平均年齢",
        "１３．平均年収(千円)"};
    for (int32_t k = 1; k <= RankBoxCount; ++k) chkRank[k] = Check(box, names[k], captions[k]);
    Rank1 = Edit(box, "Rank1", 40);
    Rank3 = Edit(box, "Rank3", 40);
    Rank4 = Edit(box, "Rank4", 40);
    col->addWidget(Line(box, {chkRank[1], Rank1, Label(box, "日前からの変化率。")}));
    col->addWidget(chkRank[2]);
    col->addWidget(Line(box, {chkRank[3], Rank3, Label(box, "日前からの変化率。")}));
    col->addWidget(Line(box, {chkRank[4], Rank4, Label(box, "日移動平均線からのカイリ率。")}));
    for (int32_t k = 5; k <= RankBoxCount; ++k) col->addWidget(chkRank[k]);
    col->addStretch(1);
}

void TKensaku2Form::BuildIpBox() {
    // Takes no part in the stacked panels: ArrangeEasySearchLayout places and shows it for open
    // mode 1, and FormActivarete hides it for the other modes.
    ipBox = Panel(Panel1, "ipBox", "インスタント・プロフィット", 200);
    auto* col = Column(ipBox);
    QWidget* box = ipBox;
    static const char* const captions[] = {"", "１．過去", "２．前日の終値が",
                                           "３．ＥＭＡで前日の終値がその４日前のの終値より高い。",
                                           "４．長期ＭＡで前日の終値が前々日の終値より高い。"};
    for (int32_t k = 1; k <= 4; ++k) {
        const std::string name = "ipCheck" + std::to_string(k);
        ipCheck[k] = Check(box, name.c_str(), captions[k]);
    }
    auto shown = [box](const char* name) {
        QLineEdit* edit = Edit(box, name, 100);
        edit->setText(QString::fromLatin1(name));
        edit->setReadOnly(true);
        return edit;
    };
    col->addWidget(Line(box, {ipCheck[1], shown("ipCalcDate"), Label(box, "日間の平均出来高が"),
                              shown("ipCalcDekidaka"), Label(box, "万株以上。")}));
    col->addWidget(Line(box, {ipCheck[2], shown("ipCalcPrice"), Label(box, "円　以上。")}));
    col->addWidget(ipCheck[3]);
    col->addWidget(ipCheck[4]);
    col->addStretch(1);
}

// Builds page 1 or 2 and files each control under the page number, so one set of handlers serves
// both. The pages differ in the object names and in the tooltip on page 1.
QWidget* TKensaku2Form::BuildResultPage(int32_t page) {
    auto* sheet = new QWidget(PageControl1);
    auto* col = new QVBoxLayout(sheet);
    auto* row = new QHBoxLayout;
    const char* copyName = page == 1 ? "ResultOutBtn1" : "ResultOutBtn2";
    const char* fileName = page == 1 ? "TextoutBtn1" : "TextOutBtn2";
    const char* pathName = page == 1 ? "TextOut1" : "Textout2";
    const char* chooseName = page == 1 ? "SanshoBtn1" : "SanshoBtn2";
    ResultOutBtns[page] = Named(new QPushButton(Q("ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾍ"), sheet), copyName);
    if (page == 1) ResultOutBtns[page]->setToolTip(Q("検索結果をクリップボードへコピーします。"));
    TextoutBtns[page] = Named(new QPushButton(Q("CSVﾌｧｲﾙへ出力"), sheet), fileName);
    TextOuts[page] = Named(new QLineEdit(sheet), pathName);
    SanshoBtns[page] = Named(new QPushButton(Q("参照"), sheet), chooseName);
    row->addWidget(ResultOutBtns[page]);
    row->addWidget(TextoutBtns[page]);
    row->addWidget(TextOuts[page], 1);
    row->addWidget(SanshoBtns[page]);
    col->addLayout(row);
    auto* grid = Named(new QTableWidget(sheet), page == 1 ? "ResultGrid" : "ResultGrid2");
    // The table is a display only; copying and saving read results_, so an edit made here would be
    // lost.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    const int widths[kGridCols] = {48, 54, 57, 96, 117, 189};
    grid->setColumnCount(kGridCols);
    for (int c = 0; c < kGridCols; ++c) grid->setColumnWidth(c, widths[c]);
    col->addWidget(grid, 1);
    ResultGrids[page] = grid;
    connect(ResultOutBtns[page], &QPushButton::clicked, this, [this, page] { ResultOutBtnClick(page); });
    connect(TextoutBtns[page], &QPushButton::clicked, this, [this, page] { TextoutBtnClick(page); });
    connect(SanshoBtns[page], &QPushButton::clicked, this, [this, page] { SanshoBtnClick(page); });
    // Passing the page's own grid shows the titles at once; ShowResultGrid sees the same object
    // and skips the copy.
    ShowResultGrid(page, results_[page]);
    return sheet;
}

void TKensaku2Form::FillSectorBoxes() {
    for (QComboBox* box : {GyoshuBox[1], GyoshuBox[2], GyoshuBox[3], GyoshuBox[4], ExGyoshuBox[1], ExGyoshuBox[2],
                           ExGyoshuBox[3], ExGyoshuBox[4], ExGyoshuBox[5], ExGyoshuBox[6]}) {
        const QSignalBlocker quiet(box);
        box->clear();
        // Code 1 becomes item 0, so an index is the sector code less one.
        for (int32_t code = 1; code <= MaxGyoshuCode; ++code) box->addItem(ToQt(GyoshuNames[code].Str()));
        // Adding the first item to an empty box can select it, and a sector must be chosen by the
        // user or the settings.
        box->setCurrentIndex(-1);
    }
}

// Keeps a copy of the grid and fills the table from that copy, so later changes to the shared
// results do not reach what is shown or exported.
void TKensaku2Form::ShowResultGrid(int32_t page, const TTextGrid& grid) {
    if (page < 1 || page > 2) return;
    if (&results_[page] != &grid) results_[page] = grid;
    QTableWidget* view = ResultGrids[page];
    const TTextGrid& g = results_[page];
    // Grid row 0 holds the titles, so a grid of 5 rows gives 4 table rows; max keeps an empty grid
    // from asking for -1.
    view->setRowCount(std::max(0, g.RowCount() - 1));
    QStringList titles;
    for (int32_t col = 0; col < kGridCols; ++col) titles << ToQt(g.At(col, 0));
    view->setHorizontalHeaderLabels(titles);
    // Grid row 1 goes to table row 0. setItem passes the new item to the table, which deletes the
    // one it replaces.
    for (int32_t row = 1; row < g.RowCount(); ++row)
        for (int32_t col = 0; col < kGridCols; ++col)
            view->setItem(row - 1, col, new QTableWidgetItem(ToQt(g.At(col, row))));
}

void TKensaku2Form::ShowEasySearchResults() {
    const TEasySearchResults& r = EasySearchResults();
    ShowResultGrid(1, r.ResultGrid);
    ShowResultGrid(2, r.ResultGrid2);
    SetResultNum(r.ResultNum);
    PageControl1->setTabText(1, ToQt(r.ResultCaption));
    PageControl1->setTabText(2, ToQt(r.Result2Caption));
    PageControl1->setTabVisible(2, r.Result2Visible);
}

void TKensaku2Form::SetResultNum(const std::string& text) {
    ResultNum->setText(ToQt(text));
    // repaint draws at once, where setText alone would wait for the event loop, which a running
    // search holds up.
    ResultNum->repaint();
}

void TKensaku2Form::SetPrompt(const std::string& text) {
    Prompt->setText(ToQt(text));
    Prompt->repaint();
}

// Called by the constructor and again by FormActivarete. It resets the view to the first tab and
// the top of the panel and then arranges the group boxes for the open mode.
void TKensaku2Form::ArrangeEasySearchLayout() {
    if (QWidget* main = parentWidget()) {
        // Placed 10 below the top of the main window. A main height of 900 gives 820 here and one
        // of 400 gives the minimum of 400; the width is at least 840.
        move(x(), main->y() + 10);
        resize(std::max(width(), kPanelWidth + 60), std::max(400, main->height() - 80));
    }
    PageControl1->setCurrentIndex(0);
    // The second result page stays hidden until ShowEasySearchResults finds Result2Visible set.
    PageControl1->setTabVisible(2, false);
    ScrollBox1->verticalScrollBar()->setValue(0);
    // The order must match tops below, entry by entry.
    QGroupBox* panels[] = {JokenBox, KabukaBox, DekidakaBox, SinyoBox, KigyoBox, ChartAndSihyoBox, SisuBox, RankingBox};
    if (MainState.Kensaku2OpenMode == 1) {
        Panel1->resize(kPanelWidth, 1500);
        ipBox->move(ipBox->x(), 530);
        ipBox->setVisible(true);
        for (QGroupBox* panel : panels) panel->setVisible(false);
    } else {
        Panel1->resize(kPanelWidth, 2600);
        // Each top is the previous top plus that box's height and a gap of 4: 20 + 490 + 4 = 514,
        // then 514 + 490 + 4 = 1008. Changing a height in a build method shifts the entries after
        // it.
        const int32_t tops[] = {20, 514, 1008, 1114, 1248, 1598, 1844, 2214};
        for (int i = 0; i < 8; ++i) {
            panels[i]->move(panels[i]->x(), tops[i]);
            panels[i]->setVisible(true);
        }
    }
}

// Refills the index boxes with the names for the checked side and puts that side's wording on the
// named controls. The index choice comes from Settings, or with keepChoices from the boxes as they
// stand.
void TKensaku2Form::ApplyBuySellCaptions(bool keepChoices) {
    const int32_t side = BuySell->checkedId();
    const auto* names = EasySearchSisuNames(side);
    const int32_t stored[] = {0, Settings.sisu1no, Settings.sisu2no, Settings.sisu3no, Settings.sisu4no,
                              Settings.sisu5no};
    for (int32_t k = 1; k <= SisuLineCount; ++k) {
        QComboBox* box = SisuBoxes[k];
        // Settings count from 1 and the box from 0: a stored 3 selects item 2, and a stored 0
        // becomes -1, no choice. The current index has to be read before clear() drops it.
        const int32_t choice = keepChoices ? box->currentIndex() : stored[k] - 1;
        const QSignalBlocker quiet(box);
        box->clear();
        if (!names) continue;
        for (int32_t code = 1; code <= SisuJokenCount; ++code) box->addItem(ToQt(std::string((*names)[code])));
        box->setCurrentIndex(choice >= 0 && choice < SisuJokenCount ? choice : -1);
    }
    if (!names) return;
    for (int32_t i = 0; i < BuySellCaptionCount; ++i) {
        const TBuySellCaption& row = BuySellCaptions[i];
        const QString text = Q(side == EasySearchBuy ? row.Buy : row.Sell);
        const QString name = QString::fromLatin1(row.Control);
        // The table names a control without its kind, so check boxes are tried first and labels
        // second; a name that matches neither is passed over.
        if (auto* check = findChild<QCheckBox*>(name)) check->setText(text);
        else if (auto* label = findChild<QLabel*>(name)) label->setText(text);
    }
}

void TKensaku2Form::UncheckOtherRankings(int32_t k) {
    // setChecked emits no clicked signal, so clearing the others does not call this again.
    for (int32_t i = 1; i <= RankBoxCount; ++i)
        if (i != k) chkRank[i]->setChecked(false);
}

// Copies the state of the controls into a condition record and the accompanying texts.
// ShowConditions is its counterpart, so a condition added to one needs its line in the other.
void TKensaku2Form::ReadConditions(TKensaku2Conditions& c, TEasySearchFormTexts& t) const {
    auto text = [](const QLineEdit* e) { return FromQt(e->text()); };
    c.BuySell = BuySell->checkedId();
    c.SearchAtDataAdd = SearchAtDataAdd->isChecked();
    c.ChkSijo = ChkSijo->isChecked();
    c.SijoBox = SijoBox->currentIndex();
    // With nothing chosen the text comes from the placeholder, where ShowChoice put it, so a
    // market name without a list entry survives the way through the form.
    c.SijoBoxText = c.SijoBox >= 0 ? FromQt(SijoBox->currentText()) : FromQt(SijoBox->placeholderText());
    for (int k = 1; k <= 4; ++k) {
        c.ChkGyoshu[k] = ChkGyoshu[k]->isChecked();
        c.GyoshuBox[k] = GyoshuBox[k]->currentIndex();
        c.GyoshuBoxText[k] = FromQt(GyoshuBox[k]->currentText());
    }
    for (int k = 1; k <= 6; ++k) {
        c.ChkExGyoshu[k] = ChkExGyoshu[k]->isChecked();
        c.ExGyoshuBox[k] = ExGyoshuBox[k]->currentIndex();
        c.ExGyoshuBoxText[k] = FromQt(ExGyoshuBox[k]->currentText());
    }
    c.chk225 = chk225->isChecked();
    c.chkJikasogaku = chkJikasogaku->isChecked();
    c.Jikasogaku = text(Jikasogaku);
    c.ChkKabuka = ChkKabuka->isChecked();
    c.Kabuka = text(Kabuka);
    c.chkKijitu = chkKijitu->isChecked();
    c.CalcKijitu = text(CalcKijitu);
    c.chkOutChumoku = chkOutChumoku->isChecked();
    c.OutChumoku = text(OutChumoku);
    c.chkKensho = chkKensho->isChecked();
    c.KenshoKijitu = text(KenshoKijitu);
    for (int k = 1; k <= KabuIdoBoxCount; ++k) c.ChkKabuIdo[k] = ChkKabuIdo[k]->isChecked();
    c.KabuIdo7 = text(KabuIdo7);
    c.kabuIdo7Rate = text(kabuIdo7Rate);
    c.KabuIdo8 = text(KabuIdo8);
    c.KabuIdo8Rate = text(KabuIdo8Rate);
    c.KabuIdo9Rate = text(KabuIdo9Rate);
    c.chkDeki1 = chkDeki1->isChecked();
    c.Deki1Ido = text(Deki1Ido);
    c.Deki1Rate = text(Deki1Rate);
    c.chkDeki2 = chkDeki2->isChecked();
    c.Deki2Rate = text(Deki2Rate);
    c.tandokurenketu = tandokurenketu->checkedId();
    for (int k = 1; k <= 9; ++k) c.chkKigyo[k] = chkKigyo[k]->isChecked();
    c.kigyo1Rate = text(kigyo1Rate);
    c.kigyo4Rate = text(kigyo4Rate);
    c.kigyo5Rate = text(kigyo5Rate);
    c.kigyo6Rate = text(kigyo6Rate);
    c.kigyo7Rate = text(kigyo7Rate);
    c.chkSinyo1 = chkSinyo1->isChecked();
    c.sinyo1Rate = text(sinyo1Rate);
    c.chkSinyo2 = chkSinyo2->isChecked();
    c.Sinyo2Rate = text(Sinyo2Rate);
    for (int k = 1; k <= SisuLineCount; ++k) {
        c.chkSisu[k] = chkSisu[k]->isChecked();
        c.SisuBox[k] = SisuBoxes[k]->currentIndex();
        c.SisuBoxText[k] = FromQt(SisuBoxes[k]->currentText());
        c.SisuRate[k] = text(SisuRate[k]);
        c.SisuUpDn[k] = SisuUpDn[k]->checkedId();
    }
    c.SisuANDOR = SisuANDOR->checkedId();
    c.chkItimoku = chkItimoku->isChecked();
    c.chkHLBand = chkHLBand->isChecked();
    c.chkBollin = chkBollin->isChecked();
    c.BollinRate = text(BollinRate);
    c.chk3tencharge = chk3tencharge->isChecked();
    c.ChkOshime = ChkOshime->isChecked();
    c.ChkModori = ChkModori->isChecked();
    c.ChkRatiocator = ChkRatiocator->isChecked();
    c.RatiocatorDate = text(RatiocatorDate);
    c.RatiocatorRate = text(RatiocatorRate);
    c.RatiocatorUpDnNo = RatiocatorUpDnNo->checkedId();
    c.chkNeriAshiUp = chkNeriAshiUp->isChecked();
    for (int k = 1; k <= RankBoxCount; ++k) c.chkRank[k] = chkRank[k]->isChecked();
    c.Rank1 = text(Rank1);
    c.Rank3 = text(Rank3);
    c.Rank4 = text(Rank4);
    for (int k = 1; k <= 4; ++k) c.ipCheck[k] = ipCheck[k]->isChecked();
    // These texts are not conditions; they travel with the record so that StoreForm and LoadForm
    // handle the window in one pass.
    t.Ashi = FromQt(Ashi->text());
    t.KabuIdo = text(KabuIdo);
    t.DekidakaIdo = text(DekidakaIdo);
    t.TextOut1 = text(TextOuts[1]);
    t.Textout2 = text(TextOuts[2]);
}

void TKensaku2Form::ShowConditions(const TKensaku2Conditions& c, const TEasySearchFormTexts& t) {
    auto put = [](QLineEdit* e, const std::string& s) { e->setText(ToQt(s)); };
    // Without the blocker, setting SijoBox would fire the handler from the constructor and
    // overwrite ChkSijo, which is set just before.
    const QSignalBlocker quietSijo(SijoBox);
    SetRadioIndex(BuySell, c.BuySell);
    SearchAtDataAdd->setChecked(c.SearchAtDataAdd);
    ChkSijo->setChecked(c.ChkSijo);
    ShowChoice(SijoBox, c.SijoBox, c.SijoBoxText);
    for (int k = 1; k <= 4; ++k) {
        ChkGyoshu[k]->setChecked(c.ChkGyoshu[k]);
        ShowChoice(GyoshuBox[k], c.GyoshuBox[k], "");
    }
    for (int k = 1; k <= 6; ++k) {
        ChkExGyoshu[k]->setChecked(c.ChkExGyoshu[k]);
        ShowChoice(ExGyoshuBox[k], c.ExGyoshuBox[k], "");
    }
    chk225->setChecked(c.chk225);
    chkJikasogaku->setChecked(c.chkJikasogaku);
    put(Jikasogaku, c.Jikasogaku);
    ChkKabuka->setChecked(c.ChkKabuka);
    put(Kabuka, c.Kabuka);
    chkKijitu->setChecked(c.chkKijitu);
    put(CalcKijitu, c.CalcKijitu);
    chkOutChumoku->setChecked(c.chkOutChumoku);
    put(OutChumoku, c.OutChumoku);
    chkKensho->setChecked(c.chkKensho);
    put(KenshoKijitu, c.KenshoKijitu);
    for (int k = 1; k <= KabuIdoBoxCount; ++k) ChkKabuIdo[k]->setChecked(c.ChkKabuIdo[k]);
    put(KabuIdo7, c.KabuIdo7);
    put(kabuIdo7Rate, c.kabuIdo7Rate);
    put(KabuIdo8, c.KabuIdo8);
    put(KabuIdo8Rate, c.KabuIdo8Rate);
    put(KabuIdo9Rate, c.KabuIdo9Rate);
    chkDeki1->setChecked(c.chkDeki1);
    put(Deki1Ido, c.Deki1Ido);
    put(Deki1Rate, c.Deki1Rate);
    chkDeki2->setChecked(c.chkDeki2);
    put(Deki2Rate, c.Deki2Rate);
    SetRadioIndex(tandokurenketu, c.tandokurenketu);
    for (int k = 1; k <= 9; ++k) chkKigyo[k]->setChecked(c.chkKigyo[k]);
    put(kigyo1Rate, c.kigyo1Rate);
    put(kigyo4Rate, c.kigyo4Rate);
    put(kigyo5Rate, c.kigyo5Rate);
    put(kigyo6Rate, c.kigyo6Rate);
    put(kigyo7Rate, c.kigyo7Rate);
    chkSinyo1->setChecked(c.chkSinyo1);
    put(sinyo1Rate, c.sinyo1Rate);
    chkSinyo2->setChecked(c.chkSinyo2);
    put(Sinyo2Rate, c.Sinyo2Rate);
    for (int k = 1; k <= SisuLineCount; ++k) {
        chkSisu[k]->setChecked(c.chkSisu[k]);
        // The index takes effect only if the box already has items. LoadForm and ClearForm call
        // ApplyBuySellCaptions afterwards, which refills the box.
        ShowChoice(SisuBoxes[k], c.SisuBox[k], "");
        put(SisuRate[k], c.SisuRate[k]);
        SetRadioIndex(SisuUpDn[k], c.SisuUpDn[k]);
    }
    SetRadioIndex(SisuANDOR, c.SisuANDOR);
    chkItimoku->setChecked(c.chkItimoku);
    chkHLBand->setChecked(c.chkHLBand);
    chkBollin->setChecked(c.chkBollin);
    put(BollinRate, c.BollinRate);
    chk3tencharge->setChecked(c.chk3tencharge);
    ChkOshime->setChecked(c.ChkOshime);
    ChkModori->setChecked(c.ChkModori);
    ChkRatiocator->setChecked(c.ChkRatiocator);
    put(RatiocatorDate, c.RatiocatorDate);
    put(RatiocatorRate, c.RatiocatorRate);
    SetRadioIndex(RatiocatorUpDnNo, c.RatiocatorUpDnNo);
    chkNeriAshiUp->setChecked(c.chkNeriAshiUp);
    for (int k = 1; k <= RankBoxCount; ++k) chkRank[k]->setChecked(c.chkRank[k]);
    put(Rank1, c.Rank1);
    put(Rank3, c.Rank3);
    put(Rank4, c.Rank4);
    for (int k = 1; k <= 4; ++k) ipCheck[k]->setChecked(c.ipCheck[k]);
    Ashi->setText(ToQt(t.Ashi));
    put(KabuIdo, t.KabuIdo);
    put(DekidakaIdo, t.DekidakaIdo);
    put(TextOuts[1], t.TextOut1);
    put(TextOuts[2], t.Textout2);
}

// Takes the controls into Settings only; the callers write the file afterwards with
// WriteKensakuIni.
void TKensaku2Form::StoreForm() {
    TKensaku2Conditions c;
    TEasySearchFormTexts t;
    ReadConditions(c, t);
    StoreEasySearchForm(c, t, Settings);
}

void TKensaku2Form::LoadForm() {
    TKensaku2Conditions c;
    TEasySearchFormTexts t;
    // The record starts from the controls, so a field that LoadEasySearchForm leaves alone keeps
    // what the window shows.
    ReadConditions(c, t);
    LoadEasySearchForm(c, t, Settings);
    // Has to run before ShowConditions, since refilling the sector boxes drops their choices.
    FillSectorBoxes();
    ShowConditions(c, t);
    SetPrompt("");
    SetResultNum("");
    // Last, because it reads the side that ShowConditions has just checked.
    ApplyBuySellCaptions();
}

void TKensaku2Form::ClearForm() {
    TKensaku2Conditions c;
    TEasySearchFormTexts t;
    ReadConditions(c, t);
    // Cleared on a record and then shown, the same way as in LoadForm, but the sector lists are
    // not refilled.
    ClearEasySearchForm(c, t, Settings);
    ShowConditions(c, t);
    SetPrompt("");
    SetResultNum("");
    ApplyBuySellCaptions();
}

// Sets the window up after its first show. Open mode 2 then runs the search and closes; the other
// modes wait for the user.
void TKensaku2Form::FormActivarete() {
    try {
        ArrangeEasySearchLayout();
        ReadKensakuIni(1, "");
        // Follows ReadKensakuIni so that a value read from the file is the one shown.
        SearchAtDataAdd->setChecked(Settings.SearchAtDataAddF);
        if (MainState.Kensaku2OpenMode == 2) {
            for (QWidget* w : std::initializer_list<QWidget*>{SaveBtn, LoadBtn, AbortBtn, Label4, Label5, KabuIdo,
                                                              DekidakaIdo, ipBox})
                w->setVisible(false);
            JokenBox->setVisible(true);
            ClearForm();
            LoadForm();
            OKBtnClick();
            // OKBtnClick returns only when the run is over. The close is queued so that it happens
            // from the event loop, after this method has ended.
            QTimer::singleShot(0, this, [this] { close(); });
        } else {
            LoadForm();
            ipBox->setVisible(MainState.Kensaku2OpenMode == 1);
        }
    } catch (const std::exception&) {
    }
}

void TKensaku2Form::OKBtnClick() {
    TKensaku2Conditions c;
    TEasySearchFormTexts t;
    ReadConditions(c, t);
    RunSearch(c);
}

// Runs the search within the click that started it and keeps the window responsive through the
// hooks. The hooks and the callback capture this, so they must not be used after the window is
// gone.
void TKensaku2Form::RunSearch(TKensaku2Conditions& c) {
    const int32_t side = c.BuySell;
    EasySearchAbortFlag = false;
    // Pump handles events during the run, so a second click on the button could otherwise start a
    // search inside this one.
    BitBtn1->setEnabled(false);
    TEasySearchResults& r = EasySearchResults();
    r.ResultNumChanged = [this, &r] { SetResultNum(r.ResultNum); };
    TEasySearchRunHooks hooks;
    hooks.OpenMode = MainState.Kensaku2OpenMode;
    // Gives AbortBtn and BitBtn3 the chance to raise EasySearchAbortFlag while the search is busy.
    hooks.Pump = [] { QCoreApplication::processEvents(); };
    hooks.Prompt = [this](const std::string& text) { SetPrompt(text); };
    // Shows the results as they stand at the start and turns to the first result page for the rest
    // of the run.
    hooks.Started = [this] {
        ShowEasySearchResults();
        PageControl1->setCurrentIndex(1);
    };
    // A std::exception ends the run but not this method: the callback, the button and the menus
    // below are put in order either way.
    try {
        RunEasySearch(c, hooks);
    } catch (const std::exception&) {
    }
    // The shared results outlive the window, so a callback that captures this has to go.
    r.ResultNumChanged = nullptr;
    ShowEasySearchResults();
    OutChumoku->setText(ToQt(c.OutChumoku));
    BitBtn1->setEnabled(true);
    // Only a change to a known side is taken over. The index choices are kept, as they were made
    // in this window.
    if (c.BuySell != side && (c.BuySell == EasySearchBuy || c.BuySell == EasySearchSell)) {
        SetRadioIndex(BuySell, c.BuySell);
        Settings.buysellkind = c.BuySell + 1;
        ApplyBuySellCaptions(true);
    }
    // The run can put its result in a watch list, so the menus and captions for the lists are
    // refreshed.
    RebuildChumokuMenus();
    UpdateChumokuCaptions();
}

void TKensaku2Form::AbortBtnClick() {
    // During a run the click arrives through Pump, inside RunSearch; it raises the flag and leaves
    // it to the run to end.
    EasySearchAbortFlag = true;
    SetPrompt("中断...");
    SetResultNum("");
}

void TKensaku2Form::BitBtn3Click() {
    // The flag goes up first, so a run under way is told to stop; reject then leads to done(),
    // where the form is stored.
    EasySearchAbortFlag = true;
    reject();
}

void TKensaku2Form::BuySellClick() {
    // The setting is the button id plus 1, so id 0 is stored as 1.
    Settings.buysellkind = BuySell->checkedId() + 1;
    ApplyBuySellCaptions();
}

void TKensaku2Form::SaveBtnClick() {
    TFileRequest request;
    request.Save = true;
    request.Folder = ToQt(Settings.DataDir.Str());
    request.Filter = Q("簡単検索条件ﾌｧｲﾙ(ﾌｧｲﾙに.SRHを付加) (*.SRH *.srh)");
    const std::string chosen = ChooseFile(request);
    if (chosen.empty()) return;
    // Worked out before the test for an existing file, so the question is about the name that will
    // be written.
    const std::string name = ConditionFileName(chosen);
    std::error_code error;
    // The error_code form does not throw; if the path cannot be examined, exists gives false and
    // no question is asked.
    if (std::filesystem::exists(SysPath(name), error)) {
        if (!AskOkCancel("同名のファイルがあります。\r\n上書きしてもいいですか？")) return;
    }
    // WriteKensakuIni gets no more than the name, so the form has to be in Settings first.
    StoreForm();
    WriteKensakuIni(name);
}

void TKensaku2Form::LoadBtnClick() {
    TFileRequest request;
    request.Folder = ToQt(Settings.DataDir.Str());
    request.Filter = Q("簡単検索条件ファイル (*.SRH *.srh)");
    // Kept for SanshoBtnClick, which offers the filter last used here.
    lastFilter_ = request.Filter;
    const std::string chosen = ChooseFile(request);
    if (chosen.empty()) return;
    // The file goes into Settings and LoadForm brings it to the controls, so a loaded file takes
    // the same path as the stored settings.
    ReadConditionFile(chosen, Settings);
    LoadForm();
    update();
}

void TKensaku2Form::ResultOutBtnClick(int32_t page) {
    try {
        // Copies the stored grid, not the table; the clipboard pointer is tested before use.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(ToQt(ResultClipText(results_[page])));
    } catch (const std::exception&) {
    }
}

void TKensaku2Form::SanshoBtnClick(int32_t page) {
    TFileRequest request;
    request.Filter = lastFilter_;
    const std::string chosen = ChooseFile(request);
    if (!chosen.empty()) TextOuts[page]->setText(ToQt(chosen));
}

void TKensaku2Form::TextoutBtnClick(int32_t page) {
    const std::string caption = FromQt(PageControl1->tabText(page));
    // WriteResultFile shows its own messages, so its result needs no handling here.
    WriteResultFile(results_[page], page, FromQt(TextOuts[page]->text()), caption);
}

// Runs once per window, from done(). The form goes into Settings before the file is written, as in
// SaveBtnClick; the empty name is the one FormActivarete passes when reading.
void TKensaku2Form::FormClose() {
    SaveWindowPlacement(this, "Kensaku2Form");
    StoreForm();
    WriteKensakuIni("");
}

// The end button and the title bar both lead to done(). The flag is set before FormClose, so a
// second entry cannot store the form again.
void TKensaku2Form::done(int result) {
    if (!closing_) {
        closing_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TKensaku2Form::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    update();
    MainWindowServices().FormPaint();
}

void TKensaku2Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once, for instance after being minimised; the set-up belongs
    // to the first time alone.
    if (activated_) return;
    activated_ = true;
    // Queued so that showEvent can return first; in open mode 2 FormActivarete runs an entire
    // search.
    QTimer::singleShot(0, this, [this] { FormActivarete(); });
}

// Registers a factory under a name, which MeigaraKensaku2Click passes to ShowModalForm. The lambda
// keeps owner as a bare pointer, so owner must live as long as the registration is used.
void RegisterKensaku2Form(QWidget* owner) {
    RegisterModalForm("TKensaku2Form", [owner] {
        MainState.SuppressPaint = 1;
        auto* form = new TKensaku2Form(owner);
        // Set before RunModal, so code called while the window is open can reach it.
        Kensaku2Form = form;
        RunModal(*form);
        delete form;
        // The main window loads its issue afresh.
        NowMeigaraNo = 0;
        KigyoIndex = 0;
        MainState.SuppressPaint = 0;
        // Back to the menu's mode, so a value set for one opening does not carry over to the next.
        MainState.Kensaku2OpenMode = 0;
    });
}

void MeigaraKensaku2Click() {
    if (Settings.DataKind != 3) {
        WarningBeep();
        ShowMessage("株式(QPAC)専用です。");
        return;
    }
    // Set before the window is made, because its constructor already arranges the panels by the
    // mode.
    MainState.Kensaku2OpenMode = 0;
    EndLineEditState();
    ShowModalForm("TKensaku2Form");
    MainWindowServices().RepaintMainWindow();
}
