/*
 * Decides whether one of the 98 indicator conditions holds at a given bar, and holds the captions
 * under which the buy and sell sides offer them. The compact group list is expanded at start-up
 * into a table indexed by code, so a code leads straight to its pane kind, test and series. A
 * check looks up that row, has the worker compute the pane kind, turns the day offset into a bar
 * index and then runs a level, turn or crossing test. The series belong to the worker, and they
 * may be read only after their kind has been ensured.
 */
#include "screening/easy_search_sisu.h"

#include "core/text_parse.h"
#include "platform/faults.h"
#include "screening/easy_search_turns.h"

#include <array>

// clang-format off
const TRangeArray<const char*, 1, SisuJokenCount> SisuJokenNames = {{
    " 1:PvRatio短期線の計算値", " 2:PvRatio中期線の計算値", " 3:PvRatio長期線の計算値", " 4:PvRatio短期線の陽転",
    " 5:PvRatio中期線の陽転", " 6:PvRatio長期線の陽転", " 7:ｶｲﾘ短期線の計算値", " 8:ｶｲﾘ中期線の計算値", " 9:ｶｲﾘ長期線の計算値",
    "10:ｶｲﾘ短期線の陽転", "11:ｶｲﾘ中期線の陽転", "12:ｶｲﾘ長期線の陽転", "13:VR短期線の計算値", "14:VR中期線の計算値",
    "15:VR長期線の計算値", "16:VR短期線の陽転", "17:VR中期線の陽転", "18:VR長期線の陽転", "19:ﾜｺｰVR短期線の計算値",
    "20:ﾜｺｰVR中期線の計算値", "21:ﾜｺｰVR長期線の計算値", "22:ﾜｺｰVR短期線の陽転", "23:ﾜｺｰVR中期線の陽転", "23:ﾜｺｰVR長期線の陽転",
    "25:ｻｲｺﾛの計算値", "26:ｻｲｺﾛの指定ﾚﾍﾞﾙ以下での陽転", "27:補助ﾓﾒﾝﾀﾑの計算値", "28:補助ﾓﾒﾝﾀﾑの陽転", "29:RSI短期線の計算値",
    "30:RSI中期線の計算値", "31:RSI長期線の計算値", "32:RSI短期線の陽転", "33:RSI中期線の陽転", "34:RSI長期線の陽転",
    "35:STCの%DがSDを下から交差", "36:STCの%Dが指定ﾚﾍﾞﾙを下から交差", "37:STCのSD(Slow)の計算値", "38:STCのSD(Slow)の陽転",
    "39:短・中期移動平均間ｶｲﾘの計算値", "40:短・中期移動平均間ｶｲﾘの陽転", "41:RCI短期線の計算値", "42:RCI中期線の計算値",
    "43:RCI長期線の計算値", "44:RCI短期線の陽転", "45:RCI中期線の陽転", "46:RCI長期線の陽転", "47:MacdがMacdｼｸﾞﾅﾙを下から交差",
    "48:Macdｼｸﾞﾅﾙの計算値", "49:Macdｼｸﾞﾅﾙの陽転", "50:Macdﾋｽﾄｸﾞﾗﾑの計算値", "51:Macdﾋｽﾄｸﾞﾗﾑの陽転",
    "52:ｶﾙﾏﾝ平滑の計算値", "53:ｶﾙﾏﾝ平滑の陽転", "54:相対移動の計算値", "55:相対移動の陽転", "56:究極ｵｼﾚｰﾀｰの計算値",
    "57:究極ｵｼﾚｰﾀ-の陽転", "58:DMIのPDIとMDIの交差", "59:DMIのADXとADXRの交差", "60:DMIのADXRの計算値",
    "61:DMIのADXRの陽転", "62:ｳｲﾘｱﾑｽﾞＲの計算値", "63:ｳｲﾘｱﾑｽﾞＲの陽転", "64:ﾎﾞﾗﾃｨﾘﾃｨｰの計算値",
    "65:ﾎﾞﾗﾃｨﾘﾃｨｰの陽転", "66:短期株価移動のﾓﾒﾝﾀﾑ計算値", "67:中期株価移動のﾓﾒﾝﾀﾑ計算値", "68:長期株価移動のﾓﾒﾝﾀﾑ計算値",
    "69:短期株価移動のﾓﾒﾝﾀﾑの陽転", "70:中期株価移動のﾓﾒﾝﾀﾑの陽転", "71:長期株価移動のﾓﾒﾝﾀﾑの陽転", "72:短期株価移動変化率の計算値",
    "73:中期株価移動変化率の計算値", "74:長期株価移動変化率の計算値", "75:短期株価移動変化率の陽転", "76:中期株価移動変化率の陽転",
    "77:長期株価移動変化率の陽転", "78:ｽﾑｰｽﾞ化株価変化率の計算値", "79:ｽﾑｰｽﾞ化株価変化率の陽転", "80:SP天底ﾚｲﾄの計算値",
    "81:ﾕｰｻﾞｰ指数Ａ１の計算値", "82:ﾕｰｻﾞｰ指数Ａ２の計算値", "83:ﾕｰｻﾞｰ指数Ａ３の計算値", "84:ﾕｰｻﾞｰ指数Ａ１の陽転",
    "85:ﾕｰｻﾞｰ指数Ａ２の陽転", "86:ﾕｰｻﾞｰ指数Ａ３の陽転", "87:ﾕｰｻﾞｰ指数Ｂ１の計算値", "88:ﾕｰｻﾞｰ指数Ｂ２の計算値",
    "89:ﾕｰｻﾞｰ指数Ｂ３の計算値", "90:ﾕｰｻﾞｰ指数Ｂ１の陽転", "91:ﾕｰｻﾞｰ指数Ｂ２の陽転", "92:ﾕｰｻﾞｰ指数Ｂ３の陽転",
    "93:ﾕｰｻﾞｰ指数Ｃ１の計算値", "94:ﾕｰｻﾞｰ指数Ｃ２の計算値", "95:ﾕｰｻﾞｰ指数Ｃ３の計算値", "96:ﾕｰｻﾞｰ指数Ｃ１の陽転",
    "97:ﾕｰｻﾞｰ指数Ｃ２の陽転", "98:ﾕｰｻﾞｰ指数Ｃ３の陽転",
}};

// The index is the same code as in the buy table, so an entry added or moved in one table must be
// added or moved in the other and in Groups. EasySearchSisuNames picks the table by direction.
const TRangeArray<const char*, 1, SisuJokenCount> SisuJokenNamesSell = {{
    " 1:PvRatio短期線の計算値", " 2:PvRatio中期線の計算値", " 3:PvRatio長期線の計算値", " 4:PvRatio短期線の陰転",
    " 5:PvRatio中期線の陰転", " 6:PvRatio長期線の陰転", " 7:ｶｲﾘ短期線の計算値", " 8:ｶｲﾘ中期線の計算値", " 9:ｶｲﾘ長期線の計算値",
    "10:ｶｲﾘ短期線の陰転", "11:ｶｲﾘ中期線の陰転", "12:ｶｲﾘ長期線の陰転", "13:VR短期線の計算値", "14:VR中期線の計算値",
    "15:VR長期線の計算値", "16:VR短期線の陰転", "17:VR中期線の陰転", "18:VR長期線の陰転", "19:ﾜｺｰVR短期線の計算値",
    "20:ﾜｺｰVR中期線の計算値", "21:ﾜｺｰVR長期線の計算値", "22:ﾜｺｰVR短期線の陰転", "23:ﾜｺｰVR中期線の陰転", "23:ﾜｺｰVR長期線の陰転",
    "25:ｻｲｺﾛの計算値", "26:ｻｲｺﾛの指定ﾚﾍﾞﾙ以下での陰転", "27:補助ﾓﾒﾝﾀﾑの計算値", "28:補助ﾓﾒﾝﾀﾑの陰転", "29:RSI短期線の計算値",
    "30:RSI中期線の計算値", "31:RSI長期線の計算値", "32:RSI短期線の陰転", "33:RSI中期線の陰転", "34:RSI長期線の陰転",
    "35:STCの%DがSDを上から交差", "36:STCの%Dが指定ﾚﾍﾞﾙを上から交差", "37:STCのSD(Slow)の計算値", "38:STCのSD(Slow)の陰転",
    "39:短・中期移動平均間ｶｲﾘの計算値", "40:短・中期移動平均間ｶｲﾘの陰転", "41:RCI短期線の計算値", "42:RCI中期線の計算値",
    "43:RCI長期線の計算値", "44:RCI短期線の陰転", "45:RCI中期線の陰転", "46:RCI長期線の陰転", "47:MacdがMacdｼｸﾞﾅﾙを上から交差",
    "48:Macdｼｸﾞﾅﾙの計算値", "49:Macdｼｸﾞﾅﾙの陰転", "50:Macdﾋｽﾄｸﾞﾗﾑの計算値", "51:Macdﾋｽﾄｸﾞﾗﾑの陰転",
    "52:ｶﾙﾏﾝ平滑の計算値", "53:ｶﾙﾏﾝ平滑の陰転", "54:相対移動の計算値", "55:相対移動の陰転", "56:究極ｵｼﾚｰﾀｰの計算値",
    "57:究極ｵｼﾚｰﾀ-の陰転", "58:DMIのPDIとMDIの交差", "59:DMIのADXとADXRの交差", "60:DMIのADXRの計算値",
    "61:DMIのADXRの陰転", "62:ｳｲﾘｱﾑｽﾞＲの計算値", "63:ｳｲﾘｱﾑｽﾞＲの陰転", "64:ﾎﾞﾗﾃｨﾘﾃｨｰの計算値",
    "65:ﾎﾞﾗﾃｨﾘﾃｨｰの陰転", "66:短期株価移動のﾓﾒﾝﾀﾑ計算値", "67:中期株価移動のﾓﾒﾝﾀﾑ計算値", "68:長期株価移動のﾓﾒﾝﾀﾑ計算値",
    "69:短期株価移動のﾓﾒﾝﾀﾑの陰転", "70:中期株価移動のﾓﾒﾝﾀﾑの陰転", "71:長期株価移動のﾓﾒﾝﾀﾑの陰転", "72:短期株価移動変化率の計算値",
    "73:中期株価移動変化率の計算値", "74:長期株価移動変化率の計算値", "75:短期株価移動変化率の陰転", "76:中期株価移動変化率の陰転",
    "77:長期株価移動変化率の陰転", "78:ｽﾑｰｽﾞ化株価変化率の計算値", "79:ｽﾑｰｽﾞ化株価変化率の陰転", "80:SP天底ﾚｲﾄの計算値",
    "81:ﾕｰｻﾞｰ指数Ａ短期線の計算値", "82:ﾕｰｻﾞｰ指数Ａ中期線の計算値", "83:ﾕｰｻﾞｰ指数Ａ長期線の計算値", "84:ﾕｰｻﾞｰ指数Ａ短期線の陰転",
    "85:ﾕｰｻﾞｰ指数Ａ中期線の陰転", "86:ﾕｰｻﾞｰ指数Ａ長期線の陰転", "87:ﾕｰｻﾞｰ指数Ｂ短期線の計算値", "88:ﾕｰｻﾞｰ指数Ｂ中期線の計算値",
    "89:ﾕｰｻﾞｰ指数Ｂ長期線の計算値", "90:ﾕｰｻﾞｰ指数Ｂ短期線の陰転", "91:ﾕｰｻﾞｰ指数Ｂ中期線の陰転", "92:ﾕｰｻﾞｰ指数Ｂ長期線の陰転",
    "93:ﾕｰｻﾞｰ指数Ｃ短期線の計算値", "94:ﾕｰｻﾞｰ指数Ｃ中期線の計算値", "95:ﾕｰｻﾞｰ指数Ｃ長期線の計算値", "96:ﾕｰｻﾞｰ指数Ｃ短期線の陰転",
    "97:ﾕｰｻﾞｰ指数Ｃ中期線の陰転", "98:ﾕｰｻﾞｰ指数Ｃ長期線の陰転",
}};
// clang-format on

namespace {

using T = TSisuJokenTest;

// Codes First.. of one indicator pane kind: the test and result series of each in turn.
struct TSisuJokenGroup {
    // Code of Codes[0]; the following entries take the following codes. The group {47, 11, 3, ...}
    // thus covers 47, 48 and 49.
    int8_t First;
    int8_t Kind;
    // Number of entries of Codes in use, at most 6; MakeCodeTable reads no further.
    int8_t Count;
    TSisuJokenCode Codes[6];
};

// Level tests of lines 1..3, then turn tests of lines 1..3.
constexpr TSisuJokenGroup SixLines(int8_t first, int8_t kind) {
    // The order fixes the codes: SixLines(29, 7) makes 29 to 31 the level tests of series 1 to 3
    // and 32 to 34 their turn tests, so code 33 is the turn of series 2.
    return {first, kind, 6,
            {{kind, T::Level, 1}, {kind, T::Level, 2}, {kind, T::Level, 3},
             {kind, T::Turn, 1}, {kind, T::Turn, 2}, {kind, T::Turn, 3}}};
}
// The level and the turn test of one series.
constexpr TSisuJokenGroup LevelTurn(int8_t first, int8_t kind, int8_t series = 1) {
    // LevelTurn(27, 6, 2) gives code 27 the level test and code 28 the turn test, both on series 2
    // of kind 6.
    return {first, kind, 2, {{kind, T::Level, series}, {kind, T::Turn, series}}};
}

// Pane kinds: 1 P/V ratio, 2 deviation, 3 VR, 4 Wako VR, 5 psychological, 6 momentum,
// 7 RSI, 8 slow stochastics (%D series 2, SD 3), 9 two-average index, 10 RCI, 11 MACD
// (signal series 2), 13 Kalman, 14 relative average, 16 ultimate oscillator, 17 DMI
// +DI/-DI, 18 DMI ADX/ADXR (series 4 and 5), 19 Williams %R, 20 volatility, 21 momentum
// of the averages, 22 rate of change of the averages, 23..25 user indicators A..C,
// 28 E-ROC, 29 MACD histogram. Code 80 (the SP top/bottom ratio) has no calculation yet.
constexpr TSisuJokenGroup Groups[] = {
    SixLines(1, 1), SixLines(7, 2), SixLines(13, 3), SixLines(19, 4),
    LevelTurn(25, 5), LevelTurn(27, 6, 2), SixLines(29, 7),
    {35, 8, 4, {{8, T::StcCrossSd, 2}, {8, T::StcCrossLevel, 2}, {8, T::Level, 3}, {8, T::Turn, 3}}},
    LevelTurn(39, 9), SixLines(41, 10),
    {47, 11, 3, {{11, T::MacdCross, 1}, {11, T::Level, 2}, {11, T::Turn, 2}}},
    LevelTurn(50, 29), LevelTurn(52, 13), LevelTurn(54, 14), LevelTurn(56, 16),
    {58, 17, 1, {{17, T::DiCross, 1}}},
    {59, 18, 3, {{18, T::AdxCross, 4}, {18, T::Level, 5}, {18, T::Turn, 5}}},
    {62, 19, 2, {{19, T::Level, 1}, {19, T::TurnRev, 1}}},
    LevelTurn(64, 20), SixLines(66, 21), SixLines(72, 22), LevelTurn(78, 28),
    {80, 0, 1, {{0, T::Level, 1}}},
    SixLines(81, 23), SixLines(87, 24), SixLines(93, 25),
};

using TCodeTable = std::array<TSisuJokenCode, SisuJokenCount + 1>;

TCodeTable MakeCodeTable() {
    // Value initialisation leaves each slot with kind 0 and test None, which CheckSisuJoken
    // answers with false. Slot 0 stays that way, because codes start at 1.
    TCodeTable table{};
    // The groups must not overlap, since a later one would overwrite the codes of an earlier one.
    for (const TSisuJokenGroup& g : Groups)
        for (int32_t k = 0; k < g.Count; ++k) table[g.First + k] = g.Codes[k];
    return table;
}

// Constant after its initialisation, so SisuJokenCode can hand out pointers into it that stay
// valid while the program runs.
const TCodeTable CodeTable = MakeCodeTable();

// The stochastics' SD at the last bar against the integer rate of line `line` by its
// 以上/以下: the first check of codes 35 and 36.
bool StcLastSdCheck(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t line) {
    // Reads the newest bar whatever day offset is being judged: with an offset of 3 the crossing
    // is sought three bars back, but SD is still taken from the last bar. Kind 8 must already have
    // been ensured by CheckSisuJoken.
    const float sd = w.KindSeries(8, 3)[w.KabukaCount];
    // Both comparisons below are strict, so an SD of exactly 20 against a limit of 20 fails for 以上
    // as well as for 以下.
    const int32_t limit = TextToInt(c.SisuRate[line]);
    switch (c.SisuUpDn[line]) {
    case 0: return sd > limit;
    case 1: return sd < limit;
    default: return false;
    }
}

// The crossing tests at t: a the moving line, b the line it crosses. On the buy side a
// goes from below b to above it, on the sell side from above to below.
bool Crosses(int32_t side, const TSisuSeries& a, const TSisuSeries& b, int32_t t) {
    // Example for buying: a goes 18 to 23 while b goes 20 to 21, so 18 < 20 and 23 > 21 hold.
    // Equality at either bar is no crossing. Bar t - 1 is read, so t needs a bar before it.
    if (side == EasySearchBuy) return a[t - 1] < b[t - 1] && a[t] > b[t];
    return a[t - 1] > b[t - 1] && a[t] < b[t];
}

// Runs the tests that compare two bars of a line with another line or a level. For MACD, DI and
// ADX the level is an extra bound at bar t, on top of the crossing itself.
bool CrossTest(const TKensaku2Conditions& c, TEasySearchWorker& w, const TSisuJokenCode& row,
               int32_t t, float level) {
    const int32_t side = c.BuySell;
    // With no direction chosen there is no crossing to look for; past this point a false `buy`
    // means selling.
    if (side != EasySearchBuy && side != EasySearchSell) return false;
    const bool buy = side == EasySearchBuy;
    const int32_t kind = row.Kind;
    switch (row.Test) {
    case T::StcCrossSd:
        return StcLastSdCheck(c, w, 1) && Crosses(side, w.KindSeries(kind, 2), w.KindSeries(kind, 3), t);
    case T::StcCrossLevel: {
        if (!StcLastSdCheck(c, w, 2)) return false;
        const TSisuSeries& d = w.KindSeries(kind, 2);
        // With level 20, %D going from 18 to 22 passes for buying, while 18 to 20 does not,
        // because the level itself must be passed.
        if (buy) return d[t - 1] < d[t] && d[t - 1] < level && d[t] > level;
        return d[t - 1] > d[t] && d[t - 1] > level && d[t] < level;
    }
    case T::MacdCross: {
        const TSisuSeries& macd = w.KindSeries(kind, 1);
        // Buying wants the crossing to happen low: with level 0, MACD may cross its signal at -0.1
        // but not at 0.1. Selling mirrors this.
        const bool bound = buy ? macd[t] <= level : macd[t] >= level;
        return bound && Crosses(side, macd, w.KindSeries(kind, 2), t);
    }
    case T::DiCross: {
        const TSisuSeries& plus = w.KindSeries(kind, 1);
        // The bound runs the other way from MACD: a buy needs +DI at or above the level, a sell at
        // or below it.
        const bool bound = buy ? plus[t] >= level : plus[t] <= level;
        return bound && Crosses(side, plus, w.KindSeries(kind, 2), t);
    }
    default: {  // AdxCross: ADX (series 4) crossing ADXR (series 5)
        const TSisuSeries& adxr = w.KindSeries(kind, 5);
        // The bound applies to ADXR, the line being crossed, and not to ADX, the line that moves.
        const bool bound = buy ? adxr[t] <= level : adxr[t] >= level;
        return bound && Crosses(side, w.KindSeries(kind, 4), adxr, t);
    }
    }
}

}  // namespace

const TSisuJokenCode* SisuJokenCode(int32_t code) {
    return code >= 1 && code <= SisuJokenCount ? &CodeTable[code] : nullptr;
}

bool CheckSisuJoken(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t direction,
                    int32_t code, int32_t back, float level) {
    const TSisuJokenCode* row = SisuJokenCode(code);
    // Turns away unknown codes and rows of kind 0, such as code 80, before the worker is asked to
    // compute anything.
    if (row == nullptr || row->Kind == 0 || row->Test == T::None) return false;
    try {
        // Has to come before any KindSeries call below, as those read the results of this kind.
        w.EnsureKind(row->Kind);
        // An offset of 0 is the last bar; with 300 bars and an offset of 2, t is 298.
        const int32_t t = w.KabukaCount - back;
        switch (row->Test) {
        case T::Level: return SisuLevelAt(t, direction, level, w.KindSeries(row->Kind, row->Series));
        // A turn follows the buy or sell side, whereas the level test above and the reversed turn
        // below follow the line's own 以上/以下 choice.
        case T::Turn: return SisuTurnAt(t, c.BuySell, level, w.KindSeries(row->Kind, row->Series));
        case T::TurnRev:
            return SisuTurnRevAt(t, direction, level, w.KindSeries(row->Kind, row->Series));
        default: return CrossTest(c, w, *row, t, level);
        }
    } catch (...) {
        // A thrown error makes the condition unmet instead of reaching the caller, which cannot
        // tell the two cases apart.
        return false;
    }
}
