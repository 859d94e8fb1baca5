// Expression statements run through their compiled form give what the token steps give:
// the same output, last values, watch reports, and errors with their text and place. Each
// program runs once with the compiled forms and once with the token steps alone.
#include "macro_quick_fixture.h"

TEST(QuickEval, CStatementsGiveWhatTheTokenStepsGive) {
    ExpectSameBothWays<TBiML>({
        {"$s = 0; for ($i = 1; $i <= 10; $i++) $s = $s + $i; out($s, $i);", "55 11"},
        {"$a = 7; $b = 0; $c = $a / $b; $a /= $b; out($c, $a);", "7 7"},
        {"$a = 7.5; $b = 2; $c = $a / $b; $d = -$a / $b; $e = -$a; $f = +$a; out($c, $d, $e, $f);",
         "3.75 -3.75 -7.5 7.5"},
        {"$a = 2; $b = 3; $c = $a < $b; $d = $a > $b; $e = $a <= $b; $f = $a >= $b; $g = $a == $b; "
         "$h = $a != $b; $k = !$a; $m = !$c - 1; out($c, $d, $e, $f, $g, $h, $k, $m);",
         "1 0 1 0 0 1 0 -1"},
        {"$a = 0; $b = -$a; $c = $a * -1; out($b, $c, $b == 0);", "0 0 1"},
        {"$i = 5; $i++; out($i); $i--; --$i; ++$i; out($i); $s = 2; $s *= 4; $s -= 1; $s += 0.5; out($s);",
         "6,5,7.5"},
        // Texts and undefined operands go through the token steps.
        {"$s = \"5\"; $t = $s + 1; $u = $t * 2; $v = $w + 1; $s += 1; out($t, $u, $v, $s);", "51 102 1 51"},
        {"$s = \"x\"; $s++;", ""},
        {"$a = 1e308; $b = $a;\n $c = $a * 10;", ""},
        {"$a = 1e308; $a += $a;", ""},
        {"$x = 1; watch(1, $x); $x = $x + 1; $x++; ++$x; $x *= 3; $y = $x; $x = $y; out($x);", "12"},
        // The value of a function is its last statement's.
        {"function f { #a = #[0]; #a++; } function g { #a = #[0]; ++#a; } function h { #a = #[0]; #a < 3; } "
         "out(f(5), g(5), h(1), h(4));",
         "5 6 1 0"},
        {"$t = \"ab\"; $t;", ""},
        {"$n = 4; $n * 2;", ""},
        {"$n = 4; $n++;", ""},
        {"#a = 1;", ""},
        // Locals made on first use, by a compiled assignment or a read.
        {"function f { #k = #[0] * 2; #m = #u + 1; #k + #m; } out(f(1), f(2), f(3));", "3 5 7"},
        // Elements of one numbered subscript; other subscripts go through the token steps.
        {"$a[3] = 5; $b = $a[3] * 2; $a[$b] = $a[3] + 1; $a[$b] += 2; out($a[10], $b);", "8 10"},
        {"$a[2] = 7; $x = $a[1.5]; $y = $a[2.5]; $z = $a[\"2\"]; $w = $a[9] + 1; out($x, $y, $z, $w);", "7 7 7 1"},
        {"$s = 5; $s[1] = 2; $t = $s[1]; $s = $s[1]; out($s, $t);", "2 2"},
        {"$a[1] = 1;\n$a[0 - 1] = 2;", ""},
        // Numbers stored into elements in place, next to elements that have variables.
        {"$a[2] = 1; for ($i = 3; $i <= 6; $i++) $a[$i] = $a[$i - 1] * 2; $b = $a[1] + 0; $a[0] = \"t\"; "
         "$x = 2.5; $a[7] = $x; $a[1] = $a[0]; $c[1] = 9; $a[8] = $c; $d = $a[8][1]; $a[8] = 4; $a[9] = $d; out($a[6], $a[7], $a[1], $a[8], $a[9], $b);",
         "16 2.5 t 4 9 0"},
        {"$a[5] = \"t\"; $a[6] = $a[5]; $a[8] = \"u\"; $a[7] = $a[8]; $a[9] = 1; $a[4] = $a[9]; "
         "out($a[6], $a[7], $a[4], $a[5]);",
         "t u 1 t"},
        {"$a[1] = 1; watch(1, $a[1]); $a[1] = 5; $a[2] = $a[1] + 1; $n = 3; $n[2] = 7; out($a[2], $n[2]);", "6 7"},
        {"$a[1] = 1;\n$b = 1e300; $a[$b * $b] = 2;", ""},
        {"$i = 0; $s = 0; while ($i < 5) $s += $i++; out($s); while ($i < 10) $i++; out($i);", "10,10"},
        {"$i = 10; do $i -= 3; while ($i > 0); out($i); do $i++; while ($i < 0); out($i);", "-2,0"},
        // Counting for loops: the step and the test run in place while the counter is a
        // plain number; whatever else the body makes of the counter or the limit is met.
        {"$s = 0; for ($i = 10; $i > 0; $i--) $s = $s * 2 + $i; out($s, $i); for ($i = $i; $i != 4; ++$i) $s = $s - 1; "
         "out($s, $i); for ($i = 3; $i >= 0; --$i) $s = $i; out($s, $i);",
         "9217 0,9213 4,0 -1"},
        {"$n = 9; for ($i = 0; $i < $n; $i++) $n = $n - 1; out($i, $n); for ($i = 0; $i < 20; $i++) $i = $i + 9; "
         "out($i); for ($i = 0; $j < 3; $i++) $j = $i; out($i, $j);",
         "5 4,20,4 3"},
        {"$t = \"7\"; for ($i = 0; $i < 5; $i++) $i = $t; out($i); $n = \"3\"; for ($i = 0; $i < $n; $i++) $s = $i; "
         "out($i, $s); for ($i = 0.5; $i < 2; $i++) $s = $s + $i; out($i, $s);",
         "8,3 2,2.5 4"},
        {"$s = 0; watch(1, $i); for ($i = 0; $i < 3; $i++) $s = $s + $i; out($s); for ($k = 0; $k < 3; $k++) "
         "$k[1] = 2;",
         "3"},
        {"for ($i = 0; $i < 3; $i++) $s = $i;", ""},
        // A body "a = b op c" bound with the counter: its target the limit, its operand the
        // counter, a left operand that is a text or turns into one.
        {"$n = 6; for ($i = 0; $i < $n; $i++) $n = $n - $i; out($i, $n); $s = \"a\"; "
         "for ($i = 0; $i < 3; $i++) $s = $s + $i; out($s); $s = 1; for ($i = 0; $i < 4; $i++) $s = $s + $s; "
         "out($s); $s = 0; for ($i = 0; $i < 4; $i++) $s = $s / $i; out($s);",
         "3 3,a012,16,0"},
        {"function f { #s = 0; for (#i = 0; #i < #[0]; #i++) #s = #s + #i; #s; } "
         "function g { for (#i = 0; #i < #[0]; #i++) #i; } out(f(10), f(0), g(3));",
         "45 0 0"},
        {"$i = 0; while ($i < 5000) $i = $i + 1.5; out($i); $s = \"a\"; "
         "while ($s != \"aaaa\") $s = $s + \"a\"; out($s);",
         "5001,aaaa"},
    });
}

TEST(QuickEval, PascalStatementsGiveWhatTheTokenStepsGive) {
    ExpectSameBothWays<TBiMLp>({
        {"var i, s = 0; begin for i := 1 to 10 do s := s + i; out(s, i) end", "55 11"},
        {"var i, s = 0; begin for i := 10 downto 1 do begin s := s * 2 + i; i := i - 1 end; out(s, i) end",
         "258 0"},
        {"function f(n); begin result := n * 2 end; function g(n); begin Result := N - 1 end; "
         "begin out(f(4), g(4)) end",
         "8 3"},
        {"var a = 2; b; c; d; begin b := a div 0; c := not a; d := -a div 0.5; out(b, c, d, a mod 3) end",
         "2 0 -4 2"},
        {"var a = 1e300, b; begin b := 1;\n b := a * a end", ""},
        {"var x; begin x := 'a'; x := x + 1; out(x) end", "a1"},
        {"var i, a, b[2]; begin for i := 0 to 4 do a[i] := i * i; b[1] := a[4] - a[3]; out(a[4], b[1]) end",
         "16 7"},
        {"var i = 0; begin while i < 3000 do i := i + 2; out(i); repeat i := i - 7 until i < 5; out(i) end",
         "3000,4"},
        {"var x = 3; begin x := x - 3; x end", ""},
        // The call depth limit is met where it was, with compiled statements on the way.
        {"function r(n); begin result := n + 1; result := r(result) end; begin out(1);\n r(0) end", "1"},
        {"function f(a; b = 2); var c; begin c := a * b; RESULT := c + A end; begin out(f(3), f(3, 4)) end",
         "9 15"},
    });
}

// For-to loops whose body is one "a := b op c" or "a[x] := y" run their iterations in
// place, many at a time: sums across the pumps, every operator, operands that are the
// counter, the result or neither, faults and divisions by zero midway, counters that are
// no index, watched targets and elements, and what the loop leaves in its counter and its
// last value, all as the token steps give them.
TEST(QuickEval, ForToLoopsRunInPlaceAsTheTokenStepsDo) {
    ExpectSameBothWays<TBiMLp>(
        {
            {"var i, s = 0; begin for i := 1 to 5000 do s := s + i; out(s, i) end", "12502500 5001"},
            {"var i, s = 0; begin for i := 5000 downto -5 do s := i - s; out(s, i) end", "-2503 -6"},
            {"var i, s = 1; t = 0; u = 0; begin for i := 1 to 2500 do s := s * 1.001; for i := 1 to 2500 do "
             "t := i / 7; for i := 1 to 2500 do u := 3 - u; out(s, t, u) end",
             "12.1672854886601 357.142857142857 0"},
            {"var i, s = 0; k = 2; begin for i := 1 to 3000 do s := k div i; out(s); for i := 1 to 3000 do "
             "s := i mod 7; out(s); for i := 1 to 2000 do s := s - k; out(s, i) end",
             "0,4,-3996 2001"},
            {"var i, s; begin for i := 1 to 2000 do s := i < 1500; out(s); for i := 1 to 2000 do s := i >= 1500; "
             "out(s); for i := 1 to 2000 do s := i = 7; out(s); for i := 1 to 2000 do s := i <> 7; out(s) end",
             "0,1,0,1"},
            // A fault midway is reported at its iteration; a division by zero leaves the value.
            {"var i, s = 1; begin for i := 1 to 5000 do\n s := s * 10 end", ""},
            {"var i, s = 5; begin for i := -3 to 3 do s := s / i; out(s) end", "-0.138888888888889"},
            {"var i, s = 0.5; begin for i := 0.5 to 1000.7 do s := s + i; out(s, i) end", "501001 1001.5"},
            {"var i, s = 'a'; begin for i := 1 to 3 do s := s + 1; out(s) end", "a111"},
            {"var i, s = 0; begin watch(1, s); for i := 1 to 3 do s := s + i; out(s) end", "6"},
            {"var i, s = 0; begin for i := 1 to 3000 do i := i + 1; out(i) end", "3001"},
            {"var i, s = 0; begin for i := 1 to 0 do s := s + i; out(s, i) end", "0 1"},
            {"var i, s = 0; begin for i := 1 to 2 do s := s + i end", ""},
        },
        "i");
    ExpectSameBothWays<TBiMLp>(
        {
            {"var i, a; begin for i := 0 to 4999 do a[i] := i; out(a[0], a[2047], a[2048], a[4999], count(a)) end",
             "0 2047 2048 4999 5000"},
            {"var i, a; begin for i := 3000 downto 1 do a[i] := 7; out(a[0], a[1], a[3000], count(a)) end",
             " 7 7 3001"},
            {"var i, a; begin for i := 1 to 3000 do a[5] := i; out(a[5], count(a)) end", "3000 6"},
            {"var i, a; x = '3'; begin for i := 1 to 3000 do a[i] := x; out(a[2999] + 1) end", "31"},
            {"var i, a; begin for i := 0.5 to 2500 do a[i] := i; out(a[2], count(a)) end", "2.5 2501"},
            {"var i, a; begin for i := -2 to 2500 do\n a[i] := i end", ""},
            {"var i, a; begin a[2500] := 0; watch(1, a[2500]); for i := 0 to 2999 do a[i] := i; out(a[2500]) end",
             "2500"},
            {"var i, a = 4; begin for i := 1 to 3000 do a[i] := i; out(a[1], count(a)) end", "1 3001"},
        },
        "a");
    // Counting for loops ("v++" or "v--" with a comparison) whose body is of those kinds.
    ExpectSameBothWays<TBiML>(
        {
            {"$s = 0; for ($i = 1; $i <= 5000; $i++) $s = $s + $i; out($s, $i);", "12502500 5001"},
            {"$n = 3000; for ($i = 0; $i < $n; $i++) $n = $n - 1; out($i, $n);", "1500 1500"},
            {"$s = 0; for ($i = 2500; $i != 0; --$i) $s = $i - $s; out($s, $i);", "-1250 0"},
            {"$s = 1; for ($i = 0; $i < 5000; $i++)\n $s = $s * 10;", ""},
            {"$s = 0; for ($i = 0; $i < 3000; $i++) $s = $s + $i;", ""},
            {"$t = \"a\"; $t; for ($i = 0; $i < 2500; $i++) $s = $i;", ""},
            {"$s = 0; for ($i = 0; $i >= 1; $i++) $s = 1; out($s, $i);", "0 0"},
            {"for ($i = 5000; $i > 0; --$i) $a[$i] = $i; out($a[1], $a[5000], $i);", "1 5000 0"},
            {"for ($i = 0; $i < 3000; $i++) $a[7] = $i;", ""},
            {"for ($i = -2; $i < 2500; $i++)\n $a[$i] = $i;", ""},
        },
        "$i");
}

// Appends to a text ("v := v + x", "v += x") run as one compiled step; the text grows in
// place, and whatever else meets a text goes through the token steps: a copy keeps its
// value, a text appended to itself doubles, numbers and undefined tails give their text,
// arrays and other targets are the token steps' to do.
TEST(QuickEval, TextAppendsGiveWhatTheTokenStepsGive) {
    ExpectSameBothWays<TBiML>({
        {"$s = \"\"; for ($i = 1; $i <= 5; $i++) $s = $s + \"x\"; out($s, $i);", "xxxxx 6"},
        {"$s = \"ab\"; $t = $s; $s = $s + \"c\"; $u = $s; $s += \"d\"; out($t, $u, $s);", "ab abc abcd"},
        {"$s = \"ab\"; $s = $s + $s; $s += $s; out($s);", "abababab"},
        {"$s = \"a\"; $n = 1.5; $s = $s + $n; $s += 2; $s = $s + $u; $s += $w; $s = $s + 1e20; out($s, $n);", "a1.521E20 1.5"},
        {"$n = 5; $n = $n + \"x\"; $m = 3; $m += \"y\"; $k = $k + \"z\"; $j += \"q\"; out($n, $m, $k, $j);", "5x 3y z q"},
        {"$a[1] = 2; $a[2] = \"t\"; $s = \"v\"; $s = $s + $a; $s += $a; $a = $a + \"x\"; out($s, $a);", "v2,t2,t 2,tx"},
        {"$s = \"a\"; $t = $s + \"b\"; $u = \"c\" + $s; $v = \"x\" + \"y\"; out($t, $u, $v);\n$s = $s - \"b\";", "ab ca xy"},
        {"$s = \"a\"; watch(1, $s); $s = $s + \"b\"; $s += \"c\"; $s = $s + $s; out($s);", "abcabc"},
        {"$s = \"a\"; for ($i = 0; $i < 3; $i++) $s = $s + \"b\";", ""},
        {"$s = \"a\"; $s = $s + \"b\";", ""},
        {"$s = \"a\"; $s += $i;", ""},
        {"$s = \"\"; for ($i = 0; $i < 4; $i++) $s = $s + $i; out($s); for ($i = 0; $i < 3; $i++) $s += \"-\"; out($s);", "0123,0123---"},
        {"$s = \"\"; for ($i = 0; $i < 4; $i++) $s[$i] = $s + \"x\"; out($s[3]);", "x,x,x,x,x,x,x,x"},
        {"$s = \"\"; for ($i = 0; $i < 3; $i++) $i = $i + \"1\"; out($i); $t = \"q\"; $t; "
         "for ($i = 0; $i < 3; $i++) $n = $i; out($n);",
         "22,2"},
        {"function f { #s = \"\"; for (#i = 0; #i < #[0]; #i++) #s = #s + \"ab\"; #s; } out(f(3), f(0), f(1));", "ababab  ab"},
        {"function f { #t = #[0]; #t += \"!\"; } $s = \"a\"; $u = f($s); out($s, $u);", "a a!"},
        {"$i = 0; $s = \"\"; while ($i < 4) { $s = $s + \"y\"; $i++; } out($s); do $s += \"z\"; while ($s != \"yyyyzz\"); "
         "out($s);",
         "yyyy,yyyyzz"},
    });
    ExpectSameBothWays<TBiMLp>({
        {"var i, s = ''; begin for i := 1 to 5 do s := s + 'x'; out(s, i) end", "xxxxx 6"},
        {"var s = 'ab'; t; u; begin t := s; s := s + 'c'; u := s; s := s + s; out(t, u, s) end", "ab abc abcabc"},
        {"var s = 'a'; n = 2; k; begin s := s + n; s := s + 1; s := s + k; n := n + 'x'; out(s, n) end", "a21 2x"},
        {"var s = 'a'; begin watch(1, s); s := s + 'b'; S := s + 'c'; s := s + s end", ""},
        {"var s = 'a'; i; begin for i := 1 to 3 do s := s + 'b' end", ""},
        {"var s = 'a'; a; begin a[1] := 5; s := s + a; a := a + 'x'; out(s, a) end", "a5 5x"},
        {"function f(n); var i, s = ''; begin for i := 1 to n do s := s + 'ab'; result := s end; "
         "begin out(f(2), f(0), f(3)) end",
         "abab  ababab"},
        {"var i, s = ''; begin for i := 1 to 3 do s := s + i; out(s); for i := 1 to 3 do i := i + 'x'; out(i) end", "123"},
    });
}

// Names a macro creates while it runs (an eval inside a function) are found by the
// statements after it, compiled or not.
TEST(QuickEval, NamesCreatedAtRunTimeAreFound) {
    ExpectSameBothWays<TBiML>({
        {"function f { eval(\"#y = #[0] * 2\"); #z = #y + 1; #z; } out(f(1), f(5), defined($y));", "3 11 0"},
        {"function f { #y = 1; eval(\"#y = 10\"); #y = #y + 1; } out(f(0));", "11"},
        {"eval(\"$g = 4\"); $h = $g * 2; out($h);", "8"},
    });
}

namespace {

// Counts the message pumps of a run and notes the loop counter at each; a handler may
// abort the run from a pump.
template <class TComponent>
class TPumped : public TComponent {
public:
    explicit TPumped(const char* counter) : Counter(counter) {}
    std::string Counter;
    std::vector<double> Counters;
    size_t AbortAt = 0;  // 0: never
    void ExecPumpMessages() override {
        TVariable* i = this->Exec() ? this->Exec()->Vars->FindVar(Counter) : nullptr;
        Counters.push_back(i ? i->AsNumber() : -1);
        if (Counters.size() == AbortAt) this->Abort();
    }
};

// The counter at each of the first five pumps of a long loop, the fifth aborting the run.
template <class TComponent>
std::vector<double> PumpedCounters(const char* source, const char* counter) {
    TPumped<TComponent> biml(counter);
    biml.AllowPause = true;
    biml.AddFunction("out", ProgramOutHandler);
    ProgramOutput().clear();
    biml.AbortAt = 5;
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_TRUE(ProgramOutput().empty());
    return biml.Counters;
}

double Counter(TBaseBiML& biml) {
    TVariable* i = biml.Exec() ? biml.Exec()->Vars->FindVar("i") : nullptr;
    return i ? i->AsNumber() : -1;
}

}  // namespace

// A loop of 10,000,000 iterations whose body has a compiled form: breakpoints, single
// steps, the message pump every 1,001 statement entries and an abort from a pump come
// where they came with the token steps.
// The same for C-style for, while and do-while loops: where each breakpoint stop and
// single step leaves the run, and the counter at each pump.
TEST(QuickEval, LongCLoopsStopStepAndPumpAsBefore) {
    for (const char* source : {"$n = 0;\nfor ($i = 1; $i <= 10000000; $i++)\n  $n = $n + $i;\nout($i, $n);",
                               "$n = 0; $i = 1;\nwhile ($i <= 10000000)\n  $i++;\nout($i);",
                               "$n = 0; $i = 1;\ndo\n  $i++;\nwhile ($i <= 10000000);\nout($i);",
                               "function f { #[0] + 1; } $n = 0;\nfor ($i = 1; $i <= 10000000; $i++)\n  $n = f($n);\n"
                               "out($i, $n);",
                               "$s = \"\";\nfor ($i = 1; $i <= 10000000; $i++)\n  $s = $s + \"x\";\nout($i, $s);",
                               "$n = 0;\nfor ($i = 1; $i <= 10000000; $i++)\n  $h{\"k\" + str($i)} = $i;\nout($i);",
                               "$n = 0;\nfor ($i = 1; $i <= 10000000; $i++)\n  $a[$i] = $i;\nout($i);"}) {
        SCOPED_TRACE(source);
        std::vector<std::string> traces[2];
        for (bool quick : {true, false}) {
            TExec::UseQuickForms = quick;
            std::vector<std::string>& trace = traces[quick ? 1 : 0];
            auto note = [&](TBiML& biml, int status) {
                TVariable* i = biml.Exec() ? biml.Exec()->Vars->FindVar("$i") : nullptr;
                trace.push_back(std::to_string(status) + "@" + std::to_string(biml.ErrorLine()) + ":" +
                                (i ? i->AsString() : std::string("-")));
            };
            TBiML biml;
            biml.AllowPause = true;
            biml.AddFunction("out", ProgramOutHandler);
            biml.BreakLines.Add("2");
            note(biml, biml.Run(source));
            note(biml, biml.Run(source));
            biml.BreakLines.Clear();
            for (int k = 0; k < 4; ++k) note(biml, biml.Run(source, true));
            biml.Abort();
            note(biml, 0);
            trace.push_back("pumps");
            for (double i : PumpedCounters<TBiML>(source, "$i")) trace.push_back(std::to_string(i));
        }
        TExec::UseQuickForms = true;
        EXPECT_EQ(traces[0], traces[1]);
        EXPECT_EQ(traces[1].front().substr(0, 4), "2@2:");
        EXPECT_EQ(traces[1].size(), 13u);
    }
}

TEST(QuickEval, LongLoopsStopStepAndPumpAsBefore) {
    for (const char* source : {"var i, n = 0; begin\n  for i := 1 to 10000000 do\n    n := n + i;\n  out(i, n)\nend",
                               "var i, s = ''; begin\n  for i := 1 to 10000000 do\n    s := s + 'x';\n  out(i, s)\nend",
                               "var i, h; begin\n  for i := 1 to 10000000 do\n    h[\"'k' + ToStr(i)\"] := i;\n  out(i)\nend",
                               "var i, a; begin\n  for i := 1 to 10000000 do\n    a[i] := i;\n  out(i)\nend"}) {
        SCOPED_TRACE(source);
        std::vector<double> pumped[2];
        for (bool quick : {true, false}) {
            SCOPED_TRACE(quick);
            TExec::UseQuickForms = quick;
            {
                TBiMLp biml;
                biml.AllowPause = true;
                biml.AddFunction("out", ProgramOutHandler);
                ProgramOutput().clear();
                biml.BreakLines.Add("2");
                EXPECT_EQ(biml.Run(source), 2);
                EXPECT_EQ(biml.ErrorLine(), 2);
                EXPECT_EQ(Counter(biml), 1);
                EXPECT_EQ(biml.Run(source), 2);  // resumed: the next entry into the body
                EXPECT_EQ(Counter(biml), 2);
                biml.BreakLines.Clear();
                EXPECT_EQ(biml.Run(source, true), 2);  // one step: the body, then in it again
                EXPECT_EQ(Counter(biml), 3);
                EXPECT_EQ(biml.ErrorLine(), 2);
                biml.Abort();
                EXPECT_EQ(biml.Exec(), nullptr);
                EXPECT_TRUE(ProgramOutput().empty());
            }
            pumped[quick ? 1 : 0] = PumpedCounters<TBiMLp>(source, "i");
        }
        TExec::UseQuickForms = true;
        EXPECT_EQ(pumped[0], pumped[1]);
        ASSERT_EQ(pumped[1].size(), 5u);
        for (size_t k = 1; k < pumped[1].size(); ++k) EXPECT_EQ(pumped[1][k] - pumped[1][k - 1], 1001) << k;
    }
}

// Loop bodies that are blocks of compiled statements run as the loop's own compiled steps:
// values, last values, statements that give up midway, calls and texts as the token steps.
TEST(QuickEval, BlockBodiesGiveWhatTheTokenStepsGive) {
    ExpectSameBothWays<TBiML>({
        {"$s = 0; $t = \"\"; for ($i = 1; $i <= 10; $i++) { $s = $s + $i; $t = $t + \"x\"; $n = $s * 2; } "
         "out($s, $t, $n, $i);",
         "55 xxxxxxxxxx 110 11"},
        {"$x = 1; for ($i = 0; $i < 5; $i++) { $a = $i; $b = $a + $x; $x = \"t\"; } out($a, $b, $x);", "4 4t t"},
        {"function f { #[0] * 2; } $s = 0; for ($i = 0; $i < 5; $i++) { $s = $s + f($i); $i; } out($s);", "20"},
        {"$s = 0; $i = 0; while ($i < 5) { $i++; $s = $s + $i; } out($i, $s); do { $i--; $t += \"a\"; } while ($i > 0); "
         "out($i, $t);",
         "5 15,0 aaaaa"},
        {"$s = \"\"; for ($i = 0; $i < 3; $i++) { $s = $s + \"a\"; $n = $i; }", ""},
        {"$s = \"\"; for ($i = 0; $i < 3; $i++) { $n = $i; $s = $s + \"a\"; }", ""},
        {"for ($i = 0; $i < 3; $i++) {} $s = 0; for ($i = 0; $i < 4; $i++) { if ($i > 1) $s++; $s = $s * 2; } out($s);",
         "6"},
        {"for ($i = 0; $i < 6; $i++) { $j = $i; $i = $i + 1; } out($i, $j);", "6 4"},
        {"$a = 1; for ($i = 0; $i < 3; $i++) {\n  $a = $a * 1e200;\n  $b = $a; }", ""},
    });
    ExpectSameBothWays<TBiMLp>({
        {"var i, s = 0; t = ''; begin for i := 1 to 10 do begin s := s + i; t := t + 'ab' end; out(s, t, i) end",
         "55 abababababababababab 11"},
        {"var i = 0; s = 0; begin while i < 100 do begin i := i + 1; s := s + i end; "
         "repeat i := i - 3; s := s - 1 until i < 0; out(i, s) end",
         "-2 5016"},
        {"var i, s = ''; n; begin for i := 3 downto 1 do begin n := i; s := s + i end end", ""},
        {"var i, a; begin for i := 0 to 4 do begin a[i] := i; a[i + 10] := a[i] * 2 end; out(a[4], a[14]) end", "4 8"},
    });
}

namespace {

// Where breakpoints on line breakLine stop a run, where single steps leave it, and the
// counter at each of its first five pumps, the fifth aborting it.
template <class TComponent>
std::vector<std::string> StopStepPumpTrace(const char* source, const char* counter, const char* breakLine) {
    std::vector<std::string> trace;
    auto note = [&](TComponent& biml, int status) {
        TVariable* i = biml.Exec() ? biml.Exec()->Vars->FindVar(counter) : nullptr;
        trace.push_back(std::to_string(status) + "@" + std::to_string(biml.ErrorLine()) + ":" +
                        std::to_string(biml.ErrorPos()) + ":" + (i ? i->AsString() : std::string("-")));
    };
    TComponent biml;
    biml.AllowPause = true;
    biml.AddFunction("out", ProgramOutHandler);
    biml.BreakLines.Add(breakLine);
    for (int k = 0; k < 3; ++k) note(biml, biml.Run(source));
    biml.BreakLines.Clear();
    for (int k = 0; k < 5; ++k) note(biml, biml.Run(source, true));
    biml.Abort();
    note(biml, 0);
    trace.push_back(biml.LastValue.DisplayText());
    for (double i : PumpedCounters<TComponent>(source, counter)) trace.push_back(std::to_string(i));
    return trace;
}

}  // namespace

// A block body run by the compiled loop forms stops at a breakpoint on one of its
// statements, single-steps through its statements and pumps at the statement entries
// where the token steps did.
TEST(QuickEval, BlockBodiesStopStepAndPumpAsBefore) {
    struct TCase {
        bool Pascal;
        const char* Source;
        const char* Counter;
    };
    for (const TCase& c : {
             TCase{false, "$n = 0;\nfor ($i = 1; $i <= 10000000; $i++) {\n  $n = $n + $i;\n  $m = $n;\n}\nout($i, $n);",
                   "$i"},
             TCase{false, "$i = 0;\nwhile ($i < 10000000) {\n  $i++;\n  $m = $i;\n}\nout($i);", "$i"},
             TCase{true,
                   "var i, n = 0; m; begin\n  for i := 1 to 10000000 do begin\n    n := n + i;\n    m := n\n  end;\n"
                   "  out(i, n)\nend",
                   "i"},
         }) {
        SCOPED_TRACE(c.Source);
        std::vector<std::string> traces[2];
        for (bool quick : {true, false}) {
            TExec::UseQuickForms = quick;
            traces[quick ? 1 : 0] = c.Pascal ? StopStepPumpTrace<TBiMLp>(c.Source, c.Counter, "3")
                                             : StopStepPumpTrace<TBiML>(c.Source, c.Counter, "3");
        }
        TExec::UseQuickForms = true;
        EXPECT_EQ(traces[0], traces[1]);
        ASSERT_EQ(traces[1].size(), 15u);
        EXPECT_EQ(traces[1][0].substr(0, 4), "2@3:");
    }
}

// Calls of macro functions from compiled statements run through the functions' native
// forms where they can, and give what the token steps give: values, faults with their
// text and place, the depth limit, and every call the forms leave to the token steps.
TEST(QuickEval, CompiledCallsGiveWhatTheTokenStepsGive) {
    ExpectSameBothWays<TBiMLp>({
        {"function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2) end; "
         "var i, s = 0; begin for i := 1 to 15 do s := s + fib(i); out(s, fib(20)) end",
         "1596 6765"},
        {"function h(a; b); begin result := a * 10 + b end; function g(x); begin result := h(x, x + 1) - h(1, 0) end; "
         "begin out(h(1, 2), g(3), h(h(1, 2), -h(0, 3))) end",
         "12 24 117"},
        {"function f(n); begin if n > 0 then begin result := n; result := result * 2 end else result := f(1) + 1 end; "
         "begin out(f(3), f(0), f(-1) + f(2)) end",
         "6 3 7"},
        // A fault inside a called routine: its own line and position, with the calls open.
        {"function g(n); begin\n  if n > 0 then result := g(n - 1) * 2\n  else result := 1e300 * 1e300\nend;\n"
         "var x; begin x := 1; x := g(3) + 1 end",
         ""},
        {"function g(n); begin result := n / 0 end; begin out(g(5), g(0) + 1) end", "5 1"},
        // Results never set, texts, arrays and undefined values go through the token steps.
        {"function f(n); begin if n > 0 then result := n end; begin out(f(1), f(0) + 1) end", "1 1"},
        {"function f(n); begin result := n + 1 end; var s; t = 'a'; begin s := f(t); out(s, f('2') * 2) end",
         "a1 42"},
        {"function f(n); begin result := n * 2 end; var a; begin a[1] := 4; out(f(a[1]), f(a[2]) + 1) end", "8 1"},
        // Var parameters, globals, built-ins and eval inside the function.
        {"function inc(var x); begin x := x + 1; result := x end; var v = 1; w; begin w := inc(v) + inc(v); out(v, w) end",
         "3 5"},
        {"function f(n); begin result := n + g end; var g = 10; begin out(f(1)); g := 20; out(f(1)) end", "11,21"},
        {"function f(n); begin eval('k := 3'); result := n * k + 1 end; var k, x; begin x := f(2) + f(3); out(x) end",
         "17"},
        {"function f(n); begin out(n); result := n end; var x; begin x := f(1) + f(2); out(x) end", "1,2,3"},
        // Too many or too few arguments: the caller's place.
        {"function f(a; b); begin result := a + b end; begin out(1);\n  out(f(1, 2, 3)) end", "1"},
        {"function f(a; b); begin result := a + b end; begin out(1);\n  out(f(1) + 1) end", "1"},
        // Recursion deeper than the native forms go.
        {"function r(n); begin if n < 3000 then result := r(n + 1) + 1 else result := 0 end; begin out(r(0)) end",
         "3000"},
    });
    ExpectSameBothWays<TBiML>({
        {"function fib { #n = #[0]; if (#n < 2) #n; else fib(#n - 1) + fib(#n - 2); } "
         "$s = 0; for ($i = 1; $i <= 15; $i++) $s = $s + fib($i); out($s, fib(20));",
         "1596 6765"},
        {"function h { #[0] * 10 + #[1]; } function k { #a = #[0]; if (#a > 1) #a; } "
         "out(h(1, 2), h(h(1, 2), 3), k(5), k(0), k(1) + 1);",
         "12 123 5 0 1"},
        {"function g { #[1] + 1; } out(g(1));\n$x = g(1, 2) + g(5) * 2;", "1"},
        {"function g { #n = #[0]; if (#n > 0) g(#n - 1) * 2; else 1e300 * 1e300; }\n$x = 1;\n$x = g(2) + 1;", ""},
        // The depth limit of a recursion with no end, met where it was.
        {"function r { r(#[0] + 1); }\n$x = r(0) + 1;", ""},
        {"function f { #v = #[0]; #v = #v + 1; } $a = 1; $b = f($a) + f($a); out($a, $b);", "1 4"},
        {"function f { #[0] = #[0] + 1; } $a = 1; $b = f($a) + f($a); out($a, $b);", "3 5"},
        {"function f { eval(\"#y = #[0] * 2\"); #y + 1; } $x = f(1) + f(5); out($x, defined($y));", "14 0"},
        // Statements of one read (an argument, a local, a local against a literal), stored
        // or not, with what they may miss.
        {"function a { #[1]; } function b { #v = #[2]; #v * 2; } function c { if (#u < 2) 7; else 8; } "
         "function d { #w = #[0] - 1; if (#w > 0) #w; } $x = a(1, 5) + b(1, 2, 3) + d(4) + d(0); out($x); "
         "$y = a(1) + 1; $z = b(1) + c(0); out($y, $z);",
         "14,1 7"},
    });
}

// Breakpoints and single steps inside a routine called from compiled statements stop where
// they stopped with the token steps; the message pump comes at the same statement entries
// and an abort from a pump ends the run with the same last value.
TEST(QuickEval, CompiledCallsStopStepAndPumpAsBefore) {
    const char* source =
        "function fib(n); begin\n  if n < 2 then result := n\n  else result := fib(n - 1) + fib(n - 2)\nend;\n"
        "var i, s = 0; begin\n  for i := 1 to 100 do\n    s := s + fib(12);\n  out(i, s)\nend";
    std::vector<std::string> traces[2];
    for (bool quick : {true, false}) {
        TExec::UseQuickForms = quick;
        std::vector<std::string>& trace = traces[quick ? 1 : 0];
        auto note = [&](TBiMLp& biml, int status) {
            TVariable* n = biml.Exec() ? biml.Exec()->Vars->FindVar("n") : nullptr;
            trace.push_back(std::to_string(status) + "@" + std::to_string(biml.ErrorLine()) + ":" +
                            std::to_string(biml.ErrorPos()) + ":" + (n ? n->AsString() : std::string("-")) + ":" +
                            std::to_string(Counter(biml)));
        };
        {
            TBiMLp biml;
            biml.AllowPause = true;
            biml.AddFunction("out", ProgramOutHandler);
            ProgramOutput().clear();
            biml.BreakLines.Add("1");
            for (int k = 0; k < 3; ++k) note(biml, biml.Run(source));
            biml.BreakLines.Clear();
            for (int k = 0; k < 6; ++k) note(biml, biml.Run(source, true));
            note(biml, biml.Run(source));
            trace.push_back(ProgramOutput().empty() ? "-" : ProgramOutput().back());
        }
        {
            TPumped<TBiMLp> biml("i");
            biml.AllowPause = true;
            biml.AddFunction("out", ProgramOutHandler);
            ProgramOutput().clear();
            biml.AbortAt = 5;
            EXPECT_EQ(biml.Run(source), 0);
            EXPECT_TRUE(ProgramOutput().empty());
            for (double i : biml.Counters) trace.push_back(std::to_string(i));
            trace.push_back(biml.LastValue.DisplayText());
        }
    }
    TExec::UseQuickForms = true;
    EXPECT_EQ(traces[0], traces[1]);
    ASSERT_EQ(traces[1].size(), 17u);
    EXPECT_EQ(traces[1][0].substr(0, 4), "2@1:");
    EXPECT_EQ(traces[1][10], "101 14400");
}

namespace {

// Pauses the run from its third message pump.
class TPausedAtPump : public TBiMLp {
public:
    int Pumps = 0;
    void ExecPumpMessages() override {
        if (++Pumps == 3) Pause();
    }
};

}  // namespace

// A pause requested at a pump inside a compiled call stops the run at the statement that
// makes the call (the call changed nothing and runs again from its start; the token steps
// stop inside the routine), and the resumed run ends as an uninterrupted one.
TEST(QuickEval, PauseInsideACompiledCallStopsAtTheCall) {
    const char* source =
        "function fib(n); begin\n  if n < 2 then result := n\n  else result := fib(n - 1) + fib(n - 2)\nend;\n"
        "var i, s = 0; begin\n  for i := 1 to 100 do\n    s := s + fib(12);\n  out(i, s)\nend";
    for (bool quick : {true, false}) {
        SCOPED_TRACE(quick);
        TExec::UseQuickForms = quick;
        TPausedAtPump biml;
        biml.AllowPause = true;
        biml.AddFunction("out", ProgramOutHandler);
        ProgramOutput().clear();
        EXPECT_EQ(biml.Run(source), TBaseBiML::rsPaused);
        ASSERT_NE(biml.Exec(), nullptr);
        if (quick) {
            EXPECT_EQ(biml.ErrorLine(), 6);
            EXPECT_EQ(biml.Exec()->Vars->ScopeCount(), 0);
        } else {
            EXPECT_LE(biml.ErrorLine(), 2);
            EXPECT_GE(biml.Exec()->Vars->ScopeCount(), 1);
        }
        EXPECT_TRUE(ProgramOutput().empty());
        EXPECT_EQ(biml.Run(source), TBaseBiML::rsIdle);
        ASSERT_EQ(ProgramOutput().size(), 1u);
        EXPECT_EQ(ProgramOutput()[0], "101 14400");
    }
    TExec::UseQuickForms = true;
}
