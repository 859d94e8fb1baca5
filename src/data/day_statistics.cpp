/*
 * Each call feeds one issue into the shared RankTables and RankSum in three separate steps: the
 * rate tables, the market counts and the volume ranking. Each step has its own conditions on
 * settings, market and prices, so an issue can enter one and miss the others. Nothing is cleared
 * or saved here, and a second call for the same issue adds to the counts again.
 */
#include "data/day_statistics.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/rankings.h"

#include <cmath>
#include <exception>

namespace {

// The tables an issue enters besides 全銘柄, by its stored market.
struct TMarketTables {
    int32_t Sijo;
    TRankTableNo Up;
    TRankTableNo Dn;
};
constexpr TMarketTables kSinko[] = {
    {3, RankSinkoUp, RankSinkoDn}, {4, RankSinkoUp, RankSinkoDn}, {10, RankSinkoUp, RankSinkoDn}};
constexpr TMarketTables kSections[] = {
    {0, RankTosho1Up, RankTosho1Dn}, {3, RankJasdaqUp, RankJasdaqDn}, {6, RankTosho2Up, RankTosho2Dn}};

// 新興市場 goes by the stored market, the section tables by sectionSijo.
void EnterRateTables(int32_t code, int32_t sijo, float close, float change, double volume,
                     float rate, int32_t storedSijo, int32_t sectionSijo) {
    // A rate of 0 would go to the falling tables, so the caller filters it out.
    const bool up = rate > 0;
    const auto enter = [&](TRankTableNo upTable, TRankTableNo dnTable) {
        InsertRankingEntry(RankTables[up ? upTable : dnTable], code, sijo, close, change,
                           static_cast<float>(volume), rate);
    };
    enter(RankAllUp, RankAllDn);
    for (const TMarketTables& t : kSinko)
        if (t.Sijo == storedSijo) enter(t.Up, t.Dn);
    for (const TMarketTables& t : kSections)
        if (t.Sijo == sectionSijo) enter(t.Up, t.Dn);
}

// An unlisted issue comes with index 0, which must not be used to read the details table.
bool IsListedIndex(int32_t index) { return index >= 1 && index <= MaxMeigaraCount; }

}  // namespace

void AddDayStatistics(int32_t sijo, float close, float prevClose, double volume, int32_t code,
                      int32_t index, TDayStatsMode mode) {
    const bool local = mode == TDayStatsMode::LocalAdd;
    const double c = close, p = prevClose;
    if (Settings.RankFlag && code > 0 && c > 0 && p != 0) {
        // A previous close of 200 and a close of 210 give 10 / 200 * 100 = 5 percent.
        const float rate = static_cast<float>((c - p) / p * 100);
        if (rate != 0 && IsListedIndex(index)) {
            const int32_t stored = MeigaraInfo->Rec[index].Sijo;
            EnterRateTables(code, sijo, close, static_cast<float>(c - p), volume, rate, stored,
                            local ? sijo : stored);
        }
    }

    const bool rankCounted =
        local ? sijo >= 0 && sijo <= 8 : sijo >= 0 && sijo <= 9 && sijo != 5;
    const bool counted = (Settings.UseTorakuRatioFlag && sijo == 0) ||
                         (Settings.RankFlag && rankCounted);
    if (counted) {
        // Total also grows for an issue that traded but lacks a close or previous close. Such an
        // issue joins none of the groups below, so these need not add up to Total.
        ++RankSum.Total;
        if (volume == 0) ++RankSum.NoTrade[sijo];
        else if (c != 0 && p != 0) {
            if (c > p) ++RankSum.Up[sijo];
            else if (c < p) ++RankSum.Down[sijo];
            else ++RankSum.Same[sijo];
        }
        if (sijo == 0) {
            const double value = std::round(c / 1000 * volume);
            if (p > 0 && c > p) RankSum.UpTurnover[0] += value;
            // The test for a close above 0 keeps an issue without a close from counting as a fall.
            if (p > 0 && c > 0 && c < p) RankSum.DownTurnover[0] += value;
            ++RankSum.Issues[0];
        } else if (sijo == 3) {
            ++RankSum.Jasdaq;
            if (c != 0) ++RankSum.JasdaqTraded;
        }
    }

    if (Settings.RankFlag && (sijo == 0 || sijo == 6) && volume != 0) {
        try {
            InsertVolumeRanking(code, sijo, volume / 1000, close, static_cast<float>(c - p));
        } catch (const std::exception&) {
            // The import passes the failure on before the volume sums below are reached, but the
            // counts above have already changed. The local add goes on and still adds the volume.
            if (!local) throw;
        }
        if (sijo == 0) {
            RankSum.Tosho1Volume += volume / 1000;
            RankSum.Tosho1Value += volume / 1000 * c;
        }
    }
}
