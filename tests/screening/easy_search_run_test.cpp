/*
 * Runs whole searches over the sample folder's prices and compares what they leave behind: result
 * pages, watch lists, ranking menus, stored captions and messages. A test fills the conditions,
 * sets hooks where it needs to step into the run, calls Run, and then reads the shared results
 * object and MainState, which keep their content from one run to the next. Expected hits come from
 * the last closes held by the fixture, in the order of the page's rows. The last test calls the
 * filter function directly, without a run.
 */
#include "screening/easy_search_run.h"

#include "core/kensaku_ini.h"
#include "core/number_format.h"
#include "core/ranking_menus.h"
#include "core/sisu_periods.h"
#include "data/kigyo_records.h"
#include "data/sector_names.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "fixtures/sample_folder_test.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "screening/easy_search_results.h"
#include "screening/easy_search_store.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The sample program folder with its prices loaded, messages recorded, and a run that
// asks nothing (open mode 1) unless a test says otherwise.
class EasySearchRunTest : public SampleFolderPricesTest {
protected:
    void SetUp() override {
        SampleFolderPricesTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with a folder that failed to load.
        if (HasFatalFailure()) return;
        hooks_.OpenMode = 1;
        hooks_.Workers = 1;
        // The results object is shared by the whole process, so rows of an earlier test have to go
        // before this one reads the page.
        ResetEasySearchResults(EasySearchResults());
        MainState.mnDispKigyoGraph = MainState.mnDispKigyoData = false;
    }

    // The worker count is set on every call, so a value put into hooks_.Workers by a test has no
    // effect. The run can write into c_ (it empties OutChumoku or changes BuySell), so a test that
    // repeats a run must set such fields again.
    TEasySearchRunOutcome Run(int32_t workers = 1) {
        hooks_.Workers = workers;
        return RunEasySearch(c_, hooks_);
    }

    // Codes in column 1 of the hit page, in order.
    static std::vector<std::string> HitCodes() {
        std::vector<std::string> codes;
        const TTextGrid& g = EasySearchResults().ResultGrid;
        // Row 0 holds the headings, and hits are entered without gaps, so the first empty code
        // cell ends the list.
        for (int32_t r = 1; r < g.RowCount() && !g.At(1, r).empty(); ++r) codes.push_back(g.At(1, r));
        return codes;
    }
    // Width 5 without decimals gives the text of the code column, 1301 as " 1301", so the strings
    // can be compared directly.
    static std::string CodeText(int32_t n) { return FloatToFixedText(5, 0, MeigaraList->Rec[n].Code); }
    // Issues with prices whose last close lies in low..high (and more than `days` bars).
    std::vector<std::string> ExpectedByClose(float low, float high) {
        std::vector<std::string> codes;
        // Both bounds are inclusive. The result is compared with the page as a vector, so the
        // order of closes_ counts as well as its content.
        for (const auto& [n, close] : closes_)
            if (low <= close && close <= high) codes.push_back(CodeText(n));
        return codes;
    }
    static int32_t Usable() {
        int32_t count = 0;
        for (int32_t n = 1; n <= MaxMeigaraCount; ++n) count += IsMeigaraUsable(n) ? 1 : 0;
        return count;
    }
    static std::set<int32_t> Members(int32_t list) {
        std::set<int32_t> members;
        for (int32_t n = 1; n <= MaxMeigaraCount; ++n)
            if (IsChumokuMeigara(n, list)) members.insert(n);
        return members;
    }
    // A whole run's visible outcome, to hold runs against each other.
    struct TSnapshot {
        std::vector<std::string> Grid1, Grid2, UpMenu, DnMenu, ListC;
        std::string ResultNum;
        // ResultNum and all five lists must agree, row order included, so a run that finds the
        // same issues in another order counts as different.
        bool operator==(const TSnapshot& o) const {
            return Grid1 == o.Grid1 && Grid2 == o.Grid2 && UpMenu == o.UpMenu && DnMenu == o.DnMenu &&
                   ListC == o.ListC && ResultNum == o.ResultNum;
        }
    };
    static TSnapshot Snapshot() {
        TSnapshot s;
        const TEasySearchResults& r = EasySearchResults();
        for (int32_t row = 0; row < r.ResultGrid.RowCount(); ++row)
            for (int32_t col = 0; col < EasySearchResultCols; ++col) {
                s.Grid1.push_back(r.ResultGrid.At(col, row));
                s.Grid2.push_back(r.ResultGrid2.At(col, row));
            }
        for (const auto& item : MainState.PopupMenuRankUp.Items) s.UpMenu.push_back(item.Caption);
        for (const auto& item : MainState.PopupMenuRankDn.Items) s.DnMenu.push_back(item.Caption);
        for (const auto& item : MainState.PopupMenuChumoku[3].Items) s.ListC.push_back(item.Caption);
        s.ResultNum = r.ResultNum;
        return s;
    }

    TKensaku2Conditions c_;
    TEasySearchRunHooks hooks_;
    TRecordingMessageHandler messages_;
    // Must stay below messages_: members are destroyed in reverse order, so the scope ends while
    // the handler it points to still exists.
    TScopedMessageHandler scope_{&messages_};
};

TEST_F(EasySearchRunTest, RefusalsChangeNothing) {
    // The sample's list C must have members, or a refused run that wrongly emptied it would go
    // unnoticed.
    const std::set<int32_t> listC = Members(3);
    ASSERT_FALSE(listC.empty());
    const struct {
        void (*Set)(TKensaku2Conditions&);
        const char* Message;
        // The two market-value refusals come without a beep, the other three with one.
        int Beeps;
    } cases[] = {
        {[](TKensaku2Conditions& c) { c.ChkSijo = c.chk225 = c.chkKijitu = true; c.CalcKijitu = "3"; },
         "検索項目が選択されていません。", 1},
        {[](TKensaku2Conditions& c) { c.chkJikasogaku = true; }, "時価総額の指定がありません。", 0},
        {[](TKensaku2Conditions& c) { c.chkJikasogaku = true; c.Jikasogaku = "250-0"; },
         "時価総額の設定が不正です。", 0},
        {[](TKensaku2Conditions& c) { c.ChkKabuka = true; c.Kabuka = "0-0"; },
         "株価の指定範囲が不正です。(ex 100-500, 0-1000など)", 1},
        {[](TKensaku2Conditions& c) { c.chkBollin = true; c.BollinRate = "1,2"; },
         "ボリンジャーのパラメータが不正です(ex 13,2)。", 1},
    };
    for (const auto& t : cases) {
        c_ = TKensaku2Conditions{};
        // Output to list C is switched on in each case, so a run that cleared the list before
        // checking its conditions would be caught by the comparison with listC.
        c_.chkOutChumoku = true;
        c_.OutChumoku = "C";
        t.Set(c_);
        messages_.Clear();
        EasySearchResults().ResultGrid.Cell(1, 1) = "keep";
        const TEasySearchRunOutcome out = Run();
        EXPECT_FALSE(out.Ran) << t.Message;
        ASSERT_EQ(1u, messages_.Texts().size()) << t.Message;
        EXPECT_EQ(t.Message, messages_.Texts()[0]);
        EXPECT_EQ(t.Beeps, messages_.BeepCount()) << t.Message;
        EXPECT_EQ(listC, Members(3)) << t.Message;
        EXPECT_EQ("C", c_.OutChumoku) << t.Message;
        EXPECT_EQ("keep", EasySearchResults().ResultGrid.At(1, 1)) << t.Message;
    }
}

TEST_F(EasySearchRunTest, PriceBounds) {
    // The start values lie outside the expected prices, so the first close replaces both; the
    // middle of the two then splits the issues into a lower and an upper part.
    float low = 1e9f, high = 0;
    for (const auto& [n, close] : closes_) {
        low = std::min(low, close);
        high = std::max(high, close);
    }
    const float mid = (low + high) / 2;
    const std::string midText = NumToText(mid);
    const struct {
        std::string Text;
        float Low, High;
    } cases[] = {
        {midText, 0, mid},
        {midText + "-" + NumToText(high) + "-50", mid, high},
        {"abc", 0, 0},
    };
    // A single number is the upper bound with 0 below it, and a third part after the second dash
    // is ignored. Text that is no number runs as 0 to 0, whereas a written "0-0" is refused.
    for (const auto& t : cases) {
        c_ = TKensaku2Conditions{};
        c_.ChkKabuka = true;
        c_.Kabuka = t.Text;
        const TEasySearchRunOutcome out = Run();
        ASSERT_TRUE(out.Ran) << t.Text;
        EXPECT_EQ(ExpectedByClose(t.Low, t.High), HitCodes()) << t.Text;
        // Scanned counts the usable issues whether they pass or not, so it is the same for all
        // three ranges.
        EXPECT_EQ(Usable(), out.Scanned) << t.Text;
    }
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(EasySearchRunTest, WatchListOutputAndCalculationDays) {
    // Every day passes: each issue with more than 5 bars is listed once.
    c_.ChkKabuka = true;
    c_.Kabuka = "0-99999999";
    c_.chkKijitu = true;
    c_.CalcKijitu = "5";
    c_.chkOutChumoku = true;
    c_.OutChumoku = "c";
    const TEasySearchRunOutcome out = Run();
    const std::vector<std::string> hits = HitCodes();
    EXPECT_EQ(ExpectedByClose(0, 99999999), hits);
    EXPECT_EQ(static_cast<int32_t>(hits.size()), out.Hits);
    std::set<int32_t> expected;
    for (const auto& [n, close] : closes_) expected.insert(n);
    // Equality rather than inclusion: the run replaces the list, so a former member that is no hit
    // must be gone.
    EXPECT_EQ(expected, Members(3));
    EXPECT_EQ(out.Hits, MainState.ChumokuCount[3]);
    EXPECT_EQ("検出数 : " + NumToText(out.Hits) + "/" + NumToText(out.Scanned), EasySearchResults().ResultNum);

    // "K" names no list: none is touched and the text is emptied.
    const std::set<int32_t> listA = Members(1), listC = Members(3);
    c_.OutChumoku = "K";
    Run();
    EXPECT_EQ("", c_.OutChumoku);
    EXPECT_EQ(listA, Members(1));
    EXPECT_EQ(listC, Members(3));
}

TEST_F(EasySearchRunTest, MarketValueNeedsACompanyRecord) {
    // Records of the sample's company file go to the first issues; the rest have none.
    bool kigyo2 = false, kigyo3 = false;
    ASSERT_TRUE(OpenKigyoFiles(kigyo2, kigyo3));
    MainState.KigyoDataOpen = true;
    // Closes the files on each way out, also when an ASSERT below returns from the test early.
    struct TClose {
        ~TClose() { CloseKigyoFiles(); }
    } closeFiles;
    std::set<int32_t> withRecord;
    for (const auto& [n, close] : closes_) {
        TKigyoRec rec{};
        // The next record number is tried on an issue and kept only if the record can be read and
        // has a share count. The number moves on with each success: 1 until one issue holds it,
        // then 2, then 3, and 0 for the issues after that.
        MeigaraInfo->Rec[n].KigyoRecNo = withRecord.size() < 3 ? static_cast<int32_t>(withRecord.size()) + 1 : 0;
        if (MeigaraInfo->Rec[n].KigyoRecNo > 0 && ReadKigyoRecordInto(n, rec) && rec.Kabu != 0) withRecord.insert(n);
        else MeigaraInfo->Rec[n].KigyoRecNo = 0;
    }
    ASSERT_FALSE(withRecord.empty());
    std::set<int32_t> tested;
    hooks_.BeforeIssueTest = [&tested](int32_t n) { tested.insert(n); };
    c_.chkJikasogaku = true;
    // A single number is the lower bound here, unlike the price text where it is the upper one.
    // With 0 each issue that has a usable record passes, and the others fail for want of a market
    // value.
    c_.Jikasogaku = "0";
    const TEasySearchRunOutcome out = Run();
    std::vector<std::string> expected;
    for (int32_t n : withRecord) expected.push_back(CodeText(n));
    EXPECT_EQ(expected, HitCodes());
    EXPECT_EQ(Usable(), out.Scanned);

    // A lower bound above every value keeps none.
    c_.Jikasogaku = "99999999";
    EXPECT_EQ(0, Run().Hits);
}

TEST_F(EasySearchRunTest, RankingRunFillsThePagesAndMenusAlsoAfterAnAbort) {
    c_.chkRank[1] = true;
    c_.Rank1 = "1";
    for (const bool abort : {false, true}) {
        // The menus outlive a run, so without clearing them the second pass could find the
        // captions of the first and prove nothing about the aborted run.
        MainState.PopupMenuRankUp.Clear();
        MainState.PopupMenuRankDn.Clear();
        int32_t pumps = 0;
        // The hook refers to this pass's pumps and has to be set anew for each run. It raises the
        // flag at the second call, so a few issues are already ranked when the run stops.
        hooks_.Pump = [&pumps, abort] {
            if (abort && ++pumps == 2) EasySearchAbortFlag = true;
        };
        const TEasySearchRunOutcome out = Run();
        EXPECT_EQ(abort, out.Aborted);
        const TEasySearchResults& r = EasySearchResults();
        EXPECT_TRUE(r.Result2Visible);
        EXPECT_EQ("", r.ResultNum);  // no hit row by the hit rule
        EXPECT_EQ(RankingRisingCaption, r.ResultCaption);
        std::vector<std::string> captions;
        for (const auto& item : MainState.PopupMenuRankUp.Items) captions.push_back(item.Caption);
        for (const auto& item : MainState.PopupMenuRankDn.Items) captions.push_back(item.Caption);
        ASSERT_FALSE(captions.empty()) << abort;
        if (abort) {
            EXPECT_LE(out.Scanned, 2);
        }
        // A caption such as "2001/東１/ 3.50/Short" has its first slash at 4 and five characters
        // between the second and the third. The slashes are searched for because the market name
        // between them has no fixed length in bytes.
        for (const std::string& caption : captions) {
            const auto first = caption.find('/'), second = caption.find('/', first + 1),
                       third = caption.find('/', second + 1);
            ASSERT_NE(std::string::npos, third) << caption;
            EXPECT_EQ(4u, first) << caption;                // the code
            EXPECT_EQ(5u, third - second - 1) << caption;   // the value, width 5
        }
        // Stored as the menus' captions (keys past the items keep what an earlier run left).
        const auto& items = MainState.PopupMenuRankUp.Items;
        TMenuModel stored;
        LoadRankingMenu(KensakuIniFileName(), "rankingup", stored);
        // Stored keys may outnumber the menu's items, hence not an equality; the check also keeps
        // the index below within the stored list.
        ASSERT_LE(items.size(), stored.Items.size());
        for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].Caption, stored.Items[i].Caption);
        // Grid row 20 starts a column with a bar.
        if (!abort) {
            ASSERT_GE(items.size(), 20u);
            EXPECT_EQ(TMenuBreak::BarColumn, items[19].Break);
            EXPECT_EQ(TMenuBreak::None, items[18].Break);
        }
    }
}

TEST_F(EasySearchRunTest, PanelsThatPassOrAreTestedAsTheirSwitchesSay) {
    // A company box with both company display items unchecked passes untested.
    c_.chkKigyo[2] = true;
    Run();
    EXPECT_EQ(ExpectedByClose(0, 1e30f), HitCodes());

    // Indicators in OR mode: line 1 unchecked, line 2 (RSI at or above a level) decides.
    c_ = TKensaku2Conditions{};
    c_.SisuANDOR = 1;
    c_.SisuBox[1] = 28;  // code 29, never checked
    c_.chkSisu[2] = true;
    c_.SisuBox[2] = 28;  // code 29: RSI at or above the level
    c_.SisuUpDn[2] = 0;
    c_.SisuRate[2] = "-1000";
    Run();
    EXPECT_EQ(ExpectedByClose(0, 1e30f), HitCodes());
    c_.SisuRate[2] = "1000";
    Run();
    EXPECT_TRUE(HitCodes().empty());
}

TEST_F(EasySearchRunTest, AFaultFailsOnlyItsIssue) {
    c_.ChkKabuka = true;
    c_.Kabuka = "0-99999999";
    c_.chkOutChumoku = true;
    c_.OutChumoku = "C";
    const int32_t bad = closes_.begin()->first;
    // A box raised on a worker is shown by the window thread when the issue is taken over.
    hooks_.BeforeIssueTest = [bad](int32_t n) {
        if (n != bad) return;
        ShowMessage("box of a test");
        throw ERangeError();
    };
    for (const int32_t workers : {1, 4}) {
        messages_.Clear();
        const TEasySearchRunOutcome out = Run(workers);
        // The failing issue is reported by its code and is missing from the hits, while the rest
        // are listed and the watch list is still written. The box comes before the closing report
        // that names the code.
        EXPECT_EQ(std::vector<int32_t>{MeigaraList->Rec[bad].Code}, out.FailedCodes);
        EXPECT_EQ(static_cast<int32_t>(closes_.size()) - 1, out.Hits);
        EXPECT_EQ(out.Hits, MainState.ChumokuCount[3]);  // the end steps ran
        ASSERT_EQ(2u, messages_.Texts().size());
        EXPECT_EQ("box of a test", messages_.Texts()[0]);
        EXPECT_NE(std::string::npos, messages_.Texts()[1].find(NumToText(MeigaraList->Rec[bad].Code)));
    }
}

TEST_F(EasySearchRunTest, ForcedSideAndWorkerCountsGiveTheSameRun) {
    // Box 10 forces buy, box 14 then sell; line 1 on code 32 (an RSI turn).
    c_.BuySell = EasySearchBuy;
    c_.ChkKabuIdo[10] = c_.ChkKabuIdo[14] = true;
    c_.chkSisu[1] = true;
    c_.SisuBox[1] = 31;
    c_.SisuUpDn[1] = 0;
    c_.SisuRate[1] = "100";
    c_.SisuANDOR = 1;
    // Mode 0 makes the run ask first, and the answer has to be queued before Run. The question
    // already names the sell side, so the side is settled before it is shown.
    hooks_.OpenMode = 0;
    messages_.Answers = {TMsgAnswer::Ok};
    Run();
    EXPECT_EQ(EasySearchSell, c_.BuySell);
    ASSERT_FALSE(messages_.Texts().empty());
    EXPECT_NE(std::string::npos, messages_.Texts()[0].find("＜売＞銘柄を"));

    // A run with several panels and the chart tests, then a ranking run: any worker count
    // gives the one-worker pages, menus and watch list.
    hooks_.OpenMode = 1;
    SisuPeriodTable.KabukaIdoPeriod1 = 5;
    SisuPeriodTable.KabukaIdoPeriod2 = 25;
    SisuPeriodTable.KabukaIdoPeriod3 = 75;
    MainState.mnKabukaido = true;  // the averages are the chart's
    TKensaku2Conditions rich;
    rich.BuySell = EasySearchBuy;
    rich.ChkKabuIdo[1] = true;
    rich.chkKijitu = true;
    rich.CalcKijitu = "60";
    rich.chkBollin = true;
    rich.BollinRate = "5,-100";  // a band wide enough to pass
    rich.chkHLBand = true;
    rich.chkItimoku = false;
    rich.chkOutChumoku = true;
    rich.OutChumoku = "C";
    // The ranking run keeps the average, calculation-day and watch-list settings of rich and drops
    // only the two band panels.
    TKensaku2Conditions ranking = rich;
    ranking.chkHLBand = ranking.chkBollin = false;
    ranking.chkRank[3] = true;
    ranking.Rank3 = "1";
    for (const TKensaku2Conditions& conditions : {rich, ranking}) {
        // Conditions are copied in afresh before each run, because a run may change them and the
        // next would then start from something else.
        c_ = conditions;
        Run(1);
        const TSnapshot one = Snapshot();
        // Two empty pages would also compare equal, so the comparison only means something if the
        // one-worker run found a row.
        EXPECT_FALSE(EasySearchResults().ResultGrid.At(1, 1).empty());  // something was found
        for (const int32_t workers : {2, 4}) {
            c_ = conditions;
            Run(workers);
            EXPECT_TRUE(one == Snapshot()) << workers;
        }
    }
}

TEST_F(EasySearchRunTest, FiltersBeforeTheLoad) {
    const int32_t n = closes_.begin()->first;
    // A reference into the live table: each case overwrites the market and index fields of this
    // one issue before the filter reads them.
    TMeigaraInfoRec& info = MeigaraInfo->Rec[n];
    const int32_t sector = GetGyoshuCode(MeigaraList->Rec[n].Code);
    const struct {
        // The sector is passed as an argument because only a lambda without captures converts to a
        // plain function pointer.
        void (*Set)(TKensaku2Conditions&, int32_t sector);
        int8_t Sijo, Nikkei;
        bool Passes;
    } cases[] = {
        {[](TKensaku2Conditions& c, int32_t) { c.ChkSijo = true; c.SijoBox = 3; }, 5, 0, true},   // 東証1部
        {[](TKensaku2Conditions& c, int32_t) { c.ChkSijo = true; c.SijoBox = 3; }, 6, 0, false},
        {[](TKensaku2Conditions& c, int32_t) { c.ChkSijo = true; c.SijoBox = 12; }, 10, 0, true},  // ヘラクレス
        {[](TKensaku2Conditions& c, int32_t) { c.ChkSijo = true; c.SijoBox = 13; }, 0, 0, false},  // 外国
        {[](TKensaku2Conditions& c, int32_t) { c.ChkSijo = true; c.SijoBox = 0; }, 9, 0, true},
        {[](TKensaku2Conditions& c, int32_t s) { c.ChkGyoshu[2] = true; c.GyoshuBox[2] = s - 1; }, 0, 0, true},
        {[](TKensaku2Conditions& c, int32_t s) { c.ChkGyoshu[2] = true; c.GyoshuBox[2] = s; }, 0, 0, false},
        {[](TKensaku2Conditions& c, int32_t) { c.ChkGyoshu[1] = true; }, 0, 0, true},  // no box chosen
        {[](TKensaku2Conditions& c, int32_t s) { c.ChkExGyoshu[4] = true; c.ExGyoshuBox[4] = s - 1; }, 0, 0, false},
        {[](TKensaku2Conditions& c, int32_t s) { c.ChkExGyoshu[4] = false; c.ExGyoshuBox[4] = s - 1; }, 0, 0, true},
        {[](TKensaku2Conditions& c, int32_t) { c.chk225 = true; }, 0, 3, true},
        {[](TKensaku2Conditions& c, int32_t) { c.chk225 = true; }, 0, 2, false},
    };
    int32_t i = 0;
    // Sector boxes count from 0, so s - 1 chooses the issue's own sector and s the next one. An
    // exclusion box works only while its check is set, and the index filter passes kind 3 but not
    // kind 2.
    for (const auto& t : cases) {
        TKensaku2Conditions c;
        t.Set(c, sector);
        info.Sijo = t.Sijo;
        info.NikkeiKind = t.Nikkei;
        EXPECT_EQ(t.Passes, PassesEasySearchFilters(c, n)) << "case " << i;
        ++i;
    }
    // Watch-list items: "注目銘柄C" passes the members of list C.
    TKensaku2Conditions c;
    c.ChkSijo = true;
    c.SijoBox = 16;
    for (int32_t k = 1; k <= MaxMeigaraCount; ++k)
        if (IsMeigaraUsable(k)) {
            EXPECT_EQ(IsChumokuMeigara(k, 3), PassesEasySearchFilters(c, k)) << k;
        }
}

}  // namespace
