/*
 * Shows DataTestPage::View in a label and a text box and starts the test tools from buttons. A
 * tool gets Refresh as its callback, to show progress while it runs, and the click handler
 * refreshes once more when it returns. View is the master copy: Refresh overwrites typed text that
 * was not copied into View before.
 */
#include "pages/data_test_page_widget.h"

#include "pages/data_test_page.h"
#include "platform/text_codec.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

QPushButton* NewTestButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(ToQt(std::string(caption)), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

std::vector<std::string> BoxLines(const QPlainTextEdit* box) {
    std::vector<std::string> lines;
    const QString text = box->toPlainText();
    // Splitting an empty text would give one empty line; an empty box has to give none.
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(FromQt(line));
    return lines;
}

}  // namespace

TDataTestPageWidget::TDataTestPageWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TestPage"));
    Button2 = NewTestButton(this, "Button2", "株式分割(権利落ち)");
    Button3 = NewTestButton(this, "Button3", "単位株変更");
    Button4 = NewTestButton(this, "Button4", "EditorのSave,Loadのテスト");
    Button5 = NewTestButton(this, "Button5", "Powerのテスト");
    Button6 = NewTestButton(this, "Button6", "エクセルテスト");
    testPrompt = new QLabel(this);
    testPrompt->setObjectName(QStringLiteral("testPrompt"));
    Image6 = new QLabel(this);
    Image6->setObjectName(QStringLiteral("Image6"));
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* buttons = new QGridLayout;
    QPushButton* const order[] = {Button2, Button3, Button4, Button5, Button6};
    // Three buttons to a row: k = 4 goes to row 1, column 1.
    for (int k = 0; k < 5; ++k) buttons->addWidget(order[k], k / 3, k % 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(testPrompt);
    layout->addWidget(Image6);
    layout->addWidget(RichEdit1, 1);

    const DataTestPage::TRefresh refresh = [this] { Refresh(); };
    connect(Button2, &QPushButton::clicked, this, [this, refresh] {
        DataTestPage::Button2Click(refresh);
        Refresh();
    });
    connect(Button4, &QPushButton::clicked, this, [this, refresh] {
        // The tool saves View and not the box, so the typed lines must be copied first.
        DataTestPage::View.RichEdit1 = BoxLines(RichEdit1);
        DataTestPage::Button4Click(refresh);
        Refresh();
    });
    connect(Button6, &QPushButton::clicked, this, [this, refresh] {
        DataTestPage::Button6Click(refresh);
        Refresh();
    });
    Refresh();
}

void TDataTestPageWidget::Refresh() {
    const DataTestPage::TView& view = DataTestPage::View;
    testPrompt->setText(ToQt(view.testPrompt));
    QStringList lines;
    for (const std::string& line : view.RichEdit1) lines << ToQt(line);
    const QString text = lines.join(QLatin1Char('\n'));
    // Setting the text resets the cursor, scroll position and undo history, so an unchanged box is
    // left alone.
    if (RichEdit1->toPlainText() != text) RichEdit1->setPlainText(text);
    // Paints immediately; an update() would wait for the event loop, which does not run while a
    // tool is working.
    testPrompt->repaint();
    RichEdit1->repaint();
}
