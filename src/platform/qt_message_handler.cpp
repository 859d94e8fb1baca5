/*
 * Requests are turned into modal Qt dialogs over the active window, with CP932 texts converted on
 * the way in and an input converted back on the way out. Each call that shows a dialog blocks
 * until it is answered, and as these are widgets it must run on the GUI thread. Show maps a fixed
 * set of buttons to an answer, while ShowButtons builds its buttons from numbers and finds the
 * pressed one by pointer.
 */
#include "platform/qt_message_handler.h"

#include "platform/text_codec.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

void TQtMessageHandler::Beep() { QApplication::beep(); }

namespace {

QMessageBox::Icon QtIcon(TMsgIcon kind) {
    // Starts as NoIcon because the switch has no default for a value outside the enum.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case TMsgIcon::None: icon = QMessageBox::NoIcon; break;
    case TMsgIcon::Warning: icon = QMessageBox::Warning; break;
    case TMsgIcon::Information: icon = QMessageBox::Information; break;
    case TMsgIcon::Question: icon = QMessageBox::Question; break;
    case TMsgIcon::Error: icon = QMessageBox::Critical; break;
    }
    return icon;
}

}  // namespace

TMsgAnswer TQtMessageHandler::Show(const TMsgRequest& request) {
    const QMessageBox::Icon icon = QtIcon(request.Icon);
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
    // Ok lands here, the one remaining button of the sets above.
    default: return TMsgAnswer::Ok;
    }
}

bool TQtMessageHandler::Input(const TInputRequest& request, std::string& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), ToQt(request.Title),
                                                 ToQt(request.Prompt), QLineEdit::Normal, ToQt(request.Text), &ok);
    // A cancelled dialog leaves the caller's text alone, as the base class promises.
    if (ok) text = FromQt(answer);
    return ok;
}

int TQtMessageHandler::ShowButtons(const TMsgRequest& request) {
    // The standard buttons of the numbers 0..10; "All" has none of its own.
    static const QMessageBox::StandardButton Standard[] = {
        QMessageBox::Yes,    QMessageBox::No,       QMessageBox::Ok,        QMessageBox::Cancel,
        QMessageBox::Abort,  QMessageBox::Retry,    QMessageBox::Ignore,    QMessageBox::NoButton,
        QMessageBox::NoToAll, QMessageBox::YesToAll, QMessageBox::Help,
    };
    QMessageBox box(QtIcon(request.Icon), ToQt(request.Caption), ToQt(request.Text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton*, int>> numbered;
    for (int number : request.ButtonNumbers) {
        // Keeps the index inside Standard, whose order must follow the button numbers. An unknown
        // number is skipped, so {0, 12, 3} shows Yes and Cancel.
        if (number < 0 || number > 10) continue;
        // Number 7 is NoButton in the table, so it needs a button with its own caption and role.
        QAbstractButton* button = number == 7 ? box.addButton(QStringLiteral("すべて"), QMessageBox::AcceptRole)
                                              : box.addButton(Standard[number]);
        // Pairs stay in request order, which decides the "first" button in the fallback below.
        numbered.emplace_back(button, number);
    }
    // With no usable number the box gets OK, reported as 2. This also guarantees that numbered is
    // never empty, which front() at the end relies on.
    if (numbered.empty()) numbered.emplace_back(box.addButton(QMessageBox::Ok), 2);
    box.exec();
    for (const auto& [button, number] : numbered)
        if (box.clickedButton() == button) return number;
    // Closed without a button: the cancelling one when there is one, else the first.
    for (const auto& [button, number] : numbered)
        if (number == 3) return number;
    return numbered.front().second;
}
