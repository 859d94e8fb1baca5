/*
 * Builds the price-data conversion window in code and hands the values of its controls to the
 * tools that export, import and convert. The constructor creates the pages and reads the saved
 * options, FormActivate then copies settings into the controls, and the button slots collect them
 * again just before a tool runs. Progress text comes back through ShowPrompt, which also processes
 * window events, so slots can run while a tool is still working. Closing passes through done(),
 * and the destructor stores the options and writes the ini file. FormActivate therefore has to be
 * called after construction and before the window is shown.
 */
#include "company/data_util_form.h"

#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "core/kensaku_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/price_model.h"
#include "platform/file_chooser.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Captions and messages go through ToQt, while object names go through fromLatin1. The two routes
// must not be swapped: Control() looks names up with fromLatin1 too.
QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression. The object name is what Control() searches for, so renaming a widget here means
// changing its lookups as well.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* Edit(QWidget* parent, const char* name) { return Named(new QLineEdit(parent), name); }
QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
    return Named(new QCheckBox(Q(caption), parent), name);
}

// A radio group: a framed box of items in `columns` columns; the group's ids are the indexes.
QButtonGroup* RadioGroup(QWidget* parent, QGridLayout* grid, int row, const char* name, const char* caption,
                         std::initializer_list<const char*> items, int columns) {
    auto* box = Named(new QGroupBox(Q(caption), parent), name);
    auto* layout = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    // The group and its box carry the same object name. Lookups stay distinct because findChild
    // also matches the type, QButtonGroup or QGroupBox. The box is the group's parent and deletes
    // it.
    group->setObjectName(QString::fromLatin1(name));
    int i = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(Q(item), box);
        // The id is given explicitly because the option code reads checkedId() as an item index.
        // Items fill the grid row by row: with 3 columns, item 2 lands in row 0, column 2; with 1
        // column, item 1 lands in row 1, column 0.
        group->addButton(radio, i);
        layout->addWidget(radio, i / columns, i % columns);
        ++i;
    }
    grid->addWidget(box, row, 0, 1, 3);
    return group;
}

// An id without a button leaves the selection as it is. Checking one radio button unchecks the
// others, since the group is exclusive by default.
void SetChecked(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

std::string Text(const QLineEdit* edit) { return FromQt(edit->text()); }

}  // namespace

// Creates the controls and reads the saved options, but apart from the default import folder and
// the layout number it leaves the controls empty. FormActivate fills in the rest.
TDataUtilForm::TDataUtilForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DataUtilForm"));
    setWindowTitle(Q("株価ﾃﾞｰﾀﾕｰﾃｲﾘﾃｰ"));
    setFont(QFont(Q("ＭＳ Ｐゴシック")));
    // The flags are listed in full, which leaves the window without a maximize button.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(593, 501);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);

    // The pages are created without a parent; addTab gives them to the tab control, which then
    // owns them.
    auto* tab1 = Named(new QWidget, "TabSheet1");
    auto* tab3 = Named(new QWidget, "TabSheet3");
    auto* tab2 = Named(new QWidget, "TabSheet2");
    auto* tab4 = Named(new QWidget, "TabSheet4");
    auto* tab5 = Named(new QWidget, "TabSheet5");
    // Page indexes follow the order of these calls and not the numbers in the names: TabSheet3 has
    // index 1 and TabSheet2 index 2. FormActivate selects TabSheet4 as index 3 and shows or hides
    // 1 to 4, so moving a call changes what it acts on.
    PageControl1->addTab(tab1, Q("株価->ﾃｷｽﾄ変換"));
    PageControl1->addTab(tab3, Q("ﾃｷｽﾄ->株価変換"));
    PageControl1->addTab(tab2, Q("特定銘柄株ﾃﾞｰﾀ作成"));
    PageControl1->addTab(tab4, Q("ﾃｷｽﾄﾃﾞｰﾀ変換"));
    PageControl1->addTab(tab5, Q("TEST"));
    BuildExportPage(tab1);
    BuildImportPage(tab3);
    auto* l2 = new QVBoxLayout(tab2);
    l2->addWidget(NamedLabel(tab2, "工事中．．"));
    l2->addStretch();
    tab2->setEnabled(false);
    BuildTextPage(tab4);
    auto* l5 = new QVBoxLayout(tab5);
    auto* button4 = NamedButton(tab5, "Button4", "実行");
    testprompt = NamedLabel(tab5, "", "testprompt");
    l5->addWidget(button4);
    l5->addWidget(testprompt);
    l5->addStretch();
    // The callback sends the tool's progress text to the label of this page, as on the other
    // pages.
    connect(button4, &QPushButton::clicked, this, [this] {
        CollectDayLines([this](const std::string& t) { ShowPrompt(testprompt, t); });
    });
    NoAutoDefault(this);
    // The button is found by its object name, so this must come after BuildExportPage. A name that
    // no longer matches would give a null pointer, which is used here without a test.
    Control<QPushButton>("OKBtn1")->setDefault(true);

    // FormCreate: the saved options of the tools, the folders too.
    ReadKensakuIni(0, std::string());
}

// Runs after the window has closed. The child controls can still be read because Qt deletes them
// in the base class destructor, after this body.
TDataUtilForm::~TDataUtilForm() {
    MainState.mnReadDataWithinChart = Settings.ReadDataWithinChartFlag;
    Settings.datautilstartdate = Text(StartDate);
    Settings.usesubfolder = MakeSubFolder->isChecked();
    Settings.dataindrive = Text(InFolder);
    Settings.dataoutdrive = Text(OutFolder);
    Settings.dodate6keta = DoDate6keta->isChecked();
    Settings.doexceldateformat = doExcelDateFormat->isChecked();
    Settings.dodeki1000 = DoDeki1000->isChecked();
    // Has to stay last, so that the file receives the values stored by the lines above.
    WriteKensakuIni(std::string());
}

// Lays the page out in three columns: label, field, hint. `row` moves on only with the last widget
// of a grid row, so a new widget placed between two others must leave the `row++` on the last one.
// The two headings take rows 0 and 1, and the issue code stands in row 2.
void TDataUtilForm::BuildExportPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    int row = 0;
    grid->addWidget(NamedLabel(page, "株価ﾃﾞｰﾀからﾃｷｽﾄﾃﾞｰﾀ(CSV)を作成"), row++, 0, 1, 3);
    grid->addWidget(NamedLabel(page, "日足データは、870905(Q01)以降のデータになります。"), row++, 0, 1, 3);
    ToTextMeigaraCode = Edit(page, "ToTextMeigaraCode");
    grid->addWidget(NamedLabel(page, "銘柄コード "), row, 0);
    grid->addWidget(ToTextMeigaraCode, row, 1);
    grid->addWidget(NamedLabel(page, "省略で全銘柄を作成"), row++, 2);
    StartDate = Edit(page, "StartDate");
    grid->addWidget(NamedLabel(page, "開始の日付"), row, 0);
    grid->addWidget(StartDate, row, 1);
    grid->addWidget(NamedLabel(page, "(ex. 020101 省略時全ﾃﾞｰﾀ)"), row++, 2);
    grid->addWidget(NamedLabel(page, "(既設ﾃﾞｰﾀに追加する時使用)"), row++, 2);
    SelSijo = Named(new QComboBox(page), "SelSijo");
    // The position in the list is the selection number that SelSijoTakes tests, so items must be
    // added in the order of the array and without gaps.
    for (const char* item : SelSijoItems) SelSijo->addItem(Q(item));
    SelSijo->setToolTip(Q("市場・注目銘柄選択"));
    grid->addWidget(NamedLabel(page, "市場・注目銘柄 "), row, 0);
    grid->addWidget(SelSijo, row++, 1);
    // A typed code limits the export to one issue, so choosing a market clears it. `activated` is
    // sent for a choice by the user and not for setCurrentIndex, which is why the reset in
    // FormActivate does not wipe the code it has just filled in.
    connect(SelSijo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) ToTextMeigaraCode->clear();
    });
    OutFolder = Edit(page, "OutFolder");
    auto* button1 = NamedButton(page, "Button1", "参照");
    grid->addWidget(NamedLabel(page, "出力ﾌｫﾙﾀﾞｰｰ----"), row, 0);
    grid->addWidget(OutFolder, row, 1);
    grid->addWidget(button1, row++, 2);
    connect(button1, &QPushButton::clicked, this, [this] {
        TFileRequest request;
        request.PickFolder = true;
        request.Caption = Q("フォルダーの選択");
        request.Folder = OutFolder->text();
        const std::string folder = ChooseFile(request);
        // An empty result means that no folder was chosen, and the field keeps its text.
        if (!folder.empty()) OutFolder->setText(ToQt(folder));
    });
    MakeSubFolder = Check(page, "MakeSubFolder", "上記ﾌｫﾙﾀﾞｰの下に1000番毎にﾌｫﾙﾀﾞｰを作る");
    AddSijoCode = Check(page, "AddSijoCode", "ﾌｧｲﾙ名の頭に市場ｺｰﾄﾞを付加 (ex 16753=大証ｼｬｰﾌﾟ)");
    grid->addWidget(MakeSubFolder, row++, 0, 1, 3);
    grid->addWidget(AddSijoCode, row++, 0, 1, 3);
    // The ids 0 to 2 go into Settings.AshiKind for the length of the export, so the order of the
    // three items matters.
    DataShubetu = RadioGroup(page, grid, row++, "DataShubetu", "ﾃﾞｰﾀ種別", {"日足", "週足", "月足"}, 3);
    Format = RadioGroup(page, grid, row++, "Format", "出力ﾌｫｰﾏｯﾄ",
                        {"　1. 日付、S、H、L、E、出来高", "　2. 日付、S、H、L、E、出来高、市場、銘柄名"}, 1);
    DoDate6keta = Check(page, "DoDate6keta", "日付を6桁(ex. 990101)");
    doExcelDateFormat = Check(page, "doExcelDateFormat", "日付をYYYY/MM/DD");
    DoDeki1000 = Check(page, "DoDeki1000", "出来高 1/1000");
    grid->addWidget(DoDate6keta, row, 0);
    grid->addWidget(doExcelDateFormat, row, 1);
    grid->addWidget(DoDeki1000, row++, 2);
    // Two date forms exclude each other; unchecking one leaves the other.
    connect(DoDate6keta, &QCheckBox::clicked, this, [this](bool on) {
        // `clicked` answers only the user, so setChecked in FormActivate does not pass through
        // here. Should both boxes be on, PutDate writes the form with slashes; with both off the
        // date gets eight digits.
        if (on) doExcelDateFormat->setChecked(false);
    });
    connect(doExcelDateFormat, &QCheckBox::clicked, this, [this](bool on) {
        if (on) DoDate6keta->setChecked(false);
    });
    ToTextPrompt = AddRunRow(page, grid, row, {"OKBtn1", "CancelBtn1", "Button3", "ToTextPrompt"},
                             &TDataUtilForm::OKBtn1Click);

    ChgUSAData = NamedButton(page, "ChgUSAData", "USA株価変換の実行");
    ChgUsaDataName = Edit(page, "ChgUsaDataName");
    ChgUSABtn = NamedButton(page, "ChgUSABtn", "参照");
    grid->addWidget(ChgUSAData, row, 0);
    grid->addWidget(ChgUsaDataName, row, 1);
    grid->addWidget(ChgUSABtn, row++, 2);
    connect(ChgUSAData, &QPushButton::clicked, this, [this] { ConvertUsaQuotes(Text(ChgUsaDataName)); });
    connect(ChgUSABtn, &QPushButton::clicked, this, &TDataUtilForm::ChgUSABtnClick);
    // The empty row below takes the spare height, which keeps the controls together at the top.
    grid->setRowStretch(row, 1);
}

// Adds the button row and the prompt line and returns the prompt label for the caller to keep.
// `row` is a reference and moves on by two: coming in as 10, the buttons stand in row 10, the
// prompt in row 11, and the caller goes on at 12. `run` is the slot of the page's own tool, while
// the cancel slot is shared by the pages.
QLabel* TDataUtilForm::AddRunRow(QWidget* page, QGridLayout* grid, int& row, const TRunRowNames& names,
                                 void (TDataUtilForm::*run)()) {
    auto* buttons = new QHBoxLayout;
    auto* ok = NamedButton(page, names.Ok, "実行");
    auto* cancel = NamedButton(page, names.Cancel, "終り");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, run);
    connect(cancel, &QPushButton::clicked, this, [this] { CancelBtn1Click(); });
    if (names.Stop != nullptr) {
        auto* stop = NamedButton(page, names.Stop, "中止");
        buttons->addWidget(stop);
        // Only raises a flag. The export looks at it before each further issue, so the issue in
        // work is still finished.
        connect(stop, &QPushButton::clicked, this, [this] { Run.Stop = true; });
    }
    grid->addLayout(buttons, row++, 0, 1, 3);
    QLabel* prompt = NamedLabel(page, "", names.Prompt);
    grid->addWidget(prompt, row++, 0, 1, 3);
    return prompt;
}

void TDataUtilForm::BuildImportPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    int row = 0;
    grid->addWidget(NamedLabel(page, "c:\\PanData\\?000のﾃｷｽﾄﾃﾞｰﾀから株価ﾌｧｲﾙ(Q**)を作成"), row++, 0, 1, 3);
    ToKabukaMeigaraCode = Edit(page, "ToKabukaMeigaraCode");
    grid->addWidget(NamedLabel(page, "銘柄コード ------"), row, 0);
    grid->addWidget(ToKabukaMeigaraCode, row, 1);
    grid->addWidget(NamedLabel(page, "省略で全銘柄を作成、指定でその銘柄のみ。"), row++, 2);
    grid->addWidget(NamedLabel(page, "[注] 銘柄ｺｰﾄﾞとQ23などを指定すると、PANのﾃﾞｰﾀからその銘柄ﾃﾞｰﾀを追加できます。"),
                    row++, 0, 1, 3);
    InFolder = Edit(page, "InFolder");
    InFolder->setText(ToQt(DefaultPanDataFolder()));
    auto* button2 = NamedButton(page, "Button2", "参照");
    grid->addWidget(NamedLabel(page, "入ﾌｫﾙﾀﾞｰｰ------"), row, 0);
    grid->addWidget(InFolder, row, 1);
    grid->addWidget(button2, row++, 2);
    connect(button2, &QPushButton::clicked, this, [this] {
        TFileRequest request;
        request.PickFolder = true;
        request.Caption = Q("フォルダーの選択");
        request.Folder = InFolder->text();
        std::string folder = ChooseFile(request);
        if (folder.empty()) return;
        // A picked folder is given a closing separator unless it has one: "c:\PanData" becomes
        // "c:\PanData/". A folder typed by hand is taken as it stands.
        if (folder.back() != '/' && folder.back() != '\\') folder += '/';
        InFolder->setText(ToQt(folder));
    });
    UseSubFolder = Check(page, "UseSubFolder", "上記ﾌｫﾙﾀﾞｰの下に1000番毎のﾌｫﾙﾀﾞｰがある");
    grid->addWidget(UseSubFolder, row++, 0, 1, 3);
    ChangeFname = Edit(page, "ChangeFname");
    grid->addWidget(NamedLabel(page, "作成ﾃﾞｰﾀﾌｧｲﾙ (Q**) "), row, 0);
    grid->addWidget(ChangeFname, row++, 1);
    // `textChanged` also answers setText, unlike `textEdited`, so the slot has to block signals
    // when it corrects the text itself.
    connect(ChangeFname, &QLineEdit::textChanged, this, &TDataUtilForm::ChangeFnameChange);
    NewDate = Edit(page, "NewDate");
    grid->addWidget(NamedLabel(page, "年月日の書き込み"), row, 0);
    grid->addWidget(NewDate, row, 1);
    grid->addWidget(NamedLabel(page, "(Q00など用、未対応)"), row++, 2);
    // ChangeFnameChange fills these three fields from the header of the pack file named above.
    txtNewNumP = Edit(page, "txtNewNumP");
    txtNewNumQ = Edit(page, "txtNewNumQ");
    txtNewNumW = Edit(page, "txtNewNumW");
    grid->addWidget(NamedLabel(page, "銘柄数 (ex 3500) "), row, 0);
    grid->addWidget(txtNewNumP, row++, 1);
    grid->addWidget(NamedLabel(page, "ﾃﾞｰﾀ数 (ex 100) "), row, 0);
    grid->addWidget(txtNewNumQ, row++, 1);
    grid->addWidget(NamedLabel(page, "ﾜｰｸｴﾘｱｻｲｽﾞ (ex. 2000) "), row, 0);
    grid->addWidget(txtNewNumW, row++, 1);
    // The null Stop name leaves out the stop button: ImportTextToPack is given a prompt callback
    // but no stop flag.
    ToKabukaPrompt = AddRunRow(page, grid, row, {"BitBtn1", "CancelBtn2", nullptr, "ToKabukaPrompt"},
                               &TDataUtilForm::BitBtn1Click);
    grid->setRowStretch(row, 1);
}

void TDataUtilForm::BuildTextPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    int row = 0;
    TextMeigaraName = Edit(page, "TextMeigaraName");
    grid->addWidget(NamedLabel(page, "銘柄名 "), row, 0);
    grid->addWidget(TextMeigaraName, row++, 1, 1, 2);
    grid->addWidget(NamedLabel(page, "表示中のﾃｷｽﾄﾃﾞｰﾀをそのまま出力します。"), row++, 0, 1, 3);
    grid->addWidget(NamedLabel(page, "(出力ﾌｧｲﾙ名は上記ﾌｧｲﾙに、.tmpが付きます。)"), row++, 0, 1, 3);
    grid->addWidget(NamedLabel(page, "NYﾀﾞｳなどの週足ﾃｷｽﾄ変換などに使用します。"), row++, 0, 1, 3);
    grid->addWidget(NamedLabel(page, "フォーマット　１：　20010103,1000,1200,900,1000,出来高"), row++, 0, 1, 3);
    grid->addWidget(NamedLabel(page, "　　　　　　　　２：　2000/01/03   1000"), row++, 0, 1, 3);
    OutFormat = Edit(page, "OutFormat");
    // ExportTextSeries turns this text into a number and compares it with 2, so any other entry
    // gives the first layout.
    OutFormat->setText(QStringLiteral("1"));
    grid->addWidget(NamedLabel(page, "ﾌｫｰﾏｯﾄ"), row, 0);
    grid->addWidget(OutFormat, row, 1);
    grid->addWidget(NamedLabel(page, "下記の番号で選択"), row++, 2);
    Date4Keta = Check(page, "Date4Keta", "日付を1999のように４桁にする。");
    grid->addWidget(Date4Keta, row++, 0, 1, 3);
    TextPrompt = AddRunRow(page, grid, row, {"TextOKBtn", "BitBtn3", nullptr, "TextPrompt"},
                           &TDataUtilForm::TextOKBtnClick);
    grid->setRowStretch(row, 1);
}

// Copies the current issue and the settings into the controls and chooses the tabs that can be
// seen. It relies on the ini values that the constructor has read.
void TDataUtilForm::FormActivate() {
    const int32_t index = MainState.MeigaraIndex;
    // The range is tested before the list is read, because issue indexes start at 1 and 0 can
    // stand for no issue. A record with code 0 counts as not shown.
    const bool shown = index >= 1 && index <= MaxMeigaraCount && MeigaraList->Rec[index].Code != 0;
    if (shown)
        ToTextMeigaraCode->setText(ToQt(NumToText(static_cast<float>(MeigaraList->Rec[index].Code))));
    else
        ToTextMeigaraCode->clear();
    ToKabukaMeigaraCode->clear();
    // Kind 7 is the one that ExportTextSeries accepts, so its page is opened first with a
    // suggested file name.
    if (Settings.DataKind == 7) {
        TextPrompt->clear();
        PageControl1->setCurrentIndex(3);
        // Only the range is tested here, not the code, so a record with code 0 still supplies its
        // name. An index out of range gives an empty name and the path ends in just ".csv".
        const std::string name = index >= 1 && index <= MaxMeigaraCount ? MeigaraList->Rec[index].Name.Str() : "";
        TextMeigaraName->setText(ToQt(JoinPath(Settings.TextDir.View(), name + ".csv")));
    } else {
        PageControl1->setCurrentIndex(0);
    }
    const bool developer = IsDeveloperRun();
    for (int page = 1; page <= 4; ++page) PageControl1->setTabVisible(page, developer);
    // Must come after the choice above: with kind 7 that was page 3, which has just been hidden,
    // so an ordinary user is brought back to the export page.
    if (!developer) PageControl1->setCurrentIndex(0);
    ChgUSAData->setVisible(developer);
    ChgUsaDataName->setVisible(developer);
    ChgUSABtn->setVisible(developer);
    if (developer) ChgUsaDataName->clear();

    // Export and import start from the same subfolder setting, though each page has its own box.
    MakeSubFolder->setChecked(Settings.usesubfolder);
    UseSubFolder->setChecked(Settings.usesubfolder);
    OutFolder->setText(ToQt(Settings.TempDir.Str()));
    StartDate->setText(ToQt(Settings.datautilstartdate.Str()));
    DoDate6keta->setChecked(Settings.dodate6keta);
    doExcelDateFormat->setChecked(Settings.doexceldateformat);
    DoDeki1000->setChecked(Settings.dodeki1000);
    // These choices are not carried over from the last opening: whole market, no market prefix,
    // short line format and daily bars.
    SelSijo->setCurrentIndex(0);
    AddSijoCode->setChecked(false);
    SetChecked(Format, 0);
    SetChecked(DataShubetu, 0);
    ToKabukaPrompt->clear();
    ToTextPrompt->clear();
}

// accept(), reject() and the window's close button all end in done(), so the closing work is
// needed only here. It comes before QDialog::done, which hides the window and ends the modal loop.
void TDataUtilForm::done(int result) {
    // FormClose
    MainState.mnReadDataWithinChart = false;
    Settings.usesubfolder = MakeSubFolder->isChecked() || UseSubFolder->isChecked();
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
    Settings.dataoutdrive = Text(OutFolder);
    Settings.dataindrive = Text(InFolder);
    QDialog::done(result);
}

// Takes a copy of the controls. An export works on this copy, so fields edited while it runs do
// not change its course.
TKabukaExportOptions TDataUtilForm::ExportOptions() const {
    TKabukaExportOptions o;
    o.ToTextMeigaraCode = Text(ToTextMeigaraCode);
    o.StartDate = Text(StartDate);
    o.SelSijo = SelSijo->currentIndex();
    o.OutFolder = Text(OutFolder);
    o.MakeSubFolder = MakeSubFolder->isChecked();
    o.AddSijoCode = AddSijoCode->isChecked();
    // checkedId() is -1 when nothing is selected, which falls to format 0 here and to kind 0 in
    // DataShubetu below.
    o.Format = Format->checkedId() == 1 ? 1 : 0;
    o.doExcelDateFormat = doExcelDateFormat->isChecked();
    o.DoDate6keta = DoDate6keta->isChecked();
    o.DoDeki1000 = DoDeki1000->isChecked();
    o.DataShubetu = std::max(0, DataShubetu->checkedId());
    return o;
}

TTextImportOptions TDataUtilForm::ImportOptions() const {
    TTextImportOptions o;
    o.ToKabukaMeigaraCode = Text(ToKabukaMeigaraCode);
    o.InFolder = Text(InFolder);
    o.UseSubFolder = UseSubFolder->isChecked();
    o.ChangeFname = Text(ChangeFname);
    o.NewDate = Text(NewDate);
    return o;
}

// repaint() draws the text at once, without waiting for the event loop. processEvents() may then
// run other slots of this window while the calling tool is still on the stack, so whatever must
// not start twice has to be disabled beforehand.
void TDataUtilForm::ShowPrompt(QLabel* label, const std::string& text) {
    label->setText(ToQt(text));
    label->repaint();
    // Lets "中止" through while a long run goes on.
    QApplication::processEvents();
}

void TDataUtilForm::OKBtn1Click() {
    auto* ok = Control<QPushButton>("OKBtn1");
    // Without this, a second click handled in ShowPrompt would start another export inside the
    // running one, with the same Run.
    ok->setEnabled(false);
    Run.Prompt = [this](const std::string& t) { ShowPrompt(ToTextPrompt, t); };
    const bool ran = RunKabukaExport(ExportOptions(), Run);
    // The callback holds `this` and is needed only for the run, so it is removed before the window
    // may close.
    Run.Prompt = nullptr;
    ok->setEnabled(true);
    // `ran` is false when a check failed or the user declined to create the folder; the window
    // then stays open for a correction. A run that was stopped still returns true and closes the
    // window.
    if (ran) accept();
}

// The tool returns nothing and reports its own errors, so the window closes after success and
// failure alike.
void TDataUtilForm::TextOKBtnClick() {
    TTextSeriesExportOptions o;
    o.TextMeigaraName = Text(TextMeigaraName);
    o.OutFormat = Text(OutFormat);
    o.Date4Keta = Date4Keta->isChecked();
    ExportTextSeries(o, [this](const std::string& t) { ShowPrompt(TextPrompt, t); });
    accept();
}

// Leaves the window open, so the last prompt can still be read and another import started.
void TDataUtilForm::BitBtn1Click() {
    ImportTextToPack(ImportOptions(), [this](const std::string& t) { ShowPrompt(ToKabukaPrompt, t); });
}

// Only fills in the file name; the conversion starts with the button beside the field.
void TDataUtilForm::ChgUSABtnClick() {
    TFileRequest request;
    request.Filter = Q("変換USA銘柄ﾃﾞｰﾀ (*.TXT *.txt)");
    const std::string file = ChooseFile(request);
    if (!file.empty()) ChgUsaDataName->setText(ToQt(file));
}

void TDataUtilForm::CancelBtn1Click() {
    // Set before closing, since this slot can be called from inside a running export through
    // ShowPrompt. The export then ends before its next issue.
    Run.Stop = true;
    reject();  // done() stores both folders
}

// Acts only when the text has exactly three characters: "q12" becomes "Q12" and its header is
// read, while "Q1" or "Q123" does nothing and leaves the numbers as they were.
void TDataUtilForm::ChangeFnameChange(const QString& text) {
    if (text.size() != 3) return;
    const std::string name = Cp932Upper(FromQt(text));
    if (ToQt(name) != text) {
        // Without the blocker, setText would call this slot again and the header would be read
        // twice.
        const QSignalBlocker block(ChangeFname);
        ChangeFname->setText(ToQt(name));
    }
    uint16_t p = 0, q = 0, w = 0;
    int32_t last = 0, used = 0;
    // `last` and `used` are required by the call but not shown. When the header cannot be read,
    // the three fields keep their former numbers.
    if (ReadQpacHeader(JoinPath(Settings.QpacDir.View(), name), p, q, w, last, used)) {
        txtNewNumP->setText(QString::number(p));
        txtNewNumW->setText(QString::number(w));
        txtNewNumQ->setText(QString::number(q));
        ToKabukaPrompt->clear();
    } else {
        ShowMsgBox("QPACﾌｧｲﾙを読めません。", "", 3);
    }
}

// Each opening creates a new form, so the ini file is read at the start and written when the form
// is destroyed at the end of the block. The opener keeps only the pointer to owner, which has to
// outlive its use.
void RegisterDataUtilForm(QWidget* owner) {
    RegisterModalForm("TDataUtilForm", [owner] {
        TDataUtilForm form(owner);
        form.FormActivate();
        RunModal(form);
    });
}
