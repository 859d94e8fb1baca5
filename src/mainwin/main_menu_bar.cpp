/*
 * Builds the menu bar from two constant tables and keeps its check marks in step with flags in
 * MainState. Build makes the menus first and then hangs each item on the menu its row names;
 * ShowState walks the same item table to copy the flags back to the marks. A click reaches the
 * flag through the toggled signal, while a flag changed by logic reaches the mark only when
 * ShowState is called. Rows, menus and actions are tied together by object name.
 */
#include "mainwin/main_menu_bar.h"

#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>

namespace {

struct TTopMenuRow {
    const char* Name;
    const char* Caption;  // the widest caption; the layout shortens it to the width
};

// The row order is the order on the bar and in Menus.
const TTopMenuRow kTopMenus[] = {
    {"mnFileMenu", "ファイル"},       {"mnShohinMenu", "商品"},
    {"mnDataMenu", "データ"},         {"mnSetteiMenu", "設定"},
    {"mnChartMenu", "チャート"},      {"mnSisuMenu", "指数"},
    {"mnFlagMenu", "フラグ"},         {"mnMeigaraMenu", "銘柄"},
    {"mnUtility1", "ユーティリ１"},   {"mnUtility2", "ユーティリ２"},
    {"mnInternetMenu", "インターネット"}, {"mnMacroMenu", "マクロ"},
    {"mnOptionMenuSign", "テクニカル"}, {"mnOptionTankiSign", "短期サイン"},
    {"mnOptionMenu1", "チャート２"},  {"mnOtherMenu", "その他"},
};

struct TItemRow {
    const char* Menu;
    const char* Name;
    const char* Caption;
    bool TMainState::*Check;  // null for a plain command
    // A hidden item is still created and can be found by name; it just does not show.
    bool Hidden;
};

// Items appear in a menu in the order of their rows here. Each Menu value must match a name in
// kTopMenus, because Build uses the menu it finds without a null test.
const TItemRow kItems[] = {
    {"mnFileMenu", "mnFukusuPrinterYoko", "印刷 （複数印刷、A4横）", nullptr, true},
    {"mnFileMenu", "testA4", "test 印刷 （A4横）", nullptr, true},
    {"mnFileMenu", "ChartEnd", "終了(&E)", nullptr, false},
    {"mnDataMenu", "EditKabukaData", "株価・信用データ管理 （追加、訂正、リンク）", nullptr, false},
    {"mnDataMenu", "EditDpacData", "データ・ファイル管理 (作成、訂正、追加)", nullptr, false},
    {"mnDataMenu", "mnEditUsaData", "米国株データ管理(作成、追加)", nullptr, false},
    {"mnDataMenu", "mnMakeQpacFromDpac", "DPACﾌｧｲﾙをQPACﾌｧｲﾙへ変換", nullptr, false},
    {"mnDataMenu", "mnJikanChartTimer", "   々   データ取得(タイマー起動)",
     &TMainState::mnJikanChartTimer, false},
    {"mnSetteiMenu", "mnSmallIcon", "起動時のアイコン化", &TMainState::mnSmallIcon, false},
    {"mnSetteiMenu", "mnSpeedBtnFlat", "スピードボタンをフラット表示", &TMainState::mnSpeedBtnFlat,
     false},
    {"mnSetteiMenu", "mnToolBar", "ユーザー・ツール・バーの表示", &TMainState::mnToolBar, false},
    {"mnSetteiMenu", "mnToolBarFlat", "ユーザーツール・ボタンをフラット表示",
     &TMainState::mnToolBarFlat, false},
    {"mnChartMenu", "mnDispKigyoGraph", "決算データのグラフ表示", &TMainState::mnDispKigyoGraph,
     false},
    {"mnChartMenu", "mnUseRenketuGraph", "  〃  グラフの単独・連決切替", &TMainState::mnUseRenketuGraph,
     false},
    {"mnChartMenu", "mnLineDisp", "ライン表示", &TMainState::mnLineDisp, false},
    {"mnUtility2", "mnMouseChartToClip", "マウス指定画面->クリップボード",
     &TMainState::mnMouseChartToClip, false},
    {"mnUtility2", "mnMouseChartToBMPFile", "マウス指定画面->BMPファイル",
     &TMainState::mnMouseChartToBMPFile, false},
    {"mnOptionMenu1", "mnKasoTrade", "仮想トレード(日足、週足)", &TMainState::mnKasoTrade, false},
    {"mnShohinMenu", "EditShohinData", "商品銘柄・データ管理 (入力,建玉,サヤ)", nullptr, false},
    {"mnShohinMenu", "mnBacho", "場帳(工事中)", nullptr, false},
    {"mnShohinMenu", "mnGyokucho", "玉帳", nullptr, false},
    {"mnShohinMenu", "mnObihiroKion", "帯広の気温表示（小豆）", nullptr, false},
    {"mnShohinMenu", "mnObihiroNisho", "帯広の日照表示（小豆）", nullptr, false},
    {"mnMeigaraMenu", "mnRanking", "今日のランキング(なし)", nullptr, false},
    {"mnOtherMenu", "N26", "バージョン", nullptr, false},
};

}  // namespace

QMenu* TMainMenuBar::Menu(const QString& name) const {
    for (QMenu* menu : Menus)
        if (menu->objectName() == name) return menu;
    return nullptr;
}

// Knows the items of kItems alone; an action that other code puts into these menus is not found
// here.
QAction* TMainMenuBar::Action(const QString& name) const {
    for (QAction* action : actions_)
        if (action->objectName() == name) return action;
    return nullptr;
}

void TMainMenuBar::Build(QMenuBar* bar) {
    for (const TTopMenuRow& row : kTopMenus) {
        QMenu* menu = bar->addMenu(ToQt(std::string(row.Caption)));
        menu->setObjectName(QString::fromLatin1(row.Name));
        Menus.push_back(menu);
    }
    for (const TItemRow& row : kItems) {
        QMenu* menu = Menu(QString::fromLatin1(row.Menu));
        QAction* action = menu->addAction(ToQt(std::string(row.Caption)));
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setVisible(!row.Hidden);
        if (row.Check != nullptr) {
            action->setCheckable(true);
            // The member pointer is copied into the connection, so one lambda serves every flag. A
            // new action starts unchecked whatever its flag says, until ShowState runs.
            bool TMainState::*flag = row.Check;
            QObject::connect(action, &QAction::toggled, action,
                             [flag](bool on) { MainState.*flag = on; });
        }
        actions_.push_back(action);
    }
}

void TMainMenuBar::ShowState() {
    for (const TItemRow& row : kItems) {
        if (row.Check == nullptr) continue;
        // setChecked emits toggled only on a change, and the write that follows stores the value
        // just read, so the two directions cannot chase each other.
        if (QAction* action = Action(QString::fromLatin1(row.Name)))
            action->setChecked(MainState.*(row.Check));
    }
    // While the state holds no caption, the one from the table stays, so the item never goes
    // blank.
    if (QAction* ranking = Action(QStringLiteral("mnRanking")))
        if (!MainState.mnRankingCaption.empty()) ranking->setText(ToQt(MainState.mnRankingCaption));
}
