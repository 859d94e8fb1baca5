#pragma once
// Steps the page commands share: a switch kept as a settings flag and a check mark, the
// repaint after a command and the handler tables by name.
#include "chart/command_steps.h"

#include <functional>
#include <string>

// A handler by the name that menu items, speed buttons and the command catalog use; it
// gets the sender's name.
struct TSenderCommand {
    const char* Name;
    std::function<void(const std::string& from)> Run;
};

namespace page_steps {

inline void SetBoth(bool TSettingsRec::*flag, bool TMainState::*check, bool on) {
    Settings.*flag = on;
    MainState.*check = on;
}

// Check and flag become the opposite of the check; gives the new state.
inline bool ToggleBoth(bool TSettingsRec::*flag, bool TMainState::*check) {
    const bool on = !(MainState.*check);
    SetBoth(flag, check, on);
    return on;
}

inline void Repaint() {
    MainState.SuppressPaint = 0;
    command_steps::Window().FormPaint();
}

// The repaint asked of the window's event loop, for commands that window tests may run:
// the paint itself can open the folder dialog.
inline void RepaintSoon() {
    MainState.SuppressPaint = 0;
    command_steps::Window().RepaintMainWindow();
}

// A handler that does not look at its sender.
inline TSenderCommand Command(const char* name, void (*run)()) {
    return {name, [run](const std::string&) { run(); }};
}

}  // namespace page_steps
