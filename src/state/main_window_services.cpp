#include "state/main_window_services.h"

namespace {
TNullMainWindowServices g_nullServices;
TMainWindowServices* g_services = nullptr;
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
