/*
 * Routes logic's window calls to one installed services object and opens modal forms through a
 * table of openers keyed by name. Both are process-wide state that the scoped classes swap and put
 * back, so nested scopes must end in reverse order of creation.
 */
#include "state/main_window_services.h"

namespace {
TNullMainWindowServices g_nullServices;
TMainWindowServices* g_services = nullptr;

// Built on first use, so an opener registered during static initialisation still finds a
// constructed table.
TModalFormTable& ModalForms() {
    static TModalFormTable table;
    return table;
}
}  // namespace

TMainWindowServices& MainWindowServices() {
    return g_services ? *g_services : g_nullServices;
}

void SetMainWindowServices(TMainWindowServices* services) { g_services = services; }

TScopedMainWindowServices::TScopedMainWindowServices(TMainWindowServices* services)
    : previous_(g_services) {
    g_services = services;
}

TScopedMainWindowServices::~TScopedMainWindowServices() { g_services = previous_; }

// A later registration under the same name replaces the earlier one.
void RegisterModalForm(const std::string& formClass, TModalFormOpener opener) {
    ModalForms()[formClass] = std::move(opener);
}

bool ShowModalForm(const std::string& formClass) {
    const auto it = ModalForms().find(formClass);
    if (it == ModalForms().end() || !it->second) return false;
    // A copy, so that an opener that registers windows itself cannot pull the function
    // out from under its own call.
    const TModalFormOpener opener = it->second;
    opener();
    return true;
}

TScopedModalForms::TScopedModalForms(TModalFormTable table) : previous_(std::move(ModalForms())) {
    ModalForms() = std::move(table);
}

TScopedModalForms::~TScopedModalForms() { ModalForms() = std::move(previous_); }
