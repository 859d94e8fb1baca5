// The trade breakdown window offscreen: the commission edit with one decimal, "終り" and
// the clipboard copy.
#include "controls/sign_result_form.h"

#include "state/settings_record.h"
#include "data/price_model.h"
#include "platform/text_codec.h"
#include "signals/sim_trades.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Three bars with dates stand behind the trades, and Settings starts from its defaults, so the
// expected texts depend on values set in the tests.
class SignResultFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        *saved_ = Settings;
        Settings = TSettingsRec{};
        InitMainState();
        KabukaCount = 3;
        // Bar records count from 1; a trade is recorded with a bar number, and its date is shown
        // from here.
        KabukaData->Rec[1].Date = "240510";
        KabukaData->Rec[2].Date = "240513";
        KabukaData->Rec[3].Date = "240514";
    }
    void TearDown() override {
        // The trade grid is emptied before the main state is freed and the settings are put back.
        ResetTradeOutGrid();
        FreeMainState();
        Settings = *saved_;
    }
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};

TEST_F(SignResultFormTest, CommissionKeepsOneDecimal) {
    Settings.SimTesuryo = 2.0f;
    TQuelbaSignResultForm form;
    form.show();
    EXPECT_EQ(form.Tesuryo->text(), QStringLiteral("2"));
    form.Tesuryo->clear();
    QTest::keyClicks(form.Tesuryo, QStringLiteral("0.5"));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_FLOAT_EQ(Settings.SimTesuryo, 0.5f);
    EXPECT_FALSE(form.isVisible());
    // Showing the window again fills the box from the setting, so 0.5 proves both the store and
    // the reading back.
    form.show();
    EXPECT_EQ(form.Tesuryo->text(), QStringLiteral("0.5"));
    form.close();
}

TEST_F(SignResultFormTest, ShowsTheListAndCopiesItToTheClipboard) {
    TQuelbaSignResultForm form;
    Settings.DispMode = 0;
    Settings.SimTesuryo = 1.0f;
    RecordSimTrade(1, 20, 1000, SimBuy, "B");
    // This trade closes the buy and opens a sell at the same price, so two records make one
    // finished row and one open row.
    RecordSimTrade(2, 20, 1100, SimSellDoten, "S");
    // Results have to be calculated before the window is shown, since the list displays them.
    CalcSimTradeResults();
    form.show();
    const QAbstractItemModel* model = form.TradeOutView->model();
    ASSERT_EQ(model->columnCount(), 11);
    EXPECT_EQ(FromQt(model->headerData(10, Qt::Horizontal).toString()), " 累積損益");
    // Cells are padded for display, hence trimmed. The price is in column 3 but is the third field
    // of the copy, as column 0 is not copied.
    EXPECT_EQ(model->data(model->index(0, 3)).toString().trimmed(), QStringLiteral("1,000"));
    EXPECT_EQ(model->data(model->index(1, 2)).toString().trimmed(), ToQt(std::string("売")));
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    // Commission is 1 percent of the entry price: 10 on 1,000 and 11 on 1,100. The first row earns
    // 1,100 - 1,000 - 10 = 90, which is 9.0 percent. The open row has empty exit and result
    // fields, and no line break follows the last row.
    EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()),
              "24/05/10,買,1,000,売,24/05/13,1,100,10,90,9.0,90\r\n24/05/13,売,1,100,,,,11,,,");
    form.close();
}

}  // namespace
