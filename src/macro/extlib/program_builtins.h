#pragma once
// The general library's programs and waiting: exec opens a document or starts a program
// without a shell, asking first when the user did not start the macro himself; sleep keeps
// the windows responsive and ends at once when the run is asked to stop.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindProgramBuiltin(const std::string& name);

// Whether the running macro was started by the user (the macro editor's run button). While
// it is not, exec asks before it starts anything. Off unless a scope sets it.
class TScopedMacroRunByUser {
public:
    TScopedMacroRunByUser();
    ~TScopedMacroRunByUser();
    TScopedMacroRunByUser(const TScopedMacroRunByUser&) = delete;
    TScopedMacroRunByUser& operator=(const TScopedMacroRunByUser&) = delete;

private:
    bool previous_;
};
