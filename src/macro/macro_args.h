#pragma once
// The argument list of a built-in call (or of a macro-function call, as its argument
// array) and the check of the arguments against a signature.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "macro/macro_variables.h"

class TArgs : public TVariable {
public:
    TArgs();  // an empty array

    std::string FunctionName;  // the name the built-in was called by

    // With a variable: appends that very variable by reference. Without: appends a new
    // element (a copy for the caller to assign) and returns it.
    TVariable* AddArg(TVariable* variable = nullptr);
    // A number or a short text is appended in place, with no variable of its own until a
    // reader asks for one; false (nothing appended) for any other value.
    bool AddScalarArg(const TValue& value);
    // Argument i when it is a number in place: read without making it a variable.
    bool InlineNumber(int64_t i, double& x) const;
    // Argument i when it is a text in place: read without making it a variable. The view
    // lasts until the argument list changes.
    bool InlineText(int64_t i, std::string_view& text) const;
    // True when argument i is the caller's own variable.
    bool IsReference(int64_t i) const;
    // Signature letters: I integer, N number, S any value, V variable or element; upper
    // case required, lower case optional, "*" repeats the letter before it. Returns true
    // when the arguments pass; otherwise the message goes to message, or is raised as
    // EExecError with ": " + FunctionName + "関数" when raising is set.
    bool CheckArgs(std::string_view signature, bool raising, std::string* message = nullptr);
};

// The argument list of one built-in call, lent from lists kept per nesting depth of
// built-in calls (a built-in may run macro code that calls built-ins in turn), so that a
// call allocates no list. When the call ends the list goes back empty, unless something
// still holds it or it is no longer a plain argument array: then it is left to its
// holders and the next call at that depth gets a fresh one.
class TBuiltinArgsLease {
public:
    explicit TBuiltinArgsLease(const std::string& functionName);
    ~TBuiltinArgsLease();
    TBuiltinArgsLease(const TBuiltinArgsLease&) = delete;
    TBuiltinArgsLease& operator=(const TBuiltinArgsLease&) = delete;

    TArgs* Args() const { return FArgs; }

private:
    size_t FDepth;
    TArgs* FArgs;
};
