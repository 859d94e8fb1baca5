/*
 * Draws a random issue and a random stretch of its price history for virtual trading, and finds
 * the record at which an earlier session goes on. PickKasoMeigara gathers the candidates once and
 * lets TryIssue load one after another until a series is long enough and its window moves enough.
 * Both the draw and the resumption write to the shared KasoTradeState, so a caller that merely
 * wants to probe must save and restore it. Random numbers go through KasoRandom, which prefers an
 * installed source to the built-in generator.
 */
#include "pages/kaso_issue_pick.h"

#include "chart/chart_range.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/state_queries.h"
#include "platform/message_handler.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t FirstCandidate = 10;
constexpr int32_t LastCandidate = 3499;
constexpr int MaxFailures = 10;
constexpr int8_t MarketTosho1 = 0;
constexpr int8_t MarketTosho2 = 6;
constexpr double MinSwing = 1.5;

TKasoRandom& InstalledRandom() {
    // Created on first use, so a source can be installed at any point of program start. While it
    // is empty, KasoRandom falls back to the built-in generator.
    static TKasoRandom random;
    return random;
}

int32_t BuiltInRandom(int32_t lo, int32_t hi) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int32_t>(lo, hi)(engine);
}

// The usable Tokyo issues the draw chooses from, so that a list without any gives up at
// once instead of drawing for ever.
std::vector<int32_t> Candidates() {
    std::vector<int32_t> list;
    if (MeigaraList == nullptr || MeigaraInfo == nullptr) return list;
    // The smallest limit wins: with 2000 issues in the list the loop ends at 2000, not at 3499.
    const int32_t last = std::min({LastCandidate, MeigaraCount, static_cast<int32_t>(MaxMeigaraCount)});
    for (int32_t n = FirstCandidate; n <= last; ++n) {
        const int8_t market = MeigaraInfo->Rec[n].Sijo;
        if ((market == MarketTosho1 || market == MarketTosho2) && IsMeigaraUsable(n)) list.push_back(n);
    }
    return list;
}

bool Daily() { return Settings.AshiKind == 0; }
bool Weekly() { return Settings.AshiKind == 1; }

// Enough bars for the period, a live last bar and a price the share table can trade.
bool SeriesQualifies(int32_t n) {
    // The minimum lengths keep the later draw of an end point valid: 1001 daily bars leave 800 end
    // points, 501 weekly bars leave 400. Other bar periods do not qualify. The test against
    // MaxBarCount must precede the access to Rec[n].
    if (!((Daily() && n > 1000) || (Weekly() && n > 500)) || n > MaxBarCount) return false;
    const TKabukaRec& last = KabukaData->Rec[n];
    return last.Dekidaka > 1 && last.Close >= 200 && last.Close < 100000;
}

// The shown window swings: its highest close over its lowest close above 0.
bool WindowSwings(int32_t start, int32_t end) {
    float high = 0, low = 0;
    for (int32_t i = std::max(start, 1); i <= std::min(end, KabukaCount); ++i) {
        const float c = KabukaData->Rec[i].Close;
        high = std::max(high, c);
        // A low of 0 means none found yet, and closes of 0 are passed over. A high of 300 over a
        // low of 190 gives about 1.58 and qualifies; over 200 it gives exactly 1.5 and does not.
        if (c > 0 && (low == 0 || c < low)) low = c;
    }
    return low > 0 && static_cast<double>(high) / low > MinSwing;
}

TKasoTradeRec* CurrentRecord() {
    const int32_t no = KasoTradeState.NowDno;
    return no >= 1 && no <= KasoTradeRecordCount ? &KasoTradeState.Trades[no] : nullptr;
}

// Loads issue n and sets the current record's range to a random point of it; true when
// issue and window qualify.
bool TryIssue(int32_t n) {
    TKasoTradeState& k = KasoTradeState;
    const int32_t code = MeigaraList->Rec[n].Code;
    // Code and range are written before the issue has proved suitable. A failed try leaves them
    // behind until the next try overwrites them.
    k.NowCode = code;
    if (k.NowDno < 1) k.NowDno = 1;
    TKasoTradeRec* rec = CurrentRecord();  // none while the table is full
    if (rec != nullptr) rec->Code = code;
    bool ok = false;
    const int32_t count = LoadKabukaData(1, std::string(), n, ok);
    if (KabukaData == nullptr || !SeriesQualifies(count)) return false;
    // Uniform over the start points that leave bars to trade after them.
    const int32_t lastEnd = Daily() ? count - 201 : count - 101;
    const int32_t e = KasoRandom(1, lastEnd);
    const int32_t w = CalcBarsInWidth(MainState.ChartBox.Width(), Settings.AshiDot);
    // The window keeps its full width at the left edge. With a width of 120, an end of 600 gives
    // 480 to 600, while an end of 50 gives 1 to 121.
    const int32_t start = std::max(e - w, 1);
    const int32_t end = start + w;
    if (rec != nullptr) {
        rec->StartDno = start;
        rec->EndDno = end;
    }
    return WindowSwings(start, end);
}

}  // namespace

void SetKasoRandom(TKasoRandom random) { InstalledRandom() = std::move(random); }

int32_t KasoRandom(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    const TKasoRandom& random = InstalledRandom();
    // The clamp also covers an installed source that strays from the range, since results are used
    // as indexes.
    return std::clamp(random ? random(lo, hi) : BuiltInRandom(lo, hi), lo, hi);
}

int32_t PickKasoMeigara() {
    const std::vector<int32_t> candidates = Candidates();
    for (int failures = 0; !candidates.empty() && failures < MaxFailures; ++failures) {
        // Drawn with replacement: the same issue can come up again and then counts as a further
        // failure.
        const int32_t n = candidates[KasoRandom(0, static_cast<int32_t>(candidates.size()) - 1)];
        if (TryIssue(n)) return n;
    }
    ShowMessage("仮想モードにはデータが不足です。\r\nQ01-Q32のデータがあるか確認して下さい。");
    return 0;
}

int32_t KasoAshiCode() { return Daily() ? 1 : 2; }

bool KasoRecordOffPeriod(int32_t recordNo) {
    if (recordNo < 1 || recordNo > KasoTradeRecordCount) return false;
    const int32_t ashi = KasoTradeState.Trades[recordNo].AshiCode;
    // A record that has no period code yet is not off period, whatever the chart shows.
    return (ashi == 1 && !Daily()) || (ashi == 2 && !Weekly());
}

int32_t FindLastKasoRecord() {
    TKasoTradeState& k = KasoTradeState;
    // With an empty table the scan leaves this at 1, so the first record becomes the current one.
    int32_t a = 1;
    for (int32_t n = KasoTradeRecordCount; n >= 1; --n)
        if (k.Trades[n].Code != 0) {
            a = n;
            break;
        }
    if (KasoRecordOffPeriod(a)) {
        const TKasoTradeRec& r = k.Trades[a];
        const bool closed = r.BuyPrice != 0 && r.SellPrice != 0;
        // A closed trade of the other period is kept and the next record is used; an open one is
        // wiped in place. After the table's last record this leads one past its end, which is why
        // the bound is tested again below.
        if (closed) {
            a = a + 1;
            k.NowDno = a;
        }
        if (a <= KasoTradeRecordCount) k.Trades[a] = TKasoTradeRec{};
        k.NowCode = 0;
    }
    if (a > KasoTradeRecordCount) {
        k.NowCode = 0;
        return 0;
    }
    k.NowCode = k.Trades[a].Code;
    k.NowDno = a;
    int32_t index = 0;
    // An issue that is no longer in the list counts as none, and the caller then has to draw a new
    // one.
    if (k.NowCode != 0 && MeigaraCodeToIndex(std::to_string(k.NowCode), index) && index > 0) return index;
    k.NowCode = 0;
    return 0;
}
