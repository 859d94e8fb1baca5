/*
 * Draws the contracts of one commodity as coloured close lines over a common price scale. The
 * contracts are found as a run of neighbouring list entries, and the entry just before the run
 * supplies the date range. A first pass loads each contract into the shared KabukaData, copies its
 * bars and gathers the extremes; after the scale is set, a second pass draws from the copies.
 * Since loading replaces the shown bars and several globals, the public entry point wraps the work
 * in a scope that restores them. The range start must be set before the call and is cleared by it.
 */
#include "chart/gengetu_lines.h"

#include "chart/chart_colors.h"
#include "chart/chart_range.h"
#include "chart/date_axis.h"
#include "chart/movement_chart_support.h"
#include "chart/price_axis.h"
#include "chart/price_scale.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/shown_bars_scope.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

// TColor values are ordered blue, green, red, so 0x0000FF is red and 0x800000 navy. Numbers
// without a case, such as 1 and 12, take white on a black chart background and black on any other.
TColor GengetuColor(int32_t No) {
    switch (No) {
        case 2: return 0x008000;
        case 3: return 0x00FFFF;
        case 4:
        case -1:
        case -2: return 0x0000FF;
        case 5: return 0x000080;
        case 6: return 0x008080;
        case 7: return 0x800000;
        case 8: return 0x808000;
        case 9: return 0x00FF00;
        case 10: return 0xFFFF00;
        case 11: return 0xFF00FF;
        default: return GetSettingColor(ciChartBk) == clBlack ? clWhite : clBlack;
    }
}

std::string GengetuMark(int32_t No) {
    static const char* const Marks[12] = {"①", "②", "③", "④", "⑤", "⑥",
                                          "⑦", "⑧", "⑨", "⑩", "⑪", "⑫"};
    // From number 13 on there is no mark, and the legend shows just the name after a blank.
    return No >= 1 && No <= 12 ? Marks[No - 1] : "";
}

namespace {

constexpr int32_t MaxLabelledContracts = 20;
constexpr int32_t MeigaraSearchEnd = 7999;
constexpr char GengetuErrorText[] = "商品限月折線表示でエラーがありました。";

bool StartsWithDigit(const TMeigaraRec& r) {
    const std::string_view name = r.Name.View();
    return !name.empty() && name[0] >= '0' && name[0] <= '9';
}

// A contract's last close and number, for the labels at the right.
struct TLastClose {
    float Close;
    int32_t No;
};

int32_t LoadEntry(int32_t index) {
    NowMeigaraNo = 0;
    bool ok = false;
    // The clamp lets callers use the count directly as an index into KabukaData; 0 means there is
    // nothing to draw.
    return std::clamp(LoadKabukaData(0, "", index, ok), 0, MaxBarCount);
}

bool DateInSeries(const std::vector<TKabukaRec>& bars, std::string_view date) {
    // Bars are numbered from 1, so element 0 is passed over.
    for (std::size_t i = 1; i < bars.size(); ++i)
        if (bars[i].Date.View() == date) return true;
    return false;
}

// Bars 0..count of the series just loaded; each contract is read once and drawn from this.
std::vector<TKabukaRec> LoadedBars(int32_t count) {
    // The extra element keeps the numbering: bar i of the loaded series is element i of the copy.
    return std::vector<TKabukaRec>(KabukaData->Rec, KabukaData->Rec + count + 1);
}

int32_t ScaleWidth() {
    const TMainState& m = MainState;
    if (Settings.DispMode == 3) return SafeRound(m.ChartBox.Width() * m.ScaleX);
    if (Settings.DispMode == 8) return m.ChartBox.Width();
    return m.ChartRect.Right - m.ChartRect.Left;
}

void DrawLabels(TCanvas& c, const std::vector<TLastClose>& table, int32_t x) {
    if (table.empty()) return;
    const int32_t k = static_cast<int32_t>(table.size());
    // The table arrives sorted by rising close, so the labels start at the lowest price and climb.
    // With five contracts between y 400 and y 200 the gap is 200 / 4 = 50; between 400 and 360 it
    // would be 10 and is raised to 20, so that neighbouring marks do not overlap.
    int32_t h = PriceToY(table.front().Close);
    const int32_t gap =
        k > 1 ? std::max(20, std::abs(PriceToY(table.front().Close) - PriceToY(table.back().Close)) / (k - 1))
              : 20;
    for (const TLastClose& e : table) {
        const TColor colour = GengetuColor(e.No);
        c.Pen = TPen{colour, 1, psSolid, pmCopy};
        c.Font.Color = colour;
        // A slanted line ties the mark to its true close, since the even spacing may move the mark
        // away from it.
        c.MoveTo(x + 4, PriceToY(e.Close));
        c.LineTo(x + 20, h);
        c.Font.Size = 12;
        c.Brush.Style = bsClear;
        c.TextOut(x + 20, h - 8, GengetuMark(e.No));
        h -= gap;
    }
}

void DrawGengetuLinesSteps(TCanvas* canvas, TCanvas* dateCanvas, uint8_t volume, int32_t issueIndex) {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    const int32_t w = SafeRound(CandleDotWidth() * m.ScaleX);
    const TGengetuEntries entries = FindGengetuEntries(issueIndex);
    // The lead series is entry First - 1, so a run starting at entry 1 has no lead and is not
    // drawn.
    if (entries.First <= 1) return;

    // The lead series fixes the shown range.
    const int32_t leadCount = LoadEntry(entries.First - 1);
    int32_t start = 0, end = 0;
    if (leadCount <= 0 || !CalcVisibleRange(m.ChartBox.Width(), start, end)) return;
    // Copied now because the next LoadEntry overwrites KabukaData.
    const std::vector<TKabukaRec> lead = LoadedBars(leadCount);

    // Scale pass: the extremes of the contracts' last bars that fit the chart.
    ScaleHigh = 0;
    ScaleLow = 2147483648.0f;
    DataMaxVolume = 0;
    std::vector<TLastClose> table;
    // One slot for each entry of the run; a contract without bars leaves its slot empty, and the
    // drawing pass then skips it.
    std::vector<std::vector<TKabukaRec>> contracts(static_cast<std::size_t>(entries.Last - entries.First + 1));
    int32_t no = 0;
    for (int32_t e = entries.First; e <= entries.Last; ++e) {
        ++no;
        const int32_t count = LoadEntry(e);
        if (count <= 0) continue;
        contracts[static_cast<std::size_t>(e - entries.First)] = LoadedBars(count);
        if (static_cast<int32_t>(table.size()) < MaxLabelledContracts)
            table.push_back({KabukaData->Rec[count].Close, no});
        // At 6 pixels a bar, a 600 pixel chart holds 100 bars. A contract of 80 bars is cut to n =
        // 79, so the loop runs from bar 1 and does not touch element 0. A width of 0 would divide
        // by zero and takes the whole series instead.
        int32_t n = w > 0 ? SafeRound(static_cast<float>(m.ChartBox.Width()) / w) : count;
        if (n >= count) n = count - 1;
        for (int32_t i = count - n; i <= count; ++i) {
            const TKabukaRec& r = KabukaData->Rec[i];
            ScaleHigh = std::max(ScaleHigh, r.High);
            // A low of 0 stands for no price and would pull the scale down to zero.
            if (r.Low != 0) ScaleLow = std::min(ScaleLow, r.Low);
            DataMaxVolume = std::max(DataMaxVolume, r.Dekidaka);
        }
    }
    // DrawLabels relies on this order; equal closes keep the order of the contracts.
    std::stable_sort(table.begin(), table.end(),
                     [](const TLastClose& a, const TLastClose& b) { return a.Close < b.Close; });
    // Must follow the complete scale pass and precede the lines and labels, which all get their
    // heights from PriceToY.
    CalcPriceScale(false, issueIndex);
    DrawPriceScale(&m.ChartMemoriBox.Canvas(), &m.ChartBox.Canvas(), volume != 0, ScaleWidth(),
                   issueIndex);

    // Drawing pass: each contract ends at the right edge of the shown range.
    int32_t x = 0;
    no = 0;
    for (int32_t e = entries.First; e <= entries.Last; ++e) {
        const std::vector<TKabukaRec>& bars = contracts[static_cast<std::size_t>(e - entries.First)];
        const int32_t count = static_cast<int32_t>(bars.size()) - 1;
        // A contract whose first bar is not on a date of the lead series is left out.
        if (count <= 0 || !DateInSeries(lead, bars[1].Date.View())) continue;
        // The drawers below may look at the loaded series, as when it was just read.
        std::copy(bars.begin(), bars.end(), KabukaData->Rec);
        NoteBarsWritten(*KabukaData, count);
        KabukaCount = count;
        // One step before the first bar, as DrawGengetuLine adds w ahead of each point. With a
        // range of 201 to 300, 80 bars and w = 6 this is (99 - 80) * 6 + 6 = 120: the bars run
        // from 126 to 600, the right edge. A contract longer than the range starts at a negative x
        // and still ends at 600.
        x = CheckedAdd(CheckedMul(CheckedSub(CheckedSub(s.RangeEndDno, s.RangeStartDno), count), w), w);
        DrawGengetuLine(canvas, dateCanvas, volume, issueIndex, MeigaraList->Rec[e].Name.Str(), bars.data(),
                        count, w, x, no);
    }
    // x is where the last drawn contract ended, so the labels stand just right of the lines.
    if (canvas != nullptr) DrawLabels(*canvas, table, x);
}

}  // namespace

// Finds the first list entry with the issue's code, steps over the heading entries and takes the
// unbroken run of names that begin with a digit. If "0000" is entry 40, a plain name 41 and digit
// names 42 to 47, the result is 42 to 47, and 41 serves the caller as the lead series.
TGengetuEntries FindGengetuEntries(int32_t issueIndex) {
    TGengetuEntries found;
    if (MeigaraList == nullptr || issueIndex < 1 || issueIndex > MaxMeigaraCount) return found;
    const int16_t code = MeigaraList->Rec[issueIndex].Code;
    if (code == 0) return found;
    const int32_t end = std::min<int32_t>(MeigaraSearchEnd, MaxMeigaraCount - 1);
    // Code 0 ends the search as the end of the list.
    int32_t i = 1;
    while (i <= end && MeigaraList->Rec[i].Code != 0 && MeigaraList->Rec[i].Code != code) ++i;
    if (i > end || MeigaraList->Rec[i].Code != code) return found;
    // "0000" begins with a digit and would otherwise be taken for the first contract.
    if (MeigaraList->Rec[i].Name.View() == "0000") ++i;
    if (i <= end && !StartsWithDigit(MeigaraList->Rec[i])) ++i;
    if (i < 2 || i > end || MeigaraList->Rec[i].Code != code || !StartsWithDigit(MeigaraList->Rec[i]))
        return found;
    found.First = found.Last = i;
    while (found.Last + 1 <= MaxMeigaraCount && MeigaraList->Rec[found.Last + 1].Code == code &&
           StartsWithDigit(MeigaraList->Rec[found.Last + 1]))
        ++found.Last;
    return found;
}

void DrawGengetuLine(TCanvas* canvas, TCanvas* dateCanvas, uint8_t volume, int32_t issueIndex,
                     const std::string& name, const TKabukaRec* bars, int32_t count, int32_t w,
                     int32_t& x, int32_t& No) {
    // Counted before the canvas check, so the caller's numbering moves on even when nothing can be
    // drawn.
    ++No;
    if (canvas == nullptr || bars == nullptr) return;
    TCanvas& c = *canvas;
    try {
        const TColor colour = GengetuColor(No);
        // Legend lines stand 15 pixels apart: contract 1 at PricePaneTop + 30, contract 2 at + 45.
        const int32_t yl = PricePaneTop + 15 * No + 15;
        c.Pen = TPen{colour, 1, psSolid, pmCopy};
        c.Font.Color = colour;
        c.Brush.Style = bsClear;
        c.MoveTo(10, yl + 10);
        c.LineTo(40, yl + 10);
        c.TextOut(50, yl + 2, GengetuMark(No) + " " + name);
        bool hasPrev = false;
        TPoint prev{0, 0};
        int32_t lastMonth = 0, counter = 0;
        for (int32_t i = 1; i <= std::min(count, MaxBarCount); ++i) {
            const TKabukaRec& r = bars[i];
            // A bar without a close takes no step in x; the line joins its neighbours directly.
            if (r.Close == 0) continue;
            x = CheckedAdd(x, w);
            const int32_t y = PriceToY(r.Close);
            // Set again for each bar because the volume stroke below changes the pen.
            c.Pen = TPen{colour, 1, psSolid, pmCopy};
            if (hasPrev) {
                c.MoveTo(prev.X, prev.Y);
                c.LineTo(x, y);
            }
            prev = TPoint{x, y};
            hasPrev = true;
            if (volume != 0 && r.Dekidaka != 0 && VolumeScaleMax != 0) {
                c.Pen = TPen{GetSettingColor(ciChartVolume), 1, psSolid, pmCopy};
                c.MoveTo(x, VolumePaneBottom);
                c.LineTo(x, DekidakaToY(r.Dekidaka));
            }
            // One contract alone writes the date axis, so the dates appear once; lastMonth and
            // counter carry the axis state from bar to bar.
            if (No == 3)
                DrawDateAxis(issueIndex, i, canvas, dateCanvas, x, w, lastMonth, r.Date.View(), counter);
        }
    } catch (const EQuelbaFault&) {
    }
}

void DrawGengetuLines(TCanvas* canvas, TCanvas* dateCanvas, uint8_t volume, int32_t issueIndex) {
    // The range start is 0 after a drawing, so another call does nothing until a new range is set.
    if (Settings.RangeStartDno < 1 || Settings.RangeStartDno > MaxBarCount || KabukaData == nullptr) return;
    {
        // Has to outlive the whole drawing, because each contract is loaded over the shown bars.
        TShownBarsScope shown;
        RunMovementDrawer(GengetuErrorText, [&] {
            try {
                DrawGengetuLinesSteps(canvas, dateCanvas, volume, issueIndex);
            } catch (const EQuelbaFault&) {
                // On a fault the range is cleared and the shown bars are put back before the
                // rethrow, so that RunMovementDrawer handles the error with the normal state in
                // place.
                Settings.RangeStartDno = 0;
                shown.Restore();
                throw;
            }
        });
    }
    // The loads leave NowMeigaraNo at the last contract's work, so it is reset after the scope has
    // closed.
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
}
