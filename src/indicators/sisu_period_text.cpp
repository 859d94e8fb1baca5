/*
 * Builds a pane title by joining a kind's name with its periods in brackets. SisuPeriodText
 * filters the kind, picks the name, with special names for kinds 8 and 14, and hands over to
 * PeriodsOf, which looks up the bracket style in Styles and reads the numbers from the shared
 * SisuPeriodTable through Period. The table is only read, so a title shows the periods as they
 * stand at the call.
 */
#include "indicators/sisu_period_text.h"

#include "core/number_format.h"
#include "core/sisu_periods.h"
#include "indicators/sisu_kinds.h"

namespace {

// Goes through float because NumToText is given one; whole numbers up to 16,777,216 keep their
// exact value.
std::string Num(int32_t v) { return NumToText(static_cast<float>(v)); }

// How a kind shows its periods.
enum class TPeriodStyle : uint8_t { None, Three, One, TwoAverages, Ratio, Pair, Triple };

using S = TPeriodStyle;
// By kind 0..31.
constexpr TPeriodStyle Styles[32] = {
    S::None,                                                          // 0
    S::Three, S::Three, S::Three, S::Three, S::One,                   // 1-5
    S::Three, S::Three, S::Three, S::TwoAverages, S::Three,           // 6-10
    S::Three, S::Three, S::One, S::One, S::Ratio,                     // 11-15
    S::One, S::One, S::One, S::One, S::One,                           // 16-20
    S::Three, S::Three, S::None, S::None, S::None,                    // 21-25
    S::None, S::None, S::Pair, S::Triple, S::None,                    // 26-30
    S::None,                                                          // 31
};

// Kinds outside 0 to 31 get None, so the table is never read out of bounds.
TPeriodStyle StyleOf(int32_t kind) { return kind >= 0 && kind < 32 ? Styles[kind] : S::None; }

// The kind's i-th period element (0-based) of its row.
int32_t Period(const TSisuPeriodTable& t, int32_t kind, int i) {
    const TSisuKindInfo& info = SisuKindInfo(kind);
    // An index past the row's count gives 0, so a style that shows three numbers prints 0 for a
    // period the kind lacks instead of reading an element beyond its row.
    if (info.PeriodElement < 0 || i >= info.PeriodCount) return 0;
    return t.IntAt(info.PeriodElement + i);
}

// Two of the first three price averages that are set.
std::string TwoAverages(const TSisuPeriodTable& t) {
    const int32_t p1 = t.KabukaIdoPeriod1, p2 = t.KabukaIdoPeriod2, p3 = t.KabukaIdoPeriod3;
    auto pair = [](int32_t a, int32_t b) { return "(" + Num(a) + "/" + Num(b) + ")"; };
    // A zero period counts as unset. With 5, 0, 25 the first test fails and the second gives
    // (5/25); with all three set the third is left out.
    if (p1 != 0 && p2 != 0) return pair(p1, p2);
    if (p1 != 0 && p3 != 0) return pair(p1, p3);
    if (p2 != 0 && p3 != 0) return pair(p2, p3);
    return "(指定なし)";
}

std::string PeriodsOf(const TSisuPeriodTable& t, int32_t kind) {
    auto p = [&](int i) { return Period(t, kind, i); };
    switch (StyleOf(kind)) {
    case TPeriodStyle::Three: return FormatThreePeriods(p(0), p(1), p(2));
    case TPeriodStyle::One: return "(" + Num(p(0)) + ")";
    case TPeriodStyle::TwoAverages: return TwoAverages(t);
    case TPeriodStyle::Ratio: return "(" + FloatToText1(t.SpTenzokoRatio) + ")";
    case TPeriodStyle::Pair: return "(" + Num(p(0)) + "," + Num(p(1)) + ")";
    case TPeriodStyle::Triple: return "(" + Num(p(0)) + "," + Num(p(1)) + "," + Num(p(2)) + ")";
    default: return std::string();
    }
}

// The stochastics name by the periods that are set; empty without the first.
std::string StcPrefix(const TSisuPeriodTable& t) {
    const int32_t* p = t.StcPeriods;
    if (p[0] == 0) return std::string();
    if (p[1] != 0 && p[2] != 0) return "STC(%K,%D,SD)";
    if (p[1] != 0) return "STC(%K,%D)";
    return "STC(%K)";
}

std::string SotaiIdoPrefix(int32_t idoKind) {
    static const char* const names[] = {"相対移動平均(単純)", "相対移動平均(直近重み)",
                                        "相対移動平均(荷重)", "相対移動平均(指数)"};
    // idoKind counts from 1; 0 or 5 gives the error text rather than a read outside names.
    return idoKind >= 1 && idoKind <= 4 ? names[idoKind - 1] : "移動平均種別の指定ｴﾗｰ";
}

}  // namespace

std::string FormatThreePeriods(int32_t a, int32_t b, int32_t c) {
    return "(" + Num(a) + "/" + Num(b) + "/" + Num(c) + ")";
}

std::string SisuPeriodText(int32_t kind) {
    try {
        if (kind < 1 || kind > SisuKindCount) return std::string();
        if (kind >= FirstUserSisuKind && kind <= LastUserSisuKind) return std::string();
        const TSisuPeriodTable& t = SisuPeriodTable;
        std::string name = SisuKindNames[kind].Str();
        if (kind == 8) {
            name = StcPrefix(t);
            // No first period means no title at all: the bracketed periods are dropped too.
            if (name.empty()) return name;
        } else if (kind == 14) {
            name = SotaiIdoPrefix(t.IdoKind);
        }
        return name + PeriodsOf(t, kind);
    } catch (...) {
        return std::string();
    }
}
