/*
 * Turns a width in dots into a number of bars, and that number into the range of bars to show and
 * to calculate with. CalcVisibleRange takes the count from BarsInWidth, chooses a start by chart
 * kind and by the start already in Settings, limits both ends to the loaded bars and publishes the
 * result in Settings, MainState and the caller's variables. Bars are numbered from 1, and a start
 * of 0 means that none is set. The checked arithmetic throws on overflow, and the public functions
 * turn that into 0 or false.
 */
#include "chart/chart_range.h"

#include "chart/chart_kind.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/state_queries.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/price_model.h"
#include "data/recent_period.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <cmath>
#include <string>

namespace {

constexpr int32_t ChartKindKagi = 8;
constexpr int32_t ChartKindNeri = 9;
constexpr int32_t ChartKindPandF = 10;
constexpr int32_t ChartKindLine = 3;

// Round half to even, checked into 32 bits.
int32_t RoundChecked(double x) {
    // Casting NaN or an infinity to an integer is undefined, so these are rejected first.
    if (!std::isfinite(x)) throw ERangeError("round");
    return CheckedNarrow(static_cast<int64_t>(std::nearbyint(x)));
}

// Subtracts in floating point, so extreme edges cannot overflow. A rectangle 804 wide at a pitch
// of 8 gives 100.5, rounded to 100, less 4 makes 96 bars.
int32_t BarsByRectWidth(double pitch) {
    const TRect& r = MainState.ChartRect;
    return CheckedSub(RoundChecked(CheckedFloatDiv(static_cast<double>(r.Right) - r.Left, pitch)), 4);
}

int32_t BarsInWidth(int32_t width, int32_t w) {
    if (w <= 0) w = 3;
    const int32_t mode = Settings.DispMode;
    const bool pandf = Settings.ChartKind == ChartKindPandF;
    int32_t n = 0;
    if (mode >= 5 && mode <= 7) {
        n = pandf ? Settings.PandFDNum : BarsByRectWidth(w);
    } else if (mode == 4) {
        int32_t e = RoundChecked(static_cast<double>(w) * MainState.ScaleX);
        // A small scale can round the pitch down to 0, which the division could not take.
        if (e < 1) e = 1;
        n = pandf ? Settings.PandFDNum : BarsByRectWidth(e);
    } else if (pandf) {
        n = Settings.PandFDNum <= 10 ? 100 : Settings.PandFDNum;
    } else {
        n = CheckedSub(CheckedDiv(width, w), 4);
    }
    // A negative AshiDot multiplies the count by its size: 96 bars at -2 become 192.
    if (Settings.AshiDot < 0) n = CheckedMul(n, CheckedSub(0, Settings.AshiDot));
    return n;
}

// The start when no start is set: the newest bars, the right margin o kept free, moved
// past holes. False when that start leaves nothing to show.
bool NewestStart(int32_t n, int32_t o, int32_t& start) {
    // With 500 bars loaded and 96 fitting, the start is 405, and a margin of 10 moves it to 415.
    // With 50 loaded the sum is -45, and the next line makes it 1.
    start = KabukaCount == 1 ? 1 : CheckedAdd(CheckedAdd(CheckedSub(KabukaCount, n), 1), o);
    if (start < 1 || start > MaxBarCount) start = 1;
    const TKabukaDataBlock& bars = *KabukaData;
    if (bars.Rec[start].Date.Empty()) {
        while (start < MaxBarCount && start < KabukaCount && bars.Rec[start].Close == 0.0f) ++start;
    }
    // A series of one bar passes, because its start is 1; for longer ones a start on the last bar
    // leaves nothing to draw.
    return !((start > 1 && start == KabukaCount) || start == MaxBarCount);
}

// Normally the calculation covers the shown bars. With a simulation or SignFlags[0] on it runs to
// the last loaded bar, or over the recent period that SimCalcPriod selects.
void SetCalcRange(int32_t start, int32_t end) {
    if (IsSimulationOn() || Settings.SignFlags[0]) {
        if (Settings.SimCalcPriod == 0 || Settings.SignFlags[0]) {
            MainState.CalcStartDno = start;
            MainState.CalcEndDno = KabukaCount;
        } else {
            // 0 was handled above, so this replaces a negative period, and the 3 stays in
            // Settings.
            if (Settings.SimCalcPriod < 1) Settings.SimCalcPriod = 3;
            std::string text;
            GetRecentPeriodRange(Settings.SimCalcPriod, MainState.CalcStartDno, MainState.CalcEndDno,
                                 text);
        }
    } else {
        MainState.CalcStartDno = start;
        MainState.CalcEndDno = end;
    }
}

}  // namespace

int32_t CalcBarsInWidth(int32_t width, int32_t w) {
    try {
        return BarsInWidth(width, w);
    } catch (...) {
        return 0;
    }
}

int32_t ChartBarsWidth() {
    const TMainState& m = MainState;
    // The panes then stand where the chart would, right of the graph area when it is shown.
    if (m.ChartBox.Width() == 0 && Settings.SisuPaneMode == 1) return m.SisuBox.Width() + SisuBoxShiftX;
    return m.ChartBox.Width();
}

bool CalcVisibleRange(int32_t width, int32_t& start, int32_t& end) {
    try {
        if (KabukaData == nullptr) return false;
        // References into Settings: the assignments below change the stored range itself.
        int32_t& s = Settings.RangeStartDno;
        int32_t& e = Settings.RangeEndDno;
        int32_t n = BarsInWidth(width, CandleDotWidth());
        if (Settings.DataKind == 6 && Settings.AllGengetuFlag) {
            // AshiDot 3 takes 14 bars off the count; from 10 upward nothing is taken.
            const int32_t d = CheckedSub(20, CheckedMul(2, Settings.AshiDot));
            if (d > 0) n = CheckedSub(n, d);
        }
        int32_t o = 0;
        if ((Settings.SisuPaneMode == 0 || Settings.SisuPaneMode == 2) &&
            Settings.ChartKind == ChartKindIchimoku) {
            // A period of 52 keeps 22 bars free, and one of 26 gives -4, which is raised to 10.
            o = CheckedSub(SisuPeriodTable.IchimokuPeriods[2], 30);
            if (o < 10) o = 10;
        }
        const int32_t kind = Settings.ChartKind;
        if (kind == ChartKindKagi || kind == ChartKindNeri) {
            // These two kinds ignore the width: without a start they show up to the last bar from
            // 1000 or 200 bars back, and a start that is set is kept.
            if (s == 0) {
                e = KabukaCount;
                s = KabukaCount - (kind == ChartKindKagi ? 1000 : 200);
                if (s <= 0) s = 1;
            }
        } else if (s > 0 && s < KabukaCount) {
            e = CheckedAdd(s, n);
        } else if (s == 0 || s > KabukaCount) {
            // The start goes into a local first, so a false result leaves the stored range as it
            // was.
            int32_t first = 0;
            if (!NewestStart(n, o, first)) return false;
            s = first;
            e = KabukaCount == 1 ? 1 : CheckedAdd(s, n);
        } else if (s < 0) {
            s = 1;
            e = CheckedAdd(n, 1);
        }
        // Overrides the start chosen above: 500 bars and OresenDataNum 200 give 300. A number as
        // large as the series gives 0 or less, which the next line turns into 1.
        if (kind == ChartKindLine && Settings.OresenDataNum > 0)
            s = CheckedSub(KabukaCount, Settings.OresenDataNum);
        if (s < 1 || s > KabukaCount) s = 1;
        // Also trims the end computed as start plus count: 405 + 96 = 501 becomes 500. With no
        // bars loaded the end becomes 0 and the function returns false.
        if (e < 1 || e > KabukaCount) e = KabukaCount;
        SetCalcRange(s, e);
        MainState.DispStartDno = s;
        MainState.DispEndDno = e;
        start = s;
        end = e;
        return start > 0 && end > 0;
    } catch (...) {
        return false;
    }
}
