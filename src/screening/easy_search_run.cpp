/*
 * Scans the usable issues of the master list on the calling thread: each issue that passes the
 * pre-filters is loaded into the shared KabukaData and copied into a job. A job is tested either
 * inline or by the threads of TIssuePipeline, day by day from the newest bar backwards. Tests
 * don't touch the result pages; they collect events and messages in a TIssueResult. The calling
 * thread merges these results in the order the jobs were submitted, which keeps rows and counters
 * independent of thread timing. A slot belongs to one side at a time, and the pipeline's mutex
 * guards each handover.
 */
#include "screening/easy_search_run.h"

#include "chart/sisu_series_calc.h"
#include "chart/three_point_charge.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/ranking_menus.h"
#include "core/sisu_periods.h"
#include "core/text_parse.h"
#include "data/loaded_bar_count.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/sector_names.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "indicators/ichimoku.h"
#include "indicators/sisu_pane.h"
#include "lists/chumoku_menus.h"
#include "lists/list_tree.h"
#include "platform/folder_names.h"
#include "platform/message_handler.h"
#include "platform/thread_message_handler.h"
#include "platform/window_services.h"
#include "screening/easy_search_kabuka_ido.h"
#include "screening/easy_search_kigyo.h"
#include "screening/easy_search_panel.h"
#include "screening/easy_search_ranking.h"
#include "screening/easy_search_results.h"
#include "screening/easy_search_sisu.h"
#include "screening/easy_search_store.h"
#include "screening/easy_search_turns.h"
#include "screening/easy_search_volume_margin.h"
#include "screening/easy_search_worker.h"
#include "signals/hl_band.h"
#include "screening/kensaku_scan.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

int32_t RefKabukaCount = 0;

// The block is built on the first call and lives until the program ends, so the pointer given to
// the workers stays valid for the whole run.
TKabukaDataBlock& RefKabukaData() {
    static const std::unique_ptr<TKabukaDataBlock> block = std::make_unique<TKabukaDataBlock>();
    return *block;
}

namespace {

constexpr int32_t RatiocatorRefIssue = 2;  // the master list's second issue
constexpr int32_t ShownBars = 500;         // the calculation starts this many bars back

// ---------------------------------------------------------------------------------------
// Pre-filters

constexpr uint32_t Markets(std::initializer_list<int32_t> codes) {
    // One bit per market code, so codes must lie in 0..31. Markets({0, 5, 6}) gives 1 + 32 + 64 =
    // 97.
    uint32_t bits = 0;
    for (int32_t code : codes) bits |= 1u << code;
    return bits;
}

// Market codes passed by the market items 2..13.
constexpr uint32_t MarketItemCodes[] = {
    Markets({0, 5, 6}),          Markets({0, 5}),    Markets({6}),    Markets({0, 1, 2, 6, 7, 8}),
    Markets({0, 1}),             Markets({1, 7}),    Markets({2, 8}), Markets({3, 4, 10}),
    Markets({3}),                Markets({4}),       Markets({10}),   Markets({9}),
};
// Item 2 reads table entry 0 and item 13 reads entry 11, the last one. A new market item needs
// both the table and FirstListItem moved along.
constexpr int32_t FirstCodeItem = 2;
constexpr int32_t FirstListItem = 14;  // "注目銘柄A"

// An item outside the known range filters nothing. Item 1 passes an issue with any flag set in
// ChumokuFlags, and items from 14 on test one list: item 14 is list 1, item 15 is list 2.
bool PassesMarket(const TKensaku2Conditions& c, int32_t n) {
    const int32_t item = c.SijoBox;
    if (item < 1 || item >= EasySearchMarketCount) return true;
    if (item == 1) return MeigaraList->Rec[n].ChumokuFlags != 0;
    if (item >= FirstListItem) return IsChumokuMeigara(n, item - FirstListItem + 1);
    const int32_t sijo = MeigaraInfo->Rec[n].Sijo;
    // The range check comes before the shift, because shifting by a negative count or by 32 and
    // more is undefined. A market code outside 0..31 fails the filter.
    return sijo >= 0 && sijo < 32 && (MarketItemCodes[item - FirstCodeItem] & (1u << sijo)) != 0;
}

bool PassesSector(const TKensaku2Conditions& c, int32_t sector) {
    if (!AnyBoxChecked(c.ChkGyoshu)) return true;
    // Boxes that are checked while no selection is made anywhere do not filter.
    if (std::all_of(c.GyoshuBox.begin(), c.GyoshuBox.end(), [](int32_t i) { return i < 0; })) return true;
    // Box positions count from 0 and sector codes from 1, so position 4 matches sector 5. A
    // checked box without a selection is taken as -1 and matches sector 0.
    for (int32_t k = 1; k <= 4; ++k)
        if (c.ChkGyoshu[k] && sector == std::max(c.GyoshuBox[k], -1) + 1) return true;
    return false;
}

bool Excluded(const TKensaku2Conditions& c, int32_t sector) {
    for (int32_t k = 1; k <= 6; ++k)
        if (c.ChkExGyoshu[k] && sector == c.ExGyoshuBox[k] + 1) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// The tests of one issue

// What one worker keeps besides its TEasySearchWorker: the chart tests' series.
struct TChartWork {
    // The series are kept from issue to issue to reuse their storage. The two Done flags tell
    // whether the cloud and the band already belong to the current issue.
    TSisuSeries SpanB;  // S1 of the cloud
    TSisuSeries SpanA;  // S2
    TIchimokuLines Lines;
    TSisuSeries High;   // the HL band
    TSisuSeries Low;
    // These have no Done flag because they are calculated up to the tested day, so each day needs
    // its own calculation.
    TSisuSeries Charge[3];
    bool CloudDone = false;
    bool BandDone = false;
};

// Each worker thread owns one tester, and a one-worker run has a single one. Nothing in it is
// shared, so the tests use it without a lock.
struct TTester {
    TEasySearchWorker W;
    std::unique_ptr<TChartWork> Chart = std::make_unique<TChartWork>();
};

// A day's result that the window thread takes over.
struct TDayEvent {
    // Selects the valid member: Entry when true, Close when false.
    bool Ranking = false;
    float Close = 0;      // of a hit
    TRankingEntry Entry;  // of a ranking run
};

struct TIssueResult {
    std::vector<TDayEvent> Events;
    bool Failed = false;
    // Boxes and beeps of the routines the issue's tests ran, shown when it is taken over.
    std::vector<TRecordingMessageHandler::Event> Messages;
};

// What the run reads while it tests, fixed before the first issue.
struct TRunSettings {
    // C and Plan are references, so the conditions and the plan must outlive all testing threads
    // and stay unchanged while they run.
    const TKensaku2Conditions& C;
    const TEasySearchPlan& Plan;
    int32_t Side;
    bool AnyDayCondition;
    bool AnyKabukaIdo;
    bool AnyKigyo;
    bool KigyoShown;  // a company display menu item is checked
    bool AnyRank;
    std::function<void(int32_t)> BeforeIssueTest;
};

bool Buy(const TRunSettings& s) { return s.Side == EasySearchBuy; }
bool Sell(const TRunSettings& s) { return s.Side == EasySearchSell; }

float CloseOf(const TEasySearchWorker& w, int32_t i) { return w.Bar(i).Close; }

// Looks for a close that leaves the cloud on day t. The spans are calculated once per issue up to
// its last bar, and the other tested days only read them.
bool CloudTest(const TRunSettings& s, TTester& tester, int32_t t) {
    TEasySearchWorker& w = tester.W;
    TChartWork& cw = *tester.Chart;
    const int32_t* stored = SisuPeriodTable.IchimokuPeriods;
    TIchimokuPeriods p{stored[0], stored[1], stored[2], stored[3], stored[4]};
    const int32_t k = w.KabukaCount;
    // An issue with too few bars for the periods, or a period of 0 among the first three, fails
    // the test. P5 may be 0 here because it gets its default of 26 just below.
    if (k < p.P3 || k < p.P4 || k < p.P5 || p.P1 == 0 || p.P2 == 0 || p.P3 == 0 || k <= p.P3) return false;
    if (p.P5 == 0) p.P5 = 26;
    if (!cw.CloudDone) {
        cw.CloudDone = true;
        cw.SpanA.Clear();
        cw.SpanB.Clear();
        TSisuWorkCopy copy(*w.Bars);
        const TKabukaRec* bars = copy.Bars().Rec;
        // Bars with a high of 0 at either end are cut off, so the calculation starts and ends on a
        // bar that has a price.
        int32_t start = std::max(w.StartDno, 1);
        while (start < k && bars[start].High == 0.0f) ++start;
        int32_t end = k;
        while (end > start && bars[end].High == 0.0f) --end;
        CalcIchimoku(p, w.IssueIndex, copy.Bars(), start, end, cw.Lines, cw.SpanB, cw.SpanA);
    }
    // The cloud is read P5 bars before the tested day: with t = 300 and P5 = 26 the spans come
    // from index 274. The check below also keeps t - 1 at bar 1 or later.
    const int32_t i = t - p.P5;
    if (i <= 0 || t < 2) return false;
    const float s1 = cw.SpanB[i], s2 = cw.SpanA[i];
    const float before = CloseOf(w, t - 1), now = CloseOf(w, t);
    // The close must rise through the upper edge, whichever span that is. With s1 = 100 and s2 =
    // 90, closes of 99 and then 101 pass, while 101 and then 102 do not. Equal spans give no
    // signal.
    if (Buy(s))
        return (s1 > s2 && before <= s1 && now > s1) || (s1 < s2 && before <= s2 && now > s2);
    // The sell side looks at a single bar: it opens at or above the lower edge s1 and closes below
    // it. It applies only while s1 is the lower span.
    if (Sell(s)) return s1 < s2 && w.Bar(t).Open >= s1 && now < s1;
    return false;
}

// The band is calculated on the first tested day up to the newest bar and reused for the issue's
// other days. Buy reads the high series and sell the low one.
bool HlBandTest(const TRunSettings& s, TTester& tester, int32_t t) {
    TEasySearchWorker& w = tester.W;
    TChartWork& cw = *tester.Chart;
    if (!cw.BandDone) {
        cw.BandDone = true;
        // The turn tests look back past the start bar: nothing of an earlier issue stays.
        cw.High.Clear();
        cw.Low.Clear();
        DrawSignalMarks(w.StartDno, w.KabukaCount, cw.High, cw.Low, SisuPeriodTable.HlBandPeriods[0], 1, nullptr,
                        *w.Bars);
    }
    const float inf = std::numeric_limits<float>::infinity();
    if (Buy(s)) return SisuTurnAt(t, EasySearchBuy, inf, cw.High);
    if (Sell(s)) return SisuTurnAt(t, EasySearchSell, -inf, cw.Low);
    return false;
}

// Passes as soon as one bar from the newest back to t meets the rate, so an older test day accepts
// a wider span of bars. An issue with fewer bars than the distance d passes without a comparison.
bool RatiocatorTest(const TKensaku2Conditions& c, const TEasySearchWorker& w, int32_t t) {
    const int32_t d = TextToInt(c.RatiocatorDate);
    const double x = TextToFloat(c.RatiocatorRate);
    if (d > w.KabukaCount) return true;
    for (int32_t b = w.KabukaCount; b >= t; --b) {
        const double r1 = GetRatiocatorValue(c, w, b);
        const double r2 = GetRatiocatorValue(c, w, b - d);
        // A value of 0 or less cannot give a usable ratio, so this bar is skipped and the search
        // goes on.
        if (r1 <= 0 || r2 <= 0) continue;
        const double rate = r1 / r2 * 100;
        // Mode 0 wants at least x and mode 1 at most x; other modes never match. Values of 110 now
        // and 100 d bars earlier give a rate of 110, which passes mode 0 with x = 105.
        if (c.RatiocatorUpDnNo == 0 ? x <= rate : c.RatiocatorUpDnNo == 1 && x >= rate) return true;
    }
    return false;
}

// BollinRate holds the bar count and the width in sigmas, separated by a comma: "25,2" means 25
// bars and 2 sigmas. A missing second field counts as 0.
bool BollingerTest(const TRunSettings& s, const TEasySearchWorker& w, int32_t t, int32_t back) {
    std::vector<std::string_view> fields;
    SplitFieldViews(',', s.C.BollinRate, fields);
    const int64_t n = fields.empty() ? 0 : TextToInt(fields[0]);
    const double k = fields.size() > 1 ? TextToFloat(fields[1]) : 0;
    // Fewer than 2 bars would divide by zero in the variance. The second check keeps the first bar
    // of the window at 12 or later, so the loop cannot run below the data.
    if (n < 2 || w.KabukaCount <= n + back + 10) return false;
    double s1 = 0, s2 = 0;
    for (int32_t i = t - static_cast<int32_t>(n) + 1; i <= t; ++i) {
        const double close = CloseOf(w, i);
        s1 += close;
        s2 += close * close;
    }
    // Sample variance from the two running sums, with divisor n - 1. Closes of 1, 2 and 3 give s1
    // = 6 and s2 = 14, so (3 * 14 - 36) / (2 * 3) = 1.
    const double variance = (n * s2 - s1 * s1) / ((n - 1) * n);
    // Rounding can push the variance of a flat window slightly below 0, where the square root
    // would give NaN.
    const double sigma = variance > 0 ? std::sqrt(variance) : 0;
    const double mean = s1 / n;
    const double width = sigma * k;
    const double close = CloseOf(w, t);
    if (Buy(s)) return mean - width >= close;
    if (Sell(s)) return mean + width <= close;
    return false;
}

// All three settings must hold on day t. Buy uses the ThreeCharg sets and sell the ThreeChargSell
// sets; any other side fails.
bool ChargeTest(const TRunSettings& s, TTester& tester, int32_t t) {
    const TSettingsRec& st = Settings;
    const TThreeChargRec* sets[3] = {&st.ThreeCharg1, &st.ThreeCharg2, &st.ThreeCharg3};
    if (Sell(s)) {
        // A 0 in B of the second or third sell set fails the test before any series is calculated.
        if (st.ThreeChargSell2.B == 0 || st.ThreeChargSell3.B == 0) return false;
        sets[0] = &st.ThreeChargSell1;
        sets[1] = &st.ThreeChargSell2;
        sets[2] = &st.ThreeChargSell3;
    } else if (!Buy(s)) {
        return false;
    }
    const TEasySearchWorker& w = tester.W;
    for (int32_t k = 0; k < 3; ++k) {
        const TThreeChargRec& set = *sets[k];
        TSisuSeries& series = tester.Chart->Charge[k];
        CalcSisuSeries(set.A, w.StartDno, t, w.IssueIndex, set.B, set.C, set.D, series, nullptr, w.Bars);
        // Buy wants the value at or below the limit E, sell at or above it. The negated comparison
        // also makes a NaN value fail, which the plain opposite comparison would let through.
        if (Buy(s) ? !(set.E >= series[t]) : !(set.E <= series[t])) return false;
    }
    return true;
}

// The chart panel in its order; false at the first failing test.
bool ChartPanel(const TRunSettings& s, TTester& tester, int32_t t, int32_t back) {
    const TKensaku2Conditions& c = s.C;
    TEasySearchWorker& w = tester.W;
    if (c.chkItimoku && !CloudTest(s, tester, t)) return false;
    if (c.chkHLBand && !HlBandTest(s, tester, t)) return false;
    if (c.ChkOshime || c.ChkModori) {
        // One call serves both boxes, as the result tells the buy turn from the sell turn.
        const int32_t turn = SisuTenkanTest(w.StartDno, w.KabukaCount, *w.Bars, w.KabukaCount, w.IssueIndex, back);
        if (c.ChkOshime && turn != TenkanBuy) return false;
        if (c.ChkModori && turn != TenkanSell) return false;
    }
    if (c.ChkRatiocator && !RatiocatorTest(c, w, t)) return false;
    if (c.chkBollin && !BollingerTest(s, w, t, back)) return false;
    if (c.chk3tencharge && !ChargeTest(s, tester, t)) return false;
    return true;
}

// In OR mode the first line that holds decides, in AND mode the first that fails. Later checked
// lines are then not calculated.
bool SisuPanel(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t back) {
    const bool orMode = c.SisuANDOR == 1;
    bool any = false;
    for (int32_t k = 1; k <= SisuLineCount; ++k) {
        if (!c.chkSisu[k]) continue;
        any = true;
        const bool holds = CheckSisuJoken(c, w, c.SisuUpDn[k], c.SisuBox[k] + 1, back,
                                          static_cast<float>(TextToFloat(c.SisuRate[k])));
        if (orMode && holds) return true;
        if (!orMode && !holds) return false;
    }
    // Reaching this point in AND mode means that no checked line failed. In OR mode none held, so
    // the panel passes only if no line was checked.
    return !orMode || !any;
}

// Both bounds are inclusive. A checked box with an empty text does not filter.
bool PriceHolds(const TRunSettings& s, const TEasySearchWorker& w, int32_t t) {
    const TKensaku2Conditions& c = s.C;
    if (!c.ChkKabuka || c.Kabuka.empty()) return true;
    const double close = CloseOf(w, t);
    return TextToFloat(s.Plan.PriceLow) <= close && close <= TextToFloat(s.Plan.PriceHigh);
}

// Market value in 100 million yen against the bounds; false without a company record.
bool MarketValueHolds(const TRunSettings& s, TEasySearchWorker& w) {
    if (!s.C.chkJikasogaku || s.C.Jikasogaku.empty()) return true;
    if (!ReadKigyoRecord(w) || w.KigyoRec.Kabu == 0) return false;
    // Uses the newest close, not that of a tested day, so one check covers the issue. A Kabu of
    // 50000 and a close of 2000 give 1000.
    const double value = static_cast<double>(w.KigyoRec.Kabu) * CloseOf(w, w.KabukaCount) / 100000.0;
    return s.Plan.JikaLow <= value && value <= s.Plan.JikaHigh;
}

// Tests one day, where back = 0 is the newest bar, and adds at most one event. The panels run in a
// fixed order and the first failure ends the day.
void TestDay(const TRunSettings& s, TTester& tester, int32_t back, TIssueResult& out) {
    const TKensaku2Conditions& c = s.C;
    TEasySearchWorker& w = tester.W;
    const int32_t t = w.KabukaCount - back;
    if (!PriceHolds(s, w, t)) return;
    TDayEvent hit;
    hit.Close = CloseOf(w, t);
    // With no day condition set, the price check alone makes the day a hit.
    if (!s.AnyDayCondition) {
        out.Events.push_back(hit);
        return;
    }
    if (s.AnyKabukaIdo && !CheckKabukaIdoJoken(c, w, back)) return;
    if ((c.chkDeki1 || c.chkDeki2) && !CheckDekidakaJoken(c, w, back)) return;
    // The company conditions are skipped, not failed, when neither company display menu item is
    // checked.
    if (s.AnyKigyo && s.KigyoShown && !CheckKigyoJoken(c, w)) return;
    if ((c.chkSinyo1 || c.chkSinyo2) && !CheckSinyoJoken(c, w)) return;
    if (!ChartPanel(s, tester, t, back)) return;
    if (!SisuPanel(c, w, back)) return;
    // In a ranking run a day that passes gives its measured value instead of a hit, and the window
    // thread sorts it into the lists.
    if (s.AnyRank) {
        TDayEvent ranking;
        ranking.Ranking = true;
        ranking.Entry = MeasureRanking(c, w, back);
        out.Events.push_back(ranking);
        return;
    }
    out.Events.push_back(hit);
}

// The job of one loaded issue: its own copy of the bars.
struct TIssueJob {
    int32_t N = 0;
    // Stored per job because the run's own counter has usually moved on by the time the result is
    // merged.
    int32_t Scanned = 0;  // the scanned count with this issue
    int32_t Count = 0;
    int32_t StartDno = 1;
    // Not owned: the pipeline or the one-worker run keeps the block alive.
    TKabukaDataBlock* Bars = nullptr;
    int32_t CopiedUpTo = 0;  // bars of the block that may hold an earlier issue's values
};

void TestIssue(const TRunSettings& s, TTester& tester, const TIssueJob& job, const TKabukaDataBlock* ref,
               TIssueResult& out) {
    // Slots are reused, so the events and the failure mark of the previous issue must go first.
    out = TIssueResult{};
    // Messages raised by the tests are recorded on this thread and replayed at the merge, so they
    // appear on the window thread and in issue order.
    TRecordingMessageHandler messages;
    const TThreadMessageScope scope(&messages);
    try {
        const TLoadedBarCountScope count(job.Count);
        TEasySearchWorker& w = tester.W;
        w.BeginIssue(job.N, job.Bars, job.Count, job.StartDno);
        w.RefBars = ref;
        // Without this reset the chart tests would read the previous issue's cloud and band.
        tester.Chart->CloudDone = tester.Chart->BandDone = false;
        if (s.BeforeIssueTest) s.BeforeIssueTest(job.N);
        if (!MarketValueHolds(s, w)) return;
        // More bars than days are required, so the oldest tested day is bar 2 or later and has a
        // bar before it. With 5 days, 6 bars test days 6 down to 2, and 5 bars are not tested.
        if (job.Count <= s.Plan.Days) return;
        for (int32_t back = 0; back < s.Plan.Days; ++back) TestDay(s, tester, back, out);
    } catch (...) {
        // A fault ends this issue only. Events gathered before it stay in the result and are still
        // merged.
        out.Failed = true;
    }
    out.Messages = std::move(messages.Events);
}

// Copies bars 0..count of the loaded issue into the job's block, clearing what an earlier
// issue left behind, so a block holds what a fresh copy would.
void CopyLoadedBars(TIssueJob& job) {
    const int32_t count = std::clamp(KabukaCount, 0, MaxBarCount);
    // Bar 0 is copied too, hence count + 1 records after the block's leading fields. The clamp
    // above keeps the copy inside the block.
    std::memcpy(job.Bars, KabukaData, offsetof(TKabukaDataBlock, Rec) + sizeof(TKabukaRec) * (count + 1));
    // If the block last held 1200 bars and now gets 1000, records 1001 to 1200 are zeroed.
    if (job.CopiedUpTo > count)
        std::memset(&job.Bars->Rec[count + 1], 0, sizeof(TKabukaRec) * (job.CopiedUpTo - count));
    job.CopiedUpTo = count;
    job.Count = count;
}

// ---------------------------------------------------------------------------------------
// The issues handed to workers and taken back in order

class TIssuePipeline {
public:
    TIssuePipeline(const TRunSettings& s, int32_t workers, const TKabukaDataBlock* ref)
        : s_(s), ref_(ref) {
        // The slot count limits how far loading can run ahead of testing and how many bar blocks
        // are held: 4 workers get 12 slots.
        const int32_t slotCount = workers * 3;
        for (int32_t k = 0; k < slotCount; ++k) {
            auto slot = std::make_unique<TSlot>();
            slot->Job.Bars = blocks_.emplace_back(std::make_unique<TKabukaDataBlock>()).get();
            free_.push_back(slot.get());
            slots_.push_back(std::move(slot));
        }
        // The threads start last, when the slots they work on already exist.
        for (int32_t k = 0; k < workers; ++k) threads_.emplace_back([this] { Work(); });
    }
    // Joins the threads also when an exception leaves the run; destroying a std::thread that is
    // still joinable ends the program.
    ~TIssuePipeline() { Stop(); }

    // A free slot for the next issue; merges and serves events until one is free.
    template <class Merge, class Pump>
    TIssueJob* Acquire(Merge merge, Pump pump) {
        for (;;) {
            // Slots become free only by merging, so the wait below could never end without this
            // call.
            TakeReady(merge);
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!free_.empty()) {
                    // The slot stays reserved in current_ until Submit. Acquire and Submit
                    // therefore go in pairs on the same thread, and workers never read current_.
                    current_ = free_.back();
                    free_.pop_back();
                    return &current_->Job;
                }
                // The time limit returns control to pump every 20 ms even if no worker finishes.
                // The lock is released before pump runs, so workers are not held up by window
                // events.
                done_.wait_for(lock, std::chrono::milliseconds(20));
            }
            pump();
        }
    }
    void Submit() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Done must be cleared before the slot enters order_, or TakeReady could merge the
            // slot's previous result. From here the worker owns the job until it sets Done.
            current_->Done = false;
            order_.push_back(current_);
            queue_.push_back(current_);
        }
        work_.notify_one();
    }
    // Takes over the results that are ready, in issue order.
    template <class Merge>
    void TakeReady(Merge merge) {
        for (;;) {
            TSlot* slot = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Only the oldest issue is looked at: if the seventh finishes before the fifth, it
                // waits until the fifth and sixth are merged.
                if (order_.empty() || !order_.front()->Done) return;
                slot = order_.front();
                order_.pop_front();
            }
            // The merge runs without the lock, since it may show messages. The slot is in neither
            // order_ nor free_ meanwhile, so nothing else can use it.
            merge(slot->Job, slot->Result);
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(slot);
        }
    }
    // Waits for every issue handed out; stops taking over once stop() says so.
    template <class Merge, class Pump, class StopAsked>
    void Drain(Merge merge, Pump pump, StopAsked stopAsked) {
        for (;;) {
            TakeReady(merge);
            if (stopAsked()) return;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // An empty order_ means that all submitted issues have been merged, not just
                // tested.
                if (order_.empty()) return;
                done_.wait_for(lock, std::chrono::milliseconds(20));
            }
            pump();
        }
    }
    // Jobs not yet started are dropped, while a test already running is finished before its thread
    // joins. A second call, as from the destructor, finds nothing left to join.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }

private:
    struct TSlot {
        TIssueJob Job;
        TIssueResult Result;
        bool Done = false;
    };

    void Work() {
        TTester tester;
        for (;;) {
            TSlot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The condition is checked again after each wake-up, so a spurious wake or a job
                // taken by another worker leads back to waiting.
                work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                slot = queue_.front();
                queue_.pop_front();
            }
            // Runs outside the lock so that workers test in parallel. TestIssue catches the faults
            // of the tests, because an exception leaving a thread function would end the program.
            TestIssue(s_, tester, slot->Job, ref_, slot->Result);
            {
                // Setting Done under the mutex also makes the finished Result visible to the
                // thread that merges it.
                std::lock_guard<std::mutex> lock(mutex_);
                slot->Done = true;
            }
            done_.notify_all();
        }
    }

    // Held by reference, so the settings must be declared before the pipeline and outlive it.
    const TRunSettings& s_;
    // Null when the run has no ratio-cator condition. The workers share this block and read it
    // without a lock, so it must not change during the run.
    const TKabukaDataBlock* ref_;
    std::vector<std::unique_ptr<TKabukaDataBlock>> blocks_;
    std::vector<std::unique_ptr<TSlot>> slots_;
    std::vector<TSlot*> free_;
    std::deque<TSlot*> order_;  // handed out, in issue order
    std::deque<TSlot*> queue_;  // not yet taken by a worker
    TSlot* current_ = nullptr;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// ---------------------------------------------------------------------------------------
// Set-up and end steps

// The reference series of the ratio-cator, loaded without disturbing the loaded issue.
void LoadRatiocatorReference() {
    // The loader writes into the shared KabukaData, so the whole block, its count and the current
    // issue number are saved first and put back afterwards.
    auto saved = std::make_unique<TKabukaDataBlock>(*KabukaData);
    const int32_t count = KabukaCount, issue = NowMeigaraNo;
    bool ok = false;
    RefKabukaCount = LoadKabukaData(1, "", RatiocatorRefIssue, ok);
    RefKabukaData() = *KabukaData;
    *KabukaData = *saved;
    KabukaCount = count;
    NowMeigaraNo = issue;
}

// Removes the members of an earlier run, so that the list holds just the hits of this one. List 0
// means no output list, and the text is emptied to match.
void PrepareOutputList(TKensaku2Conditions& c, int32_t list) {
    if (list == 0) {
        c.OutChumoku.clear();
        return;
    }
    for (int32_t n = 1; n <= MaxMeigaraCount; ++n)
        if (IsChumokuMeigara(n, list)) ClearChumokuFlag(n, list);
    ClearChumokuPopup(list);
}

// Also runs after an abort, with the rows and hits merged up to then.
void EndSteps(const TEasySearchPlan& plan, const TEasySearchRunHooks& hooks, int32_t hits) {
    TEasySearchResults& r = EasySearchResults();
    if (plan.Ranking) {
        FillRankingMenu(r.ResultGrid, MainState.PopupMenuRankUp);
        SaveRankingUpMenu();
        FillRankingMenu(r.ResultGrid2, MainState.PopupMenuRankDn);
        SaveRankingDnMenu();
        if (hooks.Prompt) hooks.Prompt("ランキング検索終了。");
    }
    if (plan.OutList != 0) {
        MainState.ChumokuCount[plan.OutList] = hits;
        for (int32_t k = 1; k <= ChumokuListCount; ++k) SetMenuColumnBreaks(MainState.PopupMenuChumoku[k]);
        if (MainState.Controls.DataBookVisible && MainState.ListTabShown) BuildListTree();
    }
}

std::string IssuePrompt(int32_t side, int32_t n) {
    const TMeigaraRec& rec = MeigaraList->Rec[n];
    return std::string(side == EasySearchSell ? "売：" : "買：") + NumToText(rec.Code) + " " +
           GetSijoShortName(MeigaraInfo->Rec[n].Sijo) + " " + rec.Name.Str();
}

int32_t WorkerCount(int32_t asked) {
    if (asked > 0) return asked;
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into one
    // worker, which tests inline without threads.
    return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

}  // namespace

// These filters need just the master data, so the run applies them before the costly load of the
// bars.
bool PassesEasySearchFilters(const TKensaku2Conditions& c, int32_t n) {
    if (c.ChkSijo && !PassesMarket(c, n)) return false;
    const int32_t sector = GetGyoshuCode(MeigaraList->Rec[n].Code);
    if (!PassesSector(c, sector) || Excluded(c, sector)) return false;
    if (c.chk225) {
        const int32_t kind = MeigaraInfo->Rec[n].NikkeiKind;
        if (kind != 1 && kind != 3) return false;
    }
    return true;
}

TEasySearchRunOutcome RunEasySearch(TKensaku2Conditions& c, const TEasySearchRunHooks& hooks) {
    TEasySearchRunOutcome outcome;
    // Comes before the checks and the settings below, so that both see the side that is really
    // scanned.
    if (ApplyEasySearchSide(c)) FillSisuBoxTexts(c);
    TEasySearchPlan plan;
    // A refusal returns with Ran false and leaves the result pages and the output list as they
    // were.
    if (!CheckEasySearchConditions(c, hooks.OpenMode, plan)) return outcome;
    outcome.Ran = true;
    if (MeigaraList == nullptr || MeigaraInfo == nullptr || KabukaData == nullptr) return outcome;
    // Must come before the scan, as it borrows the shared block that the loop loads into.
    if (c.ChkRatiocator) LoadRatiocatorReference();

    TEasySearchResults& results = EasySearchResults();
    PrepareEasySearchPages(results, plan.Ranking);
    PrepareOutputList(c, plan.OutList);
    // Cleared before events are served, so an abort left over from an earlier run cannot stop this
    // one.
    EasySearchAbortFlag = false;
    if (c.chkHLBand) {
        // The band stays on in the main window after the run.
        Settings.HLBandFlag = true;
        MainState.mnHLBand1 = true;
    }
    if (hooks.Started) hooks.Started();

    const TRunSettings s{c,
                         plan,
                         c.BuySell,
                         AnyEasySearchDayCondition(c),
                         AnyBoxChecked(c.ChkKabuIdo),
                         AnyBoxChecked(c.chkKigyo),
                         MainState.mnDispKigyoGraph || MainState.mnDispKigyoData,
                         plan.Ranking,
                         hooks.BeforeIssueTest};
    const TKabukaDataBlock* ref = c.ChkRatiocator ? &RefKabukaData() : nullptr;
    TEasySearchHitTally tally;
    // Runs on the calling thread in both modes, so the pages, the tally and the outcome need no
    // lock.
    const auto merge = [&](const TIssueJob& job, const TIssueResult& result) {
        ReplayMessages(result.Messages);
        for (const TDayEvent& e : result.Events) {
            if (e.Ranking) EnterRanking(results, e.Entry, job.N);
            else AddResultRow(results, c, job.Scanned, job.N, e.Close, tally);
        }
        if (result.Failed) outcome.FailedCodes.push_back(MeigaraList->Rec[job.N].Code);
    };
    const auto pump = [&hooks] {
        if (hooks.Pump) hooks.Pump();
    };

    const int32_t workers = WorkerCount(hooks.Workers);
    std::unique_ptr<TIssuePipeline> pipeline;
    std::unique_ptr<TTester> inlineTester;
    auto inlineBlock = std::make_unique<TIssueJob>();
    std::unique_ptr<TKabukaDataBlock> inlineBars;
    // With one worker no threads are started, and each issue is tested and merged before the next
    // is loaded.
    if (workers > 1) {
        pipeline = std::make_unique<TIssuePipeline>(s, workers, ref);
    } else {
        inlineTester = std::make_unique<TTester>();
        inlineBars = std::make_unique<TKabukaDataBlock>();
        inlineBlock->Bars = inlineBars.get();
    }

    // One look at the pack folder and at each of its files for the whole pass.
    const TFolderLookScope pass;
    for (int32_t n = 1; n <= MaxMeigaraCount; ++n) {
        if (!IsMeigaraUsable(n)) continue;
        pump();
        try {
            if (PassesEasySearchFilters(c, n)) {
                bool ok = false;
                LoadKabukaData(1, "", n, ok);
                // With 1300 bars the calculation starts at bar 800; with 501 or fewer it starts at
                // bar 1.
                MainState.DispStartDno = std::max(KabukaCount - ShownBars, 1);
                if (hooks.Prompt) hooks.Prompt(IssuePrompt(c.BuySell, n));
                ++outcome.Scanned;
                TIssueJob* job = pipeline ? pipeline->Acquire(merge, pump) : inlineBlock.get();
                job->N = n;
                job->Scanned = outcome.Scanned;
                job->StartDno = MainState.DispStartDno;
                // The next load overwrites KabukaData, so the job needs its own copy, complete
                // before Submit hands it to a worker.
                CopyLoadedBars(*job);
                if (pipeline) {
                    pipeline->Submit();
                    pipeline->TakeReady(merge);
                } else {
                    TIssueResult result;
                    TestIssue(s, *inlineTester, *job, ref, result);
                    merge(*job, result);
                }
            }
        } catch (...) {
            // Catches faults on this thread, such as those of the filters or the load. The issue
            // is noted and the scan goes on.
            outcome.FailedCodes.push_back(MeigaraList->Rec[n].Code);
        }
        // Checked after each usable issue, including those the filters rejected, so an abort takes
        // effect without waiting for the next match.
        if (EasySearchAbortFlag) {
            outcome.Aborted = true;
            break;
        }
    }
    if (pipeline) {
        // After "中止" the issues handed out but not yet taken over are dropped.
        if (!outcome.Aborted) pipeline->Drain(merge, pump, [&outcome] {
            // An abort during the wait is noted in the outcome as well, since the scan loop has
            // already ended.
            if (EasySearchAbortFlag) outcome.Aborted = true;
            return outcome.Aborted;
        });
        // The threads must be joined before the end steps, so that no test is still running while
        // menus and lists are rebuilt.
        pipeline->Stop();
    }
    outcome.Hits = tally.Hits;

    EndSteps(plan, hooks, tally.Hits);
    if (!outcome.FailedCodes.empty()) {
        std::string codes;
        for (int32_t code : outcome.FailedCodes) codes += (codes.empty() ? "" : ", ") + NumToText(code);
        WarningBeep();
        ShowMessage("次の銘柄の検査中にエラーが発生しました。\r\n" + codes);
    }
    return outcome;
}
