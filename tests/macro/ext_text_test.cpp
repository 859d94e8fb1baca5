// The general library's text functions run in macros: case and byte types that respect
// double-byte characters, splitting and joining, hexadecimal and number formats.
#include "ext_library_fixture.h"

TEST(ExtText, NumbersToTexts) {
    RunExtCases({
        {"begin out(ToStr(2.46), str(2.46), tostr(3), tostr(1.23456789), tostr(-0.75), "
         "tostr(16777217), tostr(1e40)) end",
         "2.5 2.46 3 1.2 -0.8 16777216 INF"},
        {"begin out(tostr(2.71828, 6, 2) + '|', tostr(3.14159, 6, 2) + '|', tostr(0, 5, 2) + '|') end",
         "  2.72|   3.14|  0.00|"},
        // Width only: no decimals; the text is cut to width + decimals; further numbers are unused.
        {"begin out(tostr(2.5, 4) + '|', tostr(12345, 3), tostr(5, 4, 1, 9) + '|') end", "   3| 123  5.0|"},
        {"begin tostr(5, 4, 1, 'x') end", "実行エラー: 第 4 引数が数値として評価できません: tostr関数"},
        {"begin out(length(tostrSP('abc', 100)), tostrSP('abc', 5), tostrSP('abcdef', 3), length(tostrSP('', 10))) end",
         "80   abc abcdef 10"},
        {"begin out(hex(255, 4), hex(-1), hex(0), hex(4096, 2), hex(-2, 10)) end", "00FF FFFFFFFF 0 1000 00FFFFFFFE"},
        {"begin out(toint('12.6'), toint('abc'), toint('3000000000'), toint(' -7'), toint('')) end", "13 0 0 -7 0"},
    });
}

TEST(ExtText, CaseAndTrimLeaveDoubleByteCharactersWhole) {
    // ア is 83 41 and ソ 83 5C: their second bytes are no letters.
    EXPECT_EQ(RunExtMacro("begin out(lower('Bア')) end"), "b\x83\x41");
    EXPECT_EQ(RunExtMacro("begin out(upper('aソz'), lower('アAＡ')) end"), "AソZ アaＡ");
    EXPECT_EQ(RunExtMacro("begin out('[' + trim(chr(9) + ' a b ' + chr(13)) + ']', '[' + trim('　x ') + ']') end"),
              "[a b] [　x]");
}

TEST(ExtText, ByteTypes) {
    RunExtCases({
        {"begin out(bytetype('あいう', 1), bytetype('あいう', 2), bytetype('あいう', 3), bytetype('aあ', 1), "
         "bytetype('aあ', 2), bytetype('ｱbc', 1)) end",
         "1 2 1 0 1 0"},
        {"begin bytetype('abcd', 4) end", "実行エラー: 第2引数は第1引数の文字数より小さくなければなりません:bytetype関数"},
        {"begin bytetype('あいう', 0) end", "実行エラー: 第2引数は第1引数の文字数より小さくなければなりません:bytetype関数"},
        {"begin bytetype('あいう', -3) end", "実行エラー: 第2引数は第1引数の文字数より小さくなければなりません:bytetype関数"},
    });
}

TEST(ExtText, SplitAndJoin) {
    RunExtCases({
        {"var a; begin out(split(a, 'x,y,,z', ','), join(a, '-'), join(a)) end", "4 x-y--z xyz"},
        // 5C inside ソ is no separator.
        {"var a; begin out(split(a, 'ソxソ', '\\'), a[0]) end", "1 ソxソ"},
        {"var a; begin out(split(a, 'aソ\\b', '\\'), a[1]) end", "2 b"},
        {"var a; begin out(split(a, 'l1' + chr(13) + chr(10) + 'l2' + chr(13) + 'l3' + chr(10) + chr(10) + 'l5' + chr(10)), "
         "join(a, '|')) end",
         "5 l1|l2|l3||l5"},
        {"var a; begin out(split(a, '')); out(split(a, 'abc', ''), a[0]); out(split(a, 'a;', ';'), a[1] = '') end",
         "0,1 abc,2 1"},
        // Elements beyond those written are kept and counted.
        {"var a, i; begin for i := 0 to 5 do a[i] := i; out(split(a, 'p;q;r;s', ';'), join(a, ',')) end",
         "6 p,q,r,s,4,5"},
        {"var a; begin out('[' + join(a, ',') + ']') end", "[]"},
        {"var a; begin split(1, 'a') end", "実行エラー: 第 1 引数は変数や配列要素でなければなりません: split関数"},
    });
}
