#pragma once
// The loop wrap: a macro written for one bar gets the standard variables declared and its
// main block wrapped in a loop over the bars, so that it runs once per bar. The editor's
// run, the user charts, the user indicators and the simulation runner share it, each with
// its own variant.
#include "state/string_list.h"

#include <cstdint>

struct TLoopWrapVariant {
    bool NeedsNoUserCanvas;     // wraps only while the macro does not draw on the user canvas
    const char* DnoDecl;        // declared when DNO is absent or part of a longer name
    const char* UserSisuDecl;   // "UserSisu" or "USERSISU", followed by 1..5 and ","
    const char* LoopHead;
    const char* LoopEnd;
    bool SkipWhenLooped;        // no wrap when the main block already loops over DNO
};

extern const TLoopWrapVariant EditorRunWrap;
extern const TLoopWrapVariant UserChartWrap;
extern const TLoopWrapVariant UserSisuWrap;
extern const TLoopWrapVariant SimulationWrap;

// The declarations to insert for the declaration text d (upper case): the Dno name unless
// "DNO" stands alone in d, then each UserSisu1..5 that d does not name.
std::string LoopWrapDeclarations(const std::string& d, const TLoopWrapVariant& v);

// Wraps lines (upper-cased macro lines) when dnoLoop and orgAllChart are set (and, for the
// variants that ask, useUserCanvas is clear); firstFunctionLine is the index of the first
// "FUNCTION" line before the wrap (0 = none), and is set to 0 when no wrap applies. The
// loop is left out when the macro has no "BEGIN" line, when its loop's closing "END;"
// line cannot be found, or, for the variants that ask, when the main block already holds
// a "FOR DNO:=" line. True when the loop was inserted.
bool WrapMacroLoop(TStringList& lines, const TLoopWrapVariant& v, bool dnoLoop, bool orgAllChart, bool useUserCanvas,
                   int32_t& firstFunctionLine);
