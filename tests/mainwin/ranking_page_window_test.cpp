/*
 * Drives the ranking tab inside the main window with simulated mouse clicks. A market button
 * changes MainState.RankingKind, and the grid, the button colours and the prompt label must
 * follow. The steps build on each other: the clipboard text and the final click on a name both
 * depend on the market chosen last.
 */
#include "mainwin/main_form.h"

#include "data/meigara_list.h"
#include "lists/ranking_page.h"
#include "lists/ranking_page_widget.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class RankingPageWindowTest : public SampleWindowTest {
protected:
    static QString GridText(QTableView* grid, int row, int col) {
        return grid->model()->index(row, col).data().toString();
    }
    // Writes a picture only when QUELBA_SHOT_DIR is set, so an ordinary run leaves no files.
    static void Shot(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
    }
};

}  // namespace

TEST_F(RankingPageWindowTest, TabShowsTheAllMarketRankingAndButtonsAndClicksWork) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1200, 800);
    form.show();
    form.LayoutMainWindow(true, MainState.MeigaraIndex);
    QApplication::processEvents();

    QTabWidget* pages = form.Controls.PageControl1;
    auto* page = form.findChild<TRankingPageWidget*>();
    ASSERT_NE(nullptr, page);
    // The tab widget knows the page that holds the ranking widget, not the widget itself, so the
    // parent is passed.
    pages->setCurrentWidget(page->parentWidget());
    QApplication::processEvents();
    Shot(form, "ranking_all.png");

    QTableView* grid = page->RankGrid;
    EXPECT_EQ(kRankAll, MainState.RankingKind);
    // Row 0 carries two issues side by side, one named in column 1 and the other in column 6.
    EXPECT_EQ(Q(" 9432 見本通信"), GridText(grid, 0, 1));
    EXPECT_TRUE(GridText(grid, 0, 3).endsWith(QLatin1Char('S')));
    EXPECT_EQ(Q(" 6501 見本電機"), GridText(grid, 0, 6));
    EXPECT_EQ(Q("  前日比"), grid->model()->headerData(3, Qt::Horizontal).toString());
    EXPECT_FALSE(page->NowDate->text().isEmpty());
    EXPECT_TRUE(page->Neagariprompt->isVisible());
    QPushButton* all = page->Buttons[6];
    EXPECT_EQ(Q("全市場"), all->text());
    // The chosen market's button is marked by red in its style sheet; the next click must move
    // that mark.
    EXPECT_TRUE(all->styleSheet().contains(QStringLiteral("red")));

    QTest::mouseClick(page->Buttons[5], Qt::LeftButton);  // 騰落数
    EXPECT_EQ(kRankToraku, MainState.RankingKind);
    // The model is fetched from the grid again for each check, so the test holds whether a switch
    // refills the model or replaces it.
    EXPECT_EQ(5, grid->model()->columnCount());
    EXPECT_TRUE(page->Buttons[5]->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(all->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(page->Neagariprompt->isVisible());
    Shot(form, "ranking_toraku.png");

    QTest::mouseClick(page->Buttons[0], Qt::LeftButton);  // 東証1部
    EXPECT_EQ(kRankTosho1, MainState.RankingKind);
    EXPECT_EQ(Q(" 9432 見本通信"), GridText(grid, 0, 1));
    // Row 1 is 9020 for this market, and the click at the end of the test relies on it.
    EXPECT_EQ(Q(" 9020 見本鉄道"), GridText(grid, 1, 1));

    // The falling side on the clipboard, through the popup's command.
    for (const TRankPopupItem& item : RankPopupItems)
        if (std::string(item.Name) == "puNesagariToClip") item.Click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(Q("9433,架空通信,4300,-200,")));

    // A left click on the name cell of a rising row shows the issue on the chart page.
    grid->scrollToTop();
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // grid. Scrolling to the top first keeps row 1 in view.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    // The click on row 1 must select 9020, the code read from that row above, and bring the chart
    // page to the front.
    EXPECT_EQ(IndexOfCode(9020), MainState.MeigaraIndex);
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_EQ(form.Controls.ChartPage, pages->currentWidget());
}
