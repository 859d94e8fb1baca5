/*
 * Turns the stored indicator series into captions and value texts for a table of pane kinds. Each
 * kind has a row that names its display rule. GetDataBoxValue and FormatDataBoxValue both look up
 * that row, gather the kind's series and periods through SeriesOf, and switch on the rule. The
 * first judges by the values at the last bar how many there are to show; the second takes a count
 * and writes the text for a given bar. Everything is read from global state, and the Shinohara
 * setting overrides the kind in captions and texts.
 */
#include "indicators/data_box_columns.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/price_model.h"
#include "indicators/sisu_kinds.h"
#include "state/main_state.h"
#include "state/sisu_series.h"
#include "state/tenzoko_table.h"

#include <algorithm>
#include <exception>

namespace {

// How a kind's values are shown.
enum class TBoxRule : uint8_t {
    None,         // no values
    ThreeSeries,  // up to three series by their periods and the count
    TwoSeries,    // kind 11: two series, the third value 0
    Psycho,       // the value, 100 - the value under the upside-down chart
    Momentum,     // x s, two decimals, only while the kind's first period is set
    TimesSign,    // x s
    AsStored,     // the value as it is
    Tenzoko,      // as stored, blank at a bar the top/bottom tracking recorded no price for
};

struct TBoxKind {
    TBoxRule Rule;
    uint8_t Series;       // 0-based series of the kinds table shown by the one-value rules
    bool AllLinesOn;      // the three-series rule takes every line as on
};

// Row k - 1 belongs to kind k. The series number matters only to the one-value rules: kind 6 reads
// the second series, kinds 17 and 18 the third.
constexpr TBoxKind BoxKinds[31] = {
    /* 1 */ {TBoxRule::ThreeSeries, 0, false},
    /* 2 */ {TBoxRule::ThreeSeries, 0, false},
    /* 3 */ {TBoxRule::ThreeSeries, 0, false},
    /* 4 */ {TBoxRule::ThreeSeries, 0, false},
    /* 5 */ {TBoxRule::Psycho, 0, false},
    /* 6 */ {TBoxRule::Momentum, 1, false},
    /* 7 */ {TBoxRule::ThreeSeries, 0, false},
    /* 8 */ {TBoxRule::ThreeSeries, 0, false},
    /* 9 */ {TBoxRule::TimesSign, 0, false},
    /* 10 */ {TBoxRule::ThreeSeries, 0, false},
    /* 11 */ {TBoxRule::TwoSeries, 0, false},
    /* 12 */ {TBoxRule::TimesSign, 1, false},
    /* 13 */ {TBoxRule::AsStored, 0, false},
    /* 14 */ {TBoxRule::AsStored, 0, false},
    /* 15 */ {TBoxRule::Tenzoko, 0, false},
    /* 16 */ {TBoxRule::AsStored, 0, false},
    /* 17 */ {TBoxRule::AsStored, 2, false},  // the ADX line
    /* 18 */ {TBoxRule::AsStored, 2, false},  // the ADXR line
    /* 19 */ {TBoxRule::AsStored, 0, false},
    /* 20 */ {TBoxRule::AsStored, 0, false},
    /* 21 */ {TBoxRule::ThreeSeries, 0, false},
    /* 22 */ {TBoxRule::ThreeSeries, 0, true},
    /* 23 */ {TBoxRule::ThreeSeries, 0, true},
    /* 24 */ {TBoxRule::ThreeSeries, 0, true},
    /* 25 */ {TBoxRule::ThreeSeries, 0, true},
    /* 26 */ {TBoxRule::ThreeSeries, 0, true},
    /* 27 */ {TBoxRule::ThreeSeries, 0, true},
    /* 28 */ {TBoxRule::AsStored, 0, false},
    /* 29 */ {TBoxRule::TimesSign, 0, false},
    /* 30 */ {TBoxRule::None, 0, false},
    /* 31 */ {TBoxRule::None, 0, false},
};

// Kind 22 has a three-series row for its text, but GetDataBoxValue answers 3 for it without
// looking at its values.
constexpr int32_t IdoRateKind = 22;
constexpr int MaxPadding = 77;

const TBoxKind* BoxKindOf(int32_t kind) {
    // The bound is SisuKindCount and not the size of the table, so a higher count needs a further
    // row in BoxKinds.
    return kind >= 1 && kind <= SisuKindCount ? &BoxKinds[kind - 1] : nullptr;
}

// The kind's series and line periods.
struct TBoxSeries {
    const TSisuSeries* Series[3] = {nullptr, nullptr, nullptr};
    int32_t Periods[3] = {0, 0, 0};
};

TBoxSeries SeriesOf(int32_t kind, const TBoxKind& row) {
    TBoxSeries out;
    const TSisuPaneArgs args = SisuKindArgs(kind, 0, 0, SisuDrawChart, nullptr);
    if (kind >= FirstUserSisuKind && kind <= LastUserSisuKind) {
        // Without the user data the pointers stay null, which the callers treat as no series. The
        // slot function takes indicator and series numbers counted from 1.
        for (int s = 0; s < 3 && UserSisuData; ++s)
            out.Series[s] = &UserSisuData[UserSisuSlot(kind - FirstUserSisuKind + 1, s + 1)];
    } else {
        out.Series[0] = args.Series1;
        out.Series[1] = args.Series2;
        out.Series[2] = args.Series3;
    }
    const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
    // A period of 1 stands for a line that is on, so ShownSeriesCount then returns the count asked
    // for, from 1 to 3.
    for (int s = 0; s < 3; ++s) out.Periods[s] = row.AllLinesOn ? 1 : periods[s];
    return out;
}

// A missing series reads as 0, so it counts as having no value and prints as zero beside a first
// series that exists.
float ValueAt(const TSisuSeries* s, int32_t bar) { return s ? (*s)[bar] : 0.0f; }

// Which of the three series the three-series rule shows.
int ShownSeriesCount(int32_t count, const int32_t (&p)[3]) {
    // Lines are shown from the first on, without gaps. Periods 5, 0, 20 give 3 for a count of 3,
    // the middle line included, but 1 for a count of 2. With no first period a count of 2 shows
    // nothing.
    if (p[0] == 0) return count == 1 ? 1 : count == 2 ? 0 : 3;
    if (count == 1) return 1;
    if (count == 2) return p[1] == 0 ? 1 : 2;
    if (p[1] == 0 && p[2] == 0) return 1;
    if (p[2] == 0 && p[1] != 0) return 2;
    return 3;
}

std::string Fixed(int32_t width, int32_t decimals, float v) {
    return FloatToFixedText(width, decimals, v);
}

}  // namespace

void GetSisuShortName(int32_t kind, int32_t width, std::string& caption) {
    if (kind < 0 || kind > SisuKindCount) return;
    std::string text;
    if (Settings.SinoharaFlag) text = "篠原ﾚ";
    else if (kind == 0) text = "     ";
    else text = SisuKindLabels[kind].Str();
    // The subtraction is signed, so a width below the text's length gives a negative number and
    // not a huge unsigned one. The length is in bytes: kind 0 at width 12 gets 7 spaces before its
    // own 5.
    const long long pad = std::min<long long>(static_cast<long long>(width) -
                                                  static_cast<long long>(text.size()),
                                              MaxPadding);
    caption = Spaces(pad) + text;
}

std::string TrimmedSisuShortName(int32_t kind) {
    std::string name;
    GetSisuShortName(kind, 0, name);
    // A caption of blanks only, or one left empty for a kind out of range, gives an empty name.
    const size_t a = name.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return name.substr(a, name.find_last_not_of(' ') - a + 1);
}

int32_t GetDataBoxValue(int32_t kind) {
    try {
        const TBoxKind* row = BoxKindOf(kind);
        if (!SisuSeriesTable || !row || kind == IdoRateKind || row->Rule == TBoxRule::None) return 3;
        const TBoxSeries s = SeriesOf(kind, *row);
        const int32_t bar = KabukaCount;
        const bool v1 = ValueAt(s.Series[0], bar) != 0;
        const bool v2 = ValueAt(s.Series[1], bar) != 0;
        const bool v3 = ValueAt(s.Series[2], bar) != 0;
        switch (row->Rule) {
        case TBoxRule::ThreeSeries:
            // The values count only as an unbroken run from the first: 4.2, 0, 1.5 gives 1, and so
            // do three zeros.
            if (v1 && v2 && v3) return 3;
            return v1 && v2 ? 2 : 1;
        case TBoxRule::TwoSeries:
            return v1 && v2 ? 2 : 1;
        default:
            return 1;
        }
    } catch (const std::exception&) {
        return 3;
    }
}

void FormatDataBoxValue(int32_t count, int32_t kind, int32_t bar, std::string& text,
                        int32_t width) {
    try {
        const float sign = Settings.ReverseChartFlag ? -1.0f : 1.0f;
        // Blanks go in first, so each early return below leaves a column of the right width.
        text = Spaces(width);
        if (MainState.MeigaraIndex == 0 || bar < 1 || bar > Settings.RangeEndDno ||
            !SisuSeriesTable)
            return;
        // Tested before the kind is looked up, so even a kind without a row shows the two ratios;
        // this text is not padded to width.
        if (Settings.SinoharaFlag) {
            text = NumToText((*ShinoharaSeriesAR)[bar]) + "/" + NumToText((*ShinoharaSeriesBR)[bar]);
            return;
        }
        const TBoxKind* row = BoxKindOf(kind);
        if (!row || row->Rule == TBoxRule::None) return;
        const TBoxSeries s = SeriesOf(kind, *row);
        const TSisuSeries* one = s.Series[row->Series];
        switch (row->Rule) {
        case TBoxRule::ThreeSeries:
        case TBoxRule::TwoSeries: {
            if (!s.Series[0]) return;
            const int shown = ShownSeriesCount(count, s.Periods);
            // Built apart from text, so that a fault halfway leaves the blanks and not half a
            // line. With nothing to show, text becomes empty instead of blank.
            std::string out;
            for (int i = 0; i < shown; ++i) {
                if (i > 0) out += " ";
                out += Fixed(width, 1, ValueAt(s.Series[i], bar) * sign);
            }
            text = out;
            return;
        }
        case TBoxRule::Psycho:
            if (!one) return;
            // Mirrored about 50 instead of negated: 62.5 is shown as 37.5.
            text = Fixed(width, 1, Settings.ReverseChartFlag ? 100 - (*one)[bar] : (*one)[bar]);
            return;
        case TBoxRule::Momentum:
            if (!one) return;
            // The value comes from the second series but depends on the first period; without that
            // period the text is empty, not blanks.
            text = s.Periods[0] != 0 ? Fixed(width, 2, (*one)[bar] * sign) : std::string();
            return;
        case TBoxRule::TimesSign:
            if (one) text = Fixed(width, 1, (*one)[bar] * sign);
            return;
        case TBoxRule::AsStored:
            if (one) text = Fixed(width, 1, (*one)[bar]);
            return;
        case TBoxRule::Tenzoko:
            if (!one) return;
            if (const float v = (*one)[bar]; TenzokoTable.Rec[bar].Price != 0) text = Fixed(width, 1, v);
            return;
        // Already returned above; the case keeps the switch complete.
        case TBoxRule::None:
            return;
        }
    } catch (const std::exception&) {
    }
}
