#pragma once
// What one worker of the easy screening's scan holds for the issue under test: its bars,
// its own indicator series, its margin and company record buffers, and which indicators it
// has computed for the issue. The condition panels compute an indicator group or the price
// averages once per issue and reuse them for every day offset and line: the values do not
// depend on the offset, since every calculation runs from the start bar to the last bar.
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <memory>

struct TEasySearchWorker {
    TEasySearchWorker();

    // The issue under test: its index in the master list, its bars (1..kabukaCount) and the
    // first bar of the calculation range. Forgets what was computed or read for the last one.
    void BeginIssue(int32_t issueIndex, const TKabukaDataBlock* bars, int32_t kabukaCount,
                    int32_t startDno);

    const TKabukaDataBlock* Bars = nullptr;
    int32_t KabukaCount = 0;
    int32_t IssueIndex = 0;
    int32_t StartDno = 1;
    // The reference series of the ratio-cator test (the window's RefKabukaData), filled
    // before the scan; null while there is none.
    const TKabukaDataBlock* RefBars = nullptr;

    // Record buffers; the flags tell that they hold the issue's records.
    TSinyoRec SinyoRec{};
    bool SinyoReadFlag = false;
    TKigyoRec KigyoRec{};
    bool KigyoReadFlag = false;

    // What has been computed into the series for the issue: the six price averages, and
    // bit k for indicator pane kind k. A caller that fills the series itself sets them.
    bool AveragesDone = false;
    uint32_t KindsDone = 0;
    // Indicator groups and average sets computed since the worker was made.
    int32_t CalcRuns = 0;

    // Slot n (0..96) of the worker's own series table.
    TSisuSeries& Slot(int32_t n);
    // Price average k (1..6).
    TSisuSeries& Average(int32_t k);
    // Bar i of the issue; an index outside 0..12000 (or no bars) raises ERangeError.
    const TKabukaRec& Bar(int32_t i) const;

    // Computes the six price averages unless done for the issue.
    void EnsureAverages();
    // Computes indicator pane kind 1..31 unless done for the issue (the two-average index
    // and the rate of change of the averages after the averages).
    void EnsureKind(int32_t kind);
    // Result series n (1..5) of kind; a kind without that series raises a fault.
    TSisuSeries& KindSeries(int32_t kind, int32_t n);

private:
    std::unique_ptr<TSisuSeriesTable> series_;
    float idoRateOut_ = 0;
};
