/*
 * Keeps command handlers by name and runs them through one globally installed registry.
 */
#include "commands/command_handlers.h"

namespace {
// A real, writable registry: handlers registered while none is installed land here and remain.
TCommandHandlers g_empty;
TCommandHandlers* g_installed = nullptr;
}  // namespace

void TCommandHandlers::Register(const std::string& name, TCommandHandler handler) {
    handlers_[name] = std::move(handler);
}

bool TCommandHandlers::Has(std::string_view name) const {
    return handlers_.find(name) != handlers_.end();
}

bool TCommandHandlers::Run(std::string_view name, const std::string& sender) const {
    const auto it = handlers_.find(name);
    // A name registered with an empty function is refused here, although Has reports it.
    if (it == handlers_.end() || !it->second) return false;
    // A copy: the handler may replace its own registration.
    const TCommandHandler handler = it->second;
    handler(sender);
    return true;
}

TCommandHandlers& CommandHandlers() { return g_installed ? *g_installed : g_empty; }

void SetCommandHandlers(TCommandHandlers* handlers) { g_installed = handlers; }

// Scopes may nest, but must end in reverse order for the right registry to come back.
TScopedCommandHandlers::TScopedCommandHandlers(TCommandHandlers* handlers)
    : previous_(g_installed) {
    g_installed = handlers;
}

TScopedCommandHandlers::~TScopedCommandHandlers() { g_installed = previous_; }
