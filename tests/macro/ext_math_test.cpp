// The general library's arithmetic run in macros: elementary functions and their faults,
// folds over any number of arguments, roots, random numbers and the Fibonacci series.
#include "ext_library_fixture.h"

TEST(ExtMath, ElementaryFunctions) {
    RunExtCases({
        {"begin out(abs(-2.5), frac(-2.75), frac(3), exp(0), ln(1), log(1000)) end", "2.5 -0.75 0 1 0 3"},
        {"begin out(sqrt(16), sqrt(-4), sqrt(0), sqr(-3), sqr(1e200)) end", "4 0 0 9 0"},
        {"begin out(cos(0), sin(0), tan(0), arctan(1) * 4, degtorad(180)) end",
         "1 0 0 3.14159265358979 3.14159265358979"},
        {"begin out(power(2, 10), power(2, -1), power(9, 0.5), arctan2(1, -1), arctan2(-1, -1)) end",
         "1024 0.5 3 2.35619449019234 -2.35619449019234"},
        // Texts are read as numbers.
        {"begin out(abs('-3'), sqr('4')) end", "3 16"},
    });
}

TEST(ExtMath, FaultsEndTheRun) {
    RunExtCases({
        {"begin out(1); ln(0); out(2) end", "実行エラー: Ln関数の引数がゼロです。"},
        {"begin log(0) end", "実行エラー: Log関数の引数がゼロです。"},
        {"begin ln(-1) end", "実行エラー: 不正な計算が行われました:ln"},
        {"begin exp(1e6) end", "実行エラー: 数値が大きすぎてオーバーフローしました:exp"},
        {"begin power(10, 400) end", "実行エラー: 数値が大きすぎてオーバーフローしました:power"},
        {"begin abs('x') end", "実行エラー: 第 1 引数が数値として評価できません: abs関数"},
        {"begin power(1) end", "実行エラー: 引数が 2 個必要です: power関数"},
    });
}

TEST(ExtMath, FoldsAndRoots) {
    RunExtCases({
        {"begin out(max(3, 7, -2), min(3, 7, -2), sum(1, 2, 3.5), average(1, 2, 3, 4), max(5)) end", "7 -2 6.5 2.5 5"},
        // An array counts as its number of elements.
        {"var a; begin a[0] := 9; a[1] := 9; a[2] := 9; out(sum(a, 1), max(a, 2), average(a, '5')) end", "4 3 4"},
        {"begin out(NthRoot(27, 3), NthRoot(16, 4), NthRoot(2, 1), NthRoot(10, 2) * NthRoot(10, 2)) end", "3 2 2 10"},
        {"begin NthRoot(8, 0) end", "実行エラー: NthRoot関数の第2引数がゼロです。"},
        {"begin NthRoot(8, -2) end", "実行エラー: NthRoot関数の第2引数がゼロです。"},
        {"begin NthRoot(0, 3) end", "実行エラー: 不正な計算が行われました:NthRoot"},
    });
}

TEST(ExtMath, FibonacciSeries) {
    RunExtCases({
        {"var a; begin out(fibonacci(a, 10), a) end", "5 1,1,2,3,5,8"},
        // Nothing below the limit: nothing written, and later elements keep their values.
        {"var a; begin a[0] := 7; out(fibonacci(a, 1), fibonacci(a), a) end", "-1 -1 7"},
        {"var a, i; begin for i := 0 to 7 do a[i] := 0; out(fibonacci(a, 4), a) end", "3 1,1,2,3,0,0,0,0"},
        // The series is kept in 32-bit integers.
        {"var a; begin out(fibonacci(a, 2000000000)) end", "45"},
        {"var a; begin fibonacci(a, 3e9) end", "実行エラー: 整数オーバーフロー:fibonacci"},
    });
}

TEST(ExtMath, RandomNumbers) {
    // A seed repeats the series; integers stay in 0..n-1, reals in [0, 1).
    RunExtCases({
        {"var x, y, i, ok = 1; begin randomize(5); x := random(1000) + random; randomize(5); "
         "y := random(1000) + random; out(x = y) end",
         "1"},
        {"var i, r, ok = 1; begin randomize; for i := 1 to 500 do begin r := random(3); "
         "if (r < 0) or (r > 2) or (r <> int(r)) then ok := 0; r := random; if (r < 0) or (r >= 1) then ok := 0 end; "
         "out(ok, random(0), random(-5)) end",
         "1 0 0"},
    });
}
