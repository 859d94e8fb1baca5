// Whole macros calling the core built-ins in both syntaxes: results, messages and the
// place of each failure.
#include "macro_program_fixture.h"

#include "macro/macro_variables.h"

TEST(BuiltinsPrograms, CTextFunctions) {
    RunPrograms<TBiML>({
        {"out(index(\"abcabc\", \"c\", 3), index(\"abcabc\", \"x\"), index(\"abc\", \"a\", -2));", "5 -1 0", ""},
        {"out(substr(\"abcdef\", 2, 3), substr(\"abcdef\", 4), substr(\"abcdef\", 1, -1) == \"\");", "cde ef 1", ""},
        {"out(substr(\"abcdef\", 4294967298, 3), ord(\"ABC\", 4294967297));", "cde 66", ""},
        {"out(1);\nout(substr(\"abcdef\", 6));", "1",
         "実行エラー: 第2引数は第1引数の文字数より小さくなければなりません:substr", 1, 12},
        {"out(index(\"abc\", \"c\", 3));", "", "実行エラー: 第3引数は第1引数の文字数より小さくなければなりません:index", 0,
         4},
        {"out(ord(\"ABC\"), ord(\"ABC\", 1));", "65 66", ""},
        {"out(ord(\"ABC\", 3));", "", "実行エラー: 第2引数が第1引数の文字数を越えています: ord", 0, 4},
        {"out(round(2.5), round(3.5), int(-2.7), chr(321), cmp(1, 2), length(\"表a\"));", "2 4 -2 A -1 3", ""},
        {"out(num(\"12.5\") + 1, str(3), true, false);", "13.5 3 1 0", ""},
        {"out(substr(\"abc\"));", "", "実行エラー: 引数が 2 個以上必要です: substr関数", 0, 4},
        {"out(num(\"abc\"));", "", "実行エラー: 第 1 引数が数値として評価できません: num関数", 0, 4},
        {"out(cmp(1));", "", "実行エラー: 引数が 2 個必要です: cmp関数", 0, 4},
    }, "|");
}

TEST(BuiltinsPrograms, PascalTextFunctions) {
    RunPrograms<TBiMLp>({
        {"begin out(Pos('c', 'abcabc', 4), Pos('x', 'abcabc'), Pos('a', 'abc', -2)) end", "6 0 1", ""},
        {"begin out(Copy('abcdef', 3, 3)); out(Copy('abcdef', 10)); out(Copy('abcdef', 0, 2)) end", "cde||ab", ""},
        // Positions and counts are the low 32 bits of their integers: 2^32 + 3 is 3.
        {"begin out(Copy('abcdef', 4294967299, 2), Ord('ABC', 4294967298), Copy('abc', 1, 4294967297)) end",
         "cd 66 a", ""},
        {"begin out(Pos('c', 'abc', 4)) end", "", "実行エラー: 第3引数は第2引数の文字数以下でなければなりません:Pos", 0,
         10},
        {"begin out(Ord('ABC'), Ord('ABC', 2)) end", "65 66", ""},
        {"begin out(Ord('ABC', 4)) end", "", "実行エラー: 第2引数が第1引数の文字数を越えています: Ord", 0, 10},
        {"begin out(Round(2.5), Round(3.5), Int(-2.7), True, False) end", "2 4 -2 1 0", ""},
        // Pascal-style names are found in any case; messages carry the name as written.
        {"begin out(pos('c', 'abc'), TOSTR(3)) end", "3 3", ""},
        {"begin out(copy('abc')) end", "", "実行エラー: 引数が 2 個以上必要です: copy関数", 0, 10},
        {"var x; begin x := 1; out(Inc(x), Inc(x, 5), Dec(x), x) end", "2 7 6 6", ""},
        {"begin Inc(3) end", "", "実行エラー: 第 1 引数は変数や配列要素でなければなりません: Inc関数", 0, 6},
    }, "|");
}

TEST(BuiltinsPrograms, CArrays) {
    RunPrograms<TBiML>({
        {"array($a, 7, 2, 3); out(count($a), count($a[0]), count($a[1]), $a[1][2]);", "2 3 3 7", ""},
        // A size of 0 creates nothing at its level: the level above gets no value either.
        {"array($a, 7, 2, 0); out(count($a), defined($a[1]), count($a[1]));", "2 0 0", ""},
        {"$a[0] = \"10\"; $a[1] = 9; $a[2] = 1; sort($a); out($a);", "1,10,9", ""},
        // Texts sort as the user reads them, whatever the process locale: letters without
        // regard to case first, then the lower case before the upper.
        {"$a[0] = \"B\"; $a[1] = \"b\"; $a[2] = \"A\"; $a[3] = \"a\"; sort($a); out($a);", "a,A,b,B", ""},
        {"out(strcmp(\"a\", \"B\"), strcmp(\"a\", \"A\"), strcmp(\"b\", \"A\"),"
         " strcmp(\"ab\", \"ab\"), strcmp(\"ab\", \"abc\"));",
         "-1 -1 1 0 -1", ""},
        {"$a[0] = 3; $a[1] = 1; $a[2] = 2; sort($a, \"$_2 - $_1\"); out($a, defined($_1));", "3,2,1 0", ""},
        {"$a[0] = 3; $a[1] = 1; $a[2] = 2;\nsort($a, \"1\");", "", "実行エラー: 比較関数が正しくありません:sort", 1, 33},
        {"$a[0] = 3; $a[1] = 1;\nsort($a, \"1 +\");", "",
         "実行エラー: 構文エラー: 式の最後に演算子があるようです:sort", 1, 22},
        {"$a{\"k\"} = 3; sort($a, \"1\"); sort($a); sort($b, \"1\"); out($a, defined($b));", "3 0", ""},
        {"$a[0] = 3; $a{\"k\"} = 1; out(grep($a, \"0\"), count($a), $a);", "0 0 ", ""},
        {"$a[0] = 3; $a[1] = 1; $a[2] = 5; $a{\"k\"} = 4; out(grep($a, \"$_ > 2\"), $a);", "3 3,5,4", ""},
        {"$a{\"b\"} = 1; $a{\"A\"} = 2; $a{\"c\"} = 3; out(keys($k, $a), $k);", "3 A,b,c", ""},
        {"$x = 5; undef($x); out(defined($x), defined($y), defined($a[0]));", "0 0 0", ""},
        {"array($a, 1);", "", "実行エラー: 引数が 3 個以上必要です: array関数", 0, 0},
    }, "|");
}

TEST(BuiltinsPrograms, PascalArrays) {
    RunPrograms<TBiMLp>({
        {"var a; begin InitArray(a, 7, 2, 3); out(Count(a), Count(a[0]), Count(a[1]), a[1][2]) end", "2 3 3 7", ""},
        {"var a; begin InitArray(a, 7, 2, 0); out(Count(a), Defined(a[1]), Count(a[1])) end", "2 0 0", ""},
        {"var a; begin a[0] := '10'; a[1] := 9; a[2] := 1; Sort(a); out(a) end", "1,10,9", ""},
        {"var a; begin a[0] := 3; a[1] := 1; a[2] := 2; Sort(a, '_1 - _2'); out(a) end", "1,2,3", ""},
        {"var a; begin a[0] := 3; a[1] := 1; a[2] := 2;\nSort(a, '1') end", "",
         "実行エラー: 比較関数が正しくありません:Sort", 1, 46},
        {"var a; begin a[\"'k'\"] := 3; Sort(a, '1'); out(a) end", "3", ""},
        // A hole is bound as a missing variable.
        {"var a; begin a[0] := 1; a[2] := 0; Sort(a, '_1 - _2') end", "", "実行エラー: _2が定義されていません", 0, 35},
        {"var a; begin a[0] := 3; a[1] := 1; out(Grep(a, '0'), Count(a)) end", "0 0", ""},
        {"var a; begin a[0] := 3; a[1] := 1; a[2] := 5; out(Grep(a, '_ > 2'), a) end", "2 3,5", ""},
    }, "|");
}

TEST(BuiltinsPrograms, SparseArraysSortAndGrepByTheirElements) {
    // Elements far out: the holes below them cost nothing, and without a comparison they
    // count as the smallest elements, so they come first.
    RunPrograms<TBiMLp>({
        {"var a; begin a[134217727] := 1; Sort(a); out(Count(a), Defined(a[0]), a[134217727]) end", "134217728 0 1", ""},
        {"var a; begin a[134217727] := 5; a[7] := 2; a[100000] := 9; Sort(a);"
         " out(Count(a), Defined(a[7]), a[134217725], a[134217726], a[134217727]) end",
         "134217728 0 2 5 9", ""},
    }, "|");
    RunPrograms<TBiML>({
        // With a comparison, one missing value settles where all the holes go: a missing
        // element reads as 0 here, so in descending order the holes come last.
        {"$a[134217727] = 5; $a[7] = 2; $a[100000] = 9; sort($a, \"$_2 - $_1\");"
         " out(count($a), $a[0], $a[1], $a[2], defined($a[3]));",
         "134217728 9 5 2 0", ""},
        // Grep visits the present elements and one missing value for all the holes.
        {"$a[134217727] = 5; $a[7] = 2; $a[100000] = 9; out(grep($a, \"$_ > 3\"), $a);", "2 9,5", ""},
        {"$a[134217727] = 5; $a[7] = 2; $a[100000] = 9;"
         " out(grep($a, \"!defined($_) || $_ > 3\"), defined($a[7]), $a[99999], $a[134217726]);",
         "134217727 0 9 5", ""},
    }, "|");
}

// Keys list in their sorted order however they were added, read and deleted in between.
TEST(BuiltinsPrograms, KeyedElementsKeepTheirOrderThroughInsertsAndDeletes) {
    RunPrograms<TBiML>({
        {"$h{\"b\"} = 2; $h{\"a\"} = 1; $h{\"c\"} = 3; grep($h, \"$_ != 1\"); $h{\"aa\"} = 4;"
         " out($h, keys($k, $h), $k);",
         "4,2,3 3 aa,b,c", ""},
        // A missing key read between inserts leaves nothing behind; case does not make a new key.
        {"$h{\"y\"} = 1; out(defined($h{\"q\"})); $h{\"X\"} = 2; $h{\"x\"} = 3; $h{\"1\"} = 0;"
         " out($h, keys($k, $h), $k);",
         "0|0,3,1 3 1,X,y", ""},
        // A missing key read in a statement that then drops the whole array.
        {"$h{\"y\"} = 1; $z = defined($h{\"q\"}) + ($h = 2); out($z, $h);", "2 2", ""},
        // Keys made by an operator, from a number and from a variable's text.
        {"$k = \"b\"; $h{\"a\" + $k} = 1; $h{2 * 3} = 2; $h{$k} = 3; $h{\"A\" + \"B\"} = 4;"
         " out($h, keys($kk, $h), $kk, $k);",
         "2,4,3 3 6,ab,b b", ""},
        // Thirty keys added last to first, then every third one dropped.
        {"for ($i = 30; $i > 0; $i--) $h{\"k\" + ($i < 10 ? \"0\" : \"\") + $i} = $i;"
         " grep($h, \"$_ % 3\"); out($h);",
         "1,2,4,5,7,8,10,11,13,14,16,17,19,20,22,23,25,26,28,29", ""},
    }, "|");
    RunPrograms<TBiMLp>({
        {"var h, k; begin h[\"'b'\"] := 2; h[\"'a'\"] := 1; h[\"'c'\"] := 3; Grep(h, '_ <> 1');"
         " h[\"'aa'\"] := 4; out(h, GetKeys(k, h), k) end",
         "4,2,3 3 aa,b,c", ""},
    }, "|");
}

TEST(BuiltinsPrograms, Eval) {
    RunPrograms<TBiML>({
        {"$x = 4; out(eval(\"$x * 2\"), eval(\"$y = 3\"), $y);", "8 3 3", ""},
        {"out(eval(\"1 +\"));", "", "実行エラー: 構文エラー: 式の最後に演算子があるようです:eval", 0, 4},
        {"out(1);\nout(eval(\"substr(\\\"a\\\", 5)\"));", "1",
         "実行エラー: 第2引数は第1引数の文字数より小さくなければなりません:substr", 1, 12},
        // exit ends only the evaluation; functions it defines stay for the run.
        {"out(eval(\"1; exit; 2\")); out(5);", "1|5", ""},
        // Built-in calls inside an evaluation, and the calls around it, keep their arguments.
        {"out(eval(\"out(1, 2.5, \\\"a\\\"); 3\"), 4);", "1 2.5 a|3 4", ""},
        {"out(eval(\"function g { 4; } 1\")); out(g);", "1|4", ""},
        // Locals an evaluation creates inside a function are that call's own.
        {"function f { eval(\"#y = #[0] * 2\"); #y + 1; } out(f(1), f(5), defined($y));", "3 11 0", ""},
    }, "|");
    RunPrograms<TBiMLp>({
        {"var x; begin x := 4; out(Eval('x * 2')) end", "8", ""},
        {"begin out(Eval('1 +')) end", "", "実行エラー: 構文エラー: 式の最後に演算子があるようです:Eval", 0, 10},
        {"begin out(Eval('1; exit; 2')); out(Eval('3; abort; 4')); out(5) end", "1|3|5", ""},
    }, "|");
}

TEST(BuiltinsPrograms, RunBuiltins) {
    RunPrograms<TBiML>({
        {"out(argchk(\"S\"));", "", "実行エラー: マクロ関数内でなければ利用できません:argchk", 0, 4},
        {"function f { argchk(\"SS\"); } out(f(1)); out(f(1, 2));", "引数が 2 個必要です|", ""},
        {"function f { argchk(\"N\"); } out(f(\"x\"));", "第 1 引数が数値として評価できません", ""},
        {"out(1);\n  die(\"stop\");", "1", "実行エラー: stop", 1, 10},
        // Without a debug-output list these write nothing; trace still checks the name.
        {"trace(1, \"out\"); debug(1, 2); watch(1, $x); $x = 1; out(1);", "1", ""},
        {"trace(1, \"nosuch\");", "", "実行エラー: 存在しない関数名です(nosuch):trace", 0, 0},
        // A number where a variable is required, after calls that took numbers.
        {"out(1, 2);\n  watch(1, 5);", "1 2", "実行エラー: 第 2 引数は変数や配列要素でなければなりません: watch関数", 1, 13},
    }, "|");
    RunPrograms<TBiMLp>({
        {"function f(a); begin result := ArgCheck('SS') end; begin out(f(1)) end", "引数が 2 個必要です", ""},
        {"begin Trace(1, 'nosuch') end", "", "実行エラー: 存在しない関数名です(nosuch):Trace", 0, 6},
        {"begin Die('stop') end", "", "実行エラー: stop", 0, 6},
    }, "|");
}

TEST(BuiltinsPrograms, DebugLinesGainDebugAndTraceOutput) {
    TStringList lines;
    TBiML biml;
    biml.AllowPause = false;
    biml.AddFunction("out", ProgramOutHandler);
    biml.DebugLines = &lines;
    ProgramOutput().clear();
    // Only the call made while tracing is on is traced.
    EXPECT_EQ(biml.Run("debug(1, \"a\", 2.5); trace(1, \"out\"); out(3); trace(0, \"out\"); out(4);"), 0);
    EXPECT_EQ(biml.ErrorText, "");
    EXPECT_EQ(lines.Lines, (std::vector<std::string>{"1, a, 2.5", "++ out(3)", "-- out:<Undefined>"}));
}

