#pragma once
// Runs a macro once with the compiled forms of expression statements and once with the
// token steps alone, and checks that both give the same output, watch and debug lines,
// error text and place, last value and, when named, the final contents of one variable.
#include "macro_program_fixture.h"

#include "state/string_list.h"
#include "macro/macro_exec.h"
#include "macro/macro_variables.h"

struct TRunRecord {
    std::string Output;
    std::string Debug;
    std::string Error;
    int32_t Line = 0;
    int32_t Pos = 0;
    std::string Last;
    // The named variable as the run left it: its comma-joined text, then its keys in order
    // (so that a key's case and a key dropped or kept show).
    std::string Variable;
};

// variable's text and keys, or "-" when the table has no such name.
inline std::string DescribeVariable(TVarTable* table, const char* name) {
    TVariable* variable = table ? table->FindVar(name) : nullptr;
    if (!variable) return "-";
    std::string text = variable->AsString() + " |";
    if (variable->IsArray() && variable->Keys)
        for (int32_t k = 0; k < variable->Keys->Count(); ++k) text += " " + variable->Keys->Strings(k);
    return text;
}

template <class TComponent>
TRunRecord RunRecorded(const char* source, bool quickForms, const char* variable = nullptr) {
    const bool before = TExec::UseQuickForms;
    TExec::UseQuickForms = quickForms;
    TRunRecord record;
    TComponent biml;
    biml.AllowPause = false;
    TStringList debug;
    biml.DebugLines = &debug;
    biml.AddFunction("out", ProgramOutHandler);
    if (variable)
        biml.OnStatusChange = [&record, variable](TBaseBiML* sender, TResultStatus status) {
            // The run's table is still there when it ends, with or without an error.
            if (status == TBaseBiML::rsIdle) record.Variable = DescribeVariable(sender->VarTable(), variable);
        };
    ProgramOutput().clear();
    biml.Run(source);
    TExec::UseQuickForms = before;
    for (size_t i = 0; i < ProgramOutput().size(); ++i) record.Output += (i ? "," : "") + ProgramOutput()[i];
    for (int i = 0; i < debug.Count(); ++i) record.Debug += (i ? "|" : "") + debug.Get(i);
    record.Error = biml.ErrorText;
    record.Line = biml.ErrorLine();
    record.Pos = biml.ErrorPos();
    record.Last = biml.LastValue.DisplayText();
    return record;
}

// Each case: the source and what the run writes (the same either way). With variable,
// that variable's final contents are compared too.
template <class TComponent>
void ExpectSameBothWays(const std::vector<std::pair<const char*, const char*>>& cases,
                        const char* variable = nullptr) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const TRunRecord quick = RunRecorded<TComponent>(c.first, true, variable);
        const TRunRecord steps = RunRecorded<TComponent>(c.first, false, variable);
        EXPECT_EQ(quick.Output, c.second) << quick.Error;
        EXPECT_EQ(quick.Output, steps.Output);
        EXPECT_EQ(quick.Debug, steps.Debug);
        EXPECT_EQ(quick.Error, steps.Error);
        EXPECT_EQ(quick.Line, steps.Line);
        EXPECT_EQ(quick.Pos, steps.Pos);
        EXPECT_EQ(quick.Last, steps.Last);
        EXPECT_EQ(quick.Variable, steps.Variable);
    }
}
