// The program's entry: the application object, the message handler, the main window.
#include "mainwin/main_form.h"
#include "platform/program_folder.h"
#include "platform/qt_message_handler.h"
#include "platform/window_services.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetCommandLine(argc, argv);
    TQtMessageHandler messages;
    SetMessageHandler(&messages);
    ProgramFolderPath();  // creates the program folder when it is missing

    int rc = 0;
    {
        TMainForm window;
        window.LoadStartIssue();
        window.show();
        rc = app.exec();
    }
    SetMessageHandler(nullptr);
    return rc;
}
