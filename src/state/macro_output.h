#pragma once
// Where the lines a macro prints go: the print page of the main window, the macro editor's
// print, status and debug lists and the screening window's message list. Each window
// installs the sink of its own list while it exists; a list without a sink drops its lines.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class TMacroOutputTarget : uint8_t {
    PrintMemo,        // the main window's "Prn" page
    EditorPrint,      // the macro editor's print list
    EditorStatus,     // the macro editor's status list
    EditorDebug,      // the macro editor's debug list
    ScreeningErrors,  // the screening window's message list
};
constexpr size_t MacroOutputTargetCount = 5;

// Adds one line at the end of the list.
using TMacroOutputSink = std::function<void(const std::string& line)>;

// Installs the sink of a list; an empty one drops its lines again.
void SetMacroOutputSink(TMacroOutputTarget target, TMacroOutputSink sink);
bool HasMacroOutputSink(TMacroOutputTarget target);
void AddMacroOutputLine(TMacroOutputTarget target, const std::string& line);

// Puts sinks of its own in place of the installed ones for a scope (a test) and restores
// the previous ones.
class TScopedMacroOutputSinks {
public:
    TScopedMacroOutputSinks();
    ~TScopedMacroOutputSinks();
    TScopedMacroOutputSinks(const TScopedMacroOutputSinks&) = delete;
    TScopedMacroOutputSinks& operator=(const TScopedMacroOutputSinks&) = delete;

private:
    std::array<TMacroOutputSink, MacroOutputTargetCount> previous_;
};
