#include "mainwin/main_form.h"

#include "controls/dialog_runner.h"
#include "controls/sisu_form.h"
#include "macro/biml.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), BiMLp1(std::make_unique<TBiMLp>()) {
    InitMainState();
    setWindowTitle(QStringLiteral("Quelba for Windows"));
    resize(1024, 720);
    mnSetteiMenu = menuBar()->addMenu(ToQt(std::string("設定")));
    mnSetSisu = mnSetteiMenu->addAction(ToQt(std::string("指数条件の設定")));
    mnSetSisu->setObjectName(QStringLiteral("mnSetSisu"));
    connect(mnSetSisu, &QAction::triggered, this, &TMainForm::mnSetSisuClick);
    SetMainWindowServices(this);
    MainForm = this;
}

TMainForm::~TMainForm() {
    if (MainForm == this) MainForm = nullptr;
    if (&MainWindowServices() == this) SetMainWindowServices(nullptr);
    FreeMainState();
}

void TMainForm::mnSetSisuClick() {
    TSisuForm form(this);
    RunModal(form);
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
