/*
 * Registers the commands of four lists under their handler names and adds the menu items that run
 * those handlers through the window's registry, each with its object name as the sender. A
 * registered handler runs its command inside RunDisplayCommand, then brings the timer and the
 * check marks up to date. The marks are never kept by the items themselves: TPageToolChecks reads
 * them back from MainState and Settings. The print and save callbacks set here hold a pointer to
 * the window, so they are taken back when the checks object dies with it.
 */
#include "mainwin/page_tool_menus.h"

#include "chart/chart_printing.h"
#include "chart/display_conditions.h"
#include "controls/dialog_runner.h"
#include "lists/watch_list_print.h"
#include "mainwin/main_form.h"
#include "mainwin/navigation_menus.h"
#include "pages/display_condition_files.h"
#include "pages/macro_menu_commands.h"
#include "pages/nikkei_jikan_chart.h"
#include "pages/print_commands.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using TCheck = std::function<bool()>;

// The lists are passed on by address, so each function must return a reference to a list that
// outlives the call.
std::vector<const std::vector<TSenderCommand>*> CommandLists() {
    return {&MacroMenuCommands(), &DisplayConditionFileCommands(), &PrintCommands(), &NikkeiJikanCommands()};
}

// Check marks of the items, shown from the state after every command and on opening.
class TPageToolChecks : public QObject {
public:
    explicit TPageToolChecks(QObject* parent) : QObject(parent) {}
    // A checkable item is toggled by Qt on a click before its handler runs, so its mark can differ
    // from the state until Show puts it right. The action is held as a plain pointer and must not
    // be deleted while Show can still be called.
    void Add(QAction* action, TCheck check) {
        action->setCheckable(true);
        checks_.emplace_back(action, std::move(check));
    }
    // setChecked does not emit triggered, so setting the marks starts no command.
    void Show() {
        for (const auto& [action, check] : checks_) action->setChecked(check());
    }

private:
    // Each item with the function that reads its state; the functions run anew at each Show.
    std::vector<std::pair<QAction*, TCheck>> checks_;
};

// The pointers are only borrowed for the call of add, which copies all three texts. That is why
// the loops below may pass c_str() of strings that end with the iteration.
struct TItemRow {
    const char* Name;
    const char* Caption;
    const char* Handler;
};

std::string Digit(int n) { return std::to_string(n); }

}  // namespace

// The menu bar must be filled before this call. A menu that is not found only loses its items; the
// handlers are registered in any case.
void BuildPageToolMenus(TMainForm& form) {
    TMainForm* window = &form;
    auto* checks = new TPageToolChecks(&form);
    for (const auto* list : CommandLists())
        for (const TSenderCommand& row : *list) {
            // Copied, so that the handler does not depend on the row.
            const auto run = row.Run;
            const std::string name = row.Name;
            // The hard copy pictures the maximised window; the editor commands come back
            // with the speed buttons' flat style.
            const bool maximise = name == "mnHardCopyClick";
            // rfind from position 0 can match only at the start: "mnEditUserChartClick" gives 0
            // and counts as an editor command, while a name with "mnEdit" further in gives npos.
            const bool editor = name.rfind("mnEdit", 0) == 0 || name == "mnSimKensakuClick" || name == "mnSimBackTestClick";
            form.CommandHandlerRegistry.Register(name, [=](const std::string& from) {
                if (maximise) window->showMaximized();
                // run and from are captured by reference, so this relies on the function being
                // called before RunDisplayCommand returns.
                window->RunDisplayCommand([&run, &from] { run(from); });
                // After the command, which may have changed the interval; called earlier it would
                // apply the old one.
                ApplyMainTimer(*window);
                if (editor) window->SetSpeedButtonsFlat(Settings.SpeedBtnFlatFlag);
                // Last, so that the marks show the state the command left and not Qt's own toggle.
                checks->Show();
            });
        }
    SetParameterSaveCommand([window] { window->CommandHandlerRegistry.Run("mnParameterSaveClick", "PopupMenuChangeParameter"); });

    // The sender is read here and not at the click, so the object name must be set before bind is
    // called. The handler name is copied because some callers build it in a local string.
    auto bind = [window](QAction* action, const char* handler) {
        const std::string name = handler, sender = FromQt(action->objectName());
        QObject::connect(action, &QAction::triggered, window,
                         [window, name, sender] { window->CommandHandlerRegistry.Run(name, sender); });
    };
    // With before null the item goes to the end of the menu, otherwise in front of that item.
    auto add = [&](QMenu* menu, const TItemRow& row, QAction* before = nullptr) {
        auto* action = new QAction(ToQt(std::string(row.Caption)), menu);
        action->setObjectName(QString::fromLatin1(row.Name));
        menu->insertAction(before, action);
        bind(action, row.Handler);
        return action;
    };

    if (QMenu* file = form.MenuBar.Menu(QStringLiteral("mnFileMenu"))) {
        // When ChartEnd is missing this is null and the print items are appended instead of
        // standing before it.
        QAction* end = form.MenuBar.Action(QStringLiteral("ChartEnd"));
        const TItemRow rows[] = {
            {"mnMonoPrinterLandScape", "印刷 （A4横、等間隔メモリ）", "mnMonoPrinterUClick"},
            {"mnMonoPrinterU", " 〃  （モノクロ、A4縦、上）", "mnMonoPrinterUClick"},
            {"mnMonoPrinterD", " 〃  （モノクロ、A4縦、下）", "mnMonoPrinterUClick"},
            {"mnWidthPrinterTate", " 〃  （モノクロ、複数印刷、縦)", "mnWidthPrinterTateClick"},
            {"mnHardCopy", "印刷 （ハードコピー、横）", "mnHardCopyClick"},
            {"mnQuelbaToclip", "Quelba画面をクリップボードへ", "mnQuelbaToclipClick"},
            {"mnWindowstoClip", "Windows画面をクリップボードへ", "mnWindowstoClipClick"},
        };
        for (const TItemRow& row : rows) add(file, row, end);
        // This item is already in the menu bar, so it is only connected.
        if (QAction* several = form.MenuBar.Action(QStringLiteral("mnFukusuPrinterYoko")))
            bind(several, "mnFukusuPrinterYokoClick");
    }
    if (QMenu* settei = form.MenuBar.Menu(QStringLiteral("mnSetteiMenu"))) {
        add(settei, {"mnParameterSave", "現在の表示条件に名前を付けて保存", "mnParameterSaveClick"});
        add(settei, {"mnParameterLoad", "表示条件の読み込みと切り替え", "mnParameterLoadClick"});
    }
    if (QMenu* macro = form.MenuBar.Menu(QStringLiteral("mnMacroMenu"))) {
        static const char* const chartCaptions[5] = {"ユーザー定義 チャート A ", "ユーザー定義 チャート Ｂ",
                                                     "ユーザー定義 チャート Ｃ", "ユーザー定義 チャート Ｄ",
                                                     "ユーザー定義 チャート Ｅ"};
        for (int k = 1; k <= 5; ++k) {
            const std::string name = "mnUserChart" + Digit(k);
            // The five items share one handler, which gets the chart number only through the
            // sender: "mnUserChart3" for k = 3. The captions count from 0 and the state flags from
            // 1.
            QAction* item = add(macro, {name.c_str(), chartCaptions[k - 1], "mnUserChart1Click"});
            checks->Add(item, [k] { return MainState.mnUserChart[k]; });
        }
        checks->Add(add(macro, {"mnMultUserChart", "   〃   複数同時表示を可", "mnMultUserChartClick"}),
                    [] { return Settings.MultiUserChartFlag; });
        macro->addSeparator();
        static const char* const displayDigits[5] = {"１ ", "２", "３", "４", "５"};
        for (int d = 1; d <= 5; ++d) {
            QMenu* sub = macro->addMenu(ToQt(std::string("ユーザー定義指数 ") + displayDigits[d - 1]));
            sub->setObjectName(QString::fromLatin1(("mnUserSisu" + Digit(d)).c_str()));
            // The entry that opens the submenu carries a mark of its own, apart from those of the
            // items inside.
            checks->Add(sub->menuAction(), [d] { return MainState.mnUserSisu[d]; });
            for (int m = 1; m <= 5; ++m) {
                // For d = 3 and m = 2 the item is "mnUser32", its handler "mnUser31Click" and its
                // mark mnUser[3][2]: one handler for each submenu, with the item told by the
                // sender.
                const std::string name = "mnUser" + Digit(d) + Digit(m);
                const std::string caption = m == 1 ? "ユーザー定義指数１" : "　　　　　〃　　　　 " + Digit(m);
                const std::string handler = "mnUser" + Digit(d) + "1Click";
                checks->Add(add(sub, {name.c_str(), caption.c_str(), handler.c_str()}),
                            [d, m] { return MainState.mnUser[d][m]; });
            }
            QObject::connect(sub, &QMenu::aboutToShow, checks, [checks] { checks->Show(); });
        }
        macro->addSeparator();
        static const char* const simLetters[5] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ"};
        for (int k = 1; k <= 5; ++k) {
            const std::string name = "mnSGNUser" + Digit(k);
            const std::string caption = std::string("シミュレーション") + simLetters[k - 1];
            checks->Add(add(macro, {name.c_str(), caption.c_str(), "mnSGNUser1Click"}),
                        [k] { return MainState.mnSGNUser[k]; });
        }
        macro->addSeparator();
        add(macro, {"mnEditUserChart", "◆ユーザー定義チャートの編集", "mnEditUserChartClick"});
        add(macro, {"mnEditUserSisu", "◆ユーザー定義指数の編集", "mnEditUserSisuClick"});
        // Commands outside the four lists do not call Show, so the marks are read again before the
        // menu appears.
        QObject::connect(macro, &QMenu::aboutToShow, checks, [checks] { checks->Show(); });
    }
    if (QMenu* internet = form.MenuBar.Menu(QStringLiteral("mnInternetMenu"))) {
        internet->addSeparator();
        checks->Add(add(internet, {"mnNikkeiJikanChart", "日中足(日経平均)チャート", "mnNikkeiJikanChartClick"}),
                    [] { return MainState.mnNikkeiJikanChart; });
        add(internet, {"mnGetNikkeiJikanChart", "   々   データ取得(マニュアル)", "mnGetNikkeiJikanChartClick"});
        // The timer item joins its three neighbours; its own toggle is the command's to make.
        if (QAction* timer = form.MenuBar.Action(QStringLiteral("mnJikanChartTimer"))) {
            // Qt lets one action stand in several menus, so it is taken out of all of them first;
            // removing it from a menu without it does nothing.
            for (QMenu* menu : form.MenuBar.Menus) menu->removeAction(timer);
            internet->addAction(timer);
            QObject::connect(timer, &QAction::triggered, window, [window](bool on) {
                // on is the mark after Qt's toggle, so !on is the state before the click: a click
                // on an unmarked item gives on = true and stores false.
                MainState.mnJikanChartTimer = !on;
                window->CommandHandlerRegistry.Run("mnJikanChartTimerClick", "mnJikanChartTimer");
            });
            checks->Add(timer, [] { return MainState.mnJikanChartTimer; });
        }
        add(internet, {"mnSetJikanChartTimerInterval", "   々   タイマー設定", "mnSetJikanChartTimerIntervalClick"});
        QObject::connect(internet, &QMenu::aboutToShow, checks, [checks] { checks->Show(); });
    }

    // Both dialogs write their choices into the caller's printer and return false on cancel.
    SetPrintDialogs(TPrintDialogs{
        [window](QPrinter& printer) {
            QPrintDialog dialog(&printer, window);
            return RunModal(dialog) == QDialog::Accepted;
        },
        [window](QPrinter& printer) {
            QPageSetupDialog dialog(&printer, window);
            return RunModal(dialog) == QDialog::Accepted;
        },
    });
    // The watch-list print dialog prints each issue through the chart printer.
    SetPrintMeigaraChartHook([](int32_t index, char letter, bool landscape) {
        PrintMeigaraChart(index, letter, landscape);
    });
    QObject::connect(checks, &QObject::destroyed, [] {
        SetPrintDialogs(TPrintDialogs());
        SetPrintMeigaraChartHook(nullptr);
        SetParameterSaveCommand(nullptr);
    });
}
