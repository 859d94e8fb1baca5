/*
 * Computes "YYMM" period texts and moves whole slots along the chains of the record buffers. A
 * slot travels from the newer chain's slot 4 down to slot 1, then into slot 6 of the older chain,
 * and is lost after slot 1 there. ShiftKessanPeriods rolls the parent and consolidated chains
 * together, so that their slot numbers keep naming the same years.
 */
#include "company/kessan_periods.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "state/main_state.h"

#include <cstring>

namespace {

std::string_view YearChars(const TKessanSlot& slot) { return slot.Kessanki.View().substr(0, 2); }

std::string_view MonthChars(const TKessanSlot& slot) {
    const std::string_view period = slot.Kessanki.View();
    // The length test is needed because substr throws when the text has fewer than two characters.
    return period.size() > 2 ? period.substr(2, 2) : std::string_view();
}

// Moves slots 2..4 one place down and makes slot 4 a fresh closed period.
void RollClosedPeriods(TKessanSlots& chain, const std::string& period, int16_t kind) {
    // Runs upwards so that each slot is read before it is overwritten. The content of slot 1 is
    // gone afterwards, so callers push it into the older chain first.
    for (int32_t k = 1; k <= 3; ++k) chain[k] = chain[k + 1];
    ClearKessanSlot(chain[4]);
    chain[4].Kessanki = period;
    chain[4].Shubetu = kind;
}

}  // namespace

std::string KessanYearText(int32_t year) { return FloatToZeroFixedText(2, 0, static_cast<float>(year)); }

std::string NextYearPeriod(const TKessanSlot& slot) {
    // Handled apart because KessanYearText does not wrap, and 100 would not fit two digits.
    if (YearChars(slot) == "99") return "00" + std::string(MonthChars(slot));
    return KessanYearText(TextToInt(YearChars(slot)) + 1) + std::string(MonthChars(slot));
}

std::string PrevYearPeriod(const TKessanSlot& slot) {
    if (YearChars(slot) == "00") return "99" + std::string(MonthChars(slot));
    return KessanYearText(TextToInt(YearChars(slot)) - 1) + std::string(MonthChars(slot));
}

void PushIntoOlderChain(TKessanSlots& older, const TKessanSlot& leaving) {
    for (int32_t k = 1; k <= 5; ++k) older[k] = older[k + 1];
    older[6] = leaving;
}

// Works only while the slot is a plain record; a member that owns memory would be destroyed by it.
void ClearKessanSlot(TKessanSlot& slot) { std::memset(&slot, 0, sizeof slot); }

void LabelRecentPeriods(TKessanSlots& chain, int32_t year, std::string_view monthText) {
    for (int32_t k = 1; k <= 4; ++k) chain[k].Kessanki = KessanYearText(year - 5 + k) + std::string(monthText);
    chain[5].Kessanki = KessanYearText(year) + std::string(monthText);
    chain[6].Kessanki = chain[5].Kessanki;
}

void LabelOlderPeriods(TKessanSlots& chain, int32_t firstYear, std::string_view monthText) {
    for (int32_t k = 1; k <= 6; ++k)
        chain[k].Kessanki = KessanYearText(firstYear - 7 + k) + std::string(monthText);
}

void ShiftKessanPeriods(int32_t kind, std::string_view flag) {
    if (kind != 1 && kind != 4) return;
    TKessanSlots& tandoku = KigyoRec.Tandoku;
    TKessanSlots& renketu = KigyoRec.Renketu;
    // Both bases take year and month from parent forecast 1, whatever label the consolidated
    // forecast has.
    const int32_t year = TextToInt(YearChars(tandoku[5]));
    const std::string month(MonthChars(tandoku[5]));

    if (MainState.Kigyo2DataOpen) PushIntoOlderChain(Kigyo2Rec.Slots, tandoku[1]);
    if (MainState.Kigyo3DataOpen) PushIntoOlderChain(Kigyo3Rec.Slots, renketu[1]);
    const std::string closed = KessanYearText(year) + month;
    // With forecast 1 at "2503", the former T4 "2403" moves to T3 and T4 becomes an empty "2503".
    RollClosedPeriods(tandoku, closed, 0);
    RollClosedPeriods(renketu, closed, 4);

    // After kind 1, slots 4 and 5 bear the same period, by which MergeParentClosed recognises the
    // stale forecast.
    if (kind != 4) return;
    const std::string forecast = KessanYearText(year == 99 ? 0 : year + 1) + month;
    for (int32_t k = 5; k <= 6; ++k) {
        // Clearing comes first, since it would wipe the period and kind set below.
        if (flag == "Y") ClearKessanSlot(tandoku[k]);
        tandoku[k].Kessanki = forecast;
        tandoku[k].Shubetu = 1;
    }
}
