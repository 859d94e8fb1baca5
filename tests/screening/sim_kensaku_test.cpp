// The simulation macro scan over the sample folder with a stand-in for the macro run
// that books planned trades, and the verification tally and end texts.
#include "screening/sim_kensaku.h"
#include "screening/kensaku_verify_summary.h"

#include "core/number_format.h"
#include "data/market_codes.h"
#include "data/market_stats.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "fixtures/sample_folder_test.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/extlib/ext_functions.h"
#include "macro/graphlib/graph_functions.h"
#include "macro/macro_checker.h"
#include "macro/sim_macro_runner.h"
#include "platform/message_handler.h"
#include "screening/kensaku_conditions.h"
#include "screening/kensaku_form.h"
#include "signals/sim_trades.h"
#include "platform/text_codec.h"
#include "state/macro_output.h"
#include "state/macro_search_state.h"
#include "state/sim_grids.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Side 1 gains when the exit is above the entry, side 2 when it is below. Losses are summed as
// positive amounts: side 2 from 2000 to 2200 adds 200 to Loss.
TEST(SimVerifyTally, TradesCountBySideAndFee) {
    const struct {
        int32_t Side;
        double Entry, Exit, Rate;
        int32_t Wins, Losses;
        double Profit, Loss;
    } cases[] = {
        {1, 2000, 2200, 0, 1, 0, 200, 0},
        {2, 2000, 2200, 0, 0, 1, 0, 200},
        {2, 2200, 2000, 0, 1, 0, 200, 0},
        {1, 1000, 1010, 0.01, 0, 1, 0, 0.1},  // the fee 10.1 turns a gain of 10 into a loss
        {1, 1000, 1000, 0, 0, 0, 0, 0},       // neither
    };
    for (const auto& c : cases) {
        TKenshoTally t;
        AddKenshoTrade(t, c.Side, c.Entry, c.Exit, c.Rate);
        EXPECT_EQ(c.Wins, t.Wins) << c.Side << " " << c.Exit;
        EXPECT_EQ(c.Losses, t.Losses) << c.Side << " " << c.Exit;
        // Compared with a tolerance because sums such as 10 - 10.1 are not exact in binary.
        EXPECT_NEAR(c.Profit, t.Profit, 1e-9);
        EXPECT_NEAR(c.Loss, t.Loss, 1e-9);
    }
}

TEST(SimVerifyTally, SummaryAndSearchTexts) {
    TKenshoTally t;
    // Without trades the text has no line for the win rate, which would have to divide by zero
    // trades.
    EXPECT_EQ(KenshoSummaryText(KenshoCountLine(1234), t), " 銘柄数 =" + FormatCommaNumber(16, 1234) +
                                        "\r\n\r\n 勝回数 =" + FormatCommaNumber(17, 0) +
                                        "\r\n 負回数 =" + FormatCommaNumber(17, 0) +
                                        "\r\n\r\n 総損益 =" + FormatCommaNumber(18, 0) +
                                        "\r\n 利益計 =" + FormatCommaNumber(18, 0) +
                                        "\r\n 損失計 =" + FormatCommaNumber(18, 0));
    // Gains of 300 and 100 and a loss of 100 give a net of 300, shown as 300000 because the
    // summary multiplies by 1000. Two wins in three trades show as 66.7%.
    AddKenshoTrade(t, 1, 1000, 1300, 0);
    AddKenshoTrade(t, 1, 1000, 900, 0);
    AddKenshoTrade(t, 1, 1000, 1100, 0);
    const std::string text = KenshoSummaryText(KenshoCountLine(3), t);
    EXPECT_NE(text.find(" 勝率％ =" + FloatToFixedText(17, 1, 200.0 / 3) + "%\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 総損益 =" + FormatCommaNumber(18, 300000)), std::string::npos) << text;

    const struct {
        int32_t Kind, Buys, Sells;
        const char* Text;
    } searches[] = {
        {0, 2, 5, "買サイン銘柄数が、2 銘柄検出されました。"},
        {1, 2, 5, "売サイン銘柄数が、5 銘柄検出されました。"},
        {2, 2, 5, "売買サイン銘柄数が、7 銘柄検出されました。"},
        {0, 0, 5, "売買サイン銘柄がありません。"},
    };
    // Kind 0 takes the buys, 1 the sells and 2 their sum, 2 + 5 = 7. When the chosen count is 0
    // the text speaks of both sides, even if the other side had hits.
    for (const auto& s : searches) EXPECT_EQ(s.Text, SignKensakuEndText(s.Kind, s.Buys, s.Sells));
}

// Faults without a text of their own, such as an integer overflow, share the last text. The
// results are C strings, so their contents are compared and not their addresses.
TEST(SimKensaku, FaultTexts) {
    EXPECT_STREQ("レンジエラー", SimKensakuFaultText(TFaultClass::Range));
    EXPECT_STREQ("InOutエラー", SimKensakuFaultText(TFaultClass::InOut));
    EXPECT_STREQ("浮動小数点値のゼロ除算エラー", SimKensakuFaultText(TFaultClass::DivByZero));
    EXPECT_STREQ("その他エラー", SimKensakuFaultText(TFaultClass::IntOverflow));
    EXPECT_STREQ("その他エラー", SimKensakuFaultText(TFaultClass::Other));
}

// One planned booking of the stand-in macro: the kind at the bar `back` bars before the
// last one, at price.
struct TPlanned {
    uint8_t Kind;
    int32_t Back;
    float Price;
};

// Replaces the macro run by a callback that books the trades planned for an issue in plan_ and
// logs the call in runs_ and modes_. A test sets the plan, starts the scan and compares the
// listing with the plan. onRun_ lets it step in during a given run, to throw or to press abort.
class SimKensakuTest : public SampleFolderPricesTest {
protected:
    void SetUp() override {
        SampleFolderPricesTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before closes_ is used.
        if (HasFatalFailure()) return;
        // Not each issue with a price is scanned. Dropping the unusable ones here makes order_
        // match the runs one by one.
        for (const auto& [index, close] : closes_)
            if (IsMeigaraUsable(index)) order_.push_back(index);
        // The tests address issues up to order_[3].
        ASSERT_GE(order_.size(), 4u);
        MacroEditorExists = true;
        MainState.MacroSlot = 1;
        Settings.SimCalcPriod = 3;
        Settings.SimTesuryo = 0;
        Settings.DispMode = 0;
        form_.CalcPriod = "3";
        form_.BuySellKind = 0;
        form_.ActivePage = KensakuPageSign;
        form_.KensakuSignKind = 2;
        form_.JokenLoaded = true;
        RegisterSimKensakuRuns();
        SetSimKensakuMacro([this](int32_t slot, int32_t mode, int32_t index) {
            EXPECT_EQ(1, slot);
            // Logged before anything can throw, so a failing run is counted as well, and
            // runs_.size() is the number of the current run, starting at 1.
            modes_.push_back(mode);
            runs_.push_back(index);
            // An issue without a plan gets an empty one and books nothing. Back counts from the
            // last bar: with 200 bars, 0 is bar 200 and 3 is bar 197.
            for (const TPlanned& p : plan_[index])
                RecordSimTrade(KabukaCount - p.Back, 20, p.Price, p.Kind, "M");
            // Called after the booking, so a run that sets the abort flag here has already made
            // its trades.
            if (onRun_) onRun_(static_cast<int32_t>(runs_.size()));
        });
    }
    // The callback holds this and the rest is global state. All of it has to go before the next
    // test, which would otherwise start with an old macro text or old trades.
    void TearDown() override {
        SetSimKensakuMacro(nullptr);
        for (int r = 0; r < KensakuRunCount; ++r) SetKensakuRunner(static_cast<TKensakuRun>(r), {});
        MacroUpperText.clear();
        MacroEditorExists = false;
        ResetTradeOutGrid();
        SampleFolderPricesTest::TearDown();
    }
    // Gives the members in ascending order, the same order as order_, so the two can be compared
    // directly.
    static std::vector<int32_t> Members(int32_t list) {
        std::vector<int32_t> members;
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
            if (IsChumokuMeigara(i, list)) members.push_back(i);
        return members;
    }
    std::string Code(int32_t index) const { return NumToText(static_cast<float>(MeigaraList->Rec[index].Code)); }

    TKensakuFormState form_;
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scope_{&messages_};
    std::vector<int32_t> order_;  // issues with prices, in scan order
    std::map<int32_t, std::vector<TPlanned>> plan_;
    std::vector<int32_t> runs_, modes_;
    std::function<void(int32_t run)> onRun_;
};

}  // namespace

// A macro that uses SumSisu needs an indicator pane. The refusal must come before the output list
// is emptied, so that a scan that never starts costs the user nothing. The small letters in the
// macro text show that case is ignored.
TEST_F(SimKensakuTest, SumSisuWithoutPaneStopsBeforeTheOutputList) {
    MacroUpperText = "var a;begin a := sumsisu(1);end;";
    Settings.AshiKind = 0;
    Settings.MaxSisu = 0;
    // A marker in list 4, which is "D": still there after the refusal, gone after the run that is
    // allowed.
    SetChumokuFlag(order_[0], 4);
    form_.OutToChumoku = "D";
    KensakuOkClick(form_);
    ASSERT_EQ(1u, messages_.Texts().size());
    EXPECT_EQ("総合指数(SumSisu)の指定には、指数設定画面で総合指数の\r\n使用が必要です。", messages_.Texts()[0]);
    EXPECT_EQ(std::vector<int32_t>{order_[0]}, Members(4));
    EXPECT_TRUE(runs_.empty());

    // With an indicator pane the same macro runs.
    messages_.Clear();
    Settings.MaxSisu = 2;
    KensakuOkClick(form_);
    EXPECT_EQ(order_.size(), runs_.size());
    // No trades are planned, so the list is empty only because the scan cleared it.
    EXPECT_TRUE(Members(4).empty());
}

TEST_F(SimKensakuTest, LastTradeDecidesTheListing) {
    // The fourth issue has no trade: it follows one with a recent trade and is not listed.
    const int32_t sellLast = order_[0], old = order_[1], buy = order_[2];
    // Only the last trade counts. The earlier buy is overruled by the reversal to sell on the last
    // bar, so this issue is listed as a sell and stays out of the output list, which takes buys
    // only here.
    plan_[sellLast] = {{SimBuy, 10, 100}, {SimSellDoten, 0, 110}};
    plan_[old] = {{SimBuy, 3, 100}};  // three bars before the last: outside 3 days
    // Two bars back is still inside 3 days, which cover the bars 0, 1 and 2 before the end.
    plan_[buy] = {{SimSell, 30, 100}, {SimBuyDoten, 2, 90}};
    form_.KensakuHani = "3";
    form_.OutToChumoku = "D";
    KensakuOkClick(form_);

    ASSERT_EQ(order_.size(), runs_.size());
    EXPECT_EQ(std::vector<int32_t>(order_.size(), SimKensakuSearch), modes_);
    // Rows for the sell (not admitted with "買") and the buy, in scan order.
    const TTextGrid& g = KensakuOutGrid;
    // Row holds the number of rows filled. It is 2 although the end message speaks of 1 issue,
    // because the listing also shows the side that was not asked for.
    EXPECT_EQ(2, g.Row);
    const int32_t rows[2] = {sellLast, buy};
    for (int32_t r = 1; r <= 2; ++r) {
        const int32_t i = rows[r - 1];
        EXPECT_EQ(FloatToFixedText(4, 0, r), g.At(0, r));
        EXPECT_EQ(" " + Code(i), g.At(1, r));
        EXPECT_EQ(" " + GetSijoShortName(MeigaraInfo->Rec[i].Sijo), g.At(2, r));
        EXPECT_EQ(" " + std::string(MeigaraList->Rec[i].FormalName.View()), g.At(3, r));
    }
    EXPECT_EQ(std::vector<int32_t>{buy}, Members(4));
    EXPECT_EQ(1, MainState.ChumokuCount[4]);
    ASSERT_EQ(1u, messages_.Texts().size());
    EXPECT_EQ("買サイン銘柄数が、1 銘柄検出されました。", messages_.Texts()[0]);
}

TEST_F(SimKensakuTest, AdmittedBuysFillTheOutputListAndCounters) {
    Settings.MaxSisu = 3;
    const int32_t last = order_.back();
    plan_[order_[1]] = {{SimBuy, 0, 100}};
    // One bar back is the oldest that 2 days admit. Choosing the last issue also shows that the
    // scan reaches the end of the order.
    plan_[last] = {{SimSell, 9, 100}, {SimBuyDoten, 1, 100}};
    SetChumokuFlag(order_[0], 4);  // emptied first
    form_.KensakuHani = "2";
    form_.OutToChumoku = "D";
    KensakuOkClick(form_);

    EXPECT_EQ((std::vector<int32_t>{order_[1], last}), Members(4));
    // The stored count and the popup menu are kept apart from the flags, so both must have
    // followed the new members.
    EXPECT_EQ(2, MainState.ChumokuCount[4]);
    EXPECT_EQ(2, MainState.PopupMenuChumoku[4].Count());
    EXPECT_TRUE(form_.ResultNumVisible);
    // Buys found over issues run. The other label keeps the last issue handled, which here is also
    // a hit.
    EXPECT_EQ("買検索数 : 2/" + std::to_string(order_.size()), form_.ResultNum2);
    EXPECT_EQ(Code(last) + " " + std::string(MeigaraList->Rec[last].Name.View()), form_.ResultNum1);
    ASSERT_EQ(1u, messages_.Texts().size());
    EXPECT_EQ("買サイン銘柄数が、2 銘柄検出されました。", messages_.Texts()[0]);
    EXPECT_EQ(1, messages_.BeepCount());
    EXPECT_EQ("", form_.Prompt);
    // No issue may stay selected as the current one once the scan is over.
    EXPECT_EQ(0, NowMeigaraNo);
}

TEST_F(SimKensakuTest, FaultOfOneIssueIsListedAndTheScanGoesOn) {
    onRun_ = [](int32_t run) {
        // Run 3 is order_[2]. The buy planned for order_[3] shows that the scan went on after the
        // fault.
        if (run == 3) throw ERangeError();
    };
    plan_[order_[3]] = {{SimBuy, 0, 100}};
    form_.OutToChumoku = "D";
    RunSimKensaku(form_, false, SimKensakuSearch, 1);
    EXPECT_EQ(Code(order_[2]) + " " + std::string(MeigaraList->Rec[order_[2]].Name.View()) + " : レンジエラー",
              form_.ErrorMemo);
    EXPECT_EQ(order_.size(), runs_.size());
    EXPECT_EQ(std::vector<int32_t>{order_[3]}, Members(4));
}

// In the window, the lines a macro prints and the faults of issues share its message list.
TEST_F(SimKensakuTest, WindowMessageListTakesPrintsAndFaults) {
    // Ends with the test, so that printed lines do not go to a window that is gone.
    TScopedMacroOutputSinks sinks;
    TKensakuForm window(nullptr);
    onRun_ = [](int32_t run) {
        // A print in run 1 and a fault in run 2 must appear in that order, joined by one line
        // break and with none at the end.
        if (run == 1) AddMacroOutputLine(TMacroOutputTarget::ScreeningErrors, "Print 1");
        if (run == 2) throw EDivByZero();
    };
    // Works on the window's own state instead of form_, as the printed lines are collected there
    // too. ShowState then copies the text to the widget.
    RunSimKensaku(window.State, false, SimKensakuSearch, 1);
    window.ShowState();
    const std::string expected = "Print 1\n" + Code(order_[1]) + " " +
                                 std::string(MeigaraList->Rec[order_[1]].Name.View()) +
                                 " : 浮動小数点値のゼロ除算エラー";
    EXPECT_EQ(expected, window.State.ErrorMemo);
    EXPECT_EQ(ToQt(expected), window.ErrorMemo->toPlainText());
}

TEST_F(SimKensakuTest, VerificationAddsUpClosedTradesWithThePeriod) {
    // One buy gains 200 and one sell loses 200, so the net is 0 while the profit line shows 200 *
    // 1000 = 200000. The buy left open at the end must change neither the counts nor the sums.
    plan_[order_[0]] = {{SimBuy, 20, 2000}, {SimCloseBuys, 10, 2200}};
    plan_[order_[1]] = {{SimSell, 20, 2000}, {SimCloseSells, 10, 2200}, {SimBuy, 5, 1000}};  // the last stays open
    Settings.DispMode = 2;
    Settings.AshiKind = 0;
    Settings.MaxSisu = 3;
    RunSimKensaku(form_, false, SimKensakuVerify, 1);

    EXPECT_EQ(std::vector<int32_t>(order_.size(), SimKensakuVerify), modes_);
    EXPECT_EQ(0, KensakuOutGrid.Row);  // no listing in a verification
    ASSERT_EQ(1u, messages_.Texts().size());
    const std::string text = messages_.Texts()[0];
    // The range of the last issue run: its last 60 bars.
    bool ok = false;
    // The price data hold one issue at a time, so the last one is loaded again to work out the
    // expected period.
    LoadKabukaData(1, "", order_.back(), ok);
    // With 200 bars this is bar 140; with fewer than 61, max keeps it at bar 1. Only the first
    // four characters of the date, the year, appear in the text.
    const std::string first(KabukaData->Rec[std::max(KabukaCount - 60, 1)].Date.View().substr(0, 4));
    const std::string last(KabukaData->Rec[KabukaCount].Date.View().substr(0, 4));
    EXPECT_EQ(0u, text.find(" 期　間 =" + first + "-" + last + "\r\n 銘柄数 =")) << text;
    EXPECT_NE(text.find(" 勝回数 =" + FormatCommaNumber(17, 1)), std::string::npos) << text;
    EXPECT_NE(text.find(" 負回数 =" + FormatCommaNumber(17, 1)), std::string::npos) << text;
    EXPECT_NE(text.find(" 総損益 =" + FormatCommaNumber(18, 0)), std::string::npos) << text;
    EXPECT_NE(text.find(" 利益計 =" + FormatCommaNumber(18, 200000)), std::string::npos) << text;
    // The market-statistics table carries the dates of the series loaded before the run.
    EXPECT_FALSE(SijoStatTable.Row(1).Date.Empty());
}

TEST_F(SimKensakuTest, AbortRestoresAndKeepsTheListInStep) {
    Settings.AshiKind = 0;
    Settings.SignFlags[0] = false;
    Settings.DispSumSisuFlag = true;
    // Trades for exactly the three issues that run before the stop. The third one sets the flag
    // itself but is still finished and listed.
    for (int32_t k = 0; k < 3; ++k) plan_[order_[k]] = {{SimBuy, 0, 100}};
    onRun_ = [this](int32_t run) {
        // What a macro may change; "終り" is pressed during the third issue.
        Settings.AshiKind = 2;
        Settings.SignFlags[0] = true;
        Settings.DispSumSisuFlag = false;
        // Checked by the scan between issues: the third run completes and a fourth does not start.
        if (run == 3) form_.AbortFlag = true;
    };
    form_.OutToChumoku = "D";
    RunSimKensaku(form_, false, SimKensakuSearch, 1);

    EXPECT_EQ(3u, runs_.size());
    // A stopped scan ends without the closing message and beep.
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(0, messages_.BeepCount());
    // The three settings changed during the runs must be back at the values from before the scan,
    // also when it was aborted.
    EXPECT_EQ(0, Settings.AshiKind);
    EXPECT_FALSE(Settings.SignFlags[0]);
    EXPECT_TRUE(Settings.DispSumSisuFlag);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ("", form_.Prompt);
    EXPECT_EQ(3u, Members(4).size());
    // The count and the menu have to match the flags after an abort as well, since the hits found
    // so far are kept.
    EXPECT_EQ(3, MainState.ChumokuCount[4]);
    EXPECT_EQ(3, MainState.PopupMenuChumoku[4].Count());
}

// The sample folder's simulation A on the program's interpreter: closes crossing their
// 5-bar average book trades, so a search over the whole calculation period lists issues
// with their last trade and the verification counts the closed ones.
TEST_F(SimKensakuTest, SampleSimulationTradesOnTheInterpreter) {
    // Without the callback the run goes to the interpreter, which has to know the functions a
    // macro may call before the first run.
    SetSimKensakuMacro(nullptr);
    TBiMLp biml;
    RegisterExtFunctions(biml);
    RegisterGraphFunctions(biml);
    RegisterKabuFunctions(biml);
    RegisterInitFinalFunctions(biml);
    // The program keeps a pointer to this local object, so it must be taken back before the test
    // returns.
    SetSimMacroInterpreter(&biml);
    InstallMacroSourceChecker();
    // With both sides admitted, each listed row is also a hit, so the number in the message equals
    // the number of rows.
    form_.BuySellKind = 2;
    RunSimKensaku(form_, false, SimKensakuSearch, 60);
    EXPECT_EQ("", MainState.MacroErrorText);
    ASSERT_EQ(1u, messages_.Texts().size());
    EXPECT_GT(KensakuOutGrid.Row, 0) << messages_.Texts()[0];
    EXPECT_EQ("売買サイン銘柄数が、" + std::to_string(KensakuOutGrid.Row) + " 銘柄検出されました。",
              messages_.Texts()[0]);

    messages_.Clear();
    Settings.DispMode = 2;
    RunSimKensaku(form_, false, SimKensakuVerify, 1);
    ASSERT_EQ(1u, messages_.Texts().size());
    // The win rate appears only once a trade has been tallied, so finding it shows that the macro
    // closed at least one.
    EXPECT_NE(messages_.Texts()[0].find(" 勝率％ ="), std::string::npos) << messages_.Texts()[0];
    SetMacroSourceChecker(nullptr);
    SetSimMacroInterpreter(nullptr);
}
