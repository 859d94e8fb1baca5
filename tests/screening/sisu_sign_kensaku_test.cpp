/*
 * Tests the stock searches by index thresholds and by booked signs. The text checks and the
 * win/loss tally are tested alone; the fixture then fills a form state, runs a search over the
 * sample folder and reads the result back from the form's grids, texts and output file and from
 * the recorded messages. Settings, MainState, the period table and the level texts are globals
 * shared by the runs. An output file is opened before a search and closed before it is read.
 */
#include "screening/kensaku_verify_summary.h"
#include "screening/sign_kensaku.h"
#include "screening/sisu_kensaku.h"

#include "core/sisu_periods.h"
#include "data/watch_lists.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "fixtures/sample_folder_test.h"
#include "lists/kensaku_codes.h"
#include "platform/message_handler.h"
#include "screening/kensaku_scan.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first check asks for the parts the chosen side needs; the second also refuses a part too
// many. BuySell is 0 for buy, 1 for sell, 2 for both. For a buy, "30,30" passes the first because
// the part before the comma is filled, and fails the second because a sell part follows.
TEST(KensakuKeisu, PartsAndBuySellChecks) {
    const struct {
        int32_t BuySell;
        const char* Text;
        const char* PartsMessage;     // empty: CheckKeisuParts passes
        const char* BuySellMessage;   // empty: CheckKeisuForBuySell passes
    } cases[] = {
        {1, "-30", "売検索の指数(買,売)指定は2つ目のﾊﾟﾗﾒｰﾀが必要です(ex -30,30)", "売りの時は、指数(買,売)指定は、カンマに続いて１個のみです(ex ,30)。"},
        {0, ",30", "買検索の指数(買,売)指定は一つ目ﾊﾟﾗﾒｰﾀが必要です(ex -30)", "買いの時の指数(買,売)指定が１個のみ必要です(ex. 30)。\r\n30,30 のように二つは不可です。"},
        {0, "30,30", "", "買いの時の指数(買,売)指定が１個のみ必要です(ex. 30)。\r\n30,30 のように二つは不可です。"},
        {1, "-30,30", "", "売りの時は、指数(買,売)指定は、カンマに続いて１個のみです(ex ,30)。"},
        {2, "-30", "買,売双方の検索時の指数(買,売)指定はの2つﾊﾟﾗﾒｰﾀが必要です(ex -30,30)", "売買双方の場合の指数(買,売)指定は、-10,10 のように二つの指数が必要です。"},
        {0, " -30 ", "", ""},
        {1, ",30", "", ""},
        {2, "-30,30", "", ""},
    };
    for (const auto& c : cases) {
        TRecordingMessageHandler messages;
        TScopedMessageHandler scope(&messages);
        EXPECT_EQ(c.PartsMessage[0] == 0, CheckKeisuParts(c.BuySell, c.Text)) << c.Text;
        EXPECT_EQ(c.PartsMessage[0] == 0 ? 0u : 1u, messages.Texts().size()) << c.Text;
        if (c.PartsMessage[0] != 0 && !messages.Texts().empty()) EXPECT_EQ(c.PartsMessage, messages.Texts()[0]);
        messages.Clear();
        EXPECT_EQ(c.BuySellMessage[0] == 0, CheckKeisuForBuySell(c.BuySell, c.Text)) << c.Text;
        if (c.BuySellMessage[0] != 0) {
            ASSERT_EQ(1u, messages.Texts().size()) << c.Text;
            EXPECT_EQ(c.BuySellMessage, messages.Texts()[0]);
            EXPECT_EQ(1, messages.BeepCount()) << c.Text;
        }
    }
    // No buy/sell choice: the first check refuses silently, the second lets it pass.
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);
    EXPECT_FALSE(CheckKeisuParts(-1, "-30,30"));
    EXPECT_TRUE(CheckKeisuForBuySell(-1, "x"));
    EXPECT_TRUE(messages.Texts().empty());

    TSisuJoken joken;
    SplitSisuKeisu(",30", joken);
    EXPECT_EQ("", joken.BuyKeisu.Str());
    EXPECT_EQ("30", joken.SellKeisu.Str());
}

TEST(KensakuVerifySummary, WinsLossesAndSums) {
    TKenshoTally t;
    AddKenshoTrade(t, 1, 2000, 2200, 0.02);  // fee 44: +156
    AddKenshoTrade(t, 2, 1600, 1650, 0.02);  // fee 33: -83
    // The fee 1000 * 0.25 = 250 takes the whole gain of 250, so the result is 0. The quarter is
    // exact in binary, so no rounding tips it into a win or a loss.
    AddKenshoTrade(t, 1, 750, 1000, 0.25);   // exit less its fee is the entry: neither
    AddKenshoTrade(t, 2, 1600, 0, 0.02);     // still open
    EXPECT_EQ(1, t.Wins);
    EXPECT_EQ(1, t.Losses);
    // The first line shows the number handed to KenshoCountLine, not the four trades added. The
    // win rate is 1 / (1 + 1), and the sums are printed times 1000: 156 - 83 = 73 becomes 73,000.
    EXPECT_EQ(" 銘柄数 =               2\r\n\r\n"
              " 勝率％ =             50.0%\r\n"
              " 勝回数 =                1\r\n"
              " 負回数 =                1\r\n\r\n"
              " 総損益 =            73,000\r\n"
              " 利益計 =           156,000\r\n"
              " 損失計 =            83,000",
              KenshoSummaryText(KenshoCountLine(2), t));
    // 1 % on a buy at 1000 sold at 1010 is a loss of 0.1.
    TKenshoTally small;
    AddKenshoTrade(small, 1, 1000, 1010, 0.01);
    EXPECT_EQ(1, small.Losses);
    EXPECT_NEAR(0.1, small.Loss, 1e-9);
    // No closed trade: no win rate.
    const std::string none = KenshoSummaryText(KenshoCountLine(0), TKenshoTally{});
    // With no wins and no losses the rate would divide zero by zero, so its line is left out while
    // the counts are still printed.
    EXPECT_EQ(std::string::npos, none.find(" 勝率％ ="));
    EXPECT_NE(std::string::npos, none.find(" 勝回数 =                0\r\n"));
}

TEST(KensakuVerifySummary, SearchEndTexts) {
    // The arguments are side, buys and sells. Side 0 looks at the buys alone, so 0 buys give the
    // no-sign text despite 5 sells; side 2 adds both, 3 + 5 = 8.
    EXPECT_EQ("売買サイン銘柄がありません。", SignKensakuEndText(0, 0, 5));
    EXPECT_EQ("買サイン銘柄数が、3 銘柄検出されました。", SignKensakuEndText(0, 3, 5));
    EXPECT_EQ("売サイン銘柄数が、5 銘柄検出されました。", SignKensakuEndText(1, 3, 5));
    EXPECT_EQ("売買サイン銘柄数が、8 銘柄検出されました。", SignKensakuEndText(2, 3, 5));
}

// The sample folder with RSI over 9 bars; messages recorded.
class SisuSignKensakuTest : public SampleFolderPricesTest {
protected:
    void SetUp() override {
        SampleFolderPricesTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        for (int k = 0; k < 3; ++k) SisuPeriodTable.RsiPeriods[k] = k == 0 ? 9 : 0;
        MainState.SisuBox.SetSize(400, 400);
        form_.CalcPriod = "6";
        form_.RowCheck[0] = true;
        form_.RowSisu[0] = 6;  // RSI
        form_.KensakuKind1 = 1;
        form_.KensakuKind2 = 0;
        Settings.AshiKind = 0;
    }
    void TearDown() override {
        SetKensakuScanWorkers(0);
        KensakuBuyKeisu = "";
        KensakuSellKeisu = "";
        SampleFolderPricesTest::TearDown();
    }
    // Binary mode keeps the \r\n line ends as written. The file has to be closed first, or text
    // still in the stream's buffer is missed.
    std::string ReadOut() const {
        std::ifstream in(out_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void CloseOut() {
        form_.OutFile.close();
        form_.OutFileOpen = false;
    }
    // Truncates, so a second search in one test starts with an empty file. A failed ASSERT leaves
    // this method but not the calling test.
    void OpenOut() {
        form_.OutFile.open(out_, std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(form_.OutFile.good()) << out_;
        form_.OutFileOpen = true;
    }
    int32_t GridRows(const TTextGrid& grid) const {
        int32_t n = 0;
        for (int32_t r = 1; r < grid.RowCount(); ++r) n += grid.At(0, r).empty() ? 0 : 1;
        return n;
    }

    TKensakuFormState form_;
    TRecordingMessageHandler messages_;
    // Declared after messages_, whose address it takes; members are destroyed in reverse order, so
    // the scope ends while the recorder still exists.
    TScopedMessageHandler scope_{&messages_};
    std::filesystem::path out_ = Program() / "out.txt";
};

}  // namespace

TEST_F(SisuSignKensakuTest, RowsCombineByOrAndAnd) {
    const auto [issue, close] = *closes_.begin();
    bool ok = false;
    ASSERT_GT(LoadKabukaData(1, "", issue, ok), 20);
    PrepareSisuJoken(issue);
    // RSI lies at or below 100 (buy) and at or above 0 (sell); never at or below -1.
    const struct {
        std::vector<const char*> Keisu;
        int32_t Kind1, Kind2, BuySell;
        // 1 stands for a buy, 2 for a sell and 0 for no hit. BuySell does not filter here: it is
        // 0, buy, in each case, and ",0" still gives 2.
        int32_t Result;
    } cases[] = {
        {{"100"}, 1, 0, 0, 1},
        {{",0"}, 1, 0, 0, 2},
        {{"100", ",0"}, 1, 0, 0, 3},   // OR of a buy and a sell: no hit
        {{"100", ",0"}, 1, 1, 0, 2},   // AND takes the last row's result
        {{"100", "-1"}, 1, 1, 0, 0},   // AND with a row that fails
        {{"100", "-1"}, 1, 0, 0, 1},
        {{"100"}, 1, 1, 0, 1},         // AND with one row is OR with it
        {{"100"}, -1, 0, 0, 0},        // no search kind
        {{"", "100"}, 1, 0, 0, 1},     // a row without threshold takes no part
    };
    for (const auto& c : cases) {
        // A new joken per case, because TestSisuJoken keeps the split thresholds in it; a reused
        // one could go on with the levels of the case before.
        TSisuJoken joken;
        for (size_t r = 0; r < c.Keisu.size(); ++r) {
            joken.RowCheck[r] = true;
            joken.RowSisu[r] = 6;
            joken.RowKeisu[r] = c.Keisu[r];
        }
        joken.KensakuKind1 = c.Kind1;
        joken.KensakuKind2 = c.Kind2;
        joken.BuySellKind = c.BuySell;
        EXPECT_EQ(c.Result, TestSisuJoken(joken, issue, 0)) << c.Keisu[0] << " " << c.Kind2;
    }
}

TEST_F(SisuSignKensakuTest, EachIssueOncePerSideOverTheDays) {
    form_.RowKeisu[0] = "100";  // every day of every issue hits
    form_.BuySellKind = 0;
    OpenOut();
    // Each issue hits on all three days searched, yet gets one grid row and one file line, so the
    // counts below equal the number of issues, not three times it.
    RunSisuKensaku(form_, 3);
    CloseOut();
    const int32_t issues = static_cast<int32_t>(closes_.size());
    EXPECT_EQ(issues, GridRows(form_.BuyGrid));
    EXPECT_EQ("", form_.BuyGrid.At(0, issues + 1));
    const std::string text = ReadOut();
    int32_t lines = 0;
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 1)) ++lines;
    EXPECT_EQ(issues, lines);
    EXPECT_EQ("買検索数 : " + std::to_string(issues) + "/" + std::to_string(issues), form_.ResultNum2);
    EXPECT_EQ("", form_.Prompt);
    EXPECT_EQ(0, Settings.DispMode);

    // Issues with no more bars than search days are skipped.
    ResetKensakuGrids(form_);
    RunSisuKensaku(form_, 100000);
    EXPECT_EQ(0, GridRows(form_.BuyGrid));
    EXPECT_EQ("該当銘柄なし", form_.Prompt);
}

// A hit on the side not asked for still sets ResultNum1, but adds no grid row, no list entry and
// nothing to the count before the slash. The number after the slash is that of the issues
// searched.
TEST_F(SisuSignKensakuTest, UnadmittedSideShowsButIsNotListed) {
    form_.RowKeisu[0] = ",0";  // every issue is a sell
    form_.BuySellKind = 0;
    form_.OutToChumoku = "D";
    RunSisuKensaku(form_, 1);
    const auto last = closes_.rbegin()->first;
    EXPECT_EQ(std::to_string(MeigaraList->Rec[last].Code) + " " + MeigaraList->Rec[last].Name.Str(),
              form_.ResultNum1);
    EXPECT_EQ("買検索数 : 0/" + std::to_string(closes_.size()), form_.ResultNum2);
    EXPECT_EQ(0, GridRows(form_.BuyGrid));
    EXPECT_EQ(0, GridRows(form_.SellGrid));
    EXPECT_EQ(0, MainState.ChumokuCount[4]);
    EXPECT_EQ("", form_.Prompt);
}

// A checked row with an empty threshold ends the run with a message and no rows, while
// TestSisuJoken, given such a row beside a filled one, simply leaves it out.
TEST_F(SisuSignKensakuTest, ThresholdSearchNeedsEveryCheckedThreshold) {
    form_.RowKeisu[0] = "";
    RunSisuKensaku(form_, 1);
    ASSERT_EQ(1u, messages_.Texts().size());
    EXPECT_EQ("指数値による検索には、指数の設定が必要です。", messages_.Texts()[0]);
    EXPECT_EQ(0, GridRows(form_.BuyGrid));
    EXPECT_EQ("", form_.Prompt);
}

TEST_F(SisuSignKensakuTest, OwnSignRunsWeeklyAndPutsTheSettingsBack) {
    Settings.SignFlags[0] = false;
    const uint8_t kindBefore = Settings.DataKind;
    std::vector<int32_t> ashiSeen;
    // The full run comes first, so the AbortFlag raised in the second pass cannot reach it. Pump
    // is called during the search, which lets the test see the bar kind in use and stop the run
    // midway.
    for (bool abort : {false, true}) {
        messages_.Clear();
        ashiSeen.clear();
        form_.Pump = [&] {
            ashiSeen.push_back(Settings.AshiKind);
            if (abort && ashiSeen.size() == 2) form_.AbortFlag = true;
        };
        RunOwnSignKensaku(form_, SignKensakuSearch, 3);
        ASSERT_FALSE(ashiSeen.empty());
        for (int32_t a : ashiSeen) EXPECT_EQ(1, a);
        // The run switches to weekly bars for its own work, so the daily kind, the sign flag that
        // was off and the data kind have to be back on both ways out, or later code would work
        // with the wrong settings.
        EXPECT_EQ(0, Settings.AshiKind) << abort;
        EXPECT_FALSE(Settings.SignFlags[0]) << abort;
        EXPECT_EQ(kindBefore, Settings.DataKind);
        EXPECT_EQ(0, NowMeigaraNo);
        EXPECT_EQ("", form_.Prompt);
        // An abort ends without the end message; the end shows it after a beep.
        EXPECT_EQ(abort ? 0u : 1u, messages_.Texts().size()) << abort;
        if (!abort) EXPECT_EQ(1, messages_.BeepCount());
    }
}

TEST_F(SisuSignKensakuTest, ShortTermSearchFindsTheLastDaysSigns) {
    ASSERT_TRUE(Settings.SignFlags[FirstTankiSignIndex]);  // the sample switches signal 1 on
    form_.BuySellKind = 2;
    OpenOut();
    // A day count beyond the history does not empty the result here, unlike in RunSisuKensaku,
    // which skips such issues.
    RunTankiSignKensaku(form_, SignKensakuSearch, 100000);  // every booked trade
    CloseOut();
    const int32_t rows = GridRows(form_.BuyGrid) + GridRows(form_.SellGrid);
    ASSERT_GT(rows, 0);
    ASSERT_EQ(1u, messages_.Texts().size());
    EXPECT_EQ("売買サイン銘柄数が、" + std::to_string(rows) + " 銘柄検出されました。", messages_.Texts()[0]);
    const std::string code = form_.BuyGrid.At(0, 1).empty() ? form_.SellGrid.At(0, 1) : form_.BuyGrid.At(0, 1);
    EXPECT_EQ(0u, ReadOut().find(code));
    EXPECT_EQ(0, NowMeigaraNo);

    // Fewer days find fewer signs.
    messages_.Clear();
    ResetKensakuGrids(form_);
    RunTankiSignKensaku(form_, SignKensakuSearch, 1);
    // At most as many rather than strictly fewer, because the signs found could all lie on the
    // last day.
    EXPECT_LE(GridRows(form_.BuyGrid) + GridRows(form_.SellGrid), rows);
}

TEST_F(SisuSignKensakuTest, ShortTermSignsBookNothingOnMonthlyBars) {
    Settings.AshiKind = 2;
    RunTankiSignKensaku(form_, SignKensakuSearch, 100000);
    ASSERT_EQ(1u, messages_.Texts().size());
    EXPECT_EQ("売買サイン銘柄がありません。", messages_.Texts()[0]);
    EXPECT_EQ(2, Settings.AshiKind);
}

// Verification reports through the message alone: the count line covers all issues, the tally
// follows it, and neither grid gets a row.
TEST_F(SisuSignKensakuTest, ShortTermVerificationSummary) {
    Settings.SimTesuryo = 0;
    RunTankiSignKensaku(form_, SignKensakuVerify, 1);
    ASSERT_EQ(1u, messages_.Texts().size());
    const std::string text = messages_.Texts()[0];
    EXPECT_EQ(0u, text.find(KenshoCountLine(static_cast<int32_t>(closes_.size())) + "\r\n\r\n"));
    EXPECT_NE(std::string::npos, text.find(" 勝率％ ="));  // the sample's signals close trades
    EXPECT_EQ(0, GridRows(form_.BuyGrid) + GridRows(form_.SellGrid));
}

TEST_F(SisuSignKensakuTest, OneWorkerAndFourFindTheSame) {
    form_.BuySellKind = 2;
    form_.OutToChumoku = "C";
    struct TOutcome {
        std::vector<std::string> Cells;
        std::string Num1, Num2, Prompt, File;
        int32_t ListCount = 0;
        std::vector<int32_t> ListC;
    };
    auto search = [&](int32_t workers) {
        SetKensakuScanWorkers(workers);
        // List flags and result texts are cleared first; otherwise what the one-worker run left
        // behind could make the four-worker run look equal.
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) ClearChumokuFlag(i, 3);
        form_.ResultNum1.clear();
        form_.ResultNum2.clear();
        OpenOut();
        RunSisuKensaku(form_, 3);
        CloseOut();
        SetKensakuScanWorkers(0);
        TOutcome o;
        for (const TTextGrid* grid : {&form_.BuyGrid, &form_.SellGrid})
            for (int32_t r = 0; r < grid->RowCount(); ++r)
                for (int32_t c = 0; c < 3; ++c) o.Cells.push_back(grid->At(c, r));
        o.Num1 = form_.ResultNum1;
        o.Num2 = form_.ResultNum2;
        o.Prompt = form_.Prompt;
        o.File = ReadOut();
        o.ListCount = MainState.ChumokuCount[3];
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
            if (IsChumokuMeigara(i, 3)) o.ListC.push_back(i);
        return o;
    };
    // Turn signs, then thresholds that split the issues into buys, sells and neither.
    const struct {
        int32_t Kind1;
        const char* Keisu;
    } cases[] = {{0, ""}, {1, "45,55"}};
    // Two empty results would be equal too, so a sum above 0 is needed to show that the searches
    // found issues at all.
    int32_t found = 0;
    for (const auto& c : cases) {
        // Kind 0 needs no threshold. With kind 1 and "45,55" an RSI of 40 is a buy, 60 a sell and
        // 50 neither.
        form_.KensakuKind1 = c.Kind1;
        form_.RowKeisu[0] = c.Keisu;
        const TOutcome one = search(1);
        const TOutcome four = search(4);
        EXPECT_EQ(one.Cells, four.Cells) << c.Kind1;
        EXPECT_EQ(one.Num1, four.Num1) << c.Kind1;
        EXPECT_EQ(one.Num2, four.Num2) << c.Kind1;
        EXPECT_EQ(one.Prompt, four.Prompt) << c.Kind1;
        EXPECT_EQ(one.File, four.File) << c.Kind1;
        EXPECT_EQ(one.ListCount, four.ListCount) << c.Kind1;
        EXPECT_EQ(one.ListC, four.ListC) << c.Kind1;
        found += one.ListCount;
    }
    EXPECT_GT(found, 0);
}

TEST_F(SisuSignKensakuTest, ThresholdsArePassedPerCallAndSplitOncePerSearch) {
    // The program's level texts are neither read nor changed by the search.
    KensakuBuyKeisu = "-1000";
    // No RSI is at or below -1000, so a search that read these texts would fill no buy row; a full
    // grid shows that the form's "100" was used.
    KensakuSellKeisu = "-1000";
    Settings.DispSumSisuFlag = true;
    form_.RowKeisu[0] = "100";
    form_.BuySellKind = 0;
    RunSisuKensaku(form_, 1);
    EXPECT_EQ(static_cast<int32_t>(closes_.size()), GridRows(form_.BuyGrid));
    EXPECT_EQ("-1000", KensakuBuyKeisu.Str());
    EXPECT_EQ("-1000", KensakuSellKeisu.Str());
    EXPECT_TRUE(Settings.DispSumSisuFlag);

    // The joken made from the form is already split: "100" has no comma, so it gives a low (buy)
    // level and no high (sell) level.
    TSisuJoken joken = SisuJokenOfForm(form_);
    ASSERT_TRUE(joken.RowsSplit);
    EXPECT_TRUE(joken.RowLevels[0].HasLow);
    EXPECT_FALSE(joken.RowLevels[0].HasHigh);
    EXPECT_EQ(100.0f, joken.RowLevels[0].Low);
    // A joken filled by hand is split on its first test.
    TSisuJoken byHand;
    byHand.RowCheck[0] = true;
    byHand.RowSisu[0] = 6;
    byHand.RowKeisu[0] = ",0";
    byHand.KensakuKind1 = 1;
    const auto [issue, close] = *closes_.begin();
    bool ok = false;
    ASSERT_GT(LoadKabukaData(1, "", issue, ok), 20);
    PrepareSisuJoken(issue);
    EXPECT_EQ(2, TestSisuJoken(byHand, issue, 0));
    // The call stores the split in the joken passed to it, so that later tests with the same joken
    // need not split the texts again.
    EXPECT_TRUE(byHand.RowsSplit);
}
