/*
 * Shows the stored display conditions in a dialog and writes them back when it is closed by its
 * button or Escape. LoadJokenFormTexts fills texts_; FormCreate puts the combo box part into the
 * widgets during construction, and FormActivate adds the price range and the indicator rows at the
 * first show. CanselBtnClick runs the other way: it copies the widgets into the same texts_ and
 * passes it to StoreJokenFormTexts.
 */
#include "lists/set_joken_form.h"

#include "platform/text_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& cp932) { return ToQt(cp932); }

// Element 0 is a filler, so the pane number indexes the array directly, as in SisuChk and the
// other pane arrays of the form.
const char* const kPaneCaptions[JokenPaneCount + 1] = {"", "指数１", "指数２", "指数３",
                                                       "指数４", "指数５", "指数６"};
// The label of a pane whose kind names no indicator.
const char kNoIndicator[] = "－－－";

}  // namespace

TSetJokenForm::TSetJokenForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetJokenForm"));
    setWindowTitle(Q("表示条件設定"));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    tabs->addTab(page, Q("条件設定"));

    SijoBox = new QComboBox(page);
    SijoBox->setObjectName(QStringLiteral("SijoBox"));
    GyoshuBox = new QComboBox(page);
    GyoshuBox->setObjectName(QStringLiteral("GyoshuBox"));
    QPalette black = GyoshuBox->palette();
    black.setColor(QPalette::Text, Qt::black);
    black.setColor(QPalette::ButtonText, Qt::black);
    GyoshuBox->setPalette(black);
    Kabuka = new QLineEdit(page);
    Kabuka->setObjectName(QStringLiteral("Kabuka"));

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(Q("市場指定"), page), 0, 0);
    head->addWidget(SijoBox, 0, 1);
    head->addWidget(new QLabel(Q("業種"), page), 1, 0);
    head->addWidget(GyoshuBox, 1, 1);
    head->addWidget(new QLabel(Q("株価範囲"), page), 2, 0);
    head->addWidget(Kabuka, 2, 1);
    head->addWidget(new QLabel(Q("(ex. 500 or 500-1000)"), page), 2, 2);

    auto* sisuGroup = new QGroupBox(Q("設定済指数"), page);
    auto* grid = new QGridLayout(sisuGroup);
    grid->addWidget(new QLabel(Q("以下"), sisuGroup), 0, 2);
    grid->addWidget(new QLabel(Q("以上"), sisuGroup), 0, 3);
    // Grid row 0 holds the headings, so pane k lands in row k. SisuDn sits under "以下" (at or
    // below) and SisuUp under "以上" (at or above).
    for (int k = 1; k <= JokenPaneCount; ++k) {
        SisuChk[k] = new QCheckBox(Q(kPaneCaptions[k]), sisuGroup);
        SisuChk[k]->setObjectName(QStringLiteral("SisuChk%1").arg(k));
        Sisu[k] = new QLabel(Q(kNoIndicator), sisuGroup);
        Sisu[k]->setObjectName(QStringLiteral("Sisu%1").arg(k));
        Sisu[k]->setMinimumWidth(110);
        SisuDn[k] = new QLineEdit(sisuGroup);
        SisuDn[k]->setObjectName(QStringLiteral("SisuDn%1").arg(k));
        SisuUp[k] = new QLineEdit(sisuGroup);
        SisuUp[k]->setObjectName(QStringLiteral("SisuUp%1").arg(k));
        grid->addWidget(SisuChk[k], k, 0);
        grid->addWidget(Sisu[k], k, 1);
        grid->addWidget(SisuDn[k], k, 2);
        grid->addWidget(SisuUp[k], k, 3);
    }

    KensakuOutFname = new QLineEdit(page);
    KensakuOutFname->setObjectName(QStringLiteral("KensakuOutFname"));
    SansyoBtn = new QPushButton(Q("参照"), page);
    SansyoBtn->setAutoDefault(false);
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(Q("ﾃｷｽﾄﾌｧｲﾙへ"), page));
    file->addWidget(KensakuOutFname, 1);
    file->addWidget(SansyoBtn);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(head);
    pageLayout->addWidget(sisuGroup);
    pageLayout->addLayout(file);

    CanselBtn = new QPushButton(Q("終り"), this);
    CanselBtn->setObjectName(QStringLiteral("CanselBtn"));
    // Without this, Enter in a line edit would press the button through QDialog's auto default and
    // so store and close.
    CanselBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CanselBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // The size is taken while both combo boxes are still empty, so the names loaded next don't
    // widen the dialog.
    setFixedSize(sizeHint());

    connect(CanselBtn, &QPushButton::clicked, this, [this] { CanselBtnClick(); });
    FormCreate();
}

void TSetJokenForm::FormCreate() {
    texts_ = LoadJokenFormTexts();
    SijoBox->clear();
    for (const std::string& name : texts_.SijoItems) SijoBox->addItem(Q(name));
    SijoBox->setCurrentIndex(texts_.SijoItem);
    GyoshuBox->clear();
    for (const std::string& name : texts_.GyoshuItems) GyoshuBox->addItem(Q(name));
    // A sector never chosen asks for one; one stored as 0 shows an empty box.
    GyoshuBox->setPlaceholderText(texts_.GyoshuPrompt ? Q("業種選択") : QString());
    // An index of -1 selects nothing, and that is when the placeholder text appears.
    GyoshuBox->setCurrentIndex(texts_.GyoshuItem);
}

void TSetJokenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event also comes when a hidden dialog is shown again; reloading then would drop what
    // the user has typed.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TSetJokenForm::FormActivate() {
    Kabuka->clear();
    KensakuOutFname->clear();
    // The texts are read again, but the combo boxes are left alone and keep what FormCreate set.
    texts_ = LoadJokenFormTexts();
    for (int k = 1; k <= JokenPaneCount; ++k) {
        // An empty label leaves the dashes from the constructor standing.
        if (!texts_.SisuLabel[k].empty()) Sisu[k]->setText(Q(texts_.SisuLabel[k]));
        Sisu[k]->setEnabled(texts_.SisuLabelEnabled[k]);
        SisuDn[k]->setText(Q(texts_.SisuDn[k]));
        SisuUp[k]->setText(Q(texts_.SisuUp[k]));
        SisuChk[k]->setChecked(texts_.SisuChk[k]);
    }
    Kabuka->setText(Q(texts_.Kabuka));
}

// Overwrites just the editable parts of texts_, so the loaded item lists and labels go to the
// store unchanged. The texts are passed on as typed, and a box with no choice gives -1.
void TSetJokenForm::CanselBtnClick() {
    texts_.Kabuka = FromQt(Kabuka->text());
    texts_.SijoItem = SijoBox->currentIndex();
    texts_.GyoshuItem = GyoshuBox->currentIndex();
    for (int k = 1; k <= JokenPaneCount; ++k) {
        texts_.SisuDn[k] = FromQt(SisuDn[k]->text());
        texts_.SisuUp[k] = FromQt(SisuUp[k]->text());
        texts_.SisuChk[k] = SisuChk[k]->isChecked();
    }
    StoreJokenFormTexts(texts_);
    accept();
}

// Escape presses the cancel-kind button "終り", which stores.
void TSetJokenForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // QDialog itself would answer Escape with reject, which stores nothing; the return keeps
        // that from following.
        CanselBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
