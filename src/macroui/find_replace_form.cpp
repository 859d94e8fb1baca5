/*
 * Builds a dialog with a replace page and a find page and shows just the one that FindDialogMode
 * asks for. Each showing empties the texts and sets the options anew; OK gathers the widgets into
 * a TFindReplaceAnswer for AcceptFindReplace, and Cancel goes through CancelFindReplace. The state
 * is held by reference, so it must outlive the dialog.
 */
#include "macroui/find_replace_form.h"

#include "platform/text_codec.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

// Label and edit are created without a parent. The grid already belongs to a page when this is
// called, so adding them makes the page their owner.
QLineEdit* AddEdit(QGridLayout* grid, int row, const char* label, const char* name) {
    grid->addWidget(new QLabel(Q(label)), row, 0);
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    grid->addWidget(edit, row, 1);
    return edit;
}

QCheckBox* AddCheck(QGridLayout* grid, int row, const char* caption, const char* name) {
    auto* box = new QCheckBox(Q(caption));
    box->setObjectName(QString::fromLatin1(name));
    // The box carries its own caption, so it goes into column 1 under the edits and column 0 stays
    // empty.
    grid->addWidget(box, row, 1);
    return box;
}

}  // namespace

TUserChartSubForm::TUserChartSubForm(TFindReplaceState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("UserChartSubForm"));
    setWindowTitle(Q("マクロの検索・置換"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // The replace page has to be added first, because FormActivate and OKBtnClick address the
    // pages by index: 0 is replace, 1 is find.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* replace = new QGridLayout(TabSheet2);
    OrgReplaceStr = AddEdit(replace, 0, "検索文字列", "OrgReplaceStr");
    ReplaceStr = AddEdit(replace, 1, "置換文字列", "ReplaceStr");
    checkWord = AddCheck(replace, 2, "ワード単位の置換", "checkWord");
    CheckReplace = AddCheck(replace, 3, "置換動作の確認", "CheckReplace");
    CheckReplaceArea = AddCheck(replace, 4, "選択エリアのみ", "CheckReplaceArea");
    replace->addWidget(new QLabel(Q("大文字、小文字の区分はありません。")), 5, 0, 1, 2);
    PageControl1->addTab(TabSheet2, Q("置換"));

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* find = new QGridLayout(TabSheet1);
    FindStr = AddEdit(find, 0, "検索文字列", "FindStr");
    CheckFindWord = AddCheck(find, 1, "ワード単位の検索", "CheckFindWord");
    find->addWidget(new QLabel(Q("大文字、小文字の区分はありません。")), 2, 0, 1, 2);
    // The find page has fewer rows than the replace page; the empty row 3 takes up the spare
    // height and keeps the others at the top.
    find->setRowStretch(3, 1);
    PageControl1->addTab(TabSheet1, Q("検索"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // As the default button it is pressed by Enter while an edit has the focus.
    OKBtn->setDefault(true);
    EndBtn = new QPushButton(Q("ｷｬﾝｾﾙ"), this);
    EndBtn->setObjectName(QStringLiteral("EndBtn"));
    buttons->addWidget(OKBtn);
    buttons->addWidget(EndBtn);
    layout->addLayout(buttons);

    // The two whole-word options are one option shown on both pages.
    connect(checkWord, &QCheckBox::toggled, CheckFindWord, &QCheckBox::setChecked);
    // The two connections do not chase each other, because setChecked emits toggled only when the
    // check state really changes.
    connect(CheckFindWord, &QCheckBox::toggled, checkWord, &QCheckBox::setChecked);
    connect(OKBtn, &QPushButton::clicked, this, &TUserChartSubForm::OKBtnClick);
    connect(EndBtn, &QPushButton::clicked, this, &TUserChartSubForm::EndBtnClick);
}

// Setting up on show, and not in the constructor, lets the same form object be opened again with
// the mode the state holds by then.
void TUserChartSubForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TUserChartSubForm::FormActivate() {
    // Any mode other than 1 opens the find page.
    const bool replacing = state_.FindDialogMode == 1;
    PageControl1->setTabVisible(0, replacing);
    PageControl1->setTabVisible(1, !replacing);
    // The page is chosen after the visibility is set, since hiding the current tab can make the
    // tab widget switch pages by itself.
    PageControl1->setCurrentIndex(replacing ? 0 : 1);
    checkWord->setChecked(state_.WholeWord);
    CheckReplace->setChecked(state_.ConfirmReplace);
    CheckReplaceArea->setChecked(state_.ReplaceInSelection);
    OrgReplaceStr->clear();
    ReplaceStr->clear();
    FindStr->clear();
    // Whole-word search is preset on every opening.
    checkWord->setChecked(true);
    (replacing ? OrgReplaceStr : FindStr)->setFocus();
}

void TUserChartSubForm::OKBtnClick() {
    TFindReplaceAnswer answer;
    // The page on view decides which texts AcceptFindReplace looks at; the edits of the hidden
    // page are passed along but not used.
    answer.ReplacePage = PageControl1->currentIndex() == 0;
    answer.FindStr = FromQt(FindStr->text());
    answer.OrgReplaceStr = FromQt(OrgReplaceStr->text());
    answer.ReplaceStr = FromQt(ReplaceStr->text());
    answer.WholeWord = answer.ReplacePage ? checkWord->isChecked() : CheckFindWord->isChecked();
    answer.ConfirmReplace = CheckReplace->isChecked();
    answer.ReplaceInSelection = CheckReplaceArea->isChecked();
    AcceptFindReplace(state_, answer);
    accept();
}

void TUserChartSubForm::EndBtnClick() {
    // The texts are emptied before the dialog ends, so the opener finds them empty once it regains
    // control.
    CancelFindReplace(state_);
    reject();
}
