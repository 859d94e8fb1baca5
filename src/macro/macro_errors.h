#pragma once
// Exceptions of the macro interpreter. Both carry the 0-based line and the byte position
// of the token where the error arose; the interpreter component prefixes the message with
// "構文エラー: " or "実行エラー: " when it stores the error.
#include <cstdint>
#include <stdexcept>
#include <string>

class TBaseBiML;

class EPosException : public std::runtime_error {
public:
    EPosException(const std::string& message, int32_t line, int32_t position)
        : std::runtime_error(message), Line(line), Position(position) {}
    int32_t Line;
    int32_t Position;
};

// Raised by the lexers' literal rules and the syntax analysers.
class ESyntaxError : public EPosException {
public:
    using EPosException::EPosException;
};

// Raised at run time; built-ins raise it with line and position 0 and the executor
// restates it at the token being evaluated.
class EExecError : public EPosException {
public:
    explicit EExecError(const std::string& message, int32_t line = 0, int32_t position = 0)
        : EPosException(message, line, position) {}
};

// Ends a run that was aborted while a nested executor (eval, the comparison of sort, the
// condition of grep) was running: it unwinds to the component, which ends the run as an
// aborted run ends. It is no macro error and is never reported as one.
class EMacroAbort : public std::exception {
public:
    const char* what() const noexcept override { return "macro run aborted"; }
};

// How a built-in fails: the executor reports the message at the call token.
[[noreturn]] inline void RaiseExecError(TBaseBiML* /*sender*/, const std::string& message) {
    throw EExecError(message, 0, 0);
}
