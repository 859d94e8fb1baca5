/*
 * Finds the rights-off record for a marked bar and rescales that bar and those before it. The
 * bar's date picks the record from the text list in MainState, its kind and rate give a price and
 * a volume factor, and one loop applies them in place. Nothing marks the bars as moved, so a
 * second call for the same rights-off scales them twice.
 */
#include "data/kenri_adjust.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// How one rights-off moves the bars before it.
struct TKenriScale {
    double PriceFactor = 1.0;
    bool PriceDivides = false;  // else multiplies
    double VolumeFactor = 1.0;
    bool VolumeDivides = false;
    bool VolumeAlways = false;  // moves even without the volume option
};

TKenriScale ScaleOf(int32_t kind, int32_t r) {
    const double rate = r;
    TKenriScale scale;
    if (kind == 2) {
        // The division is in integers, so the factor is whole: a rate of 950 gives 9 + 1 = 10,
        // which multiplies prices and divides volumes.
        const double f = r / 100 + 1;
        return {f, false, f, true, true};
    }
    if (kind == 1 || kind == 3) {
        // A split 1:a is written as (a - 1) x 100, so one factor serves every band and
        // all four prices of a bar move alike.
        scale.PriceFactor = r < 1000 ? (rate + 100.0) / 100.0 : rate / 100.0 + 1.0;
        // A rate of 100 gives factor 2: a price of 1000 becomes 500 and the volume doubles.
        scale.PriceDivides = true;
        scale.VolumeFactor = rate / 100.0 + 1.0;
        return scale;
    }
    // Kind 4, a reduction.
    if (r < 1000) {
        // A rate of 100 gives factor 2, here doubling prices and halving volumes.
        scale.PriceFactor = (rate + 100.0) / 100.0;
        scale.VolumeFactor = rate / 100.0 + 1.0;
    } else {
        scale.PriceFactor = rate / 100.0 + 10.0;
        scale.VolumeFactor = scale.PriceFactor;
    }
    scale.VolumeDivides = true;
    return scale;
}

// A moved price keeps a whole value; a fraction rounds halves up.
float ScalePrice(float price, const TKenriScale& scale) {
    const double moved = scale.PriceDivides ? price / scale.PriceFactor : price * scale.PriceFactor;
    // Narrowing to float first lets a result that is off a whole number only by double rounding
    // pass the test below unchanged. A price of 1001 divided by 2 gives 500.5, which becomes 501.
    const float single = static_cast<float>(moved);
    if (single == std::trunc(single)) return single;
    return static_cast<float>(std::trunc(static_cast<double>(single) + 0.5));
}

}  // namespace

bool FindKenriRecord(int32_t issue, std::string_view barDate, TFieldTable& fields) {
    try {
        const std::string_view date = barDate.substr(0, 10);
        // A bar without a rights-off has an empty date and ends here.
        if (issue < 1 || issue > MaxMeigaraCount || !MeigaraList || date.empty()) return false;
        const std::string records =
            MainState.KenriList.Values(NumToText(static_cast<float>(MeigaraList->Rec[issue].Code)));
        auto list = std::make_unique<TFieldTable>();
        const int32_t count = SplitFields(',', records, *list);
        if (count == 0) return false;

        // "240328" becomes "20240328" and "991227" becomes "19991227"; the match below compares
        // whole texts.
        const std::string key = (TextToInt(date.substr(0, 2)) < 51 ? "20" : "19") + std::string(date);
        auto record = std::make_unique<TFieldTable>();
        for (int32_t i = 1; i <= count; ++i) {
            SplitFields(':', (*list)[i], *record);
            if ((*record)[1] == key) {
                // Records are split into a scratch table and copied only on a match, which leaves
                // the caller's fields alone otherwise. If a date occurs twice, the first record
                // wins.
                fields = *record;
                return true;
            }
        }
        return false;
    } catch (...) {
        return false;
    }
}

void AdjustKabukaRecsForKenri(int32_t issue, int32_t n, int32_t count, TKabukaRec* bars,
                              int32_t lastBar, int32_t base, int32_t idoKind) {
    const int64_t marked = static_cast<int64_t>(n) - 1;
    if (!bars || marked < 1 || marked > lastBar) return;
    auto fields = std::make_unique<TFieldTable>();
    if (!FindKenriRecord(issue, bars[marked].KenriDate.View(), *fields)) return;
    const int32_t kind = TextToInt((*fields)[2]);
    // Other kinds must stop here, because ScaleOf treats whatever is not 1, 2 or 3 as a reduction.
    if (kind < 1 || kind > 4 || !(TextToFloat((*fields)[3]) > 0.0f)) return;

    // With n 200 and count 75 the bars 125..199 move; with idoKind 4 and base 100 the start is 25.
    const int64_t first =
        std::max<int64_t>((idoKind == 4 ? static_cast<int64_t>(base) : n) - count, 1);
    if (first > marked) return;

    const TKenriScale scale = ScaleOf(kind, TextToInt((*fields)[3]));
    const bool moveVolume = scale.VolumeAlways || MainState.mnHeikatuKenriDeki;
    for (int64_t j = marked; j >= first; --j) {
        TKabukaRec& bar = bars[j];
        bar.Open = ScalePrice(bar.Open, scale);
        bar.High = ScalePrice(bar.High, scale);
        bar.Low = ScalePrice(bar.Low, scale);
        bar.Close = ScalePrice(bar.Close, scale);
        if (moveVolume) {
            // Unlike prices, volumes keep their fractions.
            const double volume = bar.Dekidaka;
            bar.Dekidaka = static_cast<float>(scale.VolumeDivides ? volume / scale.VolumeFactor
                                                                   : volume * scale.VolumeFactor);
        }
    }
}
