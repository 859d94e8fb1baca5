#include "mainwin/main_form.h"

#include "macro/biml.h"
#include "state/main_state.h"

#include <QEvent>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), BiMLp1(std::make_unique<TBiMLp>()) {
    InitMainState();
    setWindowTitle(QStringLiteral("Quelba for Windows"));
    resize(1024, 720);
    SetMainWindowServices(this);
    MainForm = this;
}

TMainForm::~TMainForm() {
    if (MainForm == this) MainForm = nullptr;
    if (&MainWindowServices() == this) SetMainWindowServices(nullptr);
    FreeMainState();
}

void TMainForm::EndLineEdit() {}
void TMainForm::SyncChartMenus() {}
void TMainForm::SetGrayColorScheme() {}
void TMainForm::ApplyMainColors() {}
void TMainForm::LayoutMainWindow(bool, int32_t) {}
void TMainForm::RepaintMainWindow() { update(); }
void TMainForm::RepaintCommentPanel() {}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) MainState.Active = isActiveWindow();
    QMainWindow::changeEvent(event);
}
