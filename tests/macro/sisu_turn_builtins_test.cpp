// The indicator series and turn built-ins run in macros over hand-made series: the values
// they read, the turns and crosses they find, and their errors.
#include <initializer_list>
#include <memory>
#include <vector>

#include "chart/risk_bands.h"
#include "chart_builtins_fixture.h"
#include "macro/chartlib/macro_series_names.h"

namespace {

// Bars 1.. of the stored series of a macro series name.
void SetSeries(const char* name, std::initializer_list<float> values) {
    TSisuSeries& s = SisuSeriesTable->Slot[MacroSeriesSlot(FindMacroSeriesName(name))];
    int i = 1;
    for (float v : values) s.Value[i++] = v;
}

}  // namespace

TEST_F(ChartBuiltinsTest, GetOtherSisuReadsTheUserIndicators) {
    UserSisuData[UserSisuSlot(2, 2)].Value[7] = 4.5f;
    UserSisuData[UserSisuSlot(1, 3)].Value[10] = 8;
    UserSisuData[UserSisuSlot(5, 5)].Value[10] = 9;
    RunCases({
        {"begin Dno := 10; out(GetOtherSisu('b2', -3), GetOtherSisu('B2', 7), GetOtherSisu('a3'), GetOtherSisu('A3', 0), "
         "GetOtherSisu('E5')) end",
         "4.5 4.5 8 8 9"},
        {"begin Dno := 10; GetOtherSisu('b2', -20) end", "実行エラー: 範囲エラー:GetOtherSisu"},
        {"begin Dno := 10; GetOtherSisu('b2', 12001) end", "実行エラー: 範囲エラー:GetOtherSisu"},
        {"begin Dno := 10; GetOtherSisu('F1') end", "実行エラー: 指定の指数はありません(UserSisuA1..A5 etc."},
        {"begin GetOtherSisu('A6') end", "実行エラー: 指定の指数はありません(UserSisuA1..A5 etc."},
        {"begin GetOtherSisu('UserSisuA1') end", "実行エラー: 指定の指数はありません(UserSisuA1..A5 etc."},
    });
}

TEST_F(ChartBuiltinsTest, KabuIdoAndRiskSisuReadTheirSeries) {
    SetSeries("KabuIdo2", {0, 0, 12.5f});
    SetSeries("Risk1", {7, 3, 3, 3, 8});
    SetSeries("Risk2", {3, 3, 3, 3, 8});
    SetSeries("Risk3", {3, 8, 8, 5});
    RunCases({
        {"begin out(KabuIdo2(3), KabuIdo3(3)) end", "12.5 0"},
        {"begin KabuIdo1(0) end", "実行エラー: KabuIdo1の引数が不正です(引数がゼロ、マイナスなど)。"},
        {"begin KabuIdo3(-1) end", "実行エラー: 範囲エラー:KabuIdo3"},
        {"begin Dno := 5; out(RiskSisu1, RiskSisu1(2), RiskSisu3(2)) end", "8 3 8"},
        // A bar of 0 or below, past the series or no number leaves the result undefined.
        {"var x, y, z; begin x := RiskSisu1(0); y := RiskSisu2(12001); z := RiskSisu1('x'); "
         "out(Defined(x), Defined(y), Defined(z)) end",
         "0 0 0"},
        // Bar 2 fell before the rise at bar 5, past the flat steps; 3, 3, 3, 3 never moved.
        {"begin out(RiskSisuUp(1, 5), RiskSisuUp(2, 5), RiskSisuDn(3, 4), RiskSisuDn(1, 2), RiskSisuUp(1, 4)) end",
         "1 0 1 0 0"},
        // Anything else gives 0 and the run goes on.
        {"begin out(RiskSisuUp(1), RiskSisuUp(1, 20000), RiskSisuUp(4, 5), RiskSisuDn(1, 5, 1), RiskSisuUp('x', 5)) end",
         "0 0 0 0 0"},
        {"begin out(ReadRiskData) end", "0"},
    });
}

TEST_F(ChartBuiltinsTest, StateSeriesTurnUpAndDown) {
    SetSeries("Parabolic", {0, 0, 1, 1, 0});
    SetSeries("kagiAshi", {1, 0, 1});
    SetSeries("NeriAshi", {0, 1, 0});
    RunCases({
        {"begin out(ParabolicYo(3), ParabolicYo(4), ParabolicIn(5), ParabolicIn(3)) end", "1 0 1 0"},
        {"begin Dno := 3; out(KagiAshiYo, KagiAshiIn(2), NeriAshiYo(2), NeriAshiIn, SinneAshiYo) end", "1 1 1 1 0"},
        // At bar 0 the parabolic tests give 0; the others read bar -1.
        {"begin out(ParabolicYo, ParabolicIn(-2)) end", "0 0"},
        {"begin KagiAshiYo end", "実行エラー: 範囲エラー:KagiAshiYo"},
        {"begin SinneAshiIn(12001) end", "実行エラー: 範囲エラー:SinneAshiIn"},
        {"begin ParabolicYo(12001) end", "実行エラー: 範囲エラー:ParabolicYo"},
    });
}

TEST_F(ChartBuiltinsTest, CheckYotenAndCheckIntenFindTurns) {
    SetSeries("RSI1", {9, 3, 2, 2, 0, 5});
    SetSeries("RSI2", {2, 5, 0, 0, 3});
    SetSeries("RSI3", {5, 3, 0, 4, 2});
    SetCloses({9, 5, 4, 4, 6});
    RunCases({
        // The zero at bar 5 and the flat step at bar 4 are passed; bar 3 fell.
        {"begin out(CheckYoten('RSI1', 6), CheckYoten('rsi2', 5), CheckInten('RSI3', 5)) end", "1 0 1"},
        {"begin Dno := 6; out(CheckYoten('RSI1'), CheckYoten('RSI1', 0)) end", "1 1"},
        // An array passed itself, by its name, and the Close array the run starts with.
        {"var a; begin a[1] := 1; a[2] := 2; a[3] := 6; a[4] := 6; a[5] := 3; "
         "out(CheckInten(a, 5), CheckInten('a', 5), CheckYoten(a, 3), CheckYoten('Close', 5)) end",
         "1 1 0 1"},
        // At bar 3 or before nothing is read, not even the arguments checked.
        {"begin out(CheckYoten(1, 2, 3), CheckInten('RSI1', -4)) end", "0 0"},
        {"begin CheckYoten('RSI1', 12001) end", "実行エラー: 範囲エラー:CheckYoten"},
        {"var a; begin a[4] := 'x'; a[5] := 1; CheckInten(a, 5) end",
         "実行エラー: CheckInten関数の引数は不正です(引数がゼロ、マイナスなど)。"},
        {"var a; begin a[5] := 1; CheckYoten(a, 134217728) end",
         "実行エラー: CheckYoten関数の引数は不正です(引数がゼロ、マイナスなど)。"},
    });
}

TEST_F(ChartBuiltinsTest, CrossSisuFindsTheBarWhereASeriesPassesAnother) {
    SetSeries("KabuIdo1", {1, 1.5f, 3, 2, 2});
    SetSeries("KabuIdo2", {2, 2, 2, 2, 1});
    RunCases({
        {"var i; begin for i := 2 to 5 do begin Dno := i; out(CrossSisu('KabuIdo1', 'kabuido2')) end end", "0,1,0,0"},
        // Arrays passed themselves or by name.
        {"var a, b; begin a[1] := 1; a[2] := 5; b[1] := 2; b[2] := 2; Dno := 2; out(CrossSisu(a, b), CrossSisu('a', 'b'), "
         "CrossSisu(b, a), CrossSisu(a, 'KabuIdo2')) end",
         "1 1 0 1"},
        // Bars outside the series make the comparison give 0.
        {"begin out(CrossSisu('KabuIdo1', 'KabuIdo2')); Dno := 12001; out(CrossSisu('KabuIdo1', 'KabuIdo2')) end", "0,0"},
        {"var a, b; begin a[1] := 1; b[1] := 'x'; Dno := 1; CrossSisu(a, b) end",
         "実行エラー: 指定指数の引数2はCrossSisu関数に定義されていません。"},
        {"var a; begin a[12001] := 1; Dno := 1; CrossSisu(a, 'RSI1') end",
         "実行エラー: 指定指数の引数1はCrossSisu関数に定義されていません。"},
        {"begin UserTemp1[12001] := 1; Dno := 1; CrossSisu('RSI1', 'UserTemp1') end", "実行エラー: 範囲エラー:CrossSisu"},
    });
}

TEST_F(ChartBuiltinsTest, ReadRiskDataFillsTheRiskSeriesOfTheDrawnRange) {
    std::vector<float> closes;
    for (int i = 1; i <= 400; ++i) closes.push_back(static_cast<float>(500 + (i * 37) % 90 + i / 3));
    SetCloses(closes);
    MainState.DispStartDno = 120;
    const auto expected = std::make_unique<TSisuSeries[]>(3);
    DrawRiskSisu(120, 400, KabukaData, nullptr, true, 1, expected[0], expected[1], expected[2]);
    for (TSisuSeries& s : SisuSeriesTable->Slot) s.Clear();

    EXPECT_EQ(Run("begin out(ReadRiskData) end"), "0");
    bool filled = false;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TSisuSeries& got = SisuSeriesTable->Slot[RiskSeries1Slot + k];
        for (int i = 0; i <= SisuSeriesLast; ++i) {
            ASSERT_EQ(got.Value[i], expected[k].Value[i]) << "bar " << i;
            filled = filled || got.Value[i] != 0.0f;
        }
    }
    EXPECT_TRUE(filled);
}
