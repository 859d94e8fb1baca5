/*
 * Runs the name search from typed text to chosen issue. The constructor builds the widgets and
 * loads the stored words and input mode through FormCreate; the first show then fills the box from
 * MainState.SearchText and searches at once if it holds text. Button1Click lists the matches, and
 * SearchBoxDblClick hands the picked line to ChooseSearchResult, remembers the word and closes.
 * MainState and the ini file carry text, words and mode from one dialog to the next. Closing
 * passes through done, which saves them once.
 */
#include "lists/search_form.h"

#include "core/kensaku_ini.h"
#include "core/sjis_text.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Captions take the same ToQt route as the data strings, so the literals must be in the encoding
// that ToQt reads.
QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter in the search box searches; no button takes it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

TSearchForm::TSearchForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(Q("銘柄検索"));
    Label1 = new QLabel(Q("銘柄名の一部(ex. 日本,ソフト,証券など)を入力してください。"), this);
    Label2 = new QLabel(Q("チャート画面のコード窓でも直接銘柄検索が可能です。"), this);
    SearchName = new QComboBox(this);
    SearchName->setObjectName(QStringLiteral("SearchName"));
    SearchName->setEditable(true);
    // An editable combo box brings its own completer, which would extend typed text to a
    // remembered word and so change what is searched.
    SearchName->setCompleter(nullptr);
    // Enter would otherwise add the typed text as an item; the items are to mirror Words, which
    // ShowWords lists.
    SearchName->setInsertPolicy(QComboBox::NoInsert);
    SearchName->setMinimumWidth(260);
    SearchBox = new QListWidget(this);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->setMinimumSize(420, 240);
    OKBtn = NewButton(this, "OKBtn", "OK");
    Button1 = NewButton(this, "Button1", "検索");
    BitBtn1 = NewButton(this, "BitBtn1", "ｷｬﾝｾﾙ");
    InputHira = new QCheckBox(Q("漢字(ひらがな)"), this);
    InputHira->setObjectName(QStringLiteral("InputHira"));
    InputKata = new QCheckBox(Q("漢字(カタカナ）"), this);
    InputKata->setObjectName(QStringLiteral("InputKata"));

    auto* top = new QHBoxLayout;
    top->addWidget(SearchName, 1);
    top->addWidget(Button1);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(InputHira);
    boxes->addWidget(InputKata);
    boxes->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addWidget(SearchBox, 1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(InputHira, &QCheckBox::clicked, this, [this] { InputHiraClick(); });
    connect(InputKata, &QCheckBox::clicked, this, [this] { InputKataClick(); });
    connect(SearchName->lineEdit(), &QLineEdit::returnPressed, this, [this] { Button1Click(); });
    connect(SearchName, &QComboBox::activated, this, [this](int item) { SearchNameSelect(item); });
    // A single click already chooses: both signals lead to the same handler.
    connect(SearchBox, &QListWidget::itemClicked, this, [this] { SearchBoxDblClick(); });
    connect(SearchBox, &QListWidget::itemDoubleClicked, this, [this] { SearchBoxDblClick(); });
    FormCreate();
}

void TSearchForm::FormCreate() {
    const TSearchNameSettings stored = ReadSearchNameSettings(KensakuIniFileName());
    Words = stored.Words;
    ShowWords();
    SearchName->setEditText(QString());
    InputHira->setChecked(false);
    InputKata->setChecked(false);
    // The boxes were cleared above, so at most one ends up checked, and both stay empty for mode
    // 0.
    switch (stored.ImeMode) {
        case 0: ImeMode = TImeMode::None; break;
        case 1: ImeMode = TImeMode::Hiragana; InputHira->setChecked(true); break;
        case 2: ImeMode = TImeMode::Katakana; InputKata->setChecked(true); break;
        // Any other stored number gives Hiragana like 1, but leaves both boxes unchecked.
        default: ImeMode = TImeMode::Hiragana; break;  // the design mode
    }
}

// Rebuilds the items from Words without losing the typed text. Clearing the combo box, adding its
// first item and resetting the index each change the edit text, so it is saved first and put back
// last.
void TSearchForm::ShowWords() {
    const QString text = SearchName->currentText();
    SearchName->clear();
    for (const std::string& word : Words) SearchName->addItem(ToQt(word));
    SearchName->setCurrentIndex(-1);
    SearchName->setEditText(text);
}

void TSearchForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog appears; the start text is to be set and searched
    // only the first time.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TSearchForm::FormActivate() {
    const std::string text(TrimBlanks(MainState.SearchText));
    SearchName->setEditText(ToQt(text));
    if (!text.empty()) Button1Click();
    SearchName->setFocus();
}

void TSearchForm::Button1Click() {
    // Exceptions end here because Qt does not support them leaving a slot. The list then keeps
    // whatever was added before the failure.
    try {
        const std::string text = FromQt(SearchName->currentText());
        // An empty text leaves the earlier results standing, since the list is cleared only after
        // this test.
        if (text.empty()) return;
        SearchBox->clear();
        for (const std::string& line : SearchMeigaraNames(text)) SearchBox->addItem(ToQt(line));
    } catch (...) {
    }
}

void TSearchForm::SearchNameSelect(int item) {
    if (item < 0 || item >= SearchName->count()) return;
    const QString word = SearchName->itemText(item);
    SearchName->setEditText(word);
    if (!word.isEmpty()) Button1Click();
}

void TSearchForm::SearchBoxDblClick() {
    try {
        const std::string text = FromQt(SearchName->currentText());
        QListWidgetItem* line = SearchBox->currentItem();
        // A list can have a current item that is not selected, for example after it gains focus,
        // so being current is not enough to count as a choice.
        if (text.empty() || line == nullptr || !line->isSelected()) return;
        // A refused line keeps the dialog open and its word is not remembered.
        if (!ChooseSearchResult(FromQt(line->text()))) return;
        // Words must be updated before accept, because accept leads through done to FormClose,
        // which writes them to the ini file.
        RememberSearchWord(Words, text);
        ShowWords();
        accept();
    } catch (...) {
    }
}

void TSearchForm::OKBtnClick() {
    try {
        // OK with an empty box closes as accepted but with index 0, so callers must look at
        // MeigaraIndex and not only at the dialog result.
        if (SearchName->currentText().isEmpty()) {
            MainState.MeigaraIndex = 0;
            accept();
            return;
        }
        QListWidgetItem* line = SearchBox->currentItem();
        // With no line picked, OK acts as the search button; a later OK with a selected line
        // chooses it.
        if (line == nullptr || !line->isSelected()) {
            Button1Click();
            return;
        }
        SearchBoxDblClick();
    } catch (...) {
    }
}

void TSearchForm::BitBtn1Click() { reject(); }

// Escape and the window frame arrive here as well as the cancel button, so each of them resets the
// index before the dialog closes.
void TSearchForm::reject() {
    MainState.MeigaraIndex = 0;
    QDialog::reject();
}

void TSearchForm::InputHiraClick() {
    // Unchecking a box leaves ImeMode as it was. Clearing the other box by code emits no clicked
    // signal, so the two handlers do not call each other.
    if (!InputHira->isChecked()) return;
    InputKata->setChecked(false);
    ImeMode = TImeMode::Hiragana;
}

void TSearchForm::InputKataClick() {
    if (!InputKata->isChecked()) return;
    InputHira->setChecked(false);
    ImeMode = TImeMode::Katakana;
}

void TSearchForm::FormClose() {
    // FormActivate of the next dialog starts from this text, which is trimmed and then cut with a
    // limit of 20.
    MainState.SearchText = ShortText(TrimBlanks(FromQt(SearchName->currentText())), 20);
    WriteSearchNameSettings(KensakuIniFileName(), Words, ImeMode);
}

void TSearchForm::done(int result) {
    // closed_ is never reset, so one dialog object saves once, just as activated_ lets it start
    // once.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}
