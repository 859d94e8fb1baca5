#include "core/kaso_ini.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/sample_folder_test.h"
#include "fixtures/sample_kaso.h"
#include "pages/kaso_issue_pick.h"
#include "pages/kaso_trade_commands.h"
#include "platform/message_handler.h"
#include "state/kaso_trade.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr const char* NoData = "仮想モードにはデータが不足です。\r\nQ01-Q32のデータがあるか確認して下さい。";

// Virtual trading on the sample folder, with a chart box of a usual size, a random source
// that always draws the highest number it may, and Kaso.ini in the sample's program folder.
// The sample's own Tokyo issues do not swing enough, and its pack files are too few.
class KasoTradeSampleTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        if (HasFatalFailure()) return;
        *saved_ = KasoTradeState;
        KasoTradeState = TKasoTradeState{};
        MainState.ChartBox.SetSize(700, 400);
        MainState.DataBox1.SetSize(200, 400);
        Settings.AshiKind = 0;
        Settings.DataKind = 3;
    }
    void TearDown() override {
        KasoTradeState = *saved_;
        SampleFolderTest::TearDown();
    }
    static int32_t Market(int32_t index) { return MeigaraInfo->Rec[index].Sijo; }

    int Draws = 0;
    TScopedKasoRandom Random{[this](int32_t, int32_t hi) { return ++Draws, hi; }};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    TRecordingMainWindowServices Window;
    TScopedMainWindowServices WindowScope{&Window};

private:
    std::unique_ptr<TKasoTradeState> saved_ = std::make_unique<TKasoTradeState>();
};

// No issue qualifies on monthly bars: ten issues are tried, then the pick gives up.
TEST_F(KasoTradeSampleTest, GivesUpAfterTenIssuesThatDoNotQualify) {
    Settings.AshiKind = 2;
    EXPECT_EQ(0, PickKasoMeigara());
    EXPECT_EQ(10, Draws);
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ(NoData, Messages.Texts()[0]);
}

// The sample keeps three pack files; daily virtual trading reads from the 13th on, so the
// start says that the data do not suffice and the mode stays off.
TEST_F(KasoTradeSampleTest, ThreePackFilesDoNotSufficeForDailyTrading) {
    mnKasoTradeClick();
    EXPECT_FALSE(MainState.mnKasoTrade);
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ(NoData, Messages.Texts()[0]);
    EXPECT_TRUE(MainState.MenuItemStates.IsEnabled("mnFileMenu"));
}

// The swing issues in fourteen pack files (long enough for virtual trading).
class KasoTradeModeTest : public KasoTradeSampleTest {
protected:
    void SetUp() override {
        KasoTradeSampleTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(WriteSampleKasoPackFolder(Program() / "QPAC14", error)) << error;
        Settings.QNoBefore = 3;
    }
};

TEST_F(KasoTradeModeTest, PicksASwingingTokyoIssueAndAStartPoint) {
    const int32_t index = PickKasoMeigara();
    ASSERT_GE(index, 10) << (Messages.Texts().empty() ? "" : Messages.Texts()[0]);
    EXPECT_TRUE(Market(index) == 0 || Market(index) == 6);
    const TKasoTradeRec& r = KasoTradeState.Trades[1];
    EXPECT_EQ(1, KasoTradeState.NowDno);
    const int32_t code = MeigaraList->Rec[index].Code;
    EXPECT_EQ(code, KasoTradeState.NowCode);
    EXPECT_EQ(KasoTradeState.NowCode, r.Code);
    EXPECT_GT(KabukaCount, 1000);
    // The highest start point leaves 200 bars to trade.
    EXPECT_EQ(KabukaCount - 201, r.EndDno);
    EXPECT_GT(r.EndDno - r.StartDno, 50);
    float high = 0, low = 1e9f;
    for (int32_t i = r.StartDno; i <= r.EndDno; ++i) {
        high = std::max(high, KabukaData->Rec[i].Close);
        low = std::min(low, KabukaData->Rec[i].Close);
    }
    EXPECT_GT(high / low, 1.5f);
    EXPECT_TRUE(Messages.Texts().empty());
}

// The mode starts on a hidden issue, books a trade, ends with the state written, and a new
// start (as after a restart) finds the same issue and records again.
TEST_F(KasoTradeModeTest, StartTradeEndAndResume) {
    mnKasoTradeClick();
    ASSERT_TRUE(MainState.mnKasoTrade) << (Messages.Texts().empty() ? "" : Messages.Texts()[0]);
    const int32_t index = MainState.MeigaraIndex;
    ASSERT_GE(index, 10);
    EXPECT_EQ(0, Market(index));
    EXPECT_EQ(5, Settings.AshiDot);
    EXPECT_TRUE(MainState.mnDispData);
    EXPECT_FALSE(MainState.MenuItemStates.IsEnabled("mnFileMenu"));
    EXPECT_FALSE(MainState.MenuItemStates.IsEnabled("sbSearchCode"));
    EXPECT_GE(Window.Count("LayoutMainWindow(0," + std::to_string(index) + ")"), 1);

    sbBuyBtnClick();
    const TKasoTradeRec booked = KasoTradeState.Trades[1];
    EXPECT_EQ(1, booked.BuyKind);
    EXPECT_GT(booked.BuyPrice, 0);

    mnKasoTradeClick();
    EXPECT_FALSE(MainState.mnKasoTrade);
    EXPECT_EQ(3, MainState.MeigaraIndex);
    EXPECT_TRUE(MainState.MenuItemStates.IsEnabled("mnFileMenu"));

    KasoTradeState = TKasoTradeState{};
    mnKasoTradeClick();
    ASSERT_TRUE(MainState.mnKasoTrade);
    EXPECT_EQ(index, MainState.MeigaraIndex);
    EXPECT_EQ(booked.BuyPrice, KasoTradeState.Trades[1].BuyPrice);
    EXPECT_EQ(booked.BuyDate.Str(), KasoTradeState.Trades[1].BuyDate.Str());
    EXPECT_EQ(1, KasoTradeState.NowDno);
}

// A trade booked on daily bars is dropped when the mode starts on weekly ones.
TEST_F(KasoTradeModeTest, AnotherBarPeriodDropsTheOpenTrade) {
    mnKasoTradeClick();
    ASSERT_TRUE(MainState.mnKasoTrade);
    sbSellBtnClick();
    ASSERT_GT(KasoTradeState.Trades[1].SellPrice, 0);
    mnKasoTradeClick();
    Settings.AshiKind = 1;
    mnKasoTradeClick();
    EXPECT_EQ(0, KasoTradeState.Trades[1].SellPrice);
}

// A full table asks at the start: Cancel leaves the mode off, OK clears the records (the
// commission stays) and starts.
TEST_F(KasoTradeModeTest, AFullTableIsClearedOnlyWhenTheUserAgrees) {
    KasoTradeState.NowDno = 100;
    KasoTradeState.Tesuryo = 1500;
    for (int32_t n = 1; n <= 99; ++n) {
        TKasoTradeRec& r = KasoTradeState.Trades[n];
        r.Code = 7011, r.AshiCode = 1, r.BuyPrice = 1000, r.SellPrice = 1100, r.BuyDate = "100105";
    }
    WriteKasoIni();
    KasoTradeState = TKasoTradeState{};
    const std::string question = "仮想トレード件数が99件を超えました。\r\nクリアして再開していいですか？";

    Messages.Answers = {TMsgAnswer::Cancel};
    mnKasoTradeClick();
    EXPECT_FALSE(MainState.mnKasoTrade);
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ(question, Messages.Texts()[0]);
    EXPECT_EQ(100, KasoTradeState.NowDno);

    Messages.Clear();
    Messages.Answers = {TMsgAnswer::Ok};
    mnKasoTradeClick();
    ASSERT_TRUE(MainState.mnKasoTrade);
    EXPECT_EQ(1, KasoTradeState.NowDno);
    EXPECT_EQ(1500, KasoTradeState.Tesuryo);
    EXPECT_EQ(0, KasoTradeState.Trades[2].Code);
    KasoTradeState = TKasoTradeState{};
    ReadKasoIni();
    EXPECT_EQ(0, KasoTradeState.Trades[50].Code);
}

// A new issue drops the open long; a sell that follows opens a short trade.
TEST_F(KasoTradeModeTest, ANewIssueDropsTheOpenLong) {
    mnKasoTradeClick();
    ASSERT_TRUE(MainState.mnKasoTrade);
    sbBuyBtnClick();
    ASSERT_GT(KasoTradeState.Trades[1].BuyPrice, 0);
    mnKasoNewMeigaraClick();
    const TKasoTradeRec& r = KasoTradeState.Trades[1];
    EXPECT_EQ(0, r.BuyPrice);
    EXPECT_EQ(0, r.BuyKind);
    EXPECT_TRUE(r.BuyDate.Str().empty());
    EXPECT_NE(0, r.Code);  // the new issue's
    EXPECT_GE(MainState.MeigaraIndex, 10);
    sbSellBtnClick();
    EXPECT_EQ(1, r.SellKind);
    EXPECT_GT(r.SellPrice, 0);
    EXPECT_EQ(1, KasoTradeState.NowDno);
}

}  // namespace
