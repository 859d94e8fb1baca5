/*
 * Connects the chart position, indicator and search commands to the main window through handlers
 * registered by name, menu items and two tool buttons. A click on an item sends the handler's name
 * and the item's own name to CommandHandlers. The handlers from the table run their command
 * through the window's RunDisplayCommand and then refresh check marks, visibility and captions
 * from the state. One TItemState, owned by the form, holds the rows for that refresh and repeats
 * it whenever one of the menus is about to open.
 */
#include "mainwin/chart_position_menus.h"

#include "chart/start_position_commands.h"
#include "chart/tool_overlay_commands.h"
#include "mainwin/main_form.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using C = TMainControl;

// Pairs handler names with functions that take no arguments. The list is a static local built on
// first use, so the returned reference stays valid.
const std::vector<std::pair<const char*, void (*)()>>& Handlers() {
    static const std::vector<std::pair<const char*, void (*)()>> rows = {
        {"sbStartThisPoint1Click", StartThisPoint1Click},
        {"sbStartThisPoint2Click", StartThisPoint2Click},
        {"sbStartThisPoint3Click", StartThisPoint3Click},
        {"sbStartThisPoint4Click", StartThisPoint4Click},
        {"sbStartWithDateClick", StartWithDateClick},
        {"mbClearStartPointClick", ClearStartPointClick},
        {"mnPlusCursorWidthClick", PlusCursorWidthClick},
        {"mnRateOfChartClick", RateOfChartClick},
        {"mnParabolicClick", ParabolicClick},
        {"mnParabolicParameterClick", ParabolicParameterClick},
        {"mnSinoharaClick", SinoharaClick},
        {"mnSinoharaParameterClick", SinoharaParameterClick},
        {"sbYosoSimBtnClick", YosoSimBtnClick},
        {"mnYosoSimClick", YosoSimClick},
        {"mnFibonatchClick", FibonatchClick},
        {"mnFibonatchDelClick", FibonatchDelClick},
        {"mnJokensikiClick", JokensikiClick},
        {"mnDispMemoInChartClick", DispMemoInChartClick},
        {"mnMeigaraKensakuClick", MeigaraKensakuClick},
    };
    return rows;
}

struct TItem {
    const char* Menu;  // main menu, or "PopupmenuStartThisPoint"
    const char* Name;
    const char* Caption;
    // Passed on as text when the item is clicked, so it has to match a registered name exactly.
    const char* Handler;
    bool* Check;  // null for a plain command
};

// The Check pointers lead to the live flags in MainState and the one behind FibonatchChecked, not
// to copies, so a later refresh reads the current value. Two entries may share a handler, as
// mnJokensiki and mnJokensiki2 do.
std::vector<TItem> Items() {
    TMainState& m = MainState;
    return {
        {"PopupmenuStartThisPoint", "sbStartThisPoint1", "表示開始位置のﾏｳｽ指定", "sbStartThisPoint1Click",
         &m.sbStartThisPoint1},
        {"PopupmenuStartThisPoint", "sbStartThisPoint2", " 　 　　〃　 　　　日付指定", "sbStartThisPoint2Click",
         &m.sbStartThisPoint2},
        {"PopupmenuStartThisPoint", "sbStartThisPoint3", "表示終了位置のﾏｳｽ指定", "sbStartThisPoint3Click",
         &m.sbStartThisPoint3},
        {"PopupmenuStartThisPoint", "sbStartThisPoint4", " 　 　　〃　 　　　日付指定", "sbStartThisPoint4Click",
         &m.sbStartThisPoint4},
        {"PopupmenuStartThisPoint", "sbStartWithDate", "全銘柄にも適用", "sbStartWithDateClick", &m.sbStartWithDate},
        {"PopupmenuStartThisPoint", "mbClearStartPoint", "位置指定とローソク足右移動の全解除", "mbClearStartPointClick",
         nullptr},
        {"mnSetteiMenu", "mnPlusCursorWidth", " 　〃 　カーソルライン幅の指定", "mnPlusCursorWidthClick", nullptr},
        {"mnSetteiMenu", "mnRateOfChart", "チャート・指数画面の比率設定(20-90)", "mnRateOfChartClick", nullptr},
        {"mnChartMenu", "mnParabolic", "パラボリック・タイム・プライス", "mnParabolicClick", &m.mnParabolic},
        {"mnChartMenu", "mnParabolicParameter", "   〃   パラメーター", "mnParabolicParameterClick", nullptr},
        {"mnSisuMenu", "mnSinohara", "篠原レシオ(強弱レシオ)", "mnSinoharaClick", &m.mnSinohara},
        {"mnSisuMenu", "mnSinoharaParameter", "   〃   パラメータ", "mnSinoharaParameterClick", nullptr},
        {"mnChartMenu", "mnYosoSim", "予想データ・チャート", "mnYosoSimClick", nullptr},
        {"mnChartMenu", "mnFibonatch", "フィボナッチ・リトレースメント", "mnFibonatchClick", &FibonatchChecked()},
        {"mnChartMenu", "mnFibonatchDel", "　　　　〃　　　　　削除", "mnFibonatchDelClick", nullptr},
        {"mnMacroMenu", "mnJokensiki", "◆シミュレーションと編集", "mnJokensikiClick", nullptr},
        {"mnMacroMenu", "mnJokensiki2", "◆シミュレーションと編集(出力)", "mnJokensikiClick", nullptr},
        {"mnUtility2", "mnDispMemoInChart", "MEMOのチャート内表示", "mnDispMemoInChartClick", &m.mnDispMemoInChart},
        {"mnOptionMenuSign", "mnMeigaraKensaku", "各種サイン、マクロによる銘柄検索", "mnMeigaraKensakuClick", nullptr},
    };
}

// The check marks and captions of the items, brought in line with the state.
class TItemState : public QObject {
public:
    explicit TItemState(QObject* parent) : QObject(parent) {}
    void Add(QAction* action, bool* check, const std::string& name) { rows_.push_back({action, check, name}); }
    // Qt toggles a checkable action by itself when it is clicked, so the mark is overwritten with
    // the flag, which decides. If a command leaves its flag false, the mark Qt has just set is
    // taken off again.
    void Show() {
        for (const TRow& row : rows_) {
            if (row.Check != nullptr) row.Action->setChecked(*row.Check);
            row.Action->setVisible(MainState.MenuItemStates.IsVisible(row.Name));
            const std::string& caption = MainState.MenuItemStates.Caption(row.Name);
            // An empty caption leaves the action's present text, at first the one from Items.
            if (!caption.empty()) row.Action->setText(ToQt(caption));
        }
    }

private:
    struct TRow {
        QAction* Action;
        bool* Check;
        std::string Name;
    };
    std::vector<TRow> rows_;
};

std::function<void()> Handler(const char* name) {
    for (const auto& [rowName, run] : Handlers())
        if (std::string(name) == rowName) return run;
    return {};
}

}  // namespace

// The menu bar and the controls have to exist before this call, because a menu or button that is
// not found is passed over. The handlers are registered ahead of the items, so a command whose
// menu is missing still has its handler.
void BuildChartPositionMenus(TMainForm& form) {
    TMainForm* window = &form;
    auto* state = new TItemState(&form);
    // Wraps a command so that the refresh follows it. The returned function keeps its own copy of
    // run, since it is called long after the loop that made it has ended.
    auto runner = [window, state](const std::function<void()>& run) {
        return [window, state, run] {
            window->RunDisplayCommand(run);
            state->Show();
        };
    };
    for (const auto& [name, run] : Handlers()) {
        // A copy, so that one entry can be replaced below without touching the shared table.
        std::function<void()> handler = run;
        // The simulation conditions end with the speed buttons drawn as the setting says.
        if (std::string(name) == "mnJokensikiClick")
            handler = [window] {
                JokensikiClick();
                window->SetSpeedButtonsFlat(Settings.SpeedBtnFlatFlag);
            };
        form.CommandHandlerRegistry.Register(name, [runner, handler](const std::string&) { runner(handler)(); });
    }
    auto* popup = new QMenu(&form);
    popup->setObjectName(QStringLiteral("PopupmenuStartThisPoint"));
    std::set<QMenu*> watched;
    for (const TItem& item : Items()) {
        QMenu* menu = std::string(item.Menu) == "PopupmenuStartThisPoint"
                          ? popup
                          : form.MenuBar.Menu(QString::fromLatin1(item.Menu));
        if (menu == nullptr) continue;
        QAction* action = menu->addAction(ToQt(std::string(item.Caption)));
        action->setObjectName(QString::fromLatin1(item.Name));
        action->setCheckable(item.Check != nullptr);
        state->Add(action, item.Check, item.Name);
        const std::string handler = item.Handler;
        const std::string sender = item.Name;
        // Both strings are copied into the lambda, because item is gone once the loop ends.
        QObject::connect(action, &QAction::triggered, &form,
                         [handler, sender] { CommandHandlers().Run(handler, sender); });
        action->setVisible(MainState.MenuItemStates.IsVisible(item.Name));
        // insert reports true only for a menu not seen before. The popup has six entries but is
        // connected once; otherwise each opening would refresh all rows six times.
        if (watched.insert(menu).second)
            QObject::connect(menu, &QMenu::aboutToShow, state, [state] { state->Show(); });
    }
    if (QToolButton* button = form.Controls.Button(C::sbStartThisPoint)) {
        QObject::connect(button, &QToolButton::clicked, &form, [window, button, popup] {
            // show is captured by reference and read right after the call, so the command has to
            // finish inside RunDisplayCommand. The popup opens only if StartThisPointClick
            // returned true.
            bool show = false;
            window->RunDisplayCommand([&show] { show = StartThisPointClick(); });
            // The point (0, height) is the button's lower left corner, so the popup hangs directly
            // below it.
            if (show) popup->popup(button->mapToGlobal(QPoint(0, button->height())));
        });
        // A click made in code takes the same path as the mouse, popup included, and Qt ignores it
        // while the button is disabled.
        form.CommandHandlerRegistry.Register("sbStartThisPointClick", [button](const std::string&) { button->click(); });
    }
    if (QToolButton* button = form.Controls.Button(C::sbYosoSimBtn)) {
        QObject::connect(button, &QToolButton::clicked, &form,
                         [] { CommandHandlers().Run("sbYosoSimBtnClick", "sbYosoSimBtn"); });
    }
}

// Switches off the start point button and its four modes. sbStartWithDate is left as it is, and
// the menu marks follow at the next opening, when TItemState reads the flags again.
void TMainForm::ResetStartPointMode() {
    TMainState& m = MainState;
    m.sbStartThisPointDown = false;
    m.sbStartThisPoint1 = m.sbStartThisPoint2 = m.sbStartThisPoint3 = m.sbStartThisPoint4 = false;
    ShowDisplayState();
}
