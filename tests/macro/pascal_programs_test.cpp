// Whole Pascal-style programs through the interpreter component: what they print, or the
// error text with the line and byte position where compilation or the run stopped.
#include "macro_program_fixture.h"

// Numbered and keyed subscripts chain in any mix and reach the same element as one list.
TEST(PascalPrograms, ChainedSubscriptsReachTheSameElement) {
    RunPrograms<TBiMLp>({
        {"var a; begin a[1][2][3] := 4; out(a[1, 2, 3]); out(a[1][2, 3]); out(a[1, 2][3]) end", "4,4,4", "", 0, 0},
        {"var a; begin a[1, 2, 3] := 5; out(a[1][2][3]) end", "5", "", 0, 0},
        {"var a; begin a[\"'k'\"][1, 2] := 5; out(a[\"'k'\"][1][2]); out(a[\"'k'\"][1, 2]) end", "5,5", "", 0, 0},
        {"var a; begin a[1][\"'j', 'k'\"] := 7; out(a[1][\"'j'\"][\"'k'\"]); out(a[1][\"'j', 'k'\"]) end", "7,7",
         "", 0, 0},
        {"var a; begin a[1][\"'j', 'k'\"][2, 3] := 8; out(a[1][\"'j'\"][\"'k'\"][2][3]) end", "8", "", 0, 0},
        {"var a; begin a[1][2 + 1, 4 * 2][\"'k' + 'j'\"] := 6; out(a[1, 3][8][\"'kj'\"]) end", "6", "", 0, 0},
        // A key is not the number it spells.
        {"var a; begin a[\"'j'\"][3] := 9; out(a[\"'j'\"][\"3\"]); out(a[\"'j', '3'\"]); out(a[\"'j'\"][3]) end",
         ",,9", "", 0, 0},
        {"var m[2][3]; begin m[1, 2] := 6; out(m[1][2]) end", "6", "", 0, 0},
        {"var a; begin a[1][2] := 3; case a[1][2] of a[1, 2], 4: out('y'); end end", "y", "", 0, 0},
    });
}

TEST(PascalPrograms, StatementsRunAsWritten) {
    RunPrograms<TBiMLp>({
        {"begin end", "", "", 0, 0},
        {"BEGIN OUT(1) END", "1", "", 0, 0},
        {"Function F(P); Begin RESULT := P * 2 End; BEGIN Out(f(3)) END", "6", "", 0, 0},
        {"var i; begin for i := 1 to 3 do out(i) end", "1,2,3", "", 0, 0},
        {"var i; begin for i := 1 to 3 do; out(i) end", "4", "", 0, 0},
        {"var i; begin for i := 3 downto 1 do out(i) end", "3,2,1", "", 0, 0},
        {"var n = 0; begin while n < 3 do begin n := n + 1; if n = 2 then continue; out(n) end end", "1,3", "", 0,
         0},
        {"var x = 1; begin repeat x := x * 2; until x > 10; out(x) end", "16", "", 0, 0},
        {"begin case 2 of 1, 2, 3: out('a'); 4: out('b'); end end", "a", "", 0, 0},
        {"begin case 5 of 1: out('a'); else begin out('e'); out('f') end; end end", "e,f", "", 0, 0},
        {"begin case 1 of 1: ; 2: out(2); end; out('done') end", "done", "", 0, 0},
        {"function f(a, b); begin result := a * 10 + b end; begin case 12 of f(1, 2), 3: out('y'); else out('n') "
         "end end",
         "y", "", 0, 0},
        {"var x = 1; begin if x = 1 then if x = 2 then out('a') else out('b') end", "b", "", 0, 0},
        {"begin if 1 then begin end else out(2); out(3) end", "3", "", 0, 0},
        {"begin out(1); abort; out(2) end", "1", "", 0, 0},
        {"function f; begin exit; result := 1 end; begin out(f); out(2) end", ",2", "", 0, 0},
        {"begin out(1) { comment } ; out(2) // to the line end\nend", "1,2", "", 0, 0},
        {"begin out(2 - -1); out(-2 * -3); out(not 0 = 1); out(7 mod 3 + 7 div 2 shl 1) end", "3,6,1,7", "", 0, 0},
    });
}

// Texts and arrays are values: what one variable is given is its own, however it grows.
TEST(PascalPrograms, TextsAndArraysAreCopiedOnAssignment) {
    RunPrograms<TBiMLp>({
        {"var t, s; begin s := 'ab'; t := s; s := s + 'x'; out(t, s) end", "ab abx"},
        {"var t, s; begin s := 'ab'; t := s; t := t + t; s := s + t; out(t, s) end", "abab ababab"},
        // A number on the left joins as a number does; a text elsewhere in the sum is no append.
        {"var s, t; begin s := 1; t := 'q'; s := s + 'x'; t := 'p' + t; t := t + 1 + 2; out(s, t) end", "1x pq12"},
        {"var a, b; begin a[0] := 'x'; b := a; a[0] := a[0] + 'y'; b[1] := 2; out(a, b) end", "xy x,2"},
        {"var a, s; begin s := 'k'; a[\"s\"] := s; s := s + 'j'; out(a[\"'k'\"], s) end", "k kj"},
    });
}

TEST(PascalPrograms, FunctionsAndNames) {
    RunPrograms<TBiMLp>({
        {"function f; begin result := 1 end;\nfunction F; begin result := 2 end;\nbegin out(f) end", "2", "", 0, 0},
        {"function f(a = b); begin result := a end; function b; begin result := 7 end; begin out(f) end", "7", "",
         0, 0},
        {"function f(a; var b); begin b := a end; var x; begin f(4, x); out(x) end", "4", "", 0, 0},
        {"function f(*); begin result := Arguments[0] + Arguments[1] end; begin out(f(1, 2)) end", "3", "", 0, 0},
        // A function sees the globals of the main program, wherever they are declared.
        {"function f; begin result := g end; var g = 5; begin out(f) end", "5", "", 0, 0},
        // A parameter hides a function of the same name.
        {"function g; begin result := 1 end; function f(g); begin result := g end; begin out(f(9)) end", "9", "",
         0, 0},
        {"function f; begin result := 1 end;\nbegin out(f()) end", "", "構文エラー: 括弧内が空のようです", 1, 47},
        {"begin out(undefinedname) end", "", "実行エラー: undefinednameが定義されていません", 0, 10},
    });
}

TEST(PascalPrograms, SyntaxErrorsReportLineAndPosition) {
    RunPrograms<TBiMLp>({
        {"begin\n  if 1 then\n    out(1)\n  else\n    x := ;\nend", "", "構文エラー: 式の最後に演算子があるようです", 4,
         45},
        {"function f(a);\nbegin\n  result := a +\nend;\nbegin out(f(1)) end", "",
         "構文エラー: 式の最後に演算子があるようです", 3, 37},
        {"var x = 1;\nbegin\n  case x of\n    1: out('one')\n  end\nend", "", "構文エラー: 区切り記号( ; )が無いようです",
         4, 49},
        {"begin\n  repeat\n    out(1)\n  end\nend", "", "構文エラー: repeat文に \"until\" が無いようです", 3, 28},
        {"var g = 5; function f; begin end; begin end", "", "構文エラー: ブロックの最初に begin が無いようです", 0, 11},
        {"var a; begin x := a[1][] end", "", "構文エラー: 配列の添字が無いようです", 0, 23},
        {"var a; begin x := a[1] [2 end", "", "構文エラー: \"]\" が足りないようです", 0, 26},
        {"var a; begin x := a[\"'k'] end", "", "構文エラー: \"}\" が足りないようです", 0, 24},
        {"var a; begin x := a[1][2\"] end", "", "構文エラー: 対応する \"{\" が無いようです", 0, 24},
        {"var a; begin a['k'\"][1, 2] := 5 end", "", "構文エラー: 対応する \"{\" が無いようです", 0, 18},
    });
}

// A failed compilation runs nothing and leaves none of its functions behind.
TEST(PascalPrograms, FailedCompilationDropsItsFunctions) {
    ProgramOutput().clear();
    TBiMLp biml;
    biml.AllowPause = false;
    biml.AddFunction("out", ProgramOutHandler);
    biml.Run("function g; begin end; begin out(1); x := y z end");
    EXPECT_EQ(biml.ErrorText, "構文エラー: 演算子が抜けているようです");
    EXPECT_TRUE(ProgramOutput().empty());
    EXPECT_EQ(biml.FuncTable.IndexOf("g"), -1);
    EXPECT_GE(biml.FuncTable.IndexOf("out"), 0);
}

// Number and short text elements are kept in place and given a variable only while
// something needs one: every use of an element still behaves as a variable of its own.
TEST(PascalPrograms, ElementsInPlaceBehaveAsVariables) {
    RunPrograms<TBiMLp>({
        // A copy is its own, whichever side changes later.
        {"var i, a, b; begin for i := 0 to 9 do a[i] := i; b := a; a[3] := 'x'; b[4] := b[4] + 10; "
         "out(a); out(b) end",
         "0,1,2,x,4,5,6,7,8,9,0,1,2,3,14,5,6,7,8,9"},
        {"var a, b; begin a[0] := 'short'; a[1] := 'a text far longer than a slot holds'; b := a; "
         "a[1] := a[1] + '!'; out(b[1]); out(a[1]) end",
         "a text far longer than a slot holds,a text far longer than a slot holds!"},
        // A var-parameter bound to an element sees writes to it through the array, and
        // writes through it land in the array, while other elements are used meanwhile.
        {"function f(var v); var j; begin for j := 0 to 5 do a[j] := a[j] + 1; v := v * 100; "
         "result := v end; var a; begin a[0] := 1; a[1] := 2; a[2] := 3; out(f(a[1])); out(a) end",
         "300,2,300,4,1,1,1"},
        {"function g(var v); begin for i := 0 to 3 do a[i] := i * 2; result := v end; "
         "var a, i; begin a[3] := 7; out(g(a[3])) end",
         "6"},
        // Nested arrays beside plain elements; a plain element becoming an array and back.
        {"var a; begin a[0] := 1; a[1][2] := 'n'; a[2] := 3; out(a, Count(a), Count(a[1])); a[1] := 5; "
         "a[0][1] := 9; out(a) end",
         "1,n,3 3 3,9,5,3"},
        // Deletion keeps the order and closes the gap; holes stay holes (a[6], made by
        // reading it, is present and undefined by the time out joins a).
        {"var a, i; begin for i := 0 to 5 do a[i] := i * 10; Grep(a, '_ <> 20'); a[7] := 'z'; "
         "out(a, Count(a), Defined(a[6])) end",
         "0,10,30,40,50,,z 8 0"},
        // Growth over many blocks: the count, the sum and the joined text of the tail.
        {"var a, i, s = 0; begin for i := 0 to 9999 do a[i] := i; for i := 0 to 9999 do s := s + a[i]; "
         "out(Count(a), s, a[9999], a[4096], a[4095]) end",
         "10000 49995000 9999 4096 4095"},
        // Cached forms survive: a text element read as a number still reads as its text.
        {"var a, x; begin a[0] := '12'; x := a[0] * 1; a[1] := a[0]; out(a[0], x, a[1] * 2) end", "12 12 24"},
        {"var a; begin a[0] := 3; a[1] := 1; a[2] := 2; Sort(a); out(a); Grep(a, '_ > 1'); out(a, Count(a)) end",
         "1,2,3,2,3 2"},
    });
}

// Keyed elements likewise: numbers and short texts stay in place under their keys, and
// every use still behaves as a variable of its own.
TEST(PascalPrograms, KeyedElementsInPlaceBehaveAsVariables) {
    RunPrograms<TBiMLp>({
        // Keys ignore case: a later spelling overwrites and the first one stays.
        {"var h, k; begin h[\"'Ab'\"] := 1; h[\"'aB'\"] := 2; h[\"'ab'\"] := h[\"'AB'\"] + 10; "
         "out(h, GetKeys(k, h), k) end",
         "12 1 Ab"},
        // A copy is its own, whichever side changes later.
        {"var i, h, g; begin for i := 0 to 9 do h[\"'k' + ToStr(i)\"] := i; g := h; h[\"'k3'\"] := 'x'; "
         "g[\"'k4'\"] := g[\"'k4'\"] + 10; out(h); out(g) end",
         "0,1,2,x,4,5,6,7,8,9,0,1,2,3,14,5,6,7,8,9"},
        {"var h, g; begin h[\"'s'\"] := 'short'; h[\"'l'\"] := 'a text far longer than a slot holds'; g := h; "
         "h[\"'l'\"] := h[\"'l'\"] + '!'; out(g[\"'l'\"]); out(h[\"'l'\"]); out(g) end",
         "a text far longer than a slot holds,a text far longer than a slot holds!,"
         "a text far longer than a slot holds,short"},
        // A var-parameter bound to a keyed element sees writes to it through the array, and
        // writes through it land in the array, while other keys are used meanwhile.
        {"function f(var v); begin h[\"'b'\"] := 5; h[\"'c'\"] := 6; v := v * 100; result := v end; "
         "var h; begin h[\"'a'\"] := 1; h[\"'b'\"] := 2; out(f(h[\"'b'\"])); out(h) end",
         "500,1,500,6"},
        // ... and outlives the key deleted under it.
        {"function f(var v); begin Grep(h, '_ <> 2'); v := v + 1; result := v end; "
         "var h, k; begin h[\"'a'\"] := 1; h[\"'b'\"] := 2; out(f(h[\"'b'\"])); out(h, GetKeys(k, h), k) end",
         "3,1 1 a"},
        // A plain keyed element becoming an array and back.
        {"var h, k; begin h[\"'a'\"] := 1; h[\"'b'\"][2] := 'n'; h[\"'c'\"] := 3; "
         "out(h, GetKeys(k, h), Count(h[\"'b'\"])); h[\"'b'\"] := 5; h[\"'a'\"][\"'x'\"] := 9; out(h) end",
         "1,n,3 3 3,9,5,3"},
        // Cached forms survive: a text read as a number still reads as its text.
        {"var h, x; begin h[\"'a'\"] := '12'; x := h[\"'a'\"] * 1; h[\"'b'\"] := h[\"'a'\"]; "
         "out(h[\"'a'\"], x, h[\"'b'\"] * 2) end",
         "12 12 24"},
    });
}
