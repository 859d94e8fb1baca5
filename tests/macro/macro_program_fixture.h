#pragma once
// Runs whole macros through a fresh interpreter component that has an out() built-in, and
// compares what they wrote and the error text and place with a table of cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "macro/biml.h"
#include "macro/builtins_host.h"

struct TProgramCase {
    const char* Source;
    const char* Output;     // lines written by out(), joined with the run's separator
    const char* Error = "";  // the whole ErrorText, empty when the run succeeds
    int32_t Line = 0;
    int32_t Pos = 0;
};

// The lines out() wrote in the current run: its arguments joined with " ".
inline std::vector<std::string>& ProgramOutput() {
    static std::vector<std::string> lines;
    return lines;
}

inline void ProgramOutHandler(TBaseBiML*, TArgs* args, TValue*) {
    std::string line;
    for (int64_t i = 0; i < BuiltinArgCount(args); ++i) line += (i ? " " : "") + BuiltinText(args, i);
    ProgramOutput().push_back(line);
}

template <class TComponent>
void RunPrograms(const std::vector<TProgramCase>& cases, const char* separator = ",") {
    for (const TProgramCase& c : cases) {
        SCOPED_TRACE(c.Source);
        TComponent biml;
        biml.AllowPause = false;
        biml.AddFunction("out", ProgramOutHandler);
        ProgramOutput().clear();
        EXPECT_EQ(biml.Run(c.Source), 0);
        std::string joined;
        for (size_t i = 0; i < ProgramOutput().size(); ++i) joined += (i ? separator : "") + ProgramOutput()[i];
        EXPECT_EQ(joined, c.Output);
        EXPECT_EQ(biml.ErrorText, c.Error);
        if (*c.Error) {
            EXPECT_EQ(biml.ErrorLine(), c.Line);
            EXPECT_EQ(biml.ErrorPos(), c.Pos);
        }
    }
}
