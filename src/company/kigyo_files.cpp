/*
 * Opens the company files and refreshes all three MainState flags from one call.
 */
#include "company/kigyo_files.h"

#include "state/main_state.h"

void ReopenKigyoFiles() {
    bool kigyo2 = false;
    bool kigyo3 = false;
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    MainState.Kigyo2DataOpen = kigyo2;
    MainState.Kigyo3DataOpen = kigyo3;
}
