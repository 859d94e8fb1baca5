/*
 * Builds the tabbed company-data window and turns its buttons into calls of the company-file
 * routines. The opener constructs the window, calls FormActivate to fill the fields and choose the
 * page, and then runs it modally. The make, import and link runs end in Finish, which closes the
 * window and on success has the main window load the issue again. The forecast and site pages only
 * produce files and put their names into the import page, where the user starts the import.
 * Progress texts of the runs reach the labels through a sink that lives as long as the window.
 */
#include "company/kigyo_form.h"

#include "company/kessan_text_convert.h"
#include "company/kigyo_file_link.h"
#include "company/kigyo_file_make.h"
#include "company/kigyo_form_labels.h"
#include "company/kigyo_form_tools.h"
#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/price_model.h"
#include "data/system_queries.h"
#include "platform/file_chooser.h"
#include "platform/html_help.h"
#include "platform/ini_file.h"
#include "platform/internet_link.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

TKigyoForm* KigyoForm = nullptr;

namespace {

constexpr int32_t ImportHelpContext = 66;
constexpr int32_t LinkHelpContext = 448;

// The dialogs' filters in Qt's form.
const char KessanFilter[] =
    "決算ﾃｷｽﾄﾌｧｲﾙ(G*.DAT,KT*.DAT,KR*.DAT,YT*.DAT,YR*.DAT,NT*.CSV,NR*.CSV) "
    "(NT*.DAT NR*.DAT G*.DAT J*.DAT KT*.DAT KR*.DAT YT*.DAT YR*.DAT 修正*.CSV 業績*.CSV)";
const char KigyoFilter[] = "企業情報ﾌｧｲﾙ(J*.DAT) (J*.DAT)";

QLineEdit* NamedEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

std::string Text(const QLineEdit* edit) { return FromQt(edit->text()); }

// Callers take an empty result as no choice and leave their field as it was.
std::string ChooseIn(const std::string& folder, const char* filter) {
    TFileRequest request;
    request.Folder = ToQt(folder);
    request.Filter = ToQt(std::string(filter));
    return ChooseFile(request);
}

QHBoxLayout* Row(QWidget* a, QWidget* b = nullptr) {
    auto* row = new QHBoxLayout;
    row->addWidget(a, 1);
    if (b) row->addWidget(b);
    return row;
}

// A row of buttons: those of left, a stretch, those of right.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left) row->addWidget(w);
    row->addStretch();
    for (QWidget* w : right) row->addWidget(w);
    return row;
}

void ShowHelp(QWidget* caller, int32_t context) {
    CallHtmlHelp(caller, GetHelpFileName('F'), HH_HELP_CONTEXT, context);
}

}  // namespace

// The pages are built before the page handler and the label sink are set up, because both use
// widgets that the Build methods create.
TKigyoForm::TKigyoForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KigyoForm"));
    setWindowTitle(ToQt(std::string("企業決算データ")));
    resize(560, 380);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    PageControl1->addTab(TabSheet1 = BuildMakePage(), ToQt(std::string("企業ﾌｧｲﾙの作成")));
    PageControl1->addTab(TabSheet2 = BuildImportPage(), ToQt(std::string("企業ﾃﾞｰﾀの追加")));
    PageControl1->addTab(TabSheet3 = BuildLinkPage(), ToQt(std::string("企業ﾌｧｲﾙへのﾘﾝｸ")));
    PageControl1->addTab(TabSheet4 = BuildTempPage(), QStringLiteral("temp"));
    PageControl1->addTab(TabSheet6 = BuildSitePage(), ToQt(std::string(EarningsSiteName)));
    // Connected only after the tabs exist, as adding the first tab already emits currentChanged.
    // Pages without a branch here leave the focus to Qt.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        // PageControl1Change
        QWidget* page = PageControl1->currentWidget();
        if (page == TabSheet1) MakeKigyoDir->setFocus();
        else if (page == TabSheet2) GDateF[0]->setFocus();
        else if (page == TabSheet3) LinkDrive->setFocus();
    });
    NoAutoDefault(this);
    KigyoForm = this;
    // The sink captures this, so it must not outlive the window; the destructor takes it out.
    SetKigyoLabelSink([this](TKigyoLabel label, const std::string& text) {
        // KigyoPrompt is the fallback of the chain, so a label added to TKigyoLabel shows up there
        // until it gets a branch of its own.
        QLabel* target = label == TKigyoLabel::MakekigyoPrompt1   ? MakekigyoPrompt1
                         : label == TKigyoLabel::makekigyoprompt2 ? makekigyoprompt2
                         : label == TKigyoLabel::LinkPrompt1      ? LinkPrompt1
                         : label == TKigyoLabel::LinkPrompt2      ? LinkPrompt2
                                                                  : KigyoPrompt;
        target->setText(ToQt(text));
        // The runs keep the event loop busy, so without an immediate repaint the text would appear
        // only after the run.
        target->repaint();
    });
}

// Once the sink is emptied, progress texts are dropped instead of reaching deleted labels. The
// global is cleared only when it still points here, so a window opened later keeps its entry.
TKigyoForm::~TKigyoForm() {
    SetKigyoLabelSink({});
    if (KigyoForm == this) KigyoForm = nullptr;
}

QWidget* TKigyoForm::BuildMakePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    MakeKigyoDir = NamedEdit(page, "MakeKigyoDir");
    SanshoKigyoFile = NamedEdit(page, "SanshoKigyoFile");
    auto* browse = NamedButton(page, "Button1", "参照");
    connect(browse, &QPushButton::clicked, this, [this] { Button1Click(); });
    form->addRow(ToQt(std::string("作成ﾌｫﾙﾀﾞｰ")), MakeKigyoDir);
    form->addRow(ToQt(std::string("参照ﾌｧｲﾙ")), Row(SanshoKigyoFile, browse));
    form->addRow(MakekigyoPrompt1 = NamedLabel(page, "", "MakekigyoPrompt1"));
    form->addRow(makekigyoprompt2 = NamedLabel(page, "", "makekigyoprompt2"));
    auto* run = NamedButton(page, "MakeKigyoFileOPBtn", "実行");
    auto* help = NamedButton(page, "BitBtn3", "ﾍﾙﾌﾟ");
    auto* cancel = NamedButton(page, "BitBtn4", "ｷｬﾝｾﾙ");
    connect(run, &QPushButton::clicked, this, [this] { MakeKigyoFileOPBtnClick(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, 34); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    run->setDefault(true);
    form->addRow(ButtonRow({}, {run, help, cancel}));
    return page;
}

QWidget* TKigyoForm::BuildImportPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    static const char* const editNames[3] = {"GDateF1", "GDateF2", "GDateF3"};
    static const char* const buttonNames[3] = {"KessanBtn1", "KessanBtn2", "KessanBtn3"};
    static const char* const captions[3] = {"決算ﾌｧｲﾙ No 1", "決算ﾌｧｲﾙ No 2", "決算ﾌｧｲﾙ No 3"};
    for (int n = 0; n < 3; ++n) {
        GDateF[n] = NamedEdit(page, editNames[n]);
        auto* browse = NamedButton(page, buttonNames[n], "参照");
        // n is captured by value because the loop variable is gone when the click arrives; the
        // handler counts from 1, so index 0 is passed as 1.
        connect(browse, &QPushButton::clicked, this, [this, n] { KessanBtnClick(n + 1); });
        form->addRow(ToQt(std::string(captions[n])), Row(GDateF[n], browse));
    }
    KDateF = NamedEdit(page, "KDateF");
    auto* kigyoBrowse = NamedButton(page, "KigyoBtn1", "参照");
    connect(kigyoBrowse, &QPushButton::clicked, this, [this] { KigyoBtn1Click(); });
    form->addRow(ToQt(std::string("企業情報ﾌｧｲﾙ")), Row(KDateF, kigyoBrowse));
    // These two fields are not in the layout and stay hidden. They carry the format texts that
    // FormActivate takes from Settings to ImportPage.
    kessanTextForm = NamedEdit(page, "kessanTextForm");
    KigyoTextForm = NamedEdit(page, "KigyoTextForm");
    kessanTextForm->hide();
    KigyoTextForm->hide();
    form->addRow(KigyoPrompt = NamedLabel(page, "", "KigyoPrompt"));
    auto* ok = NamedButton(page, "DataInOKBtn", "OK");
    auto* cancel = NamedButton(page, "DataInCancelBtn", "ｷｬﾝｾﾙ");
    auto* help = NamedButton(page, "BitBtn1", "ﾍﾙﾌﾟ");
    KigyoDataHP = NamedButton(page, "KigyoDataHP", "ﾃﾞｰﾀHPへ");
    ChangeDataBtn = NamedButton(page, "ChangeDataBtn", "データ整形");
    connect(ok, &QPushButton::clicked, this, [this] { DataInOKBtnClick(); });
    // Here the main window is repainted before the dialog closes; CloseAndRepaint does it in the
    // other order.
    connect(cancel, &QPushButton::clicked, this, [this] {
        MainWindowServices().FormPaint();
        reject();
    });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, ImportHelpContext); });
    connect(KigyoDataHP, &QPushButton::clicked, this, [this] { KigyoDataHPClick(); });
    // Nothing of the window is captured, since the tool reports its progress through the label
    // sink and takes its folder from Settings.
    connect(ChangeDataBtn, &QPushButton::clicked, this, [] { KigyoFormTools::ChangeDataBtnClick(); });
    form->addRow(ButtonRow({KigyoDataHP, ChangeDataBtn}, {ok, cancel, help}));
    return page;
}

QWidget* TKigyoForm::BuildLinkPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    LinkDrive = NamedEdit(page, "LinkDrive");
    LinkFile = NamedEdit(page, "LinkFile");
    // Both fields are for display only: LinkKigyoFile gets neither text, so editing them would
    // have no effect.
    LinkDrive->setReadOnly(true);
    LinkFile->setReadOnly(true);
    form->addRow(ToQt(std::string("ﾌｫﾙﾀﾞｰ")), LinkDrive);
    form->addRow(ToQt(std::string("ﾌｧｲﾙ")), LinkFile);
    form->addRow(LinkPrompt1 = NamedLabel(page, "", "LinkPrompt1"));
    form->addRow(LinkPrompt2 = NamedLabel(page, "", "LinkPrompt2"));
    auto* run = NamedButton(page, "LinkOKBtn", "実行");
    auto* cancel = NamedButton(page, "LinkCancelBtn", "ｷｬﾝｾﾙ");
    auto* help = NamedButton(page, "BitBtn5", "ﾍﾙﾌﾟ");
    connect(run, &QPushButton::clicked, this, [this] { LinkOKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CloseAndRepaint(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, LinkHelpContext); });
    form->addRow(ButtonRow({}, {run, cancel, help}));
    return page;
}

QWidget* TKigyoForm::BuildTempPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NamedLabel(
        page, "ﾌｫｰﾑ:  cdde,決算期､売上(億),経常益(百万),利益(百万),１株益(円),１株配(円)", "Label10"));
    NewGyosekiMemo = new QPlainTextEdit(page);
    NewGyosekiMemo->setObjectName(QStringLiteral("NewGyosekiMemo"));
    layout->addWidget(NewGyosekiMemo, 1);
    OutFName = NamedEdit(page, "OutFName");
    layout->addWidget(OutFName);
    auto* run = NamedButton(page, "BitBtn2", "実行");
    auto* repair = NamedButton(page, "Button2", "企業、財務ファイルの誤り訂正");
    auto* cancel = NamedButton(page, "BitBtn6", "ｷｬﾝｾﾙ");
    connect(run, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(repair, &QPushButton::clicked, this, [this] {
        // The repair fills a list of its own, and the box is replaced in one go after it returns.
        // A line stands for one corrected issue.
        std::vector<std::string> memo;
        KigyoFormTools::Button2Click(EarningsSiteName, memo);
        QStringList lines;
        for (const std::string& line : memo) lines << ToQt(line);
        NewGyosekiMemo->setPlainText(lines.join(QLatin1Char('\n')));
    });
    connect(cancel, &QPushButton::clicked, this, [this] { CloseAndRepaint(); });
    layout->addLayout(ButtonRow({repair}, {run, cancel}));
    return page;
}

QWidget* TKigyoForm::BuildSitePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    InputFile = NamedEdit(page, "InputFile");
    auto* browse = NamedButton(page, "InputBtn", "参照");
    connect(browse, &QPushButton::clicked, this, [this] { InputBtnClick(); });
    form->addRow(ToQt(std::string("読取ﾌｧｲﾙ")), Row(InputFile, browse));
    // This label is written directly by OkBtnClick and has no value in TKigyoLabel.
    form->addRow(SitePrompt = NamedLabel(page, "", "SitePrompt"));
    auto* run = NamedButton(page, "OKBtn", "実行");
    auto* close = NamedButton(page, "BitBtn7", "終り");
    connect(run, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    form->addRow(ButtonRow({}, {run, close}));
    return page;
}

// Called by the opener between construction and the modal run. Tab visibility is settled first,
// then the field texts, and the start page after them, so that the focus lands on a prepared page.
void TKigyoForm::FormActivate() {
    const bool developer = IsDeveloperRun();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), developer);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), developer);
    KigyoDataHP->setVisible(developer);
    ChangeDataBtn->setVisible(developer);
    for (QLabel* label : {SitePrompt, MakekigyoPrompt1, makekigyoprompt2, KigyoPrompt, LinkPrompt1, LinkPrompt2})
        label->clear();
    for (QLineEdit* edit : {SanshoKigyoFile, GDateF[0], GDateF[1], GDateF[2], KDateF}) edit->clear();
    const QString folder = ToQt(Settings.GyosekiDir.Str());
    MakeKigyoDir->setText(folder);
    LinkDrive->setText(folder);
    LinkFile->setText(QStringLiteral("KIGYO.DAT"));
    kessanTextForm->setText(ToQt(Settings.KessanFormat.Str()));
    KigyoTextForm->setText(ToQt(Settings.KigyoFormat.Str()));
    // Page 3 means the link page, any other value the import page. The focus is set here too
    // because currentChanged is not emitted when the page is already current.
    if (MainState.KigyoFormPage == 3) {
        PageControl1->setCurrentWidget(TabSheet3);
        LinkDrive->setFocus();
    } else {
        PageControl1->setCurrentWidget(TabSheet2);
        GDateF[0]->setFocus();
    }
    const std::string today = TodayYYMMDD();
    // The offsets skip the separators of the date: "24/05/17" gives "NK240517.DAT".
    OutFName->setText(ToQt("NK" + today.substr(0, 2) + today.substr(3, 2) + today.substr(6, 2) + ".DAT"));
}

// Takes a snapshot as plain strings, so AddKigyoData does not depend on the widgets while it runs.
TKigyoImportPage TKigyoForm::ImportPage() const {
    TKigyoImportPage page;
    for (int n = 0; n < 3; ++n) page.GDateF[static_cast<std::size_t>(n)] = Text(GDateF[n]);
    page.KDateF = Text(KDateF);
    page.kessanTextForm = Text(kessanTextForm);
    page.KigyoTextForm = Text(KigyoTextForm);
    return page;
}

// The dialog is accepted in both cases; keepOpen decides only whether the issue is loaded again.
// The two numbers are reset before FormPaint so that the repaint meets them at 0.
void TKigyoForm::Finish(bool keepOpen) {
    if (!keepOpen) {
        NowMeigaraNo = 0;
        Settings.RangeStartDno = 0;
    }
    accept();
    if (!keepOpen) MainWindowServices().FormPaint();
}

void TKigyoForm::CloseAndRepaint() {
    reject();
    MainWindowServices().FormPaint();
}

void TKigyoForm::MakeKigyoFileOPBtnClick() {
    // Starts as true so that a run which ends without setting it counts as not successful.
    bool keepOpen = true;
    MakeKigyoFiles(Text(MakeKigyoDir), Text(SanshoKigyoFile), keepOpen);
    Finish(keepOpen);
}

void TKigyoForm::DataInOKBtnClick() {
    bool keepOpen = true;
    AddKigyoData(ImportPage(), keepOpen);
    Finish(keepOpen);
}

void TKigyoForm::LinkOKBtnClick() {
    bool keepOpen = true;
    LinkKigyoFile(false, keepOpen);
    Finish(keepOpen);
}

void TKigyoForm::KessanBtnClick(int n) {
    const std::string name = ChooseIn(Settings.GyosekiDir.Str(), KessanFilter);
    // Cancelling leaves the field as it was, and the range check guards the index n - 1 into the
    // three fields.
    if (!name.empty() && n >= 1 && n <= 3) GDateF[n - 1]->setText(ToQt(name));
}

void TKigyoForm::KigyoBtn1Click() {
    const std::string name = ChooseIn(Settings.GyosekiDir.Str(), KigyoFilter);
    if (!name.empty()) KDateF->setText(ToQt(name));
}

void TKigyoForm::Button1Click() {
    const std::string name = ChooseIn(Settings.GyosekiDir.Str(), "");
    if (!name.empty()) SanshoKigyoFile->setText(ToQt(name));
}

void TKigyoForm::KigyoDataHPClick() {
    SetInternetOnline();
    // The address comes from the main ini file at each click; a missing entry gives an empty text.
    OpenWebAddress(TIniFile(MainIniFileName()).ReadString("data", "earningssiteads", ""));
}

void TKigyoForm::BitBtn2Click() {
    std::vector<std::string> memo;
    for (const QString& line : NewGyosekiMemo->toPlainText().split(QLatin1Char('\n'))) memo.push_back(FromQt(line));
    const std::string written = WriteForecastCsv(memo, Text(OutFName));
    // An empty result ends here: the user stays on this page and the typed lines remain.
    if (written.empty()) return;
    // The new file takes the first import field, replacing a name chosen there; the import itself
    // waits for the OK button.
    GDateF[0]->setText(ToQt(written));
    PageControl1->setCurrentWidget(TabSheet2);
}

void TKigyoForm::InputBtnClick() {
    const std::string name = ChooseIn(JoinPath(Settings.GyosekiDir.View(), EarningsSiteName), "CSV (*.csv)");
    if (!name.empty()) InputFile->setText(ToQt(name));
}

void TKigyoForm::OkBtnClick() {
    const std::string input = Text(InputFile);
    if (input.empty()) {
        ShowMsgBox("読取ファイルを指定してください。", "", 3);
        return;
    }
    TSiteConvertResult result;
    const bool converted = ConvertSiteEarningsCsv(input, false, result, [this](const std::string& name) {
        SitePrompt->setText(ToQt(name));
        SitePrompt->repaint();
    });
    if (!converted) {
        ShowMsgBox(std::string(EarningsSiteName) + "決算データからQuelbaデータを作成出来ませんでした。", "", 1);
        return;
    }
    // A conversion can succeed without a results file; the import fields then keep their contents,
    // yet the page still changes. Otherwise the results go to field 1 and the forecast to field 2.
    if (!result.ResultsFile.empty()) {
        GDateF[0]->setText(ToQt(result.ResultsFile));
        GDateF[1]->setText(ToQt(result.ForecastFile));
    }
    PageControl1->setCurrentWidget(TabSheet2);
}

// The opener keeps the owner pointer, so owner must still exist whenever the form is opened.
void RegisterKigyoForm(QWidget* owner) {
    RegisterModalForm("TKigyoForm", [owner] {
        // Lives on the stack for one modal run: each opening starts from fresh widgets, and the
        // destructor removes sink and global when the block ends.
        TKigyoForm form(owner);
        form.FormActivate();
        RunModal(form);
    });
}
