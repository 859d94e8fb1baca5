#include "screening/easy_search_worker.h"

#include "indicators/kabuka_ido_draw.h"
#include "indicators/sisu_kinds.h"
#include "platform/faults.h"

namespace {

constexpr int32_t TwoAverageKind = 9;    // the two-average index reads the averages
constexpr int32_t IdoRateKind = 22;      // so does the rate of change of the averages

// Slot of result series n (1..5) of a kind in a series table; -1 when it has none.
int32_t KindSlot(int32_t kind, int32_t n) {
    if (kind >= FirstUserSisuKind && kind <= LastUserSisuKind)
        return n >= 1 && n <= 5 ? UserSisuDataSlot + UserSisuSlot(kind - FirstUserSisuKind + 1, n) : -1;
    const TSisuKindInfo& info = SisuKindInfo(kind);
    if (n >= 1 && n <= 3) return info.SeriesSlots[n - 1];
    if (n == 4 || n == 5) return info.MoreSlots[n - 4];
    return -1;
}

// Whether two kinds write a result slot in common (DMI's two modes, MACD and its signal).
bool SharesSlot(int32_t a, int32_t b) {
    for (int32_t n = 1; n <= 5; ++n)
        for (int32_t m = 1; m <= 5; ++m)
            if (KindSlot(a, n) >= 0 && KindSlot(a, n) == KindSlot(b, m)) return true;
    return false;
}

}  // namespace

TEasySearchWorker::TEasySearchWorker() : series_(std::make_unique<TSisuSeriesTable>()) {}

void TEasySearchWorker::BeginIssue(int32_t issueIndex, const TKabukaDataBlock* bars,
                                   int32_t kabukaCount, int32_t startDno) {
    IssueIndex = issueIndex;
    Bars = bars;
    KabukaCount = kabukaCount;
    StartDno = startDno;
    SinyoReadFlag = false;
    KigyoReadFlag = false;
    AveragesDone = false;
    KindsDone = 0;
}

TSisuSeries& TEasySearchWorker::Slot(int32_t n) {
    return series_->Slot[CheckedIndex(n, 0, SisuSeriesSlotCount - 1)];
}

TSisuSeries& TEasySearchWorker::Average(int32_t k) {
    return Slot(KabukaIdoSeriesSlot1 + static_cast<int32_t>(CheckedIndex(k, 1, 6)) - 1);
}

const TKabukaRec& TEasySearchWorker::Bar(int32_t i) const {
    if (Bars == nullptr) throw ERangeError();
    return Bars->Rec[CheckedIndex(i, 0, MaxBarCount)];
}

void TEasySearchWorker::EnsureAverages() {
    if (AveragesDone) return;
    TKabukaIdoArgs args = KabukaIdoGlobalArgs(StartDno, KabukaCount, SisuDrawSeriesFill, nullptr);
    args.Bars = Bars;
    args.IssueIndex = IssueIndex;
    for (int32_t k = 1; k <= KabukaIdoLineCount; ++k) {
        args.Series[k - 1] = &Average(k);
        Average(k).Clear();
    }
    args.ParabolicPos = &Slot(ParabolicPosSeriesSlot);
    if (Bars != nullptr) DispKabukaIdo(args);
    ++CalcRuns;
    AveragesDone = true;
}

void TEasySearchWorker::EnsureKind(int32_t kind) {
    if (kind < 1 || kind > SisuKindCount) throw ERangeError();
    const uint32_t bit = 1u << kind;
    if ((KindsDone & bit) != 0) return;
    if (kind == TwoAverageKind || kind == IdoRateKind) EnsureAverages();

    TSisuPaneArgs args = SisuKindArgs(kind, StartDno, KabukaCount, SisuDrawSeriesFill, nullptr);
    args.Bars = Bars;
    args.IssueIndex = IssueIndex;
    TSisuSeries** const results[5] = {&args.Series1, &args.Series2, &args.Series3, &args.Series4,
                                      &args.Series5};
    for (int32_t n = 1; n <= 5; ++n) {
        const int32_t slot = KindSlot(kind, n);
        *results[n - 1] = slot >= 0 ? &Slot(slot) : nullptr;
        if (slot >= 0) Slot(slot).Clear();
    }
    for (int32_t k = 0; k < 3; ++k) args.IdoSeries[k] = &Average(k + 1);
    args.OutValue = &idoRateOut_;
    // A kind that shares a result slot is overwritten. This one is marked before the call:
    // a fault leaves what was computed, and computing again would give the same.
    for (int32_t other = 1; other <= SisuKindCount; ++other)
        if (other != kind && (KindsDone & (1u << other)) != 0 && SharesSlot(kind, other))
            KindsDone &= ~(1u << other);
    KindsDone |= bit;
    ++CalcRuns;
    if (Bars != nullptr) CallSisuEntry(kind, args);
}

TSisuSeries& TEasySearchWorker::KindSeries(int32_t kind, int32_t n) {
    const int32_t slot = KindSlot(kind, n);
    if (slot < 0) throw EQuelbaFault(TFaultClass::Other, "no result series");
    return Slot(slot);
}
