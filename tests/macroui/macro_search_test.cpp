// The macro search over all issues and the macro back-test on the sample folder: with a
// stand-in for the macro run that books planned trades, and with the sample's search and
// back-test macros on the program's interpreter.
#include "macroui/macro_back_test.h"
#include "macroui/macro_search.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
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
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "signals/sim_trades.h"
#include "state/macro_search_state.h"
#include "state/sim_grids.h"
#include "state/sisu_series.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// One trade that the test's runner books for an issue. Kind goes to RecordSimTrade unchanged, and
// Back is taken from KabukaCount, so 0 is the last bar and 3 the fourth from the end.
struct TPlanned {
    uint8_t Kind;
    int32_t Back;  // bars before the last one
};

// SetUp replaces the macro run with a lambda that logs the issue and its calculation range and
// then books the trades planned for it. A test fills plan_ by issue index, calls MacroSearch and
// compares the page, the grid, the watch lists and runs_ with the plan.
class MacroSearchTest : public SampleFolderPricesTest {
protected:
    void SetUp() override {
        SampleFolderPricesTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it uses prices that were not loaded.
        if (HasFatalFailure()) return;
        for (const auto& [index, close] : closes_)
            if (IsMeigaraUsable(index)) order_.push_back(index);
        // The tests index order_ up to 3, so fewer than four usable issues must stop the test
        // here.
        ASSERT_GE(order_.size(), 4u);
        MacroEditorExists = true;
        MainState.MacroSlot = 11;
        Settings.AshiKind = 0;
        Settings.SimCalcPriod = 3;
        Settings.SimTesuryo = 0;
        Settings.DispMode = 0;
        Settings.MaxSisu = 2;
        page_.ShowPrompt = [this] { prompts_.push_back(page_.Prompt); };
        // The runner captures this fixture, which is why TearDown takes it out again before the
        // fixture is destroyed.
        SetMacroSearchRunner([this](int32_t mode, int32_t index) {
            EXPECT_EQ(4, mode);
            runs_.push_back(index);
            ranges_[index] = {MainState.CalcStartDno, MainState.CalcEndDno};
            // An issue without a plan gets an empty entry from the map's operator[] and books
            // nothing. With 100 bars, a Back of 2 books on bar 98.
            for (const TPlanned& p : plan_[index]) RecordSimTrade(KabukaCount - p.Back, 20, 100, p.Kind, "M");
            // The argument is the count of runs including this one, because the issue was pushed
            // above: 2 means the second issue is running.
            if (onRun_) onRun_(static_cast<int32_t>(runs_.size()));
        });
    }
    void TearDown() override {
        // The runner, the upper macro text, the editor flag and the trade grid are global, so they
        // are put back here, or the next test would start with them.
        SetMacroSearchRunner(nullptr);
        MacroUpperText.clear();
        MacroEditorExists = false;
        ResetTradeOutGrid();
        SampleFolderPricesTest::TearDown();
    }
    // The issues of one watch list in ascending index order. Lists are numbered from 1 for A, so
    // the letter D on the page is list 4 here.
    static std::vector<int32_t> Members(int32_t list) {
        std::vector<int32_t> members;
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
            if (IsChumokuMeigara(i, list)) members.push_back(i);
        return members;
    }
    static std::string Code(int32_t index) { return NumToText(static_cast<float>(MeigaraList->Rec[index].Code)); }
    static std::string Formal(int32_t index) { return std::string(MeigaraList->Rec[index].FormalName.View()); }

    TMacroSearchPage page_;
    TRecordingMessageHandler messages_;
    // Declared after messages_ because it holds its address; members are destroyed in reverse
    // order, so the handler is unhooked before it goes.
    TScopedMessageHandler scope_{&messages_};
    std::vector<int32_t> order_;  // issues with prices, in scan order
    std::map<int32_t, std::vector<TPlanned>> plan_;
    std::vector<int32_t> runs_;
    std::map<int32_t, std::pair<int32_t, int32_t>> ranges_;
    // Keeps the prompts shown during a scan, which page_.Prompt alone cannot give because later
    // ones overwrite it.
    std::vector<std::string> prompts_;
    std::function<void(int32_t run)> onRun_;
};

// One field at a time is filled with a refused value. A refusal has to come before anything is
// changed: no issue is run, and watch list B keeps its member.
TEST_F(MacroSearchTest, RefusedFieldsChangeNothing) {
    struct TCase {
        const char* Kabuka;
        const char* In;
        const char* Out;
        const char* File;
        const char* Message;
        int Beeps;
    };
    const TCase cases[] = {
        {"0-0", "", "", "", "株価の指定範囲が不正です。(ex 100-500, 0-1000など)", 0},
        {"", "X", "", "", "対象注目銘柄の指定に誤りがあります(ex A..J、大文字アスキー)", 0},
        {"", "", "K", "", "出力注目銘柄の指定に誤りがあります(ex A..J、大文字アスキー)", 0},
        {"", "", "", "11", "出力ファイルの指定に誤りがあります(ex 1..10、半角数字)", 0},
        {"", "", "", "0", "出力ファイルの指定に誤りがあります(ex 1..10、半角数字)", 0},
        {"", "b", "B", "", "検索対象の注目銘柄を出力先に指定することは出来ません。", 1},
    };
    // Gives list B a member, so the last case, with B as both input and output, would show it if
    // the output list were emptied before the check.
    SetChumokuFlag(order_[0], 2);
    for (const TCase& c : cases) {
        messages_.Clear();
        page_.Kabuka = c.Kabuka;
        page_.InChumoku = c.In;
        page_.OutToChumoku = c.Out;
        page_.OutToTextFile = c.File;
        MacroSearch(page_, 4, 1);
        EXPECT_EQ(std::vector<std::string>{c.Message}, messages_.Texts()) << c.Message;
        EXPECT_EQ(c.Beeps, messages_.BeepCount()) << c.Message;
        EXPECT_TRUE(runs_.empty()) << c.Message;
        EXPECT_EQ(std::vector<int32_t>{order_[0]}, Members(2)) << c.Message;
    }
    // The composite indicator needs a pane.
    messages_.Clear();
    // A fresh page drops the fields of the last case, which are refused on their own.
    page_ = TMacroSearchPage{};
    MacroUpperText = "BEGIN A:=SUMSISU(1);END;";
    // SetUp allows two panes. With none, a macro text that calls SUMSISU is refused before the
    // scan.
    Settings.MaxSisu = 0;
    MacroSearch(page_, 4, 1);
    EXPECT_EQ(std::vector<std::string>{"総合指数(SumSisu)の指定には、指数設定画面で総合指数の\r\n使用が必要です。"},
              messages_.Texts());
    EXPECT_TRUE(runs_.empty());
}

// The third argument of MacroSearch is how many bars back a trade still counts as recent. With 3,
// trades planned with Back 0 to 2 are hits and Back 3 is not.
TEST_F(MacroSearchTest, RecentLastTradesAreTheHits) {
    const int32_t buy = order_[0], old = order_[1], sold = order_[2], buy2 = order_[3];
    plan_[buy] = {{SimBuy, 0}};
    plan_[old] = {{SimBuy, 3}};                         // the fourth bar from the end: open, but too old
    plan_[sold] = {{SimBuy, 1}, {SimCloseBuys, 0}};     // the last row's entry is recent
    // The old sell does not matter: the last trade decides, and a buy that reverses a sell counts
    // as a buy sign.
    plan_[buy2] = {{SimSell, 20}, {SimBuyDoten, 2}};
    SetChumokuFlag(old, 4);  // the output list is emptied first
    page_.OutToChumoku = "D";
    page_.OutToTextFile = "3";
    MacroSearch(page_, 4, 3);

    // All usable issues are run, also those without a planned trade; hits are picked from the
    // trades a run leaves.
    EXPECT_EQ(order_.size(), runs_.size());
    EXPECT_EQ(3, page_.Hits);
    EXPECT_EQ((std::vector<int32_t>{buy, sold, buy2}), Members(4));
    EXPECT_EQ(3, MainState.ChumokuCount[4]);
    EXPECT_EQ("買サインが、3 銘柄検出されました。", page_.Prompt);
    EXPECT_EQ(clBlue, page_.PromptColor);
    const TTextGrid& g = KensakuOutGrid;
    EXPECT_EQ(3, g.Row);
    // At takes the column first, then the row. Row 2 belongs to the third issue scanned, since the
    // one with the old trade gets no row.
    EXPECT_EQ(FloatToFixedText(4, 0, 2), g.At(0, 2));
    EXPECT_EQ(" " + Code(sold), g.At(1, 2));
    EXPECT_EQ("  買", g.At(2, 2));
    EXPECT_EQ(" " + Formal(sold), g.At(5, 2));
    std::string file;
    ASSERT_TRUE(ReadWholeFile(ProgramFolderPath() / "Text3.lst", file));
    // The text file has one line per hit in scan order, with the code and the formal name parted
    // by a comma and the line ended by CR LF.
    EXPECT_EQ(Code(buy) + "," + Formal(buy) + "\r\n" + Code(sold) + "," + Formal(sold) + "\r\n" + Code(buy2) + "," +
                  Formal(buy2) + "\r\n",
              file);
}

// The summary has four wordings: buys alone, sells alone, both with their counts, and none. Kind
// number k is planned for issue number k on its last bar.
TEST_F(MacroSearchTest, SummaryOfBuysAndSells) {
    struct TCase {
        std::vector<uint8_t> Kinds;
        const char* Text;
    };
    const TCase cases[] = {
        {{SimBuy, SimBuy}, "買サインが、2 銘柄検出されました。"},
        {{SimSell}, "売サインが、1 銘柄検出されました。"},
        {{SimBuy, SimSell, SimSell}, "買(1) と、売(2)サイン銘柄が検出されました。"},
        {{}, "売買サイン銘柄がありません。"},
    };
    for (const TCase& c : cases) {
        // Without this the last case would still find the three issues planned by the case before
        // it.
        plan_.clear();
        for (size_t k = 0; k < c.Kinds.size(); ++k) plan_[order_[k]] = {{c.Kinds[k], 0}};
        MacroSearch(page_, 4, 1);
        EXPECT_EQ(c.Text, page_.Prompt);
        // Buys and sells both take a row in the hit grid, so its Row is the sum of the two counts.
        EXPECT_EQ(static_cast<int32_t>(c.Kinds.size()), KensakuOutGrid.Row) << c.Text;
    }
}

TEST_F(MacroSearchTest, PriceAndWatchListFilters) {
    // The lowest last close bounds the search from 1 to it.
    int32_t cheapest = order_[0];
    for (int32_t i : order_)
        if (closes_[i] < closes_[cheapest]) cheapest = i;
    // A single number is an upper limit, and an issue that closes exactly on it is still searched,
    // which the second check below needs.
    page_.Kabuka = NumToText(closes_[cheapest]);
    MacroSearch(page_, 4, 1);
    // Other issues may share the lowest close, so the test checks the limit instead of a number of
    // runs.
    for (int32_t i : runs_) EXPECT_LE(closes_[i], closes_[cheapest]);
    EXPECT_NE(runs_.end(), std::find(runs_.begin(), runs_.end(), cheapest));

    // A lower bound above the upper one of 0 sets no filter.
    runs_.clear();
    page_.Kabuka = "200-0";
    MacroSearch(page_, 4, 1);
    EXPECT_EQ(order_.size(), runs_.size());

    runs_.clear();
    page_.Kabuka.clear();
    // List 6 is F, the letter typed into the input field below.
    SetChumokuFlag(order_[1], 6);
    page_.InChumoku = "F";
    MacroSearch(page_, 4, 1);
    EXPECT_EQ(std::vector<int32_t>{order_[1]}, runs_);
    // The check takes a lower-case letter, and so does the search: the same list.
    runs_.clear();
    page_.InChumoku = "f";
    MacroSearch(page_, 4, 1);
    EXPECT_EQ(std::vector<int32_t>{order_[1]}, runs_);

    // The empty market item searches nothing.
    runs_.clear();
    page_.InChumoku.clear();
    page_.SijoIndex = 11;
    MacroSearch(page_, 4, 1);
    EXPECT_TRUE(runs_.empty());
    EXPECT_EQ("売買サイン銘柄がありません。", page_.Prompt);
}

// A weekly run needs four bars for each month of the calculation period. With 30 bars, 7 months
// need 28 and run, while 8 months need 32 and the issue is skipped.
TEST_F(MacroSearchTest, WeeklyBarsNeedFourPerMonth) {
    Settings.AshiKind = 1;
    Settings.DispMode = 8;  // every pack file loaded, whatever the period
    const int32_t first = order_[0];
    bool ok = false;
    // The bar count of the first issue has to be known before the period can be set just above and
    // just below what it allows.
    const int32_t n = LoadKabukaData(1, "", first, ok);
    ASSERT_GE(n, 8);
    // One month too many: every issue of as many bars is skipped with the count.
    Settings.SimCalcPriod = n / 4 + 1;
    MacroSearch(page_, 4, 1);
    EXPECT_EQ(runs_.end(), std::find(runs_.begin(), runs_.end(), first));
    // The search goes on to other issues and their prompts, so the message is looked up among all
    // prompts shown.
    EXPECT_NE(prompts_.end(), std::find(prompts_.begin(), prompts_.end(),
                                        "銘柄検索中．．．" + Code(first) + " データ不足=" + std::to_string(n)));
    // Enough: the run covers from n - months × 20, raised to 1, to n.
    Settings.SimCalcPriod = n / 4;
    MacroSearch(page_, 4, 1);
    ASSERT_NE(runs_.end(), std::find(runs_.begin(), runs_.end(), first));
    // For 30 bars and 7 months the start would be 30 - 140 = -110, which is raised to 1.
    EXPECT_EQ(std::make_pair(1, n), ranges_[first]);
    EXPECT_EQ(1, Settings.AshiKind);
}

// A scan can end early in two ways. An abort keeps the hits found so far, and an exception from a
// run ends the scan with an error prompt instead of leaving MacroSearch.
TEST_F(MacroSearchTest, AbortAndRunFaultEndTheScan) {
    Settings.DispSumSisuFlag = true;
    for (int32_t k = 0; k < 3; ++k) plan_[order_[k]] = {{SimBuy, 0}};
    onRun_ = [](int32_t) {
        // What a macro may change; the scan puts it back.
        Settings.AshiKind = 2;
        Settings.DispSumSisuFlag = false;
    };
    int32_t pumps = 0;
    // The third call asks for the abort. Two issues have run by then, so the third planned buy
    // must not reach list D.
    page_.PumpEvents = [&pumps] { return ++pumps == 3; };
    page_.OutToChumoku = "D";
    MacroSearch(page_, 4, 1);
    EXPECT_EQ(2u, runs_.size());
    EXPECT_EQ((std::vector<int32_t>{order_[0], order_[1]}), Members(4));
    // An aborted scan must not end with a summary, whose wording for hits contains this word.
    EXPECT_EQ(std::string::npos, page_.Prompt.find("検出"));
    EXPECT_EQ(0, Settings.AshiKind);
    EXPECT_TRUE(Settings.DispSumSisuFlag);

    runs_.clear();
    page_.PumpEvents = nullptr;
    onRun_ = [](int32_t run) {
        // The second run throws, so the count of 2 below shows that no further issue was started.
        if (run == 2) throw EDivByZero();
    };
    MacroSearch(page_, 4, 1);
    EXPECT_EQ(2u, runs_.size());
    EXPECT_EQ("Error !", page_.Prompt);
}

// The program's interpreter with the sample's search and back-test macros.
class MacroSearchRunTest : public MacroSearchTest {
protected:
    void SetUp() override {
        MacroSearchTest::SetUp();
        if (HasFatalFailure()) return;
        // Takes out the runner set by the base fixture, so that the search goes through the
        // interpreter set below.
        SetMacroSearchRunner(nullptr);
        RegisterExtFunctions(biml_);
        RegisterGraphFunctions(biml_);
        RegisterKabuFunctions(biml_);
        RegisterInitFinalFunctions(biml_);
        // The search keeps a pointer to biml_, so TearDown clears it while the member still
        // exists.
        SetSimMacroInterpreter(&biml_);
        InstallMacroSourceChecker();
    }
    void TearDown() override {
        SetMacroSourceChecker(nullptr);
        SetSimMacroInterpreter(nullptr);
        MacroSearchTest::TearDown();
    }
    TBiMLp biml_;
};

TEST_F(MacroSearchRunTest, SampleSearchMacroFindsCrossingIssues) {
    MacroSearch(page_, 4, 60);
    EXPECT_EQ("", MainState.MacroErrorText);
    // With no hits the equality and the loop below would hold without proving anything, so at
    // least one is required.
    ASSERT_GT(page_.Hits, 0) << page_.Prompt;
    EXPECT_EQ(page_.Hits, page_.Buys);
    EXPECT_EQ("買サインが、" + std::to_string(page_.Hits) + " 銘柄検出されました。", page_.Prompt);
    for (int32_t r = 1; r <= KensakuOutGrid.Row; ++r) EXPECT_EQ("  買", KensakuOutGrid.At(2, r));
}

// Slot 21 holds the back-test macro, where the search tests use slot 11. The run fills the
// statistics and the trade history, and the issue shown in the main window must be the same
// afterwards.
TEST_F(MacroSearchRunTest, BackTestFillsHistoryStatisticsAndCurve) {
    TBitmap soneki(400, 200);
    MainState.MacroSlot = 21;
    Settings.DispMode = 1;
    const int32_t shown = MainState.MeigaraIndex;
    ASSERT_TRUE(RunBackTest(soneki, "7203", 10));
    EXPECT_EQ("", MainState.MacroErrorText);
    EXPECT_EQ(shown, MainState.MeigaraIndex);
    const int32_t trades = TextToInt(AnalysGrid.At(1, 1));
    ASSERT_GT(trades, 0);
    // Rows 2 to 4 of the statistics split the trades of row 1 into three groups, so their sum has
    // to give the total.
    EXPECT_EQ(TextToInt(AnalysGrid.At(1, 2)) + TextToInt(AnalysGrid.At(1, 3)) + TextToInt(AnalysGrid.At(1, 4)), trades);
    EXPECT_FALSE(TrimBlanks(ResultSimGrid.At(1, 1)).empty());
    EXPECT_EQ("買", TrimBlanks(ResultSimGrid.At(2, 1)));
    // The history as text for the clipboard: one line per trade.
    const std::string text = SimTradeClipboardText(ResultSimGrid);
    EXPECT_EQ(0u, text.find(std::string(TrimBlanks(ResultSimGrid.At(1, 1))) + ",買,"));

    // Without separators and back.
    ResultSimGrid.Cell(3, 1) = FormatCommaNumber(11, 12345);
    FormatResultSimGrid(false);
    EXPECT_EQ("12345", TrimBlanks(ResultSimGrid.At(3, 1)));
    EXPECT_EQ(11u, ResultSimGrid.At(3, 1).size());
    FormatResultSimGrid(true);
    EXPECT_EQ("12,345", TrimBlanks(ResultSimGrid.At(3, 1)));
}

TEST_F(MacroSearchTest, BackTestOfAnUnknownCodeLeavesThePicture) {
    TBitmap soneki(400, 200);
    // Filled beforehand, so the checks below show that the grid is emptied, its header cell
    // included, even when the code is refused.
    TradeOutGrid.Cell(1, 1) = " 02/01/04";
    EXPECT_FALSE(RunBackTest(soneki, "9999", 3));
    EXPECT_EQ(std::vector<std::string>{"このコードは存在しません。"}, messages_.Texts());
    EXPECT_EQ("", TradeOutGrid.At(1, 1));
    EXPECT_EQ("", TradeOutGrid.At(1, 0));
    EXPECT_TRUE(runs_.empty());
    // The light gray picture with the blue "計算中．．．" in its middle.
    const QImage& image = soneki.Image();
    EXPECT_EQ(QColor(0xE8, 0xE8, 0xE8).rgb(), image.pixel(5, 5));
    bool blue = false;
    // Looks for one clearly blue pixel around the middle of the 400 by 200 picture, since the
    // exact shape of the letters depends on the font.
    for (int x = 150; x < 300 && !blue; ++x)
        for (int y = 100; y < 125 && !blue; ++y) blue = qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 100;
    EXPECT_TRUE(blue);
}

}  // namespace
