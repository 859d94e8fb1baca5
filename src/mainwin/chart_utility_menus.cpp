/*
 * Puts the utility commands into the main menus, the chart popup and two tool buttons, registers
 * their handlers by name and supplies the picture sources for captures. Each handler is given the
 * name of its sender, so one function can serve several items, as with the grid sizes. A click
 * runs the function inside the window's RunDisplayCommand and then sets the check marks from the
 * flags, which also happens when a menu opens. TItemChecks, a child of the form, holds the pairs
 * of action and flag, and its destructor clears the picture sources.
 */
#include "mainwin/chart_utility_menus.h"

#include "chart/chart_utility_commands.h"
#include "chart/code_input_commands.h"
#include "chart/screen_capture.h"
#include "chart/wide_commands.h"
#include "mainwin/list_menus.h"
#include "mainwin/main_form.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using C = TMainControl;
using TRun = std::function<void(const std::string& sender)>;

// Fits a function without arguments to the TRun shape by dropping the sender.
TRun Plain(void (*run)()) {
    return [run](const std::string&) { run(); };
}

// The handlers by the names the items, buttons and numbered commands use.
const std::vector<std::pair<const char*, TRun>>& Handlers() {
    // Built once on first use. WideNumClick and ShohinWideClick are entered without Plain because
    // their items share a handler name and only the sender tells them apart. NewDataBtnClick
    // stands under two names, one used by the button and one by the popup.
    static const std::vector<std::pair<const char*, TRun>> rows = {
        {"sbWideClick", Plain(WideClick)},
        {"mnWideNum22Click", WideNumClick},
        {"mnShohinWideClick", ShohinWideClick},
        {"mnUseShohinClick", Plain(UseShohinClick)},
        {"mnDispSayaInGraphClick", Plain(DispSayaInGraphClick)},
        {"mnSonekiClick", Plain(SonekiClick)},
        {"mnUtilClick", Plain(UtilClick)},
        {"sbNewDataBtnClick", Plain(NewDataBtnClick)},
        {"pmNewDataBtnClick", Plain(NewDataBtnClick)},
        {"mnFixStartDotClick", Plain(FixStartDotClick)},
        {"ChumokuSelectChange", Plain(ChumokuSelectChange)},
        {"FormClick", Plain(FormClick)},
        {"sbSearchMeigaraClick", Plain(SearchMeigaraClick)},
        {"sbCodeClick", Plain(CodeClick)},
        {"mnMoveRight1RosokuClick", Plain(MoveRight1RosokuClick)},
        {"mnMoveLeft1RosokuClick", Plain(MoveLeft1RosokuClick)},
        {"mnChgMeigaraClick", Plain(ChgMeigaraClick)},
        {"mnDispPriceAndDateInChartClick", Plain(DispPriceAndDateInChartClick)},
        {"ChartPageMouseMove", Plain(ChartPageMouseMove)},
        {"sbSearchCodeClick", Plain(SearchCodeClick)},
        {"mnChartToClipClick", Plain(ChartToClipClick)},
        {"mnWindostoClipClick", Plain(WindowsToClipClick)},
        {"mnChartToBMPFileClick", Plain(ChartToBMPFileClick)},
        {"mnQuelbaToclipClick", Plain(QuelbaToclipClick)},
        {"mnMEMOClick", Plain(MEMOClick)},
        {"mnMEMOdeleteClick", Plain(MEMOdeleteClick)},
        {"mnMemoSamePosClick", Plain(MemoSamePosClick)},
        {"mnDispDataInChartClick", Plain(DispDataInChartClick)},
        {"mnDispSisuInChartClick", Plain(DispSisuInChartClick)},
        {"mnDataSamePosClick", Plain(DataSamePosClick)},
        {"mnZigZagClick", Plain(ZigZagClick)},
        {"mnTextListClick", Plain(TextListClick)},
        {"mnEditBookMarkClick", Plain(EditBookMarkClick)},
        {"mnKigyoDataBaseClick", Plain(KigyoDataBaseClick)},
        {"mnObihiroClick", Plain(ObihiroClick)},
        {"mnEditSaiteiZanClick", Plain(EditSaiteiZanClick)},
        {"LZHISH1Click", Plain(LZHISH1Click)},
    };
    return rows;
}

// Compares the text, not the pointers, and returns an empty function for an unknown name. Calling
// an empty std::function throws std::bad_function_call, so each Handler in Items needs a row in
// Handlers.
TRun Handler(const char* name) {
    for (const auto& [rowName, run] : Handlers())
        if (std::string(name) == rowName) return run;
    return {};
}

struct TItem {
    const char* Menu;  // main menu, or "PopUpMenu1" for the chart popup
    // Serves as the action's object name and also as the sender passed to the handler, so renaming
    // an item can change what a shared handler does.
    const char* Name;
    const char* Caption;
    const char* Handler;
    bool* Check;       // null for a plain command
    const char* Hint;  // null for none
};

// Flags are pointed to, not copied, so they must outlive the menus. Within a menu the entries
// appear in the order given here, after the items the menu already has.
std::vector<TItem> Items() {
    TMainState& m = MainState;
    return {
        {"mnMeigaraMenu", "mnwidenum221", "横=2、縦=2", "mnWideNum22Click", &m.mnwidenum221, nullptr},
        {"mnMeigaraMenu", "mnwidenum231", "横=2、縦=3", "mnWideNum22Click", &m.mnwidenum231, nullptr},
        {"mnMeigaraMenu", "mnwidenum331", "横=3、縦=3", "mnWideNum22Click", &m.mnwidenum331, nullptr},
        {"mnMeigaraMenu", "mnwidenum341", "横=3、縦=4", "mnWideNum22Click", &m.mnwidenum341, nullptr},
        {"mnMeigaraMenu", "mnwidenum441", "横=4、縦=4", "mnWideNum22Click", &m.mnwidenum441, nullptr},
        {"mnMeigaraMenu", "mnwidenum551", "横=5、縦=5", "mnWideNum22Click", &m.mnwidenum551, nullptr},
        {"mnMeigaraMenu", "mnwidenumXy1", "任意設定(x,y)", "mnWideNum22Click", &mnwidenumXy1Checked, nullptr},
        {"mnMeigaraMenu", "mnChumokuList", "        〃         (注目銘柄リスト)", "ChumokuSelectChange", nullptr,
         nullptr},
        {"mnMeigaraMenu", "mnEditBookMark", "        〃         (ブック・マーク)", "mnEditBookMarkClick", nullptr,
         nullptr},
        {"mnMeigaraMenu", "mnChgMeigara", "現表示銘柄の情報編集", "mnChgMeigaraClick", nullptr, nullptr},
        {"mnShohinMenu", "mnShohinWide", "全限月同時表示（自由目盛）", "mnShohinWideClick", nullptr, nullptr},
        {"mnShohinMenu", "mnShohinWideFix", "       同  上      （固定目盛）", "mnShohinWideClick", nullptr, nullptr},
        {"mnShohinMenu", "mnDispSayaInGraph", "サヤグラフ表示(全限月)", "mnDispSayaInGraphClick", &m.mnDispSayaInGraph,
         nullptr},
        {"mnShohinMenu", "mnSoneki", "損益", "mnSonekiClick", nullptr, nullptr},
        {"mnShohinMenu", "mnObihiro", "帯広気温、日照ﾃﾞｰﾀ入力", "mnObihiroClick", nullptr, nullptr},
        {"mnSetteiMenu", "mnUseShohin", "商品メニューを使用する", "mnUseShohinClick", &m.mnUseShohin, nullptr},
        {"mnDataMenu", "mnKigyoDataBase", "企業・業績データの修正", "mnKigyoDataBaseClick", nullptr, nullptr},
        {"mnDataMenu", "mnUtil", "データ変換ユーテリテイー", "mnUtilClick", nullptr, nullptr},
        {"mnFileMenu", "LZHISH1", "LZH/ISH(Log)の解凍", "LZHISH1Click", nullptr, nullptr},
        {"mnFlagMenu", "mnFixStartDot", "Dot変更時のスタート位置固定", "mnFixStartDotClick", &m.mnFixStartDot, nullptr},
        {"mnFlagMenu", "mnDispDataInChart", "株価データのチャート内表示", "mnDispDataInChartClick",
         &m.mnDispDataInChart, nullptr},
        {"mnFlagMenu", "mnDispSisuInChart", "  同上  指数表示", "mnDispSisuInChartClick", &m.mnDispSisuInChart,
         nullptr},
        {"mnFlagMenu", "mnDataSamePos", "  同上  全銘柄同一表示位置", "mnDataSamePosClick", &m.mnDataSamePos, nullptr},
        {"mnChartMenu", "mnMoveRight1Rosoku", "チャート画面を１ローソク分右(→)に移動", "mnMoveRight1RosokuClick",
         &m.mnMoveRight1Rosoku, nullptr},
        {"mnChartMenu", "mnMoveLeft1Rosoku", "チャート画面を１ローソク分←(←)に移動", "mnMoveLeft1RosokuClick",
         &m.mnMoveLeft1Rosoku, nullptr},
        {"mnUtility1", "mnZigZag", "天底ライン(ZigZag)", "mnZigZagClick", &m.mnZigZag, nullptr},
        {"mnUtility2", "mnChartToClip", "Quelba画面->クリップボード", "mnChartToClipClick", nullptr,
         "ﾁｬｰﾄ画面をｸﾘｯﾌﾟﾎﾞｰﾄﾞへ"},
        {"mnUtility2", "mnWindostoClip", "Windows画面->クリップボード", "mnWindostoClipClick", nullptr, nullptr},
        {"mnUtility2", "mnChartToBMPFile", "画面->BMPファイル", "mnChartToBMPFileClick", nullptr,
         "ﾁｬｰﾄ画面をBMPﾌｧｲﾙへ"},
        {"mnUtility2", "mnMEMO", "MEMO入力・変更", "mnMEMOClick", nullptr, nullptr},
        {"mnUtility2", "mnMEMOdelete", "MEMO削除", "mnMEMOdeleteClick", nullptr, nullptr},
        {"mnUtility2", "mnMemoSamePos", "MEMO全銘柄同位置", "mnMemoSamePosClick", &m.mnMemoSamePos, nullptr},
        {"PopUpMenu1", "pmNewDataBtn", "データの最新部分を再表示", "pmNewDataBtnClick", nullptr, nullptr},
        {"PopUpMenu1", "pmChumokuList", "注目銘柄 リスト・編集", "ChumokuSelectChange", nullptr, nullptr},
        {"PopUpMenu1", "pmEditTextList", "     〃     (テキスト・ファイル編集)", "mnTextListClick", nullptr, nullptr},
        {"PopUpMenu1", "N41", "ブック・マークの編集", "mnEditBookMarkClick", nullptr, nullptr},
    };
}

// The check marks of the items, brought in line with the state.
class TItemChecks : public QObject {
public:
    explicit TItemChecks(QObject* parent) : QObject(parent) {}
    // The picture sources name the window, which goes with this object.
    ~TItemChecks() override { SetCaptureSources(TCaptureSources()); }
    // check must not be null, since Show reads through it without a test; the caller adds only
    // items that have a flag.
    void Add(QAction* action, bool* check) { checks_.emplace_back(action, check); }
    void Show() {
        // setChecked does not emit triggered, so refreshing the marks runs no command.
        for (const auto& [action, check] : checks_) action->setChecked(*check);
    }

private:
    std::vector<std::pair<QAction*, bool*>> checks_;
};

// Takes the screen the window is on, or the primary one if the window has none. Window id 0 stands
// for the whole screen. Without a screen the result is a null QImage.
QImage GrabScreen(const TMainForm& form) {
    QScreen* screen = form.screen() != nullptr ? form.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->grabWindow(0).toImage() : QImage();
}

}  // namespace

// The order of calls matters: form.ListMenus has to be set beforehand for the popup entries to
// appear, and a feature whose handler should win a name must register it earlier.
void BuildChartUtilityMenus(TMainForm& form) {
    TMainForm* window = &form;
    auto* checks = new TItemChecks(&form);
    // Binds run and sender into a function without arguments, which is the shape the Qt
    // connections below use, and refreshes the marks afterwards. Both are copied because the
    // result outlives the loops.
    auto runner = [window, checks](const TRun& run, const std::string& sender) {
        return [window, checks, run, sender] {
            window->RunDisplayCommand([run, sender] { run(sender); });
            checks->Show();
        };
    };
    // Names another feature registered first keep their handler.
    for (const auto& [name, run] : Handlers()) {
        if (form.CommandHandlerRegistry.Has(name)) continue;
        // Lambdas cannot portably capture a structured binding before C++20, so the function gets
        // a variable of its own.
        const TRun handler = run;
        form.CommandHandlerRegistry.Register(name, [runner, handler](const std::string& sender) {
            runner(handler, sender)();
        });
    }
    std::set<QMenu*> watched;
    for (const TItem& item : Items()) {
        // The popup belongs to ListMenus; while that is null its four entries are left out, as are
        // those of a main menu that is not found.
        QMenu* menu = std::string(item.Menu) == "PopUpMenu1"
                          ? (form.ListMenus != nullptr ? form.ListMenus->PopUpMenu1 : nullptr)
                          : form.MenuBar.Menu(QString::fromLatin1(item.Menu));
        if (menu == nullptr) continue;
        QAction* action = menu->addAction(ToQt(std::string(item.Caption)));
        action->setObjectName(QString::fromLatin1(item.Name));
        if (item.Hint != nullptr) action->setStatusTip(ToQt(std::string(item.Hint)));
        if (item.Check != nullptr) {
            action->setCheckable(true);
            checks->Add(action, item.Check);
        }
        // The function comes straight from the table, not from the registry. If another feature
        // holds the name there, a run by name gets that one, while this item still runs the
        // function listed above. Clicking mnwidenum231 thus calls WideNumClick with "mnwidenum231"
        // as the sender.
        QObject::connect(action, &QAction::triggered, &form, runner(Handler(item.Handler), item.Name));
        // Several items share a menu, so the set makes sure each menu is connected once.
        if (watched.insert(menu).second)
            QObject::connect(menu, &QMenu::aboutToShow, checks, [checks] { checks->Show(); });
    }
    const std::pair<C, const char*> buttons[] = {{C::sbWide, "sbWideClick"}, {C::sbNewDataBtn, "sbNewDataBtnClick"}};
    // A button that the form does not have is skipped; the others pass their control name as the
    // sender.
    for (const auto& [control, name] : buttons)
        if (QToolButton* button = form.Controls.Button(control))
            QObject::connect(button, &QToolButton::clicked, &form, runner(Handler(name), MainControlName(control)));
    // The sources are, in order, the whole window, the screen and the client area, which falls
    // back to the window while Client is null. grab renders the widget itself, so windows lying
    // over it do not show, unlike in a screen picture. The lambdas keep a bare pointer to the
    // window and must not be called after it is gone.
    SetCaptureSources(TCaptureSources{
        [window] { return window->grab().toImage(); },
        [window] { return GrabScreen(*window); },
        [window] { return window->Client != nullptr ? window->Client->grab().toImage() : window->grab().toImage(); },
    });
}
