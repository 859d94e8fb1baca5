#include "mainwin/main_form.h"

#include "controls/dialog_runner.h"
#include "controls/form_placement.h"
#include "controls/sisu_form.h"
#include "controls/text_entry_dialog.h"
#include "core/main_ini.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "macro/biml.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>

#include <filesystem>

namespace {

bool MainIniExists() {
    std::error_code ec;
    return std::filesystem::exists(SysPath(MainIniFileName()), ec);
}

}  // namespace

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), BiMLp1(std::make_unique<TBiMLp>()) {
    InitMainState();
    // Whether this is a first start is known only before the settings are read: reading
    // copies the shipped settings into a missing main file.
    const bool hadSettingsFile = MainIniExists();
    ReadMainIni("");
    MeigaraCount = LoadMeigaraList();
    setWindowTitle(QStringLiteral("Quelba for Windows"));
    resize(1024, 720);

    mnDataMenu = menuBar()->addMenu(ToQt(std::string("データ")));
    EditTextData = mnDataMenu->addAction(ToQt(std::string("データ管理（テキスト）")));
    EditTextData->setObjectName(QStringLiteral("EditTextData"));
    connect(EditTextData, &QAction::triggered, this, &TMainForm::EditTextDataClick);

    mnSetteiMenu = menuBar()->addMenu(ToQt(std::string("設定")));
    mnSetSisu = mnSetteiMenu->addAction(ToQt(std::string("指数条件の設定")));
    mnSetSisu->setObjectName(QStringLiteral("mnSetSisu"));
    connect(mnSetSisu, &QAction::triggered, this, &TMainForm::mnSetSisuClick);
    SetMainWindowServices(this);
    MainForm = this;
    // A first start (no settings file yet) fills the screen; later starts reopen the
    // window where and as large as it was left.
    RestoreWindowPlacement(this, "MainForm", hadSettingsFile);
}

TMainForm::~TMainForm() {
    SaveWindowPlacement(this, "MainForm");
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

void TMainForm::EditTextDataClick() {
    TTextForm form(this);
    form.exec();
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) MainState.Active = isActiveWindow();
    QMainWindow::changeEvent(event);
}
