/*
 * Draws an issue's margin sell and buy balances as two lines in the volume pane, with two scale
 * lines. DrawSinyoPanel loads the records, indexes their entries by date, finds a balance for each
 * bar of the range and corrects earlier bars for splits and consolidations. A second walk over the
 * entries finds the largest balance, which fixes the scale that both drawing steps share. The
 * balances per bar sit in one static block, so a call must finish before the next begins. Date
 * searches move from the oldest record to the newest and do not go back, so bars must be asked for
 * in ascending order.
 */
#include "chart/sinyo_panel.h"

#include "chart/chart_colors.h"
#include "chart/movement_chart_support.h"
#include "core/color_table.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/date_text.h"
#include "data/kenri_adjust.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sinyo_kept_read.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sinyo_entry_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Entries are numbered from 1 to this count.
constexpr int32_t EntryCount = 100;
constexpr uint8_t ciChartMemoriLine = 37;  // clchartmemoriline
constexpr uint8_t ciSinyoUri = 43;         // clsinyouri
constexpr uint8_t ciSinyoKai = 44;         // clsinyokai

// The balances found for each bar of the range: its date, then sell and buy.
struct TSinyoWorkBar {
    char Date[7];
    float Sell;
    float Buy;
};
struct TSinyoWorkBars {
    TSinyoWorkBar Bar[MaxBarCount + 1];
};

// One block for the program's life, cleared by each call.
TSinyoWorkBars& WorkBars() {
    static const std::unique_ptr<TSinyoWorkBars> bars = std::make_unique<TSinyoWorkBars>();
    return *bars;
}

bool HasDate(const TSinyoWorkBar& b) { return b.Date[0] != 0; }

// The position here is the table number used throughout the lookup: 0 is the main record, 1 and 2
// are the older files, and searches go 2, 1, 0.
const TSinyoRec* const Records[3] = {&SinyoRec, &Sinyo1Rec, &Sinyo2Rec};

// Packs a date so that numbers sort as dates: year 24, month 3, day 15 gives 240315.
long DateNumber(const TSinyoDate& d) { return (d.Year * 100L + d.Month) * 100L + d.Day; }

// The key's date as CompareDateStr orders it, when it reads as one.
struct TKeyOrder {
    bool Valid = false;
    long Order = 0;
};

// The key lies before the record's first entry.
bool Earlier(const TKeyOrder& key, const TSinyoLookup& lookup, int table) {
    return key.Valid && lookup.HasFirst[table] && key.Order < lookup.First[table];
}

// The first entry from max(start, 1) on whose date matches the key: with daily bars the
// same date, with weekly bars the same month within two days; other periods match nothing.
bool Scan(const TSinyoLookup& lookup, int table, const TSinyoDate& key, int32_t& start, float& sell, float& buy) {
    const int ashiKind = Settings.AshiKind;
    if (ashiKind != 0 && ashiKind != 1) return false;
    const int32_t reach = ashiKind == 1 ? 2 : 0;
    const long month = DateNumber(TSinyoDate{key.Year, key.Month, 0});
    // The window is cut at the first day and stays within the month. In weekly mode day 15
    // searches days 13 to 17, and day 1 searches days 1 to 3.
    const long from = month + std::max(key.Day - reach, 1);
    const long to = month + std::min(key.Day + reach, 99);
    const TSinyoDateEntry* begin = lookup.Sorted[table];
    const TSinyoDateEntry* end = begin + lookup.SortedCount[table];
    const TSinyoDateEntry* it =
        std::lower_bound(begin, end, from, [](const TSinyoDateEntry& d, long v) { return d.Date < v; });
    const int32_t first = std::max(start, 1);
    // The window is sorted by date, not by entry number, so all of it is looked through for the
    // lowest entry number at or after the start.
    int32_t found = 0;
    for (; it != end && it->Date <= to; ++it)
        if (it->Entry >= first && (found == 0 || it->Entry < found)) found = it->Entry;
    if (found == 0) return false;
    const TSinyoEntry& entry = Records[table]->Entries[found];
    start = found;
    sell = static_cast<float>(entry.UriZan);
    buy = static_cast<float>(entry.KaiZan);
    return true;
}

bool DailyOrWeekly() { return Settings.AshiKind == 0 || Settings.AshiKind == 1; }

// The rights-off at or just before bar i of the loaded bars: the bar carrying it and its
// kind and rate (kind 0 when none). Daily bars look at i and the five bars before it.
struct TKenriHit {
    int32_t Bar = 0;
    int32_t Kind = 0;
    int32_t Rate = 0;
};
TKenriHit KenriAt(int32_t issueIndex, int32_t i) {
    TKenriHit hit;
    if (Settings.AshiKind == 1) {
        bool found = false;
        int32_t bar = 0;
        if (FindWeeklyKenri(issueIndex, KabukaData->Rec[i].Date.Str(), i, bar, found, hit.Kind, hit.Rate) && found)
            hit.Bar = i;
        else
            hit.Kind = hit.Rate = 0;
        return hit;
    }
    // The look-back is needed because bars without a matching balance never get here; a rights-off
    // on one of them is picked up by the next bar that has one, if it follows within five bars.
    for (int32_t k = i; k >= std::max(i - 5, 1); --k)
        if (!KabukaData->Rec[k].KenriDate.Empty()) {
            hit.Bar = k;
            break;
        }
    if (hit.Bar == 0) return hit;
    auto fields = std::make_unique<TFieldTable>();
    // Bar can be set while Kind stays 0, when the bar carries a rights date but no record is found
    // for it.
    if (FindKenriRecord(issueIndex, KabukaData->Rec[hit.Bar].KenriDate.View(), *fields)) {
        hit.Kind = TextToInt((*fields)[2]);
        hit.Rate = TextToInt((*fields)[3]);
    }
    return hit;
}

// Balances before a split (kinds 1 and 3) grow, before a consolidation (2 and 4) shrink,
// by 1 + rate / 100, so that a 1:1.5 split scales them too.
void RescaleBefore(TSinyoWorkBars& work, const TKenriHit& hit) {
    const float r = 1.0f + static_cast<float>(hit.Rate) / 100.0f;
    for (int32_t j = hit.Bar - 1; j >= 1; --j) {
        TSinyoWorkBar& b = work.Bar[j];
        if ((hit.Kind == 1 || hit.Kind == 3) && b.Buy != 0) {
            b.Sell *= r;
            b.Buy *= r;
        } else if ((hit.Kind == 2 || hit.Kind == 4) && HasDate(b)) {
            b.Sell /= r;
            b.Buy /= r;
        }
    }
}

// Algorithms of the balances per bar; true when the panel has anything to show.
bool CollectBalances(TSinyoLookup& lookup, int32_t issueIndex, int32_t s, int32_t e) {
    TSinyoWorkBars& work = WorkBars();
    int32_t start = 0;
    for (int32_t i = s; i <= e; ++i) {
        const TKabukaRec& bar = KabukaData->Rec[i];
        float sell = 0, buy = 0;
        if (bar.Date.Empty() || !FindSinyoByDate(lookup, bar.Date.View(), start, sell, buy)) continue;
        // A match with both balances 0 leaves the bar without a date, so the drawing passes over
        // it, but its rights-off is still looked for.
        if (buy > 0 || sell > 0) {
            TSinyoWorkBar& b = work.Bar[i];
            // At most six characters are copied, so the seventh stays zero from the clearing.
            std::memcpy(b.Date, bar.Date.View().data(), std::min<size_t>(bar.Date.View().size(), 6));
            b.Sell = sell;
            b.Buy = buy;
        }
        const TKenriHit hit = KenriAt(issueIndex, i);
        // With the loop's own step the next bar is i + 6, whose look-back begins at i + 1. The
        // same rights-off is therefore not found and applied twice; the five bars between collect
        // no balance.
        if (Settings.AshiKind != 1 && hit.Bar != 0) i += 5;
        if (hit.Kind > 0) RescaleBefore(work, hit);
    }
    return true;
}

// The largest balance of the entries the range shows, looked up as the bars were. The
// walk starts afresh: the bar loop's position lies past the earlier entries.
float LargestBalance(TSinyoLookup& lookup, int32_t s, int32_t e) {
    // One entry is reckoned for five bars: a range spanning 100 bars goes 20 entries back from the
    // last dated one, so with entry 60 last the walk begins at 40.
    const int32_t f = (e - s) / 5;
    int32_t last = 0;
    for (int32_t k = EntryCount; k >= 1; --k)
        if (!SinyoRec.Entries[k].Date.Empty()) {
            last = k;
            break;
        }
    const std::string from = ExpandShortDate(KabukaData->Rec[s].Date.View());
    float mx = 0;
    int32_t start = 0;
    for (int32_t k = std::max(1, last - f); k <= EntryCount; ++k) {
        const std::string_view date = SinyoRec.Entries[k].Date.View();
        // Going back by count can reach too far, so entries dated before the first bar are left
        // out of the maximum.
        if (ExpandShortDate(date) < from) continue;
        float sell = 0, buy = 0;
        FindSinyoByDate(lookup, date, start, sell, buy);
        if (mx < sell) mx = static_cast<float>(SafeRound(sell));
        if (mx < buy) mx = static_cast<float>(SafeRound(buy));
    }
    return mx;
}

void DrawScaleLines(TCanvas& c, const TSinyoScale& scale) {
    const TMainState& m = MainState;
    const int mode = Settings.DispMode;
    const float t0 = Settings.SisuPaneMode == 0
                         ? static_cast<float>(VolumePaneTop - SafeRound(VolumeStepPixels / 3))
                         : static_cast<float>(VolumePaneTop);
    int32_t t = SafeRound(t0 * m.ScaleY + VolumeStepPixels) + m.ChartRect.Top;
    // The scale top lies one and a half times above the upper line, so the two lines stand at two
    // thirds and one third of it: a top of 3000 gives labels for 2000 and 1000.
    float v = static_cast<float>(scale.Top / 1.5);
    const int32_t step = SafeRound(v) / 2;
    c.Pen.Color = 0x0000FF;
    c.Brush.Color = GetSettingColor(ciChartBk);
    c.Brush.Style = bsClear;
    c.Font.Size = 8;
    c.Font.Color = GetSettingColor(ciChartStr);
    c.Font.Style = 0;
    // Half the text height centres each label on its line.
    const int32_t th2 = c.TextHeight(NumToText(v)) / 2;
    for (int line = 0; line < 2; ++line) {
        // The label stands near the right edge of the chart box, except in mode 3, where it moves
        // inside the chart area, to the right for daily bars and to the left for others.
        int32_t x = m.ChartBox.Width() - 35;
        if (mode == 3)
            x = Settings.AshiKind == 0 ? m.ChartRect.Right - SafeRound(40 * m.ScaleX)
                                       : m.ChartRect.Left + SafeRound(5 * m.ScaleX);
        c.TextOut(x, t - th2, SinyoScaleText(v));
        c.Pen.Color = GetSettingColor(ciChartMemoriLine);
        c.Pen.Width = 1;
        c.Pen.Style = psDot;
        if (mode == 3) {
            c.MoveTo(m.ChartRect.Left, t);
            c.LineTo(m.ChartRect.Right - m.ChartRect.Left, t);
        } else if (mode >= 5 && mode <= 7) {
            c.MoveTo(m.ChartRect.Left + 2, t);
            c.LineTo(m.ChartRect.Right - 1, t);
        } else {
            c.MoveTo(2, t);
            c.LineTo(3000, t);
        }
        c.Pen.Style = psSolid;
        v -= static_cast<float>(step);
        t += SafeRound(VolumeStepPixels * m.ScaleY);
    }
    // The labels needed a clear brush; later drawing on this canvas gets a solid one back.
    c.Brush.Style = bsSolid;
}

void DrawBalanceLines(TCanvas& c, const TSinyoScale& scale, bool computeOnly, int32_t s, int32_t e,
                      int32_t* entryIndex) {
    const TMainState& m = MainState;
    const int32_t w = SafeRound(static_cast<float>(CandleDotWidth()) * m.ScaleX);
    // Line segments start after the first ten bars of the range, from bar s + 10 on.
    const int32_t s9 = s + 9;
    int32_t x = m.ChartRect.Left + w;
    int32_t previousX = 0, previousYs = 0, previousYb = 0;
    // Clears the whole array, so the caller's must hold SinyoEntryIndexLast + 1 elements. It comes
    // before the early return, so old values do not survive a call that draws nothing.
    if (entryIndex) std::memset(entryIndex, 0, sizeof(int32_t) * (SinyoEntryIndexLast + 1));
    c.Pen.Style = psSolid;
    int32_t first = 0;
    // Looks for the first dated entry whose balances are both not negative; without one no line is
    // drawn.
    for (int32_t k = 1; k < EntryCount && first == 0; ++k) {
        const TSinyoEntry& entry = SinyoRec.Entries[k];
        if (!entry.Date.Empty() && entry.UriZan >= 0 && entry.KaiZan >= 0) first = k;
    }
    if (first == 0) return;
    const TSinyoWorkBars& work = WorkBars();
    bool sellLabel = false, buyLabel = false;
    // Start of the last quarter of the range, around which the labels are placed. For bars 1 to
    // 101 it is 76, so the sell label may appear from bar 84 and the buy label from bar 68, each
    // once.
    const int32_t quarter = e - (e - s) / 4;
    for (int32_t i = s; i <= e; ++i) {
        const TSinyoWorkBar& b = work.Bar[i];
        const bool skip = !HasDate(b) || (b.Sell == 0 && b.Buy == 0) || (b.Sell < 0 && b.Buy < 0) || computeOnly;
        if (!skip) {
            const int32_t ys = SinyoToY(scale, b.Sell);
            if (previousX == 0) previousX = x - w;
            // A segment needs an earlier point, and SinyoToY's answer of 0 for a missing scale
            // fails the test for more than 1. Skipped bars do not reset the earlier point, so the
            // line bridges them.
            if (previousYs != 0 && i > s9 && ys > 1 && previousYs > 1) {
                c.Pen.Color = GetSettingColor(ciSinyoUri);
                c.MoveTo(previousX, previousYs);
                c.LineTo(x, ys);
                c.Font.Color = c.Pen.Color;
                if (!sellLabel && DailyOrWeekly() && i >= quarter + 8) {
                    c.Brush.Style = bsClear;
                    c.TextOut(x, ys - 20, "信用売");
                    sellLabel = true;
                }
            }
            const int32_t yb = SinyoToY(scale, b.Buy);
            if (previousYb != 0 && i > s9 && yb > 1 && previousYb > 1) {
                c.Pen.Color = GetSettingColor(ciSinyoKai);
                c.MoveTo(previousX, previousYb);
                c.LineTo(x, yb);
                c.Font.Color = c.Pen.Color;
                if (!buyLabel && DailyOrWeekly() && i >= quarter - 8) {
                    c.Brush.Style = bsClear;
                    c.TextOut(x - 20, yb - 20, "信用買");
                    buyLabel = true;
                }
            }
            if (entryIndex) entryIndex[i] = first;
            previousX = x;
            previousYs = ys;
            previousYb = yb;
        }
        // Advances for skipped bars too, by each bar's own width, so that the points stay in their
        // columns.
        x += SafeRound(static_cast<float>(AshiDotTable->Dot[i]) * m.ScaleX);
    }
    c.Brush.Style = bsSolid;
}

}  // namespace

// Sorts each table's entries by date once, so that every later search can be binary. Equal dates
// are ordered by entry number.
TSinyoLookup MakeSinyoLookup(const TSinyoOlderFiles& olderFiles) {
    TSinyoLookup lookup;
    lookup.Sinyo2Active = olderFiles.Sinyo2;
    lookup.Sinyo1Active = olderFiles.Sinyo1;
    for (int t = 0; t < 3; ++t) {
        const TSinyoRec& rec = *Records[t];
        int32_t n = 0;
        for (int32_t e = 1; e <= EntryCount; ++e) {
            const TSinyoEntry& entry = rec.Entries[e];
            if (entry.Date.Empty()) continue;
            const TSinyoDate d = ReadSinyoDate(entry.Date.View());
            // An entry whose month or day reads 0 matches no bar.
            if (d.Month > 0 && d.Day > 0) lookup.Sorted[t][n++] = TSinyoDateEntry{DateNumber(d), e};
        }
        std::sort(lookup.Sorted[t], lookup.Sorted[t] + n, [](const TSinyoDateEntry& a, const TSinyoDateEntry& b) {
            return a.Date != b.Date ? a.Date < b.Date : a.Entry < b.Entry;
        });
        lookup.SortedCount[t] = n;
        // The table's beginning is taken from entry 1 alone, not from the smallest date found; an
        // empty or unreadable one leaves the table without a beginning.
        const std::string_view first = rec.Entries[1].Date.View();
        lookup.HasFirst[t] = !first.empty() && DateOrderOf(first, lookup.First[t]);
    }
    return lookup;
}

// Tries the older files before the main record and gives each up for good once a key reaches the
// next table's beginning. The lookup and start therefore carry state from call to call, and a
// second walk needs a fresh lookup and start.
bool FindSinyoByDate(TSinyoLookup& lookup, std::string_view date, int32_t& start, float& sell, float& buy) {
    const std::string_view key = date.substr(0, 10);
    TKeyOrder order;
    order.Valid = DateOrderOf(key, order.Order);
    // This return comes before the balances are zeroed, so callers must set them beforehand.
    if (lookup.Sinyo2Active && Earlier(order, lookup, 2)) return false;
    sell = buy = 0;
    const TSinyoDate k = ReadSinyoDate(key.substr(0, 6));
    if (k.Year <= 0 || k.Month <= 0 || k.Day <= 0) return false;
    if (lookup.Sinyo2Active && Scan(lookup, 2, k, start, sell, buy)) return true;
    // A key still before the next table's beginning ends here with the older file left active,
    // since the following key may yet match in it.
    if (Earlier(order, lookup, 1)) return false;
    if (lookup.Sinyo2Active) {
        lookup.Sinyo2Active = false;
        // Entry numbers belong to one table, so the position starts over when the search moves to
        // the next.
        start = 1;
    }
    if (lookup.Sinyo1Active && Scan(lookup, 1, k, start, sell, buy)) return true;
    if (Earlier(order, lookup, 0)) return false;
    if (lookup.Sinyo1Active) {
        lookup.Sinyo1Active = false;
        start = 1;
    }
    return Scan(lookup, 0, k, start, sell, buy);
}

// The list holds, under the issue's code, records parted by commas with fields parted by colons:
// date, kind, rate. Kind and rate change even when false is returned; outBar and found are set
// only on a match.
bool FindWeeklyKenri(int32_t issueIndex, const std::string& date, int32_t bar, int32_t& outBar, bool& found,
                     int32_t& kind, int32_t& rate) {
    if (KabukaCount <= 0 || MainState.KenriList.Empty() || MeigaraList == nullptr) return false;
    const std::string code =
        NumToText(static_cast<float>(MeigaraList->Rec[CheckedIndex(issueIndex, 1, MaxMeigaraCount)].Code));
    if (MainState.KenriList.IndexOfName(code) < 0) return false;
    auto records = std::make_unique<TFieldTable>();
    auto fields = std::make_unique<TFieldTable>();
    const int32_t count = SplitFields(',', MainState.KenriList.Values(code), *records);
    // A weekly bar stands for several days, so its own date and the four that PrevDateStr steps
    // back to are compared.
    std::string days[5] = {date.substr(0, 6)};
    for (int d = 1; d < 5; ++d) {
        days[d] = days[d - 1];
        PrevDateStr(days[d]);
    }
    for (int32_t r = 1; r <= count; ++r) {
        SplitFields(':', (*records)[r], *fields);
        kind = TextToInt((*fields)[2]);
        rate = TextToInt((*fields)[3]);
        // Drops the first two characters of the date to match the bars' short form: 20240315
        // becomes 240315.
        const std::string kenri = std::string((*fields)[1]).substr(std::min<size_t>(2, (*fields)[1].size()), 6);
        for (const std::string& day : days)
            if (kenri == day) {
                outBar = bar;
                found = true;
                return true;
            }
    }
    return false;
}

// Rounds the leading digit upwards to get the top of the scale: 2500 has D 3, 2.5 + 0.5 gives R 3,
// and the top is 3000. Half goes to even, so exactly 2000 stays at 2 while 3000 goes to 4. A
// largest balance of 0 gives R 0.
TSinyoScale CalcSinyoScale(float largest) {
    TSinyoScale s;
    s.D = static_cast<int32_t>(NumToText(largest).size()) - 1;
    const double power = std::pow(10.0, s.D);
    s.R = static_cast<int32_t>(RoundHalfEven(largest / power + 0.5));
    s.Top = s.R * power;
    return s;
}

// Balance as a share of the scale top, measured up from the pane's bottom: with D 3 and R 3, 1500
// lies at half the height. Without a scale the answer is 0, which also avoids dividing by R.
int32_t SinyoToY(const TSinyoScale& scale, float balance) {
    if (scale.R < 1) return 0;
    const double power = std::pow(10.0, scale.D);
    const double y = (VolumePaneBottom - balance / power / scale.R * VolumePaneHeight) * MainState.ScaleY +
                     MainState.ChartRect.Top;
    return SafeRound(static_cast<float>(y));
}

// Shortens large values by thousands: 2000 reads 2k and 2000000 reads 2kk.
std::string SinyoScaleText(float v) {
    if (v >= 1000000) return NumToText(v / 1000000) + "kk";
    if (v >= 1000) return NumToText(v / 1000) + "k";
    return NumToText(v);
}

void DrawSinyoPanel(TCanvas* canvas, bool computeOnly, int32_t issueIndex, int32_t* entryIndex) {
    if (canvas == nullptr || MeigaraInfo == nullptr || KabukaData == nullptr || AshiDotTable == nullptr ||
        issueIndex < 1 || issueIndex > MaxMeigaraCount)
        return;
    TSinyoOlderFiles olderFiles;
    if (MeigaraInfo->Rec[issueIndex].SinyoRecNo <= 0 || !ReadSinyoDataKept(issueIndex, &olderFiles)) return;
    // The range is cut to valid bar numbers because it indexes the price, width and work arrays
    // directly.
    const int32_t s = std::max(Settings.RangeStartDno, 1);
    const int32_t e = std::min(Settings.RangeEndDno, MaxBarCount);
    TSinyoScale scale;
    try {
        int32_t last = 0;
        for (int32_t k = EntryCount; k >= 1 && last == 0; --k)
            if (SinyoRec.Entries[k].KaiZan > 0) last = k;
        // Without any positive buy balance the whole panel is left out, scale lines included.
        if (last == 0) return;
        SinyoRec.EntryNo = static_cast<int16_t>(last + 1);
        // Zeroing empties every date, which is how bars without a balance are told apart;
        // otherwise the previous issue's balances would be drawn.
        std::memset(&WorkBars(), 0, sizeof(TSinyoWorkBars));
        // The bar walk turns older records off as it passes them; the scale's walk starts afresh.
        const TSinyoLookup fresh = MakeSinyoLookup(olderFiles);
        TSinyoLookup lookup = fresh;
        CollectBalances(lookup, issueIndex, s, e);
        TSinyoLookup scaleLookup = fresh;
        // An empty range is kept away from LargestBalance, which reads the bar at s.
        const float mx = s <= e ? LargestBalance(scaleLookup, s, e) : 0;
        SinyoRec.EntryNo = EntryCount;
        scale = CalcSinyoScale(mx);
    } catch (const std::exception&) {
    }
    if (Settings.DispMode != 4) Guarded([&] { DrawScaleLines(*canvas, scale); });
    RunMovementDrawer("信用データの表示にエラーがありました。",
                      [&] { DrawBalanceLines(*canvas, scale, computeOnly, s, e, entryIndex); });
}
