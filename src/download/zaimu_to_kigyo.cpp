/*
 * Merges the financial records of a range of issues into their company records. The click handler
 * checks mode, files and codes, then CopyZaimuToKigyo takes the issues in turn: read the company
 * record, read the financial record, merge, write. All steps share the global record buffers, so
 * one issue must be finished before the next is read. MergeIssue either rebuilds the period slots
 * or refreshes them, depending on how far the stored forecast year is from the newest settled
 * year. A fault ends the loop, but the files are still saved and reopened afterwards.
 */
#include "download/zaimu_to_kigyo.h"

#include "core/message_box.h"
#include "core/rounding.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/zaimu_fields.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kCopyButton = "AddFromZaimuToKigyoData";
constexpr const char* kCopyError = "Zaimu.DatからKigyo.datへデータをコピー出来ません。";
constexpr int16_t kReferenceCode = 6701;

// The function-local static is built on first use, so the hook can be installed before this file's
// own globals would be ready.
std::function<void(int32_t, std::string_view)>& ShiftHook() {
    static std::function<void(int32_t, std::string_view)> hook;
    return hook;
}

// The items of one basis that fill a period slot.
struct TItemSet {
    // Item numbers for ZaimuElement. The two forecast sets hold 0 for Eps and Haito, so they may
    // go to SetFigures, which reads the first four, but not to FillSettled.
    int32_t Uriage, Eigyo, Keijo, Rieki, Eps, Haito;
};
constexpr TItemSet kTandokuItems{ZaimuItem::TandokuUriage, ZaimuItem::TandokuEigyo, ZaimuItem::TandokuKeijo,
                                 ZaimuItem::TandokuRieki,  ZaimuItem::TandokuEps,   ZaimuItem::TandokuHaito};
constexpr TItemSet kRenketuItems{ZaimuItem::RenketuUriage, ZaimuItem::RenketuEigyo, ZaimuItem::RenketuKeijo,
                                 ZaimuItem::RenketuRieki,  ZaimuItem::RenketuEps,   ZaimuItem::RenketuHaito};
constexpr TItemSet kTandokuYoso{ZaimuItem::TandokuYosoUriage, ZaimuItem::TandokuYosoEigyo,
                                ZaimuItem::TandokuYosoKeijo, ZaimuItem::TandokuYosoRieki, 0, 0};
constexpr TItemSet kRenketuYoso{ZaimuItem::RenketuYosoUriage, ZaimuItem::RenketuYosoEigyo,
                                ZaimuItem::RenketuYosoKeijo, ZaimuItem::RenketuYosoRieki, 0, 0};

// Whole numbers for the i32 figures: rounded where a slot is filled anew, truncated where
// it is refreshed; a value the field cannot hold is a range fault.
enum class TWhole { Round, Trunc };

int32_t ToField(double v, TWhole how) {
    // Rejects NaN and infinities as well, since converting those to an integer is undefined. The
    // bounds are one wider than the field because truncation can still bring such a value back
    // into range.
    if (!std::isfinite(v) || v <= -2147483649.0 || v >= 2147483648.0) throw ERangeError("figure out of range");
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, while truncation gives 2 and -2.
    const double whole = how == TWhole::Round ? (v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)) : std::trunc(v);
    // Rounding can leave the range after the first test passed: 2147483647.6 becomes 2147483648.
    if (whole < -2147483648.0 || whole > 2147483647.0) throw ERangeError("figure out of range");
    return static_cast<int32_t>(whole);
}

std::string TwoDigits(int32_t n) {
    char buffer[8];
    // The second remainder makes negative years wrap: year 02 less 3 is -1 and comes out as "99".
    std::snprintf(buffer, sizeof buffer, "%02d", ((n % 100) + 100) % 100);
    return buffer;
}

std::string Yymm(int32_t yy, int32_t mm) { return TwoDigits(yy) + TwoDigits(mm); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A period label: four year digits, a separator (年 or /), the month in one or two digits.
bool ParseLabel(const std::string& label, int32_t& yy, int32_t& mm) {
    if (label.size() < 5) return false;
    for (int i = 0; i < 4; ++i)
        if (!IsDigit(label[static_cast<size_t>(i)])) return false;
    // Non-digits are skipped whatever their number, so a separator of one or two bytes reads
    // alike. "2024/3" gives 24 and 3, and "2024/03/31" also gives month 3 because reading stops
    // after two digits and does not look at the rest.
    size_t p = 4;
    while (p < label.size() && !IsDigit(label[p])) ++p;
    int32_t month = 0;
    int digits = 0;
    for (; p < label.size() && IsDigit(label[p]) && digits < 2; ++p, ++digits) month = month * 10 + (label[p] - '0');
    if (digits == 0 || month < 1 || month > 12) return false;
    yy = (label[2] - '0') * 10 + (label[3] - '0');
    mm = month;
    return true;
}

std::string LabelText(int32_t yy, int32_t mm) { return "20" + TwoDigits(yy) + "年" + TwoDigits(mm) + "月"; }

// "yymm" of a financial label; empty when it is empty or does not read.
std::string LabelYymm(const std::string& label) {
    int32_t yy = 0, mm = 0;
    return ParseLabel(label, yy, mm) ? Yymm(yy, mm) : std::string();
}

// "YYMMDD" of a date text from the year, month and day digits at the 1-based positions.
std::string DateOfText(const std::string& text, size_t y, size_t m, size_t d) {
    // The day's second digit is the last character needed. A shorter text gives an empty date
    // instead of a substr beyond the end.
    if (text.size() < d + 1) return std::string();
    return text.substr(y - 1, 2) + text.substr(m - 1, 2) + text.substr(d - 1, 2);
}
// Positions 3, 7 and 11 fit two-byte separators, as in 2024年05月10日; the consolidated date's 3, 6
// and 9 fit one-byte ones, as in 2024/05/10. Both give "240510".
std::string TandokuYosoDate(const TZaimuRec& z) { return DateOfText(ZaimuTandokuYosoDate(z), 3, 7, 11); }
std::string RenketuYosoDate(const TZaimuRec& z) { return DateOfText(ZaimuRenketuYosoDate(z), 3, 6, 9); }

int32_t YearOf(const TKessanSlot& slot) { return TextToInt(slot.Kessanki.View().substr(0, 2)); }
std::string MonthOf(const TKessanSlot& slot) {
    // The length test matters because substr throws when its start lies beyond the end of the
    // view.
    const std::string_view p = slot.Kessanki.View();
    return std::string(p.size() > 2 ? p.substr(2, 2) : std::string_view());
}

// Any of the four conversions can throw with the slot half filled. That stays in the buffer,
// because the exception also skips WriteKigyoData for the issue.
void SetFigures(TKessanSlot& slot, const TZaimuRec& z, const TItemSet& items, int32_t element, TWhole how) {
    slot.Uriage = ToField(ZaimuElement(z, items.Uriage, element), how);
    slot.Eigyo = ToField(ZaimuElement(z, items.Eigyo, element), how);
    slot.Keijo = ToField(ZaimuElement(z, items.Keijo, element), how);
    slot.Rieki = ToField(ZaimuElement(z, items.Rieki, element), how);
}

void ClearFigures(TKessanSlot& slot) { slot.Uriage = slot.Eigyo = slot.Keijo = slot.Rieki = 0; }

// A settled year filled anew: rounded figures, EPS and dividend.
void FillSettled(TKessanSlot& slot, const TZaimuRec& z, const TItemSet& items, int32_t element) {
    SetFigures(slot, z, items, element, TWhole::Round);
    slot.Hitokabueki = ZaimuElement(z, items.Eps, element);
    slot.Haito = ZaimuElement(z, items.Haito, element);
}

// Slots 4, 3, 2 against elements 1, 3, 4.
constexpr int32_t kSettledSlots[3] = {4, 3, 2};
// Paired by position with the slots: slot 4 is the newest settled year (element 1), slot 3 the
// year before (element 3) and slot 2 the one before that (element 4).
constexpr int32_t kSettledElements[3] = {1, 3, 4};

void FillSettledYears(TKessanSlots& chain, const TZaimuRec& z, const TItemSet& items) {
    for (int i = 0; i < 3; ++i) FillSettled(chain[kSettledSlots[i]], z, items, kSettledElements[i]);
}

// Labels and fills the slots from scratch, without regard to what they held. For year 24 and month
// 3, slots 1 to 5 become "2103" to "2503", with slot 4 the newest settled year and slot 5 the
// forecast; the six slots of Kigyo2Rec and Kigyo3Rec get "1503" to "2003", which join on without a
// gap.
void RollPath(const TZaimuRec& z, int32_t yy, int32_t mm) {
    TKessanSlots& t = KigyoRec.Tandoku;
    TKessanSlots& r = KigyoRec.Renketu;
    for (int32_t k = 1; k <= 5; ++k) t[k].Kessanki = r[k].Kessanki = Yymm(yy - 4 + k, mm);
    for (int32_t k = 1; k <= 6; ++k) Kigyo2Rec.Slots[k].Kessanki = Kigyo3Rec.Slots[k].Kessanki = Yymm(yy - 10 + k, mm);

    t[6].Kessanki.Clear();
    ClearFigures(t[6]);
    t[6].HakkoDate.Clear();
    FillSettledYears(t, z, kTandokuItems);
    SetFigures(t[5], z, kTandokuYoso, 1, TWhole::Round);
    t[5].HakkoDate = TandokuYosoDate(z);

    r[6].Kessanki.Clear();
    ClearFigures(r[6]);
    FillSettledYears(r, z, kRenketuItems);
    SetFigures(r[5], z, kRenketuYoso, 1, TWhole::Round);
    r[5].HakkoDate = RenketuYosoDate(z);
}

// Settled years not yet filled take the figures of their label's year; EPS always.
void RefreshSettledYears(TKessanSlots& chain, const TZaimuRec& z, const TItemSet& items) {
    for (int i = 0; i < 3; ++i) {
        TKessanSlot& slot = chain[kSettledSlots[i]];
        const int32_t element = kSettledElements[i];
        const std::string label = ZaimuPeriodLabel(z, element);
        // Zero sales in the source count as no figures, so they do not replace anything.
        if (label.empty() || ZaimuElement(z, items.Uriage, element) == 0) continue;
        // The label must name the same period, and sales already stored mark the slot as filled:
        // its figures are then kept as they are.
        if (slot.Kessanki.View() != LabelYymm(label) || slot.Uriage != 0) continue;
        SetFigures(slot, z, items, element, TWhole::Trunc);
        slot.HakkoDate.Clear();
    }
    // A loop of its own, because the continue statements above would otherwise skip the EPS of
    // filled or unmatched years.
    for (int i = 0; i < 3; ++i) chain[kSettledSlots[i]].Hitokabueki = ZaimuElement(z, items.Eps, kSettledElements[i]);
}

// A fiscal year has closed since the record was filled: the periods move on and the two
// newest slots of each basis are labelled afresh.
void StartNewYear() {
    // Must come before the relabelling, which clears slots 4 and 5 and takes the new labels from
    // slot 3.
    if (ShiftHook()) ShiftHook()(4, "Y");
    for (TKessanSlots* chain : {&KigyoRec.Tandoku, &KigyoRec.Renketu}) {
        TKessanSlots& c = *chain;
        // Runs upwards because slot 5 builds on the label slot 4 has just received: with "2303" in
        // slot 3, slot 4 becomes "2403" and slot 5 "2503". Both are zeroed first, so the forecast
        // is seen as missing and filled again by the caller.
        for (int32_t k = 4; k <= 5; ++k) {
            const TKessanSlot before = c[k - 1];
            std::memset(&c[k], 0, sizeof c[k]);
            c[k].Kessanki = Yymm(YearOf(before) + 1, TextToInt(MonthOf(before)));
        }
    }
}

void ShowIssueProgress(int32_t index) {
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    KabukaDataState.ConectPrompt = std::to_string(rec.Code) + " : " +
                                   GetSijoShortName(MeigaraInfo->Rec[index].Sijo) + " : " + rec.Name.Str();
    KabukaDataServices().RepaintConnectStatus();
}

// Updates a record whose periods are near the financial record's, keeping figures where it can.
// The consolidated chain goes first because its check may call StartNewYear, which also clears
// slots 4 and 5 of the parent-only chain; the parent-only part then fills what was emptied.
void RefreshPath(const TZaimuRec& z, int32_t index, int32_t yy, const std::string& y, bool showProgress) {
    TKessanSlots& t = KigyoRec.Tandoku;
    TKessanSlots& r = KigyoRec.Renketu;
    const std::string y1 = LabelYymm(ZaimuPeriodLabel(z, 3));
    const std::string y2 = LabelYymm(ZaimuPeriodLabel(z, 4));
    // A record exactly one year behind is moved on by the period shift below; only other
    // mismatches are filled anew, so the older years are kept.
    const bool oneYearBehind = r[4].Kessanki.Length() == 4 && YearOf(r[4]) + 1 == yy;
    // The test looks at the consolidated chain only, but both chains are cleared and refilled.
    // With a newest year of 24, a stored "2303" is left for StartNewYear, while "2203" is rebuilt
    // here.
    if (r[4].Kessanki.View() != y && !oneYearBehind) {
        for (int32_t k = 1; k <= 6; ++k) {
            std::memset(&t[k], 0, sizeof t[k]);
            std::memset(&r[k], 0, sizeof r[k]);
        }
        const std::string labels[3] = {y, y1, y2};
        for (int i = 0; i < 3; ++i) t[kSettledSlots[i]].Kessanki = r[kSettledSlots[i]].Kessanki = labels[i];
        FillSettledYears(t, z, kTandokuItems);
        FillSettledYears(r, z, kRenketuItems);
    }
    if (showProgress) ShowIssueProgress(index);

    // The consolidated forecast.
    const std::string renketuDate = RenketuYosoDate(z);
    const double fc[4] = {ZaimuElement(z, kRenketuYoso.Uriage, 1), ZaimuElement(z, kRenketuYoso.Eigyo, 1),
                          ZaimuElement(z, kRenketuYoso.Keijo, 1), ZaimuElement(z, kRenketuYoso.Rieki, 1)};
    // A zero in the source clears just that figure, but the date depends on sales alone.
    if (fc[0] == 0) r[5].Uriage = 0;
    if (fc[1] == 0) r[5].Eigyo = 0;
    if (fc[2] == 0) r[5].Keijo = 0;
    if (fc[3] == 0) r[5].Rieki = 0;
    if (fc[0] == 0) r[5].HakkoDate.Clear();
    // Written on its own because the check below compares only sales, label and date; a change in
    // this figure alone would otherwise go unnoticed.
    if (fc[2] != 0) r[5].Keijo = ToField(fc[2], TWhole::Round);

    // Sales are compared truncated because the refresh stores them truncated: 1234.6 is kept as
    // 1234, and comparing it with a rounded 1235 would look like a change on every run.
    const bool upToDate = r[5].Uriage == ToField(fc[0], TWhole::Trunc) && r[4].Kessanki.View() == y &&
                          r[5].HakkoDate.View() == renketuDate;
    if (!upToDate) {
        // Has to precede the forecast test: it zeroes slot 5, so a forecast with sales is then
        // written into the new year.
        if (r[4].Kessanki.View() != y && YearOf(r[4]) + 1 == yy) StartNewYear();
        if (fc[0] != 0 && ToField(fc[0], TWhole::Trunc) != r[5].Uriage) {
            SetFigures(r[5], z, kRenketuYoso, 1, TWhole::Trunc);
            r[5].HakkoDate = renketuDate;
        } else if (r[4].Kessanki.View() == y && r[5].Uriage != ZaimuElement(z, ZaimuItem::RenketuUriage, 1)) {
            // Reached when the forecast's sales are missing or already stored. The newest settled
            // year then takes the current figures, overwriting those it had, and the forecast's
            // date.
            SetFigures(r[4], z, kRenketuItems, 1, TWhole::Trunc);
            r[4].HakkoDate = renketuDate;
        }
    }
    RefreshSettledYears(r, z, kRenketuItems);

    // The parent-only forecast.
    const std::string tandokuDate = TandokuYosoDate(z);
    // No forecast sales means no forecast: all four figures and the date go, even if other items
    // hold values. Otherwise a change in sales or date rewrites the slot.
    if (ZaimuElement(z, kTandokuYoso.Uriage, 1) == 0) {
        ClearFigures(t[5]);
        t[5].HakkoDate.Clear();
    } else if (t[5].Uriage != ToField(ZaimuElement(z, kTandokuYoso.Uriage, 1), TWhole::Trunc) ||
               t[5].HakkoDate.View() != tandokuDate) {
        SetFigures(t[5], z, kTandokuYoso, 1, TWhole::Trunc);
        t[5].HakkoDate = tandokuDate;
    }
    RefreshSettledYears(t, z, kTandokuItems);

    KigyoRec.Sihon = ToField(ZaimuElement(z, ZaimuItem::TandokuSihonkin, 1), TWhole::Round);
    // Kept in thousands of shares, the unit the company-data sheet reads.
    const double shares = ZaimuElement(z, ZaimuItem::TandokuKabusu, 1);
    // NaN is turned into 0 here because ToField would throw on it and end the run for the
    // remaining issues too.
    KigyoRec.Kabu = std::isnan(shares) ? 0 : ToField(shares, TWhole::Round);
}

// The feature text, when the financial record has one.
void CopyTokushoku(const TZaimuRec& z) {
    const std::string text = ZaimuTokushoku(z);
    // An empty text or a lone "-" keeps the feature text the company record already has.
    if (text.empty() || text == "-") return;
    KigyoRec.Tokushoku = std::string(TrimBlanks(CutAtCharBoundary(text, 50)));
}

// Finishes both paths. The dividends are set here because RefreshSettledYears does not touch them,
// so a refreshed record would keep old ones.
void CommonTail(const TZaimuRec& z, int32_t index) {
    TKessanSlots& t = KigyoRec.Tandoku;
    for (int i = 0; i < 3; ++i) t[kSettledSlots[i]].Haito = ZaimuElement(z, ZaimuItem::TandokuHaito, kSettledElements[i]);
    CopyTokushoku(z);
    const int32_t unit = ZaimuTaniKabusu(z);
    if (unit > 0) {
        // Tested before the cast, which would otherwise turn a unit of 40000 into a negative
        // number. A unit of 0 or less leaves the stored one.
        if (unit > 32767) throw ERangeError("trading unit out of range");
        KigyoRec.TorihikiTani = static_cast<int16_t>(unit);
    }
    const std::string market = ZaimuShijoName(z);
    // Changes the master list in memory, not the company record; ReopenFiles saves it after the
    // run. Other market names leave the stored market alone.
    if (market == "ＪＱ（Ｓ）") MeigaraInfo->Rec[index].Sijo = 3;
    else if (market == "ＪＱ（Ｇ）") MeigaraInfo->Rec[index].Sijo = 10;
}

// The financial record of the issue merged into the company record buffers.
void MergeIssue(int32_t index, bool showProgress) {
    TZaimuRec& z = ZaimuRec;
    // Done ahead of the label check so that the feature text is taken over even when the period
    // label does not read and the merge ends early.
    CopyTokushoku(z);
    TKessanSlots& older = Kigyo2Rec.Slots;
    if (!older[1].Kessanki.Empty() || older[2].Kessanki.Empty())
        for (int32_t k = 1; k <= 6; ++k) std::memset(&older[k], 0, sizeof older[k]);

    int32_t yy = 0, mm = 0;
    if (!ParseLabel(ZaimuPeriodLabel(z, 1), yy, mm)) return;
    SetZaimuPeriodLabel(z, 1, LabelText(yy, mm));
    // Rewrites the older labels from the newest one: for March 2024, elements 3, 4 and 5 become
    // March of 2023, 2022 and 2021. The refresh compares its slots with these labels, so this must
    // come first.
    for (int32_t k = 3; k <= 5; ++k) SetZaimuPeriodLabel(z, k, LabelText(yy - (k - 2), mm));
    const std::string y = Yymm(yy, mm);

    const TKessanSlot& forecast = KigyoRec.Tandoku[5];
    // With a newest settled year of 24, a forecast slot labelled "2403" or "2503" is refreshed,
    // while "2203", "2603" or a missing label leads to a rebuild.
    const bool roll = forecast.Kessanki.Length() != 4 || std::abs(YearOf(forecast) - yy) >= 2;
    if (roll)
        RollPath(z, yy, mm);
    else
        RefreshPath(z, index, yy, y, showProgress);
    CommonTail(z, index);
}

bool ReferenceIssueListed() {
    // Looks only at entries 301 to 4000, so the reference code at another place in the list does
    // not count.
    for (int32_t i = 301; i <= 4000 && i <= MaxMeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == kReferenceCode) return true;
    return false;
}

void ReopenFiles() {
    SaveMeigaraList(false);
    CloseKigyoFiles();
    CloseZaimuFile();
    bool kigyo2 = false, kigyo3 = false;
    // The open flags take the results of reopening, so a file that fails to open again is seen as
    // closed by the next click.
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    MainState.Kigyo2DataOpen = kigyo2;
    MainState.Kigyo3DataOpen = kigyo3;
    MainState.ZaimuDataOpen = OpenZaimuFile();
}

// The start and end code fields made whole; false with the message shown when they are not.
bool CodeRange(std::string& start, std::string& end) {
    TKabukaDataView& v = KabukaDataView;
    // A single filled field stands for both ends, so "7203" alone means just that issue. Text that
    // reads as 0 becomes 1300 or 9999; two blank fields stay blank and are refused below.
    if (TrimBlanks(v.TeiseiCode1).empty()) v.TeiseiCode1 = v.TeiseiCode2;
    if (TrimBlanks(v.TeiseiCode2).empty()) v.TeiseiCode2 = v.TeiseiCode1;
    if (!TrimBlanks(v.TeiseiCode1).empty()) {
        if (TextToInt(v.TeiseiCode1) == 0) v.TeiseiCode1 = "1300";
        if (TextToInt(v.TeiseiCode2) == 0) v.TeiseiCode2 = "9999";
    }
    KabukaDataServices().ShowView();
    start = std::string(TrimBlanks(v.TeiseiCode1));
    end = std::string(TrimBlanks(v.TeiseiCode2));
    const int32_t first = TextToInt(start), last = TextToInt(end);
    if (start.empty() || first < 1300 || last > 9999 || last < first) {
        ShowMsgBox("指定銘柄コードが不正です。", "", 1);
        return false;
    }
    return true;
}

int32_t FirstIndexOf(const std::string& code) {
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const int16_t c = MeigaraList->Rec[i].Code;
        // An unused entry has code 0, which is below any index, so the search ends at the first
        // one instead of going through the whole list.
        if (c < i) break;
        if (std::to_string(c) == code) return i;
    }
    return 0;
}

// Down to entry 1: the lowest code of a list (often the start code too) is its first entry.
int32_t LastIndexOf(const std::string& code) {
    // Searching from the end finds the last entry of a repeated code, so together with
    // FirstIndexOf the range takes in all its entries.
    for (int32_t i = MaxMeigaraCount; i >= 1; --i)
        if (MeigaraList->Rec[i].Code != 0 && std::to_string(MeigaraList->Rec[i].Code) == code) return i;
    return 0;
}

void Refuse(const char* text) {
    WarningBeep();
    ShowMsgBox(text, "", 1);
}

}  // namespace

void SetKessanShiftHook(std::function<void(int32_t, std::string_view)> shift) { ShiftHook() = std::move(shift); }

void CopyZaimuToKigyo(int32_t first, int32_t last, std::string& errorText, bool showProgress) {
    errorText.clear();
    if (MeigaraList == nullptr || MeigaraInfo == nullptr) {
        errorText = kCopyError;
        return;
    }
    if (!ReferenceIssueListed()) {
        errorText = "日本電気の決算データがありません。";
        return;
    }
    try {
        // A start below 1 is raised to 1 and the end is held to the list's size, so callers may
        // pass wider bounds.
        for (int32_t index = std::max(first, 1); index <= last && index <= MaxMeigaraCount; ++index) {
            const TMeigaraRec& rec = MeigaraList->Rec[index];
            if (rec.Haishi != 0 || rec.Code == 0 || MeigaraInfo->Rec[index].KigyoRecNo < 1) continue;
            // The buffers are shared by all issues; clearing them keeps the previous issue's older
            // periods from being written into this one.
            std::memset(&Kigyo2Rec, 0, sizeof Kigyo2Rec);
            std::memset(&Kigyo3Rec, 0, sizeof Kigyo3Rec);
            // A company record that cannot be read is left as it is rather than written over.
            if (!ReadKigyoRecords(index, 1)) continue;
            ReadZaimuData(index);
            MergeIssue(index, showProgress);
            WriteKigyoData(index);
        }
    } catch (...) {
        // Issues merged before the fault have already been written and stay so; those after it are
        // not processed.
        errorText = kCopyError;
    }
    ReopenFiles();
}

void AddFromZaimuToKigyoDataClick(const std::string& sender) {
    try {
        if (Settings.DataKind != 3 && Settings.DataKind != 5) return Refuse("株価モードで実行してください。");
        if (!MainState.KigyoDataOpen) return Refuse("Kigyo.datファイルがありません。");
        if (!MainState.ZaimuDataOpen) return Refuse("Zaimu.datファイルがありません。");
        KabukaDataView.PromptsVisible = true;
        std::string start, end;
        if (!CodeRange(start, end)) return;
        // One issue is copied without asking; only a range of codes needs the confirmation.
        if (start != end &&
            !AskOkCancel(start + "から" + end + "まで、財務データを決算データへコピーします。\r\nいいですか ?"))
            return;
        const bool button = sender == kCopyButton;
        const int32_t first = FirstIndexOf(start);
        const int32_t last = LastIndexOf(end);
        if (first == 0 || last == 0) {
            if (button) ShowMsgBox("指定の銘柄がありません。", "", 1);
            return;
        }
        std::string errorText;
        CopyZaimuToKigyo(first, last, errorText, true);
        if (!errorText.empty()) {
            ShowMsgBox(errorText, "", 1);
            return;
        }
        // Any other sender ends silently on success or when no issue matches, and the window stays
        // open; errors are shown to both.
        if (!button) return;
        ShowMsgBox("Zaimu.DatからKigyo.datへデータをコピーしました。", "", 2);
        KabukaDataServices().PostCloseWindow();
    } catch (...) {
        ShowMsgBox(kCopyError, "", 1);
    }
}

void AddFromKigyoToZaimuDataClick() { ShowMsgBox("Kigyo.DatからZaimu.datへはコピーできません。", "", 2); }
