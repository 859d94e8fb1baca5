/*
 * Widens the shared sum test: a set first sign flag forces true.
 */
#include "indicators/sisu_pass_entry.h"

#include "core/settings_record.h"

bool SisuPassAddsToSum(int32_t kind, uint8_t use) {
    return SisuAddsToSum(kind, use) || Settings.SignFlags[0];
}
