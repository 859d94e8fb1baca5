// The main window's display commands: the menu items and speed buttons of the screen
// divisions, bar periods, candle widths, scrolling and chart kinds, each bound by the name
// of its handler, and the buttons and items kept in line with the state afterwards.
#include "mainwin/main_form.h"

#include "chart/chart_kind_commands.h"
#include "chart/display_commands.h"
#include "chart/display_conditions.h"
#include "chart/higara_commands.h"
#include "chart/line_tool_commands.h"
#include "company/kigyo_panel.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "mainwin/list_menus.h"
#include "pages/real_chart_layout.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QButtonGroup>
#include <QFont>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using C = TMainControl;
using THandler = std::function<void()>;

// Routes menu items and speed buttons through one table of named handlers and afterwards brings
// the window back in line with the shared state. BindDisplayCommands builds the items and connects
// them and the buttons to RunDisplayCommand, which runs a handler and then ShowDisplayState. The
// handlers change MainState and Settings, and ShowDisplayState copies these one way into check
// marks, captions and opacity, ending with the states kept by item name. Mouse events on the
// client surface take the same route through FormMouseEvent, except the release. The menu bar and
// Controls must exist before the binding.
struct THandlerRow {
    const char* Name;
    THandler Run;
};

// The handlers by name, so that menu items, speed buttons and the command catalog reach
// the same routine.
const std::vector<THandlerRow>& Handlers() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and the list is not rebuilt for each lookup.
    static const std::vector<THandlerRow> rows = [] {
        // Some routines serve several commands and are told apart by an argument fixed here:
        // KagiAshiNehabaClick and KagiAshiRituClick take false for the mnKagiAshi names and true
        // for the mnNeriAshi names, and ChartYokoLineClick takes 0, 1 or 2. Swapping these values
        // would make an item run its neighbour's command.
        std::vector<THandlerRow> r = {
            {"sbDispStandardClick", DispStandardClick},
            {"sbDispLargClick", DispLargClick},
            {"sbDispSisuClick", DispSisuClick},
            {"sbDispDataClick", DispDataClick},
            {"MonthButtonClick", MonthButtonClick},
            {"sbWeekClick", WeekButtonClick},
            {"sbDayClick", DayButtonClick},
            {"sbLeftAllowButtonClick", LeftArrowClick},
            {"sbRightAllowButtonClick", RightArrowClick},
            {"LeftDpacFileClick", LeftDpacFileClick},
            {"RightDpacFileClick", RightDpacFileClick},
            {"SpinButton1DownClick", CommentSpinDownClick},
            {"SpinButton1UpClick", CommentSpinUpClick},
            {"sbKabukaIdoClick", KabukaIdoClick},
            {"sbDekidakaIdoClick", DekidakaIdoClick},
            {"mnRosokuAshiClick", RosokuAshiClick},
            {"sbBarChartClick", BarChartClick},
            {"sbOresenClick", OresenClick},
            {"sbItimeClick", ItimeClick},
            {"sbKagiAshiClick", KagiAshiClick},
            {"sbSinneAshiClick", SinneAshiClick},
            {"mnNeriAshiClick", NeriAshiClick},
            {"sbARMSClick", ArmsClick},
            {"mnKokonoe1Click", Kokonoe1Click},
            {"mnHeikinAshiClick", HeikinAshiClick},
            {"mnKamakubiAshiClick", KamakubiAshiClick},
            {"mnKokonoe2Click", Kokonoe2Click},
            {"mnSinneAshiRosokuClick", SinneAshiRosokuClick},
            {"mnRosokuAndHeikinAshiClick", RosokuAndHeikinAshiClick},
            {"mnKagiAshiNehabaClick", [] { KagiAshiNehabaClick(false); }},
            {"mnNeriAshiNehabaClick", [] { KagiAshiNehabaClick(true); }},
            {"mnKagiAshiRituClick", [] { KagiAshiRituClick(false); }},
            {"mnNeriAshiRituClick", [] { KagiAshiRituClick(true); }},
            {"mnSinneAshiNumClick", SinneAshiNumClick},
            {"mnSetHeikinAshiClick", SetHeikinAshiClick},
            {"mnChugensenClick", ChugensenClick},
            {"mnChartYokoLineClick", [] { ChartYokoLineClick(0); }},
            {"mnChartTateLineClick", [] { ChartYokoLineClick(1); }},
            {"mnDekidakaLineClick", [] { ChartYokoLineClick(2); }},
            {"sbKakugenClick", KakugenClick},
            {"mnCommentClick", CommentClick},
            {"mnMemoriYobineClick", MemoriYobineClick},
            {"mnDispKigyoGraphClick", DispKigyoGraphClick},
            {"mnDispKigyoDataClick", DispKigyoDataClick},
            {"mnUseRenketuGraphClick", UseRenketuGraphClick},
            {"mnHeikatuKenriClick", HeikatuKenriClick},
            {"mnHeikatuKenriDekiClick", HeikatuKenriDekiClick},
            {"sbReverseChartClick", ReverseChartClick},
            {"sbMouseSpreadBtnClick", MouseSpreadBtnClick},
            {"sbTatiaiRateBtnClick", TatiaiRateBtnClick},
            {"mnHigaraAndRateClick", HigaraAndRateClick},
            {"mnLineEditClick", mnLineEditClick},
            {"mnDispTatiaiClick", mnDispTatiaiClick},
            {"mnHigaraEditClick", mnHigaraEditClick},
            {"sbRealChartClick", sbRealChartClick},
            {"sbRealBoardClick", sbRealBoardClick},
        };
        return r;
    }();
    return rows;
}

// One menu item as data. BindDisplayCommands creates the action from it, and ShowDisplayState
// comes back to the row by Name to find the flag behind the check mark.
struct TItemRow {
    // Object name of the top-level menu; a row whose menu is not found is skipped.
    const char* Menu;
    // Becomes the action's object name. ShowDisplayState and ApplyMenuItemStates find the action
    // by it, so renaming it here alone cuts the item off from its state.
    const char* Name;
    const char* Caption;
    // A name from Handlers(), spelled exactly as there; nullptr leaves the item unconnected.
    const char* Handler;
    // The flag in MainState that the check mark mirrors; nullptr makes a plain item that cannot be
    // checked, as for the settings of widths and counts.
    bool TMainState::*Check;
    // True creates the item but keeps it invisible; its check mark is still kept up to date.
    bool Hidden;
};

// The items of these commands, in their menus.
const TItemRow kItems[] = {
    {"mnChartMenu", "mnRosokuAshi", "ローソク足", "mnRosokuAshiClick", &TMainState::mnRosokuAshi, false},
    {"mnChartMenu", "mnKamakubiAshi", "鎌首足チャート", "mnKamakubiAshiClick", &TMainState::mnKamakubiAshi, false},
    {"mnChartMenu", "mnARMS", "ARMS(出来高対応)", "sbARMSClick", &TMainState::mnARMS, false},
    {"mnChartMenu", "mnOresen", "折線チャート", "sbOresenClick", &TMainState::mnOresen, false},
    {"mnChartMenu", "mnBAR", "バーチャート", "sbBarChartClick", &TMainState::mnBAR, false},
    {"mnChartMenu", "mnSinneAshi", "N本新値足", "sbSinneAshiClick", &TMainState::mnSinneAshi, false},
    {"mnChartMenu", "mnSinneAshiRosoku", "  〃   (含ローソク足)", "mnSinneAshiRosokuClick",
     &TMainState::mnSinneAshiRosoku, false},
    {"mnChartMenu", "mnSinneAshiNum", "  〃   本数設定", "mnSinneAshiNumClick", nullptr, false},
    {"mnChartMenu", "mnKagiAshi", "カギ足", "sbKagiAshiClick", &TMainState::mnKagiAshi, false},
    {"mnChartMenu", "mnKagiAshiNehaba", "  〃   金額値幅設定(円)", "mnKagiAshiNehabaClick", nullptr, false},
    {"mnChartMenu", "mnKagiAshiRitu", "  〃   率値幅設定(%)", "mnKagiAshiRituClick", nullptr, false},
    {"mnChartMenu", "mnNeriAshi", "ねり足(練行足)", "mnNeriAshiClick", &TMainState::mnNeriAshi, false},
    {"mnChartMenu", "mnNeriAshiNehaba", "  〃   値幅(円)", "mnNeriAshiNehabaClick", nullptr, false},
    {"mnChartMenu", "mnNeriAshiRitu", "  〃   率(％)", "mnNeriAshiRituClick", nullptr, false},
    {"mnChartMenu", "mnItimekinko", "一目均衡", "sbItimeClick", &TMainState::mnItimekinko, false},
    {"mnChartMenu", "mnKabukaido", "株価移動平均線", "sbKabukaIdoClick", &TMainState::mnKabukaido, false},
    {"mnChartMenu", "mnDekidakaIdo", "出来高移動平均線", "sbDekidakaIdoClick", &TMainState::mnDekidakaIdo, false},
    {"mnChartMenu", "mnDispDataBox", "データ・ボックスを表示", "sbDispDataClick", &TMainState::mnDispDataBox, false},
    {"mnChartMenu", "mnHigaraAndRate", "日柄＆変化率", "mnHigaraAndRateClick", &TMainState::mnHigaraAndRate, false},
    {"mnChartMenu", "mnLineEdit", "ライン追加・編集", "mnLineEditClick", &TMainState::mnLineEdit, false},
    {"mnChartMenu", "mnDispTatiai", "日柄ライン表示", "mnDispTatiaiClick", &TMainState::mnDispTatiai, false},
    {"mnChartMenu", "mnHigaraEdit", "日柄ライン編集", "mnHigaraEditClick", &TMainState::mnHigaraEdit, false},
    {"mnChartMenu", "mnLeftDpacFile", "DPACファイルを左移動", "LeftDpacFileClick", nullptr, false},
    {"mnChartMenu", "mnRightDpacFile", "　　 　〃 　 　を右移動", "RightDpacFileClick", nullptr, false},
    {"mnOptionMenu1", "mnPandF", "Ｐ＆Ｆ", nullptr, &TMainState::mnPandF, true},
    {"mnOptionMenu1", "mnHeikinAshi", "平均足", "mnHeikinAshiClick", &TMainState::mnHeikinAshi, false},
    {"mnOptionMenu1", "mnSetHeikinAshi", "   〃   周期設定", "mnSetHeikinAshiClick", nullptr, false},
    {"mnOptionMenu1", "mnRosokuAndHeikinAshi", "   〃   ＋ローソク足(２段表示)", "mnRosokuAndHeikinAshiClick",
     &TMainState::mnRosokuAndHeikinAshi, false},
    {"mnOptionMenu1", "mnKokonoe1", "八重咲く菊の ＊＊ 罫線", "mnKokonoe1Click", &TMainState::mnKokonoe1, false},
    {"mnOptionMenu1", "mnKokonoe2", "   〃   髭付", "mnKokonoe2Click", &TMainState::mnKokonoe2, false},
    {"mnOptionMenuSign", "mnChugensen", "中源線", "mnChugensenClick", &TMainState::mnChugensen, false},
    {"mnFlagMenu", "mnChartYokoLine", "チャート内の目盛ライン（横）", "mnChartYokoLineClick",
     &TMainState::mnChartYokoLine, false},
    {"mnFlagMenu", "mnChartTateLine", "   〃                  （縦）", "mnChartTateLineClick",
     &TMainState::mnChartTateLine, false},
    {"mnFlagMenu", "mnDekidakaLine", "出来高目盛ライン(横)         ", "mnDekidakaLineClick",
     &TMainState::mnDekidakaLine, false},
    {"mnFlagMenu", "mnMemoriYobine", "株価メモリを呼値刻みで表示", "mnMemoriYobineClick", &TMainState::mnMemoriYobine,
     false},
    {"mnFlagMenu", "mnKakugen", "売買ルールのランダム表示", "sbKakugenClick", &TMainState::mnKakugen, false},
    {"mnFlagMenu", "mnComment", "銘柄データをコメント窓へ表示", "mnCommentClick", &TMainState::mnComment, false},
    {"mnFlagMenu", "mnDispKigyoData", "  〃  実データの表示", "mnDispKigyoDataClick", &TMainState::mnDispKigyoData,
     false},
    {"mnFlagMenu", "mnHeikatuKenri", "権利落ち株価の修正表示", "mnHeikatuKenriClick", &TMainState::mnHeikatuKenri,
     false},
    {"mnFlagMenu", "mnHeikatuKenriDeki", "　　同　　出来高の修正表示", "mnHeikatuKenriDekiClick",
     &TMainState::mnHeikatuKenriDeki, false},
    {"mnFlagMenu", "mnReverse", "リバース", "sbReverseChartClick", &TMainState::mnReverse, false},
};

// Speed buttons and the handler each runs.
const std::pair<C, const char*> kButtons[] = {
    {C::sbDispStandard, "sbDispStandardClick"}, {C::sbDispLarg, "sbDispLargClick"},
    {C::sbDispSisu, "sbDispSisuClick"},         {C::sbDispData, "sbDispDataClick"},
    {C::sbMonth, "MonthButtonClick"},           {C::sbWeek, "sbWeekClick"},
    {C::sbDay, "sbDayClick"},                   {C::sbLeftAllowButton, "sbLeftAllowButtonClick"},
    {C::sbRightAllowButton, "sbRightAllowButtonClick"},
    {C::sbIdoheikin, "sbKabukaIdoClick"},       {C::sbRosokuAshi, "mnRosokuAshiClick"},
    {C::sbItimoku, "sbItimeClick"},             {C::sbGraph, "mnDispKigyoGraphClick"},
    {C::sbTandoku, "mnUseRenketuGraphClick"},
    {C::sbEditLine, "mnLineEditClick"},         {C::sbEditHigara, "mnHigaraEditClick"},
    {C::sbRealChart, "sbRealChartClick"},       {C::sbRealBoard, "sbRealBoardClick"},
};

// Toggle buttons whose new state the handler reads from MainState.
struct TToggleRow {
    C Control;
    // Written with the button's new position before the handler runs, and read back by
    // ShowDisplayState, so button and flag agree even if the handler changes the flag.
    bool TMainState::*Down;
    const char* Handler;
};
const TToggleRow kToggles[] = {
    {C::sbMouseSpreadBtn, &TMainState::sbMouseSpreadBtn, "sbMouseSpreadBtnClick"},
    {C::sbTatiaiRateBtn, &TMainState::sbTatiaiRateBtn, "sbTatiaiRateBtnClick"},
};

}  // namespace

// Compares the name exactly, row by row: "sbDispLargClick" yields DispLargClick. An unknown name
// yields an empty function, which RunDisplayCommand ignores, so a misspelt name in a table shows
// up as a control that does nothing rather than as a crash.
std::function<void()> TMainForm::DisplayHandler(const std::string& name) {
    for (const THandlerRow& row : Handlers())
        if (name == row.Name) return row.Run;
    return {};
}

// The common path of the display commands. The handler runs to its end before the controls are
// refreshed, so they show the state it left and not the state it started from.
void TMainForm::RunDisplayCommand(const std::function<void()>& handler) {
    if (!handler) return;
    handler();
    ShowDisplayState();
}

// Meant to run once: a second run would add the items again and connect the buttons twice, so that
// one click would run its command twice.
void TMainForm::BindDisplayCommands() {
    for (const TItemRow& row : kItems) {
        QMenu* menu = MenuBar.Menu(QString::fromLatin1(row.Menu));
        if (menu == nullptr) continue;
        QAction* action = menu->addAction(ToQt(std::string(row.Caption)));
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setVisible(!row.Hidden);
        // Qt flips a checkable item by itself when it is chosen. The refresh after the handler
        // sets it back to the flag, so a command that refuses the change does not leave a wrong
        // check mark.
        action->setCheckable(row.Check != nullptr);
        if (row.Handler != nullptr) {
            // Looked up once here and copied into the connection, so a click needs no search by
            // name.
            const THandler handler = DisplayHandler(row.Handler);
            connect(action, &QAction::triggered, this, [this, handler] { RunDisplayCommand(handler); });
        }
        // ShowDisplayState goes through this list only, so an action left out of it would not
        // follow its flag.
        displayActions_.push_back(action);
    }
    // The eight dot-width commands count from 1, as do Settings.DotButtons and the state arrays
    // that ShowDisplayState reads; index 0 is not used here.
    for (int n = 1; n <= 8; ++n) {
        QMenu* menu = MenuBar.Menu(QStringLiteral("mnChartMenu"));
        // The caption takes the width set at the time of binding; ShowDisplayState later updates
        // the button's text from DotBtnCaption but sets only the check mark on this item.
        QAction* action = menu->addAction(ToQt("DOT数=" + NumToText(static_cast<float>(Settings.DotButtons[n]))));
        action->setObjectName(QStringLiteral("mnDotBtn%1").arg(n));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, n] { RunDisplayCommand([n] { DotButtonClick(n); }); });
        displayActions_.push_back(action);
        // Relies on the eight DotBtn values following one another in TMainControl: n = 1 gives
        // DotBtn1 itself, n = 8 the value seven places after it.
        QToolButton* button = Controls.Button(static_cast<C>(static_cast<int>(C::DotBtn1) + n - 1));
        connect(button, &QToolButton::clicked, this, [this, n] { RunDisplayCommand([n] { DotButtonClick(n); }); });
    }
    // This item and the next are already in the menu bar, so they are only connected here and are
    // not in kItems.
    if (QAction* graph = MenuBar.Action(QStringLiteral("mnDispKigyoGraph")))
        connect(graph, &QAction::triggered, this, [this] { RunDisplayCommand(DispKigyoGraphClick); });
    if (QAction* basis = MenuBar.Action(QStringLiteral("mnUseRenketuGraph")))
        connect(basis, &QAction::triggered, this, [this] { RunDisplayCommand(UseRenketuGraphClick); });
    for (const auto& [control, name] : kButtons) {
        // The menu items and the speed buttons may name the same handler; "sbItimeClick", for
        // example, is reached from mnItimekinko and from sbItimoku.
        const THandler handler = DisplayHandler(name);
        if (QToolButton* button = Controls.Button(control))
            connect(button, &QToolButton::clicked, this, [this, handler] { RunDisplayCommand(handler); });
    }
    for (const TToggleRow& row : kToggles) {
        const THandler handler = DisplayHandler(row.Handler);
        bool TMainState::*down = row.Down;
        if (QToolButton* button = Controls.Button(row.Control))
            connect(button, &QToolButton::clicked, this, [this, handler, down](bool on) {
                // The flag must be set before the handler runs, because the handler reads the new
                // position from MainState. The clicked signal comes from clicks and not from
                // setChecked, so the refresh afterwards does not start the command again.
                MainState.*down = on;
                RunDisplayCommand(handler);
            });
    }
    // "C": the saved display conditions drop down from the button's lower left corner.
    if (QToolButton* button = Controls.Button(C::sbChangeParameter))
        connect(button, &QToolButton::clicked, this, [this, button] {
            // This command does not go through RunDisplayCommand because its result is needed: it
            // tells whether the list is to drop down. The controls are refreshed in either case.
            const bool open = ChangeParameterClick();
            ShowDisplayState();
            if (!open || ListMenus == nullptr) return;
            // popup returns at once, unlike exec, so this slot ends while the menu is still open.
            if (QMenu* menu = ListMenus->ListPopup("PopupMenuChangeParameter"))
                menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
        });
    connect(Controls.SpinUp, &QToolButton::clicked, this, [this] { RunDisplayCommand(CommentSpinUpClick); });
    connect(Controls.SpinDown, &QToolButton::clicked, this, [this] { RunDisplayCommand(CommentSpinDownClick); });
    // Sends the surface's paint and mouse events through eventFilter, which passes presses, double
    // clicks and releases to FormMouseEvent.
    Client->installEventFilter(this);
}

// Can be called at any time after the binding, since setChecked raises neither triggered nor
// clicked, the signals the commands are connected to. It reads the state and does not redraw the
// chart.
void TMainForm::ShowDisplayState() {
    const TMainState& m = MainState;
    for (QAction* action : displayActions_) {
        const QString name = action->objectName();
        // The dot-width actions are in the list too but match no row here; they get their check
        // marks in the next loop.
        for (const TItemRow& row : kItems)
            if (row.Check != nullptr && name == QLatin1String(row.Name)) action->setChecked(m.*(row.Check));
    }
    for (int n = 1; n <= 8; ++n) {
        if (QToolButton* b = Controls.Button(static_cast<C>(static_cast<int>(C::DotBtn1) + n - 1))) {
            b->setChecked(m.DotBtnDown[n]);
            // An empty caption means that none was set, and the button keeps the text it has.
            if (!m.DotBtnCaption[n].empty()) b->setText(ToQt(m.DotBtnCaption[n]));
            if (m.DotBtnSmallFont[n]) {
                QFont font = b->font();
                font.setPointSize(8);
                font.setBold(false);
                font.setItalic(false);
                b->setFont(font);
            }
        }
        // Button and menu item have flags of their own, DotBtnDown and mnDotBtn, so a handler that
        // changes the width has to set both.
        if (QAction* a = findChild<QAction*>(QStringLiteral("mnDotBtn%1").arg(n))) a->setChecked(m.mnDotBtn[n]);
    }
    // The screen-division buttons show the division in force.
    const C divisions[3] = {C::sbDispLarg, C::sbDispSisu, C::sbDispStandard};
    // The order of the array is the meaning of SisuPaneMode: 0 checks sbDispLarg, 1 sbDispSisu,
    // and 2 or more sbDispStandard. A mode of 3, for example, is cut to 2 by std::min.
    for (int k = 0; k < 3; ++k)
        if (QToolButton* b = Controls.Button(divisions[k])) b->setChecked(k == std::min<int>(Settings.SisuPaneMode, 2));
    // Indexed by AshiKind: 0 day, 1 week, 2 month, 3 year. For a higher value the test below skips
    // the array access and the period buttons stay as they are.
    const C periods[4] = {C::sbDay, C::sbWeek, C::sbMonth, C::sbYear};
    if (Settings.AshiKind <= 3)
        if (QToolButton* b = Controls.Button(periods[Settings.AshiKind])) b->setChecked(true);
    if (QToolButton* b = Controls.Button(C::sbDispData)) b->setChecked(m.sbDispData);
    if (QToolButton* b = Controls.Button(C::sbWide)) b->setChecked(m.sbWideDown);
    if (QToolButton* b = Controls.Button(C::sbStartThisPoint)) b->setChecked(m.sbStartThisPointDown);
    for (const TToggleRow& row : kToggles)
        if (QToolButton* b = Controls.Button(row.Control)) b->setChecked(m.*(row.Down));
    MenuBar.ShowState();
    ShowOverlayState();
    // Runs after the steps above, so a caption or an enabled state that logic gave by name
    // replaces what they have just written.
    ApplyMenuItemStates();
    // Maps WindowAlpha from 0 to 255 onto Qt's opacity of 0.0 to 1.0: 255 is opaque, 51 gives 0.2.
    // Dividing by 255.0 instead of 255 keeps the fraction.
    if (CanMakeWindowTranslucent()) setWindowOpacity(m.WindowAlpha / 255.0);
}

// The captions, visibility and enabled state logic gave the items, applied to the action,
// menu or control of each name. Names the window does not hold are remembered as missing.
void TMainForm::ApplyMenuItemStates() {
    // Runs after each display command, so the object found for a name is kept in menuTargets_ and
    // the widget tree is searched once per name. An object created after its name was first looked
    // up is therefore not picked up.
    for (const auto& [name, state] : MainState.MenuItemStates.Items()) {
        auto found = menuTargets_.find(name);
        if (found == menuTargets_.end()) {
            const QString objectName = QString::fromLatin1(name.c_str());
            QObject* target = findChild<QAction*>(objectName);
            // Menus are tried before other widgets because a QMenu is itself a QWidget: the search
            // below would return the popup, while caption, visibility and enabling belong to its
            // entry in the parent menu.
            if (target == nullptr)
                if (QMenu* menu = findChild<QMenu*>(objectName)) target = menu->menuAction();
            if (target == nullptr) target = findChild<QWidget*>(objectName);
            // QPointer turns null when the object is deleted, so a kept entry cannot dangle; both
            // casts below then fail and the state is passed over.
            found = menuTargets_.emplace(name, QPointer<QObject>(target)).first;
        }
        QObject* target = found->second.data();
        if (auto* action = qobject_cast<QAction*>(target)) {
            if (!state.Caption.empty()) action->setText(ToQt(state.Caption));
            // An unset value means that logic has no say in this property, which then stays as it
            // is. The same holds for Enabled and for an empty caption.
            if (state.Visible) action->setVisible(*state.Visible);
            if (state.Enabled) action->setEnabled(*state.Enabled);
        } else if (auto* widget = qobject_cast<QWidget*>(target)) {
            // The layout decides where and whether controls show.
            if (auto* button = qobject_cast<QToolButton*>(widget))
                if (!state.Caption.empty()) button->setText(ToQt(state.Caption));
            if (state.Enabled) widget->setEnabled(*state.Enabled);
        }
    }
}

// The window's own surface: the panels of the multi-issue display.
bool TMainForm::FormMouseEvent(QEvent* event) {
    // Called from eventFilter for mouse events on Client, so positions are relative to that
    // surface. Returning true ends the event here; false hands it on to the widget.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton) return false;
            // Capturing the event pointer works only because RunDisplayCommand runs the handler
            // before it returns; the event does not outlive this call, so the command must not be
            // queued.
            RunDisplayCommand([mouse] {
                WideMouseDown(mouse->position().toPoint().x(), mouse->position().toPoint().y());
            });
            return true;
        case QEvent::MouseButtonDblClick:
            // Qt delivers the first press and release of a double click before this event, so
            // WideMouseDown and WideMouseUp have already run once by now.
            RunDisplayCommand(WideDblClick);
            return true;
        case QEvent::MouseButtonRelease:
            // Runs for the release of any button and without refreshing the controls, unlike the
            // press.
            WideMouseUp();
            return true;
        default:
            return false;
    }
}
