#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "data/chart_pixels.h"
#include "data/state_queries.h"
#include "fixtures/sample_kaso.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "pages/kaso_issue_pick.h"
#include "platform/message_handler.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

using C = TMainControl;

constexpr const char* NoData = "仮想モードにはデータが不足です。\r\nQ01-Q32のデータがあるか確認して下さい。";

class KasoTradeWindow : public SampleWindowTest {
protected:
    void SetUp() override {
        SampleWindowTest::SetUp();
        *saved_ = KasoTradeState;
        KasoTradeState = TKasoTradeState{};
    }
    void TearDown() override {
        KasoTradeState = *saved_;
        SampleWindowTest::TearDown();
    }
    // The sample shows simulation A, during which the mode refuses: the user unticks it.
    static void EndSimulationA(TMainForm& form) {
        ASSERT_TRUE(IsSimulationOn());
        form.findChild<QAction*>(QStringLiteral("mnSGNUser1"))->trigger();
        QApplication::processEvents();
        ASSERT_FALSE(IsSimulationOn());
    }

    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    TScopedKasoRandom Random{[](int32_t, int32_t hi) { return hi; }};

private:
    std::unique_ptr<TKasoTradeState> saved_ = std::make_unique<TKasoTradeState>();
};

// The items stand under the mode's own, and outside the mode they refuse. The mode refuses
// while the sample's simulation A is shown; after it, the sample's three pack files are
// too few, so ticking the mode says so and leaves it off.
TEST_F(KasoTradeWindow, MenuItemsOfTheModeOnTheSample) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
    QMenu* menu = form.MenuBar.Menu(QStringLiteral("mnOptionMenu1"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(form.MenuBar.Action(QStringLiteral("mnKasoTrade")));
    ASSERT_GE(at, 0);
    const char* names[] = {"mnKasoNewmeigara", "mnKasoDataClear", "mnKasoTesuryo", "mnKasoDispData"};
    const char* captions[] = {"   〃  新規銘柄表示", "   〃  新規銘柄表示(含初期化)", "   〃  手数料の設定",
                              "   〃  銘柄データの表示"};
    for (int k = 0; k < 4; ++k) {
        ASSERT_LT(at + 1 + k, actions.size());
        EXPECT_EQ(QString::fromLatin1(names[k]), actions[at + 1 + k]->objectName());
        EXPECT_EQ(Q(captions[k]), actions[at + 1 + k]->text());
    }
    EXPECT_EQ(Q("仮想ﾄﾚｰﾄﾞの買(買戻)"), form.Controls.Button(C::sbBuyBtn)->toolTip());

    actions[at + 3]->trigger();  // the commission
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("仮想トレードモードで実行して下さい。", Messages.Texts()[0]);

    Messages.Clear();
    actions[at]->trigger();
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("シミュレーション中は使用不可です。", Messages.Texts()[0]);
    EndSimulationA(form);

    Messages.Clear();
    actions[at]->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(MainState.mnKasoTrade);
    EXPECT_FALSE(actions[at]->isChecked());
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ(NoData, Messages.Texts()[0]);
    form.close();
}

// With pack files long enough: the mode hides the issue's controls, the key B buys at the
// next bar and the chart shows the filled mark above the price; C ends the mode.
TEST_F(KasoTradeWindow, KeysTradeAndMarkTheChart) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
    std::string error;
    ASSERT_TRUE(WriteSampleKasoPackFolder(Program() / "QPAC14", error)) << error;
    EndSimulationA(form);
    form.MenuBar.Action(QStringLiteral("mnKasoTrade"))->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(MainState.mnKasoTrade) << (Messages.Texts().empty() ? "" : Messages.Texts()[0]);
    EXPECT_TRUE(form.MenuBar.Action(QStringLiteral("mnKasoTrade"))->isChecked());
    EXPECT_FALSE(form.MenuBar.Menu(QStringLiteral("mnFileMenu"))->menuAction()->isEnabled());
    // Of the menu that holds the mode, only the mode's own items stay usable.
    QMenu* chart2 = form.MenuBar.Menu(QStringLiteral("mnOptionMenu1"));
    emit chart2->aboutToShow();
    EXPECT_TRUE(chart2->menuAction()->isEnabled());
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("mnKasoNewmeigara"))->isEnabled());
    EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("mnPandFParameter"))->isEnabled());

    QTest::keyClick(form.windowHandle(), Qt::Key_B);
    QApplication::processEvents();
    const TKasoTradeRec& r = KasoTradeState.Trades[1];
    ASSERT_EQ(1, r.BuyKind) << (Messages.Texts().empty() ? "" : Messages.Texts()[0]);
    const int32_t bar = FindBarByDateText(r.BuyDate.View());
    ASSERT_GT(bar, 0);
    const int x = BarToChartX(bar, false);
    const int y0 = PriceToY(static_cast<float>(r.BuyPrice));
    const int y = y0 - 64 < 0 ? y0 + 80 : y0 - 30;  // the tip, below the price without room above
    MainState.ChartBox.Canvas().EndPaint();
    EXPECT_EQ(GetSettingColor(13), QRgbToTColor(MainState.ChartBox.Image().pixel(x, y - 3)));

    QTest::keyClick(form.windowHandle(), Qt::Key_C);
    QApplication::processEvents();
    EXPECT_FALSE(MainState.mnKasoTrade);
    EXPECT_TRUE(form.MenuBar.Menu(QStringLiteral("mnFileMenu"))->menuAction()->isEnabled());
    form.close();
}

}  // namespace
