#include "platform/qt_message_handler.h"

#include "platform/text_codec.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void TQtMessageHandler::Beep() { QApplication::beep(); }

TMsgAnswer TQtMessageHandler::Show(const TMsgRequest& request) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.Icon) {
    case TMsgIcon::None: icon = QMessageBox::NoIcon; break;
    case TMsgIcon::Warning: icon = QMessageBox::Warning; break;
    case TMsgIcon::Information: icon = QMessageBox::Information; break;
    case TMsgIcon::Question: icon = QMessageBox::Question; break;
    case TMsgIcon::Error: icon = QMessageBox::Critical; break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (request.Buttons) {
    case TMsgButtons::Ok: buttons = QMessageBox::Ok; break;
    case TMsgButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case TMsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case TMsgButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, ToQt(request.Caption), ToQt(request.Text), buttons,
                    QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Cancel: return TMsgAnswer::Cancel;
    case QMessageBox::Yes: return TMsgAnswer::Yes;
    case QMessageBox::No: return TMsgAnswer::No;
    default: return TMsgAnswer::Ok;
    }
}

bool TQtMessageHandler::Input(const TInputRequest& request, std::string& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), ToQt(request.Title),
                                                 ToQt(request.Prompt), QLineEdit::Normal, ToQt(request.Text), &ok);
    if (ok) text = FromQt(answer);
    return ok;
}
