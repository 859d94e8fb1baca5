// Whole C-style programs run through the interpreter component: their output, and the
// syntax and run-time errors with the place the component reports.
#include "macro_program_fixture.h"

TEST(CPrograms, FunctionsRecurseWithTheirOwnLocals) {
    RunPrograms<TBiML>({
        {"function fib { #n = #[0]; if (#n < 2) #n; else fib(#n - 1) + fib(#n - 2); }\n"
         "for ($i = 0; $i < 8; $i++) out(fib($i));",
         "0,1,1,2,3,5,8,13", "", 0, 0},
        // #n of the caller survives the inner call.
        {"function f { #n = #[0]; if (#n > 0) f(#n - 1); #n; } out(f(3));", "3", "", 0, 0},
        // The result is the last expression evaluated, a condition included.
        {"function f { if (#[0]) 5; } out(f(1)); out(f(0));", "5,0", "", 0, 0},
        {"function g { $i = 0; while ($i < 3) $i++; } out(g);", "0", "", 0, 0},
        {"function h { 7; return; 8; } out(h);", "7", "", 0, 0},
        // Calls whose locals come in different orders each find their own.
        {"function f { if (#[0]) { #a = 1; #b = 2; } else { #b = 3; #a = 4; } #a * 10 + #b; }"
         " out(f(1)); out(f(0)); out(f(1)); out(f(0));",
         "12,43,12,43", "", 0, 0},
        {"function r { #d = #[0]; if (#d < 40) r(#d + 1) + #d; else 0; } out(r(0));", "780", "", 0, 0},
        // A call never finds what an earlier call left in its locals, and a local array
        // given back stays whole after its call's locals are gone.
        {"function h { if (#[0]) { #t = \"abc\"; #u[1] = 2; } #t + \"!\" + #u[1]; } out(h(1)); out(h(0)); "
         "out(h(0));",
         "abc!2,!,!", "", 0, 0},
        {"function m { #a[0] = #[0]; #a{\"k\"} = #[0] * 2; #a; } $x = m(5); $y = m(6); "
         "out($x[0], $x{\"k\"}, $y[0], $y{\"k\"});",
         "5 10 6 12", "", 0, 0},
        // Every argument arrives in "#"; a bare name calls without arguments.
        {"function n { #[0] + #[1] + #[2]; } out(n(1, 2, 3)); function z { 4; } out(z * 2);", "6,8", "", 0, 0},
    });
}

TEST(CPrograms, StatementsAndOperatorsTogether) {
    RunPrograms<TBiML>({
        {"for ($i = 0; $i < 3; $i++) for ($j = 0; $j < 3; $j++) { if ($j == 1) continue; if ($i == 2) break; "
         "out($i * 10 + $j); }",
         "0,2,10,12", "", 0, 0},
        {"$i = 5; do { out($i); $i -= 2; } while ($i > 0);", "5,3,1", "", 0, 0},
        {"for ($i = 1; $i <= 4; $i++) switch ($i % 3) { case 0: out(\"z\"); break; case 1: out(\"o\"); "
         "default: out(\"d\"); }",
         "o,d,d,z,o,d", "", 0, 0},
        {"for ($i = 0; $i < 4; $i++) out($i == 0 ? \"a\" : $i == 1 ? \"b\" : $i == 2 ? \"c\" : \"d\");", "a,b,c,d",
         "", 0, 0},
        {"$c = 1; $d = 0; out($c ? $d ? 1 : 2 : 3); out(!$c ? 1 : $d ? 2 : 3);", "2,3", "", 0, 0},
        {"$a{\"x\"}[2] = 5; $a{\"x\"}[2] *= 3; out($a{\"x\"}[2]); $k = \"x\"; out($a{$k}[1 + 1]++); "
         "out($a{$k}[2]);",
         "15,15,16", "", 0, 0},
        {"$s = \"\"; for ($i = 0; $i < 3; $i++) $s += $i; out($s + \"|\" + ($i << 2));", "012|12", "", 0, 0},
    });
}

TEST(CPrograms, TextsAndArraysAreCopiedOnAssignment) {
    RunPrograms<TBiML>({
        {"$s = \"ab\"; $t = $s; $s = $s + \"x\"; $s += \"y\"; out($t, $s);", "ab abxy", "", 0, 0},
        {"$s = 2; $s += \"x\"; $t = 3; $t = $t + 4; out($s, $t);", "2x 7", "", 0, 0},
        // The assignment passes the variable itself, which out() reads when all are done.
        {"$s = \"a\"; out($s = $s + \"b\", ($s += \"c\") + \"!\", $s);", "abc abc! abc", "", 0, 0},
        {"$a[0] = \"x\"; $b = $a; $a[0] += \"y\"; $b[1] = 2; out($a, $b);", "xy x,2", "", 0, 0},
    });
}

TEST(CPrograms, ErrorsNameTheirPlace) {
    RunPrograms<TBiML>({
        {"function r { r; }\nr;", "", "実行エラー: マクロ関数の呼び出し深さが制限を越えました", 0, 13},
        {"out(1);\n$a = (2 +);", "", "構文エラー: \")\" の直前に演算子があるようです", 1, 17},
        {"out(1);\nif (1) {\n  out(2);\n", "1,2", "", 0, 0},
        // The component ends every line with a line break, so the end of the text is on the next line.
        {"function f {\n  out(1);", "", "構文エラー: ブロックの最後に \"}\" が無いようです", 2, 24},
        {"out(1);\nreturn;\nout(2);", "1", "実行エラー: 関数の外にreturn文があるようです", 1, 8},
        {"out(1); break;", "1", "実行エラー: ループの外にbreak文があるようです", 0, 8},
        {"switch (1) { case 1: continue; }", "", "実行エラー: ループの外にcontinue文があるようです", 0, 21},
        {"out(1); exit; out(2);", "1", "", 0, 0},
    });
}

TEST(CPrograms, SyntaxErrorLeavesNoFunctionOfTheText) {
    TBiML biml;
    biml.AllowPause = false;
    EXPECT_EQ(biml.Run("function f { 1; }\nfunction g { f( ; }"), 0);
    EXPECT_EQ(biml.ErrorText, "構文エラー: \")\" が足りないようです");
    EXPECT_EQ(biml.ErrorLine(), 1);
    EXPECT_LT(biml.FuncTable.IndexOf("f"), 0);
    EXPECT_LT(biml.FuncTable.IndexOf("g"), 0);
}

