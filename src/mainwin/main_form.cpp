#include "mainwin/main_form.h"

#include "chart/chart_history.h"
#include "chart/show_meigara_chart.h"
#include "chart/line_commands.h"
#include "controls/dialog_runner.h"
#include "controls/form_placement.h"
#include "controls/sign_result_form.h"
#include "controls/sisu_form.h"
#include "controls/text_entry_dialog.h"
#include "core/main_ini.h"
#include "core/ranking_menus.h"
#include "core/settings_record.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/sim_macro_runner.h"
#include "core/message_box.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "mainwin/auto_data_get.h"
#include "commands/command_catalog.h"
#include "commands/command_routes.h"
#include "mainwin/command_menus.h"
#include "mainwin/shutdown_steps.h"
#include "mainwin/splash_form.h"
#include "mainwin/startup_steps.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

void BuildRankingMenu(QMenu* menu, const std::vector<TRankingMenuItem>& items,
                      const std::function<void(int)>& click) {
    menu->clear();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].ColumnBreak) menu->addSeparator();
        QAction* action = menu->addAction(ToQt(items[i].Caption));
        const int index = static_cast<int>(i);
        QObject::connect(action, &QAction::triggered, menu, [click, index] { click(index); });
    }
}

// Loads the menu's captions the first time it is opened.
void LoadOnFirstShow(QMenu* menu, std::vector<TRankingMenuItem>& items, void (*load)(),
                     const std::function<void(int)>& click) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &items, load, click] {
        if (menu->property("loaded").toBool()) return;
        menu->setProperty("loaded", true);
        if (items.empty()) load();
        BuildRankingMenu(menu, items, click);
    });
}

}  // namespace

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), BiMLp1(std::make_unique<TBiMLp>()) {
    RunAllocationSteps();
    MainState.FormDestroying = false;
    setWindowTitle(QStringLiteral("Quelba for Windows"));
    resize(1024, 720);
    PopupMenuRireki = new QMenu(this);
    CreateMainControls();
    MenuBar.Build(menuBar());
    BindDisplayCommands();
    mnDataMenu = MenuBar.Menu(QStringLiteral("mnDataMenu"));
    EditTextData = mnDataMenu->addAction(ToQt(std::string("データ管理（テキスト）")));
    EditTextData->setObjectName(QStringLiteral("EditTextData"));
    connect(EditTextData, &QAction::triggered, this, &TMainForm::EditTextDataClick);

    mnSetteiMenu = MenuBar.Menu(QStringLiteral("mnSetteiMenu"));
    mnSetSisu = mnSetteiMenu->addAction(ToQt(std::string("指数条件の設定")));
    mnSetSisu->setObjectName(QStringLiteral("mnSetSisu"));
    connect(mnSetSisu, &QAction::triggered, this, &TMainForm::mnSetSisuClick);
    pmRireki = menuBar()->addMenu(ToQt(std::string("履歴(&R)")));
    const std::pair<const char*, void (TMainForm::*)()> handlers[] = {
        {"ChartEnd", &TMainForm::ChartEndClick},
        {"N26", &TMainForm::AboutClick},
        {"EditDpacData", &TMainForm::KDPAC1Click},
        {"mnEditUsaData", &TMainForm::mnEditUsaDataClick},
    };
    for (const auto& [name, handler] : handlers)
        connect(MenuBar.Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    // The item's own toggle already flipped the flag; the command flips it itself.
    connect(MenuBar.Action(QStringLiteral("mnLineDisp")), &QAction::triggered, this, [this](bool on) {
        MainState.mnLineDisp = !on;
        mnLineDispClick();
    });
    MainState.mnKasoTrade = false;
    MainState.mnJikanChartTimer = false;

    SetMainWindowServices(this);
    RegisterCommandHandlers();
    BuildCommandMenus(MenuBar);
    MainForm = this;
    // The chart built-ins register after the general and drawing libraries.
    try {
        RegisterKabuFunctions(*BiMLp1);
        RegisterInitFinalFunctions(*BiMLp1);
    } catch (...) {
    }
    // Simulated trading: the interpreter of the slot macros and the trade breakdown window.
    SetSimMacroInterpreter(BiMLp1.get());
    QuelbaSignResultForm = new TQuelbaSignResultForm(this);
    MacroEditorExists = true;
    RunFormCreateSteps();
    MenuBar.ShowState();

    PopupMenuRankUp = new QMenu(this);
    PopupMenuRankDn = new QMenu(this);
    LoadOnFirstShow(PopupMenuRankUp, MainState.PopupMenuRankUp, &LoadRankingUpMenu,
                    [this](int i) { RankingUpClick(i); });
    LoadOnFirstShow(PopupMenuRankDn, MainState.PopupMenuRankDn, &LoadRankingDnMenu,
                    [this](int i) { RankingDnClick(i); });
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::FormDestroy() {
    MainState.FormDestroying = true;
    MacroEditorExists = false;
    SetSimMacroInterpreter(nullptr);
    QuelbaSignResultForm = nullptr;
    try {
        SaveWindowPlacement(this, "MainForm");
    } catch (...) {
    }
    if (MainForm == this) MainForm = nullptr;
    if (&MainWindowServices() == this) SetMainWindowServices(nullptr);
    if (&CommandHandlers() == &CommandHandlerRegistry) SetCommandHandlers(nullptr);
    FreeMainState();
}

void TMainForm::FormActivate() {
    std::string today = TodayYYYYMMDD();
    today.erase(std::remove(today.begin(), today.end(), '/'), today.end());
    // Every activation shows the chart page.
    if (Controls.PageControl1 != nullptr) Controls.PageControl1->setCurrentWidget(Controls.ChartPage);
    RunActivationSteps(today);
}

void TMainForm::FormClose() {
    MainState.SuppressPaint = 1;
    RunFormCloseSteps(MainState.RirekiPopupItems, std::string(), TChumokuGridCells());
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
}

void TMainForm::PostCloseMainWindow() {
    QTimer::singleShot(0, this, &QWidget::close);
}

void TMainForm::RestoreMainWindowPlacement(bool keepSize) {
    RestoreWindowPlacement(this, "MainForm", keepSize);
}

void TMainForm::AboutClick() {
    EndLineEdit();
    TSplashForm about(this, true);
    RunModal(about);
    MainState.SuppressPaint = 0;
    RepaintMainWindow();
}

void TMainForm::KDPAC1Click() {
    if (Settings.DataKind != 3 && Settings.DataKind != 5) {
        ShowMsgBox("QPAC/DPACフォーマット専用です。", "", 3);
        return;
    }
    // The price-file management window comes with its own feature.
    EndLineEdit();
    MainState.DpacFilePage = 1;
    MainState.SuppressPaint = 0;
    RepaintMainWindow();
}

void TMainForm::ChartEndClick() { close(); }

void TMainForm::mnEditUsaDataClick() {}

void TMainForm::mnSetSisuClick() {
    TSisuForm form(this);
    RunModal(form);
}

void TMainForm::RankingUpClick(int) {}
void TMainForm::RankingDnClick(int) {}

void TMainForm::EndLineEdit() {
    EndLineEditState();
    MenuBar.ShowState();
}

void TMainForm::mnLineDispClick() {
    ToggleLineDisplay();
    MenuBar.ShowState();
}
void TMainForm::SyncChartMenus() {}
void TMainForm::SetGrayColorScheme() {}
// A repaint of the form runs its paint entry, as the paint events no longer redraw.
void TMainForm::RepaintMainWindow() { SchedulePaint(); }

void TMainForm::LoadStartIssue() {
    Settings.DispMode = 8;  // the normal single chart
    // Check marks of the price pane's menu items, as the settings left them.
    MainState.mnDispDekidaka = Settings.DispDekidakaFlag;
    MainState.mnDispLogChart = Settings.DispLogChartFlag;
    MainState.mnMemoriRight = Settings.MemoriRightFlag;
    LoadPackList();
    int32_t n = MainState.MeigaraIndex;
    if (n < 1 || n > MeigaraCount) n = 1;
    bool ok = false;
    if (MeigaraCount > 0) LoadKabukaData(0, std::string(), n, ok);
    MainState.MeigaraIndex = MeigaraCount > 0 ? n : 0;
    MainState.KabukaLoadedOk = ok;
}

// Both menus show the captions of MainState, newest first; the 21st item starts a new
// column, which a separator stands for here.
void TMainForm::RebuildRirekiMenus() {
    std::vector<std::string> shown = MainState.RirekiPopupItems;
    shown.insert(shown.end(), MainState.RirekiMenuItems.begin(), MainState.RirekiMenuItems.end());
    if (shown == shownRireki_) return;
    shownRireki_ = std::move(shown);
    const auto fill = [](QMenu* menu, const std::vector<std::string>& captions) {
        menu->clear();
        for (size_t i = 0; i < captions.size(); ++i) {
            if (static_cast<int32_t>(i) == RirekiBreakIndex) menu->addSeparator();
            menu->addAction(ToQt(captions[i]));
        }
    };
    fill(PopupMenuRireki, MainState.RirekiPopupItems);
    fill(pmRireki, MainState.RirekiMenuItems);
}

void TMainForm::EditTextDataClick() {
    TTextForm form(this);
    form.exec();
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        MainState.Active = isActiveWindow();
        if (MainState.Active) FormActivate();
    }
    if (event->type() == QEvent::WindowStateChange) WindowStateChanged();
    QMainWindow::changeEvent(event);
}

// The handlers of the numbered commands that the window has; each feature adds its own.
void TMainForm::RegisterCommandHandlers() {
    CommandHandlerRegistry.Register("FormPaint", [this](const std::string&) { FormPaint(); });
    // The display commands run the same handlers as their speed buttons and menu items.
    for (int32_t number = 1; number <= CommandCount; ++number) {
        const char* name = CommandRoute(number).Handler;
        if (name == nullptr || CommandHandlerRegistry.Has(name)) continue;
        if (std::function<void()> handler = DisplayHandler(name)) {
            CommandHandlerRegistry.Register(
                name, [this, handler](const std::string&) { RunDisplayCommand(handler); });
        }
    }
    SetCommandHandlers(&CommandHandlerRegistry);
}

bool TMainForm::HasListMenu(const std::string& name) { return name == "PopupMenuRireki"; }

void TMainForm::PopupListMenu(const std::string& name, int32_t x, int32_t y) {
    if (name == "PopupMenuRireki" && !PopupMenuRireki->isEmpty())
        PopupMenuRireki->popup(mapToGlobal(QPoint(x, y)));
}

// Window opacity needs a window system that blends top-level windows; Wayland and the
// offscreen platform cannot.
void TMainForm::ShowChartControls() { ::ShowChartControls(); }

bool TMainForm::CanMakeWindowTranslucent() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
           platform == QLatin1String("cocoa");
}
