/*
 * Keeps one shared set of window callbacks and calls them for the line and day-count commands; an
 * empty callback is skipped, and a picker then reports a cancelled choice.
 */
#include "chart/line_tool_hooks.h"

#include <utility>

TLineToolHooks& LineToolHooks() {
    static TLineToolHooks hooks;
    return hooks;
}

// Scopes must end in reverse order of their start, since each puts back the set it found.
TScopedLineToolHooks::TScopedLineToolHooks(TLineToolHooks hooks)
    : previous_(std::exchange(LineToolHooks(), std::move(hooks))) {}

TScopedLineToolHooks::~TScopedLineToolHooks() { LineToolHooks() = std::move(previous_); }

void ShowLineMenuWindow(bool show) {
    if (LineToolHooks().ShowLineMenu) LineToolHooks().ShowLineMenu(show);
}

void ShowHigaraMenuWindow(bool show) {
    if (LineToolHooks().ShowHigaraMenu) LineToolHooks().ShowHigaraMenu(show);
}

bool PickLineColor(TColor& color) {
    return LineToolHooks().PickColor ? LineToolHooks().PickColor(color) : false;
}

int32_t PickLineStyle() {
    return LineToolHooks().PickLineStyle ? LineToolHooks().PickLineStyle() : 0;
}

void ShowHigaraParaWindow() {
    if (LineToolHooks().ShowHigaraPara) LineToolHooks().ShowHigaraPara();
}
