/*
 * Merges one split earnings line into the buffers KigyoRec, Kigyo2Rec and Kigyo3Rec, without
 * writing a file. MergeKessanLine works in a fixed order: it completes the period labels, rolls
 * the chain if a later closed year has come, copies the parent labels to the consolidated slots,
 * and only then looks for the slot that bears the line's year. The branch for the line's kind
 * stores the figures through FillKessanSlot. The open flags in MainState decide whether the older
 * chains take part.
 */
#include "company/kessan_merge.h"

#include "company/kessan_periods.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "platform/faults.h"
#include "state/main_state.h"

namespace {

// A start beyond the text gives an empty part, where substr alone would throw, so short dates and
// periods can be cut without a length check.
std::string_view Part(std::string_view text, std::size_t pos, std::size_t count) {
    return pos < text.size() ? text.substr(pos, count) : std::string_view();
}

bool HasPeriod(const TKessanSlot& slot) { return !slot.Kessanki.Empty(); }

// The year key of a slot: the first two characters of its trimmed period.
std::string YearKey(const TKessanSlot& slot) { return std::string(Part(TrimBlanks(slot.Kessanki.View()), 0, 2)); }

// Clears a forecast slot of both bases and labels the parent one.
void RenewForecast(int32_t k, const std::string& period) {
    ClearKessanSlot(KigyoRec.Tandoku[k]);
    ClearKessanSlot(KigyoRec.Renketu[k]);
    // Set last, because the clearing also zeroes the period. The consolidated slot stays
    // unlabelled until MergeKessanLine copies the parent periods again.
    KigyoRec.Tandoku[k].Kessanki = period;
}

// The closed-period slot that a target key names: slots 1..4 of the newer chain for keys
// 1..4, of the older chain for keys 11..16; none for the forecasts or no key.
TKessanSlot* SlotOfKey(int32_t key, TKessanSlots& recent, TKessanSlots& older) {
    if (key >= 1 && key <= 4) return &recent[key];
    if (key >= 11 && key <= 16) return &older[key - 10];
    return nullptr;
}

// A closed parent year that lies between the years of T3 and T4: the older periods move
// one place back so that T3 takes the line; returns the new target (3).
int32_t OpenGapBeforeLatest() {
    TKessanSlots& t = KigyoRec.Tandoku;
    TKessanSlots& r = KigyoRec.Renketu;
    // Slot 1 has to reach the older chain before the next lines overwrite it. With T3 "2203", T4
    // "2403" and a line for 2023, the 2022 figures move to T2 and T3 is labelled "2303".
    if (MainState.Kigyo2DataOpen) PushIntoOlderChain(Kigyo2Rec.Slots, t[1]);
    if (MainState.Kigyo3DataOpen) PushIntoOlderChain(Kigyo3Rec.Slots, r[1]);
    t[1] = t[2];
    t[2] = t[3];
    r[1] = r[2];
    r[2] = r[3];
    t[3].Kessanki = PrevYearPeriod(t[4]);
    return 3;
}

// The full year of a key for the gap rule: below 81 is 20xx.
int32_t GapRuleYear(const std::string& key) {
    const int32_t y = TextToInt(key);
    return y < 81 ? 2000 + y : 1900 + y;
}

void MergeParentClosed(int32_t target, const std::array<std::string, 17>& keys, int32_t lineYear,
                       const TKessanFields& fields) {
    TKessanSlots& t = KigyoRec.Tandoku;
    // Both comparisons are strict, so a line for the year of T3 or T4 itself keeps the target
    // found by the caller.
    if (GapRuleYear(keys[3]) < lineYear && lineYear < GapRuleYear(keys[4])) target = OpenGapBeforeLatest();
    // A target of 0 gives no slot, and the figures of such a line are dropped.
    if (TKessanSlot* slot = SlotOfKey(target, t, Kigyo2Rec.Slots)) FillKessanSlot(*slot, fields);
    // A forecast for the period that is now closed is stale and moves on a year: T4 "2403" and T5
    // "2403" make T5 an empty "2503". After a roll by ShiftKessanPeriods this is the normal case,
    // since T4 then bears the label of T5.
    for (int32_t k = 5; k <= 6; ++k)
        if (t[4].Kessanki.View() == t[k].Kessanki.View()) RenewForecast(k, NextYearPeriod(t[4]));
}

void MergeParentForecast(int32_t lineYear, const TKessanFields& fields) {
    TKessanSlots& t = KigyoRec.Tandoku;
    // A forecast issued before the latest closed period ended is out of date: with T4 "2403" the
    // limit is "240330", so one dated "240210" is renewed. The test for an empty date is needed
    // because an empty text reads as the year 2000 and would count as early.
    if (!t[5].HakkoDate.Empty() && DateTextBefore(t[4].Kessanki.Str() + "30", t[5].HakkoDate.View()))
        RenewForecast(5, NextYearPeriod(t[4]));
    if (!t[6].HakkoDate.Empty() &&
        (!t[5].HakkoDate.Empty() || DateTextBefore(t[5].HakkoDate.View(), t[6].HakkoDate.View()))) {
        const std::string period =
            Part(t[4].Kessanki.View(), 0, 2) == "99" ? "00" + std::string(Part(t[4].Kessanki.View(), 2, 2))
                                                     : NextYearPeriod(t[5]);
        RenewForecast(6, period);
    }
    // The forecast itself goes into the parent forecast slot of its year, as the
    // consolidated forecast does into R5; a line for neither forecast year is not stored.
    for (int32_t k = 5; k <= 6; ++k) {
        // The labels are read again here, since the renewals above may have changed them. An empty
        // key must be skipped, as it would read as 0 and match the year 2000. If both slots bear
        // the same year, slot 5 takes the line.
        const std::string key = YearKey(t[k]);
        if (!key.empty() && TextToInt(key) == lineYear % 100) {
            FillKessanSlot(t[k], fields);
            return;
        }
    }
}

}  // namespace

int16_t Int16Field(std::string_view text) {
    // The range is checked before the cast, which alone would turn 40000 into -25536.
    return static_cast<int16_t>(CheckedIndex(TextToInt(text), -32768, 32767));
}

std::string_view TKessanFields::F(int32_t code) const {
    // The result is a view into Fields, so it must not outlive this object.
    const int32_t n = FieldOfCode ? FieldOfCode(code) : code;
    if (n < 1 || n > 50) return {};
    return Fields[static_cast<std::size_t>(n)];
}

bool TKessanFields::IsRevision() const { return Fields[12] == "修正"; }

int32_t KessanYear(std::string_view period) {
    // "0503" gives 2005 and "9803" gives 1998; an empty period reads as 2000.
    const int32_t y = TextToInt(Part(TrimBlanks(period), 0, 2));
    return y < 51 ? 2000 + y : 1900 + y;
}

bool DateTextBefore(std::string_view a, std::string_view b) {
    auto key = [](std::string_view d) {
        // Builds a number YYYYMMDD, so that "990331" (19990331) sorts before "000331" (20000331).
        // A bare period has day 0: "2403" becomes 20240300, ahead of every day in that month.
        const int32_t y = TextToInt(Part(d, 0, 2));
        return (y <= 54 ? 2000 + y : 1900 + y) * 10000 + TextToInt(Part(d, 2, 2)) * 100 + TextToInt(Part(d, 4, 2));
    };
    return key(b) < key(a);
}

void FillKessanSlot(TKessanSlot& slot, const TKessanFields& fields) {
    const std::string_view period = fields.F(2);
    // A six-character period loses its century, "202403" becoming "2403"; at any other length the
    // slot keeps its period.
    if (period.size() == 4) slot.Kessanki = period;
    else if (period.size() == 6) slot.Kessanki = period.substr(2, 4);
    if (!fields.F(3).empty()) slot.Shubetu = Int16Field(fields.F(3));
    if (!fields.F(4).empty()) slot.Uriage = ShortTextToInt(fields.F(4));
    slot.Eigyo = ShortTextToInt(fields.F(5));
    if (!fields.F(6).empty()) slot.Keijo = ShortTextToInt(fields.F(6));
    if (!fields.F(7).empty()) slot.Rieki = ShortTextToInt(fields.F(7));
    if (!fields.F(8).empty()) slot.Hitokabueki = ShortTextToReal(fields.F(8));
    slot.Haito = ShortTextToReal(fields.F(9));
    if (!fields.F(10).empty()) slot.HakkoDate = fields.F(10).substr(0, 6);
    slot.Joho = Int16Field(fields.F(11));
    slot.Shusei = fields.IsRevision() ? 1 : 0;
}

void ReviseForecastSlot(int32_t slotNo, std::string_view today, const TKessanFields& fields) {
    TKessanSlot& slot = KigyoRec.Tandoku[slotNo];
    // The old figures must be taken before FillKessanSlot overwrites them. An empty field keeps
    // the stored figure and so counts as unchanged.
    const int32_t oldUriage = slot.Uriage;
    const int32_t oldKeijo = slot.Keijo;
    FillKessanSlot(slot, fields);
    // Sales 1000 and ordinary profit 100 becoming 1100 and 120 count as revised; 1100 and 100 do
    // not, since only one figure moved.
    const bool revised = oldUriage != 0 && oldKeijo != 0 && slot.Uriage != 0 && slot.Keijo != 0 &&
                         slot.Uriage != oldUriage && slot.Keijo != oldKeijo;
    // "24/05/10" is stored as "240510". In the other case the line's date replaces the stored one
    // even when it is empty, unlike in FillKessanSlot.
    if (revised)
        slot.HakkoDate = std::string(Part(today, 0, 2)) + std::string(Part(today, 3, 2)) + std::string(Part(today, 6, 2));
    else
        slot.HakkoDate = fields.F(10).substr(0, 6);
    slot.Shusei = fields.IsRevision() ? 1 : 0;
}

void MergeKessanLine(int32_t /*index*/, const TKessanFields& fields) {
    const int32_t kind = TextToInt(fields.F(3));
    const std::string_view period = fields.F(2);
    int32_t y = 0;
    int32_t mo = 0;
    if (period.size() == 4) {
        y = TextToInt(period.substr(0, 2));
        mo = TextToInt(period.substr(2, 2));
    } else if (period.size() == 6) {
        y = TextToInt(period.substr(2, 2));
        mo = TextToInt(period.substr(4, 2));
    } else {
        return;
    }
    // A period without readable digits gives 0 for both parts and ends here, while "0003" passes
    // as March 2000.
    if (y == 0 && mo == 0) return;
    const int32_t lineYear = y <= 50 ? 2000 + y : 1900 + y;

    const std::string today = TodayYYMMDD();
    const int32_t cy = TextToInt(Part(today, 0, 2));
    const int32_t cm = TextToInt(Part(today, 3, 2));

    TKessanSlots& t = KigyoRec.Tandoku;
    TKessanSlots& r = KigyoRec.Renketu;
    TKessanSlots& s2 = Kigyo2Rec.Slots;
    TKessanSlots& s3 = Kigyo3Rec.Slots;
    const std::string month = FloatToZeroFixedText(2, 0, static_cast<float>(mo));
    if (HasPeriod(t[4]) && !HasPeriod(t[5])) t[5].Kessanki = NextYearPeriod(t[4]);
    // Once the settlement month has passed, the running fiscal year ends next year. In May 2024 a
    // line for month 3 gives year 25, so slots 1 to 4 become "2103" to "2403" and the forecasts
    // "2503"; month 12 gives year 24 and T4 "2312".
    if (!HasPeriod(t[4]) && !HasPeriod(t[5])) LabelRecentPeriods(t, mo < cm ? cy + 1 : cy, month);
    // Has to follow the labelling of T1, from which the older years count back: T1 "2103" gives
    // "1503" to "2003".
    if (MainState.Kigyo2DataOpen && TrimBlanks(s2[1].Kessanki.View()).empty()) {
        const int32_t v = TextToInt(Part(t[1].Kessanki.View(), 0, 2));
        LabelOlderPeriods(s2, v, month);
        if (MainState.Kigyo3DataOpen) LabelOlderPeriods(s3, v, month);
    }
    // Rolls at most one period per line. It must come before the keys are taken, or the new year
    // would find no slot. The 1 is the roll kind of ShiftKessanPeriods, not the line's kind; it
    // leaves the forecasts to MergeParentClosed.
    if (kind == 0 && KessanYear(t[4].Kessanki.View()) < lineYear) ShiftKessanPeriods(1, "Y");
    // The consolidated chains have no labels of their own: they take over the parent's, so that a
    // consolidated line finds its year at the same slot number.
    for (int32_t k = 1; k <= 6; ++k) {
        r[k].Kessanki = t[k].Kessanki;
        s3[k].Kessanki = s2[k].Kessanki;
    }
    if (kind == 2 || kind == 3) return;

    // Year keys 1..6 of the newer chain and 11..16 of the older one, by kind.
    std::array<std::string, 17> keys{};
    auto takeKeys = [&keys](const TKessanSlots& chain, int32_t first, int32_t last, int32_t offset) {
        for (int32_t k = first; k <= last; ++k) keys[static_cast<std::size_t>(k + offset)] = YearKey(chain[k]);
    };
    if (kind == 0) {
        takeKeys(t, 1, 4, 0);
        if (MainState.Kigyo2DataOpen) takeKeys(s2, 1, 6, 10);
    } else if (kind == 1) {
        takeKeys(t, 5, 6, 0);
    } else if (kind == 4) {
        takeKeys(r, 1, 4, 0);
        if (MainState.Kigyo3DataOpen) takeKeys(s3, 1, 6, 10);
    } else if (kind == 5) {
        takeKeys(r, 5, 6, 0);
    }
    // The target: the first key that names the line's year (an empty key names none).
    const int32_t yearKey = lineYear % 100;
    // Years are compared in two digits, 2024 as 24. The newer chain is searched first and the
    // first match ends the search.
    auto matches = [&](int32_t k) {
        const std::string& key = keys[static_cast<std::size_t>(k)];
        return !key.empty() && TextToInt(key) == yearKey;
    };
    int32_t target = 0;
    for (int32_t k = 1; k <= 6 && target == 0; ++k)
        if (matches(k)) target = k;
    const bool olderOpen = ((kind == 0 || kind == 1) && MainState.Kigyo2DataOpen) ||
                           ((kind == 4 || kind == 5) && MainState.Kigyo3DataOpen);
    for (int32_t k = 11; k <= 16 && target == 0 && olderOpen; ++k)
        if (matches(k)) target = k;

    switch (kind) {
    case 0: MergeParentClosed(target, keys, lineYear, fields); break;
    case 1: MergeParentForecast(lineYear, fields); break;
    case 4:
        if (TKessanSlot* slot = SlotOfKey(target, r, s3)) FillKessanSlot(*slot, fields);
        break;
    case 5:
        // The consolidated forecast goes into slot 5 whatever its year.
        FillKessanSlot(r[5], fields);
        // Repeated because FillKessanSlot keeps the old date when the field is empty, while here
        // the line's date replaces it in any case.
        r[5].HakkoDate = fields.F(10).substr(0, 6);
        break;
    case 6:
        ReviseForecastSlot(6, today, fields);
        // True when forecast 1 lies before the latest closed period: T4 "2403" with T5 "2303"
        // renews T5 as "2503". Equal periods leave it alone.
        if (DateTextBefore(t[4].Kessanki.View(), t[5].Kessanki.View())) RenewForecast(5, NextYearPeriod(t[4]));
        break;
    default: break;
    }
}
