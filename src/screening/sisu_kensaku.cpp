/*
 * Tests each issue against the indicator rows of the screening form and reports buy and sell hits.
 * RunSisuKensaku copies the form into a TSisuJoken and starts the parallel scan, where each worker
 * holds its own copy of the rows and its own series table. For an issue the worker clears its
 * series, lets PrepareSisuJoken fill the price lines and then calls TestSisuJoken once per search
 * day; the order matters because the clearing would wipe the prepared lines. The threshold texts
 * are checked separately, by CheckKeisuForBuySell when the run is made ready.
 */
#include "screening/sisu_kensaku.h"

#include "core/field_split.h"
#include "data/price_model.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane.h"
#include "lists/kensaku_codes.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "screening/kensaku_conditions.h"
#include "screening/kensaku_scan.h"
#include "state/settings_record.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace {

struct TKeisuParts {
    std::string Buy, Sell;
    // Keeps a lone "30" apart from "30,", as Sell is empty in both cases.
    bool HasComma = false;
};

TKeisuParts KeisuParts(std::string_view text) {
    TKeisuParts parts;
    std::vector<std::string_view> fields;
    SplitFieldViews(',', text, fields);
    if (!fields.empty()) parts.Buy = std::string(fields[0]);
    if (fields.size() > 1) parts.Sell = std::string(fields[1]);
    parts.HasComma = text.find(',') != std::string_view::npos;
    return parts;
}

std::string_view TrimmedView(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int32_t BarCount(const TSisuJokenBars& bars) {
    return std::min(bars.Count >= 0 ? bars.Count : KabukaCount, MaxBarCount);
}

// The bars the test reads: the last 500 at most.
void TestRange(const TSisuJokenBars& bars, int32_t& start, int32_t& end) {
    end = BarCount(bars);
    // With 800 bars the range is 300 to 800; up to 500 bars it starts at bar 1.
    start = end > 500 ? end - 500 : 1;
}

// Restores the composite-sign display flag: the tests add nothing to the composite.
class TSumSisuOff {
public:
    TSumSisuOff() : saved_(Settings.DispSumSisuFlag) { Settings.DispSumSisuFlag = false; }
    ~TSumSisuOff() { Settings.DispSumSisuFlag = saved_; }
    TSumSisuOff(const TSumSisuOff&) = delete;
    TSumSisuOff& operator=(const TSumSisuOff&) = delete;

private:
    bool saved_;
};

bool Refuse(const char* text) {
    WarningBeep();
    ShowMessage(text);
    return false;
}

// A scan worker's own series table. Before each issue the slots the rows use are cleared
// over the bars any issue of this worker had, so what an issue reads never depends on
// which issues the worker tested before.
struct TSisuWorkerSeries {
    explicit TSisuWorkerSeries(const TSisuJoken& joken) : Table(new TSisuSeriesTable()) {
        // These line slots and the parabolic one are cleared whatever rows are checked, since
        // PrepareSisuJoken points the price lines at them for each issue.
        for (int32_t k = 0; k < KabukaIdoLineCount; ++k) Slots.push_back(KabukaIdoSeriesSlot1 + k);
        Slots.push_back(ParabolicPosSeriesSlot);
        for (int32_t r = 0; r < KensakuRowCount; ++r) {
            if (!joken.RowCheck[r] || joken.RowSisu[r] < 0) continue;
            TSisuPaneArgs args;
            // The series pointers are set into this worker's own table, so subtracting the start
            // of Slot gives the slot number. Series left null are skipped.
            PointSisuKindSeries(args, joken.RowSisu[r] + 1, *Table);
            for (const TSisuSeries* s : {args.Series1, args.Series2, args.Series3, args.Series4, args.Series5})
                if (s != nullptr) Slots.push_back(static_cast<int32_t>(s - Table->Slot));
        }
        for (int32_t k = 0; k < 3; ++k) Slots.push_back(RiskSeries1Slot + k);
    }
    void BeginIssue(int32_t count) {
        // The clearing covers the longest reach so far, not just this issue. Below the cap, an
        // issue of 300 bars clears 302 values and a following one of 100 bars clears 303, so
        // nothing of the longer issue remains.
        const int32_t used = std::min(std::max(count + 1, reach_), SisuSeriesLast) + 1;
        for (int32_t n : Slots) std::fill_n(Table->Slot[n].Value, used, 0.0f);
        reach_ = used;
    }

    std::unique_ptr<TSisuSeriesTable> Table;
    std::vector<int32_t> Slots;

private:
    int32_t reach_ = 0;
};

}  // namespace

TSisuJoken SisuJokenOfForm(const TKensakuFormState& form) {
    TSisuJoken joken;
    for (int32_t r = 0; r < KensakuRowCount; ++r) {
        joken.RowCheck[r] = form.RowCheck[r];
        joken.RowSisu[r] = form.RowSisu[r];
        joken.RowKeisu[r] = form.RowKeisu[r];
    }
    joken.KensakuKind1 = form.KensakuKind1;
    joken.KensakuKind2 = form.KensakuKind2;
    joken.BuySellKind = form.BuySellKind;
    SplitSisuJokenRows(joken);
    return joken;
}

void SplitSisuKeisu(const std::string& text, TSisuJoken& joken) {
    const TKeisuParts parts = KeisuParts(text);
    joken.BuyKeisu = parts.Buy;
    joken.SellKeisu = parts.Sell;
}

void SplitSisuJokenRows(TSisuJoken& joken) {
    for (int32_t r = 0; r < KensakuRowCount; ++r) {
        // BuyKeisu and SellKeisu serve as a workspace that each row overwrites; the lasting result
        // is RowLevels.
        SplitSisuKeisu(joken.RowKeisu[r], joken);
        joken.RowLevels[r] = ParseSisuLevels(joken.BuyKeisu.View(), joken.SellKeisu.View());
    }
    joken.RowsSplit = true;
}

// This check only asks for the parts the chosen side needs, so "-30,30" passes for buying. A kind
// outside 0 to 2 fails without a message.
bool CheckKeisuParts(int32_t buySellKind, const std::string& text) {
    const TKeisuParts p = KeisuParts(text);
    const char* message = nullptr;
    if (buySellKind == 0 && p.Buy.empty())
        message = "買検索の指数(買,売)指定は一つ目ﾊﾟﾗﾒｰﾀが必要です(ex -30)";
    else if (buySellKind == 1 && p.Sell.empty())
        message = "売検索の指数(買,売)指定は2つ目のﾊﾟﾗﾒｰﾀが必要です(ex -30,30)";
    else if (buySellKind == 2 && (p.Buy.empty() || p.Sell.empty()))
        message = "買,売双方の検索時の指数(買,売)指定はの2つﾊﾟﾗﾒｰﾀが必要です(ex -30,30)";
    else if (buySellKind < 0 || buySellKind > 2)
        return false;
    if (message == nullptr) return true;
    ShowMessage(message);
    return false;
}

// Stricter than CheckKeisuParts: with one side chosen the other must be empty, so buying accepts
// "30" but refuses "30,30", and selling needs the form ",30". A kind outside 0 to 2 passes.
bool CheckKeisuForBuySell(int32_t buySellKind, const std::string& text) {
    const TKeisuParts p = KeisuParts(TrimmedView(text));
    switch (buySellKind) {
    case 0:
        if (p.Buy.empty() || !p.Sell.empty())
            return Refuse("買いの時の指数(買,売)指定が１個のみ必要です(ex. 30)。\r\n30,30 のように二つは不可です。");
        break;
    case 1:
        if (!p.HasComma || !p.Buy.empty() || p.Sell.empty())
            return Refuse("売りの時は、指数(買,売)指定は、カンマに続いて１個のみです(ex ,30)。");
        break;
    case 2:
        if (!p.HasComma || p.Buy.empty() || p.Sell.empty())
            return Refuse("売買双方の場合の指数(買,売)指定は、-10,10 のように二つの指数が必要です。");
        break;
    default:
        break;
    }
    return true;
}

void PrepareSisuJoken(int32_t index, const TSisuJokenBars& bars) {
    const TKabukaDataBlock* block = bars.Bars != nullptr ? bars.Bars : KabukaData;
    if (block == nullptr || BarCount(bars) <= 0) return;
    int32_t start = 0, end = 0;
    TestRange(bars, start, end);
    TKabukaIdoArgs args = KabukaIdoGlobalArgs(start, end, SisuDrawSeriesFill, nullptr);
    args.Bars = block;
    args.IssueIndex = index;
    // With a series table given, the lines go there instead of into the shared series, so workers
    // do not write over each other.
    if (bars.Series != nullptr) {
        for (int32_t k = 0; k < KabukaIdoLineCount; ++k)
            args.Series[k] = &bars.Series->Slot[KabukaIdoSeriesSlot1 + k];
        args.ParabolicPos = &bars.Series->Slot[ParabolicPosSeriesSlot];
    }
    DispKabukaIdo(args);
}

// Returns 1 for buy, 2 for sell and 0 for no hit. Unchecked rows and rows lacking what the mode
// needs are passed over, so they neither add a hit nor fail the rest. Unless RowsSplit is already
// set it writes to joken, so threads must not share an unsplit one.
int32_t TestSisuJoken(TSisuJoken& joken, int32_t index, int32_t u, const TSisuJokenBars& bars) {
    if (joken.KensakuKind1 != 0 && joken.KensakuKind1 != 1) return 0;
    if (!joken.RowsSplit) SplitSisuJokenRows(joken);
    const bool level = joken.KensakuKind1 == 1;
    int32_t start = 0, end = 0;
    TestRange(bars, start, end);
    TKensakuSisuTarget target;
    target.Bars = bars.Bars;
    target.Series = bars.Series;
    int32_t result = 0;
    for (int32_t r = 0; r < KensakuRowCount; ++r) {
        if (!joken.RowCheck[r]) continue;
        if (level ? joken.RowKeisu[r].empty() : joken.RowSisu[r] < 0) continue;
        const int32_t code = joken.RowSisu[r] + 1;
        // The level test reads the thresholds of the row being tested.
        target.Levels = level ? &joken.RowLevels[r] : nullptr;
        int32_t f = CalcKensakuSisu(index, code, level ? KensakuModeLevel : KensakuModeTurn, start,
                                    end, u, target);
        if (joken.BuySellKind == 2 && f != 1 && f != 2) f = 0;
        // With KensakuKind2 at 1 every tested row must hit, and one miss ends the test. Otherwise
        // the rows are combined by or, so 1 and 2 give 3, which RunSisuKensaku reports for neither
        // side.
        if (joken.KensakuKind2 == 1) {
            if (f == 0) return 0;
            result = f;
        } else {
            result |= f;
        }
    }
    return result;
}

void RunSisuKensaku(TKensakuFormState& form, int32_t days) {
    if (form.KensakuKind1 == 1)
        for (int32_t r = 0; r < KensakuRowCount; ++r)
            if (form.RowCheck[r] && form.RowKeisu[r].empty()) {
                ShowMessage("指数値による検索には、指数の設定が必要です。");
                return;
            }
    Settings.DispMode = 0;
    const TSumSisuOff sumOff;
    const TSisuJoken joken = SisuJokenOfForm(form);
    // Each worker tests on its own copy of the rows and its own series.
    RunKensakuScanParallel(form, TKensakuScanKind::Sisu, [&joken, days]() -> TKensakuWorkerDecide {
        // A std::function needs a copyable callable, and the series holds a unique_ptr; shared
        // pointers satisfy that and keep both objects alive as long as the worker's decision.
        auto rows = std::make_shared<TSisuJoken>(joken);
        auto series = std::make_shared<TSisuWorkerSeries>(joken);
        return [rows, series, days](const TKensakuIssueBars& issue, TKensakuDecision& decision) {
            // An issue needs more bars than search days: 5 bars with 5 days give no result.
            if (issue.Count - days <= 0) return;
            series->BeginIssue(issue.Count);
            const TSisuJokenBars bars{issue.Bars, issue.Count, series->Table.get()};
            PrepareSisuJoken(issue.Index, bars);
            // A sign seen on several of the days is one hit per side.
            bool reported[3] = {};
            for (int32_t u = 0; u < days; ++u) {
                const int32_t r = TestSisuJoken(*rows, issue.Index, u, bars);
                if ((r == 1 || r == 2) && !reported[r]) {
                    reported[r] = true;
                    decision.Results.push_back(r);
                }
            }
        };
    });
}

void InstallSisuKensaku() {
    TKensakuRunner runner;
    runner.Ready = [](TKensakuFormState& form) {
        // The first refused row ends the check, so only one message appears.
        for (int32_t r = 0; r < KensakuRowCount; ++r)
            if (form.RowCheck[r] && !CheckKeisuForBuySell(form.BuySellKind, form.RowKeisu[r])) return false;
        return true;
    };
    runner.Run = RunSisuKensaku;
    SetKensakuRunner(TKensakuRun::Sisu, std::move(runner));
}
