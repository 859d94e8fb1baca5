/*
 * Creates buttons and labels that carry an object name, owned by the parent widget, and switches
 * off the dialogs' automatic default buttons.
 */
#include "controls/named_widgets.h"

#include "platform/text_codec.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(ToQt(std::string(caption)), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* NamedLabel(QWidget* parent, const char* text, const char* name) {
    auto* l = new QLabel(ToQt(std::string(text)), parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

void NoAutoDefault(QDialog* dialog) {
    // Buttons in a QDialog start as auto-default; one created after this call is not covered.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) button->setAutoDefault(false);
}
