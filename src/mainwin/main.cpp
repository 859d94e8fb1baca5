// The program's entry: the splash, the application title, the windows of the run and the
// message loop.
#include "mainwin/higara_menu_form.h"
#include "mainwin/higara_para_form.h"
#include "mainwin/line_menu_form.h"
#include "mainwin/main_form.h"
#include "mainwin/about_form.h"
#include "platform/program_folder.h"
#include "platform/qt_message_handler.h"
#include "platform/registry.h"
#include "platform/vector_state.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <QApplication>

#include <memory>

namespace {

// Qt's own painting between events can leave the vector registers' upper halves in use,
// which slows every calculation of ours; each event reaches our handlers with them clear.
class TProgramApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        ClearUpperVectorState();
        return QApplication::notify(receiver, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    TProgramApplication app(argc, argv);
    SetCommandLine(argc, argv);
    TQtMessageHandler messages;
    SetMessageHandler(&messages);
    ProgramFolderPath();  // creates the program folder when it is missing

    // "/smallicon" starts without the splash and never minimised.
    const bool noSplash = HasCmdLineSwitch("/smallicon");
    bool smallIcon = false;
    std::unique_ptr<TAboutForm> splash;
    if (!noSplash) {
        splash = std::make_unique<TAboutForm>();
        splash->ShowAsSplash();
        smallIcon = TRegistryIniFile().ReadBool("TMainform", "SmallIcon", false);
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    }

    int rc = 0;
    {
        // The other windows of the run are created here, in their order, as they come.
        TMainForm window;
        // The day-count windows and the line tool window live for the whole run.
        new THigaraMenuForm(&window);
        new THigaraParaForm(&window);
        new TLineMenuForm(&window);
        MainState.mnSmallIcon = smallIcon;
        window.MenuBar.ShowState();
        window.LoadStartIssue();
        splash.reset();
        if (smallIcon) window.showMinimized();
        else window.show();
        rc = app.exec();
    }
    SetMessageHandler(nullptr);
    return rc;
}
