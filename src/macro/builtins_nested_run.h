#pragma once
// A macro text compiled within the current run and run to its end in a nested executor
// that shares the run's variables (eval, the comparison of sort, the condition of grep).
#include <memory>
#include <string>

class TArgs;
class TBaseBiML;
class TBuiltinHost;
class TNode;
class TValue;
class TVarTable;

class TNestedRun {
public:
    // Compiles text + ";"; a syntax error fails with the error text, ":" and the name.
    TNestedRun(TBaseBiML* sender, TArgs* args, const std::string& text);
    ~TNestedRun();
    TNestedRun(const TNestedRun&) = delete;
    TNestedRun& operator=(const TNestedRun&) = delete;

    // Runs the text from its start to its end (exit ends only this run) and returns the
    // last value. Runs nested too deeply fail. An abort of the component unwinds the
    // whole run (EMacroAbort); a pause waits inside the nested run until it resumes.
    TValue& Run();
    // The run's variable table.
    TVarTable& Vars() { return *FVars; }
    // The lexer's option text i.
    const std::string& OptionText(int i) const;

private:
    TBuiltinHost& FHost;
    std::string FName;
    std::unique_ptr<TNode> FRoot;
    TVarTable* FVars = nullptr;
    std::unique_ptr<TVarTable> FOwnVars;
};
