#pragma once
// What the core built-ins need of the interpreter component that runs them, and the small
// helpers they share. The component ties itself to its host with SetBuiltinHost when it
// is created and unties itself when it is destroyed.
#include <cstdint>
#include <memory>
#include <string>

#include "state/string_list.h"

class TArgs;
class TBaseBiML;
class TBaseParse;
class TExec;
class TExecOwner;
class TFuncTable;
class TNode;
class TValue;
class TVarTable;
class TVariable;
class TVariableWatcher;

class TBuiltinHost {
public:
    virtual ~TBuiltinHost() = default;
    virtual TExecOwner& HostExecOwner() = 0;
    // The executor of the current run, or none.
    virtual TExec* HostExec() = 0;
    // Compiles source against the running variable table and the function table; on a
    // syntax error returns false with the component's error text.
    virtual bool HostCompile(const std::string& source, std::unique_ptr<TNode>& root, std::string& errorText) = 0;
    // The debug-output list, or none.
    virtual TStringList* HostDebugLines() = 0;
    // Told of every assignment to a watched variable.
    virtual TVariableWatcher* HostWatcher() = 0;
    virtual void HostPause() = 0;
    // The compiled tree of the current run, or none.
    virtual TNode* HostRoot() = 0;
};

void SetBuiltinHost(TBaseBiML* component, TBuiltinHost* host);
void RemoveBuiltinHost(TBaseBiML* component);
// The host of the component; a run-time error when it has none.
TBuiltinHost& BuiltinHost(TBaseBiML* component);

// Argument i (a hole or a missing argument gives none).
TVariable* BuiltinArg(TArgs* args, int64_t i);
// Argument i as text or as a truth value (none reads as undefined).
std::string BuiltinText(TArgs* args, int64_t i);
bool BuiltinFlag(TArgs* args, int64_t i);
// The number of arguments given.
int64_t BuiltinArgCount(TArgs* args);
// "name" + name, for messages ending in the built-in's name.
std::string WithName(const char* message, TArgs* args);
// -1, 0 or 1: the user's collation of two texts with regard to case (the lower case first).
int LocaleCompareTexts(const std::string& a, const std::string& b);
