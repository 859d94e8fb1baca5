// The main window's overlay and sign commands: their items in the menus "指数",
// "テクニカル", "ユーティリ１", "チャート", "フラグ" and "チャート２", the speed buttons "信"
// and "i", their handlers by name, and the mouse over the images beside the chart.
#include "mainwin/main_form.h"

#include "chart/chart_side_mouse.h"
#include "chart/overlay_commands.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include <string>

namespace {

using C = TMainControl;

struct TOverlayItem {
    const char* Menu;
    const char* Name;
    const char* Caption;
    const char* Handler;
    bool TMainState::*Check;
};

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
    {"mnOptionMenu1", "mnPLdotNum", "   〃     パラメーター", "mnPLdotNumClick", nullptr},
    {"mnOptionMenu1", "mnSARNum", "   〃   パラメーター", "mnSARNumClick", nullptr},
};

std::function<void()> OverlayHandler(const char* name) {
    for (const TOverlayCommand& row : OverlayCommands())
        if (std::string(name) == row.Name) return row.Run;
    return {};
}

// The images beside the chart, the window's surface, the speed-button notebook and the
// comment panel pass their mouse moves here.
class TChartSideMouse : public QObject {
public:
    TChartSideMouse(TMainForm* form, QWidget* scale, QWidget* graph, std::vector<QWidget*> surfaces)
        : QObject(form), form_(form), scale_(scale), graph_(graph), surfaces_(std::move(surfaces)) {
        for (QWidget* w : {scale_, graph_}) Watch(w);
        for (QWidget* w : surfaces_) Watch(w);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && !(watched == graph_ && type == QEvent::MouseButtonPress))
            return QObject::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (watched == scale_) {
            ChartMemoriBoxMouseMove();
        } else if (watched == graph_ && type == QEvent::MouseButtonPress) {
            GraphBoxMouseDown();
        } else if (watched == graph_) {
            GraphBoxMouseMove(at.x(), (mouse->buttons() & Qt::LeftButton) != 0);
            graph_->setCursor(MainState.GraphBoxSizeCursor ? Qt::SizeHorCursor : Qt::ArrowCursor);
        } else {
            const QPoint client = static_cast<QWidget*>(watched)->mapTo(form_->Client, at);
            FormMouseMove(client.x(), client.y());
        }
        form_->UpdateChartImages();
        return QObject::eventFilter(watched, event);
    }

private:
    void Watch(QWidget* w) {
        if (w == nullptr) return;
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    TMainForm* form_;
    QWidget* scale_;
    QWidget* graph_;
    std::vector<QWidget*> surfaces_;
};

}  // namespace

void TMainForm::BindOverlayCommands() {
    for (const TOverlayCommand& row : OverlayCommands()) {
        const std::function<void()> run = row.Run;
        CommandHandlerRegistry.Register(row.Name, [this, run](const std::string&) { RunDisplayCommand(run); });
    }
    for (const TOverlayItem& row : kItems) {
        QMenu* menu = MenuBar.Menu(QString::fromLatin1(row.Menu));
        if (menu == nullptr) continue;
        QAction* action = menu->addAction(ToQt(std::string(row.Caption)));
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setCheckable(row.Check != nullptr);
        const std::function<void()> run = OverlayHandler(row.Handler);
        connect(action, &QAction::triggered, this, [this, run] { RunDisplayCommand(run); });
        if (row.Check != nullptr) overlayChecks_.emplace_back(action, row.Check);
    }
    // The item's own toggle already flipped the flag; the command flips it itself.
    if (QAction* smallIcon = MenuBar.Action(QStringLiteral("mnSmallIcon")))
        connect(smallIcon, &QAction::triggered, this, [this](bool on) {
            MainState.mnSmallIcon = !on;
            RunDisplayCommand(SmallIconClick);
        });
    const std::pair<C, const char*> buttons[] = {{C::sbSinyo, "sbSinyoZanClick"}, {C::sbInstantP, "sbInstantPClick"}};
    for (const auto& [control, name] : buttons) {
        const std::function<void()> run = OverlayHandler(name);
        if (QToolButton* button = Controls.Button(control))
            connect(button, &QToolButton::clicked, this, [this, run] { RunDisplayCommand(run); });
    }
    new TChartSideMouse(this, Controls[C::ChartMemoriBox], Controls[C::GraphBox],
                        {Client, Controls[C::SpeedNotebook], Controls[C::CommentPanel]});
}

void TMainForm::ShowOverlayState() {
    for (const auto& [action, check] : overlayChecks_) action->setChecked(MainState.*check);
    if (QToolButton* sinyo = Controls.Button(C::sbSinyo)) {
        sinyo->setCheckable(true);
        sinyo->setChecked(MainState.mnSinyoZan);
    }
    // A page the read-out chose is no pick of the user's.
    QTabWidget* book = Controls.DataBook;
    const int page = MainState.DataBookActivePage;
    if (book != nullptr && page >= 0 && page < book->count() && book->currentIndex() != page) {
        const QSignalBlocker blocker(book);
        book->setCurrentIndex(page);
    }
}
