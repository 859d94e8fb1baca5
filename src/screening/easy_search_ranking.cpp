/*
 * Computes one figure for an issue at a day offset and ranks it in the result grids.
 * MeasureRanking walks the checked boxes in order and calls the function that Measures holds for
 * each, stopping at the first that does not pass over. Its TRankingEntry carries the figure to
 * EnterRanking, which writes the headings and inserts the rows, so measuring needs no access to
 * the grids. The company measures share one record in the worker's buffer. FillRankingMenu builds
 * its items from the finished rows, reading code and value back from their text.
 */
#include "screening/easy_search_ranking.h"

#include "core/number_format.h"
#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "data/issue_lookup.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "core/text_parse.h"
#include "platform/faults.h"
#include "screening/easy_search_kigyo.h"
#include "screening/easy_search_volume_margin.h"

namespace {

// PassOver hands the turn to the next checked box, NoEntry ends the search with the headings set
// but no row, and only Value makes the number in TMeasured meaningful.
enum class TStep : uint8_t { PassOver, NoEntry, Value };

struct TMeasured {
    TStep Step;
    double Value;
};

constexpr TMeasured PassOver{TStep::PassOver, 0};
constexpr TMeasured NoEntry{TStep::NoEntry, 0};
TMeasured ValueOf(double x) { return {TStep::Value, x}; }

struct TMeasureArgs {
    const TKensaku2Conditions& C;
    TEasySearchWorker& W;
    int32_t T;     // the test bar
    int32_t Back;  // its day offset
};

float CloseAt(const TMeasureArgs& a, int32_t i) { return a.W.Bar(i).Close; }
float VolumeAt(const TMeasureArgs& a, int32_t i) { return a.W.Bar(i).Dekidaka; }

// Change in per cent of a bar field over n bars; passed over without n bars before t.
template <class Field>
TMeasured ChangeRate(const TMeasureArgs& a, int32_t n, Field field) {
    if (a.T - n <= 0) return PassOver;
    const double now = field(a, a.T);
    const double before = field(a, a.T - n);
    if (now <= 0 || before <= 0) return NoEntry;
    return ValueOf(CheckedFloatDiv(now - before, before) * 100);
}

// Deviation in per cent of a bar field from its mean over the bars t-n+1..t.
template <class Field>
TMeasured Deviation(const TMeasureArgs& a, int32_t n, Field field) {
    double sum = 0;
    // Bar t itself belongs to the mean: closes of 100, 110 and 120 with n 3 give a mean of 110 and
    // a deviation of about 9.09.
    for (int32_t i = a.T - n + 1; i <= a.T; ++i) sum += field(a, i);
    const double mean = CheckedFloatDiv(sum, n);
    const double now = field(a, a.T);
    if (mean <= 0 || now <= 0) return NoEntry;
    return ValueOf(CheckedFloatDiv(now - mean, mean) * 100);
}

TMeasured PriceChange(const TMeasureArgs& a) { return ChangeRate(a, TextToInt(a.C.Rank1), CloseAt); }

TMeasured PriceDeviation(const TMeasureArgs& a) {
    return Deviation(a, SisuPeriodTable.KabukaIdoPeriod3, CloseAt);
}

TMeasured VolumeChange(const TMeasureArgs& a) { return ChangeRate(a, TextToInt(a.C.Rank3), VolumeAt); }

TMeasured VolumeDeviation(const TMeasureArgs& a) {
    const int32_t n = TextToInt(a.C.Rank4);
    // Asks for one bar more than the mean uses: with n 25 the test bar must be at least 26.
    if (a.T - n <= 0) return PassOver;
    return Deviation(a, n, VolumeAt);
}

TMeasured MarginRatio(const TMeasureArgs& a) {
    if (a.Back >= 100) return NoEntry;
    ReadEasySearchSinyo(a.W);
    // Entry 100 goes with day offset 0 and entry 1 with offset 99, which is why larger offsets are
    // turned away above.
    const TSinyoEntry& entry = a.W.SinyoRec.Entries[100 - a.Back];
    if (entry.UriZan == 0 || entry.KaiZan == 0) return NoEntry;
    return ValueOf(static_cast<double>(entry.UriZan) / entry.KaiZan);
}

// The issue's company record, null when it cannot be read.
const TKigyoRec* Company(const TMeasureArgs& a) {
    // KigyoReadFlag lets the measures reuse a record that the company panel has read. The pointer
    // returned leads into the worker's buffer, so what it shows changes with the next read.
    if (!a.W.KigyoReadFlag && !ReadKigyoRecord(a.W)) return nullptr;
    return &a.W.KigyoRec;
}

const TKessanSlots& Periods(const TMeasureArgs& a, const TKigyoRec& rec) {
    return KigyoBasisSlots(rec, a.C.tandokurenketu);
}

TMeasured ProfitChange(const TMeasureArgs& a) {
    const TKigyoRec* rec = Company(a);
    if (rec == nullptr) return NoEntry;
    const int32_t c = Periods(a, *rec)[KigyoForecastSlot].Keijo;
    const int32_t p1 = Periods(a, *rec)[KigyoLastSlot].Keijo;
    if (p1 == 0 || c == 0) return NoEntry;
    // Subtracted in 64 bits, so two profits of opposite sign cannot wrap before CheckedNarrow gets
    // the difference. A forecast of 1200 against 1000 gives 20.
    const int32_t diff = CheckedNarrow(static_cast<int64_t>(c) - p1);
    return ValueOf(static_cast<double>(diff) / p1 * 100);
}

TMeasured Per(const TMeasureArgs& a) {
    const TKigyoRec* rec = Company(a);
    if (rec == nullptr) return NoEntry;
    const double e = Periods(a, *rec)[KigyoForecastSlot].Hitokabueki.Value();
    if (e == 0) return NoEntry;
    // Takes the close of the test bar, while box 4 of the company panel takes the last bar's. A
    // negative ratio is ranked too.
    return ValueOf(CloseAt(a, a.T) / e);
}

TMeasured Pbr(const TMeasureArgs& a) {
    const TKigyoRec* rec = Company(a);
    if (rec == nullptr) return NoEntry;
    if (rec->Kabu == 0 || rec->Sisan == 0) return NoEntry;
    // Dividing by 1000.0 keeps the fraction: Kabu 1500 becomes 1.5, not 1. Equity of 5000 with
    // Kabu 10000 gives 500 per share, so a close of 750 yields 1.5.
    const double perShare = CheckedFloatDiv(rec->KabunusiSihon, rec->Kabu / 1000.0);
    return ValueOf(CheckedFloatDiv(CloseAt(a, a.T), perShare));
}

TMeasured Roe(const TMeasureArgs& a) {
    const TKigyoRec* rec = Company(a);
    if (rec == nullptr) return NoEntry;
    const int32_t c = Periods(a, *rec)[KigyoForecastSlot].Keijo;
    if (rec->KabunusiSihon <= 0 || c == 0) return NoEntry;
    return ValueOf(static_cast<double>(c) / rec->KabunusiSihon * 100);
}

template <class Figure>
TMeasured CompanyFigure(const TMeasureArgs& a, Figure figure) {
    const TKigyoRec* rec = Company(a);
    return rec == nullptr ? NoEntry : ValueOf(figure(*rec));
}

TMeasured ParentEmployees(const TMeasureArgs& a) {
    return CompanyFigure(a, [](const TKigyoRec& r) { return r.Tjugyoin; });
}
TMeasured GroupEmployees(const TMeasureArgs& a) {
    return CompanyFigure(a, [](const TKigyoRec& r) { return r.Rjugyoin; });
}
TMeasured AverageAge(const TMeasureArgs& a) {
    return CompanyFigure(a, [](const TKigyoRec& r) { return r.Nenrei.Value(); });
}
TMeasured AverageSalary(const TMeasureArgs& a) {
    return CompanyFigure(a, [](const TKigyoRec& r) { return r.Shunyu; });
}

// Copied from pointers that another source file sets to string literals, which are ready before
// such copies run. Both must stand before Measures, whose rows copy them in turn.
const char* const Rise = RankingRisingCaption;
const char* const Fall = RankingFallingCaption;
const char* const Kairi = " カイリ(％)";

struct TMeasureRow {
    const char* Rising;   // heading of column 3 in ResultGrid
    const char* Falling;  // in ResultGrid2
    TMeasured (*Measure)(const TMeasureArgs&);
};

// Row i serves ranking box i + 1, so the box numbers fix the order. Each box needs its row, since
// MeasureRanking calls Measure without a null test.
const TMeasureRow Measures[RankBoxCount] = {
    {Rise, Fall, PriceChange},
    {Kairi, Kairi, PriceDeviation},
    {Rise, Fall, VolumeChange},
    {Kairi, Kairi, VolumeDeviation},
    {"  信用倍率", "  信用倍率", MarginRatio},
    {" 経常増益率", " 経常増益率", ProfitChange},
    {"  ＰＥＲ", "  ＰＥＲ", Per},
    {"  ＰＢＲ", "  ＰＢＲ", Pbr},
    {"  ＲＯＥ", "  ＲＯＥ", Roe},
    {"  従業員数(単独)", "  従業員数(単独)", ParentEmployees},
    {"  従業員数(連結)", "  従業員数(連結)", GroupEmployees},
    {"  平均年齢", "  平均年齢", AverageAge},
    {"  平均年収", "  平均年収", AverageSalary},
};

constexpr int32_t SignedMeasure = 1;  // the price change goes to one list by its sign

}  // namespace

const char* RankingHeading(int32_t measure, int32_t list) {
    if (measure < 1 || measure > RankBoxCount) return "";
    const TMeasureRow& row = Measures[measure - 1];
    return list == RankingFalling ? row.Falling : row.Rising;
}

TRankingEntry MeasureRanking(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t back) {
    TRankingEntry entry;
    const TMeasureArgs args{c, w, w.KabukaCount - back, back};
    for (int32_t box = 1; box <= RankBoxCount; ++box) {
        if (!c.chkRank[box]) continue;
        try {
            const TMeasured m = Measures[box - 1].Measure(args);
            if (m.Step == TStep::PassOver) continue;
            entry.Measure = box;
            if (m.Step == TStep::Value) {
                entry.Close = w.Bar(args.T).Close;
                entry.Value = m.Value;
                // Set last, so a fault while reading the bar leaves the entry without a value.
                entry.Valued = true;
            }
        } catch (...) {
            // Records the box even when its measure threw, so its headings still appear; the break
            // below then keeps later boxes from being tried.
            entry.Measure = box;
        }
        break;
    }
    return entry;
}

void EnterRanking(TEasySearchResults& r, const TRankingEntry& e, int32_t n) {
    if (e.Measure == 0) return;
    for (int32_t list : {RankingRising, RankingFalling}) r.Grid(list).Cell(3, 0) = RankingHeading(e.Measure, list);
    if (!e.Valued) return;
    const bool signedOnly = e.Measure == SignedMeasure;
    if (!signedOnly || e.Value > 0) InsertRankingRow(r, RankingRising, n, e.Value, e.Close);
    if (!signedOnly || e.Value < 0) InsertRankingRow(r, RankingFalling, n, e.Value, e.Close);
}

bool CheckRanking(const TKensaku2Conditions& c, TEasySearchWorker& w, TEasySearchResults& r,
                  int32_t back) {
    EnterRanking(r, MeasureRanking(c, w, back), w.IssueIndex);
    return false;
}

void FillRankingMenu(const TTextGrid& grid, TMenuModel& menu) {
    menu.Clear();
    for (int32_t row = 1; row <= RankingListRows; ++row) {
        int32_t n = 0;
        // The code cell was padded to a width of five when the row was written, hence the trim
        // before the lookup.
        if (!MeigaraCodeToIndex(TrimBlanks(grid.At(1, row)), n) || n < 1) continue;
        const TMeigaraRec& rec = MeigaraList->Rec[n];
        menu.Add(NumToText(rec.Code) + "/" + GetSijoShortName(MeigaraInfo->Rec[n].Sijo) + "/" +
                     FloatToFixedText(5, 2, TextToFloat(grid.At(3, row))) + "/" + rec.Name.Str(),
                 {}, row == 20 || row == 40 ? TMenuBreak::BarColumn : TMenuBreak::None);
    }
}
