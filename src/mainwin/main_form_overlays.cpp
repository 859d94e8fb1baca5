// The main window's overlay, sign and display-switch commands: their items in the menus
// "設定", "指数", "テクニカル", "ユーティリ１", "チャート", "フラグ", "マクロ" and "チャート２",
// the speed buttons "信" and "i", their handlers by name, and the mouse over the images
// beside the chart.
#include "mainwin/main_form.h"

#include "chart/chart_side_mouse.h"
#include "chart/overlay_commands.h"
#include "data/data_paths.h"
#include "lists/navigation_toggles.h"
#include "platform/window_services.h"
#include "pages/comparison_issue_commands.h"
#include "pages/display_toggles.h"
#include "pages/issue_attribute_commands.h"
#include "pages/issue_web_pages.h"
#include "pages/ranking_list_commands.h"
#include "pages/sign_menu_commands.h"
#include "pages/file_menu_tools.h"
#include "pages/small_handlers.h"
#include "pages/toolbar_overlay_switches.h"
#include "mainwin/small_command_bindings.h"
#include "signals/sign_settings.h"
#include "platform/text_codec.h"
#include "state/data_book_pages.h"
#include "state/main_state.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include <string>
#include <tuple>

namespace {

using C = TMainControl;

// One row of the menu table. Menu and Name are matched as object names, and Name also travels to
// the handler as the sender. Handler is a key looked up by text in the command lists, so a
// misspelling compiles and shows up only as an item without a command.
struct TOverlayItem {
    const char* Menu;
    const char* Name;
    const char* Caption;
    const char* Handler;
    // Pointer to the flag that the item's check mark mirrors. nullptr makes the item a plain
    // command without a mark.
    bool TMainState::*Check;
};

// Rows are appended in array order, so within one menu this order is the order on screen. Several
// rows may share a handler: K9, mnChgKabuData and mnChgTextData all name EditNowKabuDataClick, and
// a page command can tell them apart by the sender's name. A row's Name must therefore stay in
// step with the handler that compares it.
const TOverlayItem kItems[] = {
    {"mnSisuMenu", "mnEnvelope", "エンベロープ( ｎ% カイリ) ", "sbEnvelopeClick", &TMainState::mnEnvelope},
    {"mnSisuMenu", "mnEnvelopeRate", "  〃   パラメータの設定", "mnEnvelopeRateClick", nullptr},
    {"mnSisuMenu", "mnBollinger", "ボリンジャーバンド", "mnBollingerClick", &TMainState::mnBollinger},
    {"mnSisuMenu", "mnBollingerRate", "　  〃　　パラメータの設定", "mnBollingerRateClick", nullptr},
    {"mnSisuMenu", "mnFibonacciReTracement", "フィボナッチ表示", "mnFibonacciReTracementClick",
     &TMainState::mnFibonacciReTracement},
    {"mnSisuMenu", "mnFibonacciProjection", "  　　〃　　削除", "mnFibonacciProjectionClick", nullptr},
    {"mnSisuMenu", "mnSisuTenkan", "指数上の転換マーク", "mnSisuTenkanClick", &TMainState::mnSisuTenkan},
    {"mnSisuMenu", "mnSisuTenkanAlarm", "   〃   転換時のマーク点灯", "mnSisuTenkanAlarmClick",
     &TMainState::mnSisuTenkanAlarm},
    {"mnOptionMenuSign", "mnSetTrade", "トレード・サインのシステム設定", "mnSetTradeClick", nullptr},
    {"mnOptionMenuSign", "mnHLBand1", "HLバンド(チャンネル・ブレイクアウト)", "mnHLBand1Click", &TMainState::mnHLBand1},
    {"mnOptionMenuSign", "mnInpulseSystem", "インパルス・システム", "mnInpulseSystemClick",
     &TMainState::mnInpulseSystem},
    {"mnOptionMenuSign", "mnTripleMomentum", "トリプル・モメンタム", "mnTripleMomentumClick",
     &TMainState::mnTripleMomentum},
    {"mnOptionMenuSign", "mnCrossIdoHeikin", "移動平均のクロス", "mnCrossIdoHeikinClick", &TMainState::mnCrossIdoHeikin},
    {"mnOptionMenuSign", "mnUnifySign", "統合サイン", "mnUnifySignClick", &TMainState::mnUnifySign},
    {"mnOptionMenuSign", "mnSumSisu", "総合指数サイン", "mnSumSisuClick", &TMainState::mnSumSisu},
    {"mnOptionMenuSign", "mnSetTrade1", "トレード・システムの設定", "mnSetTradeClick", nullptr},
    {"mnUtility1", "mnTorakuRatio1", "騰落レシオ(25日移動平均)", "mnTorakuRatio1Click", &TMainState::mnTorakuRatio1},
    {"mnUtility1", "mn3SijoZan", "３市場残（評価損）", "mn3SijoZanClick", &TMainState::mn3SijoZan},
    {"mnUtility1", "mnDispSaiteiZan", "裁定残", "mnDispSaiteiZanClick", &TMainState::mnDispSaiteiZan},
    {"mnUtility1", "mnDispRuisekiDekidaka", "累積出来高", "mnDispRuisekiDekidakaClick",
     &TMainState::mnDispRuisekiDekidaka},
    {"mnUtility1", "mnDispTenzokoData", "天底位置の株価データ表示", "mnDispTenzokoDataClick",
     &TMainState::mnDispTenzokoData},
    {"mnUtility1", "mnDispTenzokoMark", "   〃   転換マークの表示", "mnDispTenzokoMarkClick",
     &TMainState::mnDispTenzokoMark},
    {"mnUtility1", "mnTenzokoRatio", "   〃   レシオの設定", "mnSPTenzokoRateClick", nullptr},
    {"mnChartMenu", "mnSinyoZan", "信用残チャート", "sbSinyoZanClick", &TMainState::mnSinyoZan},
    {"mnChartMenu", "mnThreeChart2", "複合チャート(週足、日足)", "mnThreeChart2Click", &TMainState::mnThreeChart2},
    {"mnChartMenu", "mnThreeChart3", "　　　〃　　　(月足、週足、日足)", "mnThreeChart3Click",
     &TMainState::mnThreeChart3},
    {"mnChartMenu", "mnThreeChart4", "　　　〃　　　(月足、日足)", "mnThreeChart4Click", &TMainState::mnThreeChart4},
    {"mnFlagMenu", "mnFixMemori", "チャート目盛固定(個別銘柄別)", "mnFixMemoriClick", &TMainState::mnFixMemori},
    {"mnFlagMenu", "mnFixMemoriAll", "チャート目盛固定(全銘柄同じ)", "mnFixMemoriAllClick", &TMainState::mnFixMemoriAll},
    {"mnFlagMenu", "mnPlusCursor", "＋字線カーソル", "sbPlusCursorClick", &TMainState::mnPlusCursor},
    {"mnOptionMenu1", "mnPLdot", "PLdot (Point and Line)", "mnPLdotClick", &TMainState::mnPLdot},
    {"mnOptionMenu1", "mnPLdotNum", "   〃     パラメーター", "mnPLdotNumClick", nullptr},
    {"mnOptionMenu1", "mnSAR", "SAR (Stop and Reverse)", "mnSARClick", &TMainState::mnSAR},
    {"mnOptionMenu1", "mnSARNum", "   〃   パラメーター", "mnSARNumClick", nullptr},
    {"mnChartMenu", "mnDispNValue", "N値の時系列表示", "mnDispNValueClick", &TMainState::mnDispNValue},
    {"mnChartMenu", "mnDispLastNValue", "   〃   最終Ｎ値の表示", "mnDispLastNValueClick", &TMainState::mnDispLastNValue},
    {"mnChartMenu", "mnNValueSongiriLevel", "   〃   損切ﾚﾍﾞﾙの設定", "mnNValueSongiriLevelClick", nullptr},
    {"mnChartMenu", "mnDispYobiLine", "曜日ラインの表示", "mnDispYobiLineClick", &TMainState::mnDispYobiLine},
    {"mnChartMenu", "mnDispLogChart", "対数チャート表示(除複数銘柄表示)", "mnDispLogChartClick",
     &TMainState::mnDispLogChart},
    {"mnSisuMenu", "mnRiskSisu", "リスク指数", "mnRiskSisuClick", &TMainState::mnRiskSisu},
    {"mnMeigaraMenu", "mnNotDispJojohaishi", "　　　〃　　　上場廃止全銘柄の非表示", "mnNotDispJojohaishiClick",
     &TMainState::mnNotDispJojohaishi},
    {"mnOptionMenuSign", "mnSGNTotalQuelba", "  〃　時系列表示(日経週足時)", "mnSGNTotalQuelbaClick",
     &TMainState::mnSGNTotalQuelba},
    {"mnOptionMenuSign", "mnQuelbaMeigaraKensaku", "各種サイン、マクロの検証", "mnQuelbaMeigaraKensakuClick", nullptr},
    {"mnOptionTankiSign", "mnCheckTankiSign", "◆短期サインのパラメーター設定", "mnCheckTankiSignClick", nullptr},
    {"mnOptionTankiSign", "mnDispTankiSign", "◆下記の短期ｻｲﾝ表示ﾌﾗｸﾞ", "mnDispTankiSignClick", &TMainState::mnDispTankiSign},
    {"mnOptionTankiSign", "mnDispSGNOnNDot", "　　〃　　　を指定ﾄﾞｯﾄ以上で表示", "mnDispSGNOnNDotClick", nullptr},
    {"mnOptionTankiSign", "mnTankiSignMeigaraKensaku", "　　〃　　　の検索", "mnTankiSignMeigaraKensakuClick", nullptr},
    {"mnOptionTankiSign", "mnSimulationkensaku", " 　  〃　　銘柄検索", "mnSimulationkensakuClick", nullptr},
    {"mnSetteiMenu", "mnDataAreaWidth", "データ・ボックスの幅設定", "mnDataAreaWidthClick", nullptr},
    {"mnSetteiMenu", "mnGraphAreaWidth", "グラフボックスの幅設定", "mnGraphAreaWidthClick", nullptr},
    {"mnSetteiMenu", "mnTomeikaOfForm", "Quelbaフォームの透明化", "mnTomeikaOfFormClick", &TMainState::mnTomeikaOfForm},
    {"mnSetteiMenu", "mnTomeikaRate", "　　〃　　透明化率の設定", "mnTomeikaRateClick", nullptr},
    {"mnSisuMenu", "mnSetTrin", "　　　〃　　平滑パラメータ", "mnSetTrinClick", nullptr},
    {"mnOtherMenu", "Quelbachm1", "マニュアル(Quelba.chm)", "Quelbachm1Click", nullptr},
    {"mnOtherMenu", "Macrochm1", "　　〃　　(Macro.chm)", "Macrochm1Click", nullptr},
    {"mnFileMenu", "KNOTEPADEXE1", "Notepad.exeの実行", "KNOTEPADEXE1Click", nullptr},
    {"mnFileMenu", "DoEditor", "登録ソフトの実行(1)", "DoTermClick", nullptr},
    {"mnFileMenu", "DoOtherSoft", "登録ソフトの実行(2)", "DoOtherSoftClick", nullptr},
    {"mnFileMenu", "DoTerm", "登録ソフトの実行(3)", "DoTermClick", nullptr},
    {"mnFileMenu", "EditCommentList", "売買ルールの編集", "EditCommentListClick", nullptr},
    {"mnFileMenu", "mnEditQuelbaIni", "Quelba.iniの参照", "EditQuelbaIniClick", nullptr},
    {"mnFileMenu", "KWINDOWS3", "終了 + Windows再起動", "KWINDOWS3Click", nullptr},
    {"mnDataMenu", "EditDpacList", "銘柄リスト編集 (KABU．LST)", "EditDpacListClick", nullptr},
    {"mnDataMenu", "EditKigyoData", "企業・決算ファイル (作成、追加、リンク)", "EditKigyoDataClick", nullptr},
    {"mnDataMenu", "K9", "現表示銘柄データの参照", "EditNowKabuDataClick", nullptr},
    {"mnDataMenu", "mnChgKabuData", "現表示銘柄データの参照 (株価データ)", "EditNowKabuDataClick", nullptr},
    {"mnDataMenu", "mnChgTextData", "現表示銘柄データの参照 (テキストデータ)", "EditNowKabuDataClick", nullptr},
    {"mnDataMenu", "mnCheckHTextData", "H******.DATの参照（株価データ１）", "CheckHtextDataClick", nullptr},
    {"mnDataMenu", "mnCheckNTextData", "N******.DATの参照（株価データ２）", "CheckHtextDataClick", nullptr},
    {"mnDataMenu", "mnCheckSTextData", "S******.DATの参照（信用ﾃﾞｰﾀ）", "CheckHtextDataClick", nullptr},
    {"mnDataMenu", "NKDAT1", "NK******.DATの参照（企業決算ﾃﾞｰﾀ）", "NKDAT1Click", nullptr},
    {"mnDataMenu", "DpacErrList", "株価ｴﾗｰﾌｧｲﾙ(DPACERR.LST)の参照", "DpacErrListClick", nullptr},
    {"mnShohinMenu", "EditShohinList", "商品先物銘柄リスト (Shohin.lst)", "EditShohinListClick", nullptr},
    {"mnShohinMenu", "mnEditShohinIni", "商品設定ファイル(Shohin.ini)", "EditQuelbaIniClick", nullptr},
    {"mnShohinMenu", "mnDispSayaInSisu", "限月間サヤ表示(指定銘柄の限月間)", "mnDispSayaInSisuClick",
     &TMainState::mnDispSayaInSisu},
    {"mnShohinMenu", "mnShohinOresen", "全限月折線表示 (期間はドットボタンで指定)", "mnShohinOresen1Click",
     &TMainState::mnShohinOresen},
    {"mnShohinMenu", "mnCFileData", "C******．DATの参照", "CFileDataClick", nullptr},
    {"mnShohinMenu", "mnFFileData", "F******．DATの参照", "CFileDataClick", nullptr},
    {"mnShohinMenu", "CpacErrList", "CPACERR．LSTの参照", "DpacErrListClick", nullptr},
    {"mnFlagMenu", "mnMonth", "月齢", "sbMonthClick", &TMainState::mnMonth},
    {"mnMacroMenu", "mnDispSimSonekizu", "シミューレーション損益図", "mnDispSimSonekizuClick",
     &TMainState::mnDispSimSonekizu},
    {"mnOptionMenuSign", "mnDispQuelbaSonekizu", "  〃　損益図の表示", "mnDispQuelbaSonekizuClick",
     &TMainState::mnDispQuelbaSonekizu},
    {"mnSetteiMenu", "mnReadDataWithinChart", "表示範囲のデータのみ読込(スピードUp)", "mnReadDataWithinChartClick",
     &TMainState::mnReadDataWithinChart},
    {"mnSetteiMenu", "mnDataPageRight", "データ・ボックスを右側に配置", "mnDataPageRightClick",
     &TMainState::mnDataPageRight},
    {"mnSetteiMenu", "mnMemoriRight", "チャート・指数目盛を右側に配置", "mnMemoriRightClick", &TMainState::mnMemoriRight},
    {"mnSetteiMenu", "mnDispRealTimeData", "リアルタイムデータ表示", "mnDispRealTimeDataClick", nullptr},
    {"mnOptionMenuSign", "mnOshimeModori", "押目買/戻り売サイン", "mnOshimeModoriClick", &TMainState::mnOshimeModori},
    {"mnInternetMenu", "mnUSAnichuAshi", "現表示USA銘柄の日中足(Usa Yahoo)", "mnUSAnichuAshiClick", nullptr},
    {"mnInternetMenu", "mnCutOffInterNet", "WWW終了時インターネット切断", "mnCutOffInterNetClick",
     &TMainState::mnCutOffInterNet},
    {"mnInternetMenu", "mnDLKigyoData", "企業銘柄データのＤＬとCSV変換", "mnDLKigyoDataClick", nullptr},
    {"mnInternetMenu", "mnDLKessanYosoData", "企業決算予想データのＤＬとＣＳＶ変換", "mnDLKigyoDataClick", nullptr},
    {"mnOptionMenuSign", "mn3Charg", "３点チャージ・サイン", "mn3ChargClick", &TMainState::mn3Charg},
    {"mnOptionMenuSign", "mnUserSGNParameter", "　　〃　　パラメーターの設定", "mnUserSGNParameterClick", nullptr},
    {"mnOptionMenuSign", "mnDispTradeSonekizu", "トレード損益図表示", "mnDispTradeSonekizuClick",
     &TMainState::mnDispTradeSonekizu},
    {"mnOptionMenuSign", "mnTradeSGNout", "トレード取引履歴", "mnSGNoutClick", nullptr},
    {"mnOptionMenuSign", "mnSGNout", "  〃　売買内訳", "mnSGNoutClick", nullptr},
    {"mnMacroMenu", "mnDispSimOut", "シミューレーション取引履歴", "mnSGNoutClick", nullptr},
    {"mnUtility1", "mnSihyo", "市況・相場指標一覧(一ヶ月)", "mnSihyoClick", nullptr},
    {"mnChartMenu", "mnDispData", "株価・決算データの表示", "mnDispDataClick", &TMainState::mnDispData},
    {"mnChartMenu", "mnDispDekidaka", "出来高の表示", "mnDispDekidakaClick", &TMainState::mnDispDekidaka},
    {"mnChartMenu", "mnDispTejimaiLine", "手仕舞いライン", "mnDispTejimaiLineClick", &TMainState::mnDispTejimaiLine},
    {"mnChartMenu", "mnMotikabuHyoka", "持ち株評価益の表示", "mnMotikabuHyokaClick", &TMainState::mnMotikabuHyoka},
    {"mnChartMenu", "mnMotikabuParameter", "      〃      持ち株設定", "mnMotikabuParameterClick", nullptr},
    {"mnOptionMenu1", "mnPandFParameter", "   〃   パラメーター", "mnPandFParameterClick", nullptr},
    // Items that stand in the menu and do nothing.
    {"mnChartMenu", "mnOverwriteText1", "ﾃｷｽﾄ銘柄の重ね書き１", "", nullptr},
    {"mnChartMenu", "mnOverWriteText2", "ﾃｷｽﾄ銘柄の重ね書き２", "", nullptr},
    {"mnChartMenu", "mnSelectText", "   〃   ﾃｷｽﾄ重ね書き銘柄の指定", "", nullptr},
    {"mnChartMenu", "mnNikkeiTDN", "現銘柄へ東証指数の重ね書き", "", nullptr},
    {"mnChartMenu", "mnNikkeiSML", "日経と小型、中型、大型の重ね書き", "", nullptr},
};

// The handlers without a sender.
std::vector<const std::vector<TOverlayCommand>*> OverlayCommandLists() {
    // Pointers to the lists, not copies, so the lists must outlive the caller's loop. Binding and
    // lookup both go through here: a list added at this point becomes reachable by registered name
    // and from the menu table alike.
    return {&OverlayCommands(), &NavigationToggleCommands()};
}

// The page commands, which take the sender's name.
std::vector<const std::vector<TSenderCommand>*> PageCommandLists() {
    // The order matters when two lists carry the same handler name, because the lookup below takes
    // the first match.
    return {&SignMenuCommands(),       &DisplayToggleCommands(),   &SmallHandlerCommands(),
            &FileMenuToolCommands(),   &IssueAttributeCommands(),  &ComparisonIssueCommands(),
            &IssueWebPageCommands(),   &RankingListCommands(),     &ToolbarOverlayCommands()};
}

// Resolves a handler name to something callable without arguments, by a linear search with exact
// comparison. The lists without a sender come first, so a name present in both kinds never reaches
// the page command.
std::function<void()> OverlayHandler(const char* name, const std::string& from = std::string()) {
    for (const auto* list : OverlayCommandLists())
        for (const TOverlayCommand& row : *list)
            if (std::string(name) == row.Name) return row.Run;
    // The sender is fixed here, at lookup. For the row K9, a match on a page command gives a
    // function that calls run("K9"). Both the command and the name are held by value, so nothing
    // refers back to the caller's string.
    for (const auto* list : PageCommandLists())
        for (const TSenderCommand& row : *list)
            if (std::string(name) == row.Name) return [run = row.Run, from] { run(from); };
    // An unknown name is not reported. The result is an empty std::function, and calling one
    // throws std::bad_function_call, so test it before calling it directly.
    return {};
}

// The images beside the chart, the window's surface, the speed-button notebook and the
// comment panel pass their mouse moves here.
class TChartSideMouse : public QObject {
public:
    // The form becomes the QObject parent and deletes the filter along with itself, which is why
    // the creator keeps no pointer. The loops read the members, since the surfaces parameter has
    // already been moved from.
    TChartSideMouse(TMainForm* form, QWidget* scale, QWidget* graph, std::vector<QWidget*> surfaces)
        : QObject(form), form_(form), scale_(scale), graph_(graph), surfaces_(std::move(surfaces)) {
        for (QWidget* w : {scale_, graph_}) Watch(w);
        for (QWidget* w : surfaces_) Watch(w);
    }

protected:
    // Observes without consuming: each path ends in the base class, which returns false, so the
    // widget still receives the event. Returning true here would cut the images and panels off
    // from their own mouse handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Moves pass from each watched widget, presses from the graph alone. This test also makes
        // the cast below valid, because both remaining types arrive as QMouseEvent. Letting
        // another type through would need its own branch first.
        if (type != QEvent::MouseMove && !(watched == graph_ && type == QEvent::MouseButtonPress))
            return QObject::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the watched widget, not to the window.
        const QPoint at = mouse->position().toPoint();
        if (watched == scale_) {
            ChartMemoriBoxMouseMove();
        } else if (watched == graph_ && type == QEvent::MouseButtonPress) {
            GraphBoxMouseDown();
        } else if (watched == graph_) {
            // The held button is read from buttons(), since button() reports no button on a move.
            // With tracking on, moves also arrive while nothing is pressed, and the flag separates
            // a drag from a hover.
            GraphBoxMouseMove(at.x(), (mouse->buttons() & Qt::LeftButton) != 0);
            // Read after the move handler has run, so a change it makes to the flag shows in the
            // cursor on the same event.
            graph_->setCursor(MainState.GraphBoxSizeCursor ? Qt::SizeHorCursor : Qt::ArrowCursor);
        } else {
            // The surfaces lie at different places, so their points are brought into the
            // coordinates of Client. A panel at (200, 30) in Client with the mouse at (5, 4)
            // reports (205, 34). mapTo requires Client to be the widget itself or one of its
            // ancestors.
            const QPoint client = static_cast<QWidget*>(watched)->mapTo(form_->Client, at);
            FormMouseMove(client.x(), client.y());
        }
        // Runs after each handled move or press, so the images reflect what the handlers above
        // changed in the state.
        form_->UpdateChartImages();
        return QObject::eventFilter(watched, event);
    }

private:
    // Without tracking, Qt delivers moves only while a button is held, and hovering would go
    // unnoticed. A control that does not exist is skipped.
    void Watch(QWidget* w) {
        if (w == nullptr) return;
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // The widgets are not owned here. scale_ and graph_ serve as identities compared with the
    // watched object; whatever matches neither is treated as a surface.
    TMainForm* form_;
    QWidget* scale_;
    QWidget* graph_;
    std::vector<QWidget*> surfaces_;
};

}  // namespace

// Meant to run once, after the menus and controls have been built: a menu or button not found by
// then is passed over silently, and a second call would append the items and install the mouse
// filter again.
void TMainForm::BindOverlayCommands() {
    for (const auto* list : OverlayCommandLists())
        for (const TOverlayCommand& row : *list) {
            // Copied so that the lambda, which outlives this loop, holds its own function.
            const std::function<void()> run = row.Run;
            // The registry hands over a sender, but these commands take none, so it is dropped.
            CommandHandlerRegistry.Register(row.Name, [this, run](const std::string&) { RunDisplayCommand(run); });
        }
    for (const auto* list : PageCommandLists())
        for (const TSenderCommand& row : *list) {
            const auto run = row.Run;
            // Here the sender arrives with each call, unlike the menu items below, whose sender is
            // fixed when they are bound. Both ways pass through RunDisplayCommand.
            CommandHandlerRegistry.Register(row.Name, [this, run](const std::string& from) {
                RunDisplayCommand([run, from] { run(from); });
            });
        }
    // Creates one item, names it and connects it. It returns nullptr when the menu is missing, so
    // callers test the result before setting anything on the action.
    auto addItem = [this](const char* menuName, const char* name, const char* caption, const char* handler) {
        QMenu* menu = MenuBar.Menu(QString::fromLatin1(menuName));
        if (menu == nullptr) return static_cast<QAction*>(nullptr);
        QAction* action = menu->addAction(ToQt(std::string(caption)));
        // The object name is what findChild uses further down and in ShowOverlayState; without it
        // the sign items would never receive their check marks.
        action->setObjectName(QString::fromLatin1(name));
        // Looked up once, at binding, with the item's own name as the sender. A click does not
        // search the lists again.
        const std::function<void()> run = OverlayHandler(handler, name);
        // The connection is to triggered, which setChecked does not emit. ShowOverlayState can
        // therefore set the marks without running the commands; with toggled, each refresh would
        // start them.
        connect(action, &QAction::triggered, this, [this, run] { RunDisplayCommand(run); });
        return action;
    };
    for (const TOverlayItem& row : kItems) {
        QAction* action = addItem(row.Menu, row.Name, row.Caption, row.Handler);
        if (action == nullptr) continue;
        // Qt flips the mark of a checkable action on the click itself. The flag stays the
        // authority, and the pair kept in overlayChecks_ lets ShowOverlayState set the mark from
        // it again.
        action->setCheckable(row.Check != nullptr);
        if (row.Check != nullptr) overlayChecks_.emplace_back(action, row.Check);
    }
    // The four signs of the program's own, then the short-term signals.
    for (const TSignMenuItem& item : SignMenuItems) {
        // The boundary belongs to the second group: an item whose FlagIndex equals
        // FirstTankiSignIndex goes to the short-term menu, one below it to the general sign menu.
        const char* menu = item.FlagIndex < FirstTankiSignIndex ? "mnOptionMenuSign" : "mnOptionTankiSign";
        // The sign items share one handler and differ by the sender's name. They are not entered
        // in overlayChecks_, because their marks come from SignCheck by index and not from a
        // TMainState member.
        if (QAction* action = addItem(menu, item.ItemName, item.Caption, "mnSGNTurtleSoupPlusOneClick"))
            action->setCheckable(true);
    }
    // The profit graph's item of this menu sits below the program's weekly sign.
    if (QMenu* sign = MenuBar.Menu(QStringLiteral("mnOptionMenuSign"))) {
        // A snapshot taken before the move, so the indices below stay valid. It also requires the
        // items to have been added already, as the table loop above does for the graph's item.
        const QList<QAction*> actions = sign->actions();
        const qsizetype at = actions.indexOf(findChild<QAction*>(QStringLiteral("mnSGNQuelba")));
        QAction* graph = findChild<QAction*>(QStringLiteral("mnDispQuelbaSonekizu"));
        // insertAction moves an action the menu already holds and places it before the given one.
        // From mnSGNQuelba, X, graph it makes mnSGNQuelba, graph, X. If the weekly sign is missing
        // or last, the order stays as it is.
        if (at >= 0 && at + 1 < actions.size() && graph != nullptr) sign->insertAction(actions[at + 1], graph);
    }
    // Decided once, from the command line at binding.
    MainState.MenuItemStates.SetEnabled("mnTankiSignMeigaraKensaku", HasCmdLineSwitch(DeveloperSwitch));
    // The item's own toggle already flipped the flag; the command flips it itself.
    const std::tuple<const char*, bool TMainState::*, void (*)()> selfToggled[] = {
        {"mnSmallIcon", &TMainState::mnSmallIcon, SmallIconClick},
        {"mnSpeedBtnFlat", &TMainState::mnSpeedBtnFlat, SpeedBtnFlatClick},
        {"mnToolBar", &TMainState::mnToolBar, ToolBarClick},
    };
    for (const auto& [name, check, click] : selfToggled)
        if (QAction* action = MenuBar.Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, [this, check = check, click = click](bool on) {
                // Here on is the state after Qt's flip, so !on puts the flag back to its value
                // before the click. With the flag false, a click gives on = true, the flag is set
                // to false, and the command flips it to true, matching the mark. Without this step
                // the two flips would cancel out.
                MainState.*check = !on;
                RunDisplayCommand(click);
                // Follows the command, so the menu shows the flag as the command left it.
                MenuBar.ShowState();
            });
    // These buttons pass no sender name, so a page command found under either name receives an
    // empty one.
    const std::pair<C, const char*> buttons[] = {{C::sbSinyo, "sbSinyoZanClick"}, {C::sbInstantP, "sbInstantPClick"}};
    for (const auto& [control, name] : buttons) {
        const std::function<void()> run = OverlayHandler(name);
        if (QToolButton* button = Controls.Button(control))
            connect(button, &QToolButton::clicked, this, [this, run] { RunDisplayCommand(run); });
    }
    // No pointer is kept, as the form owns the object through its parent. The scale and the graph
    // are told apart by position in the argument list; the widgets in braces all report as
    // surfaces.
    new TChartSideMouse(this, Controls[C::ChartMemoriBox], Controls[C::GraphBox],
                        {Client, Controls[C::SpeedNotebook], Controls[C::CommentPanel]});
    BindSmallCommands(this);
}

// Carries state in one direction, from the flags to the widgets, and can be repeated at will. It
// runs no command through the connections made in BindOverlayCommands, since those listen to
// triggered and clicked, which setting a check does not emit.
void TMainForm::ShowOverlayState() {
    for (const auto& [action, check] : overlayChecks_) action->setChecked(MainState.*check);
    // Looked up by name on each call; an item whose menu was missing at binding is simply not
    // found.
    for (const TSignMenuItem& item : SignMenuItems)
        if (QAction* action = findChild<QAction*>(QString::fromLatin1(item.ItemName)))
            action->setChecked(SignCheck(item.FlagIndex));
    if (QToolButton* sinyo = Controls.Button(C::sbSinyo)) {
        // Must precede setChecked, which a button that is not checkable ignores.
        sinyo->setCheckable(true);
        sinyo->setChecked(MainState.mnSinyoZan);
    }
    // A page the read-out chose is no pick of the user's.
    QTabWidget* book = Controls.DataBook;
    // More than two pages must exist before indices 1 and 2 may be touched. Testing page 1 alone
    // is enough, because both pages are switched together here, and the comparison avoids needless
    // work when nothing has changed.
    if (book != nullptr && book->count() > 2 && book->isTabVisible(1) != DataBookPages.CompanyPagesShown) {
        // Hiding the current page makes the tab widget select another and emit currentChanged. The
        // blocker suppresses that signal until the end of this block.
        const QSignalBlocker blocker(book);
        book->setTabVisible(1, DataBookPages.CompanyPagesShown);
        book->setTabVisible(2, DataBookPages.CompanyPagesShown);
    }
    // Comes after the visibility change, which may have moved the current page, so the stored page
    // has the last word. A value outside the book, such as -1, or 3 in a book of three pages,
    // leaves the selection alone.
    const int page = MainState.DataBookActivePage;
    if (book != nullptr && page >= 0 && page < book->count() && book->currentIndex() != page) {
        const QSignalBlocker blocker(book);
        book->setCurrentIndex(page);
    }
}
