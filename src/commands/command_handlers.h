#pragma once
// The main window's command handlers by name ("mnRosokuAshiClick", "FormPaint" ...), each
// called with the name of its sender (the menu item, button or toolbar button). The window
// fills the registry with the handlers it has; a command whose handler is absent runs
// nothing. Tests install a registry of their own.
#include <functional>
#include <map>
#include <string>
#include <string_view>

using TCommandHandler = std::function<void(const std::string& sender)>;

class TCommandHandlers {
public:
    // A second registration of a name replaces the first.
    void Register(const std::string& name, TCommandHandler handler);
    bool Has(std::string_view name) const;
    // Runs the handler of that name with the sender; false when there is none.
    bool Run(std::string_view name, const std::string& sender) const;
    void Clear() { handlers_.clear(); }

private:
    std::map<std::string, TCommandHandler, std::less<>> handlers_;
};

// The installed registry, or an empty one while none is installed.
TCommandHandlers& CommandHandlers();
// Installs a registry (not owned); nullptr restores the empty one.
void SetCommandHandlers(TCommandHandlers* handlers);

// Installs a registry for a scope (a test) and restores the previous one.
class TScopedCommandHandlers {
public:
    explicit TScopedCommandHandlers(TCommandHandlers* handlers);
    ~TScopedCommandHandlers();
    TScopedCommandHandlers(const TScopedCommandHandlers&) = delete;
    TScopedCommandHandlers& operator=(const TScopedCommandHandlers&) = delete;

private:
    TCommandHandlers* previous_;
};
