// The program's entry: the application object, the message handler, the main window.
#include "platform/qt_message_handler.h"
#include "platform/window_services.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetCommandLine(argc, argv);
    TQtMessageHandler messages;
    SetMessageHandler(&messages);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quelba for Windows"));
    window.resize(1024, 720);
    window.show();
    int rc = app.exec();
    SetMessageHandler(nullptr);
    return rc;
}
