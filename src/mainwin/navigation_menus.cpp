/*
 * Fills the 銘柄 menu and the chart popup with items for stepping through stocks and for showing
 * several at once, and joins items, toolbar buttons and Timer1 to their handlers.
 * BuildNavigationMenus registers the handlers under text names, then creates submenus, binds the
 * items already there, adds its own and connects the buttons. A click runs a handler by name with
 * the clicked object's name as sender, so one handler serves many items. After a handler
 * registered here has run, the timer is set from MainState. A binding object owned by the form
 * holds the timer and passes the calls to the registry.
 */
#include "mainwin/navigation_menus.h"

#include "data/sector_names.h"
#include "lists/back_previous.h"
#include "lists/chumoku_commands.h"
#include "lists/sequential_display.h"
#include "lists/wide_lists.h"
#include "mainwin/list_menus.h"
#include "mainwin/main_form.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using C = TMainControl;
using THandler = void (*)(const std::string& sender);

// Items, buttons and the timer reach these functions by text, so a name here must match the
// handler strings used below letter for letter.
const std::pair<const char*, THandler> kHandlers[] = {
    {"SelectAllClick", SelectAllClick},
    {"mnDispOnTimerClick", mnDispOnTimerClick},
    {"Timer1Timer", Timer1Timer},
    {"mnSetTimerClick", mnSetTimerClick},
    {"sbBackBtnClick", sbBackBtnClick},
    {"pmWideChumokuAClick", pmWideChumokuAClick},
    {"mnWideShohinClick", mnWideShohinClick},
    {"pmFG1Click", pmFG1Click},
    {"mnWideStartFlagClick", mnWideStartFlagClick},
    {"mnChumokuAClick", mnChumokuAClick},
};

// One item: the submenu it goes into (by object name), its name, caption and handler.
struct TNavItem {
    std::string Menu;
    std::string Name;
    std::string Caption;
    // Must be a string literal or live as long: the click connection keeps the pointer, not a copy
    // of the text.
    const char* Handler;
};

// The submenus: object name, the parent's object name ("" for the 銘柄 menu, "PopUpMenu1"
// for the chart popup) and caption. Those the list menus made already are found again.
struct TNavMenu {
    const char* Name;
    const char* Parent;
    const char* Caption;
};
// A parent made here must stand above its children: it is looked up in the form when the child's
// row is reached, and a row whose parent is not found is passed over.
const TNavMenu kMenus[] = {
    {"mnRenzokuMeigara", "", "連続"},
    {"mnSelectSijo", "mnRenzokuMeigara", "     〃      (市場別)"},
    {"mnSelectChumoku", "mnRenzokuMeigara", "     〃      (注目銘柄)"},
    {"mnSelectBookMark", "mnRenzokuMeigara", "     〃      (ブックマーク)"},
    {"mnSelectTextList", "mnRenzokuMeigara", "     〃      (テキスト銘柄リスト)"},
    {"mnSelectRanking", "mnRenzokuMeigara", "     〃      (今日のランキング)"},
    {"mnFukusuMeigara", "", "複数"},
    {"mnWideSijo", "mnFukusuMeigara", "     〃     (市場別)"},
    {"mnWideChumoku", "mnFukusuMeigara", "     〃     (注目銘柄)"},
    {"mnWideTextList", "mnFukusuMeigara", "     〃     (テキスト銘柄リスト)"},
    {"mnWideBookMark", "mnFukusuMeigara", "     〃     (ブック･マーク)"},
    {"mnWideRanking", "mnFukusuMeigara", "     〃     (今日のランキング)"},
    {"mnWideGyoshu", "mnFukusuMeigara", "     〃     (業種別)"},
    {"pmRenzoku", "PopUpMenu1", "連続表示"},
    {"pmSelectChumoku", "pmRenzoku", "     〃      (注目銘柄)"},
    {"pmSelectBookMark", "pmRenzoku", "     〃      (ブックマーク)"},
    {"pmSelectTextList", "pmRenzoku", "     〃      (テキスト銘柄リスト)"},
    {"pmSelectRanking", "pmRenzoku", "     〃      (今日のランキング)"},
    {"pmFukusu", "PopUpMenu1", "複数銘柄表示"},
    {"pmWideChumoku", "PopUpMenu1", "     〃     (注目銘柄)"},
    {"pmWideTextList", "pmFukusu", "     〃     (テキスト銘柄リスト)"},
    {"pmWideBookMark", "pmFukusu", "     〃     (ブック･マーク)"},
    {"pmWideRanking", "pmFukusu", "     〃     (今日のランキング)"},
    {"pmWideGyoshu", "pmFukusu", "     〃     (業種別)"},
};

const char* const kFullDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

// Joins whole strings, as a full-width digit takes more than one char: 10 gives １０. A negative n
// must not be passed, since its sign has no entry in the table.
std::string FullWidth(int n) {
    std::string out;
    for (char c : std::to_string(n)) out += kFullDigits[c - '0'];
    return out;
}

// Only 1 gets a full-width digit: 1 gives Text１.lst, 2 gives Text2.lst and 10 gives Text10.lst.
std::string TextListCaption(int n) { return "Text" + (n == 1 ? std::string("１") : std::to_string(n)) + ".lst"; }

// The ranking items of both menus: name tail and caption, up items then down items.
const std::pair<const char*, const char*> kSelectRankings[] = {
    {"RankingAllUp", "値上り（全市場)"},          {"RankingTosho1Up", "　〃　（東証1部）"},
    {"RankingTosho2Up", "　〃　（東証2部）"},     {"RankingJasdaqUp", "　〃　（ジャスダック）"},
    {"RankingSinkoUp", "　〃　（新興市場）"},     {"RankingAllDn", "値下り（全市場）"},
    {"RankingTosho1Dn", "　〃　（東証１部）"},    {"RankingTosho2Dn", "　〃　（東証２部）"},
    {"RankingJasdaqDn", "　〃　（ジャスダック）"}, {"RankingSinkoDn", "　〃　（新興市場）"},
};
// Both names are given in full because the part after the prefix is not the same in every row.
const struct {
    const char* Menu;
    const char* Popup;
    const char* Caption;
} kWideRankings[] = {
    {"mnWideRankAllU", "pmWideRankAllU", "値上り（全市場)"},
    {"mnWideRankTosho1U", "pmWideRankTosho1U", "　〃　（東証1部）"},
    {"mnWideRankTosho2U", "pmWideRankTosho2U", "　〃　（東証2部）"},
    {"mnWideRankTentoU", "pmWideRankTentoU", "　〃　（ジャスダック）"},
    {"mnWideRankSinkoU", "pmWideRankSinkoU", "　〃　（新興市場）"},
    {"mnWideRankAllD", "pmWideRankAllD", "値下り（全市場）"},
    {"mnWideRankTosho1D", "pmWideRAnkTosho1D", "　〃　（東証１部）"},
    {"mnWideRankTosho2D", "pmWideRankTosho2D", "　〃　（東証２部）"},
    {"mnWideRankTentoD", "pmWideRankTentoD", "　〃　（ジャスダック）"},
    {"mnWideRankSinkoD", "pmWideRankSinkoD", "　〃　（新興市場）"},
};
// The tail completes two names: Tosho1 gives mnSelectSijoTosho1 and mnWideSijoTosho1.
const std::pair<const char*, const char*> kMarkets[] = {
    {"Tosho1", "東証１部"}, {"Tosho2", "東証２部"},         {"Taisho", "大証"},   {"Meisho", "名証"},
    {"Jasdaq", "ジャスダック"}, {"Mothers", "マザーズ"}, {"Hera", "ヘラクレス"},
};

// The order of the result counts: rows for one menu are appended in this order, apart from the
// three heading items that BuildNavigationMenus moves up.
std::vector<TNavItem> Items() {
    std::vector<TNavItem> rows = {
        {"mnRenzokuMeigara", "mnSelectAll", "連続表示 (全銘柄リスト順)", "SelectAllClick"},
        {"mnSelectChumoku", "mnSelectChumokuAll", "注目銘柄（全）", "SelectAllClick"},
        {"mnRenzokuMeigara", "mnSelectShohin", "     〃      (商品先限つなぎ足)", "SelectAllClick"},
        {"pmRenzoku", "pmSelectAll", "連続表示 (全銘柄リスト順)", "SelectAllClick"},
        {"pmSelectChumoku", "pmSelectChumokuAll", "注目銘柄（全）", "SelectAllClick"},
        {"mnFukusuMeigara", "mnWideStartFlag", "下記複数銘柄リストの常に最初から表示", "mnWideStartFlagClick"},
        {"mnFukusuMeigara", "mnWideAll", "複数銘柄(全銘柄リスト順)", "pmWideChumokuAClick"},
        {"mnWideChumoku", "mnWideChumokuAll", "注目銘柄（全）", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWideSignYoten", "総合指数陽転", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWideSignInten", "    〃     陰転", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWideSelectUser", "     〃     (ユーザー設定)", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWideUSA", "     〃     (米国株）", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWideETF", "     〃     (ETF)", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWideREIT", "     〃     (REIT)", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWide225", "     〃     (日経225)", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWideJPX", "     〃     (JPX)", "pmWideChumokuAClick"},
        {"mnFukusuMeigara", "mnWideShohin", "     〃    （商品先限つなぎ足）", "mnWideShohinClick"},
        {"pmFukusu", "pmWideAll", "複数銘柄(全銘柄リスト順)", "pmWideChumokuAClick"},
        {"pmWideChumoku", "pmWideChumokuAll", "注目銘柄（全）", "pmWideChumokuAClick"},
        {"pmFukusu", "pmWideshohin", "　〃　複数銘柄(先限つなぎ足)", "pmWideChumokuAClick"},
        {"", "mnDispTimerMeigara1", "タイマーによる連続表示", "mnDispOnTimerClick"},
        {"", "mnSetTimer1", "タイマー設定", "mnSetTimerClick"},
    };
    for (const auto& [tail, caption] : kMarkets) {
        rows.push_back({"mnSelectSijo", std::string("mnSelectSijo") + tail, caption, "SelectAllClick"});
        rows.push_back({"mnWideSijo", std::string("mnWideSijo") + tail, caption, "pmWideChumokuAClick"});
    }
    const char* const bookmarks[] = {"ブックマーク１", "    〃      ２", "    〃      ３"};
    for (int n = 1; n <= 3; ++n) {
        const std::string no = std::to_string(n);
        rows.push_back({"mnSelectBookMark", "mnSelectBookMark" + no, bookmarks[n - 1], "SelectAllClick"});
        rows.push_back({"pmSelectBookMark", "pmSelectBookMark" + no, bookmarks[n - 1], "SelectAllClick"});
        rows.push_back({"mnWideBookMark", "mnWideBookMark" + no, "ブック･マーク" + FullWidth(n), "pmWideChumokuAClick"});
        rows.push_back({"pmWideBookMark", "pmWideBookMark" + no, "ブック･マーク" + FullWidth(n), "pmWideChumokuAClick"});
    }
    for (int n = 1; n <= 10; ++n) {
        const std::string no = std::to_string(n);
        rows.push_back({"mnSelectTextList", "mnSelectTextList" + no, TextListCaption(n), "SelectAllClick"});
        rows.push_back({"pmSelectTextList", "pmSelectTextList" + no, "テキスト銘柄リスト" + FullWidth(n), "SelectAllClick"});
        rows.push_back({"mnWideTextList", "mnWideTextList" + no, TextListCaption(n), "pmWideChumokuAClick"});
        rows.push_back({"pmWideTextList", "pmWideTextList" + no, TextListCaption(n), "pmWideChumokuAClick"});
    }
    for (const auto& [tail, caption] : kSelectRankings) {
        rows.push_back({"mnSelectRanking", std::string("mnSelect") + tail, caption, "SelectAllClick"});
        rows.push_back({"pmSelectRanking", std::string("pmSelect") + tail, caption, "SelectAllClick"});
    }
    for (const auto& r : kWideRankings) {
        rows.push_back({"mnWideRanking", r.Menu, r.Caption, "pmWideChumokuAClick"});
        rows.push_back({"pmWideRanking", r.Popup, r.Caption, "pmWideChumokuAClick"});
    }
    // Sectors 1 to 36 are used and entry 0 is left out, so the number in mnFG1 is also the index
    // into GyoshuNames. The captions are taken when the menus are built.
    for (int s = 1; s <= 36; ++s) {
        const std::string no = std::to_string(s);
        rows.push_back({"mnWideGyoshu", "mnFG" + no, GyoshuNames[s].Str(), "pmFG1Click"});
        rows.push_back({"pmWideGyoshu", "pmFG" + no, GyoshuNames[s].Str(), "pmFG1Click"});
    }
    return rows;
}

// The items the list menus made without a handler: the watch-list items of both menus.
const std::pair<const char*, const char*> kListItems[] = {
    {"mnSelectChumoku", "SelectAllClick"},
    {"pmSelectChumoku", "SelectAllClick"},
    {"mnWideChumoku", "pmWideChumokuAClick"},
    {"pmWideChumoku", "pmWideChumokuAClick"},
};

// Owns Timer1 and takes the intraday hook away with the window.
class TNavigationBinding : public QObject {
public:
    // The form is the parent, so Qt deletes the binding with the window, and the timer with the
    // binding. The timer is not started here; ApplyMainTimer finds it by its object name.
    TNavigationBinding(TMainForm& form) : QObject(&form), form_(form), timer_(new QTimer(this)) {
        timer_->setObjectName(QStringLiteral("Timer1"));
        connect(timer_, &QTimer::timeout, this, [this] { Run("Timer1Timer", "Timer1"); });
    }
    // The hook holds a pointer to this object, so it must be cleared before the object is gone.
    ~TNavigationBinding() override { SetIntradayFetch(nullptr); }

    void Run(const char* handler, const std::string& sender) { form_.CommandHandlerRegistry.Run(handler, sender); }

    void ApplyTimer() { ApplyMainTimer(form_); }

private:
    TMainForm& form_;
    QTimer* timer_;
};

// The object name is read once, here, so it must be set before Bind is called; a later rename
// would not reach the handler.
void Bind(QAction* action, TNavigationBinding* binding, const char* handler) {
    const std::string sender = action->objectName().toStdString();
    QObject::connect(action, &QAction::triggered, binding, [binding, handler, sender] { binding->Run(handler, sender); });
}

}  // namespace

// The timer as logic left it, and "時" with the show.
void ApplyMainTimer(TMainForm& form) {
    if (QTimer* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"))) {
        // This runs after every command registered below, so a timer already going at the right
        // interval is left alone. Starting it again would begin the wait anew: at 5000 ms with
        // 3000 passed, the next tick still comes after 2000. Zero or less stops it.
        if (MainState.Timer1Interval <= 0)
            timer->stop();
        else if (!timer->isActive() || timer->interval() != MainState.Timer1Interval)
            timer->start(MainState.Timer1Interval);
    }
    // setChecked does not emit clicked, so showing the state does not run the button's handler.
    if (QToolButton* button = form.Controls.Button(C::sbTimer)) button->setChecked(MainState.SlideShowOn);
}

// Call once, after the menu bar and the list menus are built. A second call would add another
// binding, another timer and a second set of items.
void BuildNavigationMenus(TMainForm& form) {
    auto* binding = new TNavigationBinding(form);
    TMainForm* window = &form;
    for (const auto& [name, handler] : kHandlers) {
        // A plain copy, because before C++20 a lambda may not capture a structured binding by
        // name.
        const THandler run = handler;
        // The timer is applied last, since the handler may have changed Timer1Interval or
        // SlideShowOn. The inner lambda only borrows sender, so it has to finish within this call.
        form.CommandHandlerRegistry.Register(name, [window, binding, run](const std::string& sender) {
            window->RunDisplayCommand([run, &sender] { run(sender); });
            binding->ApplyTimer();
        });
    }
    // The fetch passes Timer1 as sender, the same name that the timer's own tick gives.
    SetIntradayFetch([binding] { binding->Run("mnGetNikkeiJikanChartClick", "Timer1"); });

    QMenu* meigara = form.MenuBar.Menu(QStringLiteral("mnMeigaraMenu"));
    QMenu* popup = form.ListMenus != nullptr ? form.ListMenus->PopUpMenu1 : nullptr;
    // With either menu missing the handlers stay registered, but no items are added and the
    // toolbar buttons below are not connected.
    if (meigara == nullptr || popup == nullptr) return;
    for (const TNavMenu& menu : kMenus) {
        const std::string parent = menu.Parent;
        QMenu* owner = parent.empty() ? meigara
                       : parent == "PopUpMenu1" ? popup
                                                : form.findChild<QMenu*>(QString::fromLatin1(menu.Parent));
        if (owner != nullptr) ListSubMenu(&form, owner, menu.Name, menu.Caption);
    }
    // The watch-list items the list menus made have no handler yet.
    for (const auto& [menuName, handler] : kListItems)
        if (QMenu* menu = form.findChild<QMenu*>(QString::fromLatin1(menuName)))
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->menu() == nullptr) Bind(action, binding, handler);
    // These must come after the pass above. mnSelectChumokuAll goes into mnSelectChumoku, and if
    // it were already there it would be bound twice and one click would run its handler twice.
    for (const TNavItem& item : Items()) {
        QMenu* menu = item.Menu.empty() ? meigara : form.findChild<QMenu*>(QString::fromStdString(item.Menu));
        if (menu == nullptr) continue;
        QAction* action = new QAction(ToQt(item.Caption), menu);
        // The items that head their menus go before the submenus the list menus made.
        const bool heads = item.Name == "mnSelectAll" || item.Name == "mnWideStartFlag" || item.Name == "mnWideAll";
        QAction* before = nullptr;
        // mnWideStartFlag is passed over so that it keeps first place: it goes before the first
        // entry of mnFukusuMeigara, and mnWideAll, coming later in the list, lands second. For
        // items that are not heads, before stays null and insertAction appends.
        if (heads)
            for (QAction* other : menu->actions())
                if (other->objectName() != QLatin1String("mnWideStartFlag")) {
                    before = other;
                    break;
                }
        menu->insertAction(before, action);
        action->setObjectName(QString::fromStdString(item.Name));
        Bind(action, binding, item.Handler);
        // The start item stays checked; its caption tells the state.
        if (item.Name == "mnWideStartFlag") {
            action->setCheckable(true);
            // The flag may change while the menu is closed, so the mark is read from it each time
            // the menu opens.
            QObject::connect(menu, &QMenu::aboutToShow, action,
                             [action] { action->setChecked(MainState.mnWideStartFlag); });
            // A click flips the mark by itself. This slot was connected after the one in Bind, and
            // Qt calls slots in connection order, so it sees the flag as the handler left it.
            QObject::connect(action, &QAction::triggered, action,
                             [action] { action->setChecked(MainState.mnWideStartFlag); });
        }
    }

    // Ten wide buttons share one handler, which gets the control's own name as sender; sbBackBtn
    // and sbBeforeBtn share theirs in the same way.
    const std::pair<C, const char*> buttons[] = {
        {C::sbTimer, "mnDispOnTimerClick"}, {C::sbBackBtn, "sbBackBtnClick"}, {C::sbBeforeBtn, "sbBackBtnClick"},
        {C::sbWideA, "pmWideChumokuAClick"}, {C::sbWideB, "pmWideChumokuAClick"}, {C::sbWideC, "pmWideChumokuAClick"},
        {C::sbWideD, "pmWideChumokuAClick"}, {C::sbWideE, "pmWideChumokuAClick"}, {C::sbWideF, "pmWideChumokuAClick"},
        {C::sbWideG, "pmWideChumokuAClick"}, {C::sbWideH, "pmWideChumokuAClick"}, {C::sbWideI, "pmWideChumokuAClick"},
        {C::sbWideJ, "pmWideChumokuAClick"},
    };
    // A control for which the form has no tool button is passed over.
    for (const auto& [control, handler] : buttons)
        if (QToolButton* button = form.Controls.Button(control))
            QObject::connect(button, &QToolButton::clicked, binding,
                             [binding, handler = handler, sender = MainControlName(control)] { binding->Run(handler, sender); });
}
