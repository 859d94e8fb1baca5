#pragma once
// Pascal-style macros run through an interpreter with the general library registered (as
// the main window registers it, before the chart library) and an out() built-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro/biml.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/extlib/ext_functions.h"
#include "macro_program_fixture.h"

// The lines out() wrote joined with ",", or the error text when the run failed.
inline std::string RunExtMacro(const std::string& source, bool withChartLibrary = false) {
    TBiMLp biml;
    biml.AllowPause = false;
    biml.AddFunction("out", ProgramOutHandler);
    RegisterExtFunctions(biml);
    if (withChartLibrary) RegisterKabuFunctions(biml);
    ProgramOutput().clear();
    biml.Run(source);
    if (!biml.ErrorText.empty()) return biml.ErrorText;
    std::string joined;
    for (size_t i = 0; i < ProgramOutput().size(); ++i) joined += (i ? "," : "") + ProgramOutput()[i];
    return joined;
}

struct TExtCase {
    const char* Source;
    const char* Expected;  // what out() wrote, or the error text
};

inline void RunExtCases(const std::vector<TExtCase>& cases, bool withChartLibrary = false) {
    for (const TExtCase& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(RunExtMacro(c.Source, withChartLibrary), c.Expected);
    }
}
