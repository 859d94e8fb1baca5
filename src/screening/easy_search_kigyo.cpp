/*
 * Tests a company's ordinary profits, per-share figures and equity against the limits typed in the
 * panel. CheckKigyoJoken makes sure the worker holds a company record, has Figures pick the
 * numbers of the chosen basis and lets KigyoBox judge each checked box until one fails. The record
 * stays in the worker's buffer, where KigyoReadFlag marks it as usable for later callers.
 */
#include "screening/easy_search_kigyo.h"

#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "platform/faults.h"
#include "screening/easy_search_panel.h"

#include <cstdint>
#include <limits>

namespace {

struct TKigyoFigures {
    int32_t P2;  // ordinary profit of the period before last
    int32_t P1;  // of the last period
    int32_t C;   // of the current period, forecast
    double E;    // earnings per share
    double D;    // dividend per share
    int32_t Q;   // shareholders' equity
};

TKigyoFigures Figures(const TKigyoRec& rec, int32_t basis) {
    const TKessanSlots& block = KigyoBasisSlots(rec, basis);
    // Equity comes from the record itself and not from the block, so box 7 divides by the same
    // value on both bases.
    return {block[KigyoBeforeLastSlot].Keijo, block[KigyoLastSlot].Keijo, block[KigyoForecastSlot].Keijo,
            block[KigyoForecastSlot].Hitokabueki.Value(), block[KigyoForecastSlot].Haito.Value(),
            rec.KabunusiSihon};
}

TBoxOutcome KigyoBox(const TKensaku2Conditions& c, const TEasySearchWorker& w, const TKigyoFigures& f,
                     int32_t box) {
    switch (box) {
    case 1: {
        const int32_t x = TextToInt(c.kigyo1Rate);
        if (x == 0 || f.P1 == 0) return TBoxOutcome::Skip;
        // Multiplied in 64 bits so that the range test sees the true product: rate 10 and last
        // profit 2000 give 220000, so the forecast must exceed 2200. A last profit of 20000000
        // gives 2200000000, which throws and leaves the panel unmet.
        const int64_t product = (static_cast<int64_t>(x) + 100) * f.P1;
        if (product < std::numeric_limits<int32_t>::min() || product > std::numeric_limits<int32_t>::max())
            throw EIntOverflow();
        return PassIf(f.C > static_cast<double>(product) / 100);
    }
    case 2: return PassIf(f.P1 < 0 && f.C > 0);
    case 3: return PassIf(f.P2 < f.P1 && f.P1 < f.C);
    case 4: {
        // Zero earnings give a ratio of 0, which the test for a positive ratio then fails, as it
        // does a negative one.
        const double per = f.E == 0 ? 0 : w.Bar(w.KabukaCount).Close / f.E;
        return PassIf(per > 0 && per <= TextToFloat(c.kigyo4Rate));
    }
    case 5: return PassIf(f.E >= TextToFloat(c.kigyo5Rate));
    case 6: return PassIf(f.D >= TextToFloat(c.kigyo6Rate));
    case 7:
        if (f.Q <= 0) return TBoxOutcome::Skip;
        return PassIf(static_cast<double>(f.C) / f.Q * 100 >= TextToFloat(c.kigyo7Rate));
    case 8: return PassIf(f.C < 0);
    default: return PassIf(f.P1 <= 0 && f.C < 0);  // 9
    }
}

}  // namespace

const TKessanSlots& KigyoBasisSlots(const TKigyoRec& rec, int32_t tandokurenketu) {
    return tandokurenketu == 1 ? rec.Renketu : rec.Tandoku;
}

bool ReadKigyoRecord(TEasySearchWorker& w) {
    // Cleared before any early return, so a failed read cannot leave an earlier issue's record
    // marked as current.
    w.KigyoReadFlag = false;
    if (MeigaraInfo == nullptr || w.IssueIndex < 1 || w.IssueIndex > MaxMeigaraCount) return false;
    if (MeigaraInfo->Rec[w.IssueIndex].KigyoRecNo < 1) return false;
    w.KigyoReadFlag = ReadKigyoRecordInto(w.IssueIndex, w.KigyoRec);
    return w.KigyoReadFlag;
}

bool CheckKigyoJoken(const TKensaku2Conditions& c, TEasySearchWorker& w) {
    try {
        if (!w.KigyoReadFlag && !ReadKigyoRecord(w)) return false;
        const TKigyoFigures f = Figures(w.KigyoRec, c.tandokurenketu);
        TPanelVerdict verdict;
        for (int32_t box = 1; box <= 9; ++box)
            if (c.chkKigyo[box] && !verdict.Add(KigyoBox(c, w, f, box))) return false;
        return verdict.Result();
    } catch (...) {
        return false;
    }
}
