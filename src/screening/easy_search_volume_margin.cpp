/*
 * Judges the volume and margin panels of the easy screening for the worker's issue. Each panel
 * feeds its checked boxes to a TPanelVerdict, stops with false as soon as Add refuses one, and
 * otherwise returns Result. Faults raised on the way are caught at the panel and count as not
 * passed, so one issue with too little data does not end the scan.
 */
#include "screening/easy_search_volume_margin.h"

#include "core/text_parse.h"
#include "platform/faults.h"
#include "screening/easy_search_panel.h"

#include <cstring>

namespace {

TBoxOutcome AverageVolumeBox(const TKensaku2Conditions& c, const TEasySearchWorker& w, int32_t t,
                             int32_t side) {
    const int32_t n = TextToInt(c.Deki1Ido);
    const double x = TextToFloat(c.Deki1Rate);
    if (n <= 0) throw EQuelbaFault(TFaultClass::DivByZero, "no days");
    // Needed because Bar accepts index 0, which lies before the issue's first bar.
    if (t - n < 1) throw ERangeError();
    // The window is the n bars before the test bar, which is left out: t = 100 and n = 5 average
    // bars 95..99.
    double sum = 0;
    for (int32_t i = t - n; i <= t - 1; ++i) sum += w.Bar(i).Dekidaka;
    const double average = sum / n;
    const double volume = w.Bar(t).Dekidaka;
    switch (side) {
    // With an average of 1000 and a rate of 20, buy needs at least 1200 and sell at most 800.
    case EasySearchBuy: return PassIf(volume >= average * (100 + x) / 100);
    case EasySearchSell: return PassIf(volume <= average * (100 - x) / 100);
    default: return TBoxOutcome::Skip;
    }
}

TBoxOutcome SharesBox(const TKensaku2Conditions& c, const TEasySearchWorker& w, int32_t t, int32_t side) {
    // The edit counts in units of 10,000 shares: "5" means 50000.
    const double shares = static_cast<double>(TextToFloat(c.Deki2Rate)) * 10000;
    const double volume = w.Bar(t).Dekidaka;
    switch (side) {
    case EasySearchBuy: return PassIf(volume >= shares);
    case EasySearchSell: return PassIf(volume <= shares);
    default: return TBoxOutcome::Skip;
    }
}

}  // namespace

bool CheckDekidakaJoken(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t back) {
    try {
        const int32_t t = w.KabukaCount - back;
        TPanelVerdict verdict;
        if (c.chkDeki1 && !verdict.Add(AverageVolumeBox(c, w, t, c.BuySell))) return false;
        if (c.chkDeki2 && !verdict.Add(SharesBox(c, w, t, c.BuySell))) return false;
        return verdict.Result();
    } catch (...) {
        return false;
    }
}

void ReadEasySearchSinyo(TEasySearchWorker& w) {
    if (w.SinyoReadFlag) return;
    ReadSinyoRecordInto(w.IssueIndex, w.SinyoRec);
    // Set after the read, so a read that throws is tried again at the next call. BeginIssue clears
    // the flag for the next issue.
    w.SinyoReadFlag = true;
}

bool CheckSinyoJoken(const TKensaku2Conditions& c, TEasySearchWorker& w) {
    try {
        ReadEasySearchSinyo(w);
        const TSinyoEntry& latest = w.SinyoRec.Entries[100];
        const double sell = latest.UriZan;
        const double buy = latest.KaiZan;
        TPanelVerdict verdict;
        // Box 1 at or above its rate, box 2 at or below; a rate of 0 skips the box, and no
        // buy balance ends the panel with what it has.
        const struct {
            bool Checked;
            const std::string& Rate;
            bool AtLeast;
        } boxes[] = {{c.chkSinyo1, c.sinyo1Rate, true}, {c.chkSinyo2, c.Sinyo2Rate, false}};
        for (const auto& box : boxes) {
            if (!box.Checked) continue;
            const double x = TextToFloat(box.Rate);
            if (x == 0) continue;
            // Leaves the loop before the division, so the second box is not judged either.
            if (buy == 0) break;
            // 3000 sold against 1500 bought gives 2: a rate of 1.5 passes box 1 and fails box 2.
            const double ratio = sell / buy;
            if (!verdict.Add(PassIf(box.AtLeast ? ratio >= x : ratio <= x))) return false;
        }
        return verdict.Result();
    } catch (...) {
        return false;
    }
}
