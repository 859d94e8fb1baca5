/*
 * Runs a two-page dialog around a single TMakeQpacState, one page converting DPAC files and the
 * other adding text data again. State does not follow the typing: ReadBoxes copies the re-add
 * boxes into it, an action works on it, and ShowState writes it back to the widgets, which are
 * found by object name. The constructor builds the widgets, has MakeQpacFormCreate prepare State
 * and then shows it; the destructor makes the matching MakeQpacFormDestroy call.
 */
#include "controls/make_qpac_form.h"

#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "data/data_paths.h"
#include "platform/text_codec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TMakeQpacForm* MakeQpacForm = nullptr;

namespace {

QString Q(const std::string& cp932) { return ToQt(cp932); }

QLineEdit* Edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

}  // namespace

TMakeQpacForm::TMakeQpacForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MakeQpacForm"));
    setWindowTitle(Q("DPACファイルからQPACファイルを作成します。"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    auto* convert = new QWidget(PageControl1);
    convert->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(convert, Q("DPACのQPACへの変換"));
    auto* g = new QGridLayout(convert);
    g->addWidget(NamedLabel(convert, "DPACﾌｫﾙﾀﾞｰ"), 0, 0);
    g->addWidget(NamedLabel(convert, "", "DpacDir"), 0, 1);
    g->addWidget(Edit(convert, "DpacFolder"), 0, 2);
    g->addWidget(NamedLabel(convert, "QPACﾌｫﾙﾀﾞｰ"), 1, 0);
    g->addWidget(NamedLabel(convert, "", "QpacDir"), 1, 1);
    g->addWidget(Edit(convert, "QpacFolder"), 1, 2);
    g->addWidget(NamedLabel(convert, "HDに、100Ｍバイト程度の空きが必要です。"), 2, 0, 1, 3);
    g->addWidget(NamedLabel(convert, "", "Prompt1"), 3, 0, 1, 3);
    // The row below the last used one takes the spare height, which keeps the fields together at
    // the top.
    g->setRowStretch(4, 1);

    auto* readd = new QWidget(PageControl1);
    readd->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(readd, Q("QPACへのﾃﾞｰﾀ再追加"));
    auto* r = new QGridLayout(readd);
    r->addWidget(NamedLabel(readd, "使用出来るﾃﾞｰﾀは、PC-VANﾃｷｽﾄ・ﾌｫｰﾏｯﾄのみです。"), 0, 0, 1, 3);
    r->addWidget(NamedLabel(readd, "開始日付(yymmdd)"), 1, 0);
    r->addWidget(Edit(readd, "StartDate"), 1, 1);
    r->addWidget(NamedLabel(readd, "ﾃｷｽﾄﾌｫﾙﾀﾞｰ"), 2, 0);
    r->addWidget(Edit(readd, "TextDir"), 2, 1);
    auto* browse = NamedButton(readd, "BitBtn3", "参照");
    r->addWidget(browse, 2, 2);
    r->addWidget(NamedLabel(readd, "ｺｰﾄﾞ(省略可)"), 3, 0);
    r->addWidget(Edit(readd, "AddCode"), 3, 1);
    r->addWidget(NamedLabel(readd, "市場(省略可)"), 4, 0);
    r->addWidget(Edit(readd, "AddSijo"), 4, 1);
    r->addWidget(NamedLabel(readd, "", "Prompt2"), 5, 0, 1, 3);
    r->addWidget(NamedLabel(readd, "", "Lbl"), 6, 0, 1, 3);
    r->setRowStretch(7, 1);

    auto* buttons = new QHBoxLayout;
    auto* ok = NamedButton(this, "OKBtn", "実行");
    // Enter in an edit box presses the default button, so it starts the active page.
    ok->setDefault(true);
    auto* cancel = NamedButton(this, "BitBtn2", "ｷｬﾝｾﾙ");
    Q00Btn = NamedButton(this, "Q00Btn", "Q00");
    buttons->addWidget(Q00Btn);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TMakeQpacForm::OKBtnClick);
    // Cancel goes straight to reject: the boxes are not read and no action runs.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Q00Btn, &QPushButton::clicked, this, &TMakeQpacForm::Q00BtnClick);
    connect(browse, &QPushButton::clicked, this, [this] {
        TFileRequest request;
        request.PickFolder = true;
        request.Caption = Q("フォルダーの選択");
        request.Folder = Control<QLineEdit>("TextDir")->text();
        const std::string chosen = ChooseFile(request);
        // An empty result means no folder was chosen; State and the boxes stay untouched.
        if (chosen.empty()) return;
        // ShowState rewrites the edit boxes from State, so a date or code typed before browsing
        // would be lost if it were not read first.
        ReadBoxes();
        // Has to come after ReadBoxes, which sets TextDir from the old text of the box.
        State.TextDir = chosen;
        ShowState();
    });

    // The widgets must exist and State must be prepared before ShowState can fill the window.
    MakeQpacFormCreate(State);
    ShowState();
    resize(560, 300);
}

TMakeQpacForm::~TMakeQpacForm() {
    MakeQpacFormDestroy();
    // Cleared only if it still names this window, so another instance's pointer survives.
    if (MakeQpacForm == this) MakeQpacForm = nullptr;
}

void TMakeQpacForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events also arrive when a minimized window is restored. The flag keeps such an event
    // from switching back to the first page and clearing the prompt.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

// Resets the page and the second prompt, and shows the Q00 button only in a developer run.
// ShowState comes last so that the cleared prompt reaches its label.
void TMakeQpacForm::FormActivate() {
    PageControl1->setCurrentIndex(0);
    State.Prompt2.clear();
    Q00Btn->setVisible(IsDeveloperRun());
    ShowState();
}

// Call this before an action uses State or before ShowState rewrites the boxes. The text is taken
// as typed, without trimming.
void TMakeQpacForm::ReadBoxes() {
    State.StartDate = FromQt(Control<QLineEdit>("StartDate")->text());
    State.TextDir = FromQt(Control<QLineEdit>("TextDir")->text());
    State.AddCode = FromQt(Control<QLineEdit>("AddCode")->text());
    State.AddSijo = FromQt(Control<QLineEdit>("AddSijo")->text());
}

void TMakeQpacForm::OKBtnClick() {
    ReadBoxes();
    if (PageControl1->currentIndex() == 0) {
        auto* prompt = Control<QLabel>("Prompt1");
        // The callback shows the progress text during the conversion. setText alone only schedules
        // painting for the event loop, which does not run while this handler is busy, so repaint
        // draws the label at once.
        ConvertDpacRange(State, [this, prompt] {
            prompt->setText(Q(State.Prompt1));
            prompt->repaint();
        });
    } else {
        ReAddTextDayFiles(State);
    }
    ShowState();
    accept();
}

// Unlike OKBtnClick, this leaves the window open, so the texts that the action put into State can
// be read.
void TMakeQpacForm::Q00BtnClick() {
    ReadBoxes();
    MakeQ00FromOldData(State);
    ShowState();
}

// The tables pair object names with pointers into State, so adding a field takes one more row. A
// name without a widget is skipped.
void TMakeQpacForm::ShowState() {
    const std::pair<const char*, const std::string*> labels[] = {
        {"DpacDir", &State.DpacDir}, {"QpacDir", &State.QpacDir}, {"Prompt1", &State.Prompt1},
        {"Prompt2", &State.Prompt2}, {"Lbl", &State.Lbl}};
    for (const auto& [name, text] : labels)
        if (auto* l = Control<QLabel>(name)) l->setText(Q(*text));
    const std::pair<const char*, const std::string*> edits[] = {
        {"DpacFolder", &State.DpacFolder}, {"QpacFolder", &State.QpacFolder}, {"StartDate", &State.StartDate},
        {"TextDir", &State.TextDir},       {"AddCode", &State.AddCode},       {"AddSijo", &State.AddSijo}};
    for (const auto& [name, text] : edits)
        if (auto* e = Control<QLineEdit>(name)) e->setText(Q(*text));
}
