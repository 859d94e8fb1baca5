/*
 * Runs an eight-tab dialog that adds daily stock prices and margin data, corrects single prices
 * and makes linked files and lists. Bound edits and the handlers of other controls write to
 * DpacFormState and Settings, actions work on those, and ShowState copies the state back to the
 * widgets. The price, margin and link jobs start in Execute, which keeps progress labels live
 * through a timer while DpacExecute works, then closes or stays by its result. The correction tab
 * shows its grid through a model that ShowCorrection refreshes. The first show runs FormActivate,
 * which prepares the state before it is displayed.
 */
#include "controls/dpac_form.h"

#include "controls/correction_grid_model.h"
#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "core/main_ini.h"
#include "core/registry_settings.h"
#include "data/data_paths.h"
#include "data/system_queries.h"
#include "packs/dpac_form_actions.h"
#include "packs/dpac_form_state.h"
#include "packs/keta_files.h"
#include "packs/new_code_log.h"
#include "packs/price_correction.h"
#include "packs/sinyo_file_make.h"
#include "packs/usa_list.h"
#include "platform/canvas_types.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TDpacForm* DpacForm = nullptr;

namespace {

// Handed to BindEdit as an int and applied while the user types. Keep is for text whose letter
// case must survive, such as paths.
enum TTextCase { Keep = 0, Upper = 1, Lower = 2 };

QString Q(const std::string& cp932) { return ToQt(cp932); }

QCheckBox* Check(QWidget* page, const char* name, const char* caption) {
    auto* c = new QCheckBox(Q(caption), page);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// "text|mask;mask" as the file dialog's "text (mask mask)".
QString DialogFilter(const std::string& filter) {
    // For example, "A|*.DAT;*.TXT" becomes "A (*.DAT *.TXT)". The text before the first bar is the
    // label; semicolons and further bars after it turn into the spaces Qt expects between masks.
    // Without a bar, as with an empty filter, the text passes through unchanged.
    const std::size_t bar = filter.find('|');
    if (bar == std::string::npos) return Q(filter);
    std::string masks = filter.substr(bar + 1);
    for (char& c : masks)
        if (c == ';' || c == '|') c = ' ';
    return Q(filter.substr(0, bar) + " (" + masks + ")");
}

// The chosen file's folder and name; false when cancelled.
bool ChooseIn(const std::string& folder, const std::string& filter, std::string& dir, std::string& name) {
    TFileRequest request;
    request.Folder = Q(folder);
    request.Filter = DialogFilter(filter);
    const std::string chosen = ChooseFile(request);
    // On cancel, dir and name keep what they held, so callers can simply return with nothing to
    // undo.
    if (chosen.empty()) return false;
    const auto path = SysPath(chosen);
    // u8string gives UTF-8, which QString reads directly; FromQt then turns it into the encoding
    // the state's strings use. The folder and the name are converted separately because they go to
    // different fields.
    dir = FromQt(QString::fromStdString(path.parent_path().u8string()));
    name = FromQt(QString::fromStdString(path.filename().u8string()));
    return true;
}

// Maps box 0 to 4 to the state fields of day files 1 to 5. There is no range check, so callers
// must keep to those numbers. The pointer stays good after the return, because it leads into the
// global state and not into the local array.
std::string* DayBox(int box) {
    TDpacFormState& f = DpacFormState;
    std::string* boxes[] = {&f.DpacFname1, &f.DpacFname2, &f.DpacFname3, &f.DpacFname4, &f.DpacFname5};
    return boxes[box];
}

// Same contract as DayBox, for the five margin-data files.
std::string* SinyoBox(int box) {
    TDpacFormState& f = DpacFormState;
    std::string* boxes[] = {&f.SinyoFName1, &f.SinyoFname2, &f.SinyoFname3, &f.SinyoFname4, &f.SinyoFname5};
    return boxes[box];
}

}  // namespace

bool OpenWebPage(const std::string& url) {
    const QUrl address(QString::fromLatin1(url.c_str()), QUrl::StrictMode);
    // An address goes on only if it parses strictly, has a host and uses http or https. An empty
    // string therefore gives false and starts nothing, and a file path or another scheme does not
    // reach the desktop's opener.
    if (!address.isValid() || address.host().isEmpty() ||
        (address.scheme() != QStringLiteral("http") && address.scheme() != QStringLiteral("https")))
        return false;
    // Runs just before the opener, and not at all for a refused address.
    SetInternetOnline();
    return QDesktopServices::openUrl(address);
}

TDpacForm::TDpacForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DpacForm"));
    setWindowTitle(Q("株価・信用データ管理 （追加、訂正、リンク）"));
    // The title bar's parts are named explicitly: there is a minimise button but no maximise
    // button, in keeping with the fixed size set below.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    const char* const captions[] = {"株価ﾃﾞｰﾀ追加", "個別株価の訂正", "米株ﾃﾞｰﾀの追加", "米株ﾘｽﾄの作成",
                                    "Test",          "信用ﾃﾞｰﾀ追加",   "信用ﾃﾞｰﾀとのﾘﾝｸ", "NewCodeの作成"};
    const char* const names[] = {"TabSheet2", "TabSheet1", "TabSheet6", "TabSheet7",
                                 "TabSheet8", "TabSheet3", "TabSheet4", "TabSheet5"};
    QWidget* pages[8];
    // A page's position here is its tab index, and the DpacTab constants below index the same
    // array. Captions, object names and constants must therefore stay in one order, though the
    // Build calls run in another.
    for (int i = 0; i < 8; ++i) {
        pages[i] = new QWidget(PageControl1);
        pages[i]->setObjectName(QString::fromLatin1(names[i]));
        PageControl1->addTab(pages[i], Q(captions[i]));
    }
    BuildAddPage(pages[DpacTabAdd]);
    BuildCorrectPage(pages[DpacTabCorrect]);
    BuildTestPage(pages[DpacTabTest]);
    BuildUsaAddPage(pages[DpacTabUsaAdd]);
    BuildUsaListPage(pages[DpacTabUsaList]);
    BuildNewCodePage(pages[DpacTabNewCode]);
    BuildSinyoPage(pages[DpacTabSinyo]);
    BuildLinkPage(pages[DpacTabLink]);
    const bool developer = IsDeveloperRun();
    // Hiding a tab keeps its index, so the DpacTab constants hold in both kinds of run. Removing
    // the tab instead would shift those after it.
    for (int i = 0; i < 8; ++i)
        if (IsDeveloperTab(i)) PageControl1->setTabVisible(i, developer);
    // currentChanged comes after the switch has happened, so a refusal by DpacFormPageChanging is
    // carried out by going back to lastTab_, with signals blocked to keep this handler from
    // running again. It is connected after the tabs are added, because adding the first one also
    // emits the signal.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == lastTab_) return;
        if (!DpacFormPageChanging()) {
            QSignalBlocker block(PageControl1);
            PageControl1->setCurrentIndex(lastTab_);
            return;
        }
        lastTab_ = tab;
        // On entering the margin tab with source 3, the folder from the settings replaces the one
        // in the box, provided it is set and exists on disk. Otherwise the box keeps its folder.
        if (tab == DpacTabSinyo && DpacFormState.SinyoDataSource == 3 && !Settings.ToshoSinyoDir.Str().empty() &&
            std::filesystem::is_directory(SysPath(Settings.ToshoSinyoDir.Str()))) {
            DpacFormState.SinyoInDir = Settings.ToshoSinyoDir.Str();
            ShowState();
        }
    });
    setFixedSize(760, 600);
}

TDpacForm::~TDpacForm() {
    // Runs while the widgets still exist: the base class deletes them after this body.
    DpacFormDestroy();
    // Another window may hold the global pointer by now; then it is left alone.
    if (DpacForm == this) DpacForm = nullptr;
}

// Binds an edit to a state field, which must outlive the window. Typing is brought to the wanted
// letter case and stored, and edits_ lets ShowState copy the field back, read-only boxes included.
// Handlers that a page connects later to the same edit run after this one and so find the field
// already stored.
QLineEdit* TDpacForm::BindEdit(QWidget* page, const char* name, std::string* field, int textCase, bool readOnly) {
    auto* e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    edits_.push_back({e, field});
    connect(e, &QLineEdit::textEdited, this, [e, field, textCase](const QString& text) {
        const QString shown = textCase == Upper ? text.toUpper() : textCase == Lower ? text.toLower() : text;
        // setText puts the cursor at the end, which would disturb typing in the middle, so the
        // position is restored: typing "q" before "24" gives "Q24" with the cursor still behind
        // the Q. setText emits no textEdited, so the handler does not call itself.
        if (shown != text) {
            const int pos = e->cursorPosition();
            e->setText(shown);
            e->setCursorPosition(pos);
        }
        *field = FromQt(shown);
    });
    return e;
}

void TDpacForm::BuildAddPage(QWidget* page) {
    TDpacFormState& f = DpacFormState;
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(NamedLabel(page, "株ﾃﾞｰﾀｿｰｽ"));
    KabukaDataFrom = new QComboBox(page);
    KabukaDataFrom->setObjectName(QStringLiteral("KabukaDataFrom"));
    for (const TLocalSource& s : LocalSources) KabukaDataFrom->addItem(Q(s.Caption));
    // The blank entry after the sources stands for no listed source. The handler below and
    // ShowState both take its index to be 5, so a change in the number of LocalSources entries has
    // to be followed in both places.
    KabukaDataFrom->addItem(QString());
    top->addWidget(KabukaDataFrom);
    top->addWidget(NamedLabel(page, "使用ﾌｧｲﾙ名(例)"));
    top->addWidget(NamedLabel(page, "", "KabukaDataSorceName"));
    top->addWidget(NamedLabel(page, "株価桁ﾌｧｲﾙ名"));
    top->addWidget(NamedLabel(page, "", "KabukaKetaFileName"));
    v->addLayout(top);
    auto* group = new QGroupBox(Q("QPACﾌｧｲﾙへの株価ﾃﾞｰﾀの追加。"), page);
    group->setObjectName(QStringLiteral("GroupBox2"));
    auto* g = new QGridLayout(group);
    g->addWidget(NamedLabel(group, "入力ﾃﾞｲﾚｸﾄﾘｰ ----------"), 0, 0);
    g->addWidget(BindEdit(group, "DpacInDir", &f.DpacInDir, Upper, true), 0, 1, 1, 2);
    auto* folderBtn = NamedButton(group, "BitBtn7", "参照");
    g->addWidget(folderBtn, 0, 3);
    g->addWidget(NamedLabel(group, "出力ﾃﾞｲﾚｸﾄﾘｰ ----------"), 1, 0);
    g->addWidget(BindEdit(group, "DpacOutdir", &f.DpacOutdir, Upper, true), 1, 1, 1, 2);
    g->addWidget(NamedLabel(group, "ｴﾗｰ出力先(QPACERR.LST) "), 2, 0);
    g->addWidget(BindEdit(group, "DpacErrDir", &f.DpacErrDir, Upper, true), 2, 1, 1, 2);
    g->addWidget(NamedLabel(group, "書込先ﾌｧｲﾙ (ex. Q**) ----"), 3, 0);
    g->addWidget(BindEdit(group, "DpacOutName", &f.DpacOutName, Upper), 3, 1);
    g->addWidget(NamedLabel(group, "", "QpacFileSize"), 3, 2);
    auto* outBtn = NamedButton(group, "OutDpacBtn", "参照");
    g->addWidget(outBtn, 3, 3);
    g->addWidget(NamedLabel(group, "下記ﾌｧｲﾙの指定は必ず参照ﾎﾞﾀﾝで選んで下さい。"), 4, 0, 1, 4);
    g->addWidget(NamedLabel(group, "ソースにより圧縮ファイルの指定も可能です(但しフォルダー名に半角スペースや日本語は不可です)。"), 5,
                 0, 1, 4);
    const char* const labels[] = {"株価ﾌｧｲﾙ１ (ex H981120) -", "      〃    ２  ------------",
                                  "      〃    ３  ------------", "      〃    ４  ------------",
                                  "      〃    ５  ------------"};
    // The file boxes take grid rows 6 to 10, and the prompts after them rows 11 to 13. The
    // button's lambda copies i, since the loop variable is gone when the click comes.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        g->addWidget(NamedLabel(group, labels[i]), 6 + i, 0);
        g->addWidget(BindEdit(group, ("DpacFname" + n).c_str(), DayBox(i), Upper), 6 + i, 1, 1, 2);
        auto* b = NamedButton(group, ("FnameBtn" + n).c_str(), "参照");
        g->addWidget(b, 6 + i, 3);
        connect(b, &QPushButton::clicked, this, [this, i] { ChooseDayFile(i); });
    }
    for (int i = 1; i <= 3; ++i) g->addWidget(NamedLabel(group, "", ("DpacPrompt" + std::to_string(i)).c_str()), 10 + i, 0, 1, 3);
    auto* progress = new QProgressBar(group);
    // Looked up by this name from elsewhere: the UPAC page's execute button uses it to hide the
    // bar.
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setRange(0, 100);
    progress->setVisible(false);
    g->addWidget(progress, 14, 0, 1, 3);
    auto* clear = NamedButton(group, "Button5", "ﾌｧｲﾙ名全消去");
    g->addWidget(clear, 14, 3);
    v->addWidget(group);
    auto* checks = new QHBoxLayout;
    auto* rank = Check(page, "CalcRankF", "株価のﾗﾝｷﾝｸﾞ計算");
    auto* toraku = Check(page, "TorakuRatio", "東証1部騰落ﾚｼｵ");
    auto* tani = Check(page, "TanikabuDekidaka", "単位株出来高");
    auto* sijo = Check(page, "SijoCheckBox", "市場ﾁｪｯｸ(推奨)");
    sijo->setToolTip(Q("東証、大証など市場を区分する"));
    auto* gaikoku = Check(page, "NotAddTaishoMeishoGaikoku", "大証、明証、外国銘柄は追加しない。");
    // These two exist but are neither shown nor enabled, so the user cannot change them; ShowState
    // still sets their marks from the state.
    for (QCheckBox* c : {sijo, gaikoku}) {
        c->setEnabled(false);
        c->setVisible(false);
    }
    for (QCheckBox* c : {rank, toraku, tani, sijo, gaikoku}) checks->addWidget(c);
    v->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    auto* hp = NamedButton(page, "DataHpBtn", "ﾃﾞｰﾀＨＰ");
    hp->setToolTip(Q("選択ﾃﾞｰﾀｿｰｽのＨＰへ接続します。"));
    auto* ipo = NamedButton(page, "IPOHPBtn", "ＩＰＯ情報");
    auto* keta = NamedButton(page, "Button2", "桁編集");
    auto* ok = NamedButton(page, "DpacOKBtn", "実行");
    ok->setDefault(true);
    auto* end = NamedButton(page, "DpacCancelBtn", "終り");
    for (QPushButton* b : {hp, ipo, keta, ok, end}) buttons->addWidget(b);
    v->addLayout(buttons);

    // Connected after the combo is filled: adding the first item selects it and emits the signal,
    // which would count as a choice of source before FormActivate has prepared the state. Index 5,
    // the blank entry, is passed on as -1.
    connect(KabukaDataFrom, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        SelectLocalSource(index < 5 ? index : -1);
        ShowState();
    });
    connect(folderBtn, &QPushButton::clicked, this, [this] {
        TFileRequest request;
        request.PickFolder = true;
        request.Caption = Q("フォルダーの選択");
        request.Folder = Q(LocalSourceFolder(Settings.KabukaSourceNo));
        const std::string chosen = ChooseFile(request);
        if (chosen.empty()) return;
        // The folder is remembered for the current source and the settings are written at once,
        // not when the window closes. The box's field takes at most the first 100 bytes, while
        // StoreLocalSourceFolder gets the full text.
        StoreLocalSourceFolder(Settings.KabukaSourceNo, chosen);
        DpacFormState.DpacInDir = chosen.substr(0, 100);
        WriteMainIni("");
        WriteRegistrySettings();
        ShowState();
    });
    connect(outBtn, &QPushButton::clicked, this, [this] {
        // One flag picks folder and mask together, so K files are looked for in the DPAC folder
        // and Q files in the QPAC one.
        const bool dpac = Settings.DataKind == 5;
        std::string dir, name;
        if (!ChooseIn(dpac ? Settings.DpacDir.Str() : Settings.QpacDir.Str(),
                      dpac ? "DPACﾌｧｲﾙ(K**)|K*" : "QPACﾌｧｲﾙ(Q**)|Q*", dir, name))
            return;
        DpacFormState.DpacOutdir = dir;
        DpacFormState.DpacOutName = name;
        ShowState();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        // Clears the state's fields, not the edits; ShowState then empties the boxes to match.
        for (int i = 0; i < 5; ++i) DayBox(i)->clear();
        ShowState();
    });
    // The ranking choice is kept in the form state alone, while the switches after it go to
    // Settings as well.
    connect(rank, &QCheckBox::toggled, this, [](bool on) { DpacFormState.CalcRankF = on; });
    connect(toraku, &QCheckBox::toggled, this, [](bool on) { Settings.UseTorakuRatioFlag = DpacFormState.TorakuRatio = on; });
    connect(tani, &QCheckBox::toggled, this,
            [](bool on) { Settings.TanikabuDekidakaFlag = DpacFormState.TanikabuDekidaka = on; });
    connect(gaikoku, &QCheckBox::toggled, this,
            [](bool on) { Settings.NotAddTaishoMeishoGaikokuFlag = DpacFormState.NotAddTaishoMeishoGaikoku = on; });
    connect(hp, &QPushButton::clicked, this, [] {
        const std::string url = DpacWebPageUrl(TDpacWebPage::SourceHome);
        // An empty address means that the chosen source has no home page, which the user is told
        // instead of seeing nothing happen.
        if (url.empty()) ShowMessage("このデータＨＰはありません。");
        else OpenWebPage(url);
    });
    connect(ipo, &QPushButton::clicked, this, [] { OpenWebPage(DpacWebPageUrl(TDpacWebPage::Ipo)); });
    connect(keta, &QPushButton::clicked, this, [] {
        // Set when the edit reports success and not cleared otherwise, so a later cancelled edit
        // does not hide an earlier change.
        if (EditKetaFile()) DpacFormState.KetaEdited = true;
    });
    connect(ok, &QPushButton::clicked, this, [this] { Execute(DpacTabAdd); });
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
}

void TDpacForm::BuildSinyoPage(QWidget* page) {
    TDpacFormState& f = DpacFormState;
    auto* v = new QVBoxLayout(page);
    v->addWidget(NamedLabel(page, "１．データは日付の順に追加して下さい。"));
    v->addWidget(NamedLabel(page, "２．追加に少し時間が掛ります。"));
    auto* group = new QGroupBox(Q("信用ﾃﾞｰﾀﾌｧｲﾙへのﾃﾞｰﾀ追加。"), page);
    auto* g = new QGridLayout(group);
    g->addWidget(NamedLabel(group, "信用データソース"), 0, 0);
    SinyoDataSource = new QComboBox(group);
    SinyoDataSource->setObjectName(QStringLiteral("SinyoDataSource"));
    for (const char* c : SinyoSourceCaptions) SinyoDataSource->addItem(Q(c));
    g->addWidget(SinyoDataSource, 0, 1);
    g->addWidget(NamedLabel(group, "入力ﾃﾞｲﾚｸﾄﾘｰ ----"), 1, 0);
    g->addWidget(BindEdit(group, "SinyoInDir", &f.SinyoInDir, Upper), 1, 1, 1, 2);
    auto* dataBtn = NamedButton(group, "Button15", "参照");
    g->addWidget(dataBtn, 1, 3);
    g->addWidget(NamedLabel(group, "出力ﾃﾞｲﾚｸﾄﾘｰ ----"), 2, 0);
    g->addWidget(BindEdit(group, "SinyoOutDir", &f.SinyoOutDir, Upper), 2, 1, 1, 2);
    // The first name is spelt differently from the rest. Lookup by object name is case-sensitive,
    // and FormActivate and Execute ask for "SinyoFName1", so the spelling has to stay as it is.
    const char* const names[] = {"SinyoFName1", "SinyoFname2", "SinyoFname3", "SinyoFname4", "SinyoFname5"};
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        g->addWidget(NamedLabel(group, ("入力ﾌｧｲﾙ" + std::string(i == 0 ? "１" : i == 1 ? "２" : i == 2 ? "３" : i == 3 ? "４" : "５") +
                                   " ------").c_str()),
                     3 + i, 0);
        g->addWidget(BindEdit(group, names[i], SinyoBox(i), Lower), 3 + i, 1, 1, 2);
        auto* b = NamedButton(group, ("SinyoBtn" + n).c_str(), "参照");
        g->addWidget(b, 3 + i, 3);
        connect(b, &QPushButton::clicked, this, [this, i] { ChooseSinyoFile(i); });
    }
    // Rows 8 to 10, right below the five file boxes in rows 3 to 7.
    for (int i = 1; i <= 3; ++i) g->addWidget(NamedLabel(group, "", ("SinyoPrompt" + std::to_string(i)).c_str()), 7 + i, 0, 1, 4);
    g->addWidget(NamedLabel(group, "指定出来るファイルは、下記の２種類です。"), 11, 0, 1, 4);
    g->addWidget(NamedLabel(group, "DataDotCom（有料）:  z20080129.zip、z20080129.txt"), 12, 0, 1, 4);
    g->addWidget(NamedLabel(group, "信用データ（停止）:  s080129.lzh、s080129.dat"), 13, 0, 1, 4);
    v->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = NamedButton(page, "SinyoOKBtn", "実行");
    auto* end = NamedButton(page, "SinyoCancelBtn", "終り");
    auto* tosho = NamedButton(page, "ToshoBtn", "東証HPへ");
    auto* vendor = NamedButton(page, "DataDotComBtn", "DataDotCom");
    for (QPushButton* b : {ok, end, tosho, vendor}) buttons->addWidget(b);
    v->addLayout(buttons);
    // Connected after filling, as with the price source, so that the first item added is not taken
    // for a choice.
    connect(SinyoDataSource, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        SelectSinyoSource(index);
        ShowState();
    });
    connect(dataBtn, &QPushButton::clicked, this, [this] { ChooseLinkFile(); });
    connect(ok, &QPushButton::clicked, this, [this] { Execute(DpacTabSinyo); });
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
    connect(tosho, &QPushButton::clicked, this, [] { OpenWebPage(DpacWebPageUrl(TDpacWebPage::ToshoMargin)); });
    connect(vendor, &QPushButton::clicked, this, [] { OpenWebPage(DpacWebPageUrl(TDpacWebPage::VendorTop)); });
}

void TDpacForm::BuildLinkPage(QWidget* page) {
    TDpacFormState& f = DpacFormState;
    auto* v = new QVBoxLayout(page);
    auto* group = new QGroupBox(Q("銘柄ﾘｽﾄと信用ﾃﾞｰﾀﾌｧｲﾙをﾘﾝｸします。"), page);
    auto* g = new QGridLayout(group);
    g->addWidget(NamedLabel(group, "信用ﾃﾞｰﾀﾌｧｲﾙ名"), 0, 0);
    g->addWidget(BindEdit(group, "LinkFile", &f.LinkFile, Upper), 0, 1);
    auto* browse = NamedButton(group, "Button1", "参照");
    g->addWidget(browse, 0, 2);
    g->addWidget(NamedLabel(group, "作成先ﾃﾞｲﾚｸﾄﾘｰ"), 1, 0);
    g->addWidget(BindEdit(group, "LinkDrive", &f.LinkDrive, Upper, true), 1, 1);
    g->addWidget(NamedLabel(group, "", "LinkPrompt1"), 2, 0, 1, 3);
    g->addWidget(NamedLabel(group, "", "LinkPrompt2"), 3, 0, 1, 3);
    v->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = NamedButton(page, "LinkOKBtn", "実行");
    auto* end = NamedButton(page, "LinkCancelBtn", "終り");
    buttons->addWidget(ok);
    buttons->addWidget(end);
    v->addLayout(buttons);
    BuildMakeSinyoGroup(page, v);
    v->addStretch();
    connect(browse, &QPushButton::clicked, this, [this] { ChooseLinkFile(); });
    connect(ok, &QPushButton::clicked, this, [this] { Execute(DpacTabLink); });
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
}

void TDpacForm::BuildMakeSinyoGroup(QWidget* page, QVBoxLayout* v) {
    TDpacFormState& f = DpacFormState;
    auto* group = new QGroupBox(Q("Sinyo?.DATを新規に作成(作者用)"), page);
    group->setObjectName(QStringLiteral("MakeNewSinyoData"));
    auto* g = new QGridLayout(group);
    g->addWidget(NamedLabel(group, "入力ﾌｫﾙﾀﾞｰ (S*.DAT)"), 0, 0);
    g->addWidget(BindEdit(group, "InFolder", &f.InFolder, Keep), 0, 1, 1, 2);
    g->addWidget(NamedLabel(group, "作成ﾌｧｲﾙ"), 1, 0);
    SinyoFileNo = new QComboBox(group);
    SinyoFileNo->setObjectName(QStringLiteral("SinyoFileNo"));
    for (const char* name : {"Sinyo.Dat", "Sinyo1.Dat", "Sinyo2.Dat"}) SinyoFileNo->addItem(Q(name));
    g->addWidget(SinyoFileNo, 1, 1);
    g->addWidget(BindEdit(group, "NewSinyoFile", &f.NewSinyoFile, Keep), 1, 2);
    g->addWidget(NamedLabel(group, "", "MakeNewSinyoDataPrompt"), 2, 0, 1, 2);
    auto* make = NamedButton(group, "MakeSinyoBtn", "作成");
    g->addWidget(make, 2, 2);
    v->addWidget(group);
    // The group is built in every run and merely hidden, because ShowState uses SinyoFileNo
    // without a null test.
    group->setVisible(IsDeveloperRun());
    connect(SinyoFileNo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        SelectNewSinyoFile(index);
        ShowState();
    });
    connect(make, &QPushButton::clicked, this, [this] {
        // Runs under the progress timer, so that the group's prompt can change on screen while the
        // work goes on.
        RunShowingProgress(MakeSinyoBtnClick);
        ShowState();
    });
}

void TDpacForm::BuildTestPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    auto* run = NamedButton(page, "KetaCompareBtn", "桁比較");
    auto* label = NamedLabel(page, "", "KetaCompareLabel");
    v->addWidget(run);
    v->addWidget(label);
    v->addStretch();
    connect(run, &QPushButton::clicked, this, [label] {
        // After a plain setText the label would wait for the event loop to be painted; repaint
        // draws the message at once, while the click is still being handled. The label and the
        // button share a parent page, so the captured pointer lasts as long as the button does.
        RunKetaComparison([label](const std::string& text) {
            label->setText(ToQt(text));
            label->repaint();
        });
    });
}

void TDpacForm::BuildCorrectPage(QWidget* page) {
    TDpacFormState& f = DpacFormState;
    auto* v = new QVBoxLayout(page);
    for (const char* note : {"1. 必ず、ﾃﾞｰﾀはバックｱｯﾌﾟしてから、実行してください。", "2. QPAC株価ﾌｧｲﾙ(ex Q24)を個別に修正します。",
                             "3. ﾃﾞｰﾀを選択し，株価変更ﾎﾞﾀﾝを押します(Shiftｷｰを押しながらの複数行選択可)",
                             "4. 出来高１００倍、1/100は同じ操作を2度行なってください。"})
        v->addWidget(NamedLabel(page, note));
    auto* boxes = new QGridLayout;
    boxes->addWidget(NamedLabel(page, "ﾌｧｲﾙ名 (ex Q35)"), 0, 0);
    auto* fname = BindEdit(page, "DpacFname", &f.DpacFname, Upper);
    boxes->addWidget(fname, 0, 1);
    auto* browse = NamedButton(page, "Button4", "参照");
    boxes->addWidget(browse, 0, 2);
    boxes->addWidget(NamedLabel(page, "変更後市場"), 0, 3);
    boxes->addWidget(BindEdit(page, "NewSijoCode", &f.NewSijoCode, Keep), 0, 4);
    boxes->addWidget(NamedLabel(page, "(0-9)"), 0, 5);
    boxes->addWidget(NamedLabel(page, "銘柄コード ---"), 1, 0);
    auto* code = BindEdit(page, "meigaraCode", &f.meigaraCode, Upper);
    boxes->addWidget(code, 1, 1);
    auto* take = NamedButton(page, "MeigaraBtn", "参照");
    boxes->addWidget(take, 1, 2);
    boxes->addWidget(NamedLabel(page, "(ex. 9432 or 19432)"), 1, 3, 1, 2);
    boxes->addWidget(NamedLabel(page, "", "MeigaraName"), 2, 0, 1, 3);
    boxes->addWidget(NamedLabel(page, "", "Prompt"), 2, 3, 1, 3);
    v->addLayout(boxes);

    auto* body = new QHBoxLayout;
    DataGrid = new QTableView(page);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    // The model gets the state's grid once, here. Later changes to that grid reach the view
    // through Refresh, which ShowCorrection calls.
    gridModel_ = new TCorrectionGridModel(f.DataGrid, DataGrid);
    DataGrid->setModel(gridModel_);
    DataGrid->verticalHeader()->setVisible(false);
    DataGrid->verticalHeader()->setDefaultSectionSize(20);
    DataGrid->horizontalHeader()->setDefaultSectionSize(60);
    DataGrid->setShowGrid(true);
    DataGrid->setTabKeyNavigation(true);
    body->addWidget(DataGrid, 1);
    auto* side = new QVBoxLayout;
    auto* write = NamedButton(page, "ChangeOKBtn", "書込");
    write->setDefault(true);
    auto* end = NamedButton(page, "CancelBtn", "終り");
    side->addWidget(write);
    side->addWidget(end);
    // The position in this table is cast to TCorrectionScale, so the order must follow that enum;
    // otherwise a button would apply a factor other than the one on its caption.
    const std::pair<const char*, const char*> scales[] = {{"To10", "株価10倍"},     {"To100", "株価100倍"},
                                                          {"To1_10", "株価 1/10"},  {"To1_100", "株価 1/100"},
                                                          {"Deki10", "出来高10倍"}, {"Deki1_10", "出来高1/10"}};
    for (int i = 0; i < 6; ++i) {
        auto* b = NamedButton(page, scales[i].first, scales[i].second);
        side->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // The block runs from the first to the last selected row, counted from one as the
            // state's grid expects. ShowCorrection then redraws this tab alone.
            const auto [top, bottom] = SelectedGridRows();
            ScaleCorrectionRows(static_cast<TCorrectionScale>(i), top, bottom);
            ShowCorrection();
        });
    }
    auto* mode = NamedButton(page, "Button6", "編集-ﾏﾙﾁ選択切替");
    side->addWidget(mode);
    side->addWidget(NamedLabel(page, "", "EditMode"));
    auto* analysis = NamedButton(page, "Button7", "ﾌｧｲﾙ分析");
    auto* remove = NamedButton(page, "DpacDeleteBtn", "削除");
    auto* insert = NamedButton(page, "DpacInsertBtn", "挿入");
    auto* vendor = NamedButton(page, "ReadDataBtn", "実行");
    vendor->setVisible(IsDeveloperRun());
    for (QPushButton* b : {analysis, remove, insert, vendor}) side->addWidget(b);
    side->addStretch();
    body->addLayout(side);
    v->addLayout(body, 1);

    // BindEdit's handler has already stored the upper-case text, but the signal's argument is
    // still what was typed, so it is raised again here. The flag tells the callee whether this tab
    // is the one showing.
    connect(fname, &QLineEdit::textEdited, this, [this](const QString& text) {
        CorrectionFnameChange(FromQt(text.toUpper()), PageControl1->currentIndex() == DpacTabCorrect);
        ShowState();
    });
    connect(code, &QLineEdit::textEdited, this, [this](const QString& text) {
        CorrectionCodeChange(FromQt(text.toUpper()));
        ShowState();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const bool dpac = Settings.DataKind == 5;
        std::string dir, name;
        if (!ChooseIn(dpac ? Settings.DpacDir.Str() : Settings.QpacDir.Str(),
                      dpac ? "DPACﾌｧｲﾙ(K**)|K*" : "QPACﾌｧｲﾙ(Q**)|Q*", dir, name))
            return;
        // A chosen file raises no textEdited, so the change step is called directly, with the same
        // flag as for typing.
        CorrectionFnameChange(name, PageControl1->currentIndex() == DpacTabCorrect);
        ShowState();
    });
    connect(take, &QPushButton::clicked, this, [this] {
        TakeShownIssue();
        ShowState();
    });
    connect(write, &QPushButton::clicked, this, [this] {
        WriteCorrectionGrid();
        ShowState();
    });
    connect(end, &QPushButton::clicked, this, [this] {
        // This tab has a closing step of its own, which must come ahead of reject; the end buttons
        // of the other tabs reject directly.
        CorrectionEnd();
        reject();
    });
    connect(mode, &QPushButton::clicked, this, [this] {
        ToggleCorrectionGridMode();
        ShowState();
    });
    connect(analysis, &QPushButton::clicked, this, [] { OpenPackFileAnalysis(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        DeleteCorrectionDay();
        ShowState();
    });
    connect(insert, &QPushButton::clicked, this, [this] {
        InsertCorrectionDay();
        ShowState();
    });
    connect(vendor, &QPushButton::clicked, this, [this] {
        ReadVendorDayPrices();
        ShowState();
    });
    // The row is passed counted from one, the column as the view has it: a press on the top left
    // cell gives (1, 0).
    connect(DataGrid, &QTableView::pressed, this, [this](const QModelIndex& index) {
        CorrectionGridPress(index.row() + 1, index.column());
    });
    // Queued: the re-date loads the grid again, which must not happen inside the model's edit.
    connect(
        gridModel_, &TCorrectionGridModel::DateEdited, this,
        [this](int row, const QString& text) {
            CorrectionDateEdited(row, FromQt(text));
            ShowState();
        },
        Qt::QueuedConnection);
}

// Gives the first and last selected row, counted from one. Gaps are included: view rows 1 and 4
// yield {2, 5}, which also covers the rows between. With nothing selected the current row stands
// for both ends, and with no current row either, its index of -1 makes the result {0, 0}.
std::pair<int, int> TDpacForm::SelectedGridRows() const {
    int top = -1, bottom = -1;
    for (const QModelIndex& index : DataGrid->selectionModel()->selectedIndexes()) {
        if (top < 0 || index.row() < top) top = index.row();
        if (index.row() > bottom) bottom = index.row();
    }
    if (top < 0) top = bottom = DataGrid->currentIndex().row();
    return {top + 1, bottom + 1};
}

void TDpacForm::ShowCorrection() {
    const TDpacFormState& f = DpacFormState;
    auto setLabel = [this](const char* name, const std::string& text, TColor color) {
        auto* l = Control<QLabel>(name);
        if (!l) return;
        l->setText(Q(text));
        // The colour is changed in a copy of the label's own palette, so that its other colours
        // stay as they are.
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, TColorToQColor(color));
        l->setPalette(palette);
    };
    setLabel("MeigaraName", f.MeigaraName, f.MeigaraNameColor);
    setLabel("Prompt", f.Prompt, f.PromptColor);
    setLabel("EditMode", f.EditMode, clBlack);
    if (auto* b = Control<QPushButton>("ReadDataBtn")) b->setText(Q(f.ReadDataBtnCaption));
    // The edit mode is set before the refresh. The answer from Refresh decides below whether the
    // cursor may be moved.
    gridModel_->SetEditable(f.GridEditMode);
    const bool refilled = gridModel_->Refresh();
    const auto selection = f.GridEditMode ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection;
    // The view is switched only when the mode has changed, since this method runs after many small
    // actions. Edit mode selects single cells and lets typing, the edit key or a double click
    // start an edit; the other mode selects whole rows, several at a time, as the scaling buttons
    // need.
    if (DataGrid->selectionMode() != selection) {
        DataGrid->setSelectionMode(selection);
        DataGrid->setSelectionBehavior(f.GridEditMode ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
        DataGrid->setEditTriggers(f.GridEditMode ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                                 : QAbstractItemView::NoEditTriggers);
    }
    const int current = f.DataGrid.CurrentRow - 1;
    // The cursor follows the state only after a refill, so a plain refresh leaves the user's
    // selection and scroll position alone. CurrentRow 1 is view row 0; a CurrentRow of 0 gives -1
    // and is skipped, as is a row past the end.
    if (refilled && current >= 0 && current < gridModel_->rowCount()) {
        DataGrid->setCurrentIndex(gridModel_->index(current, 1));
        DataGrid->scrollTo(gridModel_->index(current, 1));
    }
}

// Takes a price file for one of the five boxes. The box gets just the name, while the folder goes
// to the single DpacInDir, so the last choice sets the folder for all five. Cancelling leaves the
// state untouched.
void TDpacForm::ChooseDayFile(int box) {
    const int32_t source = Settings.KabukaSourceNo;
    const TLocalSource* src = LocalSource(source);
    std::string dir, name;
    // A source without an entry in the table has a null src and is browsed with an empty filter.
    if (!ChooseIn(LocalSourceFolder(source), src ? src->Filter : "", dir, name)) return;
    DpacFormState.DpacInDir = dir;
    *DayBox(box) = name;
    StoreLocalSourceFolder(source, dir);
    // ChokanDir is also the starting folder of the link and NewCode choosers. The ini file is
    // written only when the chosen folder differs from it, which spares a write for further files
    // from the same place.
    if (dir != Settings.ChokanDir.Str()) {
        Settings.ChokanDir = dir.substr(0, 100);
        WriteMainIni("");
    }
    ShowState();
}

void TDpacForm::ChooseSinyoFile(int box) {
    std::string dir, name;
    // Source 3 starts in the folder shown in the box, the other sources in ChokanDir. The choice
    // then updates both, whichever source is set, and the ini file is not written here. As with
    // the day files, one folder serves all five boxes.
    const std::string start = DpacFormState.SinyoDataSource == 3 ? DpacFormState.SinyoInDir : Settings.ChokanDir.Str();
    if (!ChooseIn(start, "信用ﾃｷｽﾄﾌｧｲﾙ(s*.txt,s*.dat,z*.txt,z*.zip)|s*.txt;S*.DAT;Z*.TXT;Z*.ZIP", dir, name)) return;
    DpacFormState.SinyoInDir = dir;
    Settings.ChokanDir = dir.substr(0, 100);
    *SinyoBox(box) = name;
    ShowState();
}

// Serves the browse buttons of both the margin tab and the link tab, so a choice on either sets
// the input folder and the link file's name together. It starts from ChokanDir but leaves that
// setting as it was.
void TDpacForm::ChooseLinkFile() {
    std::string dir, name;
    if (!ChooseIn(Settings.ChokanDir.Str(), "信用ﾃﾞｰﾀﾌｧｲﾙ(SINYO.DAT)|SINYO.DAT;*.txt;*.zip;*", dir, name)) return;
    DpacFormState.SinyoInDir = dir;
    DpacFormState.LinkFile = name;
    ShowState();
}

void TDpacForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later show events, such as a restore after minimising, must not prepare the state again, or
    // what the user has entered could be lost.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

// The state has to be prepared first, because the page to open and the texts to show are both read
// from it.
void TDpacForm::FormActivate() {
    DpacFormActivate();
    lastTab_ = DpacFormState.ActivePage;
    {
        // lastTab_ already holds the new page and the signal is blocked, so opening on the stored
        // page does not ask DpacFormPageChanging as a user's switch would.
        QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(lastTab_);
    }
    ShowState();
    // The margin and link tabs have a box of their own to start in; any other tab falls back to
    // the first day file. Execute makes the same choice after an error, so the two must be changed
    // together.
    const char* focus = lastTab_ == DpacTabSinyo ? "SinyoFName1" : lastTab_ == DpacTabLink ? "LinkDrive" : "DpacFname1";
    if (auto* e = Control<QLineEdit>(focus)) e->setFocus();
}

// Runs work on the calling thread and returns when it is done, so a caller can read results
// straight afterwards.
void TDpacForm::RunShowingProgress(const std::function<void()>& work) {
    // The work pumps messages as it goes: each pass shows the progress labels it set.
    QTimer live;
    // A zero interval fires on each pass of the event loop, so the labels move only as often as
    // work lets events through. The timer is local and stops when this method is left, also by an
    // exception.
    live.setInterval(0);
    connect(&live, &QTimer::timeout, this, [this] { ShowPrompts(); });
    live.start();
    work();
}

// Runs the job of one tab and acts on its result. The widgets are refreshed before any close, so
// the final prompts are in place. Close accepts the dialog, StayWithError puts the focus on the
// tab's first box for another try, and Stay leaves the focus where it was.
void TDpacForm::Execute(int tab) {
    TDpacExecuteResult result = TDpacExecuteResult::Stay;
    RunShowingProgress([&result, tab] { result = DpacExecute(tab); });
    ShowState();
    if (result == TDpacExecuteResult::Close) {
        accept();
        return;
    }
    if (result == TDpacExecuteResult::StayWithError) {
        const char* focus = tab == DpacTabSinyo ? "SinyoFName1" : tab == DpacTabLink ? "LinkDrive" : "DpacFname1";
        if (auto* e = Control<QLineEdit>(focus)) e->setFocus();
    }
}

void TDpacForm::ShowPrompts() {
    const TDpacFormState& f = DpacFormState;
    auto setLabel = [this](const char* name, const std::string& text) {
        auto* l = Control<QLabel>(name);
        const QString shown = Q(text);
        // During long work this runs on each timer pass, so a text that has not changed is not set
        // again. A missing label is passed over.
        if (l && l->text() != shown) l->setText(shown);
    };
    setLabel("KabukaDataSorceName", f.KabukaDataSorceName);
    setLabel("KabukaKetaFileName", f.KabukaKetaFileName);
    setLabel("QpacFileSize", f.QpacFileSize);
    // Covers the prompts of several tabs, so a caller need not say which job is running. The pairs
    // hold pointers into the state, so building the table copies no text.
    const std::pair<const char*, const std::string*> prompts[] = {
        {"DpacPrompt1", &f.DpacPrompt1},   {"DpacPrompt2", &f.DpacPrompt2},   {"DpacPrompt3", &f.DpacPrompt3},
        {"SinyoPrompt1", &f.SinyoPrompt1}, {"SinyoPrompt2", &f.SinyoPrompt2}, {"SinyoPrompt3", &f.SinyoPrompt3},
        {"LinkPrompt1", &f.LinkPrompt1},   {"LinkPrompt2", &f.LinkPrompt2},
        {"UpacPrompt1", &f.UpacPrompt1},   {"UpacPrompt2", &f.UpacPrompt2},
        {"UpacListPrompt", &f.UpacListPrompt}, {"lbPrompt", &f.lbPrompt},
        {"MakeNewSinyoDataPrompt", &f.MakeNewSinyoDataPrompt}};
    // A new prompt needs a label with the same object name and an entry in this table; without the
    // entry its text stays in the state unseen.
    for (const auto& [name, text] : prompts) setLabel(name, *text);
}

void TDpacForm::ShowState() {
    const TDpacFormState& f = DpacFormState;
    for (const TEditBinding& b : edits_) {
        const QString text = Q(*b.Field);
        // Only a differing text is written, because setText would move the cursor of the box being
        // typed in to the end.
        if (b.Edit->text() != text) b.Edit->setText(text);
    }
    ShowPrompts();
    {
        // Without the blockers, setting an index would look like a user's choice: the handlers
        // would select a source or file again and call ShowState from inside itself.
        QSignalBlocker a(KabukaDataFrom), b(SinyoDataSource), c(SinyoFileNo);
        // A file number outside 0 to 2 shows as no choice, which Qt writes as -1. A negative price
        // source shows the blank entry at index 5, the reverse of the mapping in the combo's
        // handler.
        SinyoFileNo->setCurrentIndex(f.SinyoFileNo >= 0 && f.SinyoFileNo < 3 ? f.SinyoFileNo : -1);
        KabukaDataFrom->setCurrentIndex(f.KabukaDataFrom >= 0 ? f.KabukaDataFrom : 5);
        SinyoDataSource->setCurrentIndex(f.SinyoDataSource);
    }
    const std::pair<const char*, bool> checks[] = {{"CalcRankF", f.CalcRankF},
                                                   {"TorakuRatio", f.TorakuRatio},
                                                   {"TanikabuDekidaka", f.TanikabuDekidaka},
                                                   {"SijoCheckBox", f.SijoCheckBox},
                                                   {"NotAddTaishoMeishoGaikoku", f.NotAddTaishoMeishoGaikoku}};
    // Blocked, so that only a user's click stores a check state into the settings.
    for (const auto& [name, on] : checks)
        if (auto* c = Control<QCheckBox>(name)) {
            QSignalBlocker block(c);
            c->setChecked(on);
        }
    // Comes last and brings the correction tab along, so one ShowState call is enough after an
    // action on any tab.
    ShowCorrection();
}

void TDpacForm::BuildUsaAddPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    // Only the execute button acts: the add takes its inputs from the add page's boxes.
    auto* group = new QGroupBox(Q("UPACﾌｧｲﾙへの株価ﾃﾞｰﾀの追加。"), page);
    auto* g = new QGridLayout(group);
    const char* const boxes[] = {"ﾃﾞｲﾚｸﾄﾘｰ -----------------", "ｴﾗｰ出力先(UPACERR.LST) ", "書込先ﾌｧｲﾙ (ex. U**) ----"};
    // The first two boxes are read-only, the third can be typed in. Their buttons are UpacBtn1 to
    // UpacBtn3.
    for (int i = 0; i < 3; ++i) {
        g->addWidget(NamedLabel(group, boxes[i]), i, 0);
        auto* e = new QLineEdit(group);
        e->setReadOnly(i < 2);
        g->addWidget(e, i, 1);
        g->addWidget(NamedButton(group, ("UpacBtn" + std::to_string(i + 1)).c_str(), "参照"), i, 2);
    }
    g->addWidget(NamedLabel(group, "", "UpacFileSize"), 2, 3);
    g->addWidget(NamedLabel(group, "下記ﾌｧｲﾙの指定は必ず参照ﾎﾞﾀﾝで選んで下さい。"), 3, 0, 1, 4);
    g->addWidget(NamedLabel(group, "ソースにより圧縮ファイルの指定も可能です。"), 4, 0, 1, 4);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        g->addWidget(NamedLabel(group, i == 0 ? "追加ﾃﾞｰﾀの日付１ (ex 040120) " : "      〃    "), 5 + i, 0);
        auto* e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(("UpacFname" + n).c_str()));
        g->addWidget(e, 5 + i, 1);
        // Continues the button numbers from the loop above: the first three rows get UpacBtn4 to
        // UpacBtn6, and the last two get no button.
        if (i < 3) g->addWidget(NamedButton(group, ("UpacBtn" + std::to_string(i + 4)).c_str(), "参照"), 5 + i, 2);
    }
    g->addWidget(NamedLabel(group, "", "UpacPrompt1"), 10, 0, 1, 4);
    g->addWidget(NamedLabel(group, "", "UpacPrompt2"), 11, 0, 1, 4);
    g->addWidget(NamedButton(group, "UpacClearBtn", "ﾌｧｲﾙ名全消去"), 12, 2);
    v->addWidget(group);
    auto* checks = new QHBoxLayout;
    checks->addWidget(Check(page, "UpacCalcRank", "株価のﾗﾝｷﾝｸﾞ計算"));
    checks->addWidget(Check(page, "UpacTorakuRatio", "騰落ﾚｼｵ"));
    v->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NamedButton(page, "UpacDataHpBtn", "ﾃﾞｰﾀＨＰ"));
    auto* ok = NamedButton(page, "UpacOKBtn", "実行");
    ok->setDefault(true);
    auto* end = NamedButton(page, "UpacCancelBtn", "終り");
    buttons->addWidget(ok);
    buttons->addWidget(end);
    v->addLayout(buttons);
    v->addStretch();
    connect(ok, &QPushButton::clicked, this, [this] {
        // The bar sits on the price add page and is found by name across the whole window.
        if (auto* bar = Control<QProgressBar>("ProgressBar1")) bar->setVisible(false);
        // Called directly and not through Execute, so no timer refreshes the labels meanwhile;
        // ShowState brings them up to date when the add is done.
        const TDpacExecuteResult result = DpacExecute(DpacTabUsaAdd);
        ShowState();
        // accept comes first, so the dialog is already hidden when the main window is repainted.
        // Any other result, Stay as well as StayWithError, puts the focus on the first date box.
        if (result == TDpacExecuteResult::Close) {
            accept();
            MainWindowServices().RepaintMainWindow();
        } else if (auto* e = Control<QLineEdit>("UpacFname1")) {
            e->setFocus();
        }
    });
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
}

void TDpacForm::BuildUsaListPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->addWidget(NamedLabel(page, "米株ﾘｽﾄ(Upac.lst)は、EODﾃﾞｰﾀのｼﾝﾎﾞﾙﾘｽﾄ Nasdaq.txt と NYSE.txt から作成します。"));
    // Both folders are looked up once, while the page is built, so a later change shows here only
    // when the window is made anew.
    v->addWidget(NamedLabel(page, ("元フォルダー           " + UsaSymbolFolder()).c_str()));
    v->addWidget(NamedLabel(page, ("作成先フォルーダー  " + UsaListFolder()).c_str()));
    auto* prompt = NamedLabel(page, "", "UpacListPrompt");
    v->addWidget(prompt);
    auto* buttons = new QHBoxLayout;
    auto* ok = NamedButton(page, "UpacListOKBtn", "実行");
    auto* end = NamedButton(page, "UpacListCancelBtn", "終り");
    buttons->addWidget(ok);
    buttons->addWidget(end);
    v->addLayout(buttons);
    v->addStretch();
    connect(ok, &QPushButton::clicked, this, [this, prompt] {
        // Each line goes to the state as well as to the label, so that a later ShowPrompts does
        // not put an older text back. repaint shows it before the event loop gets its next turn.
        MakeUPacList([prompt](const std::string& line) {
            DpacFormState.UpacListPrompt = line;
            prompt->setText(Q(line));
            prompt->repaint();
        });
        accept();
    });
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
}

void TDpacForm::BuildNewCodePage(QWidget* page) {
    TDpacFormState& f = DpacFormState;
    auto* v = new QVBoxLayout(page);
    for (const char* note : {"[注]  H971010.DATなどに含まれる不明ｺｰﾄﾞ(******)、を明日の朝刊などの",
                             "       既知のH****.DATから調べ、NewCode.Logに追加する。",
                             "両ﾌｧｲﾙ名共 971010 などの日付のみ入力すること）",
                             "NewCode.Logは、ｺｰﾄﾞ表を作るﾂｰﾙの入力になります。",
                             "正しいｺｰﾄﾞは参照ﾌｧｲﾙ(とその組のN/Hﾌｧｲﾙ)から取ります。"})
        v->addWidget(NamedLabel(page, note));
    auto* g = new QGridLayout;
    // One row of the table below. Field points into the global form state and the other members at
    // string literals, so the pointers outlast this method although the table does not.
    struct TBox {
        const char* Name;
        const char* Label;
        std::string* Field;
        const char* Filter;
    };
    const TBox boxes[] = {
        {"SanshoFname", "正しい銘柄名の入ったﾌｧｲﾙ名 (H980202.DAT) -", &f.SanshoFname,
         "参照旧株価ﾌｧｲﾙ(H*.DAT/N*.DAT)|H*.DAT;N*.DAT;N*.*"},
        {"KensakuFname", "不明な銘柄名が含まれるﾌｧｲﾙ名 (H980203.DAT) -", &f.KensakuFname,
         "検索新株価ﾌｧｲﾙ(H*.DAT/N*.DAT)|H*.DAT;N*.*"},
        {"NewCodeFname", "出力先ﾌｧｲﾙ名(NewCode.Log) -", &f.NewCodeFname, "出力ﾌｧｲﾙ(NewCode.DAT)|NewCode.DAT;*.*"},
    };
    for (int i = 0; i < 3; ++i) {
        const TBox& box = boxes[i];
        g->addWidget(NamedLabel(page, box.Label), i, 0);
        // Paths: the letter case of a Linux path matters, so the text stays as typed.
        g->addWidget(BindEdit(page, box.Name, box.Field, Keep), i, 1);
        auto* browse = NamedButton(page, ("NewCodeBtn" + std::to_string(i + 1)).c_str(), "参照");
        g->addWidget(browse, i, 2);
        // The two members are copied into the lambda, because box refers to the local table, which
        // is gone when the button is clicked.
        connect(browse, &QPushButton::clicked, this, [this, field = box.Field, filter = box.Filter] {
            TFileRequest request;
            request.Folder = Q(Settings.ChokanDir.Str());
            request.Filter = DialogFilter(filter);
            // The whole path is kept, not just the name as on the price and margin tabs, so the
            // three files may lie in different folders.
            const std::string chosen = ChooseFile(request);
            if (chosen.empty()) return;
            *field = chosen;
            ShowState();
        });
    }
    v->addLayout(g);
    auto* prompt = NamedLabel(page, "", "lbPrompt");
    v->addWidget(prompt);
    auto* buttons = new QHBoxLayout;
    auto* ok = NamedButton(page, "BitBtn1", "実行");
    ok->setDefault(true);
    auto* end = NamedButton(page, "NewCodeCancelBtn", "終り");
    buttons->addWidget(ok);
    buttons->addWidget(end);
    v->addLayout(buttons);
    v->addStretch();
    connect(ok, &QPushButton::clicked, this, [this, prompt] {
        const TDpacFormState& s = DpacFormState;
        // The callback sets state and label together, as on the list page, and repaints at once.
        // The window closes only if the call returns true; otherwise it stays open with the three
        // paths as they were, ready for another try.
        const bool close = WriteNewCodeLog(s.SanshoFname, s.KensakuFname, s.NewCodeFname, [prompt](const std::string& name) {
            DpacFormState.lbPrompt = name;
            prompt->setText(Q(name));
            prompt->repaint();
        });
        if (close) accept();
    });
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
}
