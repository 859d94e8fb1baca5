/*
 * Builds a two-page settings dialog, fills it from the view that KabukaDataSubActivate returns,
 * and reports edits to the KabukaDataSub functions. The constructor creates both pages, so
 * FormActivate and ReadView use the widget pointers without null tests. A check box click or a
 * typed folder is reported at once, and the timeout when its button is pressed. On closing, done()
 * collects the controls again through ReadView and hands them over as one view. The modal opener
 * creates the dialog for each showing and calls FormActivate before it runs.
 */
#include "controls/kabuka_data_sub_form.h"

#include "controls/modal_form_opener.h"
#include "controls/named_widgets.h"
#include "platform/file_chooser.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TKabukaDataSubForm* KabukaDataSubForm = nullptr;

namespace {

QString Q(const std::string& cp932) { return ToQt(cp932); }

}  // namespace

TKabukaDataSubForm::TKabukaDataSubForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KabukaDataSubForm"));
    setWindowTitle(Q("株価データの取得と追加の詳細設定"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    auto* settings = new QWidget(PageControl1);
    settings->setObjectName(QStringLiteral("TabSheet1"));
    auto* list = new QWidget(PageControl1);
    list->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(settings, Q("詳細設定"));
    PageControl1->addTab(list, Q("銘柄情報"));
    BuildSettingsPage(settings);
    BuildListPage(list);
    // Must follow both page builders, because it only reaches buttons that exist when it runs.
    NoAutoDefault(this);
}

TKabukaDataSubForm::~TKabukaDataSubForm() {
    // The opener has already put the previous pointer back when its form is destroyed; the test
    // leaves a pointer to another instance alone.
    if (KabukaDataSubForm == this) KabukaDataSubForm = nullptr;
}

void TKabukaDataSubForm::BuildSettingsPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    // The index is the box's identity: the click handler reports it, and Checks in the view uses
    // the same position. The lambda captures it by value because the loop variable is gone by the
    // time of a click.
    for (int32_t i = 0; i < SubCheckBoxCount; ++i) {
        auto* box = new QCheckBox(Q(SubCheckBoxes[i].Caption), page);
        box->setObjectName(QString::fromLatin1(SubCheckBoxes[i].Name));
        // clicked, not toggled: filling the box is no click.
        connect(box, &QCheckBox::clicked, this, [i](bool checked) { KabukaDataSubCheckClick(i, checked); });
        CheckBoxes[i] = box;
        layout->addWidget(box);
    }

    auto* folderRow = new QHBoxLayout;
    KabukaJohoDrive = new QLineEdit(page);
    KabukaJohoDrive->setObjectName(QStringLiteral("KabukaJohoDrive"));
    sashoBtn = NamedButton(page, "sashoBtn", "参照");
    folderRow->addWidget(KabukaJohoDrive, 1);
    folderRow->addWidget(sashoBtn);
    layout->addLayout(folderRow);
    layout->addWidget(NamedLabel(page, "ﾌｫﾙﾀﾞｰ名に日本語、半角ｽﾍﾟｰｽは不可です。", "Label1"));
    // textEdited is emitted for the user's typing but not for setText, so filling the box from
    // code reports no change.
    connect(KabukaJohoDrive, &QLineEdit::textEdited, this,
            [](const QString& text) { KabukaJohoDriveChange(FromQt(text)); });
    connect(sashoBtn, &QPushButton::clicked, this, [this] { sashoBtnClick(); });

    layout->addWidget(NamedLabel(page, "(インターネットが遅い時は、下記を増やしてください。", "Label2"));
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(NamedLabel(page, "タイムアウト", "Label3"));
    TimeoutMiliSec = new QLineEdit(page);
    TimeoutMiliSec->setObjectName(QStringLiteral("TimeoutMiliSec"));
    timeoutRow->addWidget(TimeoutMiliSec);
    BitBtn1 = NamedButton(page, "BitBtn1", "設定");
    timeoutRow->addWidget(BitBtn1);
    timeoutRow->addStretch();
    layout->addLayout(timeoutRow);
    layout->addWidget(NamedLabel(page, "(単位 ミリ デフォルトは 60000)", "Label4"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // No handler is connected to this choice or to the letter boxes below; their values leave the
    // dialog through ReadView when it closes.
    FormatNo = new QComboBox(page);
    FormatNo->setObjectName(QStringLiteral("FormatNo"));
    layout->addWidget(FormatNo);

    auto* group = new QGroupBox(Q("Yahoo注目銘柄株価、取得時の注目銘柄指定"), page);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* letters = new QHBoxLayout(group);
    for (int k = 0; k < 10; ++k) {
        // The array is a terminated one-letter string: k = 0 gives "A" and k = 9 gives "J", so the
        // object names run from CheckA to CheckJ.
        const char letter[] = {static_cast<char>('A' + k), '\0'};
        auto* box = new QCheckBox(QString::fromLatin1(letter), group);
        box->setObjectName(QStringLiteral("Check") + QString::fromLatin1(letter));
        WatchListBoxes[k] = box;
        letters->addWidget(box);
    }
    layout->addWidget(group);
    layout->addStretch();
}

void TKabukaDataSubForm::BuildListPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    DateLabel = NamedLabel(page, "", "DateLabel");
    Prompt = NamedLabel(page, "下記の内容は、下記ファイルへ出力されます。", "Prompt");
    drive = NamedLabel(page, "", "drive");
    MeigaraMemo = new QPlainTextEdit(page);
    MeigaraMemo->setObjectName(QStringLiteral("MeigaraMemo"));
    layout->addWidget(DateLabel);
    layout->addWidget(Prompt);
    layout->addWidget(drive);
    layout->addWidget(MeigaraMemo, 1);
}

void TKabukaDataSubForm::FormActivate() {
    const TKabukaDataSubView v = KabukaDataSubActivate();
    for (int32_t i = 0; i < SubCheckBoxCount; ++i) {
        const QSignalBlocker quiet(CheckBoxes[i]);
        CheckBoxes[i]->setChecked(v.Checks[i]);
    }
    {
        // Clearing and refilling moves the current index by itself, so the signals stay blocked
        // for the whole block. The items must go in before setCurrentIndex, which can only select
        // an existing one.
        const QSignalBlocker quiet(FormatNo);
        FormatNo->clear();
        for (const std::string& item : v.FormatItems) FormatNo->addItem(Q(item));
        FormatNo->setCurrentIndex(v.FormatNo);
    }
    for (int k = 0; k < 10; ++k) {
        const QSignalBlocker quiet(WatchListBoxes[k]);
        WatchListBoxes[k]->setChecked(v.WatchLists[k]);
    }
    {
        const QSignalBlocker quiet(KabukaJohoDrive);
        KabukaJohoDrive->setText(Q(v.KabukaJohoDrive));
    }
    TimeoutMiliSec->setText(Q(v.TimeoutMiliSec));
    drive->setText(Q(v.Drive));
    // Mode 1 shows the settings page alone, mode 2 the list page alone, and any other value shows
    // both. With 0, for example, both flags are true and the settings page is opened.
    const bool settingsPage = v.PageMode != 2;
    const bool listPage = v.PageMode != 1;
    PageControl1->setTabVisible(0, settingsPage);
    PageControl1->setTabVisible(1, listPage);
    PageControl1->setCurrentIndex(settingsPage ? 0 : 1);
    // Only mode 2 writes the date and the issue list; in other modes these widgets keep the
    // contents they had.
    if (v.PageMode == 2) {
        DateLabel->setText(Q(v.DateLabel));
        QStringList lines;
        for (const std::string& line : v.MeigaraMemo) lines << Q(line);
        MeigaraMemo->setPlainText(lines.join(QLatin1Char('\n')));
    }
}

// The text goes over as a string; nothing is converted to a number here.
void TKabukaDataSubForm::BitBtn1Click() { KabukaDataSubStoreTimeout(FromQt(TimeoutMiliSec->text())); }

void TKabukaDataSubForm::sashoBtnClick() {
    TFileRequest request;
    request.PickFolder = true;
    request.Caption = Q("フォルダーの選択");
    request.Folder = KabukaJohoDrive->text();
    const std::string folder = ChooseFile(request);
    // An empty result means that no folder was chosen, so both the box and the setting stay as
    // they were.
    if (folder.empty()) return;
    {
        const QSignalBlocker quiet(KabukaJohoDrive);
        KabukaJohoDrive->setText(Q(folder));
    }
    // setText does not trigger the typed-text handler, so the chosen folder has to be reported
    // explicitly.
    KabukaDataSubFolderChosen(folder);
}

// Fills only the fields the user can edit. PageMode, FormatItems, Drive, DateLabel and MeigaraMemo
// keep the defaults of a new view, so the result must not be taken for a full copy of what
// FormActivate received.
TKabukaDataSubView TKabukaDataSubForm::ReadView() const {
    TKabukaDataSubView v;
    for (int32_t i = 0; i < SubCheckBoxCount; ++i) v.Checks[i] = CheckBoxes[i]->isChecked();
    for (int k = 0; k < 10; ++k) v.WatchLists[k] = WatchListBoxes[k]->isChecked();
    v.TimeoutMiliSec = FromQt(TimeoutMiliSec->text());
    v.FormatNo = FormatNo->currentIndex();
    v.KabukaJohoDrive = FromQt(KabukaJohoDrive->text());
    return v;
}

// QDialog sends accept, reject and the window's close button through done(), so the view is handed
// over however the dialog ends. This happens before the base call hides the window and sets the
// result.
void TKabukaDataSubForm::done(int result) {
    KabukaDataSubClose(ReadView());
    QDialog::done(result);
}

// The global pointer is passed by reference, which lets the opener set it while the dialog runs
// and restore it afterwards.
void RegisterKabukaDataSubForm(QWidget* owner) {
    RegisterActivatedModalForm("TKabukaDataSubForm", owner, KabukaDataSubForm);
}
