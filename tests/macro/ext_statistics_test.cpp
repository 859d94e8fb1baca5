// The general library's statistics run in macros: each measure, the message of the first
// step that lacks data, rank correlation over long ranges, the least-squares line, and
// the standard deviation of closes over bars.
#include "chart_builtins_fixture.h"
#include "ext_library_fixture.h"
#include "macro/extlib/array_builtins.h"
#include "macro/extlib/statistics_builtins.h"

namespace {

// The data as texts: they are read as numbers.
std::string With(const char* values, const std::string& body) {
    return std::string("var a, b, e, o, v, f, l, i; begin split(a, '") + values + "', ','); o[0] := 7; " + body + " end";
}

}  // namespace

TEST(ExtStatistics, MeasuresOfOneArray) {
    const char* data = "2,4,4,4,5,5,7,9";
    RunExtCases({
        {With(data, "out(stSum(a), stMean(a), stDevSQ(a), stVarP(a), stStdEVP(a), stVar(a), stAveDev(a))").c_str(),
         "40 5 32 4 2 4.57142857142857 1.5"},
        {With(data, "out(stStdEV(a), round(stSkew(a) * 1e9), round(stKurt(a) * 1e9), stZeroExist(a), a)").c_str(),
         "2.1380899352994 818487553 940625000 0 2,4,4,4,5,5,7,9"},
        {With("1,4,16", "out(stKikaMean(a), stSum(e), stZeroExist(e))").c_str(), "4 0 0"},
        {With("0,4", "out(stKikaMean(a), stZeroExist(a))").c_str(), "0 1"},
        {With("-1,4", "stKikaMean(a)").c_str(), "実行エラー: 不正な計算が行われました:stKikaMean"},
    });
}

// Each step of a composition checks its own data: the first that fails speaks.
TEST(ExtStatistics, TooFewDataNameTheFirstFailingStep) {
    auto message = [](const char* name) { return std::string("実行エラー: ") + name + ":配列の中身がゼロのようです。"; };
    const struct {
        const char* Call;
        std::string Expected;
    } cases[] = {
        {"stMean(e)", message("stMean")},       {"stKikaMean(e)", message("stKikaMean")},
        {"stDevSQ(e)", message("stDevSQ")},     {"stVar(o)", message("stVar")},
        {"stVarP(o)", message("stVarP")},       {"stVar(e)", message("stVar")},
        {"stStdEV(e)", message("stStdEV")},     {"stStdEV(o)", message("stVar")},
        {"stStdEVP(e)", message("stStdEVP")},   {"stStdEVP(o)", message("stVarP")},
        {"stAveDev(e)", message("stAveDev")},   {"stSkew(e)", message("stMean")},
        {"stSkew(o)", message("stVar")},        {"stKurt(o)", message("stVar")},
        {"stCovar(o, o)", message("stCovar")},  {"stCorrel(e, e)", message("stCorrel")},
        {"stCorrel(o, o)", message("stCovar")}, {"stRCI(e, e)", message("stRCI")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Call);
        EXPECT_EQ(RunExtMacro(With("1", c.Call)), c.Expected);
    }
    RunExtCases({
        // Too few for the formula itself: a division by zero.
        {With("1,2", "stSkew(a)").c_str(), "実行エラー: 0で除算しました:stSkew"},
        {With("1,2,3", "stKurt(a)").c_str(), "実行エラー: 0で除算しました:stKurt"},
        {With("3,3,3", "stSkew(a)").c_str(), "実行エラー: 0で除算しました:stSkew"},
    });
}

TEST(ExtStatistics, TwoArrays) {
    RunExtCases({
        {With("1,2,3", "b[0] := 2; b[1] := 4; b[2] := 6; out(stCovar(a, b), stCorrel(a, b), a, b)").c_str(),
         "2 1 1,2,3 2,4,6"},
        {With("1,2,3", "b[0] := 3; b[1] := 2; b[2] := 1; out(stCorrel(a, b))").c_str(), "-1"},
        {With("1,2,3", "b[0] := 3; stCovar(a, b)").c_str(), "実行エラー: stVar:配列１，２のデータ数が一致しません。"},
        {With("1,2,3", "b[0] := 3; stCorrel(a, b)").c_str(), "実行エラー: stVar:配列１，２のデータ数が一致しません。"},
        {With("1,2,3", "b[0] := 5; b[1] := 5; b[2] := 5; stCorrel(a, b)").c_str(),
         "実行エラー: 0で除算しました:stCorrel"},
    });
}

TEST(ExtStatistics, RankCorrelation) {
    RunExtCases({
        {With("1,2,3,4", "split(b, '10,20,30,40', ','); out(stRCI(a, b))").c_str(), "1"},
        {With("1,2,3,4", "split(b, '40,30,20,10', ','); out(stRCI(a, b))").c_str(), "-1"},
        // Of two equal elements the earlier ranks higher.
        {With("1,1,2", "split(b, '1,2,3', ','); out(stRCI(a, b))").c_str(), "0.5"},
        // A range of elements: from the first given, both at least 1; otherwise all.
        {With("9,1,2,3,0", "split(b, '0,10,20,30,9', ','); f := 1; l := 3; out(stRCI(a, b, f, l)); f := 0; "
                           "out(stRCI(a, b, f, l))")
             .c_str(),
         "1,0"},
        {With("1,2", "b[0] := 1; b[1] := 2; f := 1; stRCI(a, b, f)").c_str(), "実行エラー: stRCI:DataNoの指定は２つ必要です。"},
        {With("1,2", "b[0] := 1; b[1] := 2; f := 2; l := 1; stRCI(a, b, f, l)").c_str(),
         "実行エラー: stRCI:引数4は引数3より大きい必要があります。"},
        {With("1,2", "b[0] := 1; b[1] := 2; stRCI(a, b, 1, 2)").c_str(),
         "実行エラー: 第 3 引数は変数や配列要素でなければなりません: stRCI関数"},
        {With("1", "b[0] := 1; stRCI(a, b)").c_str(), "実行エラー: 0で除算しました:stRCI"},
        {With("1", "b[0] := 1; f := 1; l := 12001; stRCI(a, b, f, l)").c_str(), "実行エラー: 範囲エラー:stRCI"},
        // m (m² - 1) of 2,000 elements needs more than 32 bits.
        {"var a, b, i; begin for i := 0 to 1999 do begin a[i] := i; b[i] := i * 3 end; out(stRCI(a, b)) end", "1"},
    });
}

TEST(ExtStatistics, LeastSquaresLine) {
    RunExtCases({
        {With("0,1,2,3,4", "out(stLineST(a, 1, 4, v), v, stLineST(a, 1, 4))").c_str(), "4 5 4"},
        {With("5,1,3,2,4", "out(stLineST(a, 1, 4, v), v)").c_str(), "3.7 4.5"},
        // One point makes no line: 0, and the fourth argument is left.
        {With("0,1,2,3,4", "v := 1; out(stLineST(a, 2, 2, v), v)").c_str(), "0 1"},
        {With("0,1,2", "stLineST(a, 0, 2)").c_str(), "実行エラー: stLineST:引数の要素、数値が不正です。"},
        {With("0,1,2", "stLineST(a, 2, 1)").c_str(), "実行エラー: stLineST:引数の要素、数値が不正です。"},
        {With("0,1,2", "stLineST(e, 1, 2)").c_str(), "実行エラー: stLineST:引数の要素、数値が不正です。"},
    });
}

TEST_F(ChartBuiltinsTest, HyojunHensaOverCloses) {
    const std::vector<std::pair<const char*, TBuiltinHandler>> extra = {
        {"HyojunHensa", FindStatisticsBuiltin("HyojunHensa")}};
    std::vector<float> closes(12, 50);
    closes[9] = 100;
    closes[10] = 102;
    closes[11] = 104;
    SetCloses(closes);
        // The square root of 8/3.
    EXPECT_EQ(Run("begin out(round(HyojunHensa(10, 12) * 1e12)) end", extra), "1632993161855");
    EXPECT_EQ(Run("begin Dno := 10; out(round(HyojunHensa(12) * 1e12), HyojunHensa(1, 1)) end", extra),
              "1632993161855 0");
    const std::string bad = "実行エラー: HyojunHensa関数の引数がが不正です(ゼロ or マイナス or Dno1>Dno2)。";
    EXPECT_EQ(Run("begin Dno := 12; HyojunHensa(10) end", extra), bad);
    EXPECT_EQ(Run("begin HyojunHensa(0, 3) end", extra), bad);
    EXPECT_EQ(Run("begin HyojunHensa(5, 3) end", extra), bad);
    EXPECT_EQ(Run("begin HyojunHensa(11999, 12001) end", extra), "実行エラー: 範囲エラー:HyojunHensa");
}

// Prices in the thousands over long ranges: the sums keep their precision, and a
// variance that rounds below zero reads as none.
TEST_F(ChartBuiltinsTest, HyojunHensaKeepsPrecisionOnLargePrices) {
    const std::vector<std::pair<const char*, TBuiltinHandler>> extra = {
        {"HyojunHensa", FindStatisticsBuiltin("HyojunHensa")}};
    std::vector<float> closes(3000);
    for (size_t i = 0; i < closes.size(); ++i) closes[i] = i % 2 ? 10001.0f : 9999.0f;
    SetCloses(closes);
    EXPECT_EQ(Run("begin out(HyojunHensa(1, 3000)) end", extra), "1");
    SetCloses(std::vector<float>(3000, 1234.567f));
    EXPECT_EQ(Run("begin out(HyojunHensa(1, 3000) < 0.001) end", extra), "1");
}

// The upper band of a simulation macro: ten closes kept in a window that moves bar by
// bar, their mean plus twice their standard deviation.
TEST_F(ChartBuiltinsTest, BandOverAMovingWindowOfCloses) {
    std::vector<std::pair<const char*, TBuiltinHandler>> extra;
    for (const char* name : {"ArPush", "ArShift"}) extra.emplace_back(name, FindArrayBuiltin(name));
    for (const char* name : {"stMean", "stStdEV"}) extra.emplace_back(name, FindStatisticsBuiltin(name));
    std::vector<float> closes;
    for (int i = 1; i <= 12; ++i) closes.push_back(static_cast<float>(i));
    SetCloses(closes);
    EXPECT_EQ(Run("var w, i; begin for i := 1 to 12 do begin ArPush(w, Close[i]); if Count(w) > 10 then ArShift(w) "
                  "end; out(Count(w), w[0], round((stMean(w) + 2 * stStdEV(w)) * 1e6)) end",
                  extra),
              "10 3 13555301");
}
