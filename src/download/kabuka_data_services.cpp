/*
 * Keeps one registered services pointer and hands out a do-nothing object when it is null, so
 * callers need no test. Registered objects are not owned and must outlive their registration.
 */
#include "download/kabuka_data_services.h"

#include <atomic>

namespace {
TNullKabukaDataServices NullServices;
std::atomic<TKabukaDataServices*> Current{nullptr};
}  // namespace

TKabukaDataServices& KabukaDataServices() {
    TKabukaDataServices* services = Current.load();
    return services ? *services : NullServices;
}

void SetKabukaDataServices(TKabukaDataServices* services) { Current.store(services); }

// Nested scopes must end in reverse order, or an older pointer is put back.
TScopedKabukaDataServices::TScopedKabukaDataServices(TKabukaDataServices* services)
    : previous_(Current.load()) {
    SetKabukaDataServices(services);
}

TScopedKabukaDataServices::~TScopedKabukaDataServices() { SetKabukaDataServices(previous_); }
