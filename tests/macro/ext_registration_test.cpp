// The general library's registration: its constants with their values, the names it
// shares with the core and the chart library, and the second names of core built-ins.
#include "ext_library_fixture.h"
#include "macro/chartlib/macro_series_names.h"

TEST(ExtRegistration, ConstantsHaveTheirValues) {
    RunExtCases({
        {"begin out(maxint, MAXINT, MaxInt, Maxint, pi, CR, LF) end",
         "2147483647 2147483647 2147483647 2147483647 3.14159265358979 13 10"},
        {"begin out(All, Long, Short, Chart, Kensaku, Sisu, Sim, Debug, TextData, Option) end",
         "121 122 123 135 136 138 139 137 131 133"},
        {"begin out(HiAshi, ShuAshi, TukiAshi, NenAshi, Kabusiki, Shohin, Usa) end", "125 126 127 128 129 130 132"},
        {"begin out(CT_ROSOKU, CT_YAE, CS_KABUIDO, CS_SINOHARA, CS_RISK) end", "1 11 1 16 11"},
        {"begin out(MB_SINGLEBYTE, MB_LEADBYTE, MB_TRAILBYTE) end", "0 1 2"},
        {"begin out(FA_READONLY, FA_HIDDEN, FA_SYSFILE, FA_VOLUMEID, FA_DIRECTORY, FA_ARCHIVE, FA_ANYFILE) end",
         "1 2 4 8 16 32 63"},
        {"begin out(MT_WARNING, MT_CUSTOM, MB_YES, MB_OK, MB_YESTOALL, MB_HELP) end", "0 4 0 2 9 10"},
    });
}

// The mode names equal the places of the same names in the chart library's table.
TEST(ExtRegistration, ModeNamesFollowTheSeriesTable) {
    for (const char* name : {"All", "Long", "Short", "Chart", "Kensaku", "Sisu", "Sim", "Debug", "HiAshi", "Option"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunExtMacro(std::string("begin out(") + name + ") end"), std::to_string(FindMacroSeriesName(name)));
    }
}

TEST(ExtRegistration, SharedNamesBindAsRegisteredLast) {
    RunExtCases({
        // tostr replaces the core's ToStr; str keeps the core's conversion.
        {"begin out(ToStr(2.46), str(2.46), TOSTR(3)) end", "2.5 2.46 3"},
        {"begin out(num('12.5') + 1, toNum('2')) end", "13.5 2"},
        // The six second names run the core's handlers.
        {"var a; begin ArInit(a, 0, 3); out(ArCount(a), Count(a)) end", "3 3"},
        {"var a; begin a[0] := 3; a[1] := 1; a[2] := 2; ArSort(a); out(a) end", "1,2,3"},
        {"var a; begin a[0] := 3; a[1] := 1; a[2] := 2; ArGrep(a, '_ > 1'); out(a) end", "3,2"},
        // The geometric mean answers to the keyword table's spelling too.
        {"var a; begin a[0] := 1; a[1] := 4; a[2] := 16; out(stGeoMean(a), stKikaMean(a)) end", "4 4"},
    });
    // The chart library, registered afterwards, makes the bar-period names functions.
    EXPECT_EQ(RunExtMacro("begin out(All, Debug, Option) end", true), "121 137 133");
    EXPECT_NE(RunExtMacro("begin out(HiAshi) end", true), "125");
}
