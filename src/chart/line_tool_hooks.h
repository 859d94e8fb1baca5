#pragma once
// What the drawn-line and day-count commands ask of their windows: showing and hiding the
// two floating tool windows, the main window's colour picker, the line style picker and
// the day-count parameter window. The windows install these at start-up; without them
// (tests, batch runs) the tool windows count as absent and the pickers as cancelled.
#include "platform/canvas_types.h"

#include <cstdint>
#include <functional>

struct TLineToolHooks {
    std::function<void(bool)> ShowLineMenu;    // the line tool window shown or hidden
    std::function<void(bool)> ShowHigaraMenu;  // the day-count tool window shown or hidden
    // Runs the colour picker on color; false when cancelled (color then unchanged).
    std::function<bool(TColor&)> PickColor;
    // Runs the style picker modally: 1 dash, 2 dot, 3 solid, 0 when closed without a choice.
    std::function<int32_t()> PickLineStyle;
    // Shows the day-count parameter window modally.
    std::function<void()> ShowHigaraPara;
};

TLineToolHooks& LineToolHooks();

// Puts hooks of its own in place for a scope (a test) and restores the previous ones.
class TScopedLineToolHooks {
public:
    explicit TScopedLineToolHooks(TLineToolHooks hooks = TLineToolHooks());
    ~TScopedLineToolHooks();
    TScopedLineToolHooks(const TScopedLineToolHooks&) = delete;
    TScopedLineToolHooks& operator=(const TScopedLineToolHooks&) = delete;

private:
    TLineToolHooks previous_;
};

// Calls of the hooks that tolerate a missing hook.
void ShowLineMenuWindow(bool show);
void ShowHigaraMenuWindow(bool show);
bool PickLineColor(TColor& color);
int32_t PickLineStyle();
void ShowHigaraParaWindow();
