/*
 * Checks the profit and loss account of the simulated trades and the panel that shows it. The
 * tests write records straight into the global KasoTradeState, then compare the sums of
 * CalcKasoAccount with the label and value rows of KasoPanelRows and with the pixels that
 * DrawKasoTradePanel leaves. A trade still open is valued at the close of its last bar, and the
 * commission is taken once from each trade. Because the state is global, the fixture saves it
 * before a test and puts it back afterwards.
 */
#include "chart/kaso_panel.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "platform/faults.h"
#include "state/kaso_trade.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class KasoPanelTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        *saved_ = KasoTradeState;
        KasoTradeState = TKasoTradeState{};
        KasoTradeState.Tesuryo = 500;
        LoadBars(20);
        // Trade ends its records at bar 5, so 1012 is the price at which an open trade is valued.
        KabukaData->Rec[5].Close = 1012;
    }
    void TearDown() override {
        KasoTradeState = *saved_;
        ChartFixture::TearDown();
    }
    // Record k: a long (buy opens) or short (sell opens) trade at bar 5.
    static TKasoTradeRec& Trade(int32_t k, bool isLong, int32_t buy, int32_t sell, int32_t shares = 1000) {
        // Kind 1 marks the side that opened the trade, 2 the side that closed it and 0 a side not
        // yet traded. A price of 0 means not traded: Trade(1, true, 1000, 0) gets BuyKind 1,
        // SellKind 0 and no sell date, an open long.
        TKasoTradeRec& r = KasoTradeState.Trades[k];
        r.Code = 1301;
        r.EndDno = 5;
        r.Shares = shares;
        r.BuyKind = isLong ? 1 : (buy != 0 ? 2 : 0);
        r.SellKind = isLong ? (sell != 0 ? 2 : 0) : 1;
        r.BuyPrice = buy;
        r.SellPrice = sell;
        if (buy != 0) r.BuyDate = "010105";
        if (sell != 0) r.SellDate = "010105";
        return r;
    }
    static std::vector<std::string> Labels(const std::vector<TKasoPanelRow>& rows) {
        std::vector<std::string> out;
        for (const TKasoPanelRow& r : rows) out.push_back(r.Label);
        return out;
    }
    // Gives the first row with the label, or null if there is none, so it suits only labels that
    // occur once.
    static const TKasoPanelRow* Row(const std::vector<TKasoPanelRow>& rows, const std::string& label) {
        for (const TKasoPanelRow& r : rows)
            if (r.Label == label) return &r;
        return nullptr;
    }

private:
    std::unique_ptr<TKasoTradeState> saved_ = std::make_unique<TKasoTradeState>();
};

std::string N2(int32_t v) { return FloatToFixedText(2, 0, v); }

}  // namespace

TEST_F(KasoPanelTest, NoTrades) {
    const std::vector<TKasoPanelRow> rows = KasoPanelRows();
    std::vector<std::string> expected = {"", " 仮想トレード", "(最大99回記録)", "", "ﾄﾚｰﾄﾞ数：" + N2(0),
                                         "(" + N2(0) + "勝 " + N2(0) + "敗)", ""};
    // The ten numbered rows are there even without trades. They follow seven heading rows and so
    // take indexes 7 to 16, which the loop below expects to have empty values.
    for (int k = 1; k <= 10; ++k) expected.push_back(N2(k) + ":　");
    for (const char* label : {"", "利益", "損失", "", "損益"}) expected.push_back(label);
    EXPECT_EQ(expected, Labels(rows));
    for (int k = 7; k < 17; ++k) EXPECT_EQ("", rows[k].Value);
    EXPECT_EQ(FormatCommaNumber(10, 0), Row(rows, "損益")->Value);
}

TEST_F(KasoPanelTest, AccountOfWinsLossesAndEvenTrades) {
    Trade(1, true, 1000, 0);       // open long: (1012 - 1000) x 1000 - 500
    Trade(2, true, 1000, 1000);    // closed at its entry: only the commission
    Trade(3, false, 1100, 1000);   // closed short: a loss of 100 a share
    const TKasoAccount a = CalcKasoAccount();
    EXPECT_EQ(3, a.Trades);
    EXPECT_EQ(1, a.Wins);
    // Trade 2 loses just its 500 commission and counts neither as a win nor as a loss. It is
    // missing from Profit and Loss too, yet Net includes it: 11,500 - 500 - 100,500 = -89,500.
    EXPECT_EQ(1, a.Losses);
    EXPECT_EQ(11500, a.Profit);
    EXPECT_EQ(-100500, a.Loss);
    EXPECT_EQ(11500 - 500 - 100500, a.Net);

    const std::vector<TKasoPanelRow> rows = KasoPanelRows();
    EXPECT_EQ(FormatCommaNumber(10, 11500), Row(rows, N2(1) + ":買")->Value);
    EXPECT_EQ(FormatCommaNumber(10, -500), Row(rows, N2(2) + ":買")->Value);
    EXPECT_EQ(FormatCommaNumber(10, -100500), Row(rows, N2(3) + ":売")->Value);
    EXPECT_EQ(1, Row(rows, N2(1) + ":買")->Trade);

    // The open trade's row is blue, the closed loss red.
    MainState.DataBox1.SetSize(300, 600);
    MainState.DataAreaRect = TRect{0, 0, 300, 600};
    SetSettingColor(1, 0xFFFFFF);
    SetSettingColor(9, 0);
    TCanvas& c = MainState.DataBox1.Canvas();
    // What the box showed before goes.
    c.Brush = TBrush{0xFF0000, bsSolid};
    c.FillRect(0, 0, 300, 600);
    DrawKasoTradePanel(&c);
    c.EndPaint();
    int blue = 0, red = 0;
    const QImage& img = MainState.DataBox1.Image();
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 300; ++x) {
            const QRgb p = img.pixel(x, y);
            blue += qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
            red += qRed(p) > 200 && qBlue(p) < 60 && qGreen(p) < 60;
        }
    EXPECT_GT(blue, 20);
    // The box was filled with blue beforehand, 180,000 pixels of it. The upper limit proves that
    // the panel wiped this and that the remaining blue is text.
    EXPECT_LT(blue, 3000);
    EXPECT_GT(red, 20);
}

TEST_F(KasoPanelTest, MillionYenFormAndOverflow) {
    KasoTradeState.Tesuryo = 322;
    Trade(1, true, 1000, 13346);           // 12,346 x 1,000 - 322 = 12,345,678
    Trade(2, false, 3999, 1000);           // -2,999,322
    const std::vector<TKasoPanelRow> rows = KasoPanelRows();
    const std::vector<std::string> labels = Labels(rows);
    const std::vector<std::string> tail(labels.end() - 7, labels.end());
    EXPECT_EQ((std::vector<std::string>{"利益計(百万円)", "", "損失計(百万円)", "", "", "損益"}),
              std::vector<std::string>(tail.begin() + 1, tail.end()));
    // In the million yen form a total stands on the row below its label, hence the fifth row from
    // the end. The net on the last row stays in yen: 12,345,678 - 2,999,322 = 9,346,356.
    EXPECT_EQ(FormatCommaNumber(10, 12.345678), rows[rows.size() - 5].Value);
    EXPECT_EQ(FormatCommaNumber(10, 9346356), rows.back().Value);

    // A sum past 32 bits ends the panel without a row.
    Trade(3, true, 1, 1000000, 1000000);
    // 999,999 x 1,000,000 is far beyond the 2,147,483,647 that 32 bits can hold, so the account
    // throws. The drawing below must not pass that fault on, or the test would fail.
    EXPECT_THROW(CalcKasoAccount(), EQuelbaFault);
    MainState.DataBox1.SetSize(100, 100);
    DrawKasoTradePanel(&MainState.DataBox1.Canvas());
}
