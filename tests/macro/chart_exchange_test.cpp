// The series names of the chart built-ins, the copy of a named series, and the exchange
// of bars, parameters and user-indicator results before and after a macro run.
#include <cstdio>

#include "chart_builtins_fixture.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/macro_series_names.h"

namespace {

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// copy(name, i, ...): writes "T" or "F" (what CopyMacroSeries returned), then the copied
// values at the given positions.
void CopyHandler(TBaseBiML* sender, TArgs* args, TValue*) {
    static TSisuSeries copy;
    std::string line = CopyMacroSeries(sender, BuiltinText(args, 0), copy) ? "T" : "F";
    for (int64_t i = 1; i < BuiltinArgCount(args); ++i) line += " " + Num(copy.Value[BuiltinArg(args, i)->AsInteger()]);
    ProgramOutput().push_back(line);
}

}  // namespace

TEST(MacroSeriesNames, NamesAreFoundWithoutRegardToCase) {
    const std::pair<const char*, int32_t> cases[] = {
        {"rsi1", 52}, {"Open", 82}, {"MACDOSC", 140}, {"Sign", 141}, {"Foo", 0}, {"", 0},
        {"USERTEMP10", 10}, {"kagiashi", 24}, {"UserSisuE5", 119}, {"Deki", 134}, {"All", 121}, {"Debug", 137},
    };
    for (const auto& [name, index] : cases) EXPECT_EQ(FindMacroSeriesName(name), index) << name;
    EXPECT_EQ(std::string(MacroSeriesNames[MacroSeriesNameCount]), "Sign");
}

TEST(MacroSeriesNames, StoredNamesMapToTheSlotsOfTheirSeries) {
    const std::pair<const char*, int32_t> cases[] = {
        {"KabuIdo1", KabukaIdoSeriesSlot1}, {"KabuIdo6", KabukaIdoSeriesSlot1 + 5}, {"RSI3", RsiSeries3Slot},
        {"RCI1", RciSeries1Slot}, {"STCSD", StcSeriesSlot1 + 2}, {"MACD", MacdSeriesSlot},
        {"MACDSig", MacdSignalSeriesSlot}, {"MACDHist", MacdHistSeriesSlot}, {"MACDOSC", MacdHistSeriesSlot},
        {"DK2", DekidakaIdoSeriesSlot1 + 1}, {"DekiIdo2", DekidakaIdoSeriesSlot1 + 1},
        {"PVRatio2", PvRatioSeriesSlot1 + 1}, {"SinoharaBR", ShinoharaSeriesBRSlot}, {"Parabolic", ParabolicPosSeriesSlot},
        {"Vola", VolaSeriesSlot}, {"SisuSum", SumSisuSeriesSlot}, {"SotaiIDO", KabuSotaiIdoSeriesSlot},
        {"Idokai", Kabu2IdoKairiSeriesSlot}, {"WR1", WvrSeries1Slot}, {"VR3", VrSeries3Slot}, {"OSC", UoscSeriesSlot},
        {"Kalman", KalmanSeriesSlot}, {"Syco", PsychoSeriesSlot}, {"Kairi2", KairiSeries2Slot},
        {"MO2", MomentumSeries2Slot}, {"MOOther1", MaMomentumSeries1Slot}, {"PDI", DmiPlusDiSeriesSlot},
        {"ADXR", DmiAdxrSeriesSlot}, {"WillR", WilliamsRSeriesSlot}, {"EROC", ERocSeriesSlot},
        {"Risk3", 96}, {"UserSisuA1", UserSisuSlot(1, 1)}, {"UserSisuC4", UserSisuSlot(3, 4)},
        {"UserSisuE5", UserSisuSlot(5, 5)},
        {"HLBand2L", -1}, {"Open", -1}, {"UserTemp1", -1}, {"UserSisu1", -1}, {"Sign", -1}, {"Foo", -1},
    };
    for (const auto& [name, slot] : cases) EXPECT_EQ(MacroSeriesSlot(FindMacroSeriesName(name)), slot) << name;
}

TEST_F(ChartBuiltinsTest, CopyMacroSeriesFillsNamedSeriesOrZeros) {
    DekidakaIdoSeries2->Value[7] = 12.5f;
    MacdHistSeries->Value[3] = -1.5f;
    RsiSeries1->Value[12000] = 55;
    MainState.DispStartDno = 2;
    MainState.DispEndDno = 3;
    const std::vector<std::pair<const char*, TBuiltinHandler>> copy = {{"copy", CopyHandler}};
    EXPECT_EQ(Run("begin copy('Open', 1); copy('HLBand2L', 1); copy('DekiIdo2', 7, 8); copy('macdosc', 3); "
                  "copy('rsi1', 12000); copy('All', 1); copy('Foo', 1) end",
                  copy),
              "F 0,T 0,T 12.5 0,T -1.5,T 55,F 0,F 0");
    // Temporaries copy from element 1 on; user arrays over the drawn range only.
    EXPECT_EQ(Run("var i; begin for i := 0 to 5 do UserTemp3[i] := i + 1; copy('UserTemp3', 0, 1, 5, 6); "
                  "for i := 1 to 5 do UserSisu2[i] := i; copy('usersisu2', 1, 2, 3, 4); copy('UserTemp4', 1) end",
                  copy),
              "T 0 2 6 0,T 0 2 3 0,T 0");
    // An element index past the series is the range fault, never a write outside it.
    EXPECT_THROW(Run("begin UserTemp1[12001] := 1; copy('UserTemp1', 1) end", copy), ERangeError);
}

TEST_F(ChartBuiltinsTest, InitHandsOverBarsFromBeforeTheLastEmptyBar) {
    std::vector<TBar> bars(1000, TBar{10, 12, 9, 11, 500});
    bars[499].Open = 0;  // bar 500
    bars[299] = TBar{1, 2, 3, 4, 5};
    SetBars(bars);
    MainState.DispStartDno = 900;
    MainState.DispEndDno = 1000;
    EXPECT_EQ(Run("begin out(MaxDataNum, Dno); out(Open[299], Open[300], High[300], Low[300], Close[300], "
                  "Deki[300]); out(Close[1000], Close[1001]) end"),
              "1000 0, 1 2 3 4 5,11 ");

    // No empty bar before the drawn range: from bar 1 on.
    bars[499].Open = 10;
    SetBars(bars);
    MainState.DispStartDno = 900;
    MainState.DispEndDno = 950;
    EXPECT_EQ(Run("begin out(Open[0], Open[1], Close[950], Close[951]) end"), " 10 11 ");

    // No issue loaded: the arrays still cover 1 to the drawn end.
    ClearBlock(*KabukaData);
    KabukaCount = 0;
    MainState.DispStartDno = 1;
    MainState.DispEndDno = 3;
    EXPECT_EQ(Run("begin out(MaxDataNum, Open[3], Open[4]) end"), "0 0 ");
}

TEST_F(ChartBuiltinsTest, InitStopsQuietlyAtABarOutsideTheTable) {
    SetCloses({5, 6});
    MainState.DispStartDno = 1;
    MainState.DispEndDno = 12005;  // the arrays end at 12,000; what follows them is not set
    EXPECT_EQ(Run("begin out(Open[12000], Open[12001], MaxDataNum) end"), "0  2");
    EXPECT_EQ(Run("begin out(UserTemp1) end"), "実行エラー: UserTemp1が定義されていません");
}

TEST_F(ChartBuiltinsTest, FinalTakesBackTheUserIndicatorOfARunThatEndedWell) {
    SetCloses(std::vector<float>(100, 50));
    SisuPeriodTable.UserSisuPeriods[1][0] = 5;
    SisuPeriodTable.UserSisuPeriods[1][1] = 6;
    MainState.UserSisuNo = 2;
    MainState.MacroRunState.SisuMemori[0] = 80;
    TSisuSeries& series = UserSisuData[UserSisuSlot(2, 1)];
    series.Value[31] = 7;
    EXPECT_EQ(Run("var i; begin out(UserPara1, UserPara2, UserSisu1, SisuMemoriU); for i := 1 to 30 do "
                  "UserSisu1[i] := i * 2; UserPara1 := 12.6; SisuMemoriD := 3 end"),
              "5 6 0 80");
    EXPECT_EQ(series.Value[1], 2);
    EXPECT_EQ(series.Value[30], 60);
    EXPECT_EQ(series.Value[31], 7);
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[1][0], 13);
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[1][1], 6);
    EXPECT_EQ(MainState.MacroRunState.SisuMemori[2], 3);

    // A run that ends with a run-time error stores nothing.
    EXPECT_EQ(Run("begin UserSisu1[1] := 99; UserPara1 := 1; Die('x') end"), "実行エラー: x");
    EXPECT_EQ(series.Value[1], 2);
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[1][0], 13);

    // Only the drawn range is taken back.
    MainState.DispStartDno = 10;
    MainState.DispEndDno = 20;
    EXPECT_EQ(Run("var i; begin for i := 1 to 30 do UserSisu1[i] := -1 end"), "");
    EXPECT_EQ(series.Value[9], 18);
    EXPECT_EQ(series.Value[10], -1);
    EXPECT_EQ(series.Value[20], -1);
    EXPECT_EQ(series.Value[21], 42);

    // A user chart run (no user indicator) stores nothing.
    MainState.UserSisuNo = 0;
    EXPECT_EQ(Run("begin out(UserPara1); UserSisu1[15] := 5; UserPara1 := 4 end"), "");
    EXPECT_EQ(series.Value[15], -1);
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[1][0], 13);
}
