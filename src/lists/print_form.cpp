/*
 * Builds the dialog that picks one of ten watch lists and hands its position to PrintWatchList.
 * The box holds A to J at indexes 0 to 9 and a blank entry at 10; with nothing chosen the index is
 * -1, and each of these reaches PrintWatchList unchanged.
 */
#include "lists/print_form.h"

#include "controls/named_widgets.h"
#include "lists/watch_list_print.h"
#include "platform/text_codec.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

}  // namespace

TPrintForm::TPrintForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(Q("複数銘柄印刷"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (char letter = 'A'; letter <= 'J'; ++letter)
        ComboBox1->addItem(Q("注目銘柄 ") + QChar::fromLatin1(letter));
    ComboBox1->addItem(QString());
    ComboBox1->setPlaceholderText(Q("注目銘柄"));
    // Qt selects the first item added to an empty box, and the placeholder shows only at index -1,
    // so this must follow the addItem calls.
    ComboBox1->setCurrentIndex(-1);
    OKBtn = NamedButton(this, "OKBtn", "実行");
    CancelBtn = NamedButton(this, "CancelBtn", "ｷｬﾝｾﾙ");
    NoAutoDefault(this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(NamedLabel(this, "注目銘柄"));
    choice->addWidget(ComboBox1, 1);
    choice->addWidget(NamedLabel(this, "<-----------"));
    choice->addWidget(NamedLabel(this, "（これを印刷）"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog closes as accepted even when printing throws a std::exception, so the result does not
// tell whether anything was printed.
void TPrintForm::OKBtnClick() {
    try {
        PrintWatchList(ComboBox1->currentIndex());
    } catch (const std::exception&) {
    }
    accept();
}
