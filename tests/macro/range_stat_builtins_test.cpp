// The range statistics built-ins run in macros over small bar tables and series: the
// statistics of each source, the guards of each built-in and what a failing read does.
#include "chart_builtins_fixture.h"
#include "macro/chartlib/macro_series_names.h"

namespace {

TSisuSeries& Named(const char* name) { return SisuSeriesTable->Slot[MacroSeriesSlot(FindMacroSeriesName(name))]; }

}  // namespace

TEST_F(ChartBuiltinsTest, RangeStatisticsOfThePrices) {
    SetBars({{1, 30, 19, 20, 5}, {2, 31, 0, 22, 0}, {3, 32, 21, 21, 7}, {4, 33, 20, 21, 4}, {5, 34, 24, 25, 9}});
    RunCases({
        {"begin out(CalcSum('Close', 2, 4), CalcAV('Close', 2, 5), CalcSumUp('Close', 2, 5), CalcSumDn('close', 2, 5)) end",
         "64 22.25 2 1"},
        {"begin out(CalcSum('Open', 2, 4), CalcMax('High', 1, 5), CalcMin('Low', 1, 5), CalcSum('Deki', 1, 2)) end",
         "9 34 19 5"},
        // The lows skip the 0 of bar 2; the volumes only count above 0.
        {"begin out(CalcMin('Low', 2, 3), CalcMin('Dekidaka', 1, 5), CalcMin('Deki', 2, 2)) end",
         "21 4 2147483648"},
        // Bar 1 rises from bar 0, which reads 0.
        {"begin out(CalcSumUp('Close', 1, 2), CalcSumDn('Close', 1, 5)) end", "2 1"},
        // One bar given: up to the current bar; none (0, 0): the current bar alone.
        {"begin Dno := 5; out(CalcSum('Close', 4), CalcSum('Close', 0, 0), CalcAV('High', 4), CalcMax('Close', 3)) end",
         "46 25 33.5 25"},
        // Empty ranges give 0 without an error.
        {"begin out(CalcSum('Close', 4, 2), CalcSum('Close', -1, 3), CalcSumUp('Close', 4, 2), CalcSumUp('Close', -1, -3),"
         " CalcSumDn('Close', 0, 3), CalcMax('Close', 3, 1), CalcMin('Close', -2, 1)) end",
         "0 0 0 0 0 0 0"},
        // A start of 0 is refused by the sums, and quietly 0 for the others.
        {"begin CalcSum('Close', 0, 4) end", "実行エラー: CalcSumのパラメーターが不正です(引数がゼロ、マイナスなど)。"},
        {"begin out(CalcAV('Close', 0, 4), CalcMax('Close', 0, 4), CalcMin('Close', 0, 4), CalcSumDn('Close', 0, 4)) end",
         "0 0 0 0"},
        {"begin CalcSumUp('Close', -1, 3) end", "実行エラー: CalcSumUPのパラメーターが不正です(引数がゼロ、マイナスなど)。"},
        {"begin CalcSum('Close', 'x') end", "実行エラー: 第 2 引数が数値として評価できません: CalcSum関数"},
        // Past the bar table the sums end with the range error, the others give 0.
        {"begin CalcSum('Close', 11999, 12001) end", "実行エラー: 範囲エラー:CalcSum"},
        {"begin CalcSumUp('High', 11999, 12001) end", "実行エラー: 範囲エラー:CalcSumUp"},
        {"begin out(CalcAV('Close', 11999, 12001), CalcMax('Close', 1, 12001), CalcMin('Close', 1, 12001)) end",
         "0 0 0"},
    });
}

TEST_F(ChartBuiltinsTest, RangeStatisticsOfSeriesAndArrays) {
    SetCloses({1, 2, 3, 4, 5});
    const float idou[] = {0, 3, -2, 0, -1};
    for (int i = 1; i <= 4; ++i) Named("KabuIdo1").Value[i] = idou[i];
    RunCases({
        // A named series: negative values take part in the minimum, never in the maximum.
        {"begin out(CalcSum('kabuido1', 1, 4), CalcMin('KabuIdo1', 1, 4), CalcMax('KabuIdo1', 2, 4), CalcSumDn('KabuIdo1', 1, 4)) end",
         "0 -2 0 2"},
        {"begin out(CalcSum('HLBand2L', 1, 5), CalcMin('HLBand2H', 1, 5)) end", "0 2147483648"},
        {"begin CalcSumDn('RSI1', 11999, 12001) end", "実行エラー: 範囲エラー:CalcSumDn"},
        // A macro array by its name or passed itself; past its last element it reads 0.
        {"var a; begin a[1] := 4; a[2] := 6; a[3] := 0; "
         "out(CalcAV('a', 1, 2), CalcAV(a, 1, 2), CalcSum(a, 1, 100000000), CalcMin(a, 1, 3), CalcMax('a', 1, 3), "
         "CalcSumUp(a, 1, 9), CalcSumDn('a', 1, 9)) end",
         "5 5 10 4 6 2 1"},
        // A number or an unknown name has no elements.
        {"var x; begin x := 7; out(CalcSum(x, 1, 3), CalcSum('NoSuch', 1, 3), CalcSum(5, 1, 3)) end", "0 0 0"},
        // The copies: UserTemp from element 1, UserSisu over the drawn range 1..5.
        {"begin UserTemp1[0] := 9; UserTemp1[2] := 5; UserSisu1[2] := 3; UserSisu1[6] := 7; "
         "out(CalcSum('UserTemp1', 1, 3), CalcSum('UserSisu1', 1, 8)) end",
         "5 3"},
        {"begin UserTemp1[12001] := 1; out(CalcAV('UserTemp1', 1, 2)); CalcSum('UserTemp1', 1, 2) end",
         "実行エラー: 範囲エラー:CalcSum"},
        // An element that is no number: the array passed itself gives the built-in's message.
        {"var a; begin a[2] := 'x'; out(CalcAV(a, 1, 3), CalcMax(a, 1, 3)); CalcSum(a, 1, 3) end",
         "実行エラー: CalcSum関数の引数は不正です(引数がゼロ、マイナスなど)。"},
        {"var a; begin a[2] := 'x'; CalcSumUp(a, 1, 3) end", "実行エラー: CalcSumUp関数の引数は不正です(引数がマイナスなど)。"},
        {"var a; begin a[2] := 'x'; CalcSumDn(a, 1, 3) end",
         "実行エラー: CalcSumDn関数の引数は不正です(引数がゼロ、マイナスなど)。"},
        {"var a; begin a[1] := 1; CalcSum(a, 1, 134217728) end",
         "実行エラー: CalcSum関数の引数は不正です(引数がゼロ、マイナスなど)。"},
        {"var a; begin a[2] := 'x'; CalcSum('a', 1, 3) end", "実行エラー: Convert Error"},
    });
}

TEST_F(ChartBuiltinsTest, CalcRCIRanksTheClosesOfARange) {
    // Ranks 1, 4, 2.5, 2.5, 5: squared differences 6.5, so 100 - 6 / 120 x 6.5 x 100.
    SetCloses({20, 22, 21, 21, 25, 24, 23, 22});
    RunCases({
        {"begin out(CalcRCI(1, 5), CalcRCI(3, 3), CalcRCI(1, 2), CalcRCI(5, 8)) end", "67.5 0 100 -100"},
        {"begin Dno := 5; out(CalcRCI(4), CalcRCI(0, 0)) end", "100 0"},
        // Past the bar table, or longer than the ranking table: 0.
        {"begin out(CalcRCI(1, 12001), CalcRCI(1, 1001)) end", "0 0"},
        {"begin CalcRCI(0, 3) end", "実行エラー: CalcRCIのパラメーターが不正です(引数がゼロ、マイナスなど)。"},
        {"begin CalcRCI(3, 2) end", "実行エラー: CalcRCIのパラメーターが不正です(引数がゼロ、マイナスなど)。"},
        {"begin CalcRCI(2, -1) end", "実行エラー: CalcRCIのパラメーターが不正です(引数がゼロ、マイナスなど)。"},
    });
}
