/*
 * Assembles the main window and routes its menu items, buttons, numbered commands and window
 * events to their handlers. The constructor first makes the controls and menus, then registers
 * handlers by name in CommandHandlerRegistry, and finally connects the macro interpreter it owns.
 * Handlers work on the shared MainState and Settings, and those that open a dialog may ask for a
 * repaint afterwards. Several global hooks point into this window, so FormDestroy withdraws them
 * before it frees the shared state.
 */
#include "mainwin/main_form.h"
#include "mainwin/page_tool_menus.h"
#include "mainwin/kaso_trade_menus.h"
#include "mainwin/chart_position_menus.h"
#include "mainwin/chart_utility_menus.h"

#include "download/corporate_actions.h"
#include "packs/new_listing_add.h"
#include "chart/background_prices.h"
#include "chart/chart_history.h"
#include "chart/chart_menu_sync.h"
#include "chart/page_handlers.h"
#include "chart/show_meigara_chart.h"
#include "chart/higara_commands.h"
#include "chart/line_commands.h"
#include "controls/dialog_runner.h"
#include "controls/form_placement.h"
#include "mainwin/dpac_file_window.h"
#include "controls/sign_result_form.h"
#include "controls/sisu_form.h"
#include "controls/tanki_sign_form.h"
#include "controls/yoso_form.h"
#include "controls/text_entry_dialog.h"
#include "controls/trade_form.h"
#include "core/main_ini.h"
#include "core/ranking_menus.h"
#include "core/settings_exchange.h"
#include "state/settings_record.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/extlib/ext_functions.h"
#include "macro/graphlib/graph_functions.h"
#include "macro/macro_checker.h"
#include "macro/sim_macro_runner.h"
#include "macro/user_chart.h"
#include "state/macro_output.h"
#include "core/message_box.h"
#include "data/price_model.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "mainwin/auto_data_get.h"
#include "commands/command_catalog.h"
#include "commands/command_routes.h"
#include "company/kigyo_file_link.h"
#include "company/kigyo_panel.h"
#include "company/kessan_periods.h"
#include "download/zaimu_to_kigyo.h"
#include "mainwin/command_menus.h"
#include "mainwin/data_book_view.h"
#include "mainwin/list_menus.h"
#include "mainwin/main_form_pages.h"
#include "mainwin/issue_menus.h"
#include "mainwin/navigation_menus.h"
#include "pages/ranking_list_commands.h"
#include "data/chumoku_members.h"
#include "lists/chumoku_menus.h"
#include "lists/kensaku_codes.h"
#include "lists/list_kinds.h"
#include "lists/list_menu_builders.h"
#include "lists/list_menu_handlers.h"
#include "lists/next_meigara.h"
#include "macroui/user_canvas_form.h"
#include "macroui/user_chart_form.h"
#include "screening/easy_search_form.h"
#include "screening/kensaku_form.h"
#include "company/data_form.h"
#include "company/data_util_form.h"
#include "company/kessan_form.h"
#include "company/kigyo_form.h"
#include "company/soneki_form.h"
#include "mainwin/settings_file_menu.h"
#include "mainwin/shutdown_steps.h"
#include "mainwin/about_form.h"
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
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// Refills the menu from the model; clear first removes the old actions. The index given to click
// is the position in model.Items, not in the menu, where separators count too: with one break,
// before item 2, that item is the fourth entry but still clicks as 2.
void BuildRankingMenu(QMenu* menu, const TMenuModel& model,
                      const std::function<void(int)>& click) {
    menu->clear();
    const auto& items = model.Items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Break != TMenuBreak::None) menu->addSeparator();
        QAction* action = menu->addAction(ToQt(items[i].Caption));
        // The lambda holds copies of click and index, because the reference and the loop counter
        // are gone by the time the user picks an item.
        const int index = static_cast<int>(i);
        QObject::connect(action, &QAction::triggered, menu, [click, index] { click(index); });
    }
}

// Loads the menu's captions the first time it is opened; every opening shows the items.
void LoadOnFirstShow(QMenu* menu, TMenuModel& items, void (*load)(),
                     const std::function<void(int)>& click) {
    // items is held by reference and has to outlive the menu's connection; the constructor passes
    // models that live in MainState. The other values are copied.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &items, load, click] {
        if (!menu->property("loaded").toBool()) {
            // The mark is set before loading, so a load that leaves the model empty is not
            // repeated at the next opening.
            menu->setProperty("loaded", true);
            // A model that is already filled, for example by a ranking run before the first
            // opening, is kept and not loaded over.
            if (items.Empty()) load();
        }
        // A ranking run of the easy screening refills the items: show them as they are now.
        BuildRankingMenu(menu, items, click);
    });
}

}  // namespace

// Null until the constructor has built the menus, and null again after FormDestroy. The menu
// builders therefore receive the window as an argument.
TMainForm* MainForm = nullptr;

// The order of the steps carries meaning: controls, menu bar and list menus come first because
// later steps look them up by name or id, and the interpreter is handed out only after its
// built-ins are registered.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), BiMLp1(std::make_unique<TBiMLp>()) {
    RunAllocationSteps();
    // MainState is global and FormDestroy leaves this flag true, so a new window has to put it
    // back.
    MainState.FormDestroying = false;
    setWindowTitle(ProgramTitle());
    resize(1024, 720);
    CreateMainControls();
    MenuBar.Build(menuBar());
    ListMenus = new TListMenus(this, menuBar());
    PopupMenuRireki = ListMenus->Menu(QStringLiteral("PopupMenuRireki"));
    pmRireki = ListMenus->Menu(QStringLiteral("pmRireki"));
    CreateUserToolBar();
    // The view receives widgets out of Controls, so CreateMainControls must have run. The callback
    // lets it refresh the buttons and menus through ShowDisplayState.
    DataBookView = new TDataBookView(Controls.DataBook, Controls.TabSheet4,
                                     Controls[TMainControl::SisuBox], [this] { ShowDisplayState(); });
    connect(MenuBar.Action(QStringLiteral("mnRanking")), &QAction::triggered, this,
            [] { mnRankingClick("mnRanking"); });
    if (QToolButton* next = Controls.Button(TMainControl::sbNextBtn))
        connect(next, &QToolButton::clicked, this, [] { ShowNextMeigara(); });
    BindDisplayCommands();
    mnDataMenu = MenuBar.Menu(QStringLiteral("mnDataMenu"));
    EditTextData = mnDataMenu->addAction(ToQt(std::string("データ管理（テキスト）")));
    EditTextData->setObjectName(QStringLiteral("EditTextData"));
    connect(EditTextData, &QAction::triggered, this, &TMainForm::EditTextDataClick);

    mnSetteiMenu = MenuBar.Menu(QStringLiteral("mnSetteiMenu"));
    mnSetSisu = mnSetteiMenu->addAction(ToQt(std::string("指数条件の設定")));
    mnSetSisu->setObjectName(QStringLiteral("mnSetSisu"));
    connect(mnSetSisu, &QAction::triggered, this, &TMainForm::mnSetSisuClick);
    const std::pair<const char*, void (TMainForm::*)()> handlers[] = {
        {"ChartEnd", &TMainForm::ChartEndClick},
        {"N26", &TMainForm::AboutClick},
        {"EditDpacData", &TMainForm::KDPAC1Click},
        {"EditKabukaData", &TMainForm::EditKabukaDataClick},
        {"mnEditUsaData", &TMainForm::mnEditUsaDataClick},
        {"mnMakeQpacFromDpac", &TMainForm::mnMakeQpacFromDpacClick},
    };
    // The actions are used without a null test, so each name in the table must belong to an item
    // that MenuBar has built.
    for (const auto& [name, handler] : handlers)
        connect(MenuBar.Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    // The item's own toggle already flipped the flag; the command flips it itself.
    connect(MenuBar.Action(QStringLiteral("mnLineDisp")), &QAction::triggered, this, [this](bool on) {
        // triggered passes the new check state. Storing its opposite restores the value from
        // before the click: when the item becomes checked, the flag goes to false here and the
        // toggle in mnLineDispClick turns it to true.
        MainState.mnLineDisp = !on;
        mnLineDispClick();
    });
    MainState.mnKasoTrade = false;
    MainState.mnJikanChartTimer = false;

    SetMainWindowServices(this);
    // The hook reaches the interpreter through this, so FormDestroy clears it while BiMLp1 still
    // exists.
    SetMacroAbortHook([this] { BiMLp1->Abort(); });
    RegisterCommandHandlers();
    BindOverlayCommands();
    BuildPageToolMenus(*this);
    BuildKasoTradeMenus(*this);
    BuildSettingsDialogMenus();
    RegisterWideListWalkers();
    RegisterKigyoLinkHook();
    RegisterKigyoPanelHook();
    SetKessanShiftHook(ShiftKessanPeriods);
    SetNewListingAdder(AddNewListingsAuto);
    BuildInternetMenu();
    BuildListDialogMenus();
    RegisterDpacFileForm(this);
    RegisterDpacForm(this);
    RegisterMakeQpacForm(this);
    RegisterTankiSignForm(this);
    RegisterYosoForm(this);
    RegisterTradeForms(this);
    RegisterKensakuForm(this);
    RegisterKensaku2Form(this);
    // The technical menu's item of command 214, ahead of the command catalog's own.
    if (!CommandHandlerRegistry.Has("mnMeigaraKensaku2Click"))
        CommandHandlerRegistry.Register("mnMeigaraKensaku2Click", [](const std::string&) { MeigaraKensaku2Click(); });
    if (QMenu* sign = MenuBar.Menu(QStringLiteral("mnOptionMenuSign"))) {
        QAction* item = sign->addAction(ToQt(std::string("簡単検索とランキング")));
        item->setObjectName(QStringLiteral("mnMeigaraKensaku2"));
        // The handler is looked up by name at the click, so the item runs whichever one is
        // registered then.
        connect(item, &QAction::triggered, this, [] { CommandHandlers().Run("mnMeigaraKensaku2Click", "mnMeigaraKensaku2"); });
    }
    RegisterDataUtilForm(this);
    RegisterDataForm(this);
    RegisterKigyoForm(this);
    RegisterKessanForm(this);
    RegisterSonekiForm(this);
    InstallPrecalcMacroSisu();
    // Ahead of the command catalog, which adds only the items no menu holds yet.
    BuildIssueMenus(*this);
    BuildChartPositionMenus(*this);
    BuildCommandMenus(MenuBar);
    BuildSettingsFileMenus(*this);
    BuildChartUtilityMenus(*this);
    BuildNavigationMenus(*this);
    MainForm = this;
    // The chart built-ins register after the general and drawing libraries.
    try {
        // The four calls share one try block. If one throws, those after it are skipped and
        // construction goes on with the functions registered so far.
        RegisterExtFunctions(*BiMLp1);
        RegisterGraphFunctions(*BiMLp1);
        RegisterKabuFunctions(*BiMLp1);
        RegisterInitFinalFunctions(*BiMLp1);
    } catch (...) {
    }
    // Simulated trading: the interpreter of the slot macros and the trade breakdown window.
    SetSimMacroInterpreter(BiMLp1.get());
    // The raw pointer is only lent: BiMLp1 stays the owner, and FormDestroy sets both interpreter
    // links back to null before the member is released.
    SetUserChartInterpreter(BiMLp1.get());
    InstallMacroSourceChecker();
    // Made with this window as its parent; FormDestroy clears the pointer without deleting the
    // form.
    QuelbaSignResultForm = new TQuelbaSignResultForm(this);
    // The macro editor lives for the whole run (it also makes MacroEditorExists true).
    CreateUserChartForm(this, BiMLp1.get());
    if (QMenu* macro = MenuBar.Menu(QStringLiteral("mnMacroMenu"))) {
        const std::pair<const char*, const char*> items[] = {{"mnSimKensaku", "マクロによる検索"},
                                                             {"mnSimBackTest", "マクロによるバックテスト"}};
        for (const auto& [name, caption] : items) {
            QAction* item = macro->addAction(ToQt(std::string(caption)));
            item->setObjectName(QString::fromLatin1(name));
            // The handler's name is the item's name plus "Click", so mnSimKensaku runs
            // mnSimKensakuClick. Both strings are copied into the lambda, since these locals end
            // with the loop pass.
            const std::string handler = std::string(name) + "Click", sender = name;
            connect(item, &QAction::triggered, this, [handler, sender] { CommandHandlers().Run(handler, sender); });
        }
    }
    // The sink captures this and would outlive the window, so FormDestroy replaces it with null.
    SetMacroOutputSink(TMacroOutputTarget::PrintMemo, [this](const std::string& line) { AppendPrintLine(line); });
    RunFormCreateSteps();
    // Comes after the start steps, so that flags they change show up in the menu marks.
    MenuBar.ShowState();

    PopupMenuRankUp = new QMenu(this);
    PopupMenuRankDn = new QMenu(this);
    LoadOnFirstShow(PopupMenuRankUp, MainState.PopupMenuRankUp, &LoadRankingUpMenu,
                    [this](int i) { RankingUpClick(i); });
    LoadOnFirstShow(PopupMenuRankDn, MainState.PopupMenuRankDn, &LoadRankingDnMenu,
                    [this](int i) { RankingDnClick(i); });
}

// The cleanup runs in the destructor's body, where the members are still alive. BiMLp1 is released
// only after it, when the hooks no longer refer to it.
TMainForm::~TMainForm() { FormDestroy(); }

// Takes back the links that the constructor set, then frees the shared state. FreeMainState has to
// stay last, because the steps before it still read and write MainState.
void TMainForm::FormDestroy() {
    // The price worker's end step works on the tables: it ends before they are freed.
    StopBackgroundPrices();
    MainState.FormDestroying = true;
    HookChartImages(false);
    // Deleted by hand while BiMLp1 is alive, since the editor was created with that interpreter.
    // Qt deletes child windows only in the base class destructor, after the members are gone.
    delete UserChartForm;
    MacroEditorExists = false;
    SetMacroOutputSink(TMacroOutputTarget::PrintMemo, nullptr);
    SetSimMacroInterpreter(nullptr);
    SetUserChartInterpreter(nullptr);
    SetMacroSourceChecker(nullptr);
    QuelbaSignResultForm = nullptr;
    try {
        // Once an import has replaced the settings file, the placement is not written, which
        // leaves the imported values as they are. Exceptions stop here, because one that left the
        // destructor would end the program.
        if (!MainIniReplacedByImport()) SaveWindowPlacement(this, "MainForm");
    } catch (...) {
    }
    SetMacroAbortHook(nullptr);
    // This check and the next two clear a global only while it still refers to this window or its
    // registry, so a link that was since pointed elsewhere survives.
    if (MainForm == this) MainForm = nullptr;
    if (&MainWindowServices() == this) SetMainWindowServices(nullptr);
    if (&CommandHandlers() == &CommandHandlerRegistry) SetCommandHandlers(nullptr);
    SetWideListOpener(nullptr);
    FreeMainState();
}

void TMainForm::FormActivate() {
    std::string today = TodayYYYYMMDD();
    // Drops the slashes, so a day in the form YYYY/MM/DD becomes the eight digits YYYYMMDD that
    // the activation steps are given.
    today.erase(std::remove(today.begin(), today.end(), '/'), today.end());
    // Every activation shows the chart page.
    if (PageWiring != nullptr) PageWiring->ShowChartPageQuietly();
    RunActivationSteps(today);
}

// Sets the suppress flag before the close steps and leaves it at 1. The history captions are read
// here because their model goes away later, in FreeMainState.
void TMainForm::FormClose() {
    MainState.SuppressPaint = 1;
    RunFormCloseSteps(MainState.PopupMenuRireki.Captions());
}

// The close steps run before the base class handles the event, while the window and its state are
// still complete.
void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
}

// The zero timer closes the window from the event loop, after the calling handler has returned, so
// a command can request it without losing the window in mid-call. With this as context, the call
// is dropped if the window is destroyed first.
void TMainForm::PostCloseMainWindow() {
    QTimer::singleShot(0, this, &QWidget::close);
}

void TMainForm::RestoreMainWindowPlacement(bool keepSize) {
    RestoreWindowPlacement(this, "MainForm", keepSize);
}

void TMainForm::AboutClick() {
    EndLineEdit();
    TAboutForm about(this);
    RunModal(about);
    // Cleared before the repaint is requested, whatever value was left behind while the dialog was
    // open.
    MainState.SuppressPaint = 0;
    RepaintMainWindow();
}

void TMainForm::KDPAC1Click() {
    // Data kinds 3 and 5 pass. Any other kind gets the message and returns before line editing is
    // ended or the page is chosen.
    if (Settings.DataKind != 3 && Settings.DataKind != 5) {
        ShowMsgBox("QPAC/DPACフォーマット専用です。", "", 3);
        return;
    }
    EndLineEdit();
    // The dialog is opened by name and takes no arguments, so the page is handed over through
    // MainState and must be set before the call.
    MainState.DpacFilePage = 1;
    ShowModalForm("TDpacFileForm");
    MainState.SuppressPaint = 0;
    RepaintMainWindow();
}

void TMainForm::EditKabukaDataClick() {
    if (Settings.DataKind != 3 && Settings.DataKind != 5) {
        ShowMsgBox("QPAC株価データ専用です。", "", 3);
        return;
    }
    EndLineEdit();
    // Outside the single chart, mode 8, the command ends here without a message, though line
    // editing has already been ended.
    if (Settings.DispMode != 8) return;
    // The add page; the page of an earlier link command must not stay in force.
    MainState.DpacFormPage = 2;
    MainState.SuppressPaint = 1;
    ShowModalForm("TDpacForm");
    // Issue numbers start at 1, so 0 matches none of them and the shown issue no longer counts as
    // the current one. This has to happen before the repaint, as the dialog may have changed its
    // prices.
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
    MainState.SuppressPaint = 0;
    RepaintMainWindow();
}

void TMainForm::ChartEndClick() { close(); }

void TMainForm::mnEditUsaDataClick() {}

void TMainForm::mnMakeQpacFromDpacClick() {
    EndLineEdit();
    ShowModalForm("TMakeQpacForm");
    // The conversion may have replaced the file of the shown issue.
    NowMeigaraNo = 0;
    RepaintMainWindow();
}

void TMainForm::mnSetSisuClick() {
    TSisuForm form(this);
    RunModal(form);
}

// itemIndex is the position in MainState.PopupMenuRankUp that BuildRankingMenu captured. The first
// argument of RankingClick tells the two rankings apart: true here, false in RankingDnClick.
void TMainForm::RankingUpClick(int itemIndex) {
    RunDisplayCommand([itemIndex] { RankingClick(true, itemIndex); });
}

void TMainForm::RankingDnClick(int itemIndex) {
    RunDisplayCommand([itemIndex] { RankingClick(false, itemIndex); });
}

// The state changes first and the display is refreshed from it afterwards; in the other order the
// buttons and menus would still show the edit mode.
void TMainForm::EndLineEdit() {
    EndLineEditState();
    ShowDisplayState();
}

// The leading :: selects the free function of the same name. Without it the method would call
// itself without end; the same holds for the other methods here that share their name with a free
// function.
void TMainForm::EndHigaraEdit() {
    ::EndHigaraEdit();
    ShowDisplayState();
}

// Expects the flag's old value, because the toggle flips it. The menu bar's own item therefore
// restores that value before it calls this.
void TMainForm::mnLineDispClick() {
    ToggleLineDisplay();
    MenuBar.ShowState();
}
void TMainForm::SyncChartMenus() {
    ::SyncChartMenus();
    ShowDisplayState();
}
// A repaint of the form runs its paint entry, as the paint events no longer redraw.
void TMainForm::RepaintMainWindow() { SchedulePaint(); }

// At start the shown issue is placed in the watch list being walked; with all issues
// walked the first list that holds it becomes the walked list.
void TMainForm::LocateMeigaraInChumoku() {
    const int32_t kind = Settings.SelectMeigara;
    const int32_t list = ChumokuListOfKind(kind);
    // Kind 0 means that all issues are walked, and it goes on with list 0. Another kind that maps
    // to list 0 is no watch list, so the position stays untouched.
    if (kind != 0 && list == 0) return;
    ::LocateMeigaraInChumoku(MainState.MeigaraIndex, list, Settings.SelectMeigara,
                             MainState.ChumokuPos);
}

void TMainForm::CountChumokuMembers() {
    ::CountChumokuMembers();
    // The count changes the caption model, and this step carries it to the Qt menus. While
    // ListMenus is null only the model is updated.
    if (ListMenus) ListMenus->ShowCaptions();
}

void TMainForm::UpdateChumokuCaptions() {
    ::UpdateChumokuCaptions();
    if (ListMenus) ListMenus->ShowCaptions();
}

void TMainForm::RebuildChumokuMenus() {
    // Measured with the chart canvas on the caption of list 1 and stored before the rebuild, so
    // that the rebuild finds the height for the present font.
    MainState.MenuTextHeight =
        MainState.ChartBox.Canvas().TextHeight(MainState.ChumokuCaptions[1].pmChumokuList);
    ::RebuildChumokuMenus();
    if (ListMenus) ListMenus->ShowCaptions();
}

void TMainForm::BuildListMenus() {
    // screen() may return null; the window's own height then takes the place of the screen's. Both
    // measures are stored before the menus are built.
    MainState.ScreenHeight = screen() ? screen()->geometry().height() : height();
    MainState.UsaTextHeight = fontMetrics().height();
    ::BuildListMenus();
}

void TMainForm::RebuildTextListMenus() { ::RebuildTextListMenus(); }

void TMainForm::ShowListTree() {
    if (DataBookView) DataBookView->ShowTree();
}

void TMainForm::UpdateChumokuGyoshuMenu() { ::UpdateChumokuGyoshuMenu(); }
void TMainForm::ReloadTextSeriesList() { ::ReloadTextSeriesList(); }

// Prepares the state for the first chart. LoadPackList has to come before the issue number is
// checked, as the check needs MeigaraCount.
void TMainForm::LoadStartIssue() {
    Settings.DispMode = 8;  // the normal single chart
    // Check marks of the price pane's menu items, as the settings left them.
    MainState.mnDispDekidaka = Settings.DispDekidakaFlag;
    MainState.mnDispLogChart = Settings.DispLogChartFlag;
    MainState.mnMemoriRight = Settings.MemoriRightFlag;
    LoadPackList();
    int32_t n = MainState.MeigaraIndex;
    // A number out of range falls back to the first issue: with 300 issues, 0 and 301 both become
    // 1, while 300 stays.
    if (n < 1 || n > MeigaraCount) n = 1;
    // Starts as false, so an empty list, for which no load is tried, is recorded as not loaded.
    bool ok = false;
    if (MeigaraCount > 0) LoadKabukaData(0, std::string(), n, ok);
    // n is 1 by now even for an empty list, so the index is set to 0 explicitly in that case.
    MainState.MeigaraIndex = MeigaraCount > 0 ? n : 0;
    MainState.KabukaLoadedOk = ok;
}

void TMainForm::EditTextDataClick() {
    // The data kind is tested first and answered with a message; a display mode other than 8 then
    // ends the command silently.
    if (Settings.DataKind != 7) {
        ShowMsgBox("テキストファイル専用です。", "", 3);
        return;
    }
    if (Settings.DispMode != 8) return;
    TTextForm form(this);
    form.exec();
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // Active is updated before FormActivate, so the activation steps see the new value. Losing
        // the activation changes nothing but this flag.
        MainState.Active = isActiveWindow();
        if (MainState.Active) FormActivate();
    }
    if (event->type() == QEvent::WindowStateChange) WindowStateChanged();
    QMainWindow::changeEvent(event);
}

// The handlers of the numbered commands that the window has; each feature adds its own.
void TMainForm::RegisterCommandHandlers() {
    // Entered ahead of the loop, which passes over names that are already taken.
    CommandHandlerRegistry.Register("FormPaint", [this](const std::string&) { FormPaint(); });
    // The display commands run the same handlers as their speed buttons and menu items.
    for (int32_t number = 1; number <= CommandCount; ++number) {
        // Numbers run from 1 to CommandCount inclusive. A number without a handler name is
        // skipped, and when several numbers share a name the first one registers it.
        const char* name = CommandRoute(number).Handler;
        if (name == nullptr || CommandHandlerRegistry.Has(name)) continue;
        // An empty function means that the name is no display command; it then stays free for
        // another registration.
        if (std::function<void()> handler = DisplayHandler(name)) {
            CommandHandlerRegistry.Register(
                name, [this, handler](const std::string&) { RunDisplayCommand(handler); });
        }
    }
    // Goes straight to ShowNextMeigara without RunDisplayCommand, just as the speed button's
    // connection in the constructor does.
    CommandHandlerRegistry.Register("sbNextBtnClick",
                                    [](const std::string&) { ShowNextMeigara(); });
    CommandHandlerRegistry.Register("mnSetSisuClick", [this](const std::string&) { mnSetSisuClick(); });
    // These handlers take the sender's name as their argument; the constructor, for instance,
    // passes "mnRanking" to mnRankingClick.
    const std::pair<const char*, void (*)(const std::string&)> listHandlers[] = {
        {"pmSj1Click", pmSj1Click},
        {"pmG1Click", pmG1Click},
        {"pmCg1Click", pmCg1Click},
        {"pmChumokuGyoshuListClick", pmChumokuGyoshuListClick},
        {"mnRankingClick", mnRankingClick},
        {"AddBookMark1Click", AddBookMark1Click},
        {"DelBookMark1Click", DelBookMark1Click},
    };
    for (const auto& [name, handler] : listHandlers) CommandHandlerRegistry.Register(name, handler);
    // The group items open the multi-issue display once it is there.
    SetWideListOpener([](const std::string& sender) {
        // The name is resolved when a group item is used, so its handler may be registered later
        // than this hook.
        CommandHandlers().Run("pmWideChumokuAClick", sender);
    });
    // The registry is passed by address, so handlers that the constructor registers after this
    // call are found as well.
    SetCommandHandlers(&CommandHandlerRegistry);
}

bool TMainForm::HasMacroEditor() { return UserChartForm != nullptr; }
void TMainForm::ShowMacroEditor() { ShowUserChartForm(); }
void TMainForm::ShowUserCanvas() { ShowUserCanvasForm(this, BiMLp1.get()); }

// ListPopup gives null for a name it does not know, which becomes false here.
bool TMainForm::HasListMenu(const std::string& name) { return ListMenus->ListPopup(name); }

// x and y are relative to the window, while popup expects screen coordinates, hence mapToGlobal.
// An empty history list opens nothing, and neither does an unknown name. popup returns at once, so
// the choice arrives later through the menu's actions.
void TMainForm::PopupListMenu(const std::string& name, int32_t x, int32_t y) {
    if (name == "PopupMenuRireki" && MainState.PopupMenuRireki.Empty()) return;
    if (QMenu* menu = ListMenus->ListPopup(name)) menu->popup(mapToGlobal(QPoint(x, y)));
}

// Window opacity needs a window system that blends top-level windows; Wayland and the
// offscreen platform cannot.
void TMainForm::ShowChartControls() { ::ShowChartControls(); }

bool TMainForm::CanMakeWindowTranslucent() {
    // The name of the Qt platform plugin is known only at run time, so it is compared here instead
    // of at compile time. A name outside the three below counts as unable to blend.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
           platform == QLatin1String("cocoa");
}
