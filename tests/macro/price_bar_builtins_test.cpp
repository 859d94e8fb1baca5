// The price bar built-ins run in macros over small bar tables, with their error texts.
#include "chart_builtins_fixture.h"
#include "macro/chartlib/macro_precalc.h"

namespace {

// Bars 1..20 with high 100 + i, low 50 + i and close 70 + i (open 60).
std::vector<TBar> TwentyBars() {
    std::vector<TBar> bars;
    for (int i = 1; i <= 20; ++i)
        bars.push_back({60, 100.0f + i, 50.0f + i, 70.0f + i, 1000.0f * i});
    return bars;
}

}  // namespace

TEST_F(ChartBuiltinsTest, NowReadsAFieldOfTheCurrentOrAGivenBar) {
    SetBars({{10, 15, 8, 12, 300}, {11, 16, 9, 13, 400}});
    RunCases({
        {"begin Dno := 2; out(NowS, NowH, NowL, NowE, NowD, Dekidaka) end", "11 16 9 13 400 400"},
        {"begin Dno := 2; out(NowE(1), nowe(0), NowD(1.4)) end", "12 0 300"},
        {"begin out(NowE) end", "0"},  // Dno 0 before the loop
        // A macro function's own Dno is its current bar; the run's comes back after it.
        {"function f; var Dno; begin Dno := 2; result := NowE end; begin Dno := 1; out(NowE, f, NowE) end",
         "12 13 12"},
        {"begin Dno := 1.5; out(NowE); Dno := 'x'; out(NowE) end", "13,0"},
        // Bar numbers round halves to even, whole ones are taken as they are.
        {"begin Dno := 2.5; out(NowE); out(NowE(0.5), NowE(1.5), NowE(-0.4), NowE('2')) end", "13,0 13 0 13"},
        {"begin Dno := 1e10; NowE end", "実行エラー: 範囲エラー:NowE"},
        {"begin NowH(-2) end", "実行エラー: NowH関数の引数がマイナスです。"},
        {"begin Dekidaka(-1) end", "実行エラー: Dekidaka関数の引数がマイナスです。"},
        // Past the bar table the run ends with a range error that names the built-in.
        {"begin out(NowE(12000)); NowE(12001) end", "実行エラー: 範囲エラー:NowE"},
        {"begin Dno := 99999; NowS end", "実行エラー: 範囲エラー:NowS"},
    });
}

TEST_F(ChartBuiltinsTest, SumsCountTheBarsUpToTheCurrentOne) {
    SetBars({{1, 2, 3, 100, 10}, {1, 2, 3, 98, 20}, {1, 2, 3, 98, 20}, {1, 2, 3, 101, 5}, {1, 2, 3, 97, 30}});
    RunCases({
        {"begin Dno := 5; out(SumKabuDn(4), SumKabuUp(4), SumKabuE(5), SumKabuE(6), SumKabuE(0)) end",
         "195 101 494 0 0"},
        {"begin Dno := 5; out(SumKabuS(2), SumKabuH(2), SumKabuL(2), SumDeki(3)) end", "2 4 6 55"},
        {"begin Dno := 5; out(SumDekiUp(4), SumDekiDn(4), SumDekiUp(-1)) end", "50 5 0"},
        {"begin Dno := 3; out(SumKabuE(5)) end", "0"},
        // Counts round half to even, whether given as numbers, sums or texts.
        {"begin Dno := 5; out(SumKabuE(2.5), SumKabuE(1.5), SumKabuE(3.5), SumKabuE(Dno - 3), SumKabuE('2')) end",
         "198 198 394 198 198"},
        {"begin Dno := 5; SumKabuL(-1) end", "実行エラー: SumKabuLの引数がマイナスです。"},
        {"begin Dno := 5; SumDeki('x') end", "実行エラー: 第 1 引数が数値として評価できません: SumDeki関数"},
        {"begin Dno := 12001; SumKabuE(2) end", "実行エラー: 範囲エラー:SumKabuE"},
        {"begin Dno := 12001; SumKabuUp(2) end", "実行エラー: 範囲エラー:SumKabuUp"},
    });
}

TEST_F(ChartBuiltinsTest, TakaneAndYasuneScanTheirWindows) {
    SetBars(TwentyBars());
    RunCases({
        // Windows at bar 20: "1" bars 15..19, "2" bars 16..20, with m bars 15..18.
        {"begin Dno := 20; out(TakaneH1(5), TakaneH2(5), TakaneH1(5, 2), TakaneE1(5), TakaneE2(5)) end",
         "119 120 118 89 90"},
        {"begin Dno := 20; out(YasuneL1(5), YasuneL2(5), YasuneL1(5, 2), YasuneE1(5), YasuneE2(5)) end",
         "65 66 65 85 86"},
        {"begin Dno := 20; out(TakaneH1(20), YasuneL1(25)) end", "0 0"},
        {"begin Dno := 20; TakaneH1(5, 7) end", "実行エラー: TakaneH1のパラメーターが不正です(引数がゼロ、マイナスなど)。"},
        {"begin Dno := 20; YasuneL1(5, 9) end", "実行エラー: YasuneL1のパラメーターが不正です(引数がゼロ、マイナスなど)。"},
        {"begin Dno := 20; TakaneE2(-3) end", "実行エラー: TakaneE2のパラメーターが不正です(引数がゼロ、マイナスなど)。"},
        // Past the bar table: the highs keep what they found, the lows give 0.
        {"begin Dno := 12003; out(TakaneH2(5), YasuneL2(5)) end", "0 0"},
    });
    // Lows of 0 are no lows.
    SetBars({{1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}, {1, 1, 7, 1, 1}});
    RunCases({{"begin Dno := 6; out(YasuneL1(5), YasuneL2(5)) end", "0 7"}});
}

TEST_F(ChartBuiltinsTest, EqualClosesNeitherRiseNorFall) {
    // Bar 1 rises from bar 0, which reads as zeros.
    SetCloses({100, 101, 101, 99});
    RunCases({{"begin Dno := 4; out(SumKabuUp(3), SumKabuDn(3), SumKabuUp(4)) end", "101 99 201"}});
    // The tick size bands end on their bounds.
    SetCloses({3000, 3000.5f});
    RunCases({{"begin Dno := 1; out(Yobine); Dno := 2; out(Yobine) end", "5,10"}});
}

TEST_F(ChartBuiltinsTest, RangesOfBars) {
    // Ranges 3, 7 and 5; bar 2 gaps above the close of bar 1.
    SetBars({{10, 12, 9, 10, 1}, {20, 22, 15, 21, 1}, {20, 24, 19, 20, 1}});
    RunCases({
        {"begin Dno := 3; out(MaxNehaba(1), MaxNehaba(2, 2), MaxNehaba(0), MaxNehaba(3, 1)) end", "7 7 5 0"},
        // 3 (bar 0 closes at 0: high - 0 = 12), 12 (22 - 10), 5.
        {"begin Dno := 3; out(TrueRange(1, 3), TrueRange(2), TrueRange(0, 0), TrueRange(-1)) end", "29 17 5 0"},
        {"begin Dno := 3; out(TrueRange(11999, 12001)) end", "0"},
        {"begin Dno := 3; MaxNehaba(11999, 12001) end", "実行エラー: 範囲エラー:MaxNehaba"},
    });
}

TEST_F(ChartBuiltinsTest, RefReadsPricesSeriesAndVariables) {
    SetBars(TwentyBars());
    KabukaIdoSeries1->Value[20] = 66.5f;
    RsiSeries1->Value[19] = 40;
    RunCases({
        {"begin Dno := 20; out(Ref('kabuido1'), Ref('RSI1', 19), Ref('Close'), Ref('high', 3), Ref('Deki', 2)) end",
         "66.5 40 90 103 2000"},
        {"var v; begin Dno := 20; v[20] := 4.5; v[3] := 8; out(Ref('v'), Ref('v', 3), Ref('HLBand'), Ref('HLBand2H')) "
         "end",
         "4.5 8 0 0"},
        {"begin Dno := 20; UserTemp2[4] := 9; out(Ref('UserTemp2', 4)) end", "9"},
        {"begin Dno := 3; Ref('High', Dno - 5) end", "実行エラー: Ref関数のパラメータが不正です(引数がゼロ、マイナスです)"},
        {"begin Dno := 20; Ref('NoSuch') end", "実行エラー: Ref関数の引数が不正です(間違っているか引数がない？)。"},
        {"begin Dno := 20; Ref('Sign', 2147483648) end", "実行エラー: Ref関数の引数が不正です。"},
        {"begin Dno := 20; Ref('RSI1', 12001) end", "実行エラー: 範囲エラー:Ref"},
        {"begin Dno := 20; UserTemp1[12001] := 1; Ref('UserTemp1') end", "実行エラー: 範囲エラー:Ref"},
    });
}

TEST_F(ChartBuiltinsTest, RefRunsARequestedPrecalculationOnce) {
    SetBars(TwentyBars());
    int calls = 0;
    SetPrecalcMacroSisuEntry([&](TMacroRunState&, int32_t issue, int32_t start, int32_t end) {
        ++calls;
        EXPECT_EQ(issue, 1);
        EXPECT_EQ(start, 1);
        EXPECT_EQ(end, 20);
        RsiSeries2->Value[20] = 33;
    });
    MainState.MacroRunState.PrecalcRequest = true;
    EXPECT_EQ(Run("begin Dno := 20; out(Ref('RSI2'), Ref('RSI2')) end"), "33 33");
    SetPrecalcMacroSisuEntry(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(MainState.MacroRunState.PrecalcRequest);
}

TEST_F(ChartBuiltinsTest, EmaxEminYobineAndDateDno) {
    SetBars({{1, 1, 1, 2000, 1, "240104"},
             {1, 1, 1, 30000, 1, "240105"},
             {1, 1, 1, 30000.5f, 1, "050110"},
             {1, 1, 1, 1000001, 1, "240105"}});
    MainState.MacroRunState.EmaxSeries[2] = 500;
    MainState.MacroRunState.EminSeries[1] = 300;
    RunCases({
        {"var i; begin for i := 1 to 4 do begin Dno := i; out(Yobine) end end", "1,10,50,10000"},
        {"begin Dno := 4; out(Emax, Emin); Dno := 2; out(Emax, Emin); Dno := 1; out(Emax); Dno := 20000; out(Emax) "
         "end",
         "500 300,0 300,0,0"},
        {"begin out(DateDno(240105), DateDno('240105'), DateDno('050110'), DateDno(50110), DateDno('991231')) end",
         "4 4 3 0 0"},
        {"begin Dno := 12001; Yobine end", "実行エラー: 範囲エラー:Yobine"},
    });
    MainState.MeigaraIndex = 0;  // no issue shown
    EXPECT_EQ(Run("begin out(DateDno(240105)) end"), "0");
}

// Texts written in a call reach the built-in alike whether they are short enough to be
// passed in place (up to 19 bytes) or not, also where a number is read from them.
TEST_F(ChartBuiltinsTest, TextArgumentsOfEveryLengthReachTheBuiltin) {
    RunCases({
        {"begin out(Copy('abcdefghijklmnopqrs', 18, 5), Copy('abcdefghijklmnopqrst', 18, 5)) end", "rs rst"},
        {"begin out(Copy('abcdef', '2', '3'), Length('1234567890123456789'), Length('12345678901234567890')) end",
         "bcd 19 20"},
    });
}

// One name of each family: a family left out of the registration shows as undefined.
TEST_F(ChartBuiltinsTest, EveryChartBuiltinFamilyIsRegistered) {
    for (const char* call : {"NowE", "Code", "ReadKabuData(1, 2)", "Print('x')", "CalcSum('Close', 1, 2)",
                             "CheckYoten('RSI1')", "MarketPos", "DataType"}) {
        const std::string result = Run(std::string("begin ") + call + " end");
        EXPECT_EQ(result.find("定義されていません"), std::string::npos) << call << ": " << result;
    }
}
