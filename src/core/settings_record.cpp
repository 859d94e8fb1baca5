/*
 * Defines the one Settings record that the program's code shares.
 */
#include "core/settings_record.h"

TSettingsRec Settings;
