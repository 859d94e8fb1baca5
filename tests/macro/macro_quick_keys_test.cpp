// Stores under computed keys (h["'k' + ToStr(i)"] := i, $h{"k" + str($i)} = $i) run as one
// compiled step and give what the token steps give: the same keys (the "+" rules for texts
// and numbers, the general number form, keys that differ only in case), the same stored
// numbers, last values, watch and trace lines, and every statement the step cannot do
// exactly left to the token steps with the same result or error. Each program runs in a
// loop, as the compiled step takes over from the second time a statement runs.
#include "macro_quick_fixture.h"

#include <functional>

#include "macro/macro_node.h"

TEST(QuickKeys, CKeyStoresGiveWhatTheTokenStepsGive) {
    ExpectSameBothWays<TBiML>(
        {
            {"for ($i = 1; $i <= 20; $i++) $h{\"k\" + str($i)} = $i; out($h{\"k7\"}, $h{\"K20\"}, $h{\"k21\"} + 0);",
             "7 20 0"},
            // Numbers add while both sides are numbers; a text on either side joins.
            {"for ($i = 1; $i <= 3; $i++) { $h{$i + \"x\"} = $i; $h{$i + 1 + \"y\"} = 1; $h{\"z\" + $i + 1} = 2; "
             "$h{$i + $i} = 3; $h{str($i) + str($i)} = 4; $h{str(7) + $i} = 5; $h{$i} = 6; $h{\"w\"} = $i; }",
             ""},
            // The general number form: fractions, large numbers, their cached texts.
            {"for ($i = 1; $i <= 4; $i++) { $x = $i / 3; $y = $i * 1e14 + 0.5; $h{\"a\" + $x} = $x; "
             "$h{$x + $x + \"b\"} = $y; $h{str($y) + $x} = 1; $h{\"c\" + $y} = $x; $h{$i * 1e300 + \"d\"} = 2; }",
             ""},
            // Texts: literals, variables, str of a text; keys that differ only in case overwrite.
            {"$t = \"ab\"; for ($i = 1; $i <= 3; $i++) { $h{$t} = $i; $h{$t + $t} = $i; $h{str($t) + $i} = $i; "
             "$h{\"AB\"} = 9; $h{\"K\" + str($i)} = 1; $h{\"k\" + str($i)} = 2; } out($h{\"ab\"}, $h{\"k3\"});",
             "9 2"},
            // A value read, a literal, arithmetic; faults in the value or the key, a
            // division by zero, undefined and text values and operands, an array operand.
            {"$n = 3; for ($i = 1; $i <= 4; $i++) { $h{\"k\" + $i} = $i * 2 + $n; $h{\"n\"} = 5; } out($h{\"k4\"});", "11"},
            {"for ($i = 1; $i <= 4; $i++) $h{\"k\" + str($i)} = $i / 0; out($h{\"k4\"});", "4"},
            {"$a = 1e308; for ($i = 1; $i <= 4; $i++)\n  $h{\"k\" + str($i)} = $a * $i;", ""},
            {"$a = 1e308; for ($i = 1; $i <= 4; $i++) {\n  $x = $i * 5e307; $h{$a + $x + \"k\"} = 1; }", ""},
            {"for ($i = 1; $i <= 4; $i++) { $h{\"k\" + str($i)} = $u; $h{\"t\" + $i} = \"x\"; }", ""},
            {"for ($i = 1; $i <= 4; $i++) { $h{\"k\" + $u} = $i; $h{\"m\" + str($w)} = $i; }", ""},
            {"$a[1] = 5; for ($i = 1; $i <= 4; $i++) { $h{\"k\" + $a} = $i; $h{\"m\" + str($a)} = $i; }", ""},
            {"for ($i = 1; $i <= 4; $i++) $h{\"k\" + str($i)} = $h;", ""},
            // The target read in the value after its access has made it an array.
            {"for ($i = 1; $i <= 3; $i++) { $h = 5; $h{\"k\" + $i} = $h * 2; } out($h);", "2"},
            {"function f { for (#i = 1; #i <= 3; #i++) { #h = 5; #h{\"k\" + #i} = 1 + #h; } #h; } out(f(1));", "2"},
            // What the target and the elements were: a number, a text, an array element,
            // watched.
            {"$h = 5; for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $i; out($h);", "1,2,3"},
            {"$h = \"abc\"; $h; for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $i; out($h);", "1,2,3"},
            {"$h{\"k2\"}[1] = 7; $h{\"k3\"}{\"x\"} = 8; for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $i; out($h);",
             "1,2,3"},
            {"watch(1, $h); for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $i;", ""},
            {"$h{\"k2\"} = 0; watch(1, $h{\"k2\"}); for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $i;", ""},
            {"trace(1, \"str\"); for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $i;", ""},
            // The loop's own counter made the table (by the compiled step from the second
            // outer pass on).
            {"for ($j = 0; $j < 2; $j++) for ($i = 1; $i <= 3; $i++) { $i{\"k\" + str($i)} = $i; $i = $i + 5; } "
             "out($i); $h = 0;",
             "7"},
            // Locals, and a table passed to a function by reference.
            {"function f { #p = \"q\"; for (#i = 1; #i <= #[0]; #i++) #h{#p + str(#i)} = #i * 2; #h; } $h = f(3); "
             "out($h{\"q3\"});",
             "6"},
            // The last value of a loop ending in a key store, and of one given up.
            {"for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $i + 0.5;", ""},
            {"$v = 2; $s = \"a\" + $v; for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $v;", ""},
        },
        "$h");
    // A macro function of the built-in's name.
    ExpectSameBothWays<TBiML>({{"function str { \"s\" + #[0]; } for ($i = 1; $i <= 3; $i++) $h{\"k\" + str($i)} = $i; "
                                "out($h{\"ks2\"});",
                                "2"}},
                              "$h");
}

TEST(QuickKeys, PascalKeyStoresGiveWhatTheTokenStepsGive) {
    ExpectSameBothWays<TBiMLp>(
        {
            {"var i, h; begin for i := 1 to 20 do h[\"'k' + ToStr(i)\"] := i; out(h[\"'K7'\"], h[\"'k20'\"]) end",
             "7 20"},
            {"var i, p = 'x', h; begin for i := 1 to 3 do begin h[\"p + tostr(i)\"] := i; h[\"i + 1 + p\"] := i; "
             "h[\"p + i + 1\"] := i; h[\"i\"] := i; h[\"'k'\"] := i * 10 end end",
             ""},
            {"var i, h = 4; begin for i := 1 to 3 do h[\"'k' + ToStr(i)\"] := i div 0; out(h) end", "1,2,3"},
            {"var i, h, u; begin for i := 1 to 3 do h[\"'k' + ToStr(i)\"] := u; out(h) end", ""},
            // The target read in the value after its access has made it an array, by its
            // name or through a var parameter.
            {"var i, h; begin for i := 1 to 3 do begin h := 5; h[\"'k' + ToStr(i)\"] := h + 1 end; out(h) end", "2"},
            {"function f(var v); var i; begin for i := 1 to 3 do begin v := 5; h[\"'k' + ToStr(i)\"] := v + 1 end "
             "end; var h; begin f(h); out(h) end",
             "2"},
            {"var i, h; begin watch(1, h); for i := 1 to 3 do h[\"'k' + ToStr(i)\"] := i end", ""},
            {"var i, j, h; begin for j := 1 to 2 do for i := 1 to 3 do begin i[\"'k' + ToStr(i)\"] := i; i := i + 5 end; "
             "out(i) end",
             "7"},
            {"function ToStr(n); begin result := 'z' + n end; var i, h; begin for i := 1 to 3 do "
             "h[\"'k' + ToStr(i)\"] := i; out(h[\"'kz3'\"]) end",
             "3"},
            {"function f(n); var i, h, p = 'k'; begin for i := 1 to n do h[\"p + ToStr(i)\"] := i * 2; result := h end; "
             "var h; begin h := f(3); out(h) end",
             "2,4,6"},
        },
        "h");
}

namespace {

// Whether a statement of the run's tree or its functions has the compiled key store,
// checked as the run ends (while the trees are there).
template <class TComponent>
bool RunsAsKeyStore(const char* source, TBuiltinHandler str = nullptr) {
    bool found = false;
    TComponent biml;
    biml.AllowPause = false;
    biml.AddFunction("out", ProgramOutHandler);
    if (str) biml.AddFunction("str", str);
    biml.OnStatusChange = [&found](TBaseBiML* sender, TResultStatus status) {
        if (status != TBaseBiML::rsIdle || !sender->Root()) return;
        std::function<void(const TNode&)> visit = [&](const TNode& node) {
            found |= node.QuickForm == 2 && node.QuickShape == TQuickOp::qsStoreKey;
            for (const auto& child : node.Children)
                if (child) visit(*child);
        };
        visit(*sender->Root());
        for (int32_t i = 0; i < sender->FuncTable.Count(); ++i)
            if (const TNode* function = sender->FuncTable.Node(i)) visit(*function);
    };
    EXPECT_EQ(biml.Run(source), 0);
    EXPECT_EQ(biml.ErrorText, "");
    return found;
}

}  // namespace

// The loops that fill tables by key keep their compiled step to the end; a key made by a
// function other than the str/ToStr built-in has none.
TEST(QuickKeys, KeyLoopsKeepTheirCompiledStep) {
    EXPECT_TRUE(RunsAsKeyStore<TBiML>("for ($i = 1; $i <= 5; $i++) $h{\"k\" + str($i)} = $i;"));
    EXPECT_TRUE(RunsAsKeyStore<TBiML>("function f { for (#i = 1; #i <= 5; #i++) #h{\"k\" + #i} = #i * 2; } f(1);"));
    EXPECT_TRUE(RunsAsKeyStore<TBiMLp>("var i, h; begin for i := 1 to 5 do h[\"'k' + ToStr(i)\"] := i end"));
    EXPECT_FALSE(RunsAsKeyStore<TBiML>("for ($i = 1; $i <= 5; $i++) $h{\"k\" + chr($i)} = $i;"));
    EXPECT_FALSE(RunsAsKeyStore<TBiMLp>("var i, h; begin for i := 1 to 5 do h[\"'k' + ToNum(i)\"] := i end"));
    EXPECT_FALSE(RunsAsKeyStore<TBiML>("for ($i = 1; $i <= 5; $i++) $h{\"k\" + str($i)} = $i;", ProgramOutHandler));
}
