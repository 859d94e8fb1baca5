/*
 * Checks the condition parsing and the issue scan of the screening form, first the price and
 * market filters alone, then whole scans over a sample folder. Most scan tests fill a form state,
 * run a scan with a small decide function, and compare the grids, counters, messages and watch
 * list C with values worked out from the loaded closes. A click on OK reaches the scan through a
 * runner installed beforehand, so that the checks made before the scan can be told from the scan
 * itself. The last tests repeat the scan with several workers and demand the result and order of a
 * single one.
 */
#include "screening/kensaku_conditions.h"
#include "screening/kensaku_scan.h"
#include "screening/kensaku_form.h"

#include "core/main_ini.h"
#include "data/loaded_bar_count.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/watch_lists.h"
#include "fixtures/sample_folder_test.h"
#include "core/sisu_periods.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/tanki_sign_work.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

// A lone number is an upper limit, so "500" becomes 1 to 500, and a lower bound of 0 is raised to
// 1. Valid and Tested are separate: an empty text and "300-0" are accepted by the parser but
// switch the price test off, while "0-0" is refused.
TEST(KensakuPrice, RangesAndRefusals) {
    const struct {
        const char* Text;
        bool Valid, Tested;
        float Low, High;
    } cases[] = {
        {"500", true, true, 1, 500},    {"0-800", true, true, 1, 800},
        {"100-500", true, true, 100, 500}, {"0-0", false, false, 0, 0},
        {"", true, false, 0, 0},        {"300-0", true, false, 300, 0},
    };
    for (const auto& c : cases) {
        const TKensakuPriceRange r = ParseKensakuPrice(c.Text);
        EXPECT_EQ(c.Valid, r.Valid) << c.Text;
        // The numbers of a refused range carry no meaning, so the zeros in the "0-0" row are not
        // compared.
        if (!c.Valid) continue;
        EXPECT_EQ(c.Tested, r.Tested) << c.Text;
        EXPECT_EQ(c.Low, r.Low) << c.Text;
        EXPECT_EQ(c.High, r.High) << c.Text;
    }
    // Both ends belong to the range. As the lower bound was raised from 0 to 1, a price of 0.5
    // falls out although the text says 0.
    const TKensakuPriceRange r = ParseKensakuPrice("0-800");
    EXPECT_TRUE(PassesKensakuPrice(r, 1));
    EXPECT_TRUE(PassesKensakuPrice(r, 800));
    EXPECT_FALSE(PassesKensakuPrice(r, 0.5f));
    EXPECT_FALSE(PassesKensakuPrice(r, 801));
}

// Items -1 and 0 let all codes through. Item 1 is absent from the table because it depends on the
// third argument, the list flags, and not on the market code.
TEST(KensakuSijo, MarketItemsPassTheirCodes) {
    const struct {
        int32_t Item;
        std::vector<int32_t> Codes;  // of 0..10 the ones that pass
    } cases[] = {
        {-1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {2, {0, 5, 6}}, {3, {0, 5}}, {4, {6}}, {5, {1, 7}}, {6, {2, 8}},
        {7, {3}}, {8, {4}}, {9, {10}}, {10, {3, 4, 10}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> passed;
        // Codes are collected in ascending order, so comparing the vectors catches a code wrongly
        // passed as well as one wrongly dropped. The flags stay at 1 here.
        for (int32_t sijo = 0; sijo <= 10; ++sijo)
            if (PassesKensakuSijo(c.Item, sijo, 1)) passed.push_back(sijo);
        EXPECT_EQ(c.Codes, passed) << c.Item;
    }
    // The code is 0 both times and only the flags differ: 0 refuses, 4 passes.
    EXPECT_FALSE(PassesKensakuSijo(1, 0, 0));  // "注目銘柄(全)": in no list
    EXPECT_TRUE(PassesKensakuSijo(1, 0, 4));
}

// The sample program folder, its issues and prices loaded, messages recorded.
class KensakuScanTest : public SampleFolderPricesTest {
protected:
    // The base class must run first, since it loads the issues and fills closes_. What follows is
    // the smallest condition that a click on OK accepts: a period, a page and one checked
    // indicator row with its coefficients.
    void SetUp() override {
        SampleFolderPricesTest::SetUp();
        // The worker fault test takes the third entry of closes_ as its failing issue. A fatal
        // failure here keeps the test body from running.
        ASSERT_GE(closes_.size(), 3u);
        form_.CalcPriod = "3";
        form_.ActivePage = KensakuPageSisu;
        form_.RowCheck[0] = true;
        // Row indexes count from 0 while the kinds in the settings count from 1, so 6 here is kind
        // 7 there.
        form_.RowSisu[0] = 6;
        form_.RowKeisu[0] = "-30,30";
        // 0 reports buys only, 1 sells only and 2 both.
        form_.BuySellKind = 2;
    }
    // The runners outlive the fixture, and the one from InstallSisuRun holds this. Left installed,
    // it would point to a destroyed object in the next test.
    void TearDown() override {
        for (int r = 0; r < KensakuRunCount; ++r) SetKensakuRunner(static_cast<TKensakuRun>(r), {});
        SampleFolderPricesTest::TearDown();
    }
    // Every issue buys; issues with an odd code also sell.
    static void Decide(int32_t index, TKensakuDecision& d) {
        // Result 1 is a buy and 2 a sell. Code 1001 gives {1, 2} and so lands in both grids, code
        // 1002 only in the buy grid.
        d.Results = {1};
        if (MeigaraList->Rec[index].Code % 2 == 1) d.Results.push_back(2);
    }
    // The runner notes the days and the size of list C before it scans, which shows what
    // KensakuOkClick had already done by then. It reads decide_ when called, so a test may replace
    // decide_ before or after installing.
    void InstallSisuRun() {
        SetKensakuRunner(TKensakuRun::Sisu, {nullptr, [this](TKensakuFormState& form, int32_t days) {
                             days_ = days;
                             listCBefore_ = CountInList(3);
                             counts_ = RunKensakuScan(form, TKensakuScanKind::Sisu, decide_);
                         }});
    }
    // Issue numbers start at 1, and list 3 is the one the form calls "C".
    static int32_t CountInList(int32_t list) {
        int32_t n = 0;
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) n += IsChumokuMeigara(i, list) ? 1 : 0;
        return n;
    }

    TKensakuFormState form_;
    TRecordingMessageHandler messages_;
    // Must be declared after messages_: it holds its address and has to be destroyed first.
    TScopedMessageHandler scope_{&messages_};
    TKensakuDecide decide_ = Decide;
    TKensakuScanCounts counts_;
    // -1 means that the runner was never called, which a real count or number of days cannot be
    // mistaken for.
    int32_t days_ = -1, listCBefore_ = -1;
};

}  // namespace

// Follows one click from the form to the results. The output list is given as a small "c" to show
// that the letter's case does not matter.
TEST_F(KensakuScanTest, HitsFillGridsCountersFileAndOutputList) {
    const auto out = Program() / "out" / "hits.txt";
    std::filesystem::create_directories(out.parent_path());
    form_.KensakuOutFname = out.string();
    form_.OutToChumoku = "c";
    InstallSisuRun();
    KensakuOkClick(form_);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(messages_.Texts().empty()) << messages_.Texts().front();
    EXPECT_EQ(0, listCBefore_);  // emptied before the scan

    int32_t odd = 0;
    // Adds 1 for each odd code, which is the number of sells Decide produces.
    for (const auto& [i, close] : closes_) odd += MeigaraList->Rec[i].Code % 2;
    const int32_t issues = static_cast<int32_t>(closes_.size());
    EXPECT_EQ(issues, counts_.Buy);
    EXPECT_EQ(odd, counts_.Sell);
    // closes_ is ordered by issue number, so its first entry must be the first hit. Row 0 is not a
    // hit row; hits start at row 1 and the row after the last one reads as empty.
    EXPECT_EQ(std::to_string(MeigaraList->Rec[closes_.begin()->first].Code), form_.BuyGrid.At(0, 1));
    EXPECT_EQ("", form_.BuyGrid.At(0, issues + 1));
    // An issue that both buys and sells counts twice: 5 issues of which 2 have odd codes show 7
    // before the slash.
    EXPECT_EQ("検索数 : " + std::to_string(issues + odd) + "/" + std::to_string(counts_.Examined),
              form_.ResultNum2);
    EXPECT_TRUE(form_.ResultNumVisible);
    EXPECT_EQ("", form_.Prompt);
    EXPECT_EQ(issues, CountInList(3));
    // The file has to be closed by now, or the read below could miss lines still in a buffer.
    EXPECT_FALSE(form_.OutFileOpen);

    // Binary mode keeps the "\r\n" line ends as written, so the comparison holds on each platform.
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const TMeigaraRec& first = MeigaraList->Rec[closes_.begin()->first];
    // A position of 0 means that the file starts with this line; finding it further down would
    // fail too.
    EXPECT_EQ(0u, text.str().find(std::to_string(first.Code) + first.Name.Str() + " 買\r\n"));
    EXPECT_EQ("C", TankiSignWork->outchumokukind.Str());
    EXPECT_EQ(1, days_);
}

TEST_F(KensakuScanTest, FiltersAndTheBuySellChoice) {
    const auto [issue, close] = *closes_.begin();
    // Both results for each issue, so that what is missing from a grid was removed by a filter or
    // by BuySellKind and not by the decision.
    decide_ = [](int32_t, TKensakuDecision& d) { d.Results = {1, 2}; };
    const struct {
        const char* Kabuka;
        int32_t Sijo;
        const char* InList;
        int32_t BuySell;
        bool IssueHit;
    } cases[] = {
        {"", -1, "", 1, true},
        {"", 1, "", 0, true},  // "注目銘柄(全)"
        {"", -1, "c", 2, true},
        {"", -1, "J", 2, false},
    };
    for (const auto& c : cases) {
        form_.Kabuka = c.Kabuka;
        form_.SijoIndex = c.Sijo;
        form_.InChumoku = c.InList;
        form_.BuySellKind = c.BuySell;
        const TKensakuScanCounts counts = RunKensakuScan(form_, TKensakuScanKind::Sisu, decide_);
        const bool inList = MeigaraList->Rec[issue].ChumokuFlags != 0;
        // The expectation for item 1 follows the flags the sample gives the issue: with flags of 0
        // it turns from a hit into no hit.
        const bool filteredOut = (c.Sijo == 1 || c.InList[0] != 0) && !inList;
        const std::string code = std::to_string(MeigaraList->Rec[issue].Code);
        bool found = false;
        // Both grids are searched because a case with BuySellKind 1 leaves the issue in the sell
        // grid only.
        for (int32_t row = 1; row < form_.BuyGrid.RowCount(); ++row)
            found = found || form_.BuyGrid.At(0, row) == code || form_.SellGrid.At(0, row) == code;
        EXPECT_EQ(c.IssueHit && !filteredOut, found) << c.Sijo << c.InList;
        if (c.BuySell == 0) EXPECT_EQ(0, counts.Sell);
        if (c.BuySell == 1) EXPECT_EQ(0, counts.Buy);
    }
    // A price range around one close keeps only issues with that close.
    form_.SijoIndex = -1;
    // The last case left list "J" in the form, which would go on narrowing the scan.
    form_.InChumoku.clear();
    // The cast cuts off decimals: a close of 523.5 gives the range 523-524, which still contains
    // it. Other issues may close in that range too, hence the count over closes_ below.
    const int32_t c0 = static_cast<int32_t>(close);
    form_.Kabuka = std::to_string(c0) + "-" + std::to_string(c0 + 1);
    const TKensakuScanCounts counts = RunKensakuScan(form_, TKensakuScanKind::Sisu, decide_);
    int32_t within = 0;
    for (const auto& [i, cl] : closes_) within += (cl >= c0 && cl <= c0 + 1) ? 1 : 0;
    EXPECT_EQ(within, counts.Buy);
    // "0-0" stops before the loop.
    form_.Kabuka = "0-0";
    EXPECT_TRUE(RunKensakuScan(form_, TKensakuScanKind::Sisu, decide_).Stopped);
    // This is the scan's own message for "0-0". The click on OK refuses "300-0" earlier and with a
    // different example in the text.
    EXPECT_EQ("株価の指定範囲が不正です。(ex 100-500, 0-1000など)", messages_.Texts().back());
}

// Each issue buys, so setting the flag in the third pump call must leave exactly the two hits
// reported before it. An aborted scan must not claim that nothing was found either.
TEST_F(KensakuScanTest, AbortKeepsTheRowsFoundSoFar) {
    form_.BuySellKind = 0;
    int32_t pumps = 0;
    form_.Pump = [&] {
        if (++pumps == 3) form_.AbortFlag = true;
    };
    const TKensakuScanCounts counts = RunKensakuScan(form_, TKensakuScanKind::Sisu, decide_);
    EXPECT_TRUE(counts.Aborted);
    EXPECT_EQ(2, counts.Buy);
    EXPECT_NE("", form_.BuyGrid.At(0, 2));
    EXPECT_NE("該当銘柄なし", form_.Prompt);
}

TEST_F(KensakuScanTest, RefusalsComeBeforeAnythingIsEmptiedOrWritten) {
    InstallSisuRun();
    const int32_t listC = CountInList(3);
    // With an empty list the check that a refusal leaves it alone would prove nothing.
    ASSERT_GT(listC, 0);
    const struct {
        const char* In;
        const char* Out;
        const char* CalcPriod;
        const char* Kabuka;
        const char* Message;  // empty: a beep and the list message
    } cases[] = {
        {"1", "C", "3", "", "対象注目銘柄の指定に誤りがあります(ex A..J、大文字アスキー)"},
        {"", "K", "3", "", "出力注目銘柄の指定に誤りがあります(ex A..J、大文字アスキー)"},
        {"b", "B", "3", "", "検索対象の注目銘柄を出力先に指定することは出来ません。"},
        {"", "C", "", "", "計算期間の入力がありません(ex. 12Month)。"},
        {"", "C", "3", "300-0", "株価の指定範囲が不正です。(ex 1000 or 100-500など)"},
    };
    // Its absence after the click shows that a refused condition was not saved.
    const auto ini = Program() / "Quelba.ini";
    for (const auto& c : cases) {
        // This has to reset the beep count as well, because the case after the beeping one expects
        // 0.
        messages_.Clear();
        form_.InChumoku = c.In;
        form_.OutToChumoku = c.Out;
        form_.CalcPriod = c.CalcPriod;
        form_.Kabuka = c.Kabuka;
        // Named in each case so that a file opened too early would be seen.
        form_.KensakuOutFname = (Program() / "never.txt").string();
        std::filesystem::remove(ini);
        KensakuOkClick(form_);
        ASSERT_FALSE(messages_.Texts().empty()) << c.Message;
        EXPECT_EQ(c.Message, messages_.Texts().back());
        // Only the clash of input and output list beeps. "b" and "B" name the same list, so the
        // comparison ignores case.
        EXPECT_EQ(std::string(c.In) == "b" ? 1 : 0, messages_.BeepCount()) << c.Message;
        EXPECT_EQ(-1, days_);
        EXPECT_EQ(listC, CountInList(3));
        EXPECT_FALSE(std::filesystem::exists(Program() / "never.txt"));
        EXPECT_FALSE(std::filesystem::exists(ini)) << c.Message;
    }
}

// An empty Results is no hit. The list must still be emptied, or it would keep the issues of an
// earlier scan. The "0" days are raised to 1 both for the runner and in the form's text.
TEST_F(KensakuScanTest, OutputListEmptiedAlsoWhenNothingIsFound) {
    decide_ = [](int32_t, TKensakuDecision&) {};
    form_.OutToChumoku = "C";
    form_.KensakuHani = "0";
    InstallSisuRun();
    KensakuOkClick(form_);
    EXPECT_EQ(0, listCBefore_);
    EXPECT_EQ(0, CountInList(3));
    EXPECT_EQ("該当銘柄なし", form_.Prompt);
    EXPECT_EQ(1, days_);
    EXPECT_EQ("1", form_.KensakuHani);
}

TEST_F(KensakuScanTest, ActivationShowsSavedConditions) {
    Settings.simsijono = 20;  // an item of the easy screening's longer market list
    // Stored from 1, shown from 0: 3 becomes index 2.
    Settings.simgyoshuno1 = 3;
    // Values that make no usable condition are replaced on activation: price "0" becomes empty,
    // days "-2" become "1" and period 0 becomes "3".
    Settings.simkabuka = "0";
    Settings.simcalckijitu = "-2";
    Settings.SimCalcPriod = 0;
    Settings.SisuKinds[1] = 7;
    // Coefficients are stored under the indicator's kind, here 7, and not under its row.
    Settings.KensakuSisu[7] = "-30,30";
    Settings.MaxSisu = 1;
    Settings.AshiKind = 0;
    TankiSignWork->sisuchk[2] = true;
    TankiSignWork->outchumokukind = "D";
    Settings.SisuKinds[2] = 10;
    MainState.KensakuMode = 2;
    ActivateKensakuForm(form_);
    // 20 lies beyond this form's market items, so none is selected and the text falls back to all
    // markets.
    EXPECT_EQ(-1, form_.SijoIndex);
    EXPECT_EQ("全市場", form_.SijoText);
    EXPECT_EQ(2, form_.GyoshuIndex);
    EXPECT_EQ("", form_.Kabuka);
    EXPECT_EQ("1", form_.KensakuHani);
    EXPECT_EQ("3", form_.CalcPriod);
    EXPECT_EQ(6, form_.RowSisu[0]);
    EXPECT_EQ("-30,30", form_.RowKeisu[0]);
    EXPECT_TRUE(form_.RowEnabled[0]);
    // The check mark survives even though the row is disabled, so the condition is not lost while
    // fewer panes are shown.
    EXPECT_TRUE(form_.RowCheck[1]);
    EXPECT_FALSE(form_.RowEnabled[1]);  // the chart shows one pane only
    EXPECT_EQ("D", form_.OutToChumoku);
    EXPECT_EQ(KensakuPageKensho, form_.ActivePage);
}

TEST_F(KensakuScanTest, SavedConditionsSurviveARestart) {
    form_.RowCheck[1] = true;
    // Row 1 with index 9 is stored as entry 2 with kind 10, both one higher, and its coefficients
    // go under kind 10.
    form_.RowSisu[1] = 9;
    form_.RowKeisu[1] = "-50,50";
    form_.QuelbaSignTesuryo = "0.25";
    form_.KensakuOutFname = (Program() / "out.txt").string();
    ASSERT_TRUE(SaveKensakuConditions(form_));
    // Clears what is in memory, so that the values checked below can only come from the files.
    Settings = TSettingsRec{};
    ReadMainIni("");
    // Takes its data and bar kind from the settings, so it has to follow ReadMainIni.
    ReadSisuSelect("", Settings.DataKind, Settings.AshiKind);
    EXPECT_EQ(10, Settings.SisuKinds[2]);
    EXPECT_EQ("-50,50", Settings.KensakuSisu[10].Str());
    EXPECT_FLOAT_EQ(0.25f, Settings.SimTesuryo);
    EXPECT_EQ((Program() / "out.txt").string(), Settings.KensakuOutFName.Str());
    // A checked row without an indicator writes nothing.
    form_.RowSisu[1] = -1;
    EXPECT_FALSE(SaveKensakuConditions(form_));
}

TEST_F(KensakuScanTest, WindowShowsTheConditionsAndTheHits) {
    // Without the sample's stored easy-screening condition, whose market would narrow the scan.
    std::filesystem::remove(Program() / "Quelba2.ini");
    Settings.simsijono = 20;
    Settings.simbuysellkind = 2;
    Settings.SisuKinds[1] = 7;
    Settings.KensakuSisu[7] = "-30,30";
    Settings.MaxSisu = 6;
    TankiSignWork->sisuchk[1] = true;
    TankiSignWork->outchumokukind = "C";
    MainState.KensakuMode = 1;
    TKensakuForm form(nullptr);
    // Called directly, as this test does not show the window.
    form.FormActivate();
    EXPECT_EQ(-1, form.SijoName->currentIndex());
    EXPECT_EQ(ToQt(std::string("全市場")), form.SijoName->currentText());
    EXPECT_EQ(6, form.KensakuSisu[0]->currentIndex());
    EXPECT_EQ(QStringLiteral("-30,30"), form.Keisu[0]->text());
    EXPECT_EQ(QStringLiteral("C"), form.OutToChumoku->text());

    SetKensakuRunner(TKensakuRun::Sisu, {nullptr, [](TKensakuFormState& state, int32_t) {
                         RunKensakuScan(state, TKensakuScanKind::Sisu, Decide);
                     }});
    // The visible page decides which runner the button starts.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(messages_.Texts().empty());
    // The Qt table counts hit rows from 0, so this cell is At(0, 1) of the form state's grid.
    ASSERT_NE(nullptr, form.BuyGrid->item(0, 0));
    EXPECT_EQ(QString::number(MeigaraList->Rec[closes_.begin()->first].Code), form.BuyGrid->item(0, 0)->text());
    // isVisible() would be false here for a label in a window that is not shown; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(form.ResultNum2->isHidden());
    EXPECT_EQ(static_cast<int32_t>(closes_.size()), CountInList(3));
}

namespace {

// Atomic because several workers raise it at once. Counting here and checking once at the end
// keeps the assertion out of the worker threads.
std::atomic<int32_t> WorkerMisreads{0};

// A worker that decides by the issue's own bars, slower on some issues so that the
// workers finish out of order: buy when the last close lies above the first, sell when a
// bar of the last ten has no volume.
TKensakuWorkerDecide BarsWorker() {
    return [](const TKensakuIssueBars& issue, TKensakuDecision& d) {
        // Delays issues with a number divisible by 3, so that the ones after them are finished
        // earlier.
        if (issue.Index % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const TKabukaDataBlock& bars = *issue.Bars;
        if (bars.Rec[issue.Count].Close > bars.Rec[1].Close) d.Results.push_back(1);
        // Bars run from 1 to Count. With 200 bars this looks at 191 to 200; with 5 bars, max turns
        // -4 into 1. The break keeps a second empty bar from adding a second sell.
        for (int32_t i = std::max(1, issue.Count - 9); i <= issue.Count; ++i)
            if (bars.Rec[i].Dekidaka == 0) {
                d.Results.push_back(2);
                break;
            }
        // Beyond the last bar the copy is as empty as the loader leaves it, and the
        // calculations read the count of the copy.
        if (issue.Count < MaxBarCount && bars.Rec[issue.Count + 1].Close != 0) ++WorkerMisreads;
        if (LoadedBarCount() != issue.Count) ++WorkerMisreads;
    };
}

}  // namespace

// The single-worker run is the reference. The grids, the counters and the result text must match
// it with 2 and 4 workers, whichever worker finishes first.
TEST_F(KensakuScanTest, WorkersGiveTheOneWorkerResultInIssueOrder) {
    auto grids = [this] {
        std::vector<std::string> cells;
        // Buy rows come first, then sell rows. The comparison after the abort relies on this.
        for (const TTextGrid* grid : {&form_.BuyGrid, &form_.SellGrid})
            for (int32_t r = 1; r < grid->RowCount(); ++r) cells.push_back(grid->At(0, r));
        return cells;
    };
    WorkerMisreads = 0;
    SetKensakuScanWorkers(1);
    const TKensakuScanCounts one = RunKensakuScanParallel(form_, TKensakuScanKind::Sisu, BarsWorker);
    const std::vector<std::string> oneCells = grids();
    const std::string oneNum2 = form_.ResultNum2;
    // Without hits all the comparisons below would hold trivially.
    ASSERT_GT(one.Buy + one.Sell, 0);
    for (int32_t workers : {2, 4}) {
        SetKensakuScanWorkers(workers);
        const TKensakuScanCounts many = RunKensakuScanParallel(form_, TKensakuScanKind::Sisu, BarsWorker);
        EXPECT_EQ(one.Buy, many.Buy) << workers;
        EXPECT_EQ(one.Sell, many.Sell) << workers;
        EXPECT_EQ(one.Examined, many.Examined) << workers;
        EXPECT_EQ(oneCells, grids()) << workers;
        EXPECT_EQ(oneNum2, form_.ResultNum2) << workers;
    }

    // "終り" after a few issues: what was reported is the start of the full result, and the
    // scan ends without its end step.
    SetKensakuScanWorkers(4);
    int32_t pumps = 0;
    form_.Pump = [&] {
        if (++pumps == 4) form_.AbortFlag = true;
    };
    const TKensakuScanCounts stopped = RunKensakuScanParallel(form_, TKensakuScanKind::Sisu, BarsWorker);
    EXPECT_TRUE(stopped.Aborted);
    // How far the workers get before the stop is not fixed, so only an upper limit is checked, and
    // then that the rows reported match the beginning of the full result.
    EXPECT_LE(stopped.Buy, one.Buy);
    for (int32_t r = 1; r <= stopped.Buy; ++r) EXPECT_EQ(form_.BuyGrid.At(0, r), oneCells[r - 1]);
    EXPECT_EQ("", form_.BuyGrid.At(0, stopped.Buy + 1));
    // The number of workers is shared by the whole program, so it is set back for the tests that
    // follow.
    SetKensakuScanWorkers(0);
    EXPECT_EQ(0, WorkerMisreads);
}

TEST_F(KensakuScanTest, MessagesAndFaultsOfWorkersComeInTheirIssuesTurn) {
    // The third issue fails, which leaves exactly two issues whose hits must be reported.
    const int32_t failing = std::next(closes_.begin(), 2)->first;
    auto worker = [failing]() -> TKensakuWorkerDecide {
        return [failing](const TKensakuIssueBars& issue, TKensakuDecision& d) {
            // Holds back even issue numbers, so that messages shown at once would come out of
            // order.
            if (issue.Index % 2 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
            ShowMessage(std::to_string(issue.Index));
            if (issue.Index == failing) throw EInOutError();
            d.Results = {1};
        };
    };
    form_.BuySellKind = 0;
    SetKensakuScanWorkers(4);
    // The fault is thrown in a worker but has to arrive in the thread that started the scan, with
    // its type kept.
    EXPECT_THROW(RunKensakuScanParallel(form_, TKensakuScanKind::Sisu, worker), EInOutError);
    SetKensakuScanWorkers(0);
    // The issues up to the failing one, in order; only those before it were reported.
    std::vector<std::string> expected;
    for (auto it = closes_.begin(); it->first != failing; ++it) expected.push_back(std::to_string(it->first));
    // The failing issue shows its message before it throws, so that message is expected although
    // its hit is not.
    expected.push_back(std::to_string(failing));
    EXPECT_EQ(expected, messages_.Texts());
    EXPECT_NE("", form_.BuyGrid.At(0, 2));
    EXPECT_EQ("", form_.BuyGrid.At(0, 3));
}
