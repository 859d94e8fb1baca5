/*
 * Fills the indicator page for four views: exchange rates, sectors against the Nikkei average,
 * margin balances and REITs. Each view clears the series table through BeginSihyoView, shapes the
 * grid, loads its slots and then has DrawSihyoChart paint them into the shared image. The sector
 * and REIT views must load the Nikkei average into slot 1 first, because the other slots are
 * rescaled to its first point. An empty name is the signal, passed from the loading steps to the
 * chart, that a slot has no line.
 */
#include "pages/sihyo_compare.h"

#include "chart/page_handlers.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/comp_series.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/sinyo_records.h"
#include "data/text_series_loader.h"
#include "pages/sihyo_chart.h"
#include "pages/sihyo_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// DrawSihyoChart chooses its header by the numbers 12 and 15, so these constants must stay in step
// with it.
constexpr int32_t kKawaseView = 10;
constexpr int32_t kGyoshuView = 12;
constexpr int32_t kSinyoView = 15;
constexpr int32_t kReitView = 16;
// The issue-list entry of the Nikkei average.
constexpr int32_t kNikkeiEntry = 2;
constexpr const char* kNikkeiName = "日経平均";
// Row 1 is the Nikkei average, which leaves rows 2 to 21 for at most 20 sectors.
constexpr int32_t kLastGyoshuRow = 21;

// A static inside the function is built on first use, so the hooks can be set at any time during
// start-up. A hook that was not set is empty and is tested before the call.
TSectorRankingHooks& RankingHooks() {
    static TSectorRankingHooks hooks;
    return hooks;
}

// Names of slots 1..21 as the rows of the sector view need them; the chart takes 1..11.
using TRowNames = std::array<std::string, kLastGyoshuRow + 1>;

// The row table is longer than the chart's name table, so the copy stops at 11 whatever last says.
// Slots beyond last stay unnamed and are not drawn.
TSihyoNames ChartNames(const TRowNames& rows, int32_t last) {
    TSihyoNames names;
    for (int32_t k = 1; k <= last && k <= 11; ++k) names[static_cast<size_t>(k)] = rows[static_cast<size_t>(k)];
    return names;
}

// Six columns: label, date, four prices; rows 1.. empty.
// The four price columns share the client width less `taken`.
void ShapeGrid(int32_t rows, int32_t labelWidth, int32_t dateWidth, int32_t taken, const char* const heads[6]) {
    TSihyoGridModel& g = SihyoPageState.Grid;
    g.Reset(6, rows);
    // A client width of 607 with 207 taken leaves 100 for each price column.
    const int32_t rest = (SihyoPageState.GridClientWidth - taken) / 4;
    g.ColWidths = {labelWidth, dateWidth, rest, rest, rest, rest};
    for (int32_t col = 0; col < 6; ++col)
        if (heads[col] != nullptr) g.Cell(col, 0) = heads[col];
}

constexpr const char* kPriceHeads[6] = {nullptr, " 日 付", "  始値", "  高値", "  安値", "  終値"};

void Draw(int32_t view, int32_t pointCount, int32_t roundUnit, int32_t exponent, const std::string& title,
          const TSihyoNames& names) {
    // No list is passed, so these views get neither the legend nor the red date line.
    TBitmap& image = MainState.OtherDataImage;
    DrawSihyoChart(view, image.Canvas(), pointCount, image.Width(), image.Height(), roundUnit, exponent, title, names);
}

// A series file of the text folder into a slot. Read tells whether the file was read (a
// missing or empty file leaves the previous file's fields and count, which must not show).
struct TCsvRead {
    bool Ok = true;
    bool Read = false;
    int32_t Count = 0;
    std::unique_ptr<TFieldTable> Fields = std::make_unique<TFieldTable>();
};

TCsvRead LoadCsvSlot(const std::string& file, int32_t slot) {
    TCsvRead r;
    std::memset(r.Fields.get(), 0, sizeof(TFieldTable));
    // The loader sets the count to 0 or more once it has lines to read, so a remaining -1 means a
    // missing or empty file. A file with lines but no data rows counts as read, with 0 points.
    int32_t count = -1;
    r.Ok = LoadSihyoCsvSeries(file, SihyoSeries[slot], *r.Fields, count, 5);
    r.Read = r.Ok && count >= 0;
    r.Count = std::max(count, 0);
    return r;
}

// Uses the last line of the file, whose first field is the date.
std::string LastDateText(const TCsvRead& r) { return " " + DateToMonthDayText(std::string((*r.Fields)[1])); }

// An entry's closes into CompSeries, all 0 when it cannot be loaded (the load itself
// leaves the previous comparison there then).
void LoadComp(int32_t index) {
    std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    // After a failed load the zeros remain, and FillCompSlot then answers false.
    LoadCompMeigaraSeries(index);
}

int32_t FlaggedSectorCount() {
    int32_t n = 0;
    for (int32_t k = 1; k <= MaxGyoshuCode; ++k)
        if (Settings.SelectGyoshuFlags[k]) ++n;
    return n;
}

}  // namespace

void SetSectorRankingHooks(TSectorRankingHooks hooks) { RankingHooks() = std::move(hooks); }

// Must run before anything is loaded: it empties every slot, so that a slot this view does not
// fill cannot show the previous view's line.
void BeginSihyoView(int32_t view, const char* button) {
    Settings.OtherDataPageNo = view;
    SihyoPageState.RedViewButton = button;
    ++SihyoPageState.ViewRuns;
    for (TSihyoSeries& slot : SihyoSeries)
        for (TSihyoPoint& p : slot) p = TSihyoPoint{};
}

bool LoadNikkeiSlot(int32_t pointCount, std::string& name, float& lastValue) {
    // The name is set whether or not the load succeeds; on false the slot stays empty and
    // lastValue keeps its old content.
    name = kNikkeiName;
    LoadComp(kNikkeiEntry);
    return FillCompSlot(1, pointCount, false, name, lastValue);
}

bool FillCompSlot(int32_t slot, int32_t pointCount, bool rebase, std::string& name, float& lastValue) {
    // The unused bars at the end are 0, so the search runs backwards to the last real close.
    int32_t last = MaxBarCount;
    while (last >= 1 && CompSeries[last] == 0) --last;
    if (last < 1) return false;
    lastValue = CompSeries[last];
    TSihyoSeries& s = SihyoSeries[slot];
    const int32_t top = std::min(pointCount, SihyoSeriesPoints);
    // The last close goes to the last point, so series of different length line up at the right.
    // With 100 points and 60 bars, bars 1 to 60 fill points 41 to 100, and points 1 to 40 keep
    // their 0.
    for (int32_t p = top, bar = last; p >= 1 && bar >= 1; --p, --bar) {
        s[p].Value = CompSeries[bar];
        // The dates are taken from the loaded price data at the same bar number, and are empty
        // without it.
        s[p].Date = KabukaData != nullptr && bar <= MaxBarCount ? KabukaData->Rec[bar].Date.Str() : std::string();
    }
    if (rebase) RebaseOnNikkei(slot, name);
    return true;
}

// Scales the slot so that its value at firstPoint equals the first Nikkei value: with base 500 and
// Nikkei 20000, 550 becomes 22000. Slot 1 must be filled beforehand, as an empty one would turn
// every value into 0.
void RebaseOnNikkei(int32_t slot, std::string& name, int32_t firstPoint) {
    TSihyoSeries& s = SihyoSeries[slot];
    // Copied because the loop below overwrites the base point itself.
    const float base = s[firstPoint].Value;
    // A series without a value at this point has nothing to be scaled by; clearing the name keeps
    // it off the chart.
    if (base == 0) {
        name.clear();
        return;
    }
    const float nikkei = SihyoSeries[1][1].Value;
    for (TSihyoPoint& p : s) p.Value = p.Value / base * nikkei;
}

void ShowSihyoGyoshu(int32_t view) {
    if (!MainState.SihyoPageActive) return;
    try {
        // The ranking runs before the flagged sectors are counted, so a change it makes to the
        // flags already counts for this drawing.
        if (Settings.UpAllwayRateFlag) {
            if (RankingHooks().SelectUpRate) RankingHooks().SelectUpRate();
        } else if (Settings.DnAllwayRateFlag) {
            if (RankingHooks().SelectDownRate) RankingHooks().SelectDownRate();
        }
        BeginSihyoView(view, "Gyoshubtn");
        const int32_t n = Settings.MaxOtherDataNum;
        const char* const heads[6] = {" 業種", "  日 付", " 始値", " 高値", " 安値", " 終値"};
        // Two rows more than sectors: the heading and the Nikkei average.
        const int32_t rows = FlaggedSectorCount() + 2;
        ShapeGrid(rows, 125, 82, 125 + 82, heads);
        TSihyoGridModel& g = SihyoPageState.Grid;
        TRowNames names;
        float last = 0;
        if (LoadNikkeiSlot(n, names[1], last)) {
            g.Cell(0, 1) = " 日経平均";
            g.Cell(5, 1) = " " + FloatToFixedText(5, 0, last);
        }
        int32_t pointCount = 0;
        int32_t row = 1;
        for (int32_t k = 1; k <= MaxGyoshuCode; ++k) {
            if (!Settings.SelectGyoshuFlags[k]) continue;
            // The row is raised first, so the first sector lands in row 2. Sectors past the last
            // row are skipped, since the name table ends there.
            if (++row > kLastGyoshuRow) continue;
            std::string& name = names[static_cast<size_t>(row)];
            name = GyoshuNames[k].Str();
            const TCsvRead r = LoadCsvSlot(name + ".csv", row);
            if (!r.Ok) continue;
            if (!r.Read) {
                // No file: an empty row, and no line.
                name.clear();
                g.Cell(0, row) = " ";
                continue;
            }
            // The chart uses the count of the last file read. If none is read it stays 0, and
            // DrawSihyoChart only clears the image.
            pointCount = r.Count;
            g.Cell(1, row) = LastDateText(r);
            // The Nikkei row has no date of its own and takes that of the sector just read.
            g.Cell(1, 1) = g.Cell(1, row);
            for (int32_t col = 2; col <= 5; ++col)
                g.Cell(col, row) = "  " + FloatToFixedText(4, 0, TextToInt((*r.Fields)[col]));
            // Only the line is rescaled; the prices in the grid stay those of the file. The label
            // is written afterwards because this call may clear the name.
            RebaseOnNikkei(row, name);
            g.Cell(0, row) = " " + name;
        }
        // Only rows 1 to 10 go to the chart; further sectors appear in the grid alone.
        Draw(kGyoshuView, pointCount, 1, 0, "業種別指数(日経平均基準、期間" + NumToText(static_cast<float>(n)) + "日)",
             ChartNames(names, 10));
    } catch (const std::exception&) {
    }
}

void ShowSihyoReit(int32_t view) {
    try {
        BeginSihyoView(view, "ReitBtn");
        const int32_t n = Settings.MaxOtherDataNum;
        ShapeGrid(3, 70, 75, 140, kPriceHeads);
        TSihyoGridModel& g = SihyoPageState.Grid;
        TRowNames names;
        float last = 0;
        if (LoadNikkeiSlot(n, names[1], last)) {
            g.Cell(0, 2) = kNikkeiName;
            g.Cell(5, 2) = FloatToFixedText(5, 0, last);
        }
        for (int32_t k = 1; k <= 6; ++k) {
            // Slot 1 holds the Nikkei average, so REIT k goes into slot k + 1.
            std::string& name = names[static_cast<size_t>(k + 1)];
            const int32_t code = Settings.ReitCode[k];
            int32_t index = 0;
            if (!MeigaraCodeToIndex(std::to_string(code), index)) {
                name.clear();
                continue;
            }
            const std::string issueName = MeigaraList->Rec[index].Name.Str();
            // Set before the slot is filled, as the rescaling may clear it again; setting it later
            // would bring back a name without a line.
            name = NumToText(static_cast<float>(code)) + ":" + issueName;
            LoadComp(index);
            if (!FillCompSlot(k + 1, n, true, name, last)) continue;
            // All issues write to the same row, so the grid ends up with the last one that loaded.
            g.Cell(0, 1) = issueName;
            g.Cell(5, 1) = FloatToFixedText(5, 0, last);
        }
        Draw(kReitView, n, 1, 0, "不動産投資信託(ＲＥＩＴ)", ChartNames(names, 7));
    } catch (const std::exception&) {
    }
}

void ShowSihyoKawase(int32_t view) {
    // Label is the text in the grid, Name the one beside the line.
    struct TRate {
        const char* Label;
        const char* File;
        const char* Name;
    };
    static const TRate rates[6] = {
        {" ドル円", "USD_JPY.csv", "ドル円"},      {" ユーロ円", "EUR_JPY.csv", "ユーロ円"},
        {" 豪ドル円", "AUD_JPY.csv", "豪ドル"},    {" 英ポンド", "GBP_JPY.csv", "英ポンド"},
        {" スイスF", "CHF_JPY.csv", "スイスフラン"}, {" 南ランド", "ZAR_JPY.csv", "南アランド"},
    };
    try {
        BeginSihyoView(view, "KawaseBtn");
        ShapeGrid(7, 70, 75, 140, kPriceHeads);
        TSihyoGridModel& g = SihyoPageState.Grid;
        TSihyoNames names;
        int32_t pointCount = 0;
        for (int32_t r = 1; r <= 6; ++r) {
            const TRate& rate = rates[r - 1];
            names[static_cast<size_t>(r)] = rate.Name;
            g.Cell(0, r) = rate.Label;
            const TCsvRead read = LoadCsvSlot(rate.File, r);
            // A read fault ends the view without drawing, so the image keeps its earlier picture
            // although the slots are already cleared. A missing file only costs its own line.
            if (!read.Ok) return;
            if (!read.Read) continue;  // no file: the label alone
            pointCount = read.Count;
            g.Cell(1, r) = LastDateText(read);
            for (int32_t col = 2; col <= 5; ++col)
                g.Cell(col, r) = "  " + FloatToFixedText(4, 2, TextToFloat((*read.Fields)[col]));
        }
        Draw(kKawaseView, pointCount, 1, 0, "為替(ドル円、ユーロ円他)", names);
    } catch (const std::exception&) {
    }
}

void ShowSihyoSinyo(int32_t view) {
    try {
        Settings.OtherDataPageNo = view;
        // When the balances cannot be read, the page number is already changed, but grid, slots
        // and image stay as they were.
        if (!ReadSinyoData(MainState.MeigaraIndex)) return;
        BeginSihyoView(view, "SinyoZanBtn");
        const int32_t n = std::min(Settings.MaxOtherDataNum, SihyoSeriesPoints);
        ShapeGrid(3, 70, 75, 140, kPriceHeads);
        TSihyoGridModel& g = SihyoPageState.Grid;
        // The shared price headings do not fit this view, so they are removed before two of the
        // columns get their balance headings.
        for (int32_t col = 2; col <= 5; ++col) g.Cell(col, 0).clear();
        g.Cell(2, 0) = "  売り残";
        g.Cell(3, 0) = "  買い残";
        TSihyoSeries& sell = SihyoSeries[1];
        TSihyoSeries& buy = SihyoSeries[2];
        int32_t p = n;
        float largest = 0;
        // Fills the points from the last one backwards, through three records of 100 entries each.
        // With n = 150, SinyoRec gives points 150 to 51, Sinyo1Rec gives 50 to 1, and Sinyo2Rec is
        // not needed.
        for (const TSinyoRec* rec : {&SinyoRec, &Sinyo1Rec, &Sinyo2Rec})
            for (int32_t e = 100; e >= 1 && p >= 1; --e, --p) {
                const TSinyoEntry& entry = rec->Entries[e];
                sell[p].Date = entry.Date.Str();
                buy[p].Date = entry.Date.Str();
                const float sold = static_cast<float>(entry.UriZan);
                sell[p].Value = sold;
                buy[p].Value = static_cast<float>(entry.KaiZan);
                largest = std::max(largest, sold);
            }
        // Keeps the scale labels short: a largest sell balance of 250000 is drawn as 250, one of
        // 50000 as 500, and one of exactly 10000 unchanged.
        const int32_t exponent = largest > 100000 ? -3 : largest > 10000 ? -2 : 0;
        TSihyoNames names;
        // Slot 1 holds the sell balance, slot 2 the buy balance.
        names[1] = "売り残";
        names[2] = "買い残";
        Draw(kSinyoView, n, 10, exponent, "個別銘柄の信用残データ", names);
    } catch (const std::exception&) {
    }
}

// Must be called once before the page can reach these views by number; each entry passes its own
// number on, which BeginSihyoView stores as the current page.
void RegisterSihyoCompareViews() {
    RegisterSihyoView(kKawaseView, [] { ShowSihyoKawase(kKawaseView); });
    RegisterSihyoView(kGyoshuView, [] { ShowSihyoGyoshu(kGyoshuView); });
    RegisterSihyoView(kSinyoView, [] { ShowSihyoSinyo(kSinyoView); });
    RegisterSihyoView(kReitView, [] { ShowSihyoReit(kReitView); });
}
