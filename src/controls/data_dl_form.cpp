/*
 * Builds the download window and couples it to the shared VerupState in both directions. The
 * constructor registers the form as the TVerupServices, so the download logic can call back to
 * repaint the status, add log lines, show the notice or switch the page. The first show runs
 * FormActivate, which fills the boxes and the address from the state; the run and cut-off buttons
 * copy them back through ReadOptions before they call the logic. Closing the dialog goes through
 * done, which saves the settings.
 */
#include "controls/data_dl_form.h"

#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "download/verup_run.h"
#include "platform/text_codec.h"
#include "state/main_window_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

TDataDLForm* DataDLForm = nullptr;

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

// The lowest byte is red: 0x00FF8040 gives red 64, green 128, blue 255. Bits above these 24 are
// ignored.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

struct TBoxRow {
    const char* Name;
    const char* Caption;
    bool TVerupOptions::*Field;
    bool OnConditionsTab;
};

// Row k belongs to Boxes[k], so the order here must stay the one given in the header. The rows
// also appear in this order on their tab, seven on the settings tab and six on the conditions tab.
const TBoxRow kBoxes[] = {
    {"ExeData", "実行ファイル", &TVerupOptions::ExeData, false},
    {"KabuData", "株データ", &TVerupOptions::KabuData, false},
    {"SinyoData", "信用データ", &TVerupOptions::SinyoData, false},
    {"ShohinData", "商品データ", &TVerupOptions::ShohinData, false},
    {"KigyoData", "企業データ", &TVerupOptions::KigyoData, false},
    {"TextData", "テキストデータ", &TVerupOptions::TextData, false},
    {"CheckDate", "日付のﾁｪｯｸをする(ＯＦＦで、日付ﾁｪｯｸをせずＤＬ)。", &TVerupOptions::CheckDate, false},
    {"SkipPromptDLMessage", "DL確認のメッセージを省略する。", &TVerupOptions::SkipPromptDLMessage, true},
    {"DeleteTempFolder", "展開後の一時ﾌｫﾙﾀﾞｰは削除する($QuelbaTempDir$)。",
     &TVerupOptions::DeleteTempFolder, true},
    {"CutOffInterNet", "ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ終了後インタネットを切断する。", &TVerupOptions::CutOffInterNet,
     true},
    {"UseQuelbaIniFile", "環境ﾌｧｲﾙ(Quelba.ini)は、現在使用中のものを使用",
     &TVerupOptions::UseQuelbaIniFile, true},
    {"UseSimulation", "ｼﾐｭﾚｰｼｮﾝ条件は現在のファイルを使用", &TVerupOptions::UseSimulation, true},
    {"UseMeigaraList", "銘柄ﾘｽﾄと桁ﾌｧｲﾙは現在のﾌｧｲﾙを使用", &TVerupOptions::UseMeigaraList, true},
};
// Guards the number of rows only; a changed order would still compile.
static_assert(std::size(kBoxes) == std::tuple_size_v<decltype(TDataDLForm::Boxes)>);

}  // namespace

TDataDLForm::TDataDLForm(QWidget* parent) : QDialog(parent) {
    DataDLForm = this;
    setWindowTitle(Q("QuelbaHPからのデータDL"));
    VerupFormCreate();
    SetVerupServices(this);

    auto* main = new QVBoxLayout(this);
    QLabel* label1 = NamedLabel(this, "ＱｕｅｌｂａHPから各種データDLし、追加を行います。", "Label1");
    label1->setToolTip(Q("ログ、お知らせは通信中も見ることが出来ます."));
    main->addWidget(label1);

    PageControl = new QTabWidget(this);
    main->addWidget(PageControl);
    auto* settingsTab = new QWidget;
    auto* conditionsTab = new QWidget;
    auto* settings = new QVBoxLayout(settingsTab);
    auto* conditions = new QVBoxLayout(conditionsTab);
    for (std::size_t k = 0; k < std::size(kBoxes); ++k) {
        Boxes[k] = new QCheckBox(Q(kBoxes[k].Caption), this);
        Boxes[k]->setObjectName(QString::fromLatin1(kBoxes[k].Name));
        (kBoxes[k].OnConditionsTab ? conditions : settings)->addWidget(Boxes[k]);
    }
    auto* address = new QHBoxLayout;
    address->addWidget(NamedLabel(this, "HPｱﾄﾞﾚｽ"));
    HPAddres = new QLineEdit(this);
    HPAddres->setObjectName(QStringLiteral("HPAddres"));
    address->addWidget(HPAddres);
    settings->addLayout(address);
    auto* status = new QHBoxLayout;
    status->addWidget(NamedLabel(this, "DLﾌｧｲﾙ"));
    Prompt = NamedLabel(this, "", "Prompt");
    status->addWidget(Prompt, 1);
    SizePrompt = NamedLabel(this, "", "SizePrompt");
    status->addWidget(SizePrompt);
    settings->addLayout(status);
    PromptBar = new QProgressBar(this);
    PromptBar->setObjectName(QStringLiteral("PromptBar"));
    settings->addWidget(PromptBar);
    settings->addStretch();
    conditions->addStretch();

    ShosaiMemo = new QTextEdit(this);
    ShosaiMemo->setObjectName(QStringLiteral("ShosaiMemo"));
    ShosaiMemo->setReadOnly(true);
    auto* noticeTab = new QWidget;
    auto* notice = new QVBoxLayout(noticeTab);
    notice->addWidget(NamedLabel(this, "下記の内容は、Quelbaﾌｫﾙﾀﾞｰの、Infor.txtに残っています。"));
    InforMemo = new QPlainTextEdit(this);
    InforMemo->setObjectName(QStringLiteral("InforMemo"));
    InforMemo->setReadOnly(true);
    notice->addWidget(InforMemo);
    // ShowPage casts a TVerupPage straight to a tab index, so the order of these four calls must
    // match the values of that enum.
    PageControl->addTab(settingsTab, Q("DLデータの設定"));
    PageControl->addTab(conditionsTab, Q("DL条件"));
    PageControl->addTab(ShosaiMemo, Q("ログ"));
    PageControl->addTab(noticeTab, Q("お知らせ"));

    OKBtn = NamedButton(this, "OKBtn", "実行");
    CanselBtn = NamedButton(this, "CanselBtn", "終り");
    Button1 = NamedButton(this, "Button1", "切断");
    Button1->setToolTip(Q("インターネットの接続を強制切断します。"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CanselBtn);
    main->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CanselBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(HPAddres, &QLineEdit::textChanged, this,
            [](const QString& text) { VerupState.HpAddress = FromQt(text); });
    RepaintStatus();
    resize(620, 440);
}

TDataDLForm::~TDataDLForm() {
    // The child widgets are deleted after this body, so the callbacks are withdrawn while they
    // still exist.
    SetVerupServices(nullptr);
    if (DataDLForm == this) DataDLForm = nullptr;
}

void TDataDLForm::ShowOptions() {
    for (std::size_t k = 0; k < std::size(kBoxes); ++k)
        Boxes[k]->setChecked(VerupState.Options.*kBoxes[k].Field);
    HPAddres->setText(ToQt(VerupState.HpAddress));
}

void TDataDLForm::ReadOptions() {
    for (std::size_t k = 0; k < std::size(kBoxes); ++k)
        VerupState.Options.*kBoxes[k].Field = Boxes[k]->isChecked();
    VerupState.HpAddress = FromQt(HPAddres->text());
}

void TDataDLForm::FormActivate() {
    const bool present = VerupFormActivate();
    // Filled even when the window is about to close: reject leads to done, whose ReadOptions would
    // otherwise overwrite the state with unchecked boxes.
    ShowOptions();
    // This runs inside showEvent, so the rejection is put off until the event loop runs and the
    // show has finished.
    if (!present) QTimer::singleShot(0, this, [this] { reject(); });
}

void TDataDLForm::OKBtnClick() {
    ReadOptions();
    // Disabled for the length of the call, so this button cannot start the run again from within
    // it.
    OKBtn->setEnabled(false);
    VerupOkBtnClick();
    OKBtn->setEnabled(true);
}

void TDataDLForm::Button1Click() {
    ReadOptions();
    VerupCutOffClick();
    reject();
}

void TDataDLForm::RepaintStatus() {
    const TVerupState& s = VerupState;
    Prompt->setText(ToQt(s.Prompt));
    QPalette palette = Prompt->palette();
    palette.setColor(QPalette::WindowText, ToQColor(s.PromptColor));
    Prompt->setPalette(palette);
    SizePrompt->setText(ToQt(s.SizePrompt));
    // A maximum of 0 or less gives the range 0..0, which Qt draws as a busy bar. The position is
    // bounded because setValue ignores values outside the range: position 250 with maximum 200
    // shows 200.
    PromptBar->setRange(0, std::max(s.ProgressMax, 0));
    PromptBar->setValue(std::min(std::max(s.ProgressPos, 0), std::max(s.ProgressMax, 0)));
    // Lets the window repaint while the caller is still working, holding back clicks and keys
    // meanwhile.
    if (isVisible()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TDataDLForm::LogAdded(const TVerupLogLine& line) {
    // Set before append, so the new line takes this colour and earlier ones keep theirs.
    ShosaiMemo->setTextColor(ToQColor(line.Color));
    ShosaiMemo->append(ToQt(line.Text));
}

void TDataDLForm::LogCleared() { ShosaiMemo->clear(); }

void TDataDLForm::ShowNotice() {
    InforMemo->clear();
    for (const std::string& line : VerupState.Notice) InforMemo->appendPlainText(ToQt(line));
}

void TDataDLForm::ShowPage(TVerupPage page) { PageControl->setCurrentIndex(static_cast<int>(page)); }

// Both accept and reject end here, so the settings are saved even when the window is left by "終り".
void TDataDLForm::done(int result) {
    ReadOptions();
    WriteVerupSettings();
    QDialog::done(result);
}

void TDataDLForm::showEvent(QShowEvent* event) {
    // A dialog can be shown again after being hidden; FormActivate must not then overwrite what
    // the user has set in the boxes.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
    QDialog::showEvent(event);
}

void RegisterDataDLForm(QWidget* owner) {
    // owner is captured as a bare pointer, so it must still exist whenever the opener is called.
    RegisterModalForm("TDataDLForm", [owner] {
        auto form = std::make_unique<TDataDLForm>(owner);
        RunModal(*form);
    });
}
