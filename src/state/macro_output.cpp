#include "state/macro_output.h"

#include <utility>

namespace {
std::array<TMacroOutputSink, MacroOutputTargetCount>& Sinks() {
    static std::array<TMacroOutputSink, MacroOutputTargetCount> sinks;
    return sinks;
}
}  // namespace

void SetMacroOutputSink(TMacroOutputTarget target, TMacroOutputSink sink) {
    Sinks()[static_cast<size_t>(target)] = std::move(sink);
}

bool HasMacroOutputSink(TMacroOutputTarget target) { return static_cast<bool>(Sinks()[static_cast<size_t>(target)]); }

void AddMacroOutputLine(TMacroOutputTarget target, const std::string& line) {
    // A copy, so that a sink that replaces itself cannot pull the function from under its call.
    const TMacroOutputSink sink = Sinks()[static_cast<size_t>(target)];
    if (sink) sink(line);
}

TScopedMacroOutputSinks::TScopedMacroOutputSinks() : previous_(std::move(Sinks())) { Sinks() = {}; }

TScopedMacroOutputSinks::~TScopedMacroOutputSinks() { Sinks() = std::move(previous_); }
